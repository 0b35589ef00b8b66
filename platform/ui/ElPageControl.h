#pragma once
// The page control and its tab sheets, over QTabWidget. A sheet created with a page
// control as its parent becomes that control's last page. A tab shows the sheet's
// caption and, when the sheet's ImageIndex is inside the control's image list, that
// picture.

#include <QList>
#include <QPixmap>
#include <QTabWidget>

class TElPageControl;

class TElTabSheet : public QWidget {
  Q_OBJECT
public:
  explicit TElTabSheet(TElPageControl* pageControl = nullptr, const QString& caption = {});

  TElPageControl* PageControl() const { return FPageControl; }
  // The sheet's index among the pages, or -1 outside a page control.
  int PageIndex() const;
  QString Caption() const { return FCaption; }
  void SetCaption(const QString& caption);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int index);
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool visible);
  int Tag() const { return FTag; }
  void SetTag(int tag) { FTag = tag; }

private:
  friend class TElPageControl;
  TElPageControl* FPageControl = nullptr;
  QString FCaption;
  int FImageIndex = -1;
  bool FTabVisible = true;
  int FTag = 0;
};

class TElPageControl : public QTabWidget {
  Q_OBJECT
public:
  explicit TElPageControl(QWidget* parent = nullptr);

  // Appends a sheet (the sheet's constructor does it for a sheet made with this parent).
  void AddPage(TElTabSheet* sheet);
  int PageCount() const { return count(); }
  // Null for an index outside 0..PageCount-1.
  TElTabSheet* Pages(int index) const;
  TElTabSheet* ActivePage() const;
  void SetActivePage(TElTabSheet* sheet);
  int ActivePageIndex() const { return currentIndex(); }
  void SetActivePageIndex(int index) { setCurrentIndex(index); }

  const QList<QPixmap>& Images() const { return FImages; }
  // Sets the image list; the tabs take their pictures again.
  void SetImages(const QList<QPixmap>& images);

signals:
  void Change();

private:
  friend class TElTabSheet;
  void UpdateTab(TElTabSheet* sheet);

  QList<QPixmap> FImages;
};
