/*
 * Builds the application's feature units from the main window's parts and wires them together.
 * Each Make function copies the parts it needs into that unit's own controls struct. The
 * constructor then creates the units in dependency order and links them with lambdas that capture
 * this or a unit pointer, so one unit calls another's method when the lambda runs, not when it is
 * built. The destructor resets the units in a fixed order.
 */
#include "app/units/FeatureUnits.h"

#include <QPixmap>

#include "app/base/AppState.h"
#include "app/cards/CardPages.h"
#include "app/cardsound/CardSound.h"
#include "app/desktop/DesktopServices.h"
#include "app/dictimport/DictImport.h"
#include "app/documents/Documents.h"
#include "app/drill/Drill.h"
#include "app/languages/Languages.h"
#include "app/reading/ReadingModes.h"
#include "app/wordlist/WordList.h"
#include "platform/richview/RVPopupMenu.h"
#include "platform/ui/ElEdit.h"
#include "platform/ui/ElPageControl.h"
#include "platform/ui/ElToolbar.h"
#include "platform/ui/ElHTMLLabel.h"
#include "platform/ui/ElHTMLPanel.h"

namespace {

// The window's popup menu of that name, null when it lends none.
TElPopupMenu* Popup(const TWindowParts& Parts, const char* Name) {
  // The window lends menus through an optional lookup function; without one, every menu is null.
  return Parts.PopupMenu ? Parts.PopupMenu(QString::fromLatin1(Name)) : nullptr;
}

std::function<QImage()> PlayGlyph(const TWindowParts& Parts) {
  // The picture function is copied into the lambda, so the result outlives Parts; with no picture
  // function it yields a null image.
  return [picture = Parts.Picture] { return picture ? picture(5) : QImage(); };
}

}  // namespace

std::unique_ptr<TReadingModes> TFeatureUnits::MakeReadingModes(TAppState& State, TMainServices& Services,
                                                               const TWindowParts& Parts) {
  TReadingControls reading;
  reading.ReadingSheet = Parts.ReadingSheet;
  reading.Style = Parts.Style;
  reading.Redirect = Parts.Redirect;
  reading.ReadStep = Parts.ReadStep;
  reading.ReadReplay = Parts.ReadReplay;
  reading.ReadStop = Parts.ReadStop;
  reading.Progress = Parts.Progress;
  reading.EditorPopup = Parts.EditorPopup;
  reading.MenuItem = Parts.MenuItem;
  reading.HintOwner = Parts.Window;
  // The bubble's "Image0" is the information picture.
  reading.HintImages = [picture = Parts.Picture](const QString& name) {
    // Any other name, or a missing picture function, gives a null pixmap.
    return name == QLatin1String("Image0") && picture ? QPixmap::fromImage(picture(0)) : QPixmap();
  };
  return std::make_unique<TReadingModes>(State, Services, reading);
}

std::unique_ptr<TLanguages> TFeatureUnits::MakeLanguages(TAppState& State, const TWindowParts& Parts) {
  TLanguageControls languages;
  languages.Form = Parts.Window;
  languages.MainMenu = Parts.MainMenu;
  languages.FolderDialog = Parts.FolderDialog;
  languages.PromptDialog = Parts.PromptDialog;
  languages.EditorActions = Parts.EditorActions;
  languages.MenuItem = Parts.MenuItem;
  return std::make_unique<TLanguages>(State, languages);
}

std::unique_ptr<TWordList> TFeatureUnits::MakeWordList(
    TAppState& State, TMainServices& Services, const TWindowParts& Parts,
    std::function<bool(const QString& Path, std::string& Mp3)> DecodeSoundFile) {
  TWordListControls list;
  list.Sheet = Parts.ListSheet;
  list.ColumnMenu = Popup(Parts, "ElPopupMenu6");
  list.ProgressBar = Parts.Progress;
  list.PlayGlyph = PlayGlyph(Parts);
  list.DialogParent = Parts.Window;
  list.PromptDialog = Parts.PromptDialog;
  list.DecodeSoundFile = std::move(DecodeSoundFile);
  return std::make_unique<TWordList>(State, Services, list);
}

std::unique_ptr<TDrill> TFeatureUnits::MakeDrill(TAppState& State, TMainServices& Services,
                                                 const TWindowParts& Parts) {
  TDrillControls drill;
  drill.Sheet = Parts.DrillSheet;
  drill.ColumnMenu = Popup(Parts, "ElPopupMenu7");
  drill.PlayGlyph = PlayGlyph(Parts);
  return std::make_unique<TDrill>(State, Services, drill);
}

