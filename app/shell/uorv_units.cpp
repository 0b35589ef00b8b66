// The main window's feature units: making them on the form's controls, wiring them to one
// another, and the services the units use.

#include "app/cardsound/CardSound.h"
#include "app/cards/CardPages.h"
#include "app/desktop/DesktopServices.h"
#include "app/dialogs/uaboutus.h"
#include "app/dialogs/udailytip.h"
#include "app/dictimport/DictImport.h"
#include "app/documents/Documents.h"
#include "app/documents/dmActions.h"
#include "app/drill/Drill.h"
#include "app/languages/Languages.h"
#include "app/reading/ReadingModes.h"
#include "app/shell/uorv.h"
#include "app/text/AppLog.h"
#include "app/wordlist/WordList.h"
#include "platform/richview/RVPopupMenu.h"
#include "platform/ui/Application.h"
#include "platform/ui/ElBiProgressBar.h"
#include "platform/ui/ElEdit.h"
#include "platform/ui/ElFolderDialog.h"
#include "platform/ui/ElFormCaption.h"
#include "platform/ui/ElMenus.h"
#include "platform/ui/ElPromptDialog.h"
#include "platform/ui/ElStatusBar.h"
#include "platform/ui/ElToolbar.h"
#include "platform/ui/ElXTree.h"
#include "ui_uorv.h"

void Tfrmorv::MakeUnits() {
  // The reading page first: the card panel lies on it.
  MakeReadingModes();
  BindEditorActions();
  TCardControls cards;
  cards.Panel = FReading->CardPanel();
  cards.PromptDialog = ElPromptDialog1;
  cards.ImportChosenSound = [this] { return FSoundPage->ImportChosenFile(); };
  FCardPages = std::make_unique<TCardPages>(*FState, *this, cards);
  MakeListUnits();
  MakeSoundAndImportUnits();

  TDocumentControls documents;
  documents.Style = &RVStyle1;
  documents.EditorPopup = RVAPopupMenu1;
  documents.DictionaryBusy = [this] {
    return (FDictImport && FDictImport->Running()) || (FSoundPage && FSoundPage->Importing()) ||
           (FWordList && FWordList->Building());
  };
  FDocuments = std::make_unique<TDocuments>(*FState, *this, documents);

  TLanguageControls languages;
  languages.Form = this;
  languages.MainMenu = ElMainMenu1;
  languages.FolderDialog = ElFolderDialog1;
  languages.PromptDialog = ElPromptDialog1;
  languages.EditorActions = rvActionsResource ? rvActionsResource->ActionList1 : nullptr;
  languages.MenuItem = [this](const QString& name) { return MenuItem(name); };
  languages.OnItemClick = FState->Life.Handler([this](TElMenuItem* sender) { FLanguages->MenuItemOnClick(sender); });
  languages.OnDailyTipTexts = [this](const TDailyTipTexts& texts) {
    FState->DailyTipTexts = texts;
    FDailyTip->SetTexts(texts);
  };
  FLanguages = std::make_unique<TLanguages>(*FState, languages);

  MakeDesktopUnits();
  WireUnits();
}

