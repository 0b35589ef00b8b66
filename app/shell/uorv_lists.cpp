// The main window's word list ("Indexed data") and translation drill ("Card") pages: their
// trees as the form sets them and the units on them.

#include "app/cardsound/CardSound.h"
#include "app/drill/Drill.h"
#include "app/shell/uorv.h"
#include "app/trees/TreeRows.h"
#include "app/wordlist/WordList.h"
#include "platform/ui/ElMenus.h"
#include "platform/ui/ElPromptDialog.h"
#include "platform/ui/ElToolbar.h"
#include "platform/ui/Timer.h"
#include "platform/ui/VclColors.h"
#include "ui_uorv.h"
#include "ui_uorv_drill.h"
#include "ui_uorv_wordlist.h"

namespace {

// The look both trees share; only the even rows' colour differs, so the word list and the drill
// keep the same light grey odd rows, lines and heights.
void SetUpTree(TElXTree* tree, const QColor& evenRows) {
  tree->SetStripedItems(true);
  tree->SetStripedOddColor(QColor(0xF7, 0xF7, 0xF7));
  tree->SetStripedEvenColor(evenRows);
  tree->SetHorizontalLines(true);
  tree->SetVerticalLines(true);
  tree->SetLineHeight(19);
  tree->SetHeaderHeight(19);
  tree->SetItemIndent(18);
  tree->SetStickySections(true);
  tree->SetGutterWidth(15);
  tree->SetLinesColor(QColor(0x80, 0x00, 0x80));
}

}  // namespace

void Tfrmorv::MakeListUnits() {
  // Reads picture 5 each time it is called, not once here, so pictures set after this still show;
  // with fewer than six pictures it gives a null image.
  const auto glyph = [this] { return FState->Pictures.size() > 5 ? FState->Pictures[5] : QImage(); };

  TElXTree* tree1 = uiWordList->ElXTree1;
  SetUpTree(tree1, VclColorToQColor(QStringLiteral("clWindow")));
  tree1->SetQuickEditMode(true);
  tree1->SetEditorDelay(100);
  tree1->SetDraggableSections(true);
  auto* editor = new TElTreeInplaceEdit(tree1);
  editor->setObjectName(QStringLiteral("ElTreeInplaceEdit1"));
  TWordListControls list;
  list.Tree = tree1;
  list.Editor = editor;
  // The word list's eleven buttons ElToolButton52 to ElToolButton62 fill slots 0 to 10 in order,
  // e.g. ElToolButton55 goes to slot 3; a name with no child leaves a null slot.
  for (int n = 52; n <= 62; ++n)
    list.Buttons[static_cast<size_t>(n - 52)] = findChild<TElToolButton*>(QStringLiteral("ElToolButton%1").arg(n));
  list.ColumnMenu = ElPopupMenu6;
  list.ProgressBar = ui->ElBiProgressBar1;
  list.PlayGlyph = glyph;
  list.DialogParent = this;
  list.PromptDialog = ElPromptDialog1;
  // A row's sound file is decoded as the sound page imports one, without showing its
  // facts, for the row's card only.
  list.DecodeSoundFile = [this](const QString& path, std::string& mp3) { return FSoundPage->DecodeSoundFile(path, mp3); };
  FWordList = std::make_unique<TWordList>(*FState, *this, list);

  TElXTree* tree2 = uiDrill->ElXTree2;
  SetUpTree(tree2, VclColorToQColor(QStringLiteral("clBtnHighlight")));
  tree2->SetLinkColor(QColor(0x80, 0x00, 0x80));
  tree2->SetImages(ElImageList2.Pixmaps());
  TDrillControls drill;
  drill.Tree = tree2;
  // The drill's six buttons ElToolButton64 to ElToolButton69 fill slots 0 to 5 the same way.
  for (int n = 64; n <= 69; ++n)
    drill.Buttons[static_cast<size_t>(n - 64)] = findChild<TElToolButton*>(QStringLiteral("ElToolButton%1").arg(n));
  drill.ColumnMenu = ElPopupMenu7;
  drill.TimerUpdate = TimerUpdate;
  drill.PlayGlyph = glyph;
  FDrill = std::make_unique<TDrill>(*FState, *this, drill);

  // Connected only once both units exist, and through the window's life, so a control's event that
  // arrives after the window has closed reaches neither unit.
  FWordList->ConnectControls(FState->Life);
  FDrill->ConnectControls(FState->Life);
}
