// The editor actions module: its actions by category, a few commands doing their work,
// the file events, printing, and the languages.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QPrinter>

#include "app/documents/dmActions.h"
#include "platform/core/SysUtils.h"
#include "platform/richview/RVADialogs.h"
#include "platform/richview/RVAIcons.h"
#include "platform/richview/RVALocalization.h"
#include "platform/richview/lang/RVALanguages.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "tests/platform/richview_test_util.h"

namespace {

// Answers the editor actions' dialogs without windows.
class TScriptedDialogs : public TRVADialogs {
public:
  // Sizes that AskTableSize hands back; the table test expects a 3 by 2 table from these defaults.
  int TableRows = 3, TableCols = 2;
  // Counts SetupPrinter calls, so the print test can tell the print action, which asks, from quick
  // print, which must not.
  int PrinterSetups = 0;
  bool AskTableSize(QWidget*, int& rows, int& cols) override {
    rows = TableRows;
    cols = TableCols;
    // Returning true stands for the user confirming the dialog.
    return true;
  }
  bool SetupPrinter(QWidget*, QPrinter&) override {
    ++PrinterSetups;
    return true;
  }
};

// Each test gets a fresh editor, scripted dialogs and a new actions module bound to that editor,
// and TearDown turns every message box answered during the test into a failure.
class DmActions : public ::testing::Test {
protected:
  void SetUp() override {
    RichViewTestApp();
    auto dialogs = std::make_unique<TScriptedDialogs>();
    // Kept as a raw pointer because ownership moves into RVASetDialogs on the next line; it stays
    // valid only while those dialogs are installed, up to TearDown.
    scripted = dialogs.get();
    RVASetDialogs(std::move(dialogs));
    // Resetting the file dialog seam makes answered() count only this test's dialogs; the file
    // test expects exactly one.
    TFileDialog::resetSeam();
    // A box nobody expected answers Cancel instead of waiting for a person, and fails the test.
    TMessageBox::resetSeam();
    TMessageBox::setDefaultAnswer(QMessageBox::Cancel);
    // The module is built after the seams are set, then its action list is pointed at this
    // fixture's editor, which all its actions work on.
    module = std::make_unique<TrvActionsResource>();
    module->ActionList1->SetControl(&rv);
  }
  void TearDown() override {
    module.reset();
    RVASetDialogs(nullptr);
    // Every answered box is reported, since no test here expects one.
    for (const TMessageBoxRecord& box : TMessageBox::answered())
      ADD_FAILURE() << "unexpected message box: " << box.Text.toStdString();
    TMessageBox::resetSeam();
  }
  // Files go in the temporary folder, which goes away with the fixture.
  QString Path(const char* name) { return dir.filePath(QString::fromLatin1(name)); }

  QApplication& app = RichViewTestApp();  // before any widget
  QTemporaryDir dir;
  TRichViewEdit rv;
  TScriptedDialogs* scripted = nullptr;
  std::unique_ptr<TrvActionsResource> module;
};

// Checks the nine categories' sizes and order, that every action of RVA_MODULE_ACTIONS is bound,
// and that each image is a real picture.
TEST_F(DmActions, NineCategoriesWithTheirActionsAndPictures) {
  // The order matters, since Categories() must return the names in this order; the sizes add up to
  // 92.
  const std::pair<const char*, int> counts[] = {
      {"RVE File", 9},  {"RVE Edit", 11},  {"RVE Text", 14},         {"RVE Paragraph", 13},
      {"RVE List", 3},  {"RVE Insert", 5}, {"RVE Table", 26},       {"RVE Miscellaneous", 7},
      {"RVE BiDi", 4}};
  QStringList categories;
  int total = 0;
  for (const auto& [category, count] : counts) {
    EXPECT_EQ(module->ActionList1->CategoryCount(QString::fromLatin1(category)), count) << category;
    categories << QString::fromLatin1(category);
    total += count;
  }
  EXPECT_EQ(TRVActionList::Categories(), categories);
  EXPECT_EQ(module->ActionList1->Count(), total);

// Expands to one not-null check per action in the macro's list, naming the member on failure.
#define RVA_EXPECT_BOUND(type, name) EXPECT_NE(module->name, nullptr) << #name;
  RVA_MODULE_ACTIONS(RVA_EXPECT_BOUND)
#undef RVA_EXPECT_BOUND

  // One picture per action; the places the main window relies on.
  ASSERT_EQ(module->ImageList1.Count(), total);
  EXPECT_EQ(module->rvActionOpen1->ImageIndex(), 1);
  // With 92 pictures the last two indexes are 90 and 91, the export and insert-file actions.
  EXPECT_EQ(module->rvActionExport1->ImageIndex(), 90);
  EXPECT_EQ(module->rvActionInsertFile1->ImageIndex(), 91);
  // The picture given for an unknown name is the placeholder to compare against.
  const QImage unknown = RVAIconImage("no such action", 16);
  for (int i = 0; i < module->ImageList1.Count(); ++i) {
    const QImage image = module->ImageList1.Image(i);
    EXPECT_NE(image, unknown) << "picture " << i << " is the placeholder";
    // A picture counts as blank unless more than 8 of its pixels have alpha above 128.
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) opaque += qAlpha(image.pixel(x, y)) > 128;
    EXPECT_GT(opaque, 8) << "picture " << i << " is blank";
  }
}

