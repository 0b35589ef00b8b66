#pragma once
// TWordList: the "Indexed data" page. Lists every card of the working dictionary in a
// tree grouped by runs of the head words' first letter, each card row with its number in
// the group, head word, translation, transcription, a play button, a sound-file button
// and a progress bar; edits the three texts in place (with the Latin and IPA symbol
// buttons), saves a row as a card, adds and removes rows and hides and shows columns.
// The tree is a snapshot of one dictionary: it is filled on request only, and emptied
// when another dictionary opens or the dictionary closes.
//
// A saved row becomes a card through the shared card editing (TCardEditor), as the card
// pages store theirs: the card it updates becomes the card on screen and the question names
// it. Playing a row's card and the level meter on its row the unit asks for by its signals
// (the card player and the sound page answer). A row's sound file is decoded by DecodeSoundFile of the controls.
//
// The unit loads its page form into the sheet the window lends, gives it the form's values
// and connects its controls (through the study state's window life) as it is made.
// A build lets pending messages run after each letter group; a second build asked for
// meanwhile is refused. Everything runs on the window thread. The study state (working
// dictionary, card on screen, the sound file chosen last), services and lent controls must
// outlive the unit.

#include <QFont>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/base/CardEditor.h"
#include "app/base/CommonTypes.h"
#include "app/graphics/ImageList.h"
#include "app/trees/TreeRows.h"

class QPainter;
class QRect;
class QWidget;
class TDBQuarrin;
class TElBiProgressBar;
class TElMenuItem;
class TElPopupMenu;
class TElToolButton;
class TElTreeInplaceEdit;
class TElXTree;
class TElXTreeItem;
class TElPromptDialog;
class TMainServices;
struct TAppState;

namespace Ui {
class WordListPage;
}

// What the window lends the word list. The unit fills Sheet with its page form
// (resources/forms/uorv_wordlist.ui: the Latin and IPA keyboards, the tree tool bar and
// the tree ElXTree1).
struct TWordListControls {
  QWidget* Sheet = nullptr;                        // ElTabSheet5 "Indexed data"
  TElPopupMenu* ColumnMenu = nullptr;              // ElPopupMenu6, ElToolButton58 pulls it down
  TElBiProgressBar* ProgressBar = nullptr;         // the status bar's, for its caption
  std::function<QImage()> PlayGlyph;  // "ImgBtn1", made after the unit
  QWidget* DialogParent = nullptr;
  TElPromptDialog* PromptDialog = nullptr;  // ElPromptDialog1, the card editing's prompts
  // Encodes the sound file at the path to MP3 into the string without giving it to any
  // card (the sound page's decoding); false for a file that does not decode (the reason
  // shown). Unset: a row's chosen file is not stored.
  std::function<bool(const QString& Path, std::string& Mp3)> DecodeSoundFile;
};

class TWordList : public QObject {
  Q_OBJECT
public:
  // Sections of the tree.
  static constexpr int kSoundFileSection = 6;

  static constexpr int kTreeButtonCount = 11;

  TWordList(TAppState& State, TMainServices& Services, const TWordListControls& Controls);
  ~TWordList() override;
  TWordList(const TWordList&) = delete;
  TWordList& operator=(const TWordList&) = delete;

  // --- The controls of the page, by their design names ---
  TElXTree* Tree() const;                  // ElXTree1
  TElTreeInplaceEdit* TreeEditor() const;  // ElTreeInplaceEdit1, the tree's in-place editor
  // ElToolButton52 .. ElToolButton62, the tree tool bar but its help button.
  const std::array<TElToolButton*, kTreeButtonCount>& TreeButtons() const { return FButtons; }
  TElToolButton* HelpButton() const;       // ElToolButton63
  // The pictures of the tree tool bar (ImageList9).
  const TImageList& ToolImages() const { return FToolImages; }