void Tfrmorv::WireUnits() {
  TCardPages* cards = FCardPages.get();
  TCardSound* soundPage = FSoundPage.get();
  TCardPlayer* player = &FState->Player;
  // The reading modes show the cards they look up on the card pages; in the editing mode
  // the import button works and the card pages start on the head word page, no sound facts.
  connect(FReading.get(), &TReadingModes::ShowCardPart, cards, &TCardPages::ShowCard);
  connect(FReading.get(), &TReadingModes::ReleaseCardSound, player, [player] { player->UnloadCardSound(); });
  connect(FReading.get(), &TReadingModes::EditingSwitched, FDictImport.get(), &TDictImport::SetEditing);
  connect(FReading.get(), &TReadingModes::EditingSwitched, cards, [cards, soundPage](bool editing) {
    if (editing) {
      soundPage->ClearSoundInfo();
      cards->ShowWordPage();
    }
  });
  // A document's language folder gives the card tabs their pictures and the dictionary.
  FDocuments->OnCardTabPictures = [cards](const TImageList& pictures) { cards->SetTabPictures(pictures); };
  FDocuments->OnDictionaryOpened = [cards] { cards->ShowFirstCard(); };
  FDocuments->OnDictionaryClosed = [cards] { cards->DictionaryClosed(); };
  // Going to the tray hides the hover bubble.
  connect(FDesktop.get(), &TDesktopServices::HideHoverHint, FReading.get(), &TReadingModes::HideHint);
  // After a bulk command the first card shows.
  connect(FDictImport.get(), &TDictImport::ShowCardPart, cards, &TCardPages::ShowCard);
  // A sound added or removed on the sound page is stored by the card pages' update; a
  // card's sound shown on the card pages shows its facts on the sound page.
  connect(soundPage, &TCardSound::UpdateCardFromFields, cards, &TCardPages::tbUpdateRecClick);
  connect(cards, &TCardPages::CardSoundShown, soundPage, &TCardSound::ShowCardSoundInfo);
  // The word list and the drill play their rows' cards (and the drill its word) on the card
  // player, with the sound page's level meter on the row; a saved row shows on the card
  // pages.
  const auto meter = [soundPage](TElXTree*, int column, int row) { soundPage->StartLevelMeter(column, row); };
  connect(FWordList.get(), &TWordList::ShowCardPart, cards, &TCardPages::ShowCard);
  connect(FWordList.get(), &TWordList::PlayCard, player, &TCardPlayer::PlayCard);
  connect(FWordList.get(), &TWordList::StartLevelMeter, soundPage, meter);
  connect(FDrill.get(), &TDrill::PlayCard, player, &TCardPlayer::PlayCard);
  connect(FDrill.get(), &TDrill::PlaySound, player, &TCardPlayer::PlaySound);
  connect(FDrill.get(), &TDrill::StartLevelMeter, soundPage, meter);
}

void Tfrmorv::MakeListUnits() {
  const auto glyph = [this] { return Picture(5); };
  TWordListControls list;
  list.Sheet = ui->ElTabSheet5;
  list.ColumnMenu = ElPopupMenu6;
  list.ProgressBar = ui->ElBiProgressBar1;
  list.PlayGlyph = glyph;
  list.DialogParent = this;
  list.PromptDialog = ElPromptDialog1;
  // A row's sound file is decoded as the sound page imports one, without showing its
  // facts, for the row's card only.
  list.DecodeSoundFile = [this](const QString& path, std::string& mp3) { return FSoundPage->DecodeSoundFile(path, mp3); };
  FWordList = std::make_unique<TWordList>(*FState, *this, list);
  FDrill = std::make_unique<TDrill>(*FState, *this, TDrillControls{ui->ElTabSheet6, ElPopupMenu7, glyph});
}

void Tfrmorv::MakeReadingModes() {
  TReadingControls reading;
  reading.ReadingSheet = ui->ElTabSheet4;
  reading.Style = &RVStyle1;
  reading.Redirect = ui->tbRedirect;
  reading.ReadStep = ui->tbReadStep;
  reading.ReadReplay = ui->tbReadReplay;
  reading.ReadStop = ui->tbReadStop;
  reading.Progress = ui->ElBiProgressBar1;
  reading.EditorPopup = RVAPopupMenu1;
  reading.MenuItem = [this](const QString& name) { return MenuItem(name); };
  reading.HintOwner = this;
  reading.HintImages = [this](const QString& name) {
    return name == QLatin1String("Image0") && !FState->Pictures.empty() ? QPixmap::fromImage(FState->Pictures[0]) : QPixmap();
  };
  FReading = std::make_unique<TReadingModes>(*FState, *this, reading);
}

void Tfrmorv::MakeDesktopUnits() {
  FDailyTip = std::make_unique<TfrmDailyTip>(*FState, [this](int index) { return Picture(index); }, this);
  FDesktop = std::make_unique<TDesktopServices>(*FState, *this,
                                                TDesktopControls{this, ElPopupMenu3, ElPromptDialog1});
  TDesktopCommands commands;
  commands.MenuItem = [this](const QString& name) { return MenuItem(name); };
  // The help buttons of the main tool bar and the list pages.
  commands.HelpButtons = {ui->tbHelpMain, FWordList->HelpButton(), FDrill->HelpButton()};
  commands.FolderDialog = ElFolderDialog1;
  FDesktop->ConnectControls(commands);
  TDesktopServices* desktop = FDesktop.get();
  ui->ElStatusBar1->SetImageNeeded([desktop](const QString& name) { return desktop->ElStatusBar1HTMLImageNeeded(name); });
  FCardPages->SearchLabel()->SetImageNeeded([desktop](const QString& name) { return desktop->ElHTMLLabel1ImageNeeded(name); });
  FSoundPage->SoundInfo()->SetImageNeeded([desktop](const QString& name) { return desktop->ElHTMLPanel3ImageNeeded(name); });
  // The tip of the day and the about box are windows of their own.
  const TWindowLife& life = FState->Life;
  connect(MenuItem(QStringLiteral("smiDailyTip")), &TElMenuItem::Clicked, this, life.Handler([this] { FDailyTip->Execute(); }));
  const auto showAbout = life.Handler(
      [this] { TfrmAboutUs(*FState, FDesktop->Links(), [this](int i) { return Picture(i); }).ShowAbout(); });
  for (const char* name : {"smiAboutUs", "miAbout"})
    connect(MenuItem(QString::fromLatin1(name)), &TElMenuItem::Clicked, this, showAbout);
  connect(ui->tbAboutUs, &QAbstractButton::clicked, this, showAbout);
}

