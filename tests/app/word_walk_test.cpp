// The word walk on real editor documents: what a word is, how words are numbered
// (styles, tables, merged and nested cells), the look-ups at a selection and by number,
// the message pump and the refused close while a walk runs.

#include <gtest/gtest.h>

#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <stdexcept>
#include <vector>

#include "app/reading/RVWordEnum.h"
#include "app/reading/WordWalk.h"
#include "platform/richview/RVCodePage.h"
#include "tests/platform/richview_test_util.h"

namespace {

// One visited word and where it was found: item number, start and end offsets, text style, and
// whether its data is a table cell.
struct TSeenWord {
  QString Word;
  int ItemNo, Start, End, Style;
  bool InCell;
};

// Records every word with its place.
class TRecorder : public TRVWordEnumerator {
public:
  // Words in the order the walk visited them.
  std::vector<TSeenWord> Seen;
  QStringList Words() const {
    QStringList w;
    for (const TSeenWord& s : Seen) w << s.Word;
    return w;
  }

protected:
  bool VisitWord() override {
    // Copies the enumerator's state for the current word.
    Seen.push_back({FWord, FItemNo, FWordStart, FWordEnd, FStyle, FRVData.IsCell()});
    return true;
  }
};

// With fromStart false the walk begins at the word of the selection, as
// WalkFromTheSelectionStartsAtItsWord shows.
QStringList WalkWords(TCustomRichView& ed, bool fromStart = true) {
  TRecorder r;
  r.Enumerate(ed, fromStart);
  return r.Words();
}

// Copies text style 0, changes its font style and charset, appends it, and returns the new style's
// index.
int AddStyle(TCustomRichView& ed, unsigned fontStyle, unsigned char charset = DEFAULT_CHARSET) {
  TFontInfo f = ed.Style()->TextStyles[0];
  f.Style = fontStyle;
  f.Charset = charset;
  return ed.Style()->TextStyles.Add(f);
}

class WordWalk : public testing::Test {
protected:
  // Declared before Ed, so the application exists before the editor widget is built.
  QApplication& App = RichViewTestApp();
  TRichViewEdit Ed;
};

TEST_F(WordWalk, DelimitersOfOneText) {
  struct TCase {
    QString Text;
    QStringList Words;
  } cases[] = {
      {"well-known", {"well", "known"}},
      {"don't stop", {"don't", "stop"}},
      {"(word) [x] {y} <z>", {"word", "x", "y", "z"}},
      {"in 2007, 12:30", {"in", "2007", "12", "30"}},
      {"two  blanks   here", {"two", "blanks", "here"}},
      {"@home #tag a&b 5% snake_case", {"@home", "#tag", "a&b", "5%", "snake_case"}},
      {"tab\tinside", {"tab\tinside"}},
      {u"no\u00A0break"_qs, {"no", "break"}},
      {u"\u201Cquoted\u201D \u2018single\u2019 it\u2019s"_qs, {"quoted", "single", "it", "s"}},
      {"a/b\\c;d.e,f!g?h\"i+j*k=l", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}},
      // Code units without a form in the system code page read as "?", a delimiter:
      // a lone surrogate, and each half of a pair.
      {QStringLiteral("ab") + QChar(0xD800) + QStringLiteral("cd"), {"ab", "cd"}},
      {u"smile\U0001F600now"_qs, {"smile", "now"}},
      {u"\u0436\u0443\u043A \u00E9t\u00E9"_qs, {u"\u0436\u0443\u043A"_qs, u"\u00E9t\u00E9"_qs}},
      {" .,; ", {}},
  };
  // Each case clears the editor and adds its text as one item in style 0. Hyphens, brackets, the
  // no-break space and curly quotes split words; an inner apostrophe, tab, "@", "#", "&", "%" and
  // "_" do not.
  for (const TCase& c : cases) {
    Ed.Clear();
    Ed.AddNLW(c.Text, 0, 0);
    EXPECT_EQ(WalkWords(Ed), c.Words) << c.Text.toStdString();
  }
}

