// The main window's lifecycle: the form, FormCreate step by step, the show and close
// handlers, destruction, resizing and the sound library's error box.

#include "app/shell/uorv.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>

#include "app/cards/CardPages.h"
#include "app/cardsound/CardSound.h"
#include "app/dictimport/DictImport.h"
#include "app/core/Settings.h"
#include "app/desktop/DesktopServices.h"
#include "app/dialogs/udailytip.h"
#include "app/documents/Documents.h"
#include "app/documents/dmActions.h"
#include "app/drill/Drill.h"
#include "app/graphics/GraphicsConvert.h"
#include "app/graphics/uresource.h"
#include "app/languages/Languages.h"
#include "app/reading/ReadingModes.h"
#include "app/start/UnitRecentList.h"
#include "app/text/AppLog.h"
#include "app/wordlist/WordList.h"
#include "dictionary/DBQuarrin.h"
#include "dictionary/HelperRoutines.h"
#include "platform/core/Registry.h"
#include "platform/richview/RVRuler.h"
#include "platform/ui/Application.h"
#include "platform/ui/ElFolderDialog.h"
#include "platform/ui/ElPromptDialog.h"
#include "platform/ui/HtmlHelp.h"
#include "platform/ui/MessageBox.h"
#include "ui_uorv.h"

namespace uorv {
Tfrmorv* frmorv = nullptr;
}  // namespace uorv

using namespace uorv;

std::unique_ptr<Tfrmorv> Tfrmorv::Create(const TfrmorvOptions& options) {
  std::unique_ptr<Tfrmorv> form(new Tfrmorv(options));
  if (!form->FormCreate(options))
    return nullptr;
  return form;
}

