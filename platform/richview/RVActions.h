#pragma once
// The editor actions: QActions that work on a rich-text editor (file, edit, text,
// paragraph, list, insert, table, miscellaneous and BiDi commands), each with its
// dialog where it has one, and the list that owns them.
//
// An action works on its Control when one is set, else on the editor that has the
// keyboard focus, else on the editor that had it last. Without an editor it is
// disabled. Editing actions are disabled on a read-only editor.
//
// Failures (a file that cannot be read or written, a search without a hit) are told in
// a message box; no exception leaves an action.

#include <QAction>
#include <QMessageBox>
#include <QPointer>
#include <QPrinter>

#include <functional>
#include <memory>
#include <vector>

#include "platform/richview/RichView.h"

class TRVActionList;
class TrvAction;

// What an action does when triggered, and how its state follows the editor.
struct TRVActionInfo {
  const char* Name;      // e.g. "rvActionNew1"
  const char* Category;  // e.g. "RVE File"
  const char* Caption;   // English, with "&" for the access key
  const char* Shortcut;  // QKeySequence text, or ""
  const char* ThemeIcon;  // freedesktop icon name, or ""
  bool Checkable;
  // Runs the command. REQUIRES: rv is the action's target.
  void (*Execute)(TrvAction& action, TRichViewEdit& rv);
  // Enabled and checked state for the target (null when there is none). Null: enabled
  // with any editor that is not read-only.
  void (*Update)(TrvAction& action, TRichViewEdit* rv);
};

class TrvAction : public QAction {
  Q_OBJECT

public:
  TrvAction(const TRVActionInfo& info, int index, TRVActionList* list);

  const TRVActionInfo& Info() const { return FInfo; }
  // The action's place in the whole list of actions; also its caption's index in the
  // language tables.
  int Index() const { return FIndex; }
  QString Category() const { return QString::fromLatin1(FInfo.Category); }
  TRVActionList* ActionList() const { return FList; }

  // The editor to work on; null: the focused or last focused editor.
  QPointer<TRichViewEdit> Control;
  TRichViewEdit* GetControl() const;

  // Runs the command on the target, if there is one.
  void Execute();
  void UpdateState();

  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int index);

  // The window for dialogs.
  QWidget* DialogParent() const;
  // Tells the user something in a message box. While the command runs as one undo step,
  // the box waits until the step is closed, so the editor never paints a half-made change.
  void Tell(QMessageBox::Icon icon, const QString& text);

private:
  const TRVActionInfo& FInfo;
  int FIndex;
  TRVActionList* FList;
  int FImageIndex = -1;
  bool FInStep = false;
  std::vector<std::pair<QMessageBox::Icon, QString>> FToTell;
};

// File > New: after the document was cleared.
class TrvActionNew : public TrvAction {
  Q_OBJECT

public:
  using TrvAction::TrvAction;
  std::function<void(QObject* Sender)> OnNew;
};

// File > Open: after the chosen file was loaded into Editor.
class TrvActionOpen : public TrvAction {
  Q_OBJECT

public:
  using TrvAction::TrvAction;
  std::function<void(QObject* Sender, TCustomRichView* Editor, const QString& FileName,
                     TRVFileFormat FileFormat, int CustomFilterIndex)>
      OnOpenFile;
  // The filter the open dialog shows first (1 .rvf, 2 ANSI text, 3 Unicode text, 4 every
  // file); it follows the user's last choice. The bytes decide where they leave no doubt.
  int FilterIndex = 1;
};

// File > Save. Its OnDocumentFileChange is the one event for every change of the
// document's file name: after opening, after saving under a new name and for a new
// document (IsNew true: not saved yet).
class TrvActionSave : public TrvAction {
  Q_OBJECT

public:
  using TrvAction::TrvAction;
  std::function<void(QObject* Sender, TCustomRichView* Editor, const QString& FileName,
                     TRVFileFormat FileFormat, bool IsNew)>
      OnDocumentFileChange;
};

// The print actions: Title names the print job.
class TrvActionPrint : public TrvAction {
  Q_OBJECT

public:
  using TrvAction::TrvAction;
  QString Title;
};

// The last search, repeated by Find Next and used by Replace.
struct TRVFindState {
  QString Text;
  QString ReplaceWith;
  unsigned Options = rvseoDown;
};

class TRVActionList : public QObject {
  Q_OBJECT

public:
  // Creates every editor action in category order.
  explicit TRVActionList(QObject* parent = nullptr);
  ~TRVActionList() override;

  int Count() const { return static_cast<int>(FActions.size()); }
  TrvAction* Actions(int index) const { return FActions.at(static_cast<size_t>(index)); }
  TrvAction* FindAction(const QString& name) const;
  int CategoryCount(const QString& category) const;
  // The categories in order.
  static QStringList Categories();

  // Sets the Control of every action (null: back to following the focus).
  void SetControl(TRichViewEdit* rv);

  // The icon of an image index; the list's owner keeps the images.
  std::function<QIcon(int)> ImageSource;

  // Brings every action's enabled and checked state up to date with its target.
  void UpdateActions();
  // Asked before an action runs; false: the action does nothing this time. Unset: every
  // action runs.
  std::function<bool(const TrvAction& Action)> CanExecute;

  // Shared by the print actions: page setup, the print dialog and quick printing use
  // one printer.
  QPrinter& Printer();
  TRVFindState Find;
  // The default name of a new document: "Untitled." + the extension of .rvf.
  static QString DefaultNewFileName();
  // Where the file dialogs start for a document that has no file yet; unset or empty:
  // the dialogs' own choice.
  std::function<QString()> NewDocumentFolder;
  // The single-byte code page of a text that is neither UTF-16 nor UTF-8; unset: 1252.
  TRVCodePageGuess GuessCodePage;

private:
  void WatchEditor(TRichViewEdit* rv);

  std::vector<TrvAction*> FActions;
  std::unique_ptr<QPrinter> FPrinter;
  QPointer<TRichViewEdit> FWatched;
  std::vector<QMetaObject::Connection> FWatchConnections;
};

// The command tables of the categories (RVActions*.cpp), in the list's order.
const std::vector<TRVActionInfo>& RVFileActions();
const std::vector<TRVActionInfo>& RVEditActions();
const std::vector<TRVActionInfo>& RVTextActions();
const std::vector<TRVActionInfo>& RVParagraphActions();
const std::vector<TRVActionInfo>& RVListActions();
const std::vector<TRVActionInfo>& RVBiDiActions();
const std::vector<TRVActionInfo>& RVInsertActions();
const std::vector<TRVActionInfo>& RVTableActions();
const std::vector<TRVActionInfo>& RVMiscActions();

// Update helpers shared by the tables.
void RVUpdateEditing(TrvAction& a, TRichViewEdit* rv);   // an editor that is not read-only
void RVUpdateAnyEditor(TrvAction& a, TRichViewEdit* rv);  // any editor
