#pragma once
// The parts of the main window that the feature units borrow, made without the window: a
// plain widget holding the reading, word list and drill pages' tab sheets in a page
// control, the reading buttons on a tool bar, the stepping and drill timers, the status
// bar's progress bar, the style sheet, the editor's popup, the list pages' column menus,
// and the main menu and popup menus whose items carry the design's object names
// (resources/forms/uorv.ui). A test makes a unit on its parts with the factory the window
// uses (TFeatureUnits), and reaches every control the unit was lent. The units made on a
// frame must go before it.

#include <QMenu>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include <initializer_list>

#include "app/base/AppState.h"
#include "app/drill/Drill.h"
#include "app/languages/Languages.h"
#include "app/reading/ReadingModes.h"
#include "app/units/FeatureUnits.h"
#include "app/wordlist/WordList.h"
#include "platform/richview/RVPopupMenu.h"
#include "platform/richview/RVStyle.h"
#include "platform/ui/ElBiProgressBar.h"
#include "platform/ui/ElFolderDialog.h"
#include "platform/ui/ElHTMLLabel.h"
#include "platform/ui/ElMenus.h"
#include "platform/ui/ElPageControl.h"
#include "platform/ui/ElPromptDialog.h"
#include "platform/ui/ElToolbar.h"
#include "platform/ui/Timer.h"

class TUnitFrame {
public:
  TUnitFrame() {
    Window.setObjectName(QStringLiteral("frmorv"));
    Window.resize(900, 600);
    auto* layout = new QVBoxLayout(&Window);
    MainMenu = new TElMainMenu(&Window);
    layout->setMenuBar(MainMenu->MenuBar());
    Toolbar = new TElToolbar(&Window);
    layout->addWidget(Toolbar);
    // The buttons with the pictures the design gives them.
    Redirect = AddButton("tbRedirect", 0);
    ReadStep = AddButton("tbReadStep", 2);
    ReadReplay = AddButton("tbReadReplay", 4);
    ReadStop = AddButton("tbReadStop", 5);
    Pages = new TElPageControl(&Window);
    Pages->setObjectName(QStringLiteral("ElPageControl2"));
    ReadingSheet = new TElTabSheet(Pages, QStringLiteral("ElTabSheet4"));
    ReadingSheet->setObjectName(QStringLiteral("ElTabSheet4"));
    ListSheet = new TElTabSheet(Pages, QStringLiteral("Indexed data"));
    ListSheet->setObjectName(QStringLiteral("ElTabSheet5"));
    DrillSheet = new TElTabSheet(Pages, QStringLiteral("Card"));
    DrillSheet->setObjectName(QStringLiteral("ElTabSheet6"));
    layout->addWidget(Pages, 1);
    Progress = new TElBiProgressBar(&Window);
    Progress->setObjectName(QStringLiteral("ElBiProgressBar1"));
    layout->addWidget(Progress);
    SearchLabel = new TElHTMLLabel(&Window);
    SearchLabel->setObjectName(QStringLiteral("ElHTMLLabel1"));
    FolderDialog = new TElFolderDialog(&Window);
    PromptDialog = new TElPromptDialog(&Window);

    const std::pair<TElPopupMenu*, const char*> popups[] = {{&ReadingMenu, "ElPopupMenu2"}, {&TrayMenu, "ElPopupMenu3"},
                                                            {&HintsMenu, "ElPopupMenu4"}, {&ListColumnMenu, "ElPopupMenu6"},
                                                            {&DrillColumnMenu, "ElPopupMenu7"}};
    for (const auto& [menu, name] : popups)
      menu->setObjectName(QString::fromLatin1(name));
    TElMenuItem* bar = MainMenu->Items();
    AddItems(AddItem(bar, "miFile"), {"smiExit"});
    for (const char* name : {"miEdit", "miFont", "miParagraph", "miFormat", "miInsert", "miTable"})
      AddItem(bar, name);
    AddItems(AddItem(bar, "miServ"), {"smiTopics", "smiDailyTip", "-", "smiOnline", "smiUpdates", "smiTechSupp", "-",
                                      "smiLang", "-", "smiAboutUs"});
    TElMenuItem* reading = ReadingMenu.Items();
    AddItems(reading, {"miSkimmoRead", "miUsualRead", "-", "miCurPara", "miFullPage", "-"});
    AddItems(AddItem(reading, "miTempo"), {"smiQuick", "smiNormal", "smiSlow", "smiVSlow"});
    AddItems(TrayMenu.Items(), {"miAbout", "miHelp", "-", "miShowWindow", "miHideWindow", "-", "miShowBalloonHint",
                                "-", "miExit"});
    AddItems(HintsMenu.Items(), {"miShowHints", "miHideHints"});
  }

