// The editor's ruler, popup menu and mouse events on real widgets.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QTextBlock>
#include <QTest>
#include <QVBoxLayout>

#include "platform/richview/RVPopupMenu.h"
#include "platform/richview/RVRuler.h"
#include "tests/platform/richview_test_util.h"

namespace {

class RichViewUi : public ::testing::Test {
protected:
  QApplication& app = RichViewTestApp();
  QWidget window;
  TRVRuler* ruler = new TRVRuler(&window);
  TRichViewEdit* rv = new TRichViewEdit(&window);

  void SetUp() override {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(ruler);
    layout->addWidget(rv);
    window.resize(500, 300);
    window.show();
    ruler->SetRichViewEdit(rv);
  }
};

TEST_F(RichViewUi, RulerShowsAndDragsTheCaretParagraphIndents) {
  rv->AddNLW("first paragraph", 0, 0);
  rv->AddNLW("second paragraph", 0, 0);
  rv->SetSelectionBounds(1, 1, 1, 1);
  rv->ApplyParaStyleConversion([](TParaInfo& p) {
    p.LeftIndent = 30;
    p.FirstIndent = 10;
    p.RightIndent = 20;
  });
  ruler->UpdateRulerMargins();
  const int textLeft = ruler->mapFromGlobal(rv->viewport()->mapToGlobal(QPoint(0, 0))).x() +
                       static_cast<int>(rv->document()->documentMargin());
  EXPECT_EQ(ruler->LeftIndentX(), textLeft + 30);
  EXPECT_EQ(ruler->FirstIndentX(), textLeft + 40);

  // Drag the left-indent marker 40 pixels to the right.
  const int y = ruler->height() - 3;
  QTest::mousePress(ruler, Qt::LeftButton, {}, QPoint(ruler->LeftIndentX(), y));
  QTest::mouseMove(ruler, QPoint(ruler->LeftIndentX() + 40, y));
  QTest::mouseRelease(ruler, Qt::LeftButton, {}, QPoint(ruler->LeftIndentX() + 40, y));
  const TParaInfo& second = rv->Style()->ParaStyles[rv->CurParaStyleNo()];
  EXPECT_EQ(second.LeftIndent, 70);
  EXPECT_EQ(second.FirstIndent, 10);
  EXPECT_EQ(rv->RVData().GetItemPara(0), 0);  // the other paragraph keeps its style
  EXPECT_EQ(ruler->LeftIndentX(), textLeft + 70);

  // The caret in the first paragraph: the ruler follows it.
  rv->SetSelectionBounds(0, 1, 0, 1);
  EXPECT_EQ(ruler->LeftIndentX(), textLeft);
}

TEST_F(RichViewUi, PopupMenuRebuildsBeforeOnPopupSoAddedItemsNeverPileUp) {
  TRVActionList actions;
  actions.SetControl(rv);
  TRVAPopupMenu menu;
  menu.ActionsResource = &actions;
  QAction extra(QStringLiteral("Owner's item"));
  int popups = 0;
  menu.OnPopup = [&](QObject* sender) {
    EXPECT_EQ(sender, &menu);
    ++popups;
    menu.addSeparator();
    menu.addAction(&extra);
  };
  auto names = [&menu] {
    QStringList list;
    for (QAction* a : menu.actions())
      list << (a->isSeparator() ? QStringLiteral("-") : a->menu() ? QStringLiteral("[table]") : a->objectName());
    return list;
  };
  rv->AddNLW("text", 0, 0);
  menu.Rebuild();
  menu.Rebuild();
  EXPECT_EQ(popups, 2);
  const QStringList plain = names();
  EXPECT_EQ(plain.count(""), 1);  // the owner's item, once
  EXPECT_EQ(plain.mid(0, 3), (QStringList{"rvActionCut1", "rvActionCopy1", "rvActionPaste1"}));
  EXPECT_FALSE(plain.contains("[table]"));

  TRVTableItemInfo t = rv->AddTable(2, 2, 0);
  t.Cells(1, 1).SetSelectionBounds(0, 1, 0, 1);
  menu.Rebuild();
  EXPECT_TRUE(names().contains("[table]"));
  EXPECT_EQ(names().count(""), 1);
}

TEST_F(RichViewUi, MouseEventsReportTheItemUnderThePointer) {
  rv->AddNLW("alpha ", 0, 0);
  rv->AddNLW("beta", 1, -1);
  QTest::qWait(0);
  std::vector<int> downs, ups;
  int moves = 0;
  rv->OnRVMouseDown = [&](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int item, int, int) {
    downs.push_back(item);
  };
  rv->OnRVMouseUp = [&](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int item, int x, int y) {
    ups.push_back(item);
    rv->SelectWordAt(x, y);  // what the reading mode does on a click
  };
  rv->OnMouseMove = [&](QObject*, Qt::KeyboardModifiers, int, int) { ++moves; };
  QTextCursor c(rv->document());
  c.setPosition(8);
  const QPoint onBeta = rv->cursorRect(c).center() + QPoint(2, 0);
  QTest::mouseClick(rv->viewport(), Qt::LeftButton, {}, onBeta);
  QTest::mouseMove(rv->viewport(), onBeta + QPoint(1, 0));
  EXPECT_EQ(downs, std::vector<int>{1});
  EXPECT_EQ(ups, std::vector<int>{1});
  EXPECT_EQ(rv->GetSelTextW(), "beta");
  EXPECT_GT(moves, 0);
}

// Qt lays out a change to a shown document in one pass that never ends once the text
// reaches 2^23 pixels down, as 524,288 lines of the default 16 pixels do; a new document
// it lays out step by step, as it does a text given to QTextEdit::setPlainText.
TEST_F(RichViewUi, TextsTallerThanTheLayoutsOnePassOpenInAShownEditor) {
  constexpr int kLines = 600000;
  const QString text = QStringLiteral("word\n").repeated(kLines) + QStringLiteral("the end");
  for (int round = 0; round < 2; ++round) {  // into a fresh editor, and after a text
    SCOPED_TRACE(round);
    rv->Clear();
    QTest::qWait(0);
    rv->AddTextNLW(text, 0, 0, 0);
    const QTextBlock last = rv->document()->lastBlock();
    EXPECT_EQ(last.text(), "the end");
    EXPECT_GT(rv->document()->documentLayout()->blockBoundingRect(last).top(), 8388608);
    EXPECT_EQ(rv->textCursor().position(), 0);
    EXPECT_EQ(rv->RVData().GetItemText(kLines), "the end");
  }
  // Left to the window's own layout steps while it waits, and after the editor was
  // resized (which lays the document out anew), the layout ends too.
  rv->resize(rv->width() + 40, rv->height());
  QTest::qWait(1500);
  EXPECT_GT(rv->document()->documentLayout()->documentSize().height(), 8388608);
  // An edit of the whole text is laid out in one pass, which ends as well.
  QTextCursor all(rv->document());
  all.select(QTextCursor::Document);
  QTextBlockFormat indent;
  indent.setLeftMargin(10);
  all.mergeBlockFormat(indent);
  EXPECT_GT(rv->document()->documentLayout()->documentSize().height(), 8388608);
  EXPECT_EQ(rv->document()->lastBlock().blockFormat().leftMargin(), 10);
}

// A form's style sheet may die before the form's editors, and an editor before the
// actions that target it: neither is used after it is gone.
TEST(RichViewLifetime, SheetsAndEditorsGoneAreLetGo) {
  RichViewTestApp();
  auto style = std::make_unique<TRVStyle>();
  style->TextStyles[0].Size = 20;
  auto rv = std::make_unique<TRichViewEdit>();
  rv->SetStyle(style.get());
  rv->AddNLW("text", 0, 0);
  EXPECT_EQ(rv->Style(), style.get());
  style.reset();
  ASSERT_NE(rv->Style(), nullptr);
  EXPECT_EQ(rv->Style()->TextStyles.Count(), 6);  // the editor's own sheet
  rv->Format();

  TRVActionList actions;
  actions.SetControl(rv.get());
  TRVRuler ruler;
  ruler.SetRichViewEdit(rv.get());
  rv.reset();
  for (int i = 0; i < actions.Count(); ++i) EXPECT_EQ(actions.Actions(i)->Control, nullptr);
  EXPECT_EQ(ruler.RichViewEdit(), nullptr);
  actions.UpdateActions();
  EXPECT_FALSE(actions.FindAction("rvActionFontBold1")->isEnabled());
}

}  // namespace
