#pragma once
// The editor's popup menu of editing actions. Each time it opens it removes all its
// items, builds its own from the actions (clipboard, font, paragraph, lists, hyperlink,
// and a table submenu when the caret is in a table) and then raises OnPopup, where the
// owner may append items of its own; they never pile up.

#include <QMenu>
#include <QPointer>

#include <functional>

#include "platform/richview/RVActions.h"

class TRVAPopupMenu : public QMenu {
  Q_OBJECT

public:
  explicit TRVAPopupMenu(QWidget* parent = nullptr);

  // The actions the items are bound to.
  QPointer<TRVActionList> ActionsResource;
  std::function<void(QObject* Sender)> OnPopup;

  // What opening the menu does: rebuild, then OnPopup.
  void Rebuild();

private:
  QMenu* FTableMenu;  // kept, so rebuilding does not leave old submenus behind
};
