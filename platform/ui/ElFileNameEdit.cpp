/*
 * Pairs a line edit with a "..." button that runs Browse. The edit's textChanged is forwarded as
 * Change, so a chosen file emits Change before DialogExecute.
 */
#include "platform/ui/ElFileNameEdit.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include "platform/ui/FileDialog.h"

TElFileNameEdit::TElFileNameEdit(QWidget* parent)
    : QWidget(parent), FEdit(new QLineEdit(this)), FButton(new QToolButton(this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  layout->addWidget(FEdit);
  layout->addWidget(FButton);
  FButton->setText(QStringLiteral("..."));
  setFocusProxy(FEdit);
  connect(FEdit, &QLineEdit::textChanged, this, &TElFileNameEdit::Change);
  connect(FButton, &QToolButton::clicked, this, [this] { Browse(); });
}

QString TElFileNameEdit::FileName() const { return FEdit->text(); }

void TElFileNameEdit::SetFileName(const QString& name) { FEdit->setText(name); }

bool TElFileNameEdit::Browse() {
  QString dir = FInitialDir;
  // Starts in the folder of the current name when there is one, else in InitialDir.
  if (!FileName().isEmpty())
    dir = QFileInfo(FileName()).absolutePath();
  const QString name =
      TFileDialog::GetOpenFileName(this, FDialogTitle, dir, FFilter, &FFilterIndex);
  if (name.isEmpty())
    return false;
  SetFileName(name);
  emit DialogExecute();
  return true;
}
