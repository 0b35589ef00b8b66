#pragma once
// uorv: the main window Tfrmorv, the program's one working window. It owns the study
// state (TAppState) and the feature units (TFeatureUnits, app/units), which it makes on
// the parts it lends them (its sheets, tool bar buttons, menus, dialogs) and its services
// (TMainServices); each unit loads its own page and connects its controls to the design's
// handler names, which are its own methods. The window keeps the life cycle, the
// settings, its own form (menus, tool bar, main pages, status bar), and WireUnits, the one
// place where one unit's signal reaches another's slot. What the units share lives in the
// study state: the card on screen (TCurrentCard), the channel card sounds play on
// (TCardPlayer) and the word lists (TCardLists).
//
// Life of the window:
// - Tfrmorv::Create builds it (the form's controls, then FormCreate step by step). It
//   returns null when the sound library cannot be used: the error box has been shown and
//   the sound library released, and the program must end without showing anything. A
//   step that raises (a last document that cannot be read, a dictionary that cannot be
//   opened) is shown in the application's error box and the remaining steps still run,
//   so the window always ends up fully built.
// - Each time the window is shown (FormShow) it posts itself the tip-of-the-day event
//   and applies the UI language.
// - Closing it asks for confirmation through ElPromptDialog1 (FormClose), then whether
//   to save the document's unsaved edits; a refusal or Cancel keeps everything. Then it
//   releases its working objects, writes "misc.ini" and the registry's "LastDoc" (the
//   document on screen; nothing for a new one not saved yet), frees the sound library
//   and hides; handlers that still arrive afterwards do nothing. The window object itself
//   lives on until the program's end; destroying it (FormDestroy) writes the recent-files
//   list.
// - One window at a time: `frmorv` names it while it exists.
// - The editor actions module rvActionsResource, when it exists before the window, gives
//   the document menus and the editor's popup their actions, and its New, Open and Save
//   events reach the documents' handlers (rvActionNew1New ...) while the window lives.
//
// Controls keep their design names as object names (resources/forms/uorv.ui and the page
// forms uorv_*.ui); the menus of the form are turned into TElMenuItems found with
// MenuItem(name).
// Paths use "/"; ExeDir and DocDir end with "/". Everything runs on the window thread.

#include <QEvent>
#include <QMainWindow>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

#include "app/base/AppState.h"
#include "app/base/MainServices.h"
#include "platform/audio/Bass.h"
#include "platform/richview/RVStyle.h"
#include "app/units/FeatureUnits.h"
#include "platform/ui/DesignedForm.h"

class TCardPages;
class TCardSound;
class TDictImport;
class TDebugLog;
class TDesktopServices;
class TDocuments;
class TDrill;
class TFeatureUnits;
class TElFolderDialog;
class TElFormCaption;
class TElMainMenu;
class TElMenuItem;
class TElPopupMenu;
class TElPromptDialog;
class TfrmDailyTip;
class TLanguages;
class TReadingModes;
class TRVAPopupMenu;
class TWordList;
class Tfrmorv;

namespace Ui {
class frmorv;
}

namespace uorv {
// The one main window while it exists, else null.
extern Tfrmorv* frmorv;
}  // namespace uorv

// How a window is made; the defaults are the running program's.
struct TfrmorvOptions {
  // The program folder, ending in "/"; empty takes the executable's folder.
  QString ExeDir;
  // The sound library's version; empty asks the library.
  std::function<DWORD()> AudioVersion;
};

class Tfrmorv : public QMainWindow, public TMainServices {
  Q_OBJECT
public:
  // Sent to itself each time the window is shown: opens the tip of the day.
  static constexpr QEvent::Type kShowDailyTipEvent = QEvent::Type(QEvent::User + 101);

  // See the top of this file. REQUIRES: a QApplication exists and no other Tfrmorv.
  static std::unique_ptr<Tfrmorv> Create(const TfrmorvOptions& options = {});
  ~Tfrmorv() override;

  // --- Lifecycle (uorv.cpp) ---
  void FormShow();
  void WMShowDailyTip();
  // Asks for confirmation and, on OK, does the work of the exit; returns whether the
  // window may close.
  bool FormClose();
  void FormResize();
  void smiExitClick();
  void tbExitClick();
  // The sound library's error box: caption message text 0, Msg, then the error code.
  void ShowAudioError(const QString& Msg);
  void ShowAudioError(const QString& Msg, int ErrorCode);