TEST_F(DmActions, BoldChangesTheSelectedTextStyleAndBack) {
  rv.AddNLW("one two", 0, 0);
  // Offsets count from 1, so 5 to 8 spans characters 5 to 7 of "one two", the word "two".
  rv.SetSelectionBounds(0, 5, 0, 8);
  module->rvActionFontBold1->trigger();
  // Bolding splits the item: "one " keeps style 0 and "two" gets a new bold style as item 1.
  ASSERT_EQ(rv.ItemCount(), 2);
  EXPECT_EQ(rv.GetItemText(1), "two");
  const int bold = rv.GetItemStyle(1);
  EXPECT_TRUE(rv.Style()->TextStyles[bold].Style & fsBold);
  EXPECT_TRUE(module->rvActionFontBold1->isChecked());

  // Triggering again clears bold, so "two" returns to style 0 and merges back into one item.
  module->rvActionFontBold1->trigger();
  ASSERT_EQ(rv.ItemCount(), 1);  // the same style again: one run
  EXPECT_EQ(rv.GetItemStyle(0), 0);
  EXPECT_FALSE(module->rvActionFontBold1->isChecked());

  // A read-only editor takes no formatting.
  rv.setReadOnly(true);
  // UpdateActions recomputes the enabled states, which otherwise still reflect the editable
  // editor.
  module->ActionList1->UpdateActions();
  EXPECT_FALSE(module->rvActionFontBold1->isEnabled());
  // A disabled QAction ignores trigger, so the document keeps its single item.
  module->rvActionFontBold1->trigger();
  EXPECT_EQ(rv.ItemCount(), 1);
}

TEST_F(DmActions, InsertTableAndItsRows) {
  rv.AddNLW("before", 0, 0);
  // Caret just after the last of the six characters of "before", nothing selected.
  rv.SetSelectionBounds(0, 7, 0, 7);
  // Row actions stay disabled while the caret is outside any table.
  EXPECT_FALSE(module->rvActionTableInsertRowsBelow1->isEnabled());
  // Inserts a table of the scripted 3 by 2 size as item 1, after the paragraph.
  module->rvActionInsertTable1->trigger();
  TCustomRVData data = rv.RVData();
  ASSERT_EQ(data.ItemCount(), 2);
  TRVTableItemInfo table = data.GetTable(1);
  ASSERT_TRUE(table.IsValid());
  EXPECT_EQ(table.RowCount(), 3);
  EXPECT_EQ(table.ColCount(), 2);
  EXPECT_TRUE(rv.GetSelectionRVData() == table.Cells(0, 0));

  ASSERT_TRUE(module->rvActionTableInsertRowsBelow1->isEnabled());
  module->rvActionTableInsertRowsBelow1->trigger();
  // The handle taken before still reads the live table, now with four rows.
  EXPECT_EQ(table.RowCount(), 4);
  EXPECT_EQ(table.Cells(1, 0).ItemCount(), 1);  // a new cell holds an empty paragraph
  module->rvActionTableDeleteTable1->trigger();
  EXPECT_EQ(rv.RVData().ItemCount(), 1);
  // After the table is deleted, the handle reports itself invalid.
  EXPECT_FALSE(table.IsValid());
}

