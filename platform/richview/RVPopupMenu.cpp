/*
 * Rebuilds the popup menu each time it is about to show. It clears itself and the kept table
 * submenu, then adds the named actions that ActionsResource can find. The table submenu is added
 * only when the control of the table-properties action has a current table. Finally it runs
 * UpdateActions and calls OnPopup.
 */
#include "platform/richview/RVPopupMenu.h"

TRVAPopupMenu::TRVAPopupMenu(QWidget* parent)
    : QMenu(parent), FTableMenu(new QMenu(QStringLiteral("Table"), this)) {
  connect(this, &QMenu::aboutToShow, this, &TRVAPopupMenu::Rebuild);
}

void TRVAPopupMenu::Rebuild() {
  clear();
  FTableMenu->clear();
  if (ActionsResource) {
    // Names that FindAction does not find are skipped silently, so a partial action list still
    // gives a working menu.
    auto add = [this](QMenu* menu, const char* name) {
      if (TrvAction* a = ActionsResource->FindAction(QString::fromLatin1(name))) menu->addAction(a);
    };
    for (const char* name : {"rvActionCut1", "rvActionCopy1", "rvActionPaste1"}) add(this, name);
    addSeparator();
    for (const char* name : {"rvActionFontEx1", "rvActionParagraph1", "rvActionParaList1"}) add(this, name);
    addSeparator();
    add(this, "rvActionInsertHyperlink1");
    TrvAction* probe = ActionsResource->FindAction(QStringLiteral("rvActionTableProperties1"));
    // The editor is reached through the table-properties action. Without that action the table
    // submenu is left out.
    TRichViewEdit* rv = probe ? probe->GetControl() : nullptr;
    if (rv && rv->CurrentTable()) {
      addSeparator();
      QMenu* table = FTableMenu;
      addMenu(table);
      // An empty name in this list marks a separator.
      for (const char* name : {"rvActionTableInsertRowsAbove1", "rvActionTableInsertRowsBelow1",
                               "rvActionTableInsertColLeft1", "rvActionTableInsertColRight1", "",
                               "rvActionTableDeleteRows1", "rvActionTableDeleteCols1",
                               "rvActionTableDeleteTable1", "", "rvActionTableMergeCells1",
                               "rvActionTableSplitCells1", "", "rvActionTableProperties1"}) {
        if (*name)
          add(table, name);
        else
          table->addSeparator();
      }
    }
    ActionsResource->UpdateActions();
  }
  // Runs even when there is no ActionsResource, so the owner can fill an otherwise empty menu.
  if (OnPopup) OnPopup(this);
}
