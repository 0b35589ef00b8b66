#pragma once
// The tool bar and its tool buttons. A button made with a tool bar as its parent joins
// the bar's row. A button shows its caption (when the bar shows captions) and the
// picture ImageIndex of the bar's image list; the bar's disabled image list, when set,
// gives the picture of a disabled button.
//
// Down state: a button of GroupIndex 0 shows Down as set by the program and a click
// does not change it. Buttons of the same bar that share a GroupIndex above 0 form a
// group: a click puts the button down and the others of its group up; a click on a
// button that is down puts it up only with AllowAllUp.
//
// Hints take the class library's form "short|long": the short part is the tool tip,
// the long part the status tip (the whole hint when there is no bar).

#include <QList>
#include <QPixmap>
#include <QToolButton>
#include <QWidget>

class TElPopupMenu;
class TElToolButton;
class QHBoxLayout;

class TElToolbar : public QWidget {
  Q_OBJECT
public:
  explicit TElToolbar(QWidget* parent = nullptr);

  void AddButton(TElToolButton* button);
  void AddSeparator();
  int ButtonCount() const { return static_cast<int>(FButtons.size()); }
  // Null for an index outside 0..ButtonCount-1.
  TElToolButton* Buttons(int index) const;

  const QList<QPixmap>& Images() const { return FImages; }
  void SetImages(const QList<QPixmap>& images);
  const QList<QPixmap>& DisabledImages() const { return FDisabledImages; }
  void SetDisabledImages(const QList<QPixmap>& images);
  bool ShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool show);

private:
  friend class TElToolButton;
  void UpdateButtons();
  void GroupClicked(TElToolButton* button);

  QHBoxLayout* FLayout;
  QList<TElToolButton*> FButtons;
  QList<QPixmap> FImages;
  QList<QPixmap> FDisabledImages;
  bool FShowCaption = true;
};

class TElToolButton : public QToolButton {
  Q_OBJECT
public:
  explicit TElToolButton(TElToolbar* toolbar = nullptr, const QString& caption = {});

  TElToolbar* Toolbar() const { return FToolbar; }
  QString Caption() const { return FCaption; }
  void SetCaption(const QString& caption);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int index);
  bool Down() const { return FDown; }
  void SetDown(bool down);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int index) { FGroupIndex = index; }
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool allow) { FAllowAllUp = allow; }
  QString Hint() const { return FHint; }
  void SetHint(const QString& hint);
  // The menu that drops down from the button's arrow; null for none.
  void SetPullDownMenu(TElPopupMenu* menu);
  int Tag() const { return FTag; }
  void SetTag(int tag) { FTag = tag; }
  // A caption drawn with a light shadow one pixel below and to the right (buttons with a
  // caption and no picture).
  bool ShadowedText() const { return FShadowedText; }
  void SetShadowedText(bool shadowed);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  friend class TElToolbar;
  void UpdateLook();
  void OnClicked();

  TElToolbar* FToolbar = nullptr;
  QString FCaption;
  int FImageIndex = -1;
  bool FDown = false;
  int FGroupIndex = 0;
  bool FAllowAllUp = false;
  QString FHint;
  int FTag = 0;
  bool FShadowedText = false;
};
