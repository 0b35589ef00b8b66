// The two walks of one look-up (the number of the word at the selection, then the text
// of the word with that number) at the end of a 100,000-word document, as the hover
// look-up and each reading step run them; and each walk alone.

#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench/BenchSize.h"
#include "app/reading/WordWalk.h"

namespace {

const int kWords = BenchSize(100000, 2000);

// A plain text as the program loads it: one item per paragraph, 12 words each, with
// the punctuation of a prose text.
TRichViewEdit& Document() {
  static TRichViewEdit* editor = [] {
    auto* ed = new TRichViewEdit;
    static const char* const vocabulary[] = {"reading", "is", "to", "the", "mind", "what",
                                             "exercise", "body", "every", "word", "learned",
                                             "counts", "don't", "well-known", "2007", "(quiet)"};
    QString text;
    int words = 0, inParagraph = 0;
    for (unsigned seed = 7; words < kWords;) {
      seed = seed * 1664525u + 1013904223u;
      const QString w = QString::fromLatin1(vocabulary[(seed >> 16) % 16]);
      text += w;
      words += w == QLatin1String("well-known") ? 2 : 1;
      if (++inParagraph == 12) {
        text += QStringLiteral(".\n");
        inParagraph = 0;
      } else {
        text += (seed >> 8) % 7 == 0 ? QStringLiteral(", ") : QStringLiteral(" ");
      }
    }
    ed->AddTextNLW(text, 0, 0, 0);
    return ed;
  }();
  return *editor;
}

// Selects the document's last word, as the hover look-up does before its walks.
int SelectLastWord(TRichViewEdit& ed) {
  const int last = ed.ItemCount() - 1;
  const QString text = ed.GetItemText(last);
  int end = static_cast<int>(text.size());
  while (end > 0 && ed.IsDelimiter(text[end - 1])) --end;
  int start = end;
  while (start > 0 && !ed.IsDelimiter(text[start - 1])) --start;
  ed.SetSelectionBounds(last, start + 1, last, end + 1);
  return last;
}

void BM_LookUpAtTheEnd(benchmark::State& state) {
  TRichViewEdit& ed = Document();
  SelectLastWord(ed);
  int index = 0;
  QString word;
  for (auto _ : state) {
    index = WordIndexAtSelection(ed);
    WordAtIndex(ed, index, word);
    benchmark::DoNotOptimize(word);
  }
  state.counters["word"] = index;
}
BENCHMARK(BM_LookUpAtTheEnd)->Unit(benchmark::kMillisecond);

void BM_WordIndexAtSelection(benchmark::State& state) {
  TRichViewEdit& ed = Document();
  SelectLastWord(ed);
  for (auto _ : state) benchmark::DoNotOptimize(WordIndexAtSelection(ed));
}
BENCHMARK(BM_WordIndexAtSelection)->Unit(benchmark::kMillisecond);

void BM_WordAtIndex(benchmark::State& state) {
  TRichViewEdit& ed = Document();
  TWordCounter counter;
  const int count = counter.CountWords(ed);
  QString word;
  for (auto _ : state) benchmark::DoNotOptimize(WordAtIndex(ed, count, word));
  state.counters["words"] = count;
}
BENCHMARK(BM_WordAtIndex)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
