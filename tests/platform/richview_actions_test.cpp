// The editor actions on a real editor: one undo step per action, table columns and
// moving between cells, where the file dialogs start, why a file cannot be opened or
// saved, and the progress of a large text.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

#include <unistd.h>

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QMimeData>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTest>
#include <QTextBlock>
#include <QTextTable>

#include <functional>

#include "platform/richview/RVADialogs.h"
#include "platform/richview/RVActions.h"
#include "platform/richview/RVFileIO.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "tests/platform/richview_test_util.h"

namespace {

// Answers the dialogs without windows.
class TAnswers : public TRVADialogs {
public:
  // Copied into the request by every AskFind call, so a test sets it before running a find or
  // replace action.
  TRVFindRequest Find;
  QString Text;
  // The size AskTableSize answers, 2x2 unless a test changes it.
  int Rows = 2, Cols = 2;
  // Each Ask method fills its out-parameters and returns true, as if the user had accepted the
  // dialog.
  bool AskFind(QWidget*, TRVFindRequest& request) override {
    request = Find;
    return true;
  }
  bool AskText(QWidget*, const QString&, const QString&, QString& text) override {
    text = Text;
    return true;
  }
  bool AskTableSize(QWidget*, int& rows, int& cols) override {
    rows = Rows;
    cols = Cols;
    return true;
  }
};

class RichViewActions : public ::testing::Test {
protected:
  void SetUp() override {
    // The raw pointer is taken before ownership moves into RVASetDialogs, so tests can still
    // change the answers afterwards.
    auto answers = std::make_unique<TAnswers>();
    FAnswers = answers.get();
    RVASetDialogs(std::move(answers));
    // Both seams are reset before any action runs, so names and recorded boxes from an earlier
    // test cannot leak in; Ok then answers any message box an action raises.
    TFileDialog::resetSeam();
    TMessageBox::resetSeam();
    TMessageBox::setDefaultAnswer(QMessageBox::Ok);
    // The window and editor get a fixed size and are shown, so the document has a real layout for
    // the width, caret and key tests.
    FWindow.resize(600, 400);
    FRv = new TRichViewEdit(&FWindow);
    FRv->resize(600, 400);
    FWindow.show();
    FList = std::make_unique<TRVActionList>();
    FList->SetControl(FRv);
  }
  void TearDown() override {
    // The list goes first, while the editor it is attached to still exists; then the global
    // dialogs and seams are cleared for the next test.
    FList.reset();
    RVASetDialogs(nullptr);
    TMessageBox::resetSeam();
    TFileDialog::resetSeam();
  }
  void Run(const char* name) {
    TrvAction* action = FList->FindAction(QString::fromLatin1(name));
    // An ASSERT in a helper only returns from Run; the test goes on with the failure recorded.
    ASSERT_NE(action, nullptr) << name;
    action->trigger();
  }
  QString Text() { return FRv->GetDocumentText(); }
  QString Path(const QString& name) { return FDir.filePath(name); }
  // The width the layout gives each column of the table, from the cells of its first row.
  std::vector<double> ColumnWidths(QTextTable* table) {
    std::vector<double> widths;
    auto* layout = FRv->document()->documentLayout();
    for (int col = 0; col < table->columns(); ++col)
      widths.push_back(layout->blockBoundingRect(table->cellAt(0, col).firstCursorPosition().block()).width());
    return widths;
  }