Tfrmorv::Tfrmorv(const TfrmorvOptions& options)
    : FState(std::make_unique<TAppState>()),
      Quarrin1(FState->Quarrin1),
      ui(std::make_unique<Ui::frmorv>()) {
  frmorv = this;
  FState->ExeDir = options.ExeDir.isEmpty() ? QCoreApplication::applicationDirPath() + QLatin1Char('/')
                                            : options.ExeDir;
  SetUpForm();
  MakeUnits();
  // The engine's texts of a damaged dictionary name no file: the box says which one.
  TApplication::SetExceptionDecorator([this](const std::exception& error, const QString& text) {
    if (!dynamic_cast<const EDBQuarrinError*>(&error) && !dynamic_cast<const EDecompressionError*>(&error))
      return text;
    // A text that names a file already (the import names its source) keeps it.
    const QString store = QString::fromStdU16String(FState->Quarrin1.StorePath());
    if (store.isEmpty() || text.contains(QLatin1Char('/')))
      return text;
    return QStringLiteral("The dictionary %1: %2").arg(store, text);
  });
  // Centred on the screen, also where no window manager places it.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

Tfrmorv::~Tfrmorv() {
  // FormDestroy: the recent-files list writes itself to the registry; a failure shows as
  // the settings' does.
  if (FState->RecentList)
    RunHandler([this] { FState->RecentList->Save(); }, this);
  FState->RecentList.reset();
  TApplication::SetExceptionDecorator(nullptr);
  // The editor actions module outlives the window: none of its hooks may call into it.
  if (rvActionsResource) {
    rvActionsResource->OnNew = nullptr;
    rvActionsResource->OnOpenFile = nullptr;
    rvActionsResource->OnDocumentFileChange = nullptr;
    rvActionsResource->ActionList1->CanExecute = nullptr;
    rvActionsResource->ActionList1->NewDocumentFolder = nullptr;
  }
  FState->DebugLog = nullptr;
  FLog.reset();
  FState->Player.UnloadCardSound();
  if (FAudioStarted)
    StopAudio();
  FState->TopEditor = nullptr;
  // The units and the controls go before the style sheet and the components they use.
  FDailyTip.reset();
  FUnits.reset();
  delete takeCentralWidget();
  if (frmorv == this)
    frmorv = nullptr;
}

bool Tfrmorv::FormCreate(const TfrmorvOptions& options) {
  // This run's version and the log (the program's entry seeds the generator).
  TAppState& state = *FState;
  RunHandler([] { WriteAppVersion(); });
  state.DebugLevel = ReadDebugLevel(state.ExeDir.toStdString());
  if (state.DebugLevel != 0) {
    FLog = std::make_unique<TDebugLog>();
    FLog->Start(state.ExeDir, state.DebugLevel);
    state.DebugLog = FLog.get();
  }
  state.UILanguage = TIsLangID{};
  if (!StartAudio(options))
    return false;
  RunHandler([this] { Languages().BuildLanguageMenu(); });
  ElFolderDialog1->SetDialogTitle(QStringLiteral("Open Databases"));
  ElFolderDialog1->SetPrompt(QStringLiteral("Please choose folder"));
  state.ShowTipsAtStart = true;
  FUICodePage = 1252;
  TCustomRichView* TopEditor = state.TopEditor;
  // A large text shows its loading in the status bar's bar, empty again when done, and
  // the window paints meanwhile; what the user does waits until the text is in.
  TopEditor->OnProgress = state.Life.Handler([this](int percent) {
    const bool done = percent >= 100;
    ui->ElBiProgressBar1->SetCaption(done ? QString() : QStringLiteral("Opening the text... %1 %").arg(percent));
    SetProgress(done ? 0 : percent);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  });
  TopEditor->SetShowHint(true);
  RunHandler([this] { MakeImages(); });
  SetUpControls();
  RunHandler([this] { ReadSettings(); });
  RunHandler([this] { Languages().CheckStartupLanguage(); });
  FState->CardLists.ClearWordLists();
  RunHandler([this] {
    FState->RecentList = std::make_unique<TRecentList>(
        kOrvanaAppKey, 7, 0, ElMainMenu1,
        FState->Life.Handler(
            [this](const std::string& fileName) { Documents().OpenRecentDocument(QString::fromStdString(fileName)); }));
  });
  // Hover hints are on at every start, whatever the settings hold.
  state.StudyState.ShowHoverHints = true;
  Documents().OpenLastDocument();
  RunHandler([this] { PrepareEditorActions(); });
  Reading().Ruler()->hide();
  static_cast<TRVRuler*>(Reading().Ruler())->UpdateRulerMargins();
  SetCaptionText(QStringLiteral("Orvana - ") + state.StudyState.DocFileName);
  ui->tbReadStep->SetImageIndex(2);
  ui->tbReadReplay->SetImageIndex(4);
  ui->tbRedirect->SetImageIndex(0);
  CardPages().Button(cbAddRec)->setEnabled(false);
  if (CardPages().Pages()->ActivePage() != CardPages().WordSheet())
    CardPages().Pages()->SetActivePage(CardPages().WordSheet());
  return true;
}

bool Tfrmorv::StartAudio(const TfrmorvOptions& options) {
  // Message texts 0 to 2 before any language file is applied.
  Languages().LoadStartupMessageTexts();
  const DWORD version = options.AudioVersion ? options.AudioVersion() : BASS_GetVersion();
  if (HighWord(version) != 0x0203) {
    ShowAudioError(MessageText(1));
    return false;
  }
  bool started = BASS_RecordInit(-1) != BASS_FALSE;
  if (started)
    started = BASS_Init(-1, 44100, 0, this, nullptr) != BASS_FALSE;
  if (!started) {
    // The failed start's code, before the frees replace it.
    const int code = BASS_ErrorGetCode();
    BASS_RecordFree();
    BASS_Free();
    ShowAudioError(MessageText(2), code);
    return false;
  }
  FAudioStarted = true;
  return true;
}

void Tfrmorv::StopAudio() {
  BASS_RecordFree();
  BASS_Free();
  FAudioStarted = false;
}

void Tfrmorv::ShowAudioError(const QString& Msg) { ShowAudioError(Msg, BASS_ErrorGetCode()); }

void Tfrmorv::ShowAudioError(const QString& Msg, int ErrorCode) {
  TMessageBox::Show(this, QMessageBox::Critical, MessageText(0),
                    Msg + QStringLiteral("\r\n(Error code: ") + QString::number(ErrorCode) + QLatin1Char(')'),
                    QMessageBox::Ok);
}

void Tfrmorv::MakeImages() {
  FState->Pictures.clear();
  // 0 and 1 are Windows bitmaps drawn transparent.
  for (const char* name : {"HintInfo", "Search"})
    FState->Pictures.push_back(TransparentBitmap(LoadRCDataPicture(name, "BMP").convertToFormat(QImage::Format_BGR888)));
  for (const char* name : {"Zeduzuravi", "SoundFile", "ArrowDownRed", "ImgBtn1", "Parrot"})
    FState->Pictures.push_back(IconResourceToBitmap(name));
}

void Tfrmorv::SetUpControls() {
  FState->ProgressPercent = 0;
  ui->ElBiProgressBar1->SetValues(0, 0, 100, false);
  FState->SavedSwitch = true;
  // The main pages' tags follow the card pages' 0 to 2.
  ui->ElTabSheet4->SetTag(3);
  ui->ElTabSheet5->SetTag(4);
  ui->ElTabSheet6->SetTag(5);
}

void Tfrmorv::ReadSettings() {
  TMiscSettings settings;
  settings.Load((FState->ExeDir + QStringLiteral("misc.ini")).toStdString());
  TAppState& state = *FState;
  TIsLangID& UILanguage = state.UILanguage;
  state.Charset = settings.Charset;
  FUICodePage = settings.UICodePage;
  RVStyle1.TextStyles[0].Charset = state.Charset;
  UILanguage.SavedNumber = settings.SavedNumber;
  UILanguage.LangCode = QString::fromStdString(settings.LangCode);
  UILanguage.SavedFlag = settings.SavedFlag;
  Reading().SetReadingFrame(settings.ReadingFrame);
  state.StudyState.SavedText = QString::fromStdU16String(settings.SavedText);
  state.SavedSwitch = settings.SavedSwitch;
}

void Tfrmorv::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // A window coming back from being minimised is no new showing.
  if (!event->spontaneous())
    FormShow();
}

