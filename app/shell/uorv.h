#pragma once
// uorv: the main window Tfrmorv, the program's one working window, with the module state
// that the application's parts share.
//
// Life of the window:
// - Tfrmorv::Create builds it (the form's controls, then FormCreate step by step). It
//   returns null when the sound library cannot be used: the error box has been shown and
//   the sound library released, and the program must end without showing anything. A
//   step that raises (a last document that cannot be read, a dictionary that cannot be
//   opened) is shown in the application's error box and the remaining steps still run,
//   so the window always ends up fully built.
// - Each time the window is shown (FormShow) it posts itself the tip-of-the-day event,
//   applies the UI language and switches card sounds on.
// - Closing it asks for confirmation through ElPromptDialog1 (FormClose); a refusal
//   keeps everything. On OK it releases its working objects, writes "misc.ini" and the
//   registry's "LastDoc", frees the sound library and hides; handlers that still arrive
//   afterwards do nothing. The window object itself lives on until the program's end;
//   destroying it (FormDestroy) writes the recent-files list.
// - One window at a time: `frmorv` names it while it exists.
// - The editor actions module rvActionsResource, when it exists before the window, gives
//   the document menus and the editor's popup their actions, and its New, Open and Save
//   events reach the window's handlers (rvActionNew1New ...) while the window lives.
//
// Controls keep their design names as object names (see resources/forms/uorv.ui and the
// page forms uorv_*.ui); the
// menus of the form are turned into TElMenuItems found with MenuItem(name).
// Paths use "/"; ExeDir and DocDir end with "/". Everything runs on the window thread.

#include <QMainWindow>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/shell/CommonTypes.h"
#include "app/graphics/ImageList.h"
#include "dictionary/DBQuarrin.h"
#include "platform/audio/Bass.h"
#include "platform/richview/RVData.h"
#include "platform/richview/RVStyle.h"
#include "platform/richview/RichView.h"
#include "sound/DecodeSampleData.h"
#include "sound/LameCoder.h"

class QEnterEvent;
class TDebugLog;
class TElFolderDialog;
class TElFormCaption;
class TElHTMLHintWindow;
class TElMainMenu;
class TElMenuItem;
class TElPopupMenu;
class TElPromptDialog;
class TElTabSheet;
class TElToolButton;
class TMemoryStream;
class TRecentList;
class TRVAPopupMenu;
class TrvActionsResource;
class TTimer;
class Tfrmorv;

namespace Ui {
class frmorv;
class ReadingPage;
class CardWordPage;
class CardTranscriptionPage;
class CardSoundPage;
class WordListPage;
class DrillPage;
}

namespace uorv {
// The document editor of the main window: the rich-text editor that also reports the
// mouse entering and leaving it.
class TRichViewEdit : public ::TRichViewEdit {
  Q_OBJECT
public:
  using ::TRichViewEdit::TRichViewEdit;

  std::function<void(QObject* Sender)> OnMouseEnter;
  std::function<void(QObject* Sender)> OnMouseLeave;

protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
};
}  // namespace uorv

// The stepping cursor of the reading modes: start and end of a selection.
struct TReadingSelection {
  int StartItemNo = 0;
  int StartOffs = 0;
  int EndItemNo = 0;
  int EndOffs = 0;
};

// --- Module state of uorv, one of each, shared by the application's parts. ---
namespace uorv {
extern Tfrmorv* frmorv;
extern QString ExeDir;          // the program folder
extern QString DocDir;          // the current document's folder
extern QString DictionaryPath;  // DocDir + "Common (" + upper-case folder name + ")"
extern TAttStudy StudyState;
extern TIsLangID UILanguage;
extern bool SavedSwitch;
extern std::unique_ptr<TRecentList> RecentList;
extern bool ShowTipsAtStart;
extern int ProgressPercent;
extern TCustomRichView* TopEditor;
extern TReadingSelection ReadingSelection;
extern int ReadingParagraph;
extern uint16_t WordIndex;
extern int WordCountPlusOne;
extern int ExtraPause;
extern uint16_t DebugLevel;
// The window's log while DebugLevel is not 0, else null. The entry adds the last line
// (Finish) after the message loop.
extern TDebugLog* DebugLog;
}  // namespace uorv

// How a window is made; the defaults are the running program's.
struct TfrmorvOptions {
  // The program folder, ending in "/"; empty takes the executable's folder.
  QString ExeDir;
  // The sound library's version; empty asks the library.
  std::function<DWORD()> AudioVersion;
};

// The editor routines of the main window's module.
// The editor layer keeps every text item as UTF-16, whatever its style's Unicode flag, so
// an ANSI item already reads as Unicode and its text needs no change: the walk visits
// the ANSI text items, descending into the cells of tables, and gives their number.
int ConvertItemsToUnicode(const TCustomRVData& RVData);
// ConvertItemsToUnicode of the document, then the Unicode flag of every text style of
// the editor's style sheet := Unicode.
void SetDocumentUnicode(TCustomRichView* Editor, bool Unicode);
// Puts the caret at the start of paragraph N (from 0) and repaints; with N at least the
// number of paragraphs nothing happens.
void GoToParagraph(TCustomRichView* Editor, int N);

class Tfrmorv : public QMainWindow {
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