// Each file event is recorded as a string, and the whole sequence is checked at the end.
TEST_F(DmActions, FileActionsRaiseTheirEventsAndSaveThroughTheDialogSeam) {
  std::vector<QString> events;
  module->OnNew = [&](QObject* sender) {
    EXPECT_EQ(sender, module->rvActionNew1);
    events.push_back("new");
  };
  module->OnDocumentFileChange = [&](QObject* sender, TCustomRichView* editor, const QString& file,
                                     TRVFileFormat format, bool isNew) {
    EXPECT_EQ(sender, module->rvActionSave1);
    EXPECT_EQ(editor, &rv);
    // The format is written as a number and isNew as 0 or 1.
    events.push_back(QStringLiteral("file %1 %2 %3").arg(QFileInfo(file).fileName()).arg(int(format)).arg(isNew));
  };
  module->OnOpenFile = [&](QObject*, TCustomRichView* editor, const QString& file,
                           TRVFileFormat format, int filter) {
    events.push_back(QStringLiteral("open %1 %2 %3 %4")
                         .arg(QFileInfo(file).fileName()).arg(int(format)).arg(filter)
                         .arg(static_cast<TRichViewEdit*>(editor)->GetItemText(0)));
  };

  module->rvActionNew1->trigger();
  rv.AddNLW(QStringLiteral("Привет"), 0, 0);
  // Save As: the name without an extension gets the one of the chosen format.
  TFileDialog::setNextFileName(Path("notes"), 3);
  module->rvActionSaveAs1->trigger();
  QFile saved(Path("notes.txt"));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // Six characters at two bytes each give 12 bytes, with no mark before them.
  EXPECT_EQ(saved.readAll(), QByteArray("\x1F\x04\x40\x04\x38\x04\x32\x04\x35\x04\x42\x04", 12));
  EXPECT_EQ(rv.DocumentFileName, Path("notes.txt"));
  // Save now writes to that file without asking.
  rv.SetSelectionBounds(0, 7, 0, 7);
  rv.InsertTextW("!");
  module->rvActionSave1->trigger();
  // The single answered dialog is the one from Save As; Save used none.
  EXPECT_EQ(TFileDialog::answered().size(), 1u);
  // The typed "!" adds two bytes to the 12.
  EXPECT_EQ(QFileInfo(Path("notes.txt")).size(), 14);

  // Filter 1 saves as RVF, recorded as format 0.
  TFileDialog::setNextFileName(Path("doc.rvf"), 1);
  module->rvActionSaveAs1->trigger();
  rv.Clear();
  // Open asks through the same seam, so the name is queued again.
  TFileDialog::setNextFileName(Path("doc.rvf"), 1);
  module->rvActionOpen1->trigger();
  EXPECT_EQ(rv.GetItemText(0), QStringLiteral("Привет!"));
  EXPECT_FALSE(rv.DocumentIsNew);

  // A cancelled dialog changes nothing.
  TFileDialog::setNextFileName(QString());
  module->rvActionOpen1->trigger();
  EXPECT_EQ(events, (std::vector<QString>{"new", "file Untitled.rvf 0 1", "file notes.txt 2 0",
                                          "file doc.rvf 0 0", "file doc.rvf 0 0",
                                          QStringLiteral("open doc.rvf 0 1 Привет!")}));
}

