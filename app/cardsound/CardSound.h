#pragma once
// TCardSound: the sound page of the card pages. Imports a sound file (WAV, MP3, OGG, WMA)
// as the pronunciation of the card on screen, encoded to MP3 in one of three import modes, with its
// facts on the information panel; removes the card's sound; plays the sound of the card
// whose head word is typed; and, while a card sound plays, runs the level meter and the
// end-of-sound watch, keeping the other pages' tabs locked until the sound ends.
//
// It loads its page form on the card pages' sound sheet and owns its two timers. Built from
// the study state (working dictionary, card on screen, the card player and its channel,
// debug level, the sound file chosen last), the window's services and the parts below; all
// must outlive it. The card pages store the card from their fields when it asks
// (UpdateCardFromFields); the word list and the drill start its level meter on a row, whose
// progress bar it moves by RowLevel.
//
// One import at a time: the decoder lets window messages run, and an import asked for
// meanwhile is refused (ImportSoundFile gives false, tbAddSoundClick does nothing).
// Errors of the decoders, the encoder and the dictionary are not caught: they end the
// operation and go on to the caller (the window shows them). Everything runs on the window
// thread.

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "app/graphics/ImageList.h"
#include "platform/audio/Bass.h"
#include "platform/core/Classes.h"
#include "platform/ui/Timer.h"
#include "sound/DecodeSampleData.h"
#include "sound/LameCoder.h"

class TElBiProgressBar;
class TElEdit;
class TElFileNameEdit;
class TElHTMLPanel;
class TElMenuItem;
class TElPopupMenu;
class TElPromptDialog;
class TElTabSheet;
class TElToolButton;
class TMainServices;
struct TAppState;

namespace Ui {
class CardSoundPage;
}

// The filter of the sound-file field's open dialog.
extern const char* const kSoundFileFilter;

// What the window lends the sound page. The unit fills Sheet (the card pages' "Sound
// file..." tab) with its form, resources/forms/uorv_cardsound.ui.
struct TCardSoundControls {
  TElTabSheet* Sheet = nullptr;         // ElTabSheet3
  // The pictures of the card and sound tool bars (ImageList1), the card pages'; null: the
  // unit loads its own.
  const TImageList* ToolImages = nullptr;
  // ElTabSheet4 "Original source", ElTabSheet5 "Indexed data", ElTabSheet6 "Card": with
  // the unit's own tab, the tabs the level meter locks.
  std::array<TElTabSheet*, 3> MainSheets{};
  // miWaveSter1, miWaveMono1, miWaveOrig1: the import modes 0, 1, 2, in the popup menu
  // ElPopupMenu5 that tbAddSound pulls down.
  std::array<TElMenuItem*, 3> ModeItems{};
  TElPopupMenu* ModeMenu = nullptr;
  TElPromptDialog* PromptDialog = nullptr;  // ElPromptDialog1
  // The head word typed on the card pages: tbSoundUp plays its card.
  std::function<QString()> HeadWord;
};

class TCardSound : public QObject {
  Q_OBJECT
public:
  TCardSound(TAppState& State, TMainServices& Services, const TCardSoundControls& Controls);
  ~TCardSound() override;
  TCardSound(const TCardSound&) = delete;
  TCardSound& operator=(const TCardSound&) = delete;

  // Decodes the file at Path (UTF-8) in the import mode, encodes it to MP3 as the card
  // sound and prepares a channel (not started) on the decoded image; ShowInfo puts its
  // facts on the information panel. False, with a notice, for an empty file ("Error :
  // Unrecognized Format.") or an unknown extension ("Error : Unknown file type."); false
  // without a word for an empty path, while another import runs, or when another card came
  // on screen while the file was decoded (the sound is for the card it was chosen for). A path that names no
  // readable sound raises the image's read error.
  bool ImportSoundFile(const QString& Path, bool ShowInfo);
  // The same without giving the card on screen the sound: Mp3 receives it (a word-list
  // row's file, for that row's card).
  bool DecodeSoundFile(const QString& Path, std::string& Mp3);

