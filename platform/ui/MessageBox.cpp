/*
 * Routes each message box either to a test seam or to a real modal QMessageBox. The seam state
 * lives in one function-local static TSeam that Show and the seam setters share. Show takes queued
 * answers front first, then falls back to the default answer, and records every box the seam
 * answers.
 */
#include "platform/ui/MessageBox.h"

#include <deque>

namespace {

// Answers are consumed from the front; a DefaultAnswer of NoButton means no default is set.
struct TSeam {
  std::deque<QMessageBox::StandardButton> Answers;
  QMessageBox::StandardButton DefaultAnswer = QMessageBox::NoButton;
  std::vector<TMessageBoxRecord> Answered;
};

TSeam& Seam() {
  static TSeam seam;
  return seam;
}

}  // namespace

QMessageBox::StandardButton TMessageBox::Show(QWidget* parent, QMessageBox::Icon icon,
                                              const QString& caption, const QString& text,
                                              QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton) {
  TSeam& seam = Seam();
  // The seam answers whenever a queued answer exists or a default is set. For example, with queue
  // {Yes} and default No, the first call returns Yes and every later call returns No, each one
  // recorded.
  if (!seam.Answers.empty() || seam.DefaultAnswer != QMessageBox::NoButton) {
    QMessageBox::StandardButton answer = seam.DefaultAnswer;
    if (!seam.Answers.empty()) {
      answer = seam.Answers.front();
      seam.Answers.pop_front();
    }
    // The parent and defaultButton are not part of the record.
    seam.Answered.push_back({icon, caption, text, buttons, answer});
    return answer;
  }
  QMessageBox box(icon, caption, text, buttons, parent);
  if (defaultButton != QMessageBox::NoButton)
    box.setDefaultButton(defaultButton);
  box.exec();
  // standardButton() of the clicked button; a box closed otherwise reports its escape button.
  QAbstractButton* clicked = box.clickedButton();
  return clicked ? box.standardButton(clicked) : QMessageBox::NoButton;
}

// mtCustom, and any value no case names, falls through to NoIcon.
QMessageBox::Icon TMessageBox::IconOf(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::mtWarning:
      return QMessageBox::Warning;
    case TMsgDlgType::mtError:
      return QMessageBox::Critical;
    case TMsgDlgType::mtInformation:
      return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation:
      return QMessageBox::Question;
    case TMsgDlgType::mtCustom:
      break;
  }
  return QMessageBox::NoIcon;
}

void TMessageBox::setNextAnswer(QMessageBox::StandardButton answer) {
  Seam().Answers.push_back(answer);
}

void TMessageBox::setDefaultAnswer(QMessageBox::StandardButton answer) {
  Seam().DefaultAnswer = answer;
}

// Assigns a fresh TSeam to the same static object, so the vector that answered() returned is
// emptied rather than invalidated.
void TMessageBox::resetSeam() { Seam() = TSeam{}; }

const std::vector<TMessageBoxRecord>& TMessageBox::answered() { return Seam().Answered; }
