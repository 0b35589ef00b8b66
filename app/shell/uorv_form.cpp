// The main window's form as designed: the controls of resources/forms/uorv.ui, its menus
// turned into the menu items of our controls, the values the form gives its controls and
// components, and the wiring of the handlers built so far.
//
// The designer keeps what Qt Designer cannot express of our controls as dynamic
// properties: "Caption", "ImageIndex", "Hint", "PullDownMenu" (tool buttons and tab
// sheets), "Images" (the image list of a tool bar or page control, by resource name),
// "ShowCaption", "Multiline" and "Text" (edits).

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

#include <map>

#include "app/documents/Documents.h"
#include "app/documents/dmActions.h"
#include "app/graphics/uresource.h"
#include "app/shell/uorv.h"
#include "platform/richview/RVPopupMenu.h"
#include "platform/richview/RVRuler.h"
#include "platform/ui/ElFolderDialog.h"
#include "platform/ui/ElFormCaption.h"
#include "platform/ui/ElMenus.h"
#include "platform/ui/ElPromptDialog.h"
#include "platform/ui/Timer.h"
#include "ui_uorv.h"
#include "ui_uorv_cardsound.h"
#include "ui_uorv_cardtranscription.h"
#include "ui_uorv_cardword.h"
#include "ui_uorv_drill.h"
#include "ui_uorv_reading.h"
#include "ui_uorv_wordlist.h"

using namespace uorv;

namespace {

// The prompt texts as the form gives them; the language file replaces 0 to 7 and 10.
constexpr const char* kPromptTexts[TElPromptDialog::kTextCount] = {
    "Record already exists!",
    "Attention!\r\nKey field is empty!",
    "Remove current record ''%s''?",
    "Remove all records?",
    "Update record ''%s''?",
    "Charset does not conform of codepage!",
    "Connection to Internet!",
    "Connection to Internet is required!",
    "",
    "",
    "Exit the program Orvana?",
    "Error : Unrecognized Format.",
    "Error : Unknown file type.",
};

QString DesignedString(const QObject* object, const char* name) {
  return object->property(name).toString();
}

// Copies the items of a designed menu into target, keeping names, captions and checks,
// and collects the designed actions for deletion.
void CopyMenu(const QMenu* source, TElMenuItem* target, std::vector<std::pair<QString, TElMenuItem*>>& names,
              std::vector<QAction*>& designed) {
  for (QAction* action : source->actions()) {
    if (action->isSeparator()) {
      target->Add(QStringLiteral("-"));
      continue;
    }
    if (const QMenu* sub = action->menu()) {
      TElMenuItem* item = target->Add(sub->title());
      item->setObjectName(sub->objectName());
      names.emplace_back(item->objectName(), item);
      CopyMenu(sub, item, names, designed);
      continue;
    }
    TElMenuItem* item = target->Add(action->text());
    item->setObjectName(action->objectName());
    item->setProperty("Action", action->property("Action"));
    item->SetChecked(action->isChecked());
    item->SetEnabled(action->isEnabled());
    names.emplace_back(item->objectName(), item);
    designed.push_back(action);
  }
}

}  // namespace

