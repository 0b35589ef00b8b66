#pragma once
// The folder dialog: a window title, a prompt above a tree of folders, OK, Cancel and an
// optional custom button (for example "Help") that emits CustomButtonClick and leaves the
// dialog open. It opens centred on the screen with Folder selected. Answers from the
// TFileDialog seam when a test queued one.

#include <QObject>
#include <memory>

class QDialog;
class QWidget;

class TElFolderDialog : public QObject {
  Q_OBJECT
public:
  // parent: the window the dialog shows over.
  explicit TElFolderDialog(QWidget* parent = nullptr);

  QString DialogTitle() const { return FDialogTitle; }
  void SetDialogTitle(const QString& title) { FDialogTitle = title; }
  QString Prompt() const { return FPrompt; }
  void SetPrompt(const QString& prompt) { FPrompt = prompt; }
  // The folder selected at the start, and the one chosen after Execute.
  QString Folder() const { return FFolder; }
  void SetFolder(const QString& folder) { FFolder = folder; }
  QString CustomButtonCaption() const { return FCustomButtonCaption; }
  void SetCustomButtonCaption(const QString& caption) { FCustomButtonCaption = caption; }
  bool ShowCustomButton() const { return FShowCustomButton; }
  void SetShowCustomButton(bool show) { FShowCustomButton = show; }

  // True, with Folder set, when the user chose a folder.
  bool Execute();
  // The window Execute shows; accepted() means a choice, SelectedFolder() gives it.
  std::unique_ptr<QDialog> CreateDialog();
  static QString SelectedFolder(const QDialog& dialog);

signals:
  void CustomButtonClick();

private:
  QWidget* FParent;
  QString FDialogTitle;
  QString FPrompt;
  QString FFolder;
  QString FCustomButtonCaption;
  bool FShowCustomButton = false;
};