  // First member, so the application exists before FWindow and the editor are constructed.
  QApplication& FApp = RichViewTestApp();
  // A fresh folder per test; Path puts every file the tests use inside it.
  QTemporaryDir FDir;
  QWidget FWindow;
  TRichViewEdit* FRv = nullptr;
  TAnswers* FAnswers = nullptr;
  std::unique_ptr<TRVActionList> FList;
};

TEST_F(RichViewActions, EachActionIsOneUndoStep) {
  struct TCase {
    const char* What;
    std::function<void()> Prepare;
    const char* Action;
  };
  const std::vector<TCase> cases = {
      {"insert a table column",
       [this] {
         FRv->InsertTable(2, 2);
         FRv->InsertTextW(QStringLiteral("a1"));
       },
       "rvActionTableInsertColRight1"},
      {"replace all of 13 hits",
       [this] {
         FRv->AddTextNLW(QString("cat dog ").repeated(13), 0, 0, 0);
         // Thirteen copies of "cat" give the thirteen replacements the report at the end of the
         // test names.
         FAnswers->Find = {QStringLiteral("cat"), QStringLiteral("lion"), rvseoDown, true, true};
       },
       "rvActionReplace1"},
      {"insert a table row", [this] { FRv->InsertTable(2, 2); }, "rvActionTableInsertRowsBelow1"},
      {"merge cells",
       [this] {
         // The selection runs from the start of cell (0,0) to the end of cell (0,1), the two cells
         // the merge joins.
         QTextTable* t = FRv->InsertTable(2, 2).Table();
         QTextCursor c(FRv->document());
         c.setPosition(t->cellAt(0, 0).firstPosition());
         c.setPosition(t->cellAt(0, 1).lastPosition(), QTextCursor::KeepAnchor);
         FRv->setTextCursor(c);
       },
       "rvActionTableMergeCells1"},
      {"a hyperlink typed where nothing is selected",
       [this] {
         FRv->AddNLW(QStringLiteral("see "), 0, 0);
         FRv->moveCursor(QTextCursor::End);
         // AskText supplies this string for the link, since nothing is selected.
         FAnswers->Text = QStringLiteral("http://example.org");
       },
       "rvActionInsertHyperlink1"},
  };
  for (const TCase& c : cases) {
    // Each case starts from an empty document.
    FRv->Clear();
    c.Prepare();
    const QString before = Text();
    Run(c.Action);
    EXPECT_NE(Text(), before) << c.What;
    // One undo takes all of it back.
    FRv->undo();
    EXPECT_EQ(Text(), before) << c.What;
  }
  // A paste typed on the keyboard, formatted text that gets styles of its own.
  FRv->Clear();
  FRv->AddNLW(QStringLiteral("before "), 0, 0);
  FRv->moveCursor(QTextCursor::End);
  const QString before = Text();
  // The clipboard takes ownership of the mime data.
  auto* mime = new QMimeData;
  mime->setHtml(QStringLiteral("<b>bold</b> <i>and italic</i>"));
  QGuiApplication::clipboard()->setMimeData(mime);
  // Ctrl+V goes through the key handler, so the undo grouping of the keyboard path is what gets
  // checked.
  QTest::keyClick(FRv, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(Text(), before + QStringLiteral("bold and italic"));
  FRv->undo();
  EXPECT_EQ(Text(), before);

  // Replace All still reports what it did.
  ASSERT_FALSE(TMessageBox::answered().empty());
  // The message box seam has kept every box since SetUp, and the Replace All report is the first
  // of them.
  EXPECT_EQ(TMessageBox::answered().front().Text, QStringLiteral("13 replacement(s) made."));
}

TEST_F(RichViewActions, NewColumnsGetAUsableWidth) {
  // These answer the size dialog of the insert-table action, giving a 2x3 table.
  FAnswers->Rows = 2;
  FAnswers->Cols = 3;
  Run("rvActionInsertTable1");
  // A long first cell would let the layout give column 0 most of the width; each column must still
  // keep more than 100 pixels.
  FRv->InsertTextW(QStringLiteral("A rather long first cell that would take the table's whole width"));
  QTextTable* table = FRv->CurrentTable();
  ASSERT_NE(table, nullptr);
  for (double w : ColumnWidths(table)) EXPECT_GT(w, 100) << "inserted table";
  // The caret is in the first cell, so the new column goes to the right of column 0.
  Run("rvActionTableInsertColRight1");
  ASSERT_EQ(table->columns(), 4);
  // With four columns in 600 pixels, the bar drops to 80.
  for (double w : ColumnWidths(table)) EXPECT_GT(w, 80) << "inserted column";
  // The widths are part of the saved document.
  const QString saved = Path(QStringLiteral("table.rvf"));
  // The reloaded table must carry the same width constraints, so the widths live in the saved file
  // rather than being recomputed.
  ASSERT_TRUE(FRv->SaveRVF(saved));
  TRichViewEdit reloaded(&FWindow);
  reloaded.resize(600, 400);
  ASSERT_TRUE(reloaded.LoadRVF(saved));
  const TRVTableItemInfo again = reloaded.RVData().GetTable(0);
  ASSERT_TRUE(again.IsValid());
  EXPECT_EQ(again.Table()->format().columnWidthConstraints(), table->format().columnWidthConstraints());

  // A table built without column widths (as a loaded document has) keeps its columns as
  // they are and the new one still gets room.
  FRv->Clear();
  // AddTable gives the table no width constraints, and the 60 words in cell (0,0) would otherwise
  // take the room.
  const TRVTableItemInfo built = FRv->AddTable(1, 2, 0);
  FRv->setTextCursor(built.Table()->cellAt(0, 0).firstCursorPosition());
  FRv->InsertTextW(QString("word ").repeated(60));
  // Inserting left of the caret's cell makes the new column index 0, which is the width checked
  // below.
  Run("rvActionTableInsertColLeft1");
  ASSERT_EQ(built.Table()->columns(), 3);
  EXPECT_GT(ColumnWidths(built.Table())[0], 60);
}

TEST_F(RichViewActions, TabAndShiftTabMoveBetweenCells) {
  QTextTable* table = FRv->InsertTable(2, 2).Table();
  FRv->InsertTextW(QStringLiteral("a"));
  // The row and column of the cell holding the caret, as a pair to compare.
  auto cellOfCaret = [this, table] {
    const QTextTableCell cell = table->cellAt(FRv->textCursor());
    return std::make_pair(cell.row(), cell.column());
  };
  QTest::keyClick(FRv, Qt::Key_Tab);
  EXPECT_EQ(cellOfCaret(), std::make_pair(0, 1));
  // Tab in the last column wraps to the first cell of the next row.
  QTest::keyClick(FRv, Qt::Key_Tab);
  EXPECT_EQ(cellOfCaret(), std::make_pair(1, 0));
  // Qt reports Shift+Tab as Key_Backtab; two of them go back from (1,0) through (0,1) to (0,0).
  QTest::keyClick(FRv, Qt::Key_Backtab, Qt::ShiftModifier);
  QTest::keyClick(FRv, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(cellOfCaret(), std::make_pair(0, 0));
  // Moving into a cell selects its text, so typing replaces it.
  EXPECT_EQ(FRv->GetSelTextW(), QStringLiteral("a"));
  // No tab character was typed while the caret was in the table.
  EXPECT_FALSE(Text().contains(QLatin1Char('\t')));
  // Outside a table Tab types a tab.
  FRv->moveCursor(QTextCursor::End);
  // At the document's end the caret is outside the table, so Tab is typed as text.
  QTest::keyClick(FRv, Qt::Key_Tab);
  EXPECT_TRUE(Text().endsWith(QLatin1Char('\t')));
}

TEST_F(RichViewActions, FileDialogsStartInTheDocumentsFolder) {
  // For a document without a file, the dialogs start in the folder this function returns.
  FList->NewDocumentFolder = [this] { return Path(QStringLiteral("store/en")); };
  // A new document: the folder given for new documents.
  TFileDialog::setNextFileName(QString());
  // An empty next name makes the dialog return no file, but it is still recorded in answered()
  // with the folder it started in.
  Run("rvActionOpen1");
  TFileDialog::setNextFileName(QString());
  // Save As on an untitled document proposes Untitled.rvf in that folder, so the second expected
  // entry is a file path.
  Run("rvActionSaveAs1");
  // A document with a file: its own folder.
  QDir().mkpath(Path(QStringLiteral("texts")));
  const QString doc = Path(QStringLiteral("texts/doc.rvf"));
  FRv->AddNLW(QStringLiteral("x"), 0, 0);
  ASSERT_TRUE(FRv->SaveRVF(doc));
  // The document now looks saved: unmodified, named and not new, so its own folder is where the
  // dialogs start.
  FRv->document()->setModified(false);
  FRv->DocumentFileName = doc;
  FRv->DocumentIsNew = false;
  TFileDialog::setNextFileName(QString());
  Run("rvActionOpen1");
  TFileDialog::setNextFileName(QString());
  // Insert File follows the same rule as Open.
  Run("rvActionInsertFile1");
  const std::vector<QString> expected = {Path(QStringLiteral("store/en")),
                                         Path(QStringLiteral("store/en/Untitled.rvf")),
                                         Path(QStringLiteral("texts")), Path(QStringLiteral("texts"))};
  // One recorded dialog for each of the four actions run above, in order.
  ASSERT_EQ(TFileDialog::answered().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(TFileDialog::answered()[i].Dir, expected[i]) << i;
}

TEST_F(RichViewActions, FailedOpenAndSaveSayWhy) {
  const QString huge = Path(QStringLiteral("huge.txt"));
  {
    QFile f(huge);  // sparse: larger than any document may be, without using the disk
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Two bytes past kRVMaxFileSize, so the open is refused with "File too large".
    ASSERT_TRUE(f.resize(kRVMaxFileSize + 2));
  }
  struct TCase {
    const char* Action;
    QString File;
    int Filter;  // 1 .rvf, 2 ANSI text, 3 Unicode text
    QString Message;
  };
  // Each case gives the dialog a file and a filter, runs the action, and expects exactly one box
  // naming the file and the system's reason.
  const std::vector<TCase> cases = {
      {"rvActionOpen1", Path(QStringLiteral("missing.rvf")), 1,
       "Cannot open the file " + Path(QStringLiteral("missing.rvf")) + ": No such file or directory."},
      {"rvActionOpen1", FDir.path(), 3, "Cannot open the file " + FDir.path() + ": Is a directory."},
      {"rvActionOpen1", huge, 3, "Cannot open the file " + huge + ": File too large."},
      {"rvActionSaveAs1", Path(QStringLiteral("no/such/folder.rvf")), 1,
       "Cannot save the file " + Path(QStringLiteral("no/such/folder.rvf")) + ": No such file or directory."},
  };
  for (const TCase& c : cases) {
    // Reset per case, so answered() holds only this case's box.
    TMessageBox::resetSeam();
    TMessageBox::setDefaultAnswer(QMessageBox::Ok);
    TFileDialog::setNextFileName(c.File, c.Filter);
    Run(c.Action);
    ASSERT_EQ(TMessageBox::answered().size(), 1u) << c.Action << " " << c.File.toStdString();
    EXPECT_EQ(TMessageBox::answered()[0].Text, c.Message);
  }
  // A file the user may not read (only meaningful without root's rights).
  if (::geteuid() != 0) {
    const QString locked = Path(QStringLiteral("locked.rvf"));
    ASSERT_TRUE(FRv->SaveRVF(locked));
    // Only the owner's write bit is left, so opening the file for reading fails with "Permission
    // denied".
    QFile::setPermissions(locked, QFileDevice::WriteOwner);
    TMessageBox::resetSeam();
    TMessageBox::setDefaultAnswer(QMessageBox::Ok);
    TFileDialog::setNextFileName(locked, 1);
    Run("rvActionOpen1");
    ASSERT_EQ(TMessageBox::answered().size(), 1u);
    // Only the end is compared; the start names the file, as in the cases above.
    EXPECT_TRUE(TMessageBox::answered()[0].Text.endsWith(QStringLiteral(": Permission denied.")))
        << TMessageBox::answered()[0].Text.toStdString();
  }
}

TEST_F(RichViewActions, SaveStoppedPartWaySaysWhyAndKeepsTheOldFile) {
  const QString file = Path(QStringLiteral("story.txt"));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("the old text");
  }
  // The text is far larger than the 16 KB the file size limit lets through.
  FRv->AddTextNLW(QStringLiteral("A line that fills the disk.\r\n").repeated(2000), 0, 0, 0);
  // The medium takes the first 16 KB only, as a disk that fills part-way.
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // SIGXFSZ would end the process once a write passes the limit; while it is ignored, the write
  // fails with EFBIG instead.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Only the soft limit is lowered, so it can be raised back to the old value without privileges.
  small.rlim_cur = 16 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  TMessageBox::resetSeam();
  TMessageBox::setDefaultAnswer(QMessageBox::Ok);
  TFileDialog::setNextFileName(file, 3);
  Run("rvActionSaveAs1");
  ::setrlimit(RLIMIT_FSIZE, &old);
  // The limit and the handler are restored right after the save and before any assertion, since a
  // failing ASSERT would return and leave them set for later tests.
  std::signal(SIGXFSZ, previous);
  ASSERT_EQ(TMessageBox::answered().size(), 1u);
  EXPECT_EQ(TMessageBox::answered()[0].Text, "Cannot save the file " + file + ": File too large.");
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The failed save leaves story.txt unchanged, and the entry list that follows shows no other
  // file in the folder.
  EXPECT_EQ(f.readAll(), QByteArray("the old text"));
  EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), QStringList{QStringLiteral("story.txt")});
}

TEST_F(RichViewActions, LargeTextShowsProgressAndTheBusyCursor) {
  const QString line = QStringLiteral("A line of a long book, in which the words go on.\r\n");
  const QString text = line.repeated(30000);  // 1.5 M characters
  std::vector<int> reports;
  bool busyWhileReporting = true;
  // Each report records the percentage and whether the wait cursor is the override cursor at that
  // moment.
  FRv->OnProgress = [&](int percent) {
    reports.push_back(percent);
    busyWhileReporting = busyWhileReporting && QGuiApplication::overrideCursor() &&
                         QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
  };
  FRv->AddTextNLW(text, 0, 0, 0);
  // At least 50 reports, starting at 0, ending at 100 and never going back.
  ASSERT_GE(reports.size(), 50u);
  EXPECT_EQ(reports.front(), 0);
  EXPECT_EQ(reports.back(), 100);
  EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
  EXPECT_TRUE(busyWhileReporting);
  // The override cursor is gone once the text is in.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // 30000 lines, each ending in CR LF, give 30000 paragraphs plus the empty one after the last
  // break.
  EXPECT_EQ(FRv->document()->blockCount(), 30001);
  // Item 29999 holds the last line, without its CR LF.
  EXPECT_EQ(FRv->RVData().GetItemText(29999), line.chopped(2));

  // A short text reports nothing.
  reports.clear();
  // A single line is too short to report any progress.
  FRv->AddTextNLW(line, 0, 0, 0);
  EXPECT_TRUE(reports.empty());
}

}  // namespace