void Tfrmorv::SetUpForm() {
  ui->setupUi(this);
  // Each page's controls come from a form of their own, the card pages' after the reading
  // page that holds their sheets.
  uiReading->setupUi(ui->ElTabSheet4);
  uiCardWord->setupUi(uiReading->ElTabSheet1);
  uiCardTranscription->setupUi(uiReading->ElTabSheet2);
  uiCardSound->setupUi(uiReading->ElTabSheet3);
  uiWordList->setupUi(ui->ElTabSheet5);
  uiDrill->setupUi(ui->ElTabSheet6);
  setObjectName(QStringLiteral("frmorv"));
  ConvertDesignedMenus();

  ElPromptDialog1 = new TElPromptDialog(this);
  ElPromptDialog1->setObjectName(QStringLiteral("ElPromptDialog1"));
  ElPromptDialog1->SetDlgType(TMsgDlgType::mtWarning);
  for (int i = 0; i < TElPromptDialog::kTextCount; ++i)
    ElPromptDialog1->SetTexts(i, QString::fromLatin1(kPromptTexts[i]));
  ElFolderDialog1 = new TElFolderDialog(this);
  ElFolderDialog1->setObjectName(QStringLiteral("ElFolderDialog1"));
  ElFolderDialog1->SetShowCustomButton(true);
  ElFolderDialog1->SetCustomButtonCaption(QStringLiteral("Help"));
  ElFormCaption1 = new TElFormCaption(this);
  ElFormCaption1->setObjectName(QStringLiteral("ElFormCaption1"));

  const auto makeTimer = [this](const char* name, int interval) {
    auto* timer = new TTimer(this);
    timer->setObjectName(QString::fromLatin1(name));
    timer->SetEnabled(false);
    timer->SetInterval(interval);
    return timer;
  };
  TimerStep = makeTimer("TimerStep", 33);
  TimerReplay = makeTimer("TimerReplay", 1000);
  TimerVU = makeTimer("TimerVU", 33);
  TimerPos = makeTimer("TimerPos", 20);
  TimerUpdate = makeTimer("TimerUpdate", 1000);

  // The working dictionary as the form sets it.
  Quarrin1.SetDatabaseName(u"Common (EN)");
  Quarrin1.SetRootDirStore(u"store/");
  Quarrin1.SetDefaultStoreExt(u".dbf");
  Quarrin1.SetDefaultIndexExt(u".nav");
  Quarrin1.SetAutoBackUp(true);
  Quarrin1.SetDefaultChildFolder(u"en/");
  const std::vector<std::u16string> children = {u"ar", u"bg", u"ch",  u"fr",  u"he",  u"de",
                                                u"ja", u"ru", u"es", u"lao", u"prbr"};
  Quarrin1.SetChildrenArray(&children);

  uiReading->RichViewEdit1->SetStyle(&RVStyle1);
  uiReading->RVRuler1->SetRichViewEdit(uiReading->RichViewEdit1);
  RVAPopupMenu1 = new TRVAPopupMenu(this);
  RVAPopupMenu1->setObjectName(QStringLiteral("RVAPopupMenu1"));
  RVAPopupMenu1->OnPopup = FState->Life.Handler([this](QObject* sender) { FDocuments->RVAPopupMenu1Popup(sender); });
  BindEditorActions();
  ui->ElStatusBar1->AddPanel(90);
  ui->ElStatusBar1->AddPanel(0, TElStatusPanelStyle::HTML);
  // Both lines of the sound's information show, smaller where the card pages are low.
  uiCardSound->ElHTMLPanel3->SetShrinkToFit(true);
  uiCardSound->ElFileNameEdit1->SetFilter(QStringLiteral(
      "Windows PCM (*.wav)|*.wav|mp3PRO\u00AE (FhG) (*.mp3)|*.mp3|Windows Media Audio (*.wma)|*.wma|"
      "Ogg (*.ogg) <OggFile>|*.ogg|All Files (*.*)|*.*"));
  uiCardSound->ElBiProgressBar2->SetScale(32768);

  RunHandler([this] { ApplyDesignedValues(); });
  ui->ElTabSheet4->installEventFilter(this);

  connect(MenuItem(QStringLiteral("smiExit")), &TElMenuItem::Clicked, this, &Tfrmorv::smiExitClick);
  connect(MenuItem(QStringLiteral("miExit")), &TElMenuItem::Clicked, this, &Tfrmorv::tbExitClick);
  connect(ui->tbExit, &QAbstractButton::clicked, this, &Tfrmorv::tbExitClick);
}

void Tfrmorv::BindEditorActions() {
  if (!rvActionsResource)
    return;
  TRVActionList* actions = rvActionsResource->ActionList1;
  RVAPopupMenu1->ActionsResource = actions;
  // A new document's dialogs start in the store folder of the open dictionary's language.
  actions->NewDocumentFolder = [this] {
    const TAppState& state = State();
    const QString language = state.ExeDir + QStringLiteral("store/") + QDir(state.DocDir).dirName();
    return !state.DocDir.isEmpty() && QFileInfo(language).isDir() ? language
                                                                  : state.ExeDir + QStringLiteral("store");
  };
  // The window has one document editor: every action works on it.
  for (int i = 0; i < actions->Count(); ++i)
    actions->Actions(i)->Control = uiReading->RichViewEdit1;
  for (const auto& entry : FMenuItems) {
    TElMenuItem* item = entry.second;
    QAction* action = actions->FindAction(item->property("Action").toString());
    if (!action)
      continue;
    const auto follow = [item, action] {
      item->SetCaption(action->text());
      item->SetEnabled(action->isEnabled());
      item->SetChecked(action->isCheckable() && action->isChecked());
      item->SetBitmap(action->icon().pixmap(16, 16));
      item->Action()->setShortcut(action->shortcut());
    };
    follow();
    connect(action, &QAction::changed, item, follow);
    connect(item, &TElMenuItem::Clicked, action, &QAction::trigger);
  }
  // What the module's New, Open and Save handlers do for this window. An error ends the
  // handler and is shown, as for any event handler.
  const TWindowLife& life = FState->Life;
  rvActionsResource->OnNew = life.Handler([this](QObject*) { FDocuments->rvActionNew1New(); });
  rvActionsResource->OnOpenFile = life.Handler([this](QObject*, TCustomRichView* editor, const QString& fileName,
                                                      TRVFileFormat format, int) {
    FDocuments->rvActionOpen1OpenFile(editor, fileName, format);
  });
  rvActionsResource->OnDocumentFileChange = life.Handler(
      [this](QObject*, TCustomRichView* editor, const QString& fileName, TRVFileFormat, bool isNew) {
        FDocuments->rvActionSave1DocumentFileChange(editor, fileName, isNew);
      });
  // Open and New replace the text and may open another dictionary: while a command works
  // on the dictionary they wait.
  actions->CanExecute = [this](const TrvAction& action) {
    const bool changesDocument = &action == rvActionsResource->rvActionNew1 || &action == rvActionsResource->rvActionOpen1;
    return !(changesDocument && RefuseWhileBusy());
  };
  actions->UpdateActions();
}

