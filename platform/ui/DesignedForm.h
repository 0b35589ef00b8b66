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

class QWidget;
class TElPopupMenu;

struct TDesignedResources {
  // The pictures of the image lists the form names.
  std::map<QString, QList<QPixmap>> ImageLists;
  // The popup menu of that object name, null for none.
  std::function<TElPopupMenu*(const QString& Name)> PopupMenu;
};

// Applies the designed values to every control below Root. A named image list or popup
// menu that Resources lacks raises std::out_of_range naming it.
void ApplyDesignedValues(QWidget* Root, const TDesignedResources& Resources);
