// The main window's feature units: made on the parts of the window (app/units), wired to
// one another, and the services the units use.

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
#include "app/units/FeatureUnits.h"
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
  TWindowParts parts;
  parts.Window = this;
  parts.MainMenu = ElMainMenu1;
  parts.MenuItem = [this](const QString& name) { return MenuItem(name); };
  parts.PopupMenu = [this](const QString& name) { return PopupMenu(name); };
  parts.PromptDialog = ElPromptDialog1;
  parts.FolderDialog = ElFolderDialog1;
  parts.Style = &RVStyle1;
  parts.EditorPopup = RVAPopupMenu1;
  parts.EditorActions = rvActionsResource ? rvActionsResource->ActionList1 : nullptr;
  parts.Progress = ui->ElBiProgressBar1;
  parts.ReadingSheet = ui->ElTabSheet4;
  parts.ListSheet = ui->ElTabSheet5;
  parts.DrillSheet = ui->ElTabSheet6;
  parts.Redirect = ui->tbRedirect;
  parts.ReadStep = ui->tbReadStep;
  parts.ReadReplay = ui->tbReadReplay;
  parts.ReadStop = ui->tbReadStop;
  parts.ConvBtn = ui->ConvBtn;
  parts.HelpButton = ui->tbHelpMain;
  parts.Picture = [this](int index) { return Picture(index); };
  FUnits = std::make_unique<TFeatureUnits>(*FState, *this, parts);
  FDailyTip = std::make_unique<TfrmDailyTip>(*FState, [this](int index) { return Picture(index); }, this);
  BindEditorActions();
  WireUnits();
}

void Tfrmorv::WireUnits() {
  TCardPages* cards = &CardPages();
  TCardSound* soundPage = &SoundPage();
  TCardPlayer* player = &FState->Player;
  TWordList* wordList = &WordList();
  TDrill* drill = &Drill();
  TReadingModes* reading = &Reading();
  TDictImport* dictImport = &DictImport();
  // Every way from one unit to another goes through the window's life: once the window
  // has closed, a late signal (an import that ends after the exit) reaches no unit.
  const TWindowLife& life = FState->Life;
  // The card pages, the card player and the sound page follow the card on screen, which the
  // units choose themselves. In the editing mode the import button works and the card
  // pages start on the head word page, no sound facts.
  connect(reading, &TReadingModes::ReleaseCardSound, player, life.Relay([player] { player->UnloadCardSound(); }));
  connect(reading, &TReadingModes::EditingSwitched, dictImport,
          life.Relay([dictImport](bool editing) { dictImport->SetEditing(editing); }));
  connect(reading, &TReadingModes::EditingSwitched, cards, life.Relay([cards, soundPage](bool editing) {
            if (editing) {
              soundPage->ClearSoundInfo();
              cards->ShowWordPage();
            }
          }));
  // A document's language folder gives the card tabs their pictures and the dictionary.
  Documents().OnCardTabPictures = life.Relay([cards](const TImageList& pictures) { cards->SetTabPictures(pictures); });
  Documents().OnDictionaryOpened = life.Relay([cards] { cards->ShowFirstCard(); });
  Documents().OnDictionaryClosed = life.Relay([cards] { cards->DictionaryClosed(); });
  // Going to the tray hides the hover bubble.
  connect(&Desktop(), &TDesktopServices::HideHoverHint, reading, life.Relay([reading] { reading->HideHint(); }));
  // The card pages' extend button runs the extension (after a bulk command the card on
  // screen is the first card).
  connect(cards, &TCardPages::ExtendRequested, dictImport, life.Relay([dictImport] { dictImport->tbExtendDBClick(); }));
  // A sound added or removed on the sound page is stored by the card pages' update.
  connect(soundPage, &TCardSound::UpdateCardFromFields, cards, life.Relay([cards] { cards->tbUpdateRecClick(); }));
  // The word list and the drill play their rows' cards (and the drill its word) on the card
  // player, with the sound page's level meter on the row.
  const auto meter = life.Relay([soundPage](TElXTree*, int column, int row) { soundPage->StartLevelMeter(column, row); });
  const auto playCard = life.Relay([player](int index) { player->PlayCard(index); });
  connect(wordList, &TWordList::PlayCard, player, playCard);
  connect(wordList, &TWordList::StartLevelMeter, soundPage, meter);
  connect(drill, &TDrill::PlayCard, player, playCard);
  connect(drill, &TDrill::PlaySound, player, life.Relay([player](const std::string& mp3) { player->PlaySound(mp3); }));
  connect(drill, &TDrill::StartLevelMeter, soundPage, meter);
  connect(soundPage, &TCardSound::RowLevel, wordList,
          life.Relay([wordList](int column, int row, int level) { wordList->ShowRowLevel(column, row, level); }));
  connect(soundPage, &TCardSound::RowLevel, drill,
          life.Relay([drill](int column, int row, int level) { drill->ShowRowLevel(column, row, level); }));
  connect(soundPage, &TCardSound::RowSoundEnded, wordList,
          life.Relay([wordList](int column, int row) { wordList->ResetRowLevel(column, row); }));
  connect(soundPage, &TCardSound::RowSoundEnded, drill,
          life.Relay([drill](int column, int row) { drill->ResetRowLevel(column, row); }));
  // The status bar's pictures are the desktop's; the tip of the day and the about box are
  // windows of their own, and the tip window takes its texts with each language.
  TDesktopServices* desktop = &Desktop();
  ui->ElStatusBar1->SetImageNeeded([desktop](const QString& name) { return desktop->ElStatusBar1HTMLImageNeeded(name); });
  Languages().OnDailyTipTexts = life.Relay([this](const TDailyTipTexts& texts) {
    FState->DailyTipTexts = texts;
    FDailyTip->SetTexts(texts);
  });
  connect(MenuItem(QStringLiteral("smiDailyTip")), &TElMenuItem::Clicked, this, life.Handler([this] { FDailyTip->Execute(); }));
  const auto showAbout = life.Handler(
      [this] { TfrmAboutUs(*FState, Desktop().Links(), [this](int i) { return Picture(i); }).ShowAbout(); });
  for (const char* name : {"smiAboutUs", "miAbout"})
    connect(MenuItem(QString::fromLatin1(name)), &TElMenuItem::Clicked, this, showAbout);
  connect(ui->tbAboutUs, &QAbstractButton::clicked, this, showAbout);
}

TElMenuItem* Tfrmorv::MenuItem(const QString& name) const {
  for (const auto& [itemName, item] : FMenuItems)
    if (itemName == name)
      return item;
  return FUnits ? Languages().LanguageItem(name) : nullptr;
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

// While the units are being made there are no language texts yet.
QString Tfrmorv::UIText(int Index) const { return FUnits ? Languages().UIText(Index) : QString(); }
QString Tfrmorv::MessageText(int Index) const { return FUnits ? Languages().MessageText(Index) : QString(); }

void Tfrmorv::LogLine(const QString& Line) {
  if (FState->DebugLevel != 0 && FState->DebugLog)
    FState->DebugLog->Add(Line);
}
