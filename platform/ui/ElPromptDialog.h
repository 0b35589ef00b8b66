#pragma once
// The prompt dialog: a message box whose type, buttons, caption and message stay set
// between uses, so a caller changes only what it needs before Execute(). It also keeps
// the program's prompt texts (Texts, 13 entries, empty until set) for callers to take
// their messages from. An empty Title shows the caption of the type ("Warning", "Error",
// "Information", "Confirm"; the application's title for the custom type).
// Defaults: information type, an OK button. Shown through TMessageBox (test seam).

#include <QMessageBox>
#include <QStringList>

#include "platform/core/MessageHook.h"

class TElPromptDialog : public QObject {
  Q_OBJECT
public:
  static constexpr int kTextCount = 13;

  // parent: the window the dialog shows over.
  explicit TElPromptDialog(QWidget* parent = nullptr);

  TMsgDlgType DlgType() const { return FDlgType; }
  void SetDlgType(TMsgDlgType type) { FDlgType = type; }
  QMessageBox::StandardButtons Buttons() const { return FButtons; }
  void SetButtons(QMessageBox::StandardButtons buttons) { FButtons = buttons; }
  QString Title() const { return FTitle; }
  void SetTitle(const QString& title) { FTitle = title; }
  QString Message() const { return FMessage; }
  void SetMessage(const QString& message) { FMessage = message; }

  // Raise EStringListError for an index outside 0..kTextCount-1.
  QString Texts(int index) const;
  void SetTexts(int index, const QString& text);

  // The caption the dialog shows.
  QString Caption() const;
  // Shows the dialog modally and returns the button chosen (NoButton when it was closed).
  QMessageBox::StandardButton Execute();

private:
  QWidget* FParent;
  TMsgDlgType FDlgType = TMsgDlgType::mtInformation;
  QMessageBox::StandardButtons FButtons = QMessageBox::Ok;
  QString FTitle;
  QString FMessage;
  QStringList FTexts;
};
