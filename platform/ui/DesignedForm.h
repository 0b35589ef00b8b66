#pragma once
// The values a form made in the designer gives our controls. The designer keeps what it
// cannot express of them as dynamic properties: "Caption", "ImageIndex", "Hint",
// "PullDownMenu" (tool buttons and tab sheets), "Images" (the image list of a tool bar or
// page control, by name), "ShowCaption", "Multiline" and "Text" (edits). Each form applies
// them to its own controls once, right after setupUi and before another form is loaded
// into one of its widgets.

#include <QList>
#include <QPixmap>
#include <QString>

#include <functional>
#include <map>
#include <utility>
#include <vector>

class QMenuBar;
class QWidget;
class TElMainMenu;
class TElMenuItem;
class TElPopupMenu;

struct TDesignedResources {
  // The pictures of the image lists the form names.
  std::map<QString, QList<QPixmap>> ImageLists;
  // The popup menu of that object name; null (or unset) leaves the button without one.
  std::function<TElPopupMenu*(const QString& Name)> PopupMenu;
};

// Applies the designed values to every control below Root. A named image list that
// Resources lacks raises std::out_of_range naming it.
void ApplyDesignedValues(QWidget* Root, const TDesignedResources& Resources);

// The menu items of a converted form by object name, in the order of the form.
using TDesignedMenuItems = std::vector<std::pair<QString, TElMenuItem*>>;

// Turns the designed menu bar into our menus: its menus become Main's items, and each popup
// menu kept in the bar (a QMenu child without a place on it, named as the popup) becomes
// the items of the popup of that object name. Items keep their object names, captions,
// checks, enabled states and the "Action" property. The designed bar and its actions are
// deleted.
TDesignedMenuItems ConvertDesignedMenus(QMenuBar* Designed, TElMainMenu& Main, const std::vector<TElPopupMenu*>& Popups);
