// The main window's feature units: making them on the form's controls, the design's
// handler names as forwarders into them, and the services the units use.

#include "app/cards/CardPages.h"
#include "app/desktop/DesktopServices.h"
#include "app/dialogs/uaboutus.h"
#include "app/dialogs/udailytip.h"
#include "app/documents/Documents.h"
#include "app/languages/Languages.h"
#include "app/shell/uorv.h"
#include "app/text/AppLog.h"
#include "platform/ui/Application.h"
#include "platform/ui/ElBiProgressBar.h"
#include "platform/ui/ElFolderDialog.h"
#include "platform/ui/ElFormCaption.h"
#include "platform/ui/ElHTMLHint.h"
#include "platform/ui/ElMenus.h"
#include "platform/ui/ElPromptDialog.h"
#include "platform/ui/ElStatusBar.h"
#include "platform/ui/ElToolbar.h"
#include "ui_uorv.h"
#include "ui_uorv_cardtranscription.h"
#include "ui_uorv_cardword.h"
#include "ui_uorv_reading.h"
#include "ui_uorv_drill.h"
#include "ui_uorv_wordlist.h"

void Tfrmorv::MakeUnits() {
  FCardPages = std::make_unique<TCardPages>(
      FState->Quarrin1, *this,
      TCardControls{uiCardWord->ElEdit1, uiCardWord->ElEdit2, uiCardTranscription->ElEdit3});

  TDocumentControls documents;
  documents.Style = &RVStyle1;
  documents.CardPages = uiReading->ElPageControl1;
  documents.CardSheets = {uiReading->ElTabSheet1, uiReading->ElTabSheet2, uiReading->ElTabSheet3};
  documents.CardImages = &ImageList3;
  documents.EditorPopup = RVAPopupMenu1;
  FDocuments = std::make_unique<TDocuments>(*FState, *this, documents);
  FDocuments->OnDictionaryOpened = [this] { ShowOpenedDictionary(); };

  TLanguageControls languages;
  languages.Form = this;
  languages.MainMenu = ElMainMenu1;
  languages.FolderDialog = ElFolderDialog1;
  languages.PromptDialog = ElPromptDialog1;
  languages.SearchLabel = uiReading->ElHTMLLabel1;
  languages.ReadingSheet = ui->ElTabSheet4;
  languages.Redirect = ui->tbRedirect;
  languages.MenuItem = [this](const QString& name) { return MenuItem(name); };
  languages.OnItemClick = [this](TElMenuItem* sender) { MenuItemOnClick(sender); };
  languages.OnDailyTipTexts = [this](const QStringList& values) { FDailyTip->SetTexts(values); };
  FLanguages = std::make_unique<TLanguages>(*FState, languages);
  MakeDesktopUnits();
}