TEST_F(WordWalk, OffsetsOfWordsInTheirItem) {
  Ed.AddNLW("(ab) cd", 0, 0);
  TRecorder r;
  r.Enumerate(Ed, true);
  ASSERT_EQ(r.Seen.size(), 2u);
  // Offsets start at 1 and End is one past the last character: "(" is 1 and "ab" is 2–3, so Start
  // is 2 and End is 4.
  EXPECT_EQ(r.Seen[0].Start, 2);
  EXPECT_EQ(r.Seen[0].End, 4);
  // The word that ends the item ends at length + 1.
  EXPECT_EQ(r.Seen[1].Start, 6);
  EXPECT_EQ(r.Seen[1].End, 8);
}

TEST_F(WordWalk, StylesSplitWordsAndSymbolTextHasNone) {
  const int bold = AddStyle(Ed, fsBold);
  const int symbol = AddStyle(Ed, 0, SYMBOL_CHARSET);
  Ed.AddNLW("un", 0, 0);
  Ed.AddNLW("believ", bold, -1);
  Ed.AddNLW("able first", 0, -1);
  // Text in the symbol-charset style yields no words, so "abc" and "def" are missing from the
  // result.
  Ed.AddNLW("abc def", symbol, 0);
  Ed.AddTextNLW("second line\nthird", 0, 0, 0);
  TRecorder r;
  r.Enumerate(Ed, true);
  EXPECT_EQ(r.Words(), (QStringList{"un", "believ", "able", "first", "second", "line", "third"}));
  // "believ" is reported with the bold style and item 1, so each style run is a word on its own.
  EXPECT_EQ(r.Seen[1].Style, bold);
  EXPECT_EQ(r.Seen[1].ItemNo, 1);
  TWordCounter counter;
  EXPECT_EQ(counter.CountWords(Ed), 7);
  QString w;
  // Word numbers start at 1: un 1, believ 2, able 3, first 4, second 5.
  ASSERT_TRUE(WordAtIndex(Ed, 5, w));
  EXPECT_EQ(w, "second");
}

TEST_F(WordWalk, TablesAreWalkedInTheirPlaceCellByCell) {
  Ed.AddNLW("one", 0, 0);
  const TRVTableItemInfo t = Ed.AddTable(2, 2, 0);
  t.Cells(0, 0).AddNLW("two", 0, 0);
  t.Cells(0, 1).AddNLW("three", 0, 0);
  t.Cells(1, 0).AddNLW("four", 0, 0);
  t.Cells(1, 1).AddNLW("five", 0, 0);
  Ed.AddNLW("six", 0, 0);
  TRecorder r;
  r.Enumerate(Ed, true);
  // The table's words come between "one" and "six", row by row and left to right.
  EXPECT_EQ(r.Words(), (QStringList{"one", "two", "three", "four", "five", "six"}));
  EXPECT_FALSE(r.Seen[0].InCell);
  EXPECT_TRUE(r.Seen[2].InCell);
  EXPECT_FALSE(r.Seen[5].InCell);
}

TEST_F(WordWalk, NestedAndMergedCells) {
  Ed.AddNLW("before", 0, 0);
  const TRVTableItemInfo t = Ed.AddTable(2, 3, 0);
  ASSERT_TRUE(t.MergeCells(0, 0, 1, 2));  // the top left cell covers (0, 1)
  t.Cells(0, 0).AddNLW("merged", 0, 0);
  // The covered cell is invalid, so the walk reads "merged" only once.
  EXPECT_FALSE(t.Cells(0, 1).IsValid());
  t.Cells(0, 2).AddNLW("right", 0, 0);
  t.Cells(1, 0).AddNLW("outer", 0, 0);
  const TRVTableItemInfo inner = t.Cells(1, 0).AddTable(1, 2, 0);
  inner.Cells(0, 0).AddNLW("inner one", 0, 0);
  inner.Cells(0, 1).AddNLW("inner two", 0, 0);
  t.Cells(1, 0).AddNLW("after inner", 0, 0);
  t.Cells(1, 1).AddNLW("mid", 0, 0);
  t.Cells(1, 2).AddNLW("last", 0, 0);
  Ed.AddNLW("after", 0, 0);
  // The nested table's words come inside the outer cell, between "outer" and the text after it in
  // that same cell.
  EXPECT_EQ(WalkWords(Ed), (QStringList{"before", "merged", "right", "outer", "inner", "one", "inner",
                                        "two", "after", "inner", "mid", "last", "after"}));
}

