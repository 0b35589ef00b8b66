#pragma once
// Modal windows of our own (the tip of the day, the about box) are shown through
// ShowModal, so that tests can look at such a window while it shows and close it
// without a nested event loop: with a handler set, the window is shown (not modally),
// the handler runs with it and its return value is the modal result; the window is then
// closed with that result. Without a handler the window runs its own modal loop.

#include <QDialog>
#include <QStringList>

#include <functional>

int ShowModal(QDialog& Form);

class TModalSeam {
public:
  using THandler = std::function<int(QDialog& Form)>;
  // Test seam: every modal window from now on goes to handler (empty: real modal loops).
  static void setHandler(THandler handler);
  // Forgets the handler and the records.
  static void resetSeam();
  // The object names of the windows the handler answered, oldest first.
  static const QStringList& shown();
};