void Tfrmorv::MakeDesktopUnits() {
  FDailyTip = std::make_unique<TfrmDailyTip>(*FState, [this](int index) { return Picture(index); }, this);
  FDesktop = std::make_unique<TDesktopServices>(*FState, *this, *this,
                                                TDesktopControls{this, ElPopupMenu3, ElPromptDialog1});
  const auto onClick = [this](const char* name, auto handler) {
    connect(MenuItem(QString::fromLatin1(name)), &TElMenuItem::Clicked, this, [this, handler] {
      if (!FClosed) RunStep([this, handler] { (this->*handler)(); });
    });
  };
  onClick("miShowWindow", &Tfrmorv::miShowWindowClick);
  onClick("miHideWindow", &Tfrmorv::miHideWindowClick);
  onClick("miShowBalloonHint", &Tfrmorv::miShowBalloonHintClick);
  onClick("smiDailyTip", &Tfrmorv::smiDailyTipClick);
  onClick("smiOnline", &Tfrmorv::smiOnlineClick);
  onClick("smiUpdates", &Tfrmorv::smiUpdatesClick);
  onClick("smiTechSupp", &Tfrmorv::smiTechSuppClick);
  onClick("smiAboutUs", &Tfrmorv::smiAboutUsClick);
  onClick("miAbout", &Tfrmorv::smiAboutUsClick);
  for (const char* name : {"smiTopics", "miHelp"}) {
    TElMenuItem* item = MenuItem(QString::fromLatin1(name));
    connect(item, &TElMenuItem::Clicked, this, [this, item] { smiTopicsClick(item); });
  }
  for (QAbstractButton* button : {static_cast<QAbstractButton*>(ui->tbHelpMain),
                                  static_cast<QAbstractButton*>(uiWordList->ElToolButton63),
                                  static_cast<QAbstractButton*>(uiDrill->ElToolButton70)})
    connect(button, &QAbstractButton::clicked, this, [this, button] { smiTopicsClick(button); });
  connect(ui->tbAboutUs, &QAbstractButton::clicked, this, [this] {
    if (!FClosed) RunStep([this] { smiAboutUsClick(); });
  });
  connect(ElFolderDialog1, &TElFolderDialog::CustomButtonClick, this, &Tfrmorv::ElFolderDialog1CustomButtonClick);
  if (TApplication* app = TApplication::Instance())
    connect(app, &TApplication::Hint, this, [this](const QString& hint) {
      if (!FClosed) ApplicationEvents1Hint(hint);
    });
}

TElMenuItem* Tfrmorv::MenuItem(const QString& name) const {
  for (const auto& [itemName, item] : FMenuItems)
    if (itemName == name)
      return item;
  return FLanguages ? FLanguages->LanguageItem(name) : nullptr;
}

void Tfrmorv::ShowOpenedDictionary() {
  FCardPages->LoadWordLists();
  if (Quarrin1.RecordCount() > 0) {
    Quarrin1.MoveTo(0);
    FCardPages->ShowCard(cpAll);
  } else {
    FCardPages->ClearCard();
  }
}

// --- Documents ---
void Tfrmorv::LoadTextDocument(TCustomRichView* Editor, const QString& FileName) {
  FDocuments->LoadTextDocument(Editor, FileName);
}
bool Tfrmorv::OpenDictionaryFor(const QString& FileName) { return FDocuments->OpenDictionaryFor(FileName); }
void Tfrmorv::OpenRecentDocument(const QString& FileName) {
  if (!FClosed) FDocuments->OpenRecentDocument(FileName);
}
void Tfrmorv::rvActionNew1New() { FDocuments->rvActionNew1New(); }
void Tfrmorv::rvActionOpen1OpenFile(TCustomRichView* Editor, const QString& FileName) {
  FDocuments->rvActionOpen1OpenFile(Editor, FileName);
}
void Tfrmorv::rvActionSave1DocumentFileChange(TCustomRichView* Editor, const QString& FileName, bool IsNew) {
  FDocuments->rvActionSave1DocumentFileChange(Editor, FileName, IsNew);
}
void Tfrmorv::EditorMouseEnter(QObject*) {}
void Tfrmorv::EditorMouseLeave(QObject*) {
  if (FHoverHint) FHoverHint->ReleaseHint();
}
void Tfrmorv::RVAPopupMenu1Popup(QObject* Sender) {
  if (!FClosed) FDocuments->RVAPopupMenu1Popup(Sender);
}
uint16_t Tfrmorv::DocCodePage() const { return FDocuments->DocCodePage(); }

// --- Card pages ---
void Tfrmorv::ShowCard(TCardPart Part) { FCardPages->ShowCard(Part); }
void Tfrmorv::ClearCard() { FCardPages->ClearCard(); }
void Tfrmorv::ShowRecordNumber() { FCardPages->ShowRecordNumber(); }
void Tfrmorv::LoadWordLists() { FCardPages->LoadWordLists(); }
const std::array<QStringList, 3>& Tfrmorv::WordLists() const { return FCardPages->WordLists(); }

