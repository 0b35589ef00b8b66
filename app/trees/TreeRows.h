#pragma once
// The rows, header sections and cell controls that the word list and the drill build
// on their trees, the column menus that hide and show their sections, and the reading
// of a card's three texts. Shared by both pages; owns no state.

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QString>

#include <string>
#include <vector>

class QWidget;

class QPainter;
class TDBQuarrin;
class TElCellButton;
class TElCellProgressBar;
class TElHeaderSection;
class TElMenuItem;
class TElPopupMenu;
class TElXTree;
class TElXTreeItem;

// The three texts of a card as the lists show them.
struct TInfoWords {
  QString Key;  // the stored key as it is
  QString HeadWord;
  QString Translation;
  QString Transcription;
};

// Fills Entry from record N; does nothing (Entry keeps its texts) when N is past the
// last card or the key reads empty. Moves the dictionary's cursor to N.
void ReadInfoWords(TDBQuarrin& Dictionary, int N, TInfoWords& Entry);

// The MP3 bytes of the card at the cursor (empty when it has none). Cursor: unchanged.
std::string CardSoundAtCursor(TDBQuarrin& Dictionary);

// A new HTML row (top-level when Parent is null, else Parent's last child) with the
// texts of cells 0 to 4.
TElXTreeItem* AddTreeRow(TElXTree* Tree, TElXTreeItem* Parent, const QString& Cell0, const QString& Cell1,
                         const QString& Cell2, const QString& Cell3, const QString& Cell4);
// Appends a header section: auto-size on unless the caption is "Picture".
TElHeaderSection* AddTreeColumn(TElXTree* Tree, const QString& Caption, int Width);
// Adds Delta to the progress bar in the cell (Row, Column) and sets it back to its
// minimum once it reaches its maximum. Nothing when the cell holds no progress bar.
void AdvanceCellProgress(TElXTree* Tree, int Column, int Delta, int Row);
// Sets the progress bar in the cell (Row, Column) back to its minimum.
void ResetCellProgress(TElXTree* Tree, int Column, int Row);
// Whether Sheet is the page its page control shows.
bool IsActivePage(const QWidget* Sheet);

// The play button's glyph: the picture at 16 x 11, transparent where it is.
QPixmap PlayButtonGlyph(const QImage& Picture);
// The play button of a row: no caption, the glyph on its left.
TElCellButton* MakePlayButton(const QPixmap& Glyph);
// The row's progress bar: 0 to 32768, blue varied at random in its green and red.
TElCellProgressBar* MakeRowProgressBar();
// The index of the first section with that caption, 0 when none.
int SectionByCaption(TElXTree* Tree, const QString& Caption);

// Empties a column menu and gives it one item per section of Tree, captioned and tagged
// by the section; only item Checked is checked. Columns becomes i for a checked item i
// and -1 for the others. Each item's click runs OnClick with it.
template <typename F>
void BuildColumnMenu(TElPopupMenu* Menu, TElXTree* Tree, int Checked, std::vector<int>& Columns, F OnClick);
// The clicked item toggles its check; its entry becomes its index or -1.
void ToggleColumn(TElMenuItem* Item, std::vector<int>& Columns);
// Hides every section named by an entry other than -1.
void HideCheckedColumns(TElXTree* Tree, const std::vector<int>& Columns);
// Shows every section whose entry is -1.
void ShowUncheckedColumns(TElXTree* Tree, const std::vector<int>& Columns);

// Deletes every row, then every header section.
void ClearTree(TElXTree* Tree);

// The look both list pages give their trees: striped rows (odd rows light grey, even rows
// EvenRows), both kinds of lines in purple, 19-pixel rows and header, sticky sections.
void SetUpTree(TElXTree* Tree, const QColor& EvenRows);

// The outline of a selected owner-drawn cell: filled with Fill (when valid) inside a
// frame of clBtnFace, the plain text of Html centred in bold window colour within Text.
void DrawSelectedCellFrame(QPainter& Canvas, const QRect& Rect, const QColor& Fill);
void DrawSelectedCellText(QPainter& Canvas, const QRect& Text, const QString& Html);
// The rectangle of a row's lines in the main column, as the tree indents the row.
QRect RowLinesRect(TElXTree* Tree, TElXTreeItem* Item, const QRect& Rect);

#include "platform/ui/ElMenus.h"
#include "platform/ui/ElXTree.h"

template <typename F>
void BuildColumnMenu(TElPopupMenu* Menu, TElXTree* Tree, int Checked, std::vector<int>& Columns, F OnClick) {
  Menu->Items()->Clear();
  Columns.assign(static_cast<size_t>(Tree->SectionCount()), -1);
  for (int i = 0; i < Tree->SectionCount(); ++i) {
    TElMenuItem* item = Menu->Items()->Add(Tree->Section(i)->Caption());
    item->SetTag(i);
    item->SetChecked(i == Checked);
    if (i == Checked)
      Columns[static_cast<size_t>(i)] = i;
    QObject::connect(item, &TElMenuItem::Clicked, item, [item, OnClick] { OnClick(item); });
  }
}
