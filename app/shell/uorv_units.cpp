// The main window's feature units: making them on the form's controls, the design's
// handler names as forwarders into them, and the services the units use.

#include "app/cards/CardPages.h"
#include "app/documents/Documents.h"
#include "app/languages/Languages.h"
#include "app/shell/uorv.h"
#include "app/text/AppLog.h"
#include "platform/ui/ElBiProgressBar.h"
#include "platform/ui/ElFormCaption.h"
#include "platform/ui/ElHTMLHint.h"
#include "platform/ui/ElMenus.h"
#include "platform/ui/ElPromptDialog.h"
#include "platform/ui/ElStatusBar.h"
#include "ui_uorv.h"
#include "ui_uorv_cardtranscription.h"
#include "ui_uorv_cardword.h"
#include "ui_uorv_reading.h"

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
  FLanguages = std::make_unique<TLanguages>(*FState, languages);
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
void Tfrmorv::rvActionOpen1OpenFile(TCustomRichView* Editor, const QString& FileName, TRVFileFormat FileFormat) {
  FDocuments->rvActionOpen1OpenFile(Editor, FileName, FileFormat);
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