TFeatureUnits::TFeatureUnits(TAppState& State, TMainServices& Services, const TWindowParts& Parts) {
  // The reading page first: the card panel lies on it.
  FReading = MakeReadingModes(State, Services, Parts);

  TCardControls cards;
  // The card pages live on a panel that the reading modes own, so FReading must exist first.
  cards.Panel = FReading->CardPanel();
  cards.PromptDialog = Parts.PromptDialog;
  // A sound file chosen on the sound page is imported before a card is stored.
  cards.ImportChosenSound = [this] { return FSoundPage->ImportChosenFile(); };
  // ImportChosenSound reads FSoundPage when it runs, and FSoundPage is created further down, so
  // the callback must not be called before the sound page exists.
  FCardPages = std::make_unique<TCardPages>(State, Services, cards);

  // A row's sound file is decoded as the sound page imports one, without showing its
  // facts, for the row's card only.
  FWordList = MakeWordList(State, Services, Parts, [this](const QString& path, std::string& mp3) {
    // The same rule applies: this is valid only once FSoundPage has been built below.
    return FSoundPage->DecodeSoundFile(path, mp3);
  });
  FDrill = MakeDrill(State, Services, Parts);

  TCardSoundControls sound;
  sound.Sheet = FCardPages->SoundSheet();
  sound.ToolImages = &FCardPages->ToolImages();
  // Captured as a raw pointer, so the sound page reads the card pages' head-word edit each time it
  // asks.
  TElEdit* headWord = FCardPages->HeadWordEdit();
  sound.HeadWord = [headWord] { return headWord->Text(); };
  sound.MainSheets = {Parts.ReadingSheet, Parts.ListSheet, Parts.DrillSheet};
  // The three mode items are looked up only when the window lends a menu item lookup; otherwise
  // ModeItems stays as the struct leaves it.
  if (Parts.MenuItem)
    sound.ModeItems = {Parts.MenuItem(QStringLiteral("miWaveSter1")), Parts.MenuItem(QStringLiteral("miWaveMono1")),
                       Parts.MenuItem(QStringLiteral("miWaveOrig1"))};
  sound.ModeMenu = Popup(Parts, "ElPopupMenu5");
  sound.PromptDialog = Parts.PromptDialog;
  FSoundPage = std::make_unique<TCardSound>(State, Services, sound);

  TDictImportControls import;
  import.FolderDialog = Parts.FolderDialog;
  import.ConvBtn = Parts.ConvBtn;
  FDictImport = std::make_unique<TDictImport>(State, Services, import);

  TDocumentControls documents;
  documents.Style = Parts.Style;
  documents.EditorPopup = Parts.EditorPopup;
  // Opening another document waits while a command works on the dictionary.
  documents.DictionaryBusy = [this] {
    // All three units exist by now, because they are built before the documents.
    return FDictImport->Running() || FSoundPage->Importing() || FWordList->Building();
  };
  FDocuments = std::make_unique<TDocuments>(State, Services, documents);

  FLanguages = MakeLanguages(State, Parts);

  FDesktop = std::make_unique<TDesktopServices>(
      State, Services, TDesktopControls{Parts.Window, Popup(Parts, "ElPopupMenu3"), Parts.PromptDialog});
  TDesktopCommands commands;
  commands.MenuItem = Parts.MenuItem;
  // The word list and the drill supply their own help buttons, so both must be built before the
  // desktop.
  commands.HelpButtons = {Parts.HelpButton, FWordList->HelpButton(), FDrill->HelpButton()};
  commands.FolderDialog = Parts.FolderDialog;
  FDesktop->ConnectControls(commands);
  // The search label's and the sound facts' pictures are the desktop's.
  TDesktopServices* desktop = FDesktop.get();
  FCardPages->SearchLabel()->SetImageNeeded([desktop](const QString& name) { return desktop->ElHTMLLabel1ImageNeeded(name); });
  FSoundPage->SoundInfo()->SetImageNeeded([desktop](const QString& name) { return desktop->ElHTMLPanel3ImageNeeded(name); });
}

TFeatureUnits::~TFeatureUnits() {
  // Before the parts they were lent, in a fixed order: the reading modes first, the lists
  // last.
  FReading.reset();
  // Explicit resets fix the order whatever the declaration order of the members; an implicit
  // destruction would follow the declaration order in reverse.
  FDesktop.reset();
  FSoundPage.reset();
  FDictImport.reset();
  FDocuments.reset();
  FCardPages.reset();
  FLanguages.reset();
  FWordList.reset();
  FDrill.reset();
}