  // The item of that object name in any of the menus, or null.
  TElMenuItem* MenuItem(const QString& Name) {
    for (TElMenuItem* root : {MainMenu->Items(), ReadingMenu.Items(), TrayMenu.Items(), HintsMenu.Items()})
      if (TElMenuItem* item = Find(root, Name))
        return item;
    return nullptr;
  }
  TElMenuItem* MenuItem(const char* Name) { return MenuItem(QString::fromLatin1(Name)); }

  // The parts a window lends its units (TFeatureUnits), here the frame's; Picture gives
  // the window's pictures, none unless a test sets it.
  TWindowParts Parts() {
    TWindowParts parts;
    parts.Window = &Window;
    parts.MainMenu = MainMenu;
    parts.MenuItem = [this](const QString& name) { return MenuItem(name); };
    parts.PopupMenu = [this](const QString& name) -> TElPopupMenu* {
      for (TElPopupMenu* menu : {&ReadingMenu, &TrayMenu, &HintsMenu, &ListColumnMenu, &DrillColumnMenu})
        if (menu->objectName() == name)
          return menu;
      return nullptr;
    };
    parts.PromptDialog = PromptDialog;
    parts.FolderDialog = FolderDialog;
    parts.Style = &Style;
    parts.EditorPopup = &EditorPopup;
    parts.Progress = Progress;
    parts.ReadingSheet = ReadingSheet;
    parts.ListSheet = ListSheet;
    parts.DrillSheet = DrillSheet;
    parts.Redirect = Redirect;
    parts.ReadStep = ReadStep;
    parts.ReadReplay = ReadReplay;
    parts.ReadStop = ReadStop;
    parts.Picture = Picture;
    return parts;
  }

  // Shows the frame with Sheet the page on screen, as a person sees it.
  void ShowPage(TElTabSheet* Sheet) {
    Pages->SetActivePage(Sheet);
    Window.show();
  }

  TElToolButton* AddButton(const char* Name, int ImageIndex = -1) {
    auto* button = new TElToolButton(Toolbar);
    button->setObjectName(QString::fromLatin1(Name));
    button->SetImageIndex(ImageIndex);
    return button;
  }

  QWidget Window;
  TElMainMenu* MainMenu = nullptr;
  TElToolbar* Toolbar = nullptr;
  TElToolButton* Redirect = nullptr;
  TElToolButton* ReadStep = nullptr;
  TElToolButton* ReadReplay = nullptr;
  TElToolButton* ReadStop = nullptr;
  TElPageControl* Pages = nullptr;
  TElTabSheet* ReadingSheet = nullptr;
  TElTabSheet* ListSheet = nullptr;   // ElTabSheet5, the word list's
  TElTabSheet* DrillSheet = nullptr;  // ElTabSheet6, the drill's
  TElBiProgressBar* Progress = nullptr;
  TElHTMLLabel* SearchLabel = nullptr;
  TElFolderDialog* FolderDialog = nullptr;
  TElPromptDialog* PromptDialog = nullptr;
  TRVStyle Style;
  TRVAPopupMenu EditorPopup;
  std::function<QImage(int Index)> Picture;
  TElPopupMenu ReadingMenu;  // ElPopupMenu2, the reading button's
  TElPopupMenu TrayMenu;     // ElPopupMenu3
  TElPopupMenu HintsMenu;    // ElPopupMenu4, the redirect button's
  TElPopupMenu ListColumnMenu;   // ElPopupMenu6, the word list's columns
  TElPopupMenu DrillColumnMenu;  // ElPopupMenu7, the drill's columns

private:
  static TElMenuItem* AddItem(TElMenuItem* Parent, const char* Name) {
    const QString name = QString::fromLatin1(Name);
    TElMenuItem* item = Parent->Add(name);
    if (name != QLatin1String("-"))
      item->setObjectName(name);
    return item;
  }
  // The items in order; "-" is a separator.
  static void AddItems(TElMenuItem* Parent, std::initializer_list<const char*> Names) {
    for (const char* name : Names)
      AddItem(Parent, name);
  }
  static TElMenuItem* Find(TElMenuItem* Parent, const QString& Name) {
    for (int i = 0; i < Parent->Count(); ++i) {
      TElMenuItem* item = Parent->Items(i);
      if (item->objectName() == Name)
        return item;
      if (TElMenuItem* found = Find(item, Name))
        return found;
    }
    return nullptr;
  }
};