TEST_F(DmActions, PrintsToAPdfFile) {
  // Enough lines for several pages: each printed page holds a page's worth of them.
  for (int i = 0; i < 150; ++i) rv.AddNLW(QStringLiteral("A line to print %1").arg(i), 0, 0);
  rv.resize(400, 300);
  QCoreApplication::processEvents();  // the editor's own layout first, as in the window
  // Both print actions share this printer, so its PDF settings hold for quick print too.
  QPrinter& printer = module->ActionList1->Printer();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(Path("out.pdf"));
  module->rvActionPrint1->Title = "Reading list";
  module->rvActionPrint1->trigger();
  // The print action asked for the printer setup once.
  EXPECT_EQ(scripted->PrinterSetups, 1);
  EXPECT_EQ(printer.docName(), "Reading list");
  QFile pdf(Path("out.pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  const QByteArray bytes = pdf.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF"));
  EXPECT_GT(bytes.size(), 1000);
  // The PDF's /Count entry gives the page total; reading the bytes as Latin-1 keeps every byte as
  // one character for the search.
  const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("/Count (\\d+)")).match(QString::fromLatin1(bytes));
  ASSERT_TRUE(pages.hasMatch());
  // 150 lines in a 300-pixel-high view must fill at least three pages.
  EXPECT_GE(pages.captured(1).toInt(), 3);
  pdf.close();

  // Quick print: no dialog, the same printer.
  QFile::remove(Path("out.pdf"));
  module->rvActionQuickPrint1->trigger();
  // Still one: quick print skips SetupPrinter.
  EXPECT_EQ(scripted->PrinterSetups, 1);
  EXPECT_TRUE(QFileInfo(Path("out.pdf")).size() > 1000);
}

TEST_F(DmActions, LanguagesByRegisteredName) {
  // Catching by hand lets the test check the message text, which EXPECT_THROW cannot.
  try {
    RVA_SwitchLanguage("Klingon");
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Invalid language: Klingon");
  }
  EXPECT_THROW(RVA_SwitchLanguage("Hebrew"), Exception);

  struct Case { const char* language; int charset; const char* bold; };
  // Each language with the charset it reports and its caption for bold, which Localize puts on the
  // action.
  const Case cases[] = {{"German", 0, "&Fett"},
                        {"Russian", 204, "&Полужирный"},
                        {"Chinese (Big5)", 136, "粗體"},
                        {"Farsi", 178, "پررنگ"},
                        {"United Nations (UN)", 0, "&Bold"},
                        {"English (US)", 0, "&Bold"}};
  for (const Case& c : cases) {
    RVA_SwitchLanguage(QString::fromUtf8(c.language));
    EXPECT_EQ(RVA_GetLanguageName(), QString::fromUtf8(c.language));
    EXPECT_EQ(RVA_GetCharset(), c.charset) << c.language;
    module->Localize();
    EXPECT_EQ(module->rvActionFontBold1->text(), QString::fromUtf8(c.bold)) << c.language;
  }
  // A failed switch keeps the language.
  EXPECT_THROW(RVA_SwitchLanguage(""), Exception);
  EXPECT_EQ(RVA_GetLanguageName(), "English (US)");

  // Every table names each action exactly once, and nothing else.
  for (const TRVALanguage* l : {&RVALangGerman(), &RVALangFrancais(), &RVALangSpanish(),
                                &RVALangItalian(), &RVALangPortuguese(), &RVALangRussian(),
                                &RVALangBulgarian(), &RVALangChineseSimplified(),
                                &RVALangChineseBig5(), &RVALangFarsi()}) {
    SCOPED_TRACE(l->Name);
    // Each table must have one entry per action, 92.
    ASSERT_EQ(static_cast<int>(l->Count), module->ActionList1->Count());
    QSet<QString> names;
    for (size_t i = 0; i < l->Count; ++i) {
      EXPECT_NE(module->ActionList1->FindAction(QString::fromLatin1(l->Captions[i].Name)), nullptr)
          << l->Captions[i].Name;
      names.insert(QString::fromLatin1(l->Captions[i].Name));
      EXPECT_GT(std::strlen(l->Captions[i].Caption), 0u);
    }
    // The set drops duplicates, so equal sizes mean no name repeats, and with every name found
    // each action is covered.
    EXPECT_EQ(names.size(), module->ActionList1->Count());
  }
  // The list holds twelve names, two more than the tables checked above.
  EXPECT_EQ(RVA_GetLanguageList().size(), 12);
}

}  // namespace
