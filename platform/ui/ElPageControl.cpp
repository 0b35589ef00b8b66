/*
 * Ties tab sheets to a QTabWidget. A sheet records its control when it is added, and each sheet
 * setter pushes the caption, picture and tab visibility to its tab through UpdateTab. UpdateTab
 * finds the tab by the sheet's current index.
 */
#include "platform/ui/ElPageControl.h"

#include <QIcon>

TElTabSheet::TElTabSheet(TElPageControl* pageControl, const QString& caption)
    : QWidget(pageControl), FCaption(caption) {
  if (pageControl)
    pageControl->AddPage(this);
}

int TElTabSheet::PageIndex() const { return FPageControl ? FPageControl->indexOf(this) : -1; }

void TElTabSheet::SetCaption(const QString& caption) {
  FCaption = caption;
  if (FPageControl)
    FPageControl->UpdateTab(this);
}

void TElTabSheet::SetImageIndex(int index) {
  FImageIndex = index;
  if (FPageControl)
    FPageControl->UpdateTab(this);
}

void TElTabSheet::SetTabVisible(bool visible) {
  FTabVisible = visible;
  if (FPageControl)
    FPageControl->UpdateTab(this);
}

TElPageControl::TElPageControl(QWidget* parent) : QTabWidget(parent) {
  // Change is emitted on every change of the current tab, whatever makes it.
  connect(this, &QTabWidget::currentChanged, this, [this] { emit Change(); });
}

void TElPageControl::AddPage(TElTabSheet* sheet) {
  sheet->FPageControl = this;
  addTab(sheet, sheet->FCaption);
  UpdateTab(sheet);
}

TElTabSheet* TElPageControl::Pages(int index) const {
  // Also null for a page widget that is not a TElTabSheet.
  return qobject_cast<TElTabSheet*>(widget(index));
}

TElTabSheet* TElPageControl::ActivePage() const {
  return qobject_cast<TElTabSheet*>(currentWidget());
}

void TElPageControl::SetActivePage(TElTabSheet* sheet) { setCurrentWidget(sheet); }

void TElPageControl::SetImages(const QList<QPixmap>& images) {
  FImages = images;
  for (int i = 0; i < count(); ++i)
    if (TElTabSheet* sheet = Pages(i))
      UpdateTab(sheet);
}

void TElPageControl::UpdateTab(TElTabSheet* sheet) {
  const int index = indexOf(sheet);
  // A sheet that is not a page of this control is left alone.
  if (index < 0)
    return;
  setTabText(index, sheet->FCaption);
  const int image = sheet->FImageIndex;
  // E.g. with 3 images, an ImageIndex of 3 or the default -1 gives no icon.
  setTabIcon(index, image >= 0 && image < FImages.size() ? QIcon(FImages[image]) : QIcon());
  setTabVisible(index, sheet->FTabVisible);
}
