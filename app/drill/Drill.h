#pragma once
// TDrill: the translation drill of the "Card" page. A random head word of the word lists
// stands as the top row of the tree with up to ten candidate translations below it: as
// many distinct cards as there are, up to ten, its own card once among them. Choosing a
// candidate marks it right (image 1) or wrong (image 2); one second after a right choice
// the next word follows. Each candidate plays the card it belongs to; a tool button plays
// the drill word itself.
//
// With fewer than ten cards the tree shows one candidate per card. The drill word is
// drawn from the word lists (the study state's TCardLists), so it names one of their
// entries however the dictionary changed since it was opened; another dictionary (or none)
// ends the drill. Sounds play on the card
// player and the level meter runs on the sound page: the unit asks for both by its signals.
// The unit loads its page form into the sheet the window lends, gives it the form's values
// and connects its controls (through the study state's window life) as it is made.
// Everything runs on the window thread; the study state, services and lent controls must
// outlive the unit.

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/drill/DynamicArray.h"
#include "app/graphics/ImageList.h"
#include "platform/ui/Timer.h"

class QPainter;
class QRect;
class QWidget;
class TElMenuItem;
class TElPopupMenu;
class TElToolButton;
class TElXTree;
class TElXTreeItem;
class TMainServices;
struct TAppState;

namespace Ui {
class DrillPage;
}

// What the window lends the drill. The unit fills Sheet with its page form
// (resources/forms/uorv_drill.ui: the drill tool bar and the tree ElXTree2).
struct TDrillControls {
  QWidget* Sheet = nullptr;                  // ElTabSheet6 "Card"
  TElPopupMenu* ColumnMenu = nullptr;        // ElPopupMenu7, ElToolButton68 pulls it down
  std::function<QImage()> PlayGlyph;  // "ImgBtn1", made after the unit
};

class TDrill : public QObject {
  Q_OBJECT
public:
  static constexpr int kTranscriptionSection = 3;
  static constexpr int kDrillButtonCount = 6;

  TDrill(TAppState& State, TMainServices& Services, const TDrillControls& Controls);
  ~TDrill() override;
  TDrill(const TDrill&) = delete;
  TDrill& operator=(const TDrill&) = delete;

  // --- The controls of the page, by their design names ---
  TElXTree* Tree() const;  // ElXTree2
  // ElToolButton64 .. ElToolButton69, the drill tool bar but its help button.
  const std::array<TElToolButton*, kDrillButtonCount>& DrillButtons() const { return FButtons; }
  TElToolButton* HelpButton() const;  // ElToolButton70
  // The pictures of the drill tool bar (ElImageList1) and the rows' marks (ElImageList2:
  // not chosen yet, right, wrong).
  const TImageList& ToolImages() const { return FToolImages; }
  const TImageList& RowMarks() const { return FRowMarks; }

  void ElToolButton64Click();  // start
  void ElToolButton65Click();  // clear
  void ElToolButton66Click();  // play the drill word
  void ElToolButton67Click();  // shuffle the candidates again
  void ElToolButton68Click();  // hide the checked columns
  void ElToolButton69Click();  // show the unchecked columns

  void NextDrillWord();
  void FillDrillTree();
  void BuildDrillHeader();
  bool AttachDrillRowControls(int Row, int LastColumn);
  void PlayDrillRowSound();
  void ToggleDrillColumn(TElMenuItem* Item);

  void ElXTree2ItemSelectedChange(TElXTreeItem* Item);
  void ElXTree2AfterSelectionChange();
  void ElXTree2CellDraw(TElXTreeItem* Item, int Section, const QRect& Rect, QPainter& Canvas);
  void TimerUpdateTimer();
  // The next word comes a second after a right choice.
  TTimer& TimerUpdate() { return FTimerUpdate; }

  const ta& Picks() const { return FPicks; }
  int CandidateCount() const { return FCandidates; }
  const QString& DrillWord() const { return FDrillWord; }
  const std::vector<int>& DrillColumns() const { return FDrillColumns; }
  int PlayColumn() const { return FPlayColumn; }
  int PlayRow() const { return FPlayRow; }

  // The sound page's level meter: the progress bar of the cell (Row, Column) moves by
  // Level while this page shows.
  void ShowRowLevel(int Column, int Row, int Level);
  // The row's sound has ended: its progress bar goes back to empty.
  void ResetRowLevel(int Column, int Row);

signals:
  // The sound of record Index is to play while card sounds are on, without changing the
  // card on screen.
  void PlayCard(int Index);
  // MP3 bytes (the drill word's) are to play on the card sound's channel.
  void PlaySound(const std::string& Mp3);
  // The progress bar of the cell (Row, Column) of Tree is to move with the level of the
  // sound that plays, until it ends.
  void StartLevelMeter(TElXTree* Tree, int Column, int Row);

private:
  // Loads the page form and gives it the form's values, the tree's look and the buttons'
  // first states.
  void MakePage();
  // The tree, the tool bar and the update timer to the handlers above, through the
  // window's handler adapter.
  void ConnectControls();
  void EnableDrillButtons(bool Started);
  // Draws the drill word and its candidates; false when the lists are empty.
  bool DrawWord();
  void Refill();
  // Whether the focused candidate's translation is the drill word's.
  bool FocusedIsRight() const;

  TAppState& FState;
  TMainServices& FServices;
  TDrillControls FControls;
  std::unique_ptr<Ui::DrillPage> FPage;
  std::array<TElToolButton*, kDrillButtonCount> FButtons{};
  TImageList FToolImages;
  TImageList FRowMarks;
  int FPickHigh = 9;
  ta FPicks;
  int FCandidates = 0;
  int FDrillWordNo = 0;
  QString FDrillWord;
  std::vector<int> FDrillColumns;
  int FPlayColumn = 0;
  int FPlayRow = 0;
  QPixmap FGlyph;
  QObject FContext;  // the receiver of the controls' signals
  TTimer FTimerUpdate{QStringLiteral("TimerUpdate"), 1000};
};
