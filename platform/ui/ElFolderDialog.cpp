/*
 * Asks for a folder, either from an answer queued in TFileDialog or from a modal dialog built each
 * time: a prompt, a folders-only QFileSystemModel tree, OK, Cancel and an optional custom button.
 * Execute centres and runs it and reads the tree's current item back through SelectedFolder; only
 * a non-empty answer replaces Folder.
 */
#include "platform/ui/ElFolderDialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>
#include <QVBoxLayout>

#include "platform/ui/FileDialog.h"

namespace {

// CreateDialog names the tree with this and SelectedFolder finds it again by it.
const char* const kTreeName = "FolderTree";

}  // namespace

TElFolderDialog::TElFolderDialog(QWidget* parent) : QObject(parent), FParent(parent) {}

bool TElFolderDialog::Execute() {
  // A queued answer is used first, so no dialog opens; an empty answer counts as cancel.
  if (TFileDialog::hasNextFileName()) {
    const QString answer =
        TFileDialog::takeNextFileName({TFileDialogKind::Folder, FDialogTitle, FFolder, {}}, nullptr);
    if (answer.isEmpty())
      return false;
    FFolder = answer;
    return true;
  }
  std::unique_ptr<QDialog> dialog = CreateDialog();
  // adjustSize runs first so the centre comes from the size the dialog will show with.
  if (QScreen* screen = dialog->screen()) {
    dialog->adjustSize();
    dialog->move(screen->availableGeometry().center() - dialog->rect().center());
  }
  if (dialog->exec() != QDialog::Accepted)
    return false;
  const QString folder = SelectedFolder(*dialog);
  if (folder.isEmpty())
    return false;
  FFolder = folder;
  return true;
}

std::unique_ptr<QDialog> TElFolderDialog::CreateDialog() {
  auto dialog = std::make_unique<QDialog>(FParent);
  dialog->setWindowTitle(FDialogTitle);
  auto* layout = new QVBoxLayout(dialog.get());

  auto* prompt = new QLabel(FPrompt, dialog.get());
  prompt->setWordWrap(true);
  layout->addWidget(prompt);

  auto* model = new QFileSystemModel(dialog.get());
  // Files are left out so only folders can be chosen; Drives adds drive roots where the system has
  // them.
  model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  model->setRootPath(QDir::rootPath());
  auto* tree = new QTreeView(dialog.get());
  tree->setObjectName(QLatin1String(kTreeName));
  tree->setModel(model);
  for (int column = 1; column < model->columnCount(); ++column)
    tree->hideColumn(column);
  tree->setHeaderHidden(true);
  if (!FFolder.isEmpty()) {
    const QModelIndex start = model->index(FFolder);
    tree->setCurrentIndex(start);
    tree->scrollTo(start);
  }
  layout->addWidget(tree);

  auto* buttons =
      new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog.get());
  if (FShowCustomButton) {
    // With HelpRole the button emits neither accepted nor rejected, so it leaves the dialog open
    // and only raises CustomButtonClick.
    QPushButton* custom = buttons->addButton(FCustomButtonCaption, QDialogButtonBox::HelpRole);
    connect(custom, &QPushButton::clicked, this, &TElFolderDialog::CustomButtonClick);
  }
  connect(buttons, &QDialogButtonBox::accepted, dialog.get(), &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, dialog.get(), &QDialog::reject);
  layout->addWidget(buttons);
  dialog->resize(360, 420);
  return dialog;
}

QString TElFolderDialog::SelectedFolder(const QDialog& dialog) {
  const auto* tree = dialog.findChild<QTreeView*>(QLatin1String(kTreeName));
  // No current item gives an empty path, which Execute treats as a cancel.
  if (!tree || !tree->currentIndex().isValid())
    return {};
  // The model is the QFileSystemModel that CreateDialog set on the tree.
  const auto* model = static_cast<const QFileSystemModel*>(tree->model());
  return model->filePath(tree->currentIndex());
}