// --- Languages ---
void Tfrmorv::BuildLanguageMenu() { FLanguages->BuildLanguageMenu(); }
void Tfrmorv::CheckStartupLanguage() { FLanguages->CheckStartupLanguage(); }
void Tfrmorv::ApplyLanguage() {
  if (!FClosed) FLanguages->ApplyLanguage();
}
void Tfrmorv::MenuItemOnClick(TElMenuItem* Sender) {
  if (!FClosed) FLanguages->MenuItemOnClick(Sender);
}
QString Tfrmorv::AtSignsToLines(const QString& Text) { return TLanguages::AtSignsToLines(Text); }

// --- Desktop services, the tip of the day and the about box ---
void Tfrmorv::AnimateTray(bool ToTray, bool ForceAnimation) { FDesktop->AnimateTray(ToTray, ForceAnimation); }
void Tfrmorv::CoolTrayIcon1MinimizeToTray() { FDesktop->CoolTrayIcon1MinimizeToTray(); }
void Tfrmorv::CoolTrayIcon1Click() { FDesktop->CoolTrayIcon1Click(); }
void Tfrmorv::miShowWindowClick() { FDesktop->miShowWindowClick(); }
void Tfrmorv::miHideWindowClick() { FDesktop->miHideWindowClick(); }
void Tfrmorv::miShowBalloonHintClick() { FDesktop->miShowBalloonHintClick(); }
THelpWindow* Tfrmorv::smiTopicsClick(QObject* Sender) { return FDesktop->smiTopicsClick(Sender); }
THelpWindow* Tfrmorv::ElFolderDialog1CustomButtonClick() { return FDesktop->ElFolderDialog1CustomButtonClick(); }
void Tfrmorv::smiDailyTipClick() { FDailyTip->Execute(); }
void Tfrmorv::smiAboutUsClick() { TfrmAboutUs(*FState, FDesktop->Links(), [this](int i) { return Picture(i); }).ShowAbout(); }
void Tfrmorv::smiOnlineClick() { FDesktop->smiOnlineClick(); }
void Tfrmorv::smiUpdatesClick() { FDesktop->smiUpdatesClick(); }
void Tfrmorv::smiTechSuppClick() { FDesktop->smiTechSuppClick(); }
void Tfrmorv::ApplicationEvents1Hint(const QString& Hint) { FDesktop->ApplicationEvents1Hint(Hint); }
void Tfrmorv::ApplicationEvents1ShowHint() { FDesktop->ApplicationEvents1ShowHint(); }
QPixmap Tfrmorv::ElHTMLHint1ImageNeeded(const QString& Name) const {
  return FDesktop ? FDesktop->ElHTMLHint1ImageNeeded(Name) : QPixmap();
}
QPixmap Tfrmorv::ElStatusBar1HTMLImageNeeded(const QString& Name) const {
  return FDesktop ? FDesktop->ElStatusBar1HTMLImageNeeded(Name) : QPixmap();
}
QPixmap Tfrmorv::ElHTMLLabel1ImageNeeded(const QString& Name) const {
  return FDesktop ? FDesktop->ElHTMLLabel1ImageNeeded(Name) : QPixmap();
}
QPixmap Tfrmorv::ElHTMLPanel3ImageNeeded(const QString& Name) const {
  return FDesktop ? FDesktop->ElHTMLPanel3ImageNeeded(Name) : QPixmap();
}
QString Tfrmorv::DailyTip(int Index) const { return FDailyTip->Tip(Index); }
QImage Tfrmorv::Picture(int Index) const {
  return Index >= 0 && static_cast<size_t>(Index) < FImages.size() ? FImages[static_cast<size_t>(Index)] : QImage();
}
void Tfrmorv::HideHoverHint() {
  if (FHoverHint) FHoverHint->ReleaseHint();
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
  ui->ElBiProgressBar1->SetLightValue(FState->ProgressPercent);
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
