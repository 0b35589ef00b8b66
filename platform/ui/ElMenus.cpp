/*
 * Builds a tree of menu items, each owning its sub-items and one QAction. Roots put their
 * children's actions into a menu bar or popup menu. Other items put them into a sub-menu made on
 * the first insert and attached to their own action. Caption, check, default and bitmap all go
 * through UpdateAction, and a trigger re-applies Checked before Clicked is emitted.
 */
#include "platform/ui/ElMenus.h"

#include <algorithm>

#include "platform/core/SysUtils.h"

TElMenuItem::TElMenuItem(const QString& caption) {
  connect(&FAction, &QAction::triggered, this, [this] {
    // QAction toggles a checkable action by itself; the mark follows Checked only.
    FAction.setChecked(FChecked);
    emit Clicked();
  });
  SetCaption(caption);
}

TElMenuItem::~TElMenuItem() {
  // Sub-items leave the sub-menu before it goes.
  FItems.clear();
}

void TElMenuItem::SetCaption(const QString& caption) {
  FCaption = caption;
  UpdateAction();
}

void TElMenuItem::SetChecked(bool checked) {
  FChecked = checked;
  UpdateAction();
}

void TElMenuItem::SetDefault(bool isDefault) {
  FDefault = isDefault;
  UpdateAction();
}

void TElMenuItem::SetBitmap(const QPixmap& bitmap) {
  FBitmap = bitmap;
  UpdateAction();
}

void TElMenuItem::UpdateAction() {
  const bool separator = FCaption == QLatin1String("-");
  FAction.setSeparator(separator);
  FAction.setText(separator ? QString() : FCaption);
  // Checkable only while checked, so an unchecked item shows no check box at all.
  FAction.setCheckable(FChecked);
  FAction.setChecked(FChecked);
  QFont font = FAction.font();
  font.setBold(FDefault);
  FAction.setFont(font);
  FAction.setIcon(FBitmap.isNull() ? QIcon() : QIcon(FBitmap));
}

TElMenuItem* TElMenuItem::Items(int index) const {
  if (index < 0 || index >= Count())
    throw EStringListError(index);
  return FItems[static_cast<size_t>(index)].get();
}

TElMenuItem* TElMenuItem::Add(const QString& caption) { return Insert(Count(), caption); }

QWidget* TElMenuItem::Container() {
  if (FContainer)
    return FContainer;
  if (!FSubMenu) {
    // Made on the first sub-item, so an item without sub-items stays a plain entry.
    FSubMenu = std::make_unique<QMenu>();
    // Only items given a hint of their own show one.
    FSubMenu->setToolTipsVisible(true);
    FAction.setMenu(FSubMenu.get());
  }
  return FSubMenu.get();
}

TElMenuItem* TElMenuItem::Insert(int index, const QString& caption) {
  index = std::clamp(index, 0, Count());
  auto item = std::make_unique<TElMenuItem>(caption);
  item->FParent = this;
  // The new action goes before the action now at index, or at the end, so the menu keeps the order
  // of FItems; e.g. with 2 items, Insert(5) clamps to 2 and appends.
  QAction* before = index < Count() ? &FItems[static_cast<size_t>(index)]->FAction : nullptr;
  Container()->insertAction(before, &item->FAction);
  TElMenuItem* result = item.get();
  FItems.insert(FItems.begin() + index, std::move(item));
  return result;
}

void TElMenuItem::Delete(int index) {
  if (index < 0 || index >= Count())
    throw EStringListError(index);
  // Erasing the owning pointer destroys the item together with its action and its sub-items.
  FItems.erase(FItems.begin() + index);
}

void TElMenuItem::Clear() { FItems.clear(); }

int TElMenuItem::IndexOf(const TElMenuItem* item) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == item)
      return static_cast<int>(i);
  return -1;
}

void TElMenuItem::Click() {
  // A disabled item does nothing and emits no Clicked.
  if (FAction.isEnabled())
    FAction.trigger();
}

TElMainMenu::TElMainMenu(QWidget* window) : QObject(window), FMenuBar(new QMenuBar(window)) {
  FRoot.SetContainer(FMenuBar);
}

TElMainMenu::~TElMainMenu() = default;

TElPopupMenu::TElPopupMenu(QObject* parent)
    : QObject(parent), FMenu(std::make_unique<QMenu>()) {
  FRoot.SetContainer(FMenu.get());
}

TElPopupMenu::~TElPopupMenu() {
  // The items go while the popup menu that holds their actions still exists.
  FRoot.Clear();
}

void TElPopupMenu::Popup(const QPoint& screenPos) { FMenu->popup(screenPos); }
