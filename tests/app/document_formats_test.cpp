// A document keeps its encoding and its bytes, through the real main window: every kind of
// text file, opened each way (start-up, File > Open with each filter, the recent-files
// list) after each thing that used to leak into it (nothing, a hover look-up, a stepping
// run, a document of another code page). The text shows right or the user is told; an
// unedited Save leaves the file's bytes as they were; an edited Save keeps its format.
// Built as several programs, each for some of the ways in (ORVANA_WAYS), so each stays short.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTextCursor>

#include <string>

#include "app/reading/ReadingModes.h"
#include "app/shell/uorv.h"
#include "app/start/UnitRecentList.h"
#include "platform/core/Registry.h"
#include "platform/richview/RVFileIO.h"
#include "platform/richview/RVStyle.h"
#include "platform/richview/RichView.h"
#include "platform/ui/ElMenus.h"
#include "platform/ui/ElToolbar.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Timer.h"
#include "tests/app/app_fixtures.h"
#include "tests/app/window_fixture.h"

namespace {

QByteArray Utf16(const QString& text) { return RVEncodeUtf16LE(text); }
const QByteArray kUtf16Mark("\xFF\xFE", 2);
const QByteArray kUtf8Mark("\xEF\xBB\xBF", 3);

struct TInput {
  const char* Name;
  const char* File;  // under the program folder's store/
  QByteArray Bytes;  // none for the .rvf, which the program writes itself
  QString Shown;     // the editor's text, paragraphs joined by CR LF
  bool Told;         // the text cannot show all of the file, and the user hears of it
  QByteArray Edited;  // the file after " x" was typed at the end and saved (not for the .rvf)
};

void PrintTo(const TInput& input, std::ostream* os) { *os << input.Name; }

const QString kRvfText = QStringLiteral("Très bien word");

const TInput kInputs[] = {
    {"Utf8", "fr/utf8.txt", QStringLiteral("Café naïve über ж word.").toUtf8(),
     QStringLiteral("Café naïve über ж word."), false, QStringLiteral("Café naïve über ж word. x").toUtf8()},
    {"Utf8WithMark", "fr/utf8bom.txt", kUtf8Mark + QStringLiteral("Très bien\r\nÀ demain word\r\n").toUtf8(),
     QStringLiteral("Très bien\r\nÀ demain word\r\n"), false,
     kUtf8Mark + QStringLiteral("Très bien\r\nÀ demain word\r\n x").toUtf8()},
    {"Utf16", "ru/utf16.txt", Utf16(QStringLiteral("Привет, мир\r\nword")), QStringLiteral("Привет, мир\r\nword"),
     false, Utf16(QStringLiteral("Привет, мир\r\nword x"))},
    {"Utf16WithMark", "ru/utf16bom.txt", kUtf16Mark + Utf16(QStringLiteral("Дом word\r\n")),
     QStringLiteral("Дом word\r\n"), false, kUtf16Mark + Utf16(QStringLiteral("Дом word\r\n x"))},
    {"Cp1251", "ru/cp1251.txt", QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0 word"),
     QStringLiteral("Привет, мир word"), false, QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0 word x")},
    {"Rvf", "fr/notes.rvf", QByteArray(), kRvfText, false, QByteArray()},
    {"LineFeeds", "en/lf.txt", QByteArray("one word\ntwo\n"), QStringLiteral("one word\r\ntwo\r\n"), false,
     QByteArray("one word\ntwo\n x")},
    {"CrLf", "en/crlf.txt", QByteArray("one word\r\ntwo\r\n"), QStringLiteral("one word\r\ntwo\r\n"), false,
     QByteArray("one word\r\ntwo\r\n x")},
    {"NoFinalLineBreak", "en/nofinal.txt", QByteArray("one word\r\ntwo"), QStringLiteral("one word\r\ntwo"),
     false, QByteArray("one word\r\ntwo x")},
    {"Utf16ZeroUnit", "en/zero.txt", Utf16(QStringLiteral("ab word ")) + QByteArray(2, '\0') + Utf16(QStringLiteral(" cd")),
     QStringLiteral("ab word \uFFFD cd"), true, Utf16(QStringLiteral("ab word \uFFFD cd x"))},
    {"Utf16OddLength", "en/odd.txt", Utf16(QStringLiteral("odd word")) + QByteArray("x"),
     QStringLiteral("odd word"), true, Utf16(QStringLiteral("odd word x"))},
    {"Cp1252", "fr/cafe.txt", QByteArray("caf\xE9 word"), QStringLiteral("café word"), false,
     QByteArray("caf\xE9 word x")},
    {"Cp1252Undefined81", "fr/cafe81.txt", QByteArray("caf\xE9 \x81 word"), QStringLiteral("café \uFFFD word"),
     true, QByteArray("caf\xE9 ? word x")},
    {"Separators", "en/separators.txt", QStringLiteral("one word\u2028two\u2029three").toUtf8(),
     QStringLiteral("one word\r\ntwo\r\nthree"), false, QStringLiteral("one word\u2028two\u2029three x").toUtf8()},
    // Read as UTF-16, ") " and "( " would be U+2029 and U+2028.
    {"StrayZeroByte", "en/zerobyte.txt", QByteArray("go) ( x) ( word); // one stray zero byte:\0 the rest of this line is plain ASCII!", 80),
     QStringLiteral("go) ( x) ( word); // one stray zero byte:\uFFFD the rest of this line is plain ASCII!"), true,
     QStringLiteral("go) ( x) ( word); // one stray zero byte:\uFFFD the rest of this line is plain ASCII! x").toUtf8()},
    {"Empty", "en/empty.txt", QByteArray(""), QString(), false, QByteArray(" x")},
    {"Utf8StrayByte", "ru/stray.txt", QStringLiteral("Привет,").toUtf8() + "\x97" + QStringLiteral(" мир word").toUtf8(),
     QStringLiteral("Привет,\uFFFD мир word"), true, QStringLiteral("Привет,\uFFFD мир word x").toUtf8()},
};

enum class TWay { StartUp, OpenRvfFilter, OpenAnsiFilter, OpenUnicodeFilter, OpenAllFiles, RecentList };
enum class TBefore { Nothing, Hover, Stepping, OtherCodePage };

const char* Name(TWay way) {
  switch (way) {
    case TWay::StartUp: return "StartUp";
    case TWay::OpenRvfFilter: return "OpenRvfFilter";
    case TWay::OpenAnsiFilter: return "OpenAnsiFilter";
    case TWay::OpenUnicodeFilter: return "OpenUnicodeFilter";
    case TWay::OpenAllFiles: return "OpenAllFiles";
    default: return "RecentList";
  }
}

const char* Name(TBefore before) {
  switch (before) {
    case TBefore::Nothing: return "Nothing";
    case TBefore::Hover: return "Hover";
    case TBefore::Stepping: return "Stepping";
    default: return "OtherCodePage";
  }
}

using TCase = std::tuple<TInput, TWay, TBefore>;

class DocumentFormats : public WindowTest, public ::testing::WithParamInterface<TCase> {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    // A card for "word" in each language's dictionary, so hovering and stepping look up.
    for (const char* language : {"en", "fr", "ru"}) {
      TDBQuarrin dictionary;
      const QString folder = QString::fromLatin1(language);
      OpenStorePair(dictionary, ExeDirPath, folder, QStringLiteral("Common (%1)").arg(folder.toUpper()));
      AddCard(dictionary, u"word", "\xF1\xEB\xEE\xE2\xEE", u"[w]");
      // The first words of the documents opened before.
      AddCard(dictionary, u"\u0434\u043E\u043C", "\xE4\xEE\xEC", u"[d]");
      AddCard(dictionary, u"prior", "\xE4\xEE\xEC", u"[p]");
    }
  }

  QString Path(const char* file) const { return ExeDirPath + QStringLiteral("store/") + QString::fromLatin1(file); }
  TRichViewEdit* Editor() const { return Control<TRichViewEdit>("RichViewEdit1"); }

  void StartWith(const QString& lastDoc) {
    if (!lastDoc.isEmpty()) WriteRegString("LastDoc", "DirPath", lastDoc.toStdString());
    ASSERT_NO_FATAL_FAILURE(Start());
    Form->resize(900, 700);
    Form->show();
    QApplication::processEvents();
  }
  void Exit() {
    TMessageBox::setNextAnswer(QMessageBox::Ok);
    ASSERT_TRUE(Form->close());
    Form.reset();
  }

  void HoverWord(const QString& word) {
    const int at = Editor()->document()->toPlainText().indexOf(word);
    ASSERT_GE(at, 0);
    QTextCursor cursor(Editor()->document());
    cursor.setPosition(at + 1);
    const QPoint p = Editor()->cursorRect(cursor).center();
    QMouseEvent move(QEvent::MouseMove, p, Editor()->viewport()->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(Editor()->viewport(), &move);
    // The look-up ran: it found the card.
    EXPECT_EQ(Form->Reading().HoverWord(), word);
  }
  void StepSomeWords() {
    Control<TElToolButton>("tbReadStep")->click();
    for (int i = 0; i < 3 && Form->Reading().TimerStep().Enabled(); ++i)
      Form->Reading().TimerStepTimer();
    if (Form->Reading().TimerStep().Enabled()) Control<TElToolButton>("tbReadStop")->click();
  }
  void Do(TBefore before, const QString& word) {
    if (before == TBefore::Hover) HoverWord(word);
    if (before == TBefore::Stepping) StepSomeWords();
  }

  // The document that was there before: one to hover or step over, or one of another
  // code page than the input's.
  QString PriorDocument(TBefore before, const TInput& input) const {
    if (before == TBefore::Nothing) return QString();
    if (before == TBefore::OtherCodePage && std::string_view(input.Name) == "Cp1251") {
      const QString path = Path("fr/prior1252.txt");
      WriteBytes(path, "prior d\xE9j\xE0 vu word");
      return path;
    }
    const QString path = Path("ru/prior1251.txt");
    WriteBytes(path, "\xC4\xEE\xEC \xE8 \xEA\xED\xE8\xE3\xE0 word");
    return path;
  }

  void OpenByWay(TWay way, const QString& path) {
    if (way == TWay::RecentList) {
      Form->State().RecentList->AddFile(path.toStdString());
      // The File menu's recent items start at 12, the newest first.
      Form->ElMainMenu1->Items()->Items(0)->Items(12)->Click();
      return;
    }
    TFileDialog::setNextFileName(path, static_cast<int>(way));
    Form->MenuItem(QStringLiteral("smiOpen"))->Click();
  }

  // The first word of the document on screen.
  QString FirstWord() const { return Editor()->GetDocumentText().section(QLatin1Char(' '), 0, 0); }

  int Told(size_t from) const {
    int told = 0;
    for (size_t i = from; i < TMessageBox::answered().size(); ++i)
      if (TMessageBox::answered()[i].Text.contains(QStringLiteral("holds what its text cannot show"))) ++told;
    return told;
  }
};

TEST_P(DocumentFormats, TextShowsRightAndSaveKeepsTheBytesAndTheFormat) {
  const auto& [input, way, before] = GetParam();
  const QString path = Path(input.File);
  QByteArray bytes = input.Bytes;
  if (bytes.isNull()) {
    TRVStyle style;
    TRichViewEdit writer;
    writer.SetStyle(&style);
    writer.AddTextNLW(kRvfText, 0, 0, 0);
    ASSERT_TRUE(writer.SaveRVF(path));
    bytes = FileBytes(path);
  } else {
    WriteBytes(path, bytes);
  }

  const QString prior = PriorDocument(before, input);
  const size_t boxesBefore = [&] {
    if (way == TWay::StartUp) {
      if (!prior.isEmpty()) {
        // The run before: the prior document, what was done with it, then the exit.
        StartWith(prior);
        Do(before, FirstWord());
        Exit();
      }
      StartWith(path);
      return size_t{0};
    }
    StartWith(prior);
    Do(before, FirstWord());
    const size_t boxes = TMessageBox::answered().size();
    OpenByWay(way, path);
    return boxes;
  }();
  if (HasFatalFailure()) return;

  EXPECT_EQ(Form->State().DocPath, path);
  EXPECT_EQ(Editor()->GetDocumentText(), input.Shown);
  EXPECT_EQ(Told(boxesBefore), input.Told ? 1 : 0);
  // What came before is done to this document too: it must change nothing either.
  if (input.Shown.contains(QStringLiteral("word"))) Do(before, QStringLiteral("word"));

  Form->MenuItem(QStringLiteral("smiSave"))->Click();
  EXPECT_EQ(FileBytes(path), bytes) << "unedited Save";

  Control<TElToolButton>("tbRedirect")->click();
  ASSERT_FALSE(Editor()->isReadOnly());
  QTextCursor end = Editor()->textCursor();
  end.movePosition(QTextCursor::End);
  Editor()->setTextCursor(end);
  Editor()->InsertTextW(QStringLiteral(" x"));
  const size_t boxes = TMessageBox::answered().size();
  // Giving up what the text cannot show is the user's word.
  if (input.Told) TMessageBox::setNextAnswer(QMessageBox::Yes);
  Form->MenuItem(QStringLiteral("smiSave"))->Click();
  EXPECT_EQ(TMessageBox::answered().size(), boxes + (input.Told ? 1 : 0));
  if (input.Edited.isEmpty()) {
    TRVStyle style;
    TRichViewEdit reader;
    reader.SetStyle(&style);
    ASSERT_TRUE(reader.LoadRVF(path));
    EXPECT_EQ(reader.GetDocumentText(), kRvfText + QStringLiteral(" x"));
  } else {
    EXPECT_EQ(FileBytes(path), input.Edited) << "edited Save";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, DocumentFormats,
    ::testing::Combine(::testing::ValuesIn(kInputs),
                       ::testing::Values(ORVANA_WAYS),
                       ::testing::Values(TBefore::Nothing, TBefore::Hover, TBefore::Stepping, TBefore::OtherCodePage)),
    [](const ::testing::TestParamInfo<TCase>& param) {
      return std::string(std::get<0>(param.param).Name) + "_" + Name(std::get<1>(param.param)) + "_After" +
             Name(std::get<2>(param.param));
    });

}  // namespace
