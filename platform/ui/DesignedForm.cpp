#include "platform/ui/DesignedForm.h"

#include <stdexcept>
#include <vector>

#include "platform/ui/ElEdit.h"
#include "platform/ui/ElMenus.h"
#include "platform/ui/ElPageControl.h"
#include "platform/ui/ElToolbar.h"

namespace {

QString DesignedString(const QObject* object, const char* name) { return object->property(name).toString(); }

const QList<QPixmap>& ImageList(const TDesignedResources& resources, const QString& name) {
  const auto found = resources.ImageLists.find(name);
  if (found == resources.ImageLists.end())
    throw std::out_of_range("The form names an unknown image list: " + name.toStdString());
  return found->second;
}

TElPopupMenu* PopupMenu(const TDesignedResources& resources, const QString& name) {
  TElPopupMenu* menu = resources.PopupMenu ? resources.PopupMenu(name) : nullptr;
  if (!menu)
    throw std::out_of_range("The form names an unknown popup menu: " + name.toStdString());
  return menu;
}

}  // namespace

void ApplyDesignedValues(QWidget* Root, const TDesignedResources& Resources) {
  for (TElToolbar* bar : Root->findChildren<TElToolbar*>()) {
    bar->SetShowCaption(bar->property("ShowCaption").toBool());
    const QString images = DesignedString(bar, "Images");
    if (!images.isEmpty())
      bar->SetImages(ImageList(Resources, images));
  }
  for (TElToolButton* button : Root->findChildren<TElToolButton*>()) {
    const QVariant image = button->property("ImageIndex");
    if (image.isValid())
      button->SetImageIndex(image.toInt());
    button->SetHint(DesignedString(button, "Hint"));
    const QString pullDown = DesignedString(button, "PullDownMenu");
    if (!pullDown.isEmpty())
      button->SetPullDownMenu(PopupMenu(Resources, pullDown));
  }
  for (TElEdit* edit : Root->findChildren<TElEdit*>()) {
    edit->SetMultiline(edit->property("Multiline").toBool());
    edit->SetText(DesignedString(edit, "Text"));
  }
  // The designer adds pages as plain tabs; the page control takes them again as its sheets.
  for (TElPageControl* pages : Root->findChildren<TElPageControl*>()) {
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
    pages->SetActivePageIndex(0);
  }
}
