/*
 * Keeps a message box's settings between calls and shows them modally through TMessageBox when
 * Execute runs. The caption comes from Caption: the set title first, then a fixed word for the
 * dialog type. The prompt texts are a list that the constructor fills with kTextCount empty
 * strings, so Texts and SetTexts only need to check the index range before indexing.
 */
#include "platform/ui/ElPromptDialog.h"

#include <QApplication>

#include "platform/core/SysUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBox.h"

TElPromptDialog::TElPromptDialog(QWidget* parent) : QObject(parent), FParent(parent) {
  for (int i = 0; i < kTextCount; ++i)
    FTexts.append(QString());
}

QString TElPromptDialog::Texts(int index) const {
  if (index < 0 || index >= kTextCount)
    throw EStringListError(index);
  return FTexts[index];
}

void TElPromptDialog::SetTexts(int index, const QString& text) {
  if (index < 0 || index >= kTextCount)
    throw EStringListError(index);
  FTexts[index] = text;
}

QString TElPromptDialog::Caption() const {
  if (!FTitle.isEmpty())
    return FTitle;
  switch (FDlgType) {
    case TMsgDlgType::mtWarning:
      return QStringLiteral("Warning");
    case TMsgDlgType::mtError:
      return QStringLiteral("Error");
    case TMsgDlgType::mtInformation:
      return QStringLiteral("Information");
    case TMsgDlgType::mtConfirmation:
      return QStringLiteral("Confirm");
    case TMsgDlgType::mtCustom:
      break;
  }
  // Reached only for the custom type with no title: it uses the title of the TApplication instance
  // when one exists, otherwise Qt's application name.
  const TApplication* app = TApplication::Instance();
  return app ? app->Title() : QApplication::applicationName();
}

QMessageBox::StandardButton TElPromptDialog::Execute() {
  return TMessageBox::Show(FParent, TMessageBox::IconOf(FDlgType), Caption(), FMessage, FButtons);
}
