/*
 * Tests TElXTree, a multi-column tree with header sections, HTML cells, per-cell buttons and
 * progress bars, in-place editing, auto-sizing sections, striped rows, owner drawing and selection
 * signals. The XTree fixture gives the tree eight 100-pixel sections and shows it; AddGroup adds a
 * letter row with card rows below it, each carrying a button in section 5 and a progress bar in
 * section 7. Shot processes pending events before grabbing the viewport, so layout and painting
 * are finished. Checks count pixels near a colour inside the rects CellRect and ItemTextRect
 * report. XTreeEdit adds an in-place editor on three editable sections and an OnTryEdit that
 * allows only level-1 rows.
 */
#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include "platform/ui/ElXTree.h"
#include "platform/ui/VclColors.h"
#include "tests/platform/ui_test_app.h"

namespace {

// Pixels of rect whose colour is within tolerance of color in every channel.
int CountNear(const QImage& image, const QColor& color, QRect rect = {}, int tolerance = 40) {
  // Clipping to the image keeps pixelColor inside it when a cell rect reaches past the grabbed
  // viewport.
  rect = rect.isNull() ? image.rect() : rect.intersected(image.rect());
  int count = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // A pixel counts only if every channel is within tolerance; a tolerance of 0 demands an
      // exact match, used for flat fills.
      count += std::abs(c.red() - color.red()) <= tolerance && std::abs(c.green() - color.green()) <= tolerance &&
               std::abs(c.blue() - color.blue()) <= tolerance;
    }
  return count;
}

// Indexes follow this order: 5 is the button column and 7 the progress bar column in AddGroup.
const char* const kCaptions[] = {"ID", "Number", "Name", "Translate", "Transcription", "Sound",
                                 "Open WaveFile", "Progress Bar..."};

// The dictionary tree's shape: eight sections, letter rows with card rows under them.
class XTree : public UiTest {
protected:
  // Calls UiTest::SetUp first so the dialog seams are reset before the tree exists.
  void SetUp() override {
    UiTest::SetUp();
    Tree.resize(900, 320);
    Tree.SetShowColumns(true);
    Tree.SetItemIndent(18);
    // Eight sections of 100 pixels fill 800 of the tree's 900-pixel width.
    for (const char* caption : kCaptions) {
      TElHeaderSection* section = Tree.AddSection();
      section->SetCaption(QString::fromLatin1(caption));
      section->SetWidth(100);
    }
    Tree.show();
  }

  // A letter row and its card rows, each card row with a button and a progress bar.
  TElXTreeItem* AddGroup(const QString& letter, const QStringList& words) {
    // A null parent adds a top-level row.
    TElXTreeItem* top = Tree.AddItem(nullptr);
    top->SetIsHTML(true);
    top->SetCellText(0, QStringLiteral("<html><b>%1</b>").arg(letter));
    for (int i = 0; i < words.size(); ++i) {
      TElXTreeItem* row = Tree.AddItem(top);
      row->SetIsHTML(true);
      // Card rows are numbered from 1 in section 1.
      row->SetCellText(1, QString::number(i + 1));
      row->SetCellText(2, words[i]);
      row->SetCellControl(5, new TElCellButton);
      auto* bar = new TElCellProgressBar;
      // The tests' progress values are fractions of this maximum, e.g. 8192 is a quarter.
      bar->SetMaxValue(32768);
      row->SetCellControl(7, bar);
    }
    // Expand(true) also opens the rows below; the expand tests show the flag reaching descendants.
    top->Expand(true);
    return top;
  }

  QImage Shot() {
    // Pending layout, auto-sizing and deferred control creation run here, before the grab.
    QApplication::processEvents();
    return Tree.viewport()->grab().toImage();
  }

  TElXTree Tree;
};

