#pragma once
// TFeatureUnits: the feature units of one main window, made on the parts the window lends
// them, in the order they need one another: the reading modes (whose page holds the card
// panel), the card pages, the word list and the drill, the sound page (on the card pages'
// sound sheet), the bulk commands, the documents, the languages and the desktop services.
// What one unit asks of another while it works (a chosen sound file's import, a row's
// decoding, the typed head word, whether the dictionary is busy) is set here; the window
// wires their signals to one another. Tests make the units the same way, on a frame of
// plain widgets in place of the window, whole or one at a time.
//
// The units go in the reverse of their making, before the parts they were lent.

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <string>

class QAbstractButton;
class QWidget;
class TCardPages;
class TCardSound;
class TDesktopServices;
class TDictImport;
class TDocuments;
class TDrill;
class TElBiProgressBar;
class TElFolderDialog;
class TElMainMenu;
class TElMenuItem;
class TElPopupMenu;
class TElPromptDialog;
class TElTabSheet;
class TElToolButton;
class TLanguages;
class TMainServices;
class TReadingModes;
class TRVActionList;
class TRVAPopupMenu;
class TRVStyle;
class TWordList;
struct TAppState;

// The parts of the main window that its feature units borrow: its components, the
// controls of its own form (menus, tool bar, main pages, status bar) and its pictures.
struct TWindowParts {
  QWidget* Window = nullptr;  // named controls, the dialogs' parent, the bubble's owner
  TElMainMenu* MainMenu = nullptr;                           // ElMainMenu1
  std::function<TElMenuItem*(const QString& Name)> MenuItem;  // any menu's item by name
  std::function<TElPopupMenu*(const QString& Name)> PopupMenu;  // ElPopupMenu2 .. 7
  TElPromptDialog* PromptDialog = nullptr;                   // ElPromptDialog1
  TElFolderDialog* FolderDialog = nullptr;                   // ElFolderDialog1
  TRVStyle* Style = nullptr;                                 // RVStyle1
  TRVAPopupMenu* EditorPopup = nullptr;                      // RVAPopupMenu1
  TRVActionList* EditorActions = nullptr;                    // may be null
  TElBiProgressBar* Progress = nullptr;                      // ElBiProgressBar1
  TElTabSheet* ReadingSheet = nullptr;                       // ElTabSheet4
  TElTabSheet* ListSheet = nullptr;                          // ElTabSheet5
  TElTabSheet* DrillSheet = nullptr;                         // ElTabSheet6
  TElToolButton* Redirect = nullptr;                         // tbRedirect
  TElToolButton* ReadStep = nullptr;                         // tbReadStep
  TElToolButton* ReadReplay = nullptr;                       // tbReadReplay
  TElToolButton* ReadStop = nullptr;                         // tbReadStop
  QAbstractButton* ConvBtn = nullptr;                        // the dictionary import
  QAbstractButton* HelpButton = nullptr;                     // tbHelpMain
  // Picture Index of the window's seven (TAppState::Pictures), a null image for none.
  std::function<QImage(int Index)> Picture;
};

class TFeatureUnits {
public:
  TFeatureUnits(TAppState& State, TMainServices& Services, const TWindowParts& Parts);
  ~TFeatureUnits();
  TFeatureUnits(const TFeatureUnits&) = delete;
  TFeatureUnits& operator=(const TFeatureUnits&) = delete;

  TReadingModes& Reading() const { return *FReading; }
  TCardPages& CardPages() const { return *FCardPages; }
  TWordList& WordList() const { return *FWordList; }
  TDrill& Drill() const { return *FDrill; }
  TCardSound& SoundPage() const { return *FSoundPage; }
  TDictImport& DictImport() const { return *FDictImport; }
  TDocuments& Documents() const { return *FDocuments; }
  TLanguages& Languages() const { return *FLanguages; }
  TDesktopServices& Desktop() const { return *FDesktop; }

  // One unit made as the units of a window are, what it asks of others left unset, for
  // the tests of that unit alone. A row's sound file decodes with DecodeSoundFile.
  static std::unique_ptr<TReadingModes> MakeReadingModes(TAppState& State, TMainServices& Services,
                                                         const TWindowParts& Parts);
  static std::unique_ptr<TLanguages> MakeLanguages(TAppState& State, const TWindowParts& Parts);
  static std::unique_ptr<TWordList> MakeWordList(
      TAppState& State, TMainServices& Services, const TWindowParts& Parts,
      std::function<bool(const QString& Path, std::string& Mp3)> DecodeSoundFile = {});
  static std::unique_ptr<TDrill> MakeDrill(TAppState& State, TMainServices& Services, const TWindowParts& Parts);

private:
  std::unique_ptr<TReadingModes> FReading;
  std::unique_ptr<TCardPages> FCardPages;
  std::unique_ptr<TWordList> FWordList;
  std::unique_ptr<TDrill> FDrill;
  std::unique_ptr<TCardSound> FSoundPage;
  std::unique_ptr<TDictImport> FDictImport;
  std::unique_ptr<TDocuments> FDocuments;
  std::unique_ptr<TLanguages> FLanguages;
  std::unique_ptr<TDesktopServices> FDesktop;
};