TElMenuItem* Tfrmorv::MenuItem(const QString& name) const {
  for (const auto& [itemName, item] : FMenuItems)
    if (itemName == name)
      return item;
  return FLanguages ? FLanguages->LanguageItem(name) : nullptr;
}

void Tfrmorv::MakeSoundAndImportUnits() {
  TCardSoundControls sound;
  sound.Sheet = FCardPages->SoundSheet();
  TElEdit* headWord = FCardPages->HeadWordEdit();
  sound.HeadWord = [headWord] { return headWord->Text(); };
  sound.MainPages = ui->ElPageControl2;
  sound.MainSheets = {ui->ElTabSheet4, ui->ElTabSheet5, ui->ElTabSheet6};
  sound.WordTree = FWordList->Tree();
  sound.DrillTree = FDrill->Tree();
  sound.ModeItems = {MenuItem(QStringLiteral("miWaveSter1")), MenuItem(QStringLiteral("miWaveMono1")),
                     MenuItem(QStringLiteral("miWaveOrig1"))};
  sound.PromptDialog = ElPromptDialog1;
  sound.ModeMenu = ElPopupMenu5;
  FSoundPage = std::make_unique<TCardSound>(*FState, *this, sound);

  TDictImportControls import;
  import.FolderDialog = ElFolderDialog1;
  import.Editor = FReading->Editor();
  import.ConvBtn = ui->ConvBtn;
  import.ExtendDB = FCardPages->Button(cbExtendDB);
  FDictImport = std::make_unique<TDictImport>(*FState, *this, import);
}

QImage Tfrmorv::Picture(int Index) const {
  return Index >= 0 && static_cast<size_t>(Index) < FState->Pictures.size() ? FState->Pictures[static_cast<size_t>(Index)] : QImage();
}

// --- Services ---
void Tfrmorv::SetCaptionText(const QString& Text) { ElFormCaption1->SetTexts(0, Text); }

void Tfrmorv::SetStatusText(int Panel, const QString& Text) {
  if (Panel >= 0 && Panel < ui->ElStatusBar1->PanelCount())
    ui->ElStatusBar1->Panels(Panel).SetText(Text);
}

void Tfrmorv::SetStatusHtml(const QString& Html) { SetStatusText(1, Html); }

void Tfrmorv::SetProgress(int Percent) {
  FState->ProgressPercent = std::clamp(Percent, 0, 100);
  // Both values, as a reading step sets them: a dark value left by the last reading run
  // would show through.
  ui->ElBiProgressBar1->SetValues(FState->ProgressPercent, FState->ProgressPercent, 100, false);
}

void Tfrmorv::ShowNotice(TMsgDlgType Type, const QString& Caption, const QString& Text) {
  ElPromptDialog1->SetDlgType(Type);
  ElPromptDialog1->SetButtons(QMessageBox::Ok);
  ElPromptDialog1->SetTitle(Caption);
  ElPromptDialog1->SetMessage(Text);
  ElPromptDialog1->Execute();
}

bool Tfrmorv::AskOkCancel(TMsgDlgType Type, const QString& Caption, const QString& Text) {
  ElPromptDialog1->SetDlgType(Type);
  ElPromptDialog1->SetButtons(QMessageBox::Ok | QMessageBox::Cancel);
  ElPromptDialog1->SetTitle(Caption);
  ElPromptDialog1->SetMessage(Text);
  return ElPromptDialog1->Execute() == QMessageBox::Ok;
}

QString Tfrmorv::UIText(int Index) const { return FLanguages->UIText(Index); }
QString Tfrmorv::MessageText(int Index) const { return FLanguages->MessageText(Index); }

void Tfrmorv::LogLine(const QString& Line) {
  if (FState->DebugLevel != 0 && FState->DebugLog)
    FState->DebugLog->Add(Line);
}