void Tfrmorv::FormShow() {
  if (FState->Life.Closed())
    return;
  if (FState->ShowTipsAtStart)
    QCoreApplication::postEvent(this, new QEvent(kShowDailyTipEvent));
  RunHandler([this] { Languages().ApplyLanguage(); });
  // From now on showing a card plays its sound.
  FState->Sound.AutoPlay = true;
}

bool Tfrmorv::event(QEvent* event) {
  if (event->type() == kShowDailyTipEvent) {
    WMShowDailyTip();
    return true;
  }
  return QMainWindow::event(event);
}

void Tfrmorv::WMShowDailyTip() {
  if (FState->Life.Closed())
    return;
  ++FDailyTipRequests;
  FDailyTip->Execute();
}

void Tfrmorv::closeEvent(QCloseEvent* event) {
  if (FState->Life.Closed() || FormClose()) {
    event->accept();
    // Closing a window hidden in the tray ends no event loop by itself.
    if (!isVisible())
      QCoreApplication::quit();
  } else {
    event->ignore();
  }
}

bool Tfrmorv::FormClose() {
  if (!AskOkCancel(TMsgDlgType::mtConfirmation, QStringLiteral("Orvana"), ElPromptDialog1->Texts(10)))
    return false;
  // Unsaved edits are saved or given up first; Cancel keeps the window.
  bool keep = false;
  RunHandler([this, &keep] { keep = !Documents().ConfirmSaveChanges(); });
  if (keep)
    return false;

  // From here on late handlers find the window closed and leave it alone.
  FState->Life.Close();
  FState->Pictures.clear();
  FState->Player.UnloadCardSound();

  TAppState& state = *FState;

  RunHandler([this] { WriteSettings(); });
  // Apart: a settings file that cannot be written must not cost the last document.
  // The document on screen; a new one not saved yet leaves the last one stored.
  if (!state.DocPath.isEmpty())
    RunHandler([&state] { WriteRegString("LastDoc", "DirPath", state.DocPath.toStdString()); });
  FState->Player.StopSound();
  StopAudio();
  HtmlHelpCloseAll();
  return true;
}

void Tfrmorv::WriteSettings() {
  const TAppState& state = *FState;
  const TIsLangID& UILanguage = state.UILanguage;
  const TAttStudy& StudyState = state.StudyState;
  TMiscSettings settings;
  settings.Charset = state.Charset;
  settings.UICodePage = FUICodePage;
  settings.LangIndex = UILanguage.LangIndex;
  settings.SavedNumber = UILanguage.SavedNumber;
  settings.LangCode = UILanguage.LangCode.toStdString();
  settings.SavedFlag = UILanguage.SavedFlag;
  settings.ReadingMode = StudyState.ReadingMode;
  settings.ReadingFrame = Reading().ReadingFrame();
  settings.SavedText = StudyState.SavedText.toStdU16String();
  settings.DocFileName = StudyState.DocFileName.toStdString();
  settings.ShowHoverHints = StudyState.ShowHoverHints;
  settings.SavedSwitch = state.SavedSwitch;
  settings.Save((state.ExeDir + QStringLiteral("misc.ini")).toStdString());
}

void Tfrmorv::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  FormResize();
}

bool Tfrmorv::eventFilter(QObject* watched, QEvent* event) {
  // The reading page is laid out after the window's own resize.
  if (watched == ui->ElTabSheet4 && event->type() == QEvent::Resize)
    FormResize();
  return QMainWindow::eventFilter(watched, event);
}

void Tfrmorv::FormResize() { CardPages().FitToReadingPage(ui->ElTabSheet4->width()); }

void Tfrmorv::smiExitClick() { close(); }

void Tfrmorv::tbExitClick() { close(); }
