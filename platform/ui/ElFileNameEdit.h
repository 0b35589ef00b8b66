#pragma once
// An edit for a file name with a button that opens the open-file dialog (through
// TFileDialog, so tests answer it). A chosen file replaces the text and then emits
// DialogExecute; a cancelled dialog leaves it. Filter takes the class library's form
// ("Sounds|*.wav;*.mp3").

#include <QWidget>

class QLineEdit;
class QToolButton;

class TElFileNameEdit : public QWidget {
  Q_OBJECT
public:
  explicit TElFileNameEdit(QWidget* parent = nullptr);

  QString FileName() const;
  void SetFileName(const QString& name);
  QString Filter() const { return FFilter; }
  void SetFilter(const QString& filter) { FFilter = filter; }
  int FilterIndex() const { return FFilterIndex; }
  void SetFilterIndex(int index) { FFilterIndex = index; }
  QString DialogTitle() const { return FDialogTitle; }
  void SetDialogTitle(const QString& title) { FDialogTitle = title; }
  QString InitialDir() const { return FInitialDir; }
  void SetInitialDir(const QString& dir) { FInitialDir = dir; }

  // Runs the dialog as the button does; true when a file was chosen.
  bool Browse();
  QToolButton* Button() const { return FButton; }

signals:
  void Change();
  void DialogExecute();

private:
  QLineEdit* FEdit;
  QToolButton* FButton;
  QString FFilter;
  int FFilterIndex = 1;
  QString FDialogTitle;
  QString FInitialDir;
};