  // Picture Index of the seven, a null image when there is none.
  QImage Picture(int Index) const;

  // --- Services for the feature units (TMainServices) ---
  void SetCaptionText(const QString& Text) override;
  void SetStatusText(int Panel, const QString& Text) override;
  void SetStatusHtml(const QString& Html) override;
  void SetProgress(int Percent) override;
  void ShowNotice(TMsgDlgType Type, const QString& Caption, const QString& Text) override;
  bool AskOkCancel(TMsgDlgType Type, const QString& Caption, const QString& Text) override;
  QString UIText(int Index) const override;
  QString MessageText(int Index) const override;
  void LogLine(const QString& Line) override;
  QString ExeDir() const override { return FState->ExeDir; }

  // The form's menu item or popup menu of that object name, or null.
  TElMenuItem* MenuItem(const QString& name) const;
  TElPopupMenu* PopupMenu(const QString& Name) const;
  bool Closed() const { return FState->Life.Closed(); }

  // The study state and the units, for the other windows and for tests.
  TAppState& State() const { return *FState; }
  TReadingModes& Reading() const { return FUnits->Reading(); }
  TCardPages& CardPages() const { return FUnits->CardPages(); }
  TWordList& WordList() const { return FUnits->WordList(); }
  TDrill& Drill() const { return FUnits->Drill(); }
  TCardSound& SoundPage() const { return FUnits->SoundPage(); }
  TDictImport& DictImport() const { return FUnits->DictImport(); }
  TDocuments& Documents() const { return FUnits->Documents(); }
  TLanguages& Languages() const { return FUnits->Languages(); }
  TDesktopServices& Desktop() const { return FUnits->Desktop(); }
  TfrmDailyTip& DailyTipWindow() const { return *FDailyTip; }
  uint8_t Charset() const { return FState->Charset; }
  int DailyTipRequests() const { return FDailyTipRequests; }

private:
  // First of the members: the units and the components below refer to it.
  std::unique_ptr<TAppState> FState;

public:
  // --- The form's components ---
  TDBQuarrin& Quarrin1;  // the working dictionary, kept in the study state
  TRVStyle RVStyle1;
  TElMainMenu* ElMainMenu1 = nullptr;
  TElPopupMenu* ElPopupMenu2 = nullptr;  // reading modes, frame and tempo
  TElPopupMenu* ElPopupMenu3 = nullptr;  // the tray menu
  TElPopupMenu* ElPopupMenu4 = nullptr;  // hover hints on and off
  TElPopupMenu* ElPopupMenu5 = nullptr;  // sound import modes
  TElPopupMenu* ElPopupMenu6 = nullptr;  // columns of the word list
  TElPopupMenu* ElPopupMenu7 = nullptr;  // columns of the drill
  TElPromptDialog* ElPromptDialog1 = nullptr;
  TElFolderDialog* ElFolderDialog1 = nullptr;
  TElFormCaption* ElFormCaption1 = nullptr;
  TRVAPopupMenu* RVAPopupMenu1 = nullptr;  // the editor's popup in the editing mode

protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  explicit Tfrmorv(const TfrmorvOptions& options);
  // The form as designed: controls, menus, component values.
  void SetUpForm();
  void ConvertDesignedMenus();
  void ApplyDesignedValues();
  // The feature units on the parts of the window (app/units), then WireUnits: the one
  // place where the units' signals reach one another.
  void MakeUnits();
  void WireUnits();
  // Binds the menus and the editor popup to the editor actions of rvActionsResource and
  // takes its New, Open and Save events.
  void BindEditorActions();
  void PrepareEditorActions();
  // FormCreate; false when the sound library cannot be used.
  bool FormCreate(const TfrmorvOptions& options);
  bool StartAudio(const TfrmorvOptions& options);
  void StopAudio();
  void MakeImages();
  void SetUpControls();
  void ReadSettings();
  void WriteSettings();

  // The form; each page is a form of its own that its unit loads into its tab sheet
  // (resources/forms/uorv_*.ui).
  std::unique_ptr<Ui::frmorv> ui;
  TDesignedMenuItems FMenuItems;

  std::unique_ptr<TFeatureUnits> FUnits;
  std::unique_ptr<TfrmDailyTip> FDailyTip;

  std::unique_ptr<TDebugLog> FLog;
  bool FAudioStarted = false;
  int FDailyTipRequests = 0;

  // Settings kept in "misc.ini".
  uint16_t FUICodePage = 1252;
};