TEST_F(WordWalk, EmptyDocumentHasNoWords) {
  TWordCounter counter;
  EXPECT_EQ(counter.CountWords(Ed), 0);
  EXPECT_EQ(WordIndexAtSelection(Ed), 0);
  QString w = "stale";
  // Failure still clears the output word.
  EXPECT_FALSE(WordAtIndex(Ed, 1, w));
  EXPECT_EQ(w, "");
}

TEST_F(WordWalk, WordAtIndexAndOutOfRange) {
  Ed.AddNLW("alpha", 0, 0);
  QString w;
  ASSERT_TRUE(WordAtIndex(Ed, 1, w));
  EXPECT_EQ(w, "alpha");
  // Only index 1 exists here: 0, negative numbers and numbers past the end all fail and leave w
  // empty.
  for (int index : {0, -1, 2}) {
    w = "stale";
    EXPECT_FALSE(WordAtIndex(Ed, index, w)) << index;
    EXPECT_EQ(w, "") << index;
  }
}

TEST_F(WordWalk, WordIndexAtSelection) {
  Ed.AddNLW("w1 w2 w3 w4", 0, 0);
  Ed.AddNLW("w5 w6", 0, 0);
  Ed.AddNLW("w7 w8 w9   ", 0, 0);
  const TRVTableItemInfo t = Ed.AddTable(1, 2, 0);
  t.Cells(0, 0).AddNLW("c10 c11", 0, 0);
  t.Cells(0, 1).AddNLW("c12", 0, 0);
  Ed.AddNLW("w13 w14  ", 0, 0);

  // Item 2 is "w7 w8 w9   ", and offsets 1–3 cover "w7", the seventh word overall.
  Ed.SetSelectionBounds(2, 1, 2, 3);  // "w7" selected
  EXPECT_EQ(WordIndexAtSelection(Ed), 7);
  QString w;
  ASSERT_TRUE(WordAtIndex(Ed, 7, w));
  EXPECT_EQ(w, "w7");

  Ed.SetSelectionBounds(0, 6, 0, 4);  // backwards over "w2"; the earlier end counts
  EXPECT_EQ(WordIndexAtSelection(Ed), 2);

  // Offset 10 is in the blanks after w9, so the index is that of the next word, c10 in the first
  // cell.
  Ed.SetSelectionBounds(2, 10, 2, 10);  // caret in the blanks after w9: the next word
  EXPECT_EQ(WordIndexAtSelection(Ed), 10);

  // A selection in a cell's own data counts; offsets 5–8 in "c10 c11" cover c11.
  t.Cells(0, 0).SetSelectionBounds(0, 5, 0, 8);  // "c11" inside the first cell
  EXPECT_EQ(WordIndexAtSelection(Ed), 11);
  t.Cells(0, 1).SetSelectionBounds(0, 1, 0, 1);
  EXPECT_EQ(WordIndexAtSelection(Ed), 12);

  const int last = Ed.ItemCount() - 1;
  // With no word after the caret, the index is that of the last word, 14, equal to the word count.
  Ed.SetSelectionBounds(last, 9, last, 9);  // in the blanks after the last word
  EXPECT_EQ(WordIndexAtSelection(Ed), 14);
  TWordCounter counter;
  EXPECT_EQ(counter.CountWords(Ed), 14);
}

