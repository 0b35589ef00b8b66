#pragma once
// TReadingModes: how a text is read in the main window. It owns the reading mode
// (StudyState.ReadingMode) and its switches, the hover look-up (the word under the mouse
// pointer looked up in the working dictionary, shown in an HTML bubble and in the status
// bar's HTML panel), the two stepping modes (one word per TimerStep tick, each with its
// card's sound and the slider's pause), replay, stop, clicks while stepping, the reading
// frame (current paragraph or full page), the tempo presets and the hover-hints switch.
//
// It owns its page (the document editor, the ruler, the pause slider and the card panel's
// place), its two timers, the stepping state (TStepState) and the hover bubble; its editor
// holds the document on screen, which it registers as the shared state's TopEditor. It uses
// the shared state (StudyState, Sound.AutoPlay, ProgressPercent, Charset, Quarrin1, the card
// on screen), the window's services and the parts below; all must outlive it. It connects
// its controls' events to its handlers itself, through the window's handler adapter. A
// card it looks up it makes the card on screen (TCurrentCard::Show, with the part to
// show), which the card pages and the sound follow; its bubble reads that card, and hides
// when another unit puts another card on screen. That the
// card sound is to stop it says by ReleaseCardSound. When the window closes it stops stepping
// and replay, and hides the bubble. Everything runs on the window thread; the word walks let
// window messages run, so a handler may come in while another one walks.

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

#include "app/base/CommonTypes.h"
#include "platform/ui/HTMLDocument.h"
#include "platform/ui/Timer.h"

class QMenu;
class QWidget;
class TElBiProgressBar;
class TElHTMLHintWindow;
class TElPanel;
class TElMenuItem;
class TElTabSheet;
class TElToolButton;
class TElTrackBar;
class TMainServices;
class TRVStyle;
class TRichViewEdit;
struct TAppState;

namespace Ui {
class ReadingPage;
}

// The stepping cursor: start and end of a selection.
struct TReadingSelection {
  int StartItemNo = 0;
  int StartOffs = 0;
  int EndItemNo = 0;
  int EndOffs = 0;
};

// Where the stepping stands.
struct TStepState {
  TReadingSelection ReadingSelection;  // the stepping cursor, the document's start at first
  int ReadingParagraph = 0;            // the item remembered for the current-paragraph frame
  uint16_t WordIndex = 0;              // the current word while stepping
  int WordCountPlusOne = 0;            // the number of words + 1 while stepping
  int ExtraPause = 500;                // the slider's pause in ms per word
};

// What the window lends the reading modes. The unit fills ReadingSheet with its own page
// (resources/forms/uorv_reading.ui: the card panel's place, the pause slider, the ruler and
// the document editor); the card pages fill the card panel.
struct TReadingControls {
  TElTabSheet* ReadingSheet = nullptr;  // ElTabSheet4, the reading page's tab
  TRVStyle* Style = nullptr;            // RVStyle1, the editor's style sheet
  TElToolButton* Redirect = nullptr;    // tbRedirect, on the window's tool bar
  TElToolButton* ReadStep = nullptr;    // tbReadStep
  TElToolButton* ReadReplay = nullptr;  // tbReadReplay
  TElToolButton* ReadStop = nullptr;    // tbReadStop
  TElBiProgressBar* Progress = nullptr;  // ElBiProgressBar1 of the status bar
  QMenu* EditorPopup = nullptr;          // RVAPopupMenu1, the editing mode's popup
  // Menu items by object name (miSkimmoRead, miCurPara, smiQuick, miFile ...).
  std::function<TElMenuItem*(const QString&)> MenuItem;
  QWidget* HintOwner = nullptr;            // the window the bubble belongs to
  THTMLImageNeeded HintImages;             // "Image0", the information icon
};

class TReadingModes : public QObject {
  Q_OBJECT
public:
  // The pauses of the Tempo items "Quickly", "Normally", "Slowly" and "Very slowly".
  static constexpr int ExtraPausePresets[4] = {0, 500, 1750, 3000};
  static constexpr int FHintMaxWidth = 200;

  TReadingModes(TAppState& State, TMainServices& Services, const TReadingControls& Controls);
  ~TReadingModes() override;

