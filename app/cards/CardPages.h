#pragma once
// TCardPages: the card pages of the main window, a view of the card on screen
// (TCurrentCard in the study state), whose changes it follows: that card on the three card
// pages (head word, translation, transcription; the card player loads its sound), its
// number in the status bar's panel 0 and the tool bar's state. It edits the dictionary
// through the card tool bar (new, add, navigation, update, remove, remove all), moves to
// the nearest card as the search box changes and types the IPA keyboard's characters.
// Update and Remove name the card on screen when they ask, and act on that card, found
// again by its key, whatever came on screen while the question was open.
//
// It loads its own page forms: the card panel (the three pages' control, the card tool bar
// and the search box) into the panel the reading page keeps for it, the head word and the
// transcription pages into their sheets; the sound page fills the third sheet. Built from
// the study state (its working dictionary, card on screen, card player and debug level),
// the window's services and the parts below; all must outlive it. The extend button's
// click it announces by a signal. Cards are added and
// updated from the fields by the shared TCardEditor, whose prompts (the prompt dialog's
// texts) every message of the unit goes through; the dialog keeps its type and caption
// between messages, so a message that sets no type shows in the type of the one before.
//
// Errors of the dictionary, the decoder or the audio library are not caught: they end the
// operation and propagate to the caller (the window shows them). The card number shows
// also then. Everything runs on the window thread.

#include <QObject>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "app/core/CardBlob.h"
#include "app/base/CardEditor.h"
#include "app/base/CommonTypes.h"
#include "app/graphics/ImageList.h"
#include "platform/core/Classes.h"

struct TAppState;
class QWidget;
class TElBiProgressBar;
class TElEdit;
class TElFileNameEdit;
class TElHTMLLabel;
class TElHTMLPanel;
class TElPageControl;
class TElPromptDialog;
class TElTabSheet;
class TElToolButton;
class TMainServices;
class TTimer;

namespace Ui {
class CardPanel;
class CardWordPage;
class CardTranscriptionPage;
}

// The card tool bar's buttons, left to right.
enum TCardButton : int {
  cbExtendDB,
  cbNewRec,
  cbAddRec,
  cbFirstRec,
  cbPriorRec,
  cbNextRec,
  cbLastRec,
  cbUpdateRec,
  cbDelRec,
  cbDelAllRecs,
  kCardButtonCount
};

// What the window lends the card pages. The unit fills Panel with its card panel
// (resources/forms/uorv_cardpanel.ui: the page control of the three card pages, the card
// tool bar and the search box) and the head word and transcription pages with their forms;
// the sound page fills the third sheet. Null entries are skipped.
struct TCardControls {
  QWidget* Panel = nullptr;      // ElPanel6 of the reading page
  TElPromptDialog* PromptDialog = nullptr;  // ElPromptDialog1
  // The sound page imports the sound file chosen in its field as the card's sound: false
  // when it refused (it has said why). Asked before a card is added or updated; unset: no
  // file is ever chosen.
  std::function<bool()> ImportChosenSound;
};

class TCardPages : public QObject {
  Q_OBJECT
public:
  TCardPages(TAppState& State, TMainServices& Services, const TCardControls& Controls);
  ~TCardPages() override;
  TCardPages(const TCardPages&) = delete;
  TCardPages& operator=(const TCardPages&) = delete;

  // --- Showing ---
  // The pages follow the card on screen (TCurrentCard::Changed): Part of it on the fields,
  // its number, and the tool bar's state for a stored card or a new one; at debug level 1
  // "hashsum#3" for a sound the card player loaded and "hashsum#4" for the card sound shown.
  // The number shows also when reading the card raises.
  void CardChanged(TCardPart Part);
  // Record Index becomes the card on screen, Part of it shown; when it cannot be read, its
  // number shows all the same.
  void ShowCardAt(int Index, TCardPart Part);
  // Empty head word and translation, transcription "[]".
  void ClearCard();
  // A dictionary has opened: its word lists are to be read, and its first card shows, or
  // an empty card when it has none.
  void ShowFirstCard();
  // The dictionary closed: no word lists, no card on screen.
  void DictionaryClosed();
  // "#" + the number from 1 of the card on screen, "#0" for none or an empty dictionary,
  // in status panel 0.
  void ShowRecordNumber();

  // --- Editing ---
  // Normal: everything but tbAddRec enabled; new record: only tbAddRec. Returns true.
  bool SetCardButtons(bool Normal);

  // --- Handlers of the controls ---
  void tbNewRecClick();
  void tbAddRecClick();
  void tbFirstRecClick();
  void tbPriorRecClick();
  void tbNextRecClick();
  void tbLastRecClick();
  void tbUpdateRecClick();
  void tbDelRecClick();
  void tbDelAllRecsClick();
  // Types IpaSymbols[Index] (0..16) at the transcription field's caret.
  void ElToolButton1Click(int Index);
  void ElEdit4Change();

  // --- The controls of the card panel, by their design names ---
  TElEdit* HeadWordEdit() const;       // ElEdit1
  TElEdit* TranslationEdit() const;    // ElEdit2
  TElEdit* TranscriptionEdit() const;  // ElEdit3
  TElEdit* SearchEdit() const;         // ElEdit4
  TElPageControl* Pages() const;       // ElPageControl1
  TElTabSheet* WordSheet() const;      // ElTabSheet1
  TElTabSheet* SoundSheet() const;     // ElTabSheet3
  TElHTMLLabel* SearchLabel() const;   // ElHTMLLabel1, "Dictionary search:"
  TElToolButton* Button(TCardButton Index) const;
  // The pictures of the card tool bar (ImageList1).
  const TImageList& ToolImages() const { return FToolImages; }
  // The three pages' tabs show Pictures 0, 1 and 2 (the language's flag, "TrWord",
  // "SoundTab").
  void SetTabPictures(const TImageList& Pictures);
  // The reading page is Width wide: the transcription field takes it but for the margins.
  void FitToReadingPage(int Width);
  // The editing mode begins: the head word page comes to the front.
  void ShowWordPage();

signals:
  // tbExtendDB was clicked: the document's words are to extend the dictionary.
  void ExtendRequested();

private:
  // Loads the card panel and the pages' forms and gives them the form's values.
  void MakePages();
  // The controls' events to the handlers, through the window's handler adapter.
  void ConnectControls();
  // First, prior, next or last from the card on screen: Step is -1, 1, kFirst or kLast.
  static constexpr int kFirst = -0x10000;
  static constexpr int kLast = 0x10000;
  void StepFromCard(int Step);
  // Steps 1..5 of the add and update handlers: false when the translation needs more than
  // one code page or a chosen sound file does not import (message shown).
  bool TakeFields(QString& HeadWord, QString& Translation, QString& Transcription, std::string& Sound);

  TAppState& FState;
  TMainServices& FServices;
  TCardControls FControls;
  std::unique_ptr<Ui::CardPanel> FPanel;
  std::unique_ptr<Ui::CardWordPage> FWordPage;
  std::unique_ptr<Ui::CardTranscriptionPage> FTranscriptionPage;
  std::array<TElToolButton*, kCardButtonCount> FButtons{};
  TImageList FToolImages;
  TCardEditor FEditor;
  QObject FContext;  // the receiver of the controls' signals
};
