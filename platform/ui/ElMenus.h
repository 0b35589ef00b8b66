#pragma once
// Menus: the main menu (a menu bar), popup menus and their items. An item has a caption
// ("-" makes a separator), a check mark, a picture (its bitmap), a default flag (the
// default item shows in bold), and sub-items, which it owns; Delete and Clear destroy
// them. Choosing an item emits Clicked; the check mark changes only when the program sets
// Checked.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <memory>
#include <vector>

class TElMenuItem : public QObject {
  Q_OBJECT
public:
  explicit TElMenuItem(const QString& caption = {});
  ~TElMenuItem() override;

  QString Caption() const { return FCaption; }
  void SetCaption(const QString& caption);
  bool Checked() const { return FChecked; }
  void SetChecked(bool checked);
  bool Default() const { return FDefault; }
  void SetDefault(bool isDefault);
  QPixmap Bitmap() const { return FBitmap; }
  void SetBitmap(const QPixmap& bitmap);
  bool Enabled() const { return FAction.isEnabled(); }
  void SetEnabled(bool enabled) { FAction.setEnabled(enabled); }
  bool Visible() const { return FAction.isVisible(); }
  void SetVisible(bool visible) { FAction.setVisible(visible); }
  // The item's own tool tip in its menu; an empty hint shows none.
  QString Hint() const { return FAction.toolTip() == FAction.text() ? QString() : FAction.toolTip(); }
  void SetHint(const QString& hint) { FAction.setToolTip(hint); }
  int Tag() const { return FTag; }
  void SetTag(int tag) { FTag = tag; }

  // Sub-items. Add and Insert make a new item and return it (index is clamped to 0..Count).
  int Count() const { return static_cast<int>(FItems.size()); }
  // Raises EStringListError for an index outside 0..Count-1.
  TElMenuItem* Items(int index) const;
  TElMenuItem* Add(const QString& caption = {});
  TElMenuItem* Insert(int index, const QString& caption = {});
  void Delete(int index);
  void Clear();
  // -1 when item is not a sub-item of this one.
  int IndexOf(const TElMenuItem* item) const;
  TElMenuItem* Parent() const { return FParent; }
  // The item's index in its parent, -1 without one.
  int MenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }

  // Acts as if the user chose the item.
  void Click();
  QAction* Action() { return &FAction; }
  // The menu of the sub-items; null while there are none (and for the roots).
  QMenu* SubMenu() const { return FSubMenu.get(); }

signals:
  void Clicked();

protected:
  // The roots of a menu bar or a popup menu put their sub-items into container.
  void SetContainer(QWidget* container) { FContainer = container; }

private:
  QWidget* Container();
  void UpdateAction();

  QString FCaption;
  bool FChecked = false;
  bool FDefault = false;
  QPixmap FBitmap;
  int FTag = 0;
  QAction FAction;
  TElMenuItem* FParent = nullptr;
  std::vector<std::unique_ptr<TElMenuItem>> FItems;
  std::unique_ptr<QMenu> FSubMenu;
  QPointer<QWidget> FContainer;
};

// The main menu: its Items are the menus of the bar. The bar belongs to the window it is
// made for (QMainWindow::setMenuBar takes it as it is).
class TElMainMenu : public QObject {
  Q_OBJECT
public:
  explicit TElMainMenu(QWidget* window);
  ~TElMainMenu() override;
  TElMenuItem* Items() { return &FRoot; }
  QMenuBar* MenuBar() const { return FMenuBar; }

private:
  class TRoot : public TElMenuItem {
  public:
    using TElMenuItem::SetContainer;
  };
  QPointer<QMenuBar> FMenuBar;
  TRoot FRoot;
};

class TElPopupMenu : public QObject {
  Q_OBJECT
public:
  explicit TElPopupMenu(QObject* parent = nullptr);
  ~TElPopupMenu() override;
  TElMenuItem* Items() { return &FRoot; }
  QMenu* Menu() const { return FMenu.get(); }
  // Shows the menu at a screen point.
  void Popup(const QPoint& screenPos);

private:
  class TRoot : public TElMenuItem {
  public:
    using TElMenuItem::SetContainer;
  };
  std::unique_ptr<QMenu> FMenu;
  TRoot FRoot;
};