  // --- Documents (uorv_documents.cpp) ---
  // Loads the file as UTF-16LE text into Editor, guesses the document's code page from
  // its letters and makes the text styles ANSI (1251) or Unicode (every other).
  // Raises EInOutError when the file cannot be read.
  void LoadTextDocument(TCustomRichView* Editor, const QString& FileName);
  // Opens the dictionary of the file's language folder in Quarrin1 (always under
  // ExeDir + "store/"), sets the card tabs' icons, DocDir and DictionaryPath, refreshes the
  // word lists and shows the first card. False, with nothing changed, when the file does
  // not exist. A folder that names no flag raises EResNotFound with the dictionary,
  // DocDir and DictionaryPath unchanged.
  bool OpenDictionaryFor(const QString& FileName);
  // The recent-files list's selection: the dictionary first, then the text, without a
  // new code-page guess. A file that has gone opens nothing.
  void OpenRecentDocument(const QString& FileName);
  // The three events of the editor actions' New, Open and Save.
  void rvActionNew1New();
  void rvActionOpen1OpenFile(TCustomRichView* Editor, const QString& FileName);
  void rvActionSave1DocumentFileChange(TCustomRichView* Editor, const QString& FileName, bool IsNew);
  void EditorMouseEnter(QObject* Sender);
  void EditorMouseLeave(QObject* Sender);
  // After the editor's popup has rebuilt its items: horizontal line, symbol, picture, a
  // separator and select all, bound to the editor actions.
  void RVAPopupMenu1Popup(QObject* Sender);

  // --- Card pages (uorv_cards.cpp) ---
  void ShowCard(TCardPart Part);
  void ClearCard();
  void ShowRecordNumber();
  void LoadWordLists();

  // --- Languages (uorv_languages.cpp) ---
  void ApplyLanguage();
  void MenuItemOnClick(TElMenuItem* Sender);
  // Each "@"-separated piece of Text followed by CR LF; an empty Text gives "".
  static QString AtSignsToLines(const QString& Text);

  // The form's menu item of that object name, or null.
  TElMenuItem* MenuItem(const QString& name) const;
  bool Closed() const { return FClosed; }

  // Read access for the other windows and for tests.
  uint16_t DocCodePage() const { return FDocCodePage; }
  uint8_t Charset() const { return FCharset; }
  uint8_t ReadingFrame() const { return FReadingFrame; }
  QString UIText(int index) const { return FUITexts.at(static_cast<size_t>(index)); }
  QString MessageText(int index) const { return FMessageTexts.at(static_cast<size_t>(index)); }
  const std::array<QStringList, 3>& WordLists() const { return FWordLists; }
  int DailyTipRequests() const { return FDailyTipRequests; }

  // --- The form's components ---
  TDBQuarrin Quarrin1;  // the working dictionary
  TDBQuarrin Quarrin2;  // the source of a dictionary import
  TLameCoder LameCoder1;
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
  TTimer* TimerStep = nullptr;
  TTimer* TimerReplay = nullptr;
  TTimer* TimerVU = nullptr;
  TTimer* TimerPos = nullptr;
  TTimer* TimerUpdate = nullptr;
  TImageList ImageList1;    // card and sound tool bars
  TImageList ImageList3;    // the card pages' tabs: flag, "TrWord", "SoundTab"
  TImageList ImageList9;    // the word list's tool bar
  TImageList ElImageList1;  // the drill's tool bar
  TImageList ElImageList2;  // the drill's row marks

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
  void BuildLanguageMenu();
  void ReadSettings();
  void CheckStartupLanguage();
  void OpenLastDocument();
  void WriteSettings();
  // Runs one step; an error it raises is shown and the caller goes on.
  void RunStep(const std::function<void()>& step);
  void SetCaptionText(const QString& text);

  // The form and the controls of its pages, each page a form of its own loaded into its
  // tab sheet (resources/forms/uorv_*.ui).
  std::unique_ptr<Ui::frmorv> ui;
  std::unique_ptr<Ui::ReadingPage> uiReading;
  std::unique_ptr<Ui::CardWordPage> uiCardWord;
  std::unique_ptr<Ui::CardTranscriptionPage> uiCardTranscription;
  std::unique_ptr<Ui::CardSoundPage> uiCardSound;
  std::unique_ptr<Ui::WordListPage> uiWordList;
  std::unique_ptr<Ui::DrillPage> uiDrill;
  std::vector<std::unique_ptr<TElMenuItem>> FDesignedRoots;
  std::vector<std::pair<QString, TElMenuItem*>> FMenuItems;

  std::unique_ptr<TDebugLog> FLog;
  bool FAudioStarted = false;
  bool FClosed = false;
  int FDailyTipRequests = 0;

  std::unique_ptr<TMemoryStream> FImportedWave;
  std::unique_ptr<TMemoryStream> FCardSound;
  std::unique_ptr<TMemoryStream> FSoundBuffer;
  HSTREAM FSoundChannel = 0;
  std::vector<QImage> FImages;
  QStringList FIndexLetters;
  std::array<QStringList, 3> FWordLists;
  std::vector<int32_t> FIndexColumns;
  std::vector<int32_t> FDrillColumns;
  std::vector<int32_t> FPicks;
  std::unique_ptr<TElHTMLHintWindow> FHoverHint;
  int FHintMaxWidth = 200;
  std::array<TElToolButton*, 71> FToolButtons{};  // 1..70
  std::array<TElTabSheet*, 7> FTabSheets{};       // 1..6
  std::array<QString, 100> FUITexts;
  std::array<QString, 100> FMessageTexts;

  uint8_t FCharset = 1;
  uint16_t FUICodePage = 1252;
  uint8_t FReadingFrame = rfFullPage;
  uint16_t FDocCodePage = 1252;
  TSoundImportMode FImportMode = simOriginal;
  int FRateDivisor = 0;
  QString FHoverWord;
  TSound FSound;
  TCardPart FLastCardPart = cpAll;
};
