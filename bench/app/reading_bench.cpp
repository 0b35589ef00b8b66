// The reading modes end to end in the main window, on a 100,000-word document with a
// 100,000-card dictionary: a hover look-up over the document's last words (word at the
// pointer, the two walks, the similarity search, the card read, the card shown with its
// sound started, both HTML texts, the bubble) and one step of the stepping at the end
// of the document (the walk to the word, the search in the editor, the interval from
// the card's sound, the card shown with its sound, progress and status line). The
// stepping numbers its words in 16 bits, so its last step reads word 65,535.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextCursor>

#include <cstdlib>
#include <memory>
#include <set>
#include <stdexcept>

#include "bench/BenchKeys.h"
#include "bench/BenchSize.h"
#include "bench/app/WindowBenchMain.h"
#include "app/core/CardBlob.h"
#include "app/reading/ReadingModes.h"
#include "app/reading/WordWalk.h"
#include "app/shell/uorv.h"
#include "dictionary/DictFile.h"
#include "platform/core/Registry.h"
#include "platform/ui/ElHTMLHint.h"
#include "platform/ui/ElMenus.h"
#include "platform/ui/Timer.h"
#include "tests/app/store_fixtures.h"

namespace {

const int kWords = BenchSize(100000, 2000);
const int kCards = BenchSize(100000, 500);

// Words of the text; each has a card with its recorded pronunciation.
const char* const kVocabulary[] = {"a",     "about", "book",  "clever", "day",    "every", "easy", "ask",
                                   "begin", "answer", "brick", "candle", "ears",  "eyes",  "doors", "count"};

struct TSetup {
  QTemporaryDir Program;
  QTemporaryDir Config;
  std::unique_ptr<Tfrmorv> Form;
  TRichViewEdit* Editor = nullptr;
  int WordCount = 0;
  // The last word the stepping reaches: its number is kept in 16 bits.
  int LastStepPosition = 0;
  QString LastStepWord;
};

const int kLastStepWord = BenchSize(65535, 1500);

void BuildDictionary(const QString& exeDir) {
  // Random lower-case keys beside the vocabulary, added in ascending order.
  std::set<std::u16string> keys;
  for (const char* word : kVocabulary)
    keys.insert(QString::fromLatin1(word).toStdU16String());
  FillRandomKeys(keys, kCards);
  // Unflushed: only the making is quicker, the files are the same.
  TDBQuarrin dictionary;
  dictionary.SetEnv(UnflushedDictEnv());
  OpenStorePair(dictionary, exeDir, QStringLiteral("en"), QStringLiteral("Common (EN)"));
  const QString sounds = QStringLiteral(ORVANA_SOURCE_DIR "/resources/data/dictionary/sounds/en/");
  for (const std::u16string& key : keys) {
    const QString word = QString::fromStdU16String(key);
    const bool vocabulary = QFile::exists(sounds + word + QStringLiteral(".mp3")) &&
                            std::find_if(std::begin(kVocabulary), std::end(kVocabulary), [&](const char* w) {
                              return word == QLatin1String(w);
                            }) != std::end(kVocabulary);
    std::string sound;
    if (vocabulary) {
      sound = ReadFileBytes(sounds + word + QStringLiteral(".mp3"));
      if (sound.empty())
        throw std::runtime_error("cannot read the sound of " + word.toStdString());
    }
    if (!AddCardRecord(dictionary, key,
                       BuildCard("a translation of the word@another meaning", 1252, sound, u"[tr\u0251\u02D0n||skr\u026Ap]")))
      throw std::runtime_error("a card was refused");
  }
}

TSetup& Setup() {
  static TSetup* setup = [] {
    auto* s = new TSetup;
    setenv("XDG_CONFIG_HOME", s->Config.path().toLocal8Bit().constData(), 1);
    const QString exeDir = s->Program.path() + QLatin1Char('/');
    QDir().mkpath(exeDir + QStringLiteral("store/en"));
    BuildDictionary(exeDir);
    // The text: paragraphs of 12 words with prose punctuation, as a loaded text.
    QString text;
    uint32_t seed = 7;
    int position = 0;  // in the document, where a line break is one character
    for (int w = 0; w < kWords; ++w) {
      seed = seed * 1664525u + 1013904223u;
      const QString word = QString::fromLatin1(kVocabulary[(seed >> 16) % 16]);
      if (w + 1 == kLastStepWord) {
        s->LastStepPosition = position;
        s->LastStepWord = word;
      }
      text += word;
      const QString separator =
          w % 12 == 11 ? QStringLiteral(".\r\n") : (seed >> 8) % 7 == 0 ? QStringLiteral(", ") : QStringLiteral(" ");
      text += separator;
      position += static_cast<int>(word.size()) + (separator.size() == 3 ? 2 : static_cast<int>(separator.size()));
    }
    // Two different last words, so that each hover is a new look-up.
    text += QStringLiteral("clever book");
    QFile file(exeDir + QStringLiteral("store/en/story.txt"));
    file.open(QIODevice::WriteOnly);
    for (const QChar ch : text) {
      const char bytes[2] = {static_cast<char>(ch.unicode() & 0xFF), static_cast<char>(ch.unicode() >> 8)};
      file.write(bytes, 2);
    }
    file.close();
    WriteRegString("LastDoc", "DirPath", (exeDir + QStringLiteral("store/en/story.txt")).toStdString());
    s->Form = Tfrmorv::Create({exeDir, {}});
    if (!s->Form)
      throw std::runtime_error("the window was not made");
    s->Form->resize(900, 700);
    s->Form->show();
    QApplication::processEvents();
    s->Editor = s->Form->findChild<TRichViewEdit*>(QStringLiteral("RichViewEdit1"));
    TWordCounter counter;
    s->WordCount = counter.CountWords(*s->Editor);
    if (s->Form->Quarrin1.RecordCount() != kCards)
      throw std::runtime_error("the dictionary was not opened");
    return s;
  }();
  return *setup;
}

// A point inside the character at position in the viewport, the document scrolled there.
QPoint PointAt(TRichViewEdit& editor, int position) {
  QTextCursor cursor(editor.document());
  cursor.setPosition(position);
  editor.setTextCursor(cursor);
  editor.ensureCursorVisible();
  return editor.cursorRect(cursor).center();
}

void Move(TRichViewEdit& editor, const QPoint& p) {
  QMouseEvent event(QEvent::MouseMove, p, editor.viewport()->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                    Qt::NoModifier);
  QApplication::sendEvent(editor.viewport(), &event);
}

void BM_HoverLookUpAtTheEnd(benchmark::State& state) {
  TSetup& s = Setup();
  TRichViewEdit& editor = *s.Editor;
  const int end = editor.document()->characterCount() - 1;
  const QPoint book = PointAt(editor, end - 2);
  const QPoint clever = PointAt(editor, end - 8);
  bool odd = false;
  for (auto _ : state) {
    Move(editor, (odd = !odd) ? clever : book);
  }
  if (s.Form->Reading().HoverWord().isEmpty() || !s.Form->Reading().HoverHint().isVisible())
    state.SkipWithError("no look-up happened");
  state.counters["words"] = s.WordCount;
}
BENCHMARK(BM_HoverLookUpAtTheEnd)->Unit(benchmark::kMillisecond);

void BM_StepAtTheEnd(benchmark::State& state) {
  TSetup& s = Setup();
  TRichViewEdit& editor = *s.Editor;
  TStepState& st = s.Form->Reading().Stepping();
  s.Form->MenuItem(QStringLiteral("miFullPage"))->Click();
  s.Form->State().StudyState.ReadingMode = rmUsual;
  st.WordCountPlusOne = s.WordCount + 1;
  for (auto _ : state) {
    // The caret before the last word the stepping reaches, the word before it just read.
    st.WordIndex = static_cast<uint16_t>(kLastStepWord - 1);
    QTextCursor cursor(editor.document());
    cursor.setPosition(s.LastStepPosition);
    editor.setTextCursor(cursor);
    s.Form->Reading().TimerStepTimer();
  }
  if (st.WordIndex != kLastStepWord || editor.GetSelTextW() != s.LastStepWord)
    state.SkipWithError("the step did not read the word");
  s.Form->Reading().TimerStep().SetEnabled(false);
  state.counters["words"] = s.WordCount;
  state.counters["interval_ms"] = s.Form->Reading().TimerStep().Interval();
}
BENCHMARK(BM_StepAtTheEnd)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