  // --- Handlers of the sound page ---
  // After a file was chosen in the field's dialog: the field shows its short form.
  void ElFileNameEdit1DialogExecute();
  void tbAddSoundClick();
  void tbDelSoundClick();
  void tbSoundUpClick();
  // The import-mode menu; Index 0 stereo, 1 mono, 2 original.
  void miWaveSter1Click(int Index);
  void TimerVUTimer();
  void TimerPosTimer();
  // The level meter (33 ms) and the end-of-sound watch (20 ms): they run while a sound
  // plays that the meter follows, keeping the other tabs locked.
  TTimer& TimerVU() { return FTimerVU; }
  TTimer& TimerPos() { return FTimerPos; }

  // A sound file chosen in the field is imported for the card on screen, without its facts,
  // and the field emptied: false when the import was refused (it has said why), true when
  // it gave the card its sound or no file was chosen. The card pages' add and update ask
  // for it before they store the card.
  bool ImportChosenFile();
  // The facts of Sound (an MP3 sound) on the information panel: samples, rate, bits, bit
  // rate of the channel that plays, mono or stereo, seconds, and the card on screen's
  // transcription; the level bar's caption becomes its head word. An empty Sound empties
  // both captions.
  void ShowSoundInfo(TMemoryStream& Sound);
  // The card on screen came with its sound (cpAll, cpSound): its facts show while this
  // page is the active card page. The page follows the card on screen for it.
  void ShowCardSoundInfo();
  // No facts, no head word on the level bar and no level: the editing mode begins, or a
  // card is shown while this page is not on screen.
  void ClearSoundInfo();

  // The controls of the page, by their design names.
  TElFileNameEdit* SoundFileEdit() const;  // ElFileNameEdit1
  TElHTMLPanel* SoundInfo() const;         // ElHTMLPanel3
  TElBiProgressBar* LevelBar() const;      // ElBiProgressBar2

  // Runs the level meter and the end-of-sound watch for the sound that starts, advancing the
  // progress bar of the cell (Column, Row) of the tree that shows on "Indexed data" or
  // "Card" (the word list and the drill play a row's sound).
  void StartLevelMeter(int Column, int Row);

  TSoundImportMode ImportMode() const { return FImportMode; }
  // The WAV image of the last import, and the measures of the last decoded sound.
  TMemoryStream& ImportedWave() { return FImportedWave; }
  int SampleCount() const { return FSampleCount; }
  double Duration() const { return FDuration; }
  bool Importing() const { return FImporting; }
  TLameCoder& LameCoder1() { return FLameCoder; }

signals:
  // The card on screen is to be stored from the card fields, after the confirmation (the
  // card pages' update); a new card keeps its sound until it is added.
  void UpdateCardFromFields();
  // The level meter's step for the row that plays: the progress bar of the cell (Row,
  // Column) of the list page that shows moves by Level.
  void RowLevel(int Column, int Row, int Level);
  // The row's sound has ended or was cut short: its progress bar goes back to empty.
  void RowSoundEnded(int Column, int Row);

private:
  bool Import(const QString& Path, bool ShowInfo, bool ToCard, std::string& Mp3);
  void Notice(const QString& Text);
  bool SoundPageActive() const;
  // Its own tab and the main pages' tabs.
  std::array<TElTabSheet*, 4> LockedSheets() const;
  bool ImportChosen(bool ShowInfo);
  void SetTimers(bool On);
  // The meter and the watch stop, the tabs they locked open and the level goes to 0.
  void StopLevelMeter();
  // The controls' events to the handlers, through the window's handler adapter.
  void ConnectControls();

  TAppState& FState;
  TMainServices& FServices;
  TCardSoundControls FControls;
  std::unique_ptr<Ui::CardSoundPage> FPage;
  TImageList FOwnToolImages;
  TLameCoder FLameCoder;
  TSoundImportMode FImportMode = simOriginal;
  TMemoryStream FImportedWave;
  // The image that the prepared channel plays from; it lives until the next import has
  // freed that channel.
  TMemoryStream FChannelImage;
  HSTREAM FChannel = 0;  // the channel prepared by the last import
  int FRateDivisor = 0;
  int FSampleCount = 0;
  double FDuration = 0;
  int FPlayColumn = 0;
  int FPlayRow = 0;
  bool FImporting = false;
  QObject FContext;  // the receiver of the controls' signals
  TTimer FTimerVU{QStringLiteral("TimerVU"), 33};
  TTimer FTimerPos{QStringLiteral("TimerPos"), 20};
};
