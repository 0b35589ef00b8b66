// The main window's form as designed: the controls of resources/forms/uorv.ui, its menus
// turned into the menu items of our controls, and the values the form gives its controls
// and components (platform/ui/DesignedForm.h).

#include <QDir>
#include <QFileInfo>
#include <QMenuBar>

#include "app/documents/Documents.h"
#include "app/documents/dmActions.h"
#include "app/graphics/uresource.h"
#include "app/reading/ReadingModes.h"
#include "app/shell/uorv.h"
#include "platform/richview/RVPopupMenu.h"
#include "platform/ui/DesignedForm.h"
#include "platform/ui/ElFolderDialog.h"
#include "platform/ui/ElFormCaption.h"
#include "platform/ui/ElMenus.h"
#include "platform/ui/ElPromptDialog.h"
#include "platform/ui/Timer.h"
#include "ui_uorv.h"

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

}  // namespace

void Tfrmorv::SetUpForm() {
  ui->setupUi(this);
  // The pages' controls come from forms of their own, which their units load.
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

  RVAPopupMenu1 = new TRVAPopupMenu(this);
  RVAPopupMenu1->setObjectName(QStringLiteral("RVAPopupMenu1"));
  RVAPopupMenu1->OnPopup = FState->Life.Handler([this](QObject* sender) { Documents().RVAPopupMenu1Popup(sender); });
  ui->ElStatusBar1->AddPanel(90);
  ui->ElStatusBar1->AddPanel(0, TElStatusPanelStyle::HTML);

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
    actions->Actions(i)->Control = Reading().Editor();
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
  rvActionsResource->OnNew = life.Handler([this](QObject*) { Documents().rvActionNew1New(); });
  rvActionsResource->OnOpenFile = life.Handler([this](QObject*, TCustomRichView* editor, const QString& fileName,
                                                      TRVFileFormat format, int) {
    Documents().rvActionOpen1OpenFile(editor, fileName, format);
  });
  rvActionsResource->OnDocumentFileChange = life.Handler(
      [this](QObject*, TCustomRichView* editor, const QString& fileName, TRVFileFormat, bool isNew) {
        Documents().rvActionSave1DocumentFileChange(editor, fileName, isNew);
      });
  // Open and New replace the text and may open another dictionary: while a command works
  // on the dictionary they wait.
  actions->CanExecute = [this](const TrvAction& action) {
    const bool changesDocument = &action == rvActionsResource->rvActionNew1 || &action == rvActionsResource->rvActionOpen1;
    return !(changesDocument && Documents().RefuseWhileBusy());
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
  ElMainMenu1 = new TElMainMenu(this);
  ElMainMenu1->setObjectName(QStringLiteral("ElMainMenu1"));
  // The popup menus are kept in the designed bar without a place on it.
  std::vector<TElPopupMenu*> popups;
  for (TElPopupMenu** popup : {&ElPopupMenu2, &ElPopupMenu3, &ElPopupMenu4, &ElPopupMenu5, &ElPopupMenu6, &ElPopupMenu7}) {
    *popup = new TElPopupMenu(this);
    (*popup)->setObjectName(QStringLiteral("ElPopupMenu%1").arg(popups.size() + 2));
    popups.push_back(*popup);
  }
  // The window lets the designed bar go only later, so it can still be read.
  setMenuBar(ElMainMenu1->MenuBar());
  FMenuItems = ::ConvertDesignedMenus(ui->ElMainMenu1, *ElMainMenu1, popups);
  ui->ElMainMenu1 = nullptr;
}

void Tfrmorv::ApplyDesignedValues() {
  TDesignedResources resources;
  resources.ImageLists = {{QStringLiteral("MainToolbar"), LoadImageListResource("MainToolbar").Pixmaps()}};
  resources.PopupMenu = [this](const QString& name) { return PopupMenu(name); };
  ::ApplyDesignedValues(this, resources);
}

TElPopupMenu* Tfrmorv::PopupMenu(const QString& Name) const {
  for (TElPopupMenu* menu : {ElPopupMenu2, ElPopupMenu3, ElPopupMenu4, ElPopupMenu5, ElPopupMenu6, ElPopupMenu7})
    if (menu && menu->objectName() == Name)
      return menu;
  return nullptr;
}
