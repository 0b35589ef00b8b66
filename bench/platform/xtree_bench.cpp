// Filling the dictionary tree: 20,000 card rows in 26 letter groups, each row with HTML
// texts, a play button, a file button and a progress bar, the row found again by its
// absolute index as the program attaches the controls, and pending messages run after
// each group. Against the bare Qt tree with the same texts, as the floor.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeWidget>

#include "bench/BenchSize.h"
#include "platform/ui/ElXTree.h"
#include "tests/platform/richview_test_util.h"

namespace {

// At the smaller size, the 520 cards split evenly into the 26 groups, 20 rows each.
const int kCards = BenchSize(20000, 520);
constexpr int kGroups = 26;

// Wraps the text in bold, in the given colour; the colour string goes in unchanged, so both hex
// codes and names such as clBlue reach the tree as written.
QString Html(const char* colour, const QString& text) {
  return QStringLiteral(R"(<html><font name="Microsoft Sans Serif" color="%1" size="14"><b>%2</b></font>)")
      .arg(QLatin1String(colour), text);
}

void FillElXTree(benchmark::State& state) {
  RichViewTestApp();
  for (auto _ : state) {
    // The tree is built and destroyed inside each iteration, so every timing starts from an empty
    // tree.
    TElXTree tree;
    tree.resize(900, 600);
    tree.SetShowColumns(true);
    tree.show();
    tree.BeginUpdate();
    for (int s = 0; s < 8; ++s) {
      TElHeaderSection* section = tree.AddSection();
      section->SetWidth(100);
      section->SetAutoSize(true);
    }
    int placed = 0;
    for (int g = 0; g < kGroups; ++g) {
      TElXTreeItem* top = tree.AddItem(nullptr);
      top->SetIsHTML(true);
      top->SetCellText(0, Html("#000000", QString(QChar('A' + g))));
      // Spreads the remainder over the first groups: with 20,000 cards, 20000 / 26 is 769 with 6
      // left, so groups 0 to 5 get 770 rows and the other 20 get 769, giving 20,000 in all.
      const int inGroup = kCards / kGroups + (g < kCards % kGroups ? 1 : 0);
      for (int n = 0; n < inGroup; ++n, ++placed) {
        TElXTreeItem* row = tree.AddItem(top);
        row->SetIsHTML(true);
        row->SetCellText(1, QString::number(n + 1));
        row->SetCellText(2, Html("#00455C", QStringLiteral("word%1").arg(placed)));
        row->SetCellText(3, Html("clBlue", QStringLiteral("translation of word %1").arg(placed)));
        row->SetCellText(4, Html("clMaroon", QStringLiteral("[wɜːd]")));
        // The flat index counts the g + 1 group rows added so far plus every earlier card row. For
        // example, group 0's rows are 1 to 770 after its group row at 0, so group 1's first row is
        // 770 + 1 + 1 = 772.
        TElXTreeItem* found = tree.Item(placed + g + 1);
        found->SetCellControl(5, new TElCellButton);
        found->SetCellControl(6, new TElCellButton);
        auto* bar = new TElCellProgressBar;
        bar->SetMaxValue(32768);
        found->SetCellControl(7, bar);
      }
      QApplication::processEvents();
    }
    tree.EndUpdate();
    tree.FullExpand();
    QApplication::processEvents();
    benchmark::DoNotOptimize(tree.ItemCount());
  }
}
BENCHMARK(FillElXTree)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(3));

void FillBareQTreeWidget(benchmark::State& state) {
  RichViewTestApp();
  for (auto _ : state) {
    QTreeWidget tree;
    tree.resize(900, 600);
    tree.setColumnCount(8);
    tree.setUniformRowHeights(true);
    tree.show();
    tree.setUpdatesEnabled(false);
    int placed = 0;
    for (int g = 0; g < kGroups; ++g) {
      // Items given the tree or another item as parent belong to the tree and are freed with it at
      // the end of the iteration.
      auto* top = new QTreeWidgetItem(&tree);
      top->setText(0, Html("#000000", QString(QChar('A' + g))));
      const int inGroup = kCards / kGroups + (g < kCards % kGroups ? 1 : 0);
      for (int n = 0; n < inGroup; ++n, ++placed) {
        auto* row = new QTreeWidgetItem(top);
        row->setText(1, QString::number(n + 1));
        row->setText(2, Html("#00455C", QStringLiteral("word%1").arg(placed)));
        row->setText(3, Html("clBlue", QStringLiteral("translation of word %1").arg(placed)));
        row->setText(4, Html("clMaroon", QStringLiteral("[wɜːd]")));
      }
      QApplication::processEvents();
    }
    // Repaints stay off for the whole fill; expandAll and the final event pass then lay out every
    // row at once.
    tree.setUpdatesEnabled(true);
    tree.expandAll();
    QApplication::processEvents();
    benchmark::DoNotOptimize(tree.topLevelItemCount());
  }
}
BENCHMARK(FillBareQTreeWidget)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(3));

}  // namespace

BENCHMARK_MAIN();