void Tfrmorv::PrepareEditorActions() {
  if (!rvActionsResource)
    return;
  rvActionsResource->rvActionOpen1->SetImageIndex(1);
  rvActionsResource->rvActionExport1->SetImageIndex(90);
  rvActionsResource->rvActionInsertFile1->SetImageIndex(91);
  rvActionsResource->Localize();
}

void Tfrmorv::ConvertDesignedMenus() {
  std::vector<QAction*> designed;
  ElMainMenu1 = new TElMainMenu(this);
  ElMainMenu1->setObjectName(QStringLiteral("ElMainMenu1"));
  QMenuBar* designedBar = ui->ElMainMenu1;
  for (QAction* action : designedBar->actions()) {
    const QMenu* menu = action->menu();
    if (!menu)
      continue;
    TElMenuItem* item = ElMainMenu1->Items()->Add(menu->title());
    item->setObjectName(menu->objectName());
    FMenuItems.emplace_back(item->objectName(), item);
    CopyMenu(menu, item, FMenuItems, designed);
  }
  // The popup menus are kept in the designed bar without a place on it.
  const std::pair<const char*, TElPopupMenu**> popups[] = {
      {"ElPopupMenu2", &ElPopupMenu2}, {"ElPopupMenu3", &ElPopupMenu3}, {"ElPopupMenu4", &ElPopupMenu4},
      {"ElPopupMenu5", &ElPopupMenu5}, {"ElPopupMenu6", &ElPopupMenu6}, {"ElPopupMenu7", &ElPopupMenu7},
  };
  for (const auto& [name, popup] : popups) {
    *popup = new TElPopupMenu(this);
    (*popup)->setObjectName(QString::fromLatin1(name));
    if (const QMenu* menu = designedBar->findChild<QMenu*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly))
      CopyMenu(menu, (*popup)->Items(), FMenuItems, designed);
  }
  setMenuBar(ElMainMenu1->MenuBar());
  delete designedBar;
  for (QAction* action : designed)
    delete action;
  ui->ElMainMenu1 = nullptr;
}

void Tfrmorv::ApplyDesignedValues() {
  ImageList1 = LoadImageListResource("ImageList1");
  ImageList9 = LoadImageListResource("ImageList9");
  ElImageList1 = LoadImageListResource("ElImageList1");
  ElImageList2 = LoadImageListResource("ElImageList2");
  std::map<QString, QList<QPixmap>> lists = {
      {QStringLiteral("ImageList1"), ImageList1.Pixmaps()},
      {QStringLiteral("ImageList9"), ImageList9.Pixmaps()},
      {QStringLiteral("ElImageList1"), ElImageList1.Pixmaps()},
      {QStringLiteral("MainToolbar"), LoadImageListResource("MainToolbar").Pixmaps()},
  };
  const std::map<QString, TElPopupMenu*> popups = {
      {QStringLiteral("ElPopupMenu2"), ElPopupMenu2}, {QStringLiteral("ElPopupMenu4"), ElPopupMenu4},
      {QStringLiteral("ElPopupMenu5"), ElPopupMenu5}, {QStringLiteral("ElPopupMenu6"), ElPopupMenu6},
      {QStringLiteral("ElPopupMenu7"), ElPopupMenu7},
  };

  for (TElToolbar* bar : findChildren<TElToolbar*>()) {
    bar->SetShowCaption(bar->property("ShowCaption").toBool());
    const QString images = DesignedString(bar, "Images");
    if (!images.isEmpty())
      bar->SetImages(lists.at(images));
  }
  for (TElToolButton* button : findChildren<TElToolButton*>()) {
    const QVariant image = button->property("ImageIndex");
    if (image.isValid())
      button->SetImageIndex(image.toInt());
    button->SetHint(DesignedString(button, "Hint"));
    const QString pullDown = DesignedString(button, "PullDownMenu");
    if (!pullDown.isEmpty())
      button->SetPullDownMenu(popups.at(pullDown));
  }
  for (TElEdit* edit : findChildren<TElEdit*>()) {
    edit->SetMultiline(edit->property("Multiline").toBool());
    edit->SetText(DesignedString(edit, "Text"));
  }
  // The designer adds pages as plain tabs; the page control takes them again as its sheets.
  for (TElPageControl* pages : findChildren<TElPageControl*>()) {
    std::vector<TElTabSheet*> sheets;
    for (int i = 0; i < pages->count(); ++i)
      if (auto* sheet = qobject_cast<TElTabSheet*>(pages->widget(i)))
        sheets.push_back(sheet);
    while (pages->count() > 0)
      pages->removeTab(0);
    for (TElTabSheet* sheet : sheets) {
      sheet->SetCaption(DesignedString(sheet, "Caption"));
      const QVariant image = sheet->property("ImageIndex");
      sheet->SetImageIndex(image.isValid() ? image.toInt() : -1);
      pages->AddPage(sheet);
    }
    const QString images = DesignedString(pages, "Images");
    if (!images.isEmpty())
      pages->SetImages(lists.at(images));
    pages->SetActivePageIndex(0);
  }
}