TEST_F(WordWalk, WordAtSelectionAgreesWithTheTwoWalksEverywhere) {
  {
    int index = -1;
    QString w = "stale";
    // With no words, the index is set to 0 and the word to empty.
    EXPECT_FALSE(WordAtSelection(Ed, index, w));  // no words
    EXPECT_EQ(index, 0);
    EXPECT_EQ(w, "");
  }
  Ed.AddNLW("w1, w2", 0, 0);
  const TRVTableItemInfo t = Ed.AddTable(1, 2, 0);
  t.Cells(0, 0).AddNLW("c3 c4", 0, 0);
  t.Cells(0, 1).AddNLW(" c5 ", 0, 0);
  Ed.AddNLW("w6  ", 0, 0);
  // Every caret position of the document and of both cells, the ends included.
  const std::vector<TCustomRVData> lists = {Ed.RVData(), t.Cells(0, 0), t.Cells(0, 1)};
  int positions = 0;
  for (const TCustomRVData& data : lists) {
    for (int item = 0; item < data.ItemCount(); ++item) {
      // Every offset from before to after each item is tried, both ends included.
      for (int offs = data.GetOffsBeforeItem(item); offs <= data.GetOffsAfterItem(item); ++offs) {
        data.SetSelectionBounds(item, offs, item, offs);
        const int expectedIndex = WordIndexAtSelection(Ed);
        QString expectedWord;
        const bool expectedFound = WordAtIndex(Ed, expectedIndex, expectedWord);
        int index = -1;
        QString w;
        EXPECT_EQ(WordAtSelection(Ed, index, w), expectedFound) << item << ":" << offs;
        EXPECT_EQ(index, expectedIndex) << item << ":" << offs;
        EXPECT_EQ(w, expectedWord) << item << ":" << offs;
        ++positions;
      }
    }
  }
  // This guards against loops that visit no position and so check nothing.
  EXPECT_GT(positions, 20);
}

TEST_F(WordWalk, WalkFromTheSelectionStartsAtItsWord) {
  Ed.AddNLW("zero one", 0, 0);
  const TRVTableItemInfo t = Ed.AddTable(1, 3, 0);
  t.Cells(0, 0).AddNLW("a", 0, 0);
  t.Cells(0, 1).AddNLW("bravo charlie", 0, 0);
  t.Cells(0, 2).AddNLW("d", 0, 0);
  Ed.AddNLW("end", 0, 0);

  t.Cells(0, 1).SetSelectionBounds(0, 4, 0, 4);  // inside "bravo"
  EXPECT_EQ(WalkWords(Ed, false), (QStringList{"bravo", "charlie", "d", "end"}));
  // Offset 14 is one past "bravo charlie" (13 characters), so the walk starts in the next cell.
  t.Cells(0, 1).SetSelectionBounds(0, 14, 0, 14);  // at the end of the cell
  EXPECT_EQ(WalkWords(Ed, false), (QStringList{"d", "end"}));
  Ed.SetSelectionBounds(0, 7, 0, 7);  // inside "one"
  EXPECT_EQ(WalkWords(Ed, false), (QStringList{"one", "a", "bravo", "charlie", "d", "end"}));
  const int last = Ed.ItemCount() - 1;
  Ed.SetSelectionBounds(last, 4, last, 4);  // after the last word: the whole document
  // From after the last word the walk covers the whole document: zero, one, a, bravo, charlie, d,
  // end.
  EXPECT_EQ(WalkWords(Ed, false).size(), 7);
}

// Replaces every word by its upper-case form, one character longer.
class TShouter : public TRVWordEnumerator {
protected:
  bool VisitWord() override {
    // Setting FReplace together with the new FWord has the walk write the word back into the
    // document.
    FWord = FWord.toUpper() + "!";
    FReplace = true;
    return true;
  }
};

TEST_F(WordWalk, ReplacedWordsAreWrittenAndTheWalkGoesOnAfterThem) {
  Ed.AddNLW("ab cd", 0, 0);
  Ed.AddNLW("ef", 0, 0);
  TShouter s;
  s.Enumerate(Ed, true);
  // Each word grows by one character, and the walk goes on after it without visiting it again;
  // GetDocumentText joins the paragraphs with CR LF.
  EXPECT_EQ(Ed.GetDocumentText(), "AB! CD!\r\nEF!");
}

// Counts words and runs a check at every pump (a zero-interval timer fires there).
class TPumpWatcher : public TWordCounter {
public:
  int Visited = 0;

protected:
  bool VisitWord() override {
    ++Visited;
    // Calls the base so that the word count still comes out of CountWords.
    return TWordCounter::VisitWord();
  }
};