  // The handlers of the reading controls.
  void tbRedirectClick();
  void RichViewEdit1MouseMove(int X, int Y);
  void tbReadStepClick();
  void tbReadReplayClick();
  void TimerReplayTimer();
  void tbReadStopClick();
  void TimerStepTimer();
  void RichViewEdit1RVMouseDown();
  void RichViewEdit1RVMouseUp(int X, int Y);
  void ElTrackBar1Track(int Position);
  void ElTrackBar1TrackHintNeeded(int Position, QString& Hint);
  void miSkimmoReadClick(TElMenuItem* Sender);
  void miCurParaClick(TElMenuItem* Sender);
  void miShowHintsClick(TElMenuItem* Sender);
  void smiQuickClick(TElMenuItem* Sender);

  // The milliseconds until the next step after the card on screen: its sound's length plus
  // the pause, or 0 for a card without sound.
  int StepInterval();
  // Makes the editor's current text style one with that font charset (see the .cpp).
  void SetCurrentStyleCharset(uint8_t Charset);

  // Hides the hover bubble (the editor's mouse-leave, the window's close).
  void HideHint();
  // The pointer left the editor: the bubble hides unless the pointer only went onto the
  // bubble, which lies over the text.
  void EditorMouseLeave();
  // The reading frame (TReadingFrame); setting it also sets the menu's tick.
  uint8_t ReadingFrame() const { return FReadingFrame; }
  void SetReadingFrame(uint8_t Frame);

  // The controls of the reading page, for the units that work on the same text or fill the
  // card panel.
  TRichViewEdit* Editor() const;     // RichViewEdit1
  TElPanel* CardPanel() const;       // ElPanel6, shown only while editing
  TElTrackBar* Slider() const;       // ElTrackBar1, the pause
  QWidget* Ruler() const;            // RVRuler1

  // One word step per tick while stepping; the pause before the replay starts again.
  TTimer& TimerStep() { return FTimerStep; }
  TTimer& TimerReplay() { return FTimerReplay; }

  // For the window and its tests.
  TStepState& Stepping() { return FStep; }
  const TStepState& Stepping() const { return FStep; }
  TElHTMLHintWindow& HoverHint() const { return *FHoverHint; }
  QString HoverWord() const { return FHoverWord; }
  TCardPart LastCardPart() const { return FLastCardPart; }
  // Whether the application shows tool tips now.
  bool ApplicationHints() const { return FApplicationHints; }

signals:
  // The sound of the card shown last is to stop and unload; the card keeps it.
  void ReleaseCardSound();
  // The editing mode begins (true) or ends (false): the dictionary import is possible only
  // while editing, and the card pages start again on the head word page with no sound shown.
  void EditingSwitched(bool Editing);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  TElMenuItem* Item(const char* name) const;
  // One word step; TimerStepTimer pauses the stepping when it raises.
  void Step();
  void SetApplicationHints(bool On);
  void SetMode(uint8_t Mode);
  uint8_t Mode() const;
  void ResetReadingSelection();
  void ResetPause();
  void ShowProgress(int Percent);
  QString TranscriptionText() const;
  void ShowBubble(const QString& HintText);
  // Record Index (the card on screen again for -1) becomes the card on screen, Part of it
  // shown; the bubble stays, as it is the reading's own card.
  void ShowCard(int Index, TCardPart Part);
  // The window closes: stepping and replay stop, the bubble hides.
  void WindowClosing();
  // Restores a saved selection backwards so the caret stands at its start.
  void SelectBackwards();
  void SetTicks(const char* On, const char* Off);
  // The controls' events to the handlers above.
  void ConnectControls();

  TAppState& FState;
  TMainServices& FServices;
  TReadingControls FControls;
  std::unique_ptr<Ui::ReadingPage> FPage;
  TTimer FTimerStep{QStringLiteral("TimerStep"), 33};
  TTimer FTimerReplay{QStringLiteral("TimerReplay"), 1000};
  TStepState FStep;
  std::unique_ptr<TElHTMLHintWindow> FHoverHint;
  QString FHoverWord;
  TCardPart FLastCardPart = cpAll;
  uint8_t FReadingFrame = rfFullPage;
  // Counts Start, Pause and Stop: a Start whose word count let a Pause or Stop run stops
  // there.
  int FStartRun = 0;
  bool FApplicationHints = true;
  // While the reading makes a card the card on screen.
  bool FShowingCard = false;
};