// The same HTML text is put in an HTML row and a plain row so the two renderings can be compared.
TEST_F(XTree, HtmlCellsRenderTheirColoursAndPlainRowsShowTheTags) {
  TElXTreeItem* top = Tree.AddItem(nullptr);
  TElXTreeItem* html = Tree.AddItem(top);
  TElXTreeItem* plain = Tree.AddItem(top);
  const QString text = QStringLiteral(
      R"(<html><font name="Microsoft Sans Serif" color="clBlue" size="14"><b>water</b></font>)");
  html->SetIsHTML(true);
  html->SetCellText(3, text);
  plain->SetCellText(3, text);
  // Expand(false) opens only this row, which is enough to show both children.
  top->Expand(false);
  const QImage image = Shot();
  const QColor blue(0, 0, 255);
  // The HTML row draws its text in blue; the plain row shows the tags in the normal text colour,
  // so no blue at all.
  EXPECT_GT(CountNear(image, blue, Tree.CellRect(html, 3)), 20);
  EXPECT_EQ(CountNear(image, blue, Tree.CellRect(plain, 3)), 0);
  // The plain row shows the markup itself, so the two cells look different.
  EXPECT_NE(image.copy(Tree.CellRect(html, 3)), image.copy(Tree.CellRect(plain, 3)).copy());

  // A centred letter row stays centred in its cell.
  Tree.Section(0)->SetWidth(200);
  // Section 0 is 200 pixels wide now, so thirds of the text rect separate a centred letter from a
  // left-aligned one.
  top->SetIsHTML(true);
  top->SetCellText(0, QStringLiteral(R"(<html><p align="center"><font color="#C00000">W</font></p>)"));
  const QImage centred = Shot();
  // ItemTextRect leaves out the indentation, so the thirds are measured over the text area alone.
  const QRect cell = Tree.ItemTextRect(top, 0);
  const QRect left(cell.left(), cell.top(), cell.width() / 3, cell.height());
  const QRect middle(cell.left() + cell.width() / 3, cell.top(), cell.width() / 3, cell.height());
  EXPECT_GT(CountNear(centred, QColor(0xC0, 0, 0), middle), 5);
  // No red in the left third shows the paragraph's centre alignment was obeyed.
  EXPECT_EQ(CountNear(centred, QColor(0xC0, 0, 0), left), 0);
}

// Row is the single card row under letter A; its cells are checked after a section is deleted.
TEST_F(XTree, SectionsHideShowKeepWidthsAndDeleteShiftsCells) {
  TElXTreeItem* top = AddGroup(QStringLiteral("A"), {QStringLiteral("apple")});
  TElXTreeItem* row = top->Children(0);
  Tree.Section(3)->SetWidth(90);
  EXPECT_EQ(Tree.Section(3)->Width(), 90);
  EXPECT_EQ(Tree.header()->sectionSize(3), 90);

  Tree.Section(6)->SetVisible(false);
  EXPECT_TRUE(Tree.header()->isSectionHidden(6));
  // A hidden section's cell has an empty rect, but the section keeps its 100-pixel width for when
  // it is shown again.
  EXPECT_TRUE(Tree.CellRect(row, 6).isEmpty());
  EXPECT_EQ(Tree.Section(6)->Width(), 100);
  Tree.Section(6)->SetVisible(true);
  EXPECT_FALSE(Tree.header()->isSectionHidden(6));
  EXPECT_EQ(Tree.Section(6)->Width(), 100);

  // Without the column display only the main column shows; the sections keep their state.
  Tree.SetShowColumns(false);
  // Turning columns off hides the header and hides every section but the main one in the view.
  EXPECT_FALSE(Tree.header()->isVisible());
  EXPECT_TRUE(Tree.header()->isSectionHidden(2));
  EXPECT_FALSE(Tree.header()->isSectionHidden(0));
  // Section 2 still reports itself visible: only the view hid it, so turning columns back on
  // restores it.
  EXPECT_TRUE(Tree.Section(2)->Visible());
  Tree.SetShowColumns(true);
  EXPECT_FALSE(Tree.header()->isSectionHidden(2));

  // The header keeps its height and moves right with the rows past the gutter.
  const int plainLeft = Tree.viewport()->geometry().left();
  // Header height and gutter width are applied through layout, hence the processEvents before
  // measuring.
  Tree.SetHeaderHeight(23);
  Tree.SetGutterWidth(15);
  QApplication::processEvents();
  EXPECT_EQ(Tree.header()->height(), 23);
  // The gutter pushes the viewport 15 pixels right, and the header follows it and sits directly
  // above it.
  EXPECT_EQ(Tree.viewport()->geometry().left(), plainLeft + 15);
  EXPECT_EQ(Tree.header()->geometry().left(), Tree.viewport()->geometry().left());
  EXPECT_EQ(Tree.header()->geometry().bottom() + 1, Tree.viewport()->geometry().top());

  // Deleting section 1 moves every later cell, control included, down one.
  Tree.DeleteSection(1);
  // Eight sections minus one leaves seven, and every later caption moves down one index.
  EXPECT_EQ(Tree.SectionCount(), 7);
  EXPECT_EQ(Tree.Section(1)->Caption(), QStringLiteral("Name"));
  EXPECT_EQ(Tree.headerItem()->text(6), QStringLiteral("Progress Bar..."));
  // The cell text "apple" was in section 2 and is now in section 1.
  EXPECT_EQ(row->CellText(1), QStringLiteral("apple"));
  // The button moved from section 5 to 4, leaving 5 empty, and the control's own Section() now
  // reports 4.
  EXPECT_EQ(row->CellControl(5), nullptr);
  ASSERT_NE(row->CellControl(4), nullptr);
  EXPECT_EQ(row->CellControl(4)->Section(), 4);
  // The progress bar moved from section 7 to 6.
  EXPECT_NE(qobject_cast<TElCellProgressBar*>(row->CellControl(6)), nullptr);
  // With every section deleted the view still keeps one column, cell texts are cleared and
  // Section(0) returns null.
  while (Tree.SectionCount() > 0)
    Tree.DeleteSection(0);
  EXPECT_EQ(Tree.columnCount(), 1);
  EXPECT_TRUE(row->CellText(0).isEmpty());
  EXPECT_EQ(Tree.Section(0), nullptr);
}

// Section 2 starts at 20 pixels and auto-sizes; section 3, also 20 pixels, does not.
TEST_F(XTree, AutoSizeSectionsFitTheirContentsWhenTheUpdateEnds) {
  Tree.Section(2)->SetWidth(20);
  Tree.Section(2)->SetAutoSize(true);
  Tree.Section(3)->SetWidth(20);
  Tree.BeginUpdate();
  AddGroup(QStringLiteral("A"), {QStringLiteral("<html><b>a rather long head word</b>")});
  // Auto-sizing runs when the update ends; the rendered bold text needs more than 80 pixels.
  Tree.EndUpdate();
  QApplication::processEvents();
  EXPECT_GT(Tree.Section(2)->Width(), 80);
  // Section 3 keeps its 20 pixels because it is not auto-sized.
  EXPECT_EQ(Tree.Section(3)->Width(), 20);
}

// Rows filled under collapsed letters show only when a letter opens: the columns fit
// them then, and do not keep the width of the letter rows alone.
TEST_F(XTree, AutoSizeSectionsFitTheRowsThatAnExpandShows) {
  Tree.Section(2)->SetWidth(20);
  Tree.Section(2)->SetAutoSize(true);
  Tree.BeginUpdate();
  // Collapse(true) hides the long card row so only the letter row is measured at EndUpdate.
  AddGroup(QStringLiteral("A"), {QStringLiteral("<html><b>a rather long head word</b>")})->Collapse(true);
  Tree.EndUpdate();
  QApplication::processEvents();
  const int collapsed = Tree.Section(2)->Width();
  EXPECT_LT(collapsed, 80);
  // Opening the letter shows the long row, and the section widens to fit it.
  Tree.TopItem(0)->Expand(false);
  QApplication::processEvents();
  EXPECT_GT(Tree.Section(2)->Width(), 80);
}

// Auto-size sections measure the rows on screen; rows scrolled into view widen them when
// they need more room, and scrolling back keeps that width.
TEST_F(XTree, AutoSizeSectionsWidenForRowsScrolledIntoView) {
  // At 120 pixels tall only the first few of the 31 card rows are on screen; the long word is
  // last.
  Tree.resize(900, 120);
  Tree.Section(2)->SetWidth(20);
  Tree.Section(2)->SetAutoSize(true);
  QStringList words;
  for (int i = 0; i < 30; ++i)
    words << QStringLiteral("ab");
  words << QStringLiteral("<html><b>a rather long head word</b>");
  Tree.BeginUpdate();
  AddGroup(QStringLiteral("A"), words);
  Tree.EndUpdate();
  QApplication::processEvents();
  // Only the short "ab" rows are measured at first, so the section stays narrow.
  const int top = Tree.Section(2)->Width();
  EXPECT_LT(top, 80);
  Tree.verticalScrollBar()->setValue(Tree.verticalScrollBar()->maximum());
  QApplication::processEvents();
  const int bottom = Tree.Section(2)->Width();
  EXPECT_GT(bottom, 80);
  Tree.verticalScrollBar()->setValue(0);
  QApplication::processEvents();
  // Scrolling back to short rows does not shrink the section: it keeps the width reached at the
  // bottom.
  EXPECT_EQ(Tree.Section(2)->Width(), bottom);
}

// Item(2) is the second card row: index 0 is the letter row and 1 is "apple".
TEST_F(XTree, CellButtonClickFocusesItsRowThenReachesTheHandler) {
  AddGroup(QStringLiteral("A"), {QStringLiteral("apple"), QStringLiteral("axe")});
  TElXTreeItem* second = Tree.Item(2);
  auto* button = qobject_cast<TElCellButton*>(second->CellControl(5));
  ASSERT_NE(button, nullptr);
  int clicks = 0;
  TElXTreeItem* focusedInHandler = nullptr;
  QObject::connect(button, &TElCellButton::Clicked, [&] {
    ++clicks;
    focusedInHandler = Tree.ItemFocused();
  });
  // The grab lays out the tree so CellRect gives the button's real position.
  Shot();
  const QRect cell = Tree.CellRect(second, 5);
  // The click lands on the viewport; the tree passes it to the control under the point.
  QTest::mouseClick(Tree.viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(clicks, 1);
  // The row is focused before Clicked fires, so the handler already sees it as ItemFocused.
  EXPECT_EQ(focusedInHandler, second);

  // Pressed on the button, released elsewhere: no click, and the button is up again.
  QTest::mousePress(Tree.viewport(), Qt::LeftButton, {}, cell.center());
  // Down stays true while the mouse is held over the button.
  EXPECT_TRUE(button->Down());
  // Releasing over section 2 of the same row cancels the click and raises the button.
  QTest::mouseRelease(Tree.viewport(), Qt::LeftButton, {}, Tree.CellRect(second, 2).center());
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->Down());

  // A click on another row's empty cell does not reach this button.
  QTest::mouseClick(Tree.viewport(), Qt::LeftButton, {}, Tree.CellRect(Tree.Item(1), 5).center());
  // Item(1)'s section 5 has its own button, whose clicks are not counted here.
  EXPECT_EQ(clicks, 1);
}

// SetValue values are traced against the fill fraction of the bar's inner area.
TEST_F(XTree, ProgressBarCellPaintsItsValue) {
  AddGroup(QStringLiteral("A"), {QStringLiteral("apple")});
  TElXTreeItem* row = Tree.Item(1);
  auto* bar = qobject_cast<TElCellProgressBar*>(row->CellControl(7));
  ASSERT_NE(bar, nullptr);
  const QColor color(0x20, 0xD0, 0x20);
  bar->SetBarColor(color);
  // BarArea gives the part of a cell the bar fills, so the count is not diluted by the cell's
  // margins.
  const QRect area = TElCellProgressBar::BarArea(Tree.CellRect(row, 7));
  const struct {
    int Value;
    double Fraction;
  } cases[] = {{0, 0.0}, {8192, 0.25}, {16384, 0.5}, {32768, 1.0}, {90000, 1.0}, {-5, 0.0}};
  for (const auto& c : cases) {
    bar->SetValue(c.Value);
    // A tolerance of 8 takes the flat bar colour only, and the 0.05 margin allows for edge pixels.
    const double filled = CountNear(Shot(), color, area, 8) / double(area.width() * area.height());
    EXPECT_NEAR(filled, c.Fraction, 0.05) << "value " << c.Value;
  }
  EXPECT_EQ(bar->Value(), -5);  // kept as set; only the drawing clamps
}

// Rows that defer their controls get them from the tree's maker once, when first shown
// or asked for, in the sections they had then.
TEST_F(XTree, DeferredCellControlsAreMadeOnceForTheRowsShownOrAskedFor) {
  // The maker counts its calls; each call places a button in section 5 and a progress bar in
  // section 7.
  int made = 0;
  Tree.OnMakeCellControls = [&](TElXTreeItem* row) {
    ++made;
    row->SetCellControl(5, new TElCellButton);
    row->SetCellControl(7, new TElCellProgressBar);
  };
  TElXTreeItem* top = Tree.AddItem(nullptr);
  for (int i = 0; i < 200; ++i)
    Tree.AddItem(top)->DeferCellControls();
  top->Expand(false);
  Shot();
  EXPECT_GT(made, 0);
  EXPECT_LT(made, 50);  // only the rows on screen
  // The top row never deferred its controls, so it has none.
  EXPECT_EQ(top->CellControl(5), nullptr);

  // A shown row's button takes a click.
  TElXTreeItem* shown = Tree.Item(1);
  // Item(1), the first child, is on screen, so its controls were made during the grab.
  auto* button = qobject_cast<TElCellButton*>(shown->CellControl(5));
  ASSERT_NE(button, nullptr);
  int clicks = 0;
  QObject::connect(button, &TElCellButton::Clicked, [&] { ++clicks; });
  QTest::mouseClick(Tree.viewport(), Qt::LeftButton, {}, Tree.CellRect(shown, 5).center());
  EXPECT_EQ(clicks, 1);

  const int before = made;
  // Item(200) is the last child, far below the viewport; asking for its control makes its controls
  // now.
  TElXTreeItem* last = Tree.Item(200);
  ASSERT_NE(last->CellControl(7), nullptr);
  EXPECT_EQ(last->CellControl(7)->Item(), last);
  // Exactly one maker call for that row.
  EXPECT_EQ(made, before + 1);
  EXPECT_EQ(qobject_cast<TElCellButton*>(last->CellControl(5)), last->CellControl(5));
  // Asking again does not call the maker a second time.
  EXPECT_EQ(made, before + 1);

  // A section deleted before a row's controls were made moves them with the cells.
  TElXTreeItem* unseen = Tree.Item(150);
  // Row 150's controls were not yet made; after section 0 goes, the maker's sections 5 and 7
  // become 4 and 6.
  Tree.DeleteSection(0);
  EXPECT_NE(qobject_cast<TElCellButton*>(unseen->CellControl(4)), nullptr);
  EXPECT_NE(qobject_cast<TElCellProgressBar*>(unseen->CellControl(6)), nullptr);
  EXPECT_EQ(unseen->CellControl(5), nullptr);
  // The control reports its shifted section, 6.
  EXPECT_EQ(unseen->CellControl(6)->Section(), 6);
}

class XTreeEdit : public XTree {
protected:
  void SetUp() override {
    XTree::SetUp();
    // The editor is created with the tree as its parent and takes over the tree's in-place edits.
    Editor = new TElTreeInplaceEdit(&Tree);
    for (int s : {2, 3, 4})
      Tree.Section(s)->SetEditable(true);
    // Letter rows are level 0, so only card rows may be edited.
    Tree.OnTryEdit = [](TElXTreeItem* item, int, bool& allow) { allow = item->Level() == 1; };
    Top = AddGroup(QStringLiteral("A"), {QStringLiteral("apple"), QStringLiteral("axe")});
    // The grab lays out the rows before any test edits a cell.
    Shot();
  }
  TElTreeInplaceEdit* Editor = nullptr;
  TElXTreeItem* Top = nullptr;
};

TEST_F(XTreeEdit, EditRunsBeforeAndAfterAndWritesTheCellBack) {
  TElXTreeItem* row = Top->Children(0);
  QStringList events;
  // The flag passed to the before handler is left as the tree gave it.
  Editor->OnBeforeOperation = [&](bool&) { events << QStringLiteral("before"); };
  Editor->OnAfterOperation = [&](bool& accepted, bool&) {
    events << (accepted ? QStringLiteral("after accepted") : QStringLiteral("after cancelled"));
  };
  // EditItem returns true once the editor is shown on the cell, with that row and section focused.
  ASSERT_TRUE(Tree.EditItem(row, 2));
  EXPECT_TRUE(Editor->Editor()->isVisible());
  EXPECT_EQ(Editor->Editor()->text(), QStringLiteral("apple"));
  EXPECT_EQ(Tree.ItemFocused(), row);
  EXPECT_EQ(Tree.FocusedSection(), 2);
  // Selecting everything first makes the typed text replace "apple".
  Editor->Editor()->selectAll();
  QTest::keyClicks(Editor->Editor(), QStringLiteral("pear"));
  // Return accepts the edit and writes the editor's text to the cell.
  QTest::keyClick(Editor->Editor(), Qt::Key_Return);
  EXPECT_FALSE(Tree.IsEditing());
  EXPECT_EQ(row->CellText(2), QStringLiteral("pear"));

  // Section 3 starts empty; Escape cancels, so the typed "zzz" is never written.
  ASSERT_TRUE(Tree.EditItem(row, 3));
  QTest::keyClicks(Editor->Editor(), QStringLiteral("zzz"));
  QTest::keyClick(Editor->Editor(), Qt::Key_Escape);
  EXPECT_FALSE(Tree.IsEditing());
  EXPECT_TRUE(row->CellText(3).isEmpty());
  EXPECT_EQ(events, (QStringList{QStringLiteral("before"), QStringLiteral("after accepted"),
                                 QStringLiteral("before"), QStringLiteral("after cancelled")}));
}

TEST_F(XTreeEdit, RefusedEditsRunNoEvents) {
  int before = 0;
  Editor->OnBeforeOperation = [&](bool&) { ++before; };
  EXPECT_FALSE(Tree.EditItem(Top, 2));                // letter row: OnTryEdit refuses
  EXPECT_FALSE(Tree.EditItem(Top->Children(0), 1));   // section not editable
  EXPECT_FALSE(Tree.EditItem(Top->Children(0), 42));  // no such section
  Tree.Section(4)->SetVisible(false);
  EXPECT_FALSE(Tree.EditItem(Top->Children(0), 4));   // hidden section
  EXPECT_EQ(before, 0);
  EXPECT_FALSE(Tree.IsEditing());
}

// The pattern of a cell that keeps its markup: the editor shows plain text, and the
// after handler wraps the result itself and refuses the default write-back.
TEST_F(XTreeEdit, HandlersCanConvertTheTextBothWaysAndTheCaretSurvivesBetweenEdits) {
  // Row is "axe"; its section 3 holds markup the editor must not show.
  TElXTreeItem* row = Top->Children(1);
  row->SetCellText(3, QStringLiteral("<html><font color=\"clBlue\">to go</font>"));
  int caretAtStart = -1;
  Editor->OnBeforeOperation = [&](bool& defaultConversion) {
    // Turning off the default conversion lets the handler fill the editor with plain text itself.
    defaultConversion = false;
    caretAtStart = Editor->Editor()->cursorPosition();
    Editor->Editor()->setText(QStringLiteral("to go"));
  };
  Editor->OnAfterOperation = [&](bool& accepted, bool&) {
    Editor->Item()->SetCellText(Editor->Section(),
                                QStringLiteral("<html><font color=\"clBlue\">%1</font>").arg(Editor->Editor()->text()));
    // Refusing acceptance stops the tree writing the bare editor text over the wrapped text just
    // stored.
    accepted = false;
  };
  ASSERT_TRUE(Tree.EditItem(row, 3));
  Editor->Editor()->setCursorPosition(2);
  QTest::keyClicks(Editor->Editor(), QStringLiteral("X"));
  // Starting another edit ends this one first, through its after handler.
  ASSERT_TRUE(Tree.EditItem(row, 3));
  // The first edit wrote "toX go": caret at 2 plus the typed X.
  EXPECT_EQ(row->CellText(3), QStringLiteral("<html><font color=\"clBlue\">toX go</font>"));
  // The second edit's before handler saw caret 3, where the first edit left it.
  EXPECT_EQ(caretAtStart, 3);
  Tree.EndEdit(false);
  // Cancelling still runs the after handler, which wraps the editor's "to go" from the before
  // handler back into the cell.
  EXPECT_EQ(row->CellText(3), QStringLiteral("<html><font color=\"clBlue\">to go</font>"));
}

TEST_F(XTreeEdit, QuickEditStartsOnAClickOnTheFocusedRowAfterTheDelay) {
  Tree.SetQuickEditMode(true);
  // The editor opens 100 ms after a qualifying click.
  Tree.SetEditorDelay(100);
  TElXTreeItem* row = Top->Children(0);
  const QPoint cell = Tree.CellRect(row, 4).center();
  QTest::mouseClick(Tree.viewport(), Qt::LeftButton, {}, cell);
  EXPECT_EQ(Tree.ItemFocused(), row);
  // Waiting 250 ms, past the delay, shows the first click on an unfocused row starts no edit.
  QTest::qWait(250);
  EXPECT_FALSE(Tree.IsEditing());  // the first click only focuses
  // The 400 ms delay before the click keeps it from counting as a double click.
  QTest::mouseClick(Tree.viewport(), Qt::LeftButton, {}, cell, 400);
  // The edit does not start at once on the click; it waits for the delay.
  EXPECT_FALSE(Tree.IsEditing());
  QTest::qWait(250);
  EXPECT_TRUE(Tree.IsEditing());
  EXPECT_EQ(Editor->Section(), 4);
}

TEST_F(XTreeEdit, DeletingTheEditedRowEndsTheEditQuietly) {
  int after = 0;
  // A non-zero count after deletion would mean the after handler ran.
  Editor->OnAfterOperation = [&](bool&, bool&) { ++after; };
  ASSERT_TRUE(Tree.EditItem(Top->Children(0), 2));
  // Deleting the edited row ends the edit and hides the editor without calling the after handler.
  Top->Children(0)->Delete();
  EXPECT_FALSE(Tree.IsEditing());
  EXPECT_FALSE(Editor->Editor()->isVisible());
  // Children(0) is now "axe", the row left after the delete.
  ASSERT_TRUE(Tree.EditItem(Top->Children(0), 2));
  // ClearItems ends an edit the same way.
  Tree.ClearItems();
  EXPECT_FALSE(Tree.IsEditing());
  EXPECT_EQ(after, 0);
}

TEST_F(XTree, StripedRowsAndGridLinesPaintTheirColours) {
  const QColor odd = VclColorToQColor(QStringLiteral("$F7F7F7")), even(0xFF, 0xFF, 0xFF);
  const QColor grid(0x90, 0x30, 0x30);
  Tree.SetStripedItems(true);
  Tree.SetStripedOddColor(odd);
  Tree.SetStripedEvenColor(even);
  Tree.SetHorizontalLines(true);
  Tree.SetHorzDivLinesColor(grid);
  AddGroup(QStringLiteral("A"), {QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("a3")});
  const QImage image = Shot();
  // Rows 0 to 3 alternate: even indexes take the even colour, odd the odd colour.
  for (int i = 0; i < 4; ++i) {
    // Insetting by 3, 2, 3 and 3 pixels keeps text and the bottom grid line out of the checked
    // area, which must be entirely stripe colour.
    const QRect empty = Tree.CellRect(Tree.Item(i), 4).adjusted(3, 2, -3, -3);
    const QColor expected = i % 2 ? odd : even;
    EXPECT_EQ(CountNear(image, expected, empty, 0), empty.width() * empty.height()) << "row " << i;
    const QRect bottom = Tree.CellRect(Tree.Item(i), 4);
    // The grid line lies on the cell's bottom pixel row.
    EXPECT_EQ(image.pixelColor(bottom.center().x(), bottom.bottom()), grid) << "row " << i;
  }
  // The indentation of a striped row is striped too.
  const QRect rowOne = Tree.CellRect(Tree.Item(1), 0);
  // A pixel near the left of section 0 lies in the indentation of row 1, which must carry the odd
  // stripe.
  EXPECT_EQ(image.pixelColor(rowOne.left() + 2, rowOne.top() + 2), odd);
}

TEST_F(XTree, OwnerDrawnRowsAndSelectionEvents) {
  AddGroup(QStringLiteral("A"), {QStringLiteral("apple"), QStringLiteral("axe")});
  QList<std::pair<TElXTreeItem*, TElXTreeItem*>> changes;  // (row, focused row at that time)
  int after = 0;
  QObject::connect(&Tree, &TElXTree::ItemSelectedChange,
                   [&](TElXTreeItem* item) { changes.append(std::make_pair(item, Tree.ItemFocused())); });
  QObject::connect(&Tree, &TElXTree::AfterSelectionChange, [&] { ++after; });
  // The selected card row is drawn by the handler.
  QObject::connect(&Tree, &TElXTree::ItemSelectedChange, [&](TElXTreeItem* item) {
    // Connected after the recording lambda, this runs second for each change and makes only a
    // selected card row owner-drawn.
    item->SetDrawStyle(item->Selected() && Tree.ItemFocused()->Level() > 0 ? TElDrawStyle::OwnerDraw
                                                                          : TElDrawStyle::Text);
  });
  QList<int> drawn;
  // The handler records each drawn section and fills the whole cell orange.
  Tree.OnCellDraw = [&](TElXTreeItem*, int section, const QRect& rect, QPainter& canvas) {
    drawn << section;
    canvas.fillRect(rect, QColor(0xFF, 0x80, 0));
  };
  // Hiding section 6 lets the test check hidden sections are skipped.
  Tree.Section(6)->SetVisible(false);

  TElXTreeItem* first = Tree.Item(1);
  TElXTreeItem* second = Tree.Item(2);
  // Focusing a row also selects it.
  Tree.SetItemFocused(first);
  Tree.SetItemFocused(second);
  // Three changes: first selected, first deselected, second selected.
  ASSERT_EQ(changes.size(), 3);
  EXPECT_EQ(changes[0], std::make_pair(first, first));
  EXPECT_EQ(changes[1], std::make_pair(first, second));  // deselected, focus already moved
  EXPECT_EQ(changes[2], std::make_pair(second, second));
  // AfterSelectionChange fires once per SetItemFocused call, not once per row.
  EXPECT_EQ(after, 2);
  EXPECT_EQ(first->DrawStyle(), TElDrawStyle::Text);
  EXPECT_EQ(second->DrawStyle(), TElDrawStyle::OwnerDraw);

  const QImage image = Shot();
  // Equal counts for sections 0 and 7 mean every visible section was drawn for each owner-drawn
  // row.
  EXPECT_EQ(drawn.count(0), drawn.count(7));
  EXPECT_EQ(drawn.count(6), 0);  // hidden sections are not drawn
  // Section 3 of the owner-drawn row is 100 pixels wide, so more than 500 exact orange pixels
  // means the whole cell was filled.
  EXPECT_GT(CountNear(image, QColor(0xFF, 0x80, 0), Tree.CellRect(second, 3), 0), 500);
  EXPECT_EQ(CountNear(image, QColor(0xFF, 0x80, 0), Tree.CellRect(first, 3), 0), 0);
}

// A tree that goes with a row selected tells no handler: the handler's owner may be going too.
TEST(XTreeLifetime, DestroyingATreeReportsNoSelectionChange) {
  // The counters live outside the block so they can be read after the tree is destroyed.
  int changes = 0, after = 0;
  {
    TElXTree tree;
    TElXTreeItem* row = tree.AddItem(nullptr);
    row->SetCellText(0, QStringLiteral("apple"));
    QObject::connect(&tree, &TElXTree::ItemSelectedChange, [&](TElXTreeItem*) { ++changes; });
    QObject::connect(&tree, &TElXTree::AfterSelectionChange, [&] { ++after; });
    // One change and one after-notification come from focusing the row.
    tree.SetItemFocused(row);
    ASSERT_EQ(changes, 1);
    ASSERT_EQ(after, 1);
  }
  // The counts are unchanged: destroying the tree with a selected row emitted neither signal.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(after, 1);
}

TEST_F(XTree, RowImagesShowBeforeTheMainColumnText) {
  QPixmap red(16, 16), green(16, 16);
  red.fill(QColor(255, 0, 0));
  green.fill(QColor(0, 255, 0));
  // Image index 0 is red and 1 is green.
  Tree.SetImages({red, green});
  TElXTreeItem* top = AddGroup(QStringLiteral("A"), {QStringLiteral("a1")});
  TElXTreeItem* row = top->Children(0);
  const QRect noImage = Tree.ItemTextRect(row, 0);
  const struct {
    int Index;
    int Green, Red;
  } cases[] = {{1, 16 * 16, 0}, {0, 0, 16 * 16}, {-1, 0, 0}, {2, 0, 0}};
  for (const auto& c : cases) {
    row->SetImageIndex(c.Index);
    const QImage image = Shot();
    const QRect cell = Tree.CellRect(row, 0);
    EXPECT_EQ(CountNear(image, QColor(0, 255, 0), cell, 0), c.Green) << c.Index;
    EXPECT_EQ(CountNear(image, QColor(255, 0, 0), cell, 0), c.Red) << c.Index;
    const bool shown = c.Green + c.Red > 0;
    // The text moves 18 pixels right only when an image is drawn; an index with no image leaves no
    // gap.
    EXPECT_EQ(Tree.ItemTextRect(row, 0).left(), noImage.left() + (shown ? 18 : 0)) << c.Index;
  }
}

TEST_F(XTree, ExpandCollapseAllAndAbsoluteIndexes) {
  TElXTreeItem* a = AddGroup(QStringLiteral("A"), {QStringLiteral("a1"), QStringLiteral("a2")});
  TElXTreeItem* b = AddGroup(QStringLiteral("B"), {QStringLiteral("b1")});
  TElXTreeItem* deep = Tree.AddItem(b->Children(0));
  EXPECT_EQ(deep->Level(), 2);
  // Six rows: A, a1, a2, B, b1 and deep, numbered 0 to 5 depth-first regardless of expansion.
  EXPECT_EQ(Tree.ItemCount(), 6);
  for (int i = 0; i < Tree.ItemCount(); ++i)
    EXPECT_EQ(Tree.Item(i)->AbsoluteIndex(), i);
  EXPECT_EQ(Tree.Item(3), b);
  EXPECT_EQ(Tree.Item(5), deep);
  // Indexes outside 0 to 5 return null rather than failing.
  EXPECT_EQ(Tree.Item(6), nullptr);
  EXPECT_EQ(Tree.Item(-1), nullptr);

  // FullCollapse closes every level, including b1, which holds deep.
  Tree.FullCollapse();
  for (TElXTreeItem* row : {a, b, b->Children(0)})
    EXPECT_FALSE(row->Expanded());
  Tree.FullExpand();
  for (TElXTreeItem* row : {a, b, b->Children(0)})
    EXPECT_TRUE(row->Expanded());
  // Collapse(true) also closes b1, and Expand(true) reopens it.
  b->Collapse(true);
  EXPECT_FALSE(b->Children(0)->Expanded());
  b->Expand(true);
  EXPECT_TRUE(b->Children(0)->Expanded());
  // Collapse(false) closes only B, so b1 stays expanded.
  b->Collapse(false);
  EXPECT_TRUE(b->Children(0)->Expanded());

  // A row added in the middle, and a row deleted, renumber the rows after them.
  TElXTreeItem* a3 = Tree.AddItem(a);
  // a3 follows a2 under A, taking index 3 and pushing B to 4.
  EXPECT_EQ(a3->AbsoluteIndex(), 3);
  EXPECT_EQ(b->AbsoluteIndex(), 4);
  a->Children(0)->Delete();
  EXPECT_EQ(a->Count(), 2);
  // Deleting a1 leaves A with two children and moves B back to 3.
  EXPECT_EQ(b->AbsoluteIndex(), 3);
  // Six rows remain after one add and one delete, so index 6 is past the end.
  EXPECT_EQ(Tree.Item(6), nullptr);
  Tree.ClearItems();
  EXPECT_EQ(Tree.ItemCount(), 0);
  // Clearing the rows also clears the focused row.
  EXPECT_EQ(Tree.ItemFocused(), nullptr);
}

TEST_F(XTree, LinesAreDrawnInTheLinesColourIntoAnyRectangle) {
  TElXTreeItem* top = AddGroup(QStringLiteral("A"), {QStringLiteral("a1"), QStringLiteral("a2")});
  const QColor purple = VclColorToQColor(QStringLiteral("clPurple"));
  Tree.SetLinesColor(purple);
  auto draw = [&](TElXTreeItem* item) {
    // An image twice the indent wide gives room for the row's line and its parent's.
    QImage image(2 * Tree.ItemIndent(), 19, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    Tree.DrawItemLines(painter, item, image.rect());
    painter.end();
    // A tolerance of 0 counts only pixels drawn exactly in the lines colour.
    return CountNear(image, purple, {}, 0);
  };
  EXPECT_GT(draw(top->Children(0)), 8);
  Tree.SetLinesColor(Qt::white);  // as an owner-drawn row does to hide them
  // White lines on a white image leave no purple, showing the lines take the current colour.
  EXPECT_EQ(draw(top->Children(0)), 0);
  Tree.SetLinesColor(purple);
  Tree.SetShowLines(false);
  Tree.SetShowButtons(false);
  // Without lines and buttons nothing is drawn for a card row or for the letter row.
  EXPECT_EQ(draw(top->Children(0)), 0);
  EXPECT_EQ(draw(top), 0);
  Tree.SetShowButtons(true);
  // With buttons back, the letter row's expand button is drawn in the lines colour even though
  // lines are off.
  EXPECT_GT(draw(top), 8);  // the expand button of a row with children
}

}  // namespace
