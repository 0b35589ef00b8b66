#pragma once
// Every message box of the program goes through TMessageBox, so that tests can answer
// it without a window: answers queued with setNextAnswer() are returned in order
// instead of showing a box, and each box answered that way is recorded with its icon,
// caption, text and buttons. With no queued answer (and no default answer) a real
// modal QMessageBox is shown.

#include <QMessageBox>
#include <QString>
#include <vector>

#include "platform/core/MessageHook.h"

struct TMessageBoxRecord {
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  QString Caption;
  QString Text;
  QMessageBox::StandardButtons Buttons;
  QMessageBox::StandardButton Answer = QMessageBox::NoButton;
};

class TMessageBox {
public:
  // Shows the box modally over parent (may be null) and returns the button chosen;
  // closing the box with Escape or its close box gives the escape button, or NoButton.
  static QMessageBox::StandardButton Show(QWidget* parent, QMessageBox::Icon icon,
                                          const QString& caption, const QString& text,
                                          QMessageBox::StandardButtons buttons,
                                          QMessageBox::StandardButton defaultButton =
                                              QMessageBox::NoButton);

  // The icon of a message type (none for the custom type).
  static QMessageBox::Icon IconOf(TMsgDlgType type);

  // Test seam: the next box returns this answer without being shown.
  static void setNextAnswer(QMessageBox::StandardButton answer);
  // Test seam: the answer for every box once the queue is empty (NoButton: show real boxes).
  static void setDefaultAnswer(QMessageBox::StandardButton answer);
  // Forgets queued answers, the default answer and the records.
  static void resetSeam();
  // The boxes answered by the seam, oldest first.
  static const std::vector<TMessageBoxRecord>& answered();
};
