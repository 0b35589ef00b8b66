/*
 * Hands the dynamic properties the designer left on a form to our controls' setters, and rebuilds
 * the designer's menu bar as items of our menus. ApplyDesignedValues walks every tool bar, tool
 * button, edit and page control below the root. ConvertDesignedMenus copies each menu through
 * CopyMenu, which recurses into submenus and collects names in form order, then deletes the
 * designed bar and the leaf actions CopyMenu gathered.
 */
#include "platform/ui/DesignedForm.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <stdexcept>
#include <vector>

#include "platform/ui/ElEdit.h"
#include "platform/ui/ElMenus.h"
#include "platform/ui/ElPageControl.h"
#include "platform/ui/ElToolbar.h"

namespace {

// A missing property gives an invalid QVariant whose string is empty, so callers read empty as
// unset.
QString DesignedString(const QObject* object, const char* name) { return object->property(name).toString(); }

// Throws instead of applying an empty list, so a form that names an image list the resources lack
// fails when it is loaded.
const QList<QPixmap>& ImageList(const TDesignedResources& resources, const QString& name) {
  const auto found = resources.ImageLists.find(name);
  if (found == resources.ImageLists.end())
    throw std::out_of_range("The form names an unknown image list: " + name.toStdString());
  return found->second;
}


// Copies the items of a designed menu into target, keeping names, captions and checks,
// and collects the designed actions for deletion.
void CopyMenu(const QMenu* source, TElMenuItem* target, TDesignedMenuItems& names,
              std::vector<QAction*>& designed) {
  for (QAction* action : source->actions()) {
    if (action->isSeparator()) {
      target->Add(QStringLiteral("-"));
      continue;
    }
    // Submenus are named and recursed into, but only leaf actions go into designed.
    if (const QMenu* sub = action->menu()) {
      TElMenuItem* item = target->Add(sub->title());
      item->setObjectName(sub->objectName());
      names.emplace_back(item->objectName(), item);
      CopyMenu(sub, item, names, designed);
      continue;
    }
    TElMenuItem* item = target->Add(action->text());
    item->setObjectName(action->objectName());
    // Copied as a QVariant, which stays invalid when the designed action had no "Action" property.
    item->setProperty("Action", action->property("Action"));
    item->SetChecked(action->isChecked());
    item->SetEnabled(action->isEnabled());
    names.emplace_back(item->objectName(), item);
    // Not deleted here: the bar is still read for the popups, and ConvertDesignedMenus deletes
    // these after the bar.
    designed.push_back(action);
  }
}

}  // namespace

void ApplyDesignedValues(QWidget* Root, const TDesignedResources& Resources) {
  for (TElToolbar* bar : Root->findChildren<TElToolbar*>()) {
    bar->SetShowCaption(bar->property("ShowCaption").toBool());
    const QString images = DesignedString(bar, "Images");
    if (!images.isEmpty())
      bar->SetImages(ImageList(Resources, images));
  }
  // An ImageIndex absent on a button leaves its current index; on tab sheets an absent one sets
  // -1.
  for (TElToolButton* button : Root->findChildren<TElToolButton*>()) {
    const QVariant image = button->property("ImageIndex");
    if (image.isValid())
      button->SetImageIndex(image.toInt());
    button->SetHint(DesignedString(button, "Hint"));
    const QString pullDown = DesignedString(button, "PullDownMenu");
    // Without a PopupMenu callback, or when it returns null, the button's pull-down menu is left
    // unchanged.
    if (!pullDown.isEmpty() && Resources.PopupMenu)
      if (TElPopupMenu* menu = Resources.PopupMenu(pullDown))
        button->SetPullDownMenu(menu);
  }
  for (TElEdit* edit : Root->findChildren<TElEdit*>()) {
    edit->SetMultiline(edit->property("Multiline").toBool());
    edit->SetText(DesignedString(edit, "Text"));
  }
  // The designer adds pages as plain tabs; the page control takes them again as its sheets.
  for (TElPageControl* pages : Root->findChildren<TElPageControl*>()) {
    // The sheets are gathered before the tabs are removed, because widget(i) no longer reaches
    // them after removeTab; pages that are no TElTabSheet are left out of the rebuilt control.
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
      pages->SetImages(ImageList(Resources, images));
    // Opens on the first page, whatever page was current in the designer.
    pages->SetActivePageIndex(0);
  }
}

TDesignedMenuItems ConvertDesignedMenus(QMenuBar* Designed, TElMainMenu& Main, const std::vector<TElPopupMenu*>& Popups) {
  TDesignedMenuItems names;
  std::vector<QAction*> designed;
  for (QAction* action : Designed->actions()) {
    const QMenu* menu = action->menu();
    // Plain actions on the bar, without a menu, are skipped.
    if (!menu)
      continue;
    TElMenuItem* item = Main.Items()->Add(menu->title());
    item->setObjectName(menu->objectName());
    names.emplace_back(item->objectName(), item);
    CopyMenu(menu, item, names, designed);
  }
  // A popup takes the items of the bar's direct QMenu child with its object name; a popup with no
  // such child keeps its items.
  for (TElPopupMenu* popup : Popups)
    if (const QMenu* menu = Designed->findChild<QMenu*>(popup->objectName(), Qt::FindDirectChildrenOnly))
      CopyMenu(menu, popup->Items(), names, designed);
  // Deleting the bar also deletes its QObject children, among them the popup QMenus read above.
  delete Designed;
  for (QAction* action : designed)
    delete action;
  return names;
}