QString ManyWords(int n) {
  QString s;
  // Gives "w1 w2 ... wn " with a trailing blank, n words in all.
  for (int i = 0; i < n; ++i) s += QStringLiteral("w%1 ").arg(i + 1);
  return s;
}

TEST_F(WordWalk, MessagesRunEvery500WordsWithTheDelimitersTakenAtTheStart) {
  Ed.AddNLW(ManyWords(1200), 0, 0);
  TPumpWatcher walk;
  std::vector<int> firedAt;
  int nested = -1;
  QTimer timer;
  timer.setInterval(0);
  // A zero-interval timer fires only while events are processed, which happens at the walk's
  // pumps. 1200 words give pumps after 500 and 1000.
  QObject::connect(&timer, &QTimer::timeout, [&] {
    firedAt.push_back(walk.Visited);
    if (nested < 0) {
      // A handler running during the pump may walk too, and may change the editor's
      // delimiters; the outer walk keeps the copy it took.
      TWordCounter inner;
      // The nested count during the first pump sees all 1200 words.
      nested = inner.CountWords(Ed);
      // With "w" as the delimiter, every word would split differently, but the outer walk still
      // counts 1200.
      Ed.Delimiters = QStringLiteral("w");
    }
  });
  timer.start();
  EXPECT_EQ(walk.CountWords(Ed), 1200);
  timer.stop();
  EXPECT_EQ(nested, 1200);
  EXPECT_EQ(firedAt, (std::vector<int>{500, 1000}));
  // Puts back the default delimiters after the change made by the timer handler.
  Ed.Delimiters = TCustomRichView::DefaultDelimiters();
}

class WordWalkWindow : public WordWalk {
protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&Form);
    Editor = new TRichViewEdit;
    layout->addWidget(Editor);
    Form.show();
    // 1100 words give the walk pumps after 500 and 1000 words, where queued events run.
    Editor->AddNLW(ManyWords(1100), 0, 0);
  }
  QWidget Form;
  TRichViewEdit* Editor = nullptr;
};

TEST_F(WordWalkWindow, CloseIsRefusedWhileAWalkRuns) {
  int attempts = 0, runningSeen = 0;
  QTimer::singleShot(0, [&] {
    // This runs at the first pump, while the walk is counted as running.
    runningSeen = TRVWordEnumerator::RunningWalks();
    ++attempts;
    // The close is refused: close() returns false and the form stays visible.
    EXPECT_FALSE(Form.close());
    EXPECT_TRUE(Form.isVisible());
  });
  TWordCounter walk;
  EXPECT_EQ(walk.CountWords(*Editor), 1100);
  EXPECT_EQ(attempts, 1);
  EXPECT_EQ(runningSeen, 1);
  EXPECT_EQ(TRVWordEnumerator::RunningWalks(), 0);
  // Once the walk has finished and the running count is back to 0, the form closes.
  EXPECT_TRUE(Form.close());
}

// Fails at the 600th word, after one pump.
class TFailingWalk : public TRVWordEnumerator {
  int FSeen = 0;

protected:
  bool VisitWord() override {
    // The 600th word comes after the pump at 500, so the error is raised after messages have run
    // once.
    if (++FSeen == 600) throw std::runtime_error("visitor failed");
    return true;
  }
};

TEST_F(WordWalkWindow, AnErrorEndsTheWalkAndLetsTheWindowCloseAgain) {
  TFailingWalk walk;
  // The error passes out of Enumerate, and the walk's running state is reset, so Running() is
  // false and the window can close again.
  EXPECT_THROW(walk.Enumerate(*Editor, true), std::runtime_error);
  EXPECT_FALSE(walk.Running());
  EXPECT_EQ(TRVWordEnumerator::RunningWalks(), 0);
  EXPECT_TRUE(Form.close());
}

TEST_F(WordWalkWindow, ADocumentClearedDuringAPumpEndsTheWalk) {
  // The document is cleared at the first pump; the walk then ends with exactly 500 words visited.
  QTimer::singleShot(0, [&] { Editor->Clear(); });
  TPumpWatcher walk;
  walk.CountWords(*Editor);
  EXPECT_EQ(walk.Visited, 500);
}

}  // namespace