  // The tree tool bar.
  void ElToolButton52Click();  // build
  void ElToolButton53Click();  // clear
  void ElToolButton54Click();  // add an empty card row under the focused letter row
  void ElToolButton55Click();  // remove the focused card row
  void ElToolButton56Click();  // collapse every letter row
  void ElToolButton57Click();  // expand every letter row
  void ElToolButton58Click();  // hide the checked columns
  void ElToolButton59Click();  // show the unchecked columns
  void ElToolButton60Click();  // show the sound-file column
  void ElToolButton61Click();  // hide the sound-file column
  void ElToolButton62Click();  // save the focused row as a card
  // The symbol buttons: Place 0..16 in their row.
  void ElToolButton18Click(int Place);
  void ElToolButton35Click(int Place);

  void BuildIndexHeader();
  void FillIndexTree();
  bool AttachIndexRowControls(int Row, int LastColumn);
  void AttachRowControls(TElXTreeItem* row, int LastColumn);
  void PlayIndexRowSound();
  void PickSoundFile();
  void ToggleIndexColumn(TElMenuItem* Item);

  // Events of the tree and its editor.
  void ElXTree1TryEdit(TElXTreeItem* Item, int Section, bool& Allow);
  void ElTreeInplaceEdit1BeforeOperation(bool& DefaultConversion);
  void ElTreeInplaceEdit1AfterOperation(bool& Accepted, bool& DefaultConversion);
  void ElXTree1ItemSelectedChange(TElXTreeItem* Item);
  void ElXTree1CellDraw(TElXTreeItem* Item, int Section, const QRect& Rect, QPainter& Canvas);

  // One letter per group, as the head words begin (not upper-cased).
  const QStringList& IndexLetters() const { return FIndexLetters; }
  const std::vector<int>& IndexColumns() const { return FIndexColumns; }
  bool Building() const { return FBuilding; }
  int PlayColumn() const { return FPlayColumn; }
  int PlayRow() const { return FPlayRow; }
  int EditCaret() const { return FEditCaret; }

  // The sound page's level meter: the progress bar of the cell (Row, Column) moves by
  // Level while this page shows.
  void ShowRowLevel(int Column, int Row, int Level);
  // The row's sound has ended: its progress bar goes back to empty.
  void ResetRowLevel(int Column, int Row);

signals:
  // The sound of record Index is to play while card sounds are on, without changing the
  // card on screen.
  void PlayCard(int Index);
  // The progress bar of the cell (Row, Column) of Tree is to move with the level of the
  // sound that plays, until it ends.
  void StartLevelMeter(TElXTree* Tree, int Column, int Row);

private:
  // Loads the page form and gives it the form's values, the tree's look and the buttons'
  // first states.
  void MakePage();
  // The tree, its in-place editor, the tool bar and the two keyboards to the handlers
  // above, through the window's handler adapter.
  void ConnectControls();
  // The keyboards' button of that design number (ElToolButton18 .. ElToolButton51).
  TElToolButton* SymbolButton(int Number) const;
  void InsertSymbol(QChar Symbol);
  void ShowProgress(const QString& Caption, int Percent);
  // The collapse and expand walks: Done of Rows letter rows.
  void ShowRowProgress(int Done, int Rows);
  void EnableTreeButtons(bool Built);

  TAppState& FState;
  TDBQuarrin& FDictionary;  // the study state's
  TMainServices& FServices;
  TWordListControls FControls;
  std::unique_ptr<Ui::WordListPage> FPage;
  TElTreeInplaceEdit* FTreeEditor = nullptr;
  std::array<TElToolButton*, kTreeButtonCount> FButtons{};
  TImageList FToolImages;
  TCardEditor FEditor;
  QStringList FIndexLetters;
  std::vector<int> FIndexColumns;
  int FEditCaret = 0;
  int FPlayColumn = 0;
  int FPlayRow = 0;
  bool FBuilding = false;
  // Counts the builds and clears: a row of an earlier count has gone.
  int FListRun = 0;
  // The dictionary the rows were read from (TCurrentCard::DictionaryNo).
  unsigned FListDictionary = 0;
  QPixmap FGlyph;
  std::optional<QFont> FPickFont;
  QObject FContext;  // the receiver of the controls' signals
};
