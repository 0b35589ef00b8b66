/*
 * Builds every editor action from the category command tables and keeps each action's state in
 * step with the editor it targets. TRVActionList creates one action per table entry, in table
 * order, and picks a file or print subclass by the entry's name. Each action finds its target
 * editor when it needs one. The list watches a single editor's cursor, selection, undo and text
 * signals, and refreshes every action when they fire, when focus moves or when a control is set.
 * Execute runs most commands as one edit block and holds back their message boxes until that block
 * is closed. The helpers below give the tables shared file naming, save prompts, loss notices,
 * current style lookups and table cell ranges.
 */
#include "platform/richview/RVActions.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextTable>

#include "platform/richview/RVAIcons.h"
#include "platform/richview/RVActionUtil.h"
#include "platform/richview/RVFileIO.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"

// ---- TrvAction ------------------------------------------------------------------------

TrvAction::TrvAction(const TRVActionInfo& info, int index, TRVActionList* list)
    : QAction(list), FInfo(info), FIndex(index), FList(list) {
  setObjectName(QString::fromLatin1(info.Name));
  setText(QString::fromUtf8(info.Caption));
  // The tables use an empty shortcut for none, so a key sequence is set only when the text is not
  // empty.
  if (*info.Shortcut) setShortcut(QKeySequence(QString::fromLatin1(info.Shortcut)));
  setCheckable(info.Checkable);
  const QIcon painted = RVAPaintedIcon(QString::fromLatin1(info.Name));
  // The theme's icon is used when the theme has one, with the painted icon as its fallback;
  // without a theme name the painted icon is used directly.
  setIcon(*info.ThemeIcon ? QIcon::fromTheme(QString::fromLatin1(info.ThemeIcon), painted) : painted);
  connect(this, &QAction::triggered, this, &TrvAction::Execute);
}

// The explicit Control comes first, then the focus widget if it is an editor, then the last
// focused editor; Control is a QPointer, so a destroyed editor reads as null and the lookup falls
// through.
TRichViewEdit* TrvAction::GetControl() const {
  if (Control) return Control.data();
  if (auto* focused = qobject_cast<TRichViewEdit*>(QApplication::focusWidget())) return focused;
  return RVLastFocusedEditor();
}

namespace {

// Undo and redo walk the history, and the file actions load or save whole documents:
// every other command is one step of the history, however many changes it makes.
bool IsOneUndoStep(const TRVActionInfo& info) {
  const QLatin1String name(info.Name);
  return QLatin1String(info.Category) != QLatin1String("RVE File") &&
         name != QLatin1String("rvActionUndo1") && name != QLatin1String("rvActionRedo1");
}

}  // namespace

void TrvAction::Execute() {
  // A false CanExecute returns before UpdateActions, so action states are not refreshed on this
  // path.
  if (FList && FList->CanExecute && !FList->CanExecute(*this))
    return;
  TRichViewEdit* rv = GetControl();
  // A disabled action does nothing even when it is triggered from code, but UpdateActions still
  // runs afterwards.
  if (rv && isEnabled()) {
    if (IsOneUndoStep(FInfo)) {
      // The cursor opens an edit block on the whole document, so the changes the command makes
      // appear as a single undo step.
      QTextCursor step(rv->document());
      step.beginEditBlock();
      // While FInStep is set, Tell queues its messages in FToTell instead of opening a modal box
      // over a half-made change.
      FInStep = true;
      FInfo.Execute(*this, *rv);
      FInStep = false;
      step.endEditBlock();
      // The queue is moved out and emptied before the boxes are shown, and FInStep is already
      // false, so these Tell calls show their boxes at once and the next run starts with an empty
      // queue.
      auto toTell = std::move(FToTell);
      FToTell.clear();
      for (const auto& [icon, text] : toTell) Tell(icon, text);
    } else {
      // No edit block is opened here, so FInStep stays false and any message from these commands
      // is shown as soon as it is told.
      FInfo.Execute(*this, *rv);
    }
  }
  if (FList) FList->UpdateActions();
}

void TrvAction::UpdateState() {
  TRichViewEdit* rv = GetControl();
  // An entry without its own Update falls back to RVUpdateEditing: enabled only for an editor that
  // is not read-only.
  if (FInfo.Update)
    FInfo.Update(*this, rv);
  else
    RVUpdateEditing(*this, rv);
}

void TrvAction::SetImageIndex(int index) {
  FImageIndex = index;
  // Without an ImageSource the index is only stored and the icon is left as it is.
  if (FList && FList->ImageSource) setIcon(FList->ImageSource(index));
}

QWidget* TrvAction::DialogParent() const {
  TRichViewEdit* rv = GetControl();
  return rv ? rv->window() : nullptr;
}

void RVUpdateEditing(TrvAction& a, TRichViewEdit* rv) { a.setEnabled(rv && !rv->isReadOnly()); }
void RVUpdateAnyEditor(TrvAction& a, TRichViewEdit* rv) { a.setEnabled(rv != nullptr); }

// ---- TRVActionList --------------------------------------------------------------------

namespace {

// The subclass lets the file and print commands reach their extra events and fields through
// qobject_cast; every other entry becomes a plain TrvAction.
TrvAction* MakeAction(const TRVActionInfo& info, int index, TRVActionList* list) {
  const QString name = QString::fromLatin1(info.Name);
  if (name == QLatin1String("rvActionNew1")) return new TrvActionNew(info, index, list);
  if (name == QLatin1String("rvActionOpen1")) return new TrvActionOpen(info, index, list);
  if (name == QLatin1String("rvActionSave1")) return new TrvActionSave(info, index, list);
  if (name == QLatin1String("rvActionPrint1") || name == QLatin1String("rvActionQuickPrint1") ||
      name == QLatin1String("rvActionPrintPreview1"))
    return new TrvActionPrint(info, index, list);
  return new TrvAction(info, index, list);
}

using TTable = const std::vector<TRVActionInfo>& (*)();
// This order sets each action's Index and the order that Categories returns.
const TTable kTables[] = {RVFileActions,   RVEditActions,   RVTextActions,
                          RVParagraphActions, RVListActions, RVInsertActions,
                          RVTableActions,  RVMiscActions,   RVBiDiActions};

}  // namespace

TRVActionList::TRVActionList(QObject* parent) : QObject(parent) {
  for (TTable table : kTables)
    for (const TRVActionInfo& info : table())
      FActions.push_back(MakeAction(info, Count(), this));
  connect(qApp, &QApplication::focusChanged, this, [this] {
    // With no Control set, the first action's GetControl yields the focused or last focused
    // editor, and that editor becomes the watched one.
    WatchEditor(FActions.front()->GetControl());
    UpdateActions();
  });
  connect(&TRVEditorEvents::Instance(), &TRVEditorEvents::Destroying, this,
          [this](TCustomRichView* editor) {
            // Every Control that points to the dying editor is cleared and the watch is dropped,
            // so no action keeps it as its target.
            for (TrvAction* a : FActions)
              if (a->Control.data() == editor) a->Control.clear();
            if (FWatched.data() == editor) WatchEditor(nullptr);
          });
  WatchEditor(FActions.front()->GetControl());
  UpdateActions();
}

TRVActionList::~TRVActionList() {
  for (const auto& c : FWatchConnections) disconnect(c);
}

QStringList TRVActionList::Categories() {
  QStringList names;
  // Each table's first entry names its category, so every table must hold at least one entry.
  for (TTable table : kTables) names << QString::fromLatin1(table().front().Category);
  return names;
}

TrvAction* TRVActionList::FindAction(const QString& name) const {
  // Linear search by object name; null when no action has that name.
  for (TrvAction* a : FActions)
    if (a->objectName() == name) return a;
  return nullptr;
}

int TRVActionList::CategoryCount(const QString& category) const {
  int n = 0;
  for (TrvAction* a : FActions)
    if (a->Category() == category) ++n;
  return n;
}

void TRVActionList::SetControl(TRichViewEdit* rv) {
  // A null rv makes every action follow the focus again, and the watch moves to the last focused
  // editor.
  for (TrvAction* a : FActions) a->Control = rv;
  WatchEditor(rv ? rv : RVLastFocusedEditor());
  UpdateActions();
}

void TRVActionList::UpdateActions() {
  for (TrvAction* a : FActions) a->UpdateState();
}

void TRVActionList::WatchEditor(TRichViewEdit* rv) {
  // Watching the same editor again keeps the existing connections; otherwise the old ones are cut
  // first, so at most one editor drives the updates.
  if (rv == FWatched) return;
  for (const auto& c : FWatchConnections) disconnect(c);
  FWatchConnections.clear();
  FWatched = rv;
  if (!rv) return;
  auto update = [this] { UpdateActions(); };
  FWatchConnections = {connect(rv, &QTextEdit::cursorPositionChanged, this, update),
                       connect(rv, &QTextEdit::selectionChanged, this, update),
                       connect(rv, &QTextEdit::undoAvailable, this, update),
                       connect(rv, &QTextEdit::redoAvailable, this, update),
                       connect(rv, &QTextEdit::textChanged, this, update)};
}

QPrinter& TRVActionList::Printer() {
  // Created on first use at high resolution and kept afterwards, so a page setup also applies to
  // later previews and prints.
  if (!FPrinter) FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *FPrinter;
}

QString TRVActionList::DefaultNewFileName() { return QStringLiteral("Untitled.rvf"); }

// ---- helpers of the command tables ------------------------------------------------------

void TrvAction::Tell(QMessageBox::Icon icon, const QString& text) {
  // Queued messages keep their order and are shown by Execute once the edit block has closed.
  if (FInStep)
    FToTell.emplace_back(icon, text);
  else
    TMessageBox::Show(DialogParent(), icon, QStringLiteral("Orvana"), text, QMessageBox::Ok);
}

void RVAMessage(TrvAction& a, QMessageBox::Icon icon, const QString& text) { a.Tell(icon, text); }

QString RVADocumentFolder(TrvAction& a, TRichViewEdit& rv) {
  const QFileInfo file(rv.DocumentFileName);
  // A saved document with an absolute path uses its own folder; a new document uses
  // NewDocumentFolder when it is set, else an empty string that leaves the choice to the dialog.
  if (!rv.DocumentIsNew && file.isAbsolute()) return file.absolutePath();
  const TRVActionList* list = a.ActionList();
  return list && list->NewDocumentFolder ? list->NewDocumentFolder() : QString();
}

QString RVASuggestedFileName(TrvAction& a, TRichViewEdit& rv) {
  // Example: a new document named Untitled.rvf, with NewDocumentFolder returning docs, gives
  // docs/Untitled.rvf; an empty name falls back to DefaultNewFileName.
  if (!rv.DocumentIsNew && QFileInfo(rv.DocumentFileName).isAbsolute()) return rv.DocumentFileName;
  const QString name = rv.DocumentFileName.isEmpty() ? TRVActionList::DefaultNewFileName()
                                                     : QFileInfo(rv.DocumentFileName).fileName();
  const QString folder = RVADocumentFolder(a, rv);
  return folder.isEmpty() ? name : QDir(folder).filePath(name);
}

QString RVAFileMessage(const QString& what, const QString& fileName, const TRichViewEdit& rv) {
  const QString reason = rv.LastFileError();
  // what holds %1 for the file name: with the reason "disk full" this gives "Cannot open the file
  // a.txt: disk full."; with no reason it ends with a bare period.
  return what.arg(fileName) + (reason.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + reason + QLatin1Char('.'));
}

QString RVALossNotice(const TRichViewEdit& rv) {
  // An empty DocumentLoss means nothing was lost on loading, so there is no notice.
  if (rv.DocumentLoss.isEmpty()) return QString();
  return QStringLiteral("%1 (%2) holds what its text cannot show: %3. Saved without edits, the file "
                        "keeps its bytes; after edits Save asks before it gives them up.")
      .arg(QFileInfo(rv.DocumentFileName).fileName(), rv.DocumentTextFormat.Name(), rv.DocumentLoss);
}

void RVATellLoss(TrvAction& a, TRichViewEdit& rv) {
  const QString notice = RVALossNotice(rv);
  if (!notice.isEmpty()) RVAMessage(a, QMessageBox::Information, notice);
}

TrvActionSave* RVASaveAction(TrvAction& a) {
  // Null when the action has no list or the list's Save entry is not a TrvActionSave.
  return a.ActionList() ? qobject_cast<TrvActionSave*>(a.ActionList()->FindAction(
                              QStringLiteral("rvActionSave1")))
                        : nullptr;
}

void RVAFileChanged(TrvAction& a, TRichViewEdit& rv, const QString& fileName,
                    TRVFileFormat format, bool isNew) {
  // The editor is updated before OnDocumentFileChange is raised, so the handler already sees the
  // new name, format and flag.
  rv.DocumentFileName = fileName;
  rv.DocumentFileFormat = format;
  rv.DocumentIsNew = isNew;
  TrvActionSave* save = RVASaveAction(a);
  if (save && save->OnDocumentFileChange)
    save->OnDocumentFileChange(save, &rv, fileName, format, isNew);
}

bool RVAConfirmSave(TrvAction& a, TRichViewEdit& rv) {
  // Nothing can be lost: an unmodified or read-only document passes without asking.
  if (!rv.document()->isModified() || rv.isReadOnly()) return true;
  const QString name = rv.DocumentFileName.isEmpty() ? TRVActionList::DefaultNewFileName()
                                                     : QFileInfo(rv.DocumentFileName).fileName();
  const QMessageBox::StandardButton answer = TMessageBox::Show(
      a.DialogParent(), QMessageBox::Question, QStringLiteral("Orvana"),
      QStringLiteral("Save changes to %1?").arg(name),
      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
  // No discards the changes and goes on; Cancel or closing the box stops; Yes saves, asking for a
  // name when the document is new, and goes on only if the save succeeds.
  if (answer == QMessageBox::No) return true;
  if (answer != QMessageBox::Yes) return false;
  return RVASaveDocument(a, rv, rv.DocumentIsNew);
}

const TFontInfo& RVACurrentFont(TRichViewEdit& rv) {
  // The editor's current text style number indexes its style's TextStyles; the current paragraph
  // style below works the same way on ParaStyles.
  return rv.Style()->TextStyles[rv.CurTextStyleNo()];
}

const TParaInfo& RVACurrentPara(TRichViewEdit& rv) {
  return rv.Style()->ParaStyles[rv.CurParaStyleNo()];
}

bool RVACellRange(TRichViewEdit& rv, TRVACellRange& range) {
  const QTextCursor c = rv.textCursor();
  range.Table = c.currentTable();
  // Outside a table this returns false with Table null and leaves the row and column fields as
  // they were.
  if (!range.Table) return false;
  if (c.hasComplexSelection()) {
    // A selection across cells gives its first row and column and its row and column counts.
    c.selectedTableCells(&range.Row, &range.Rows, &range.Col, &range.Cols);
  } else {
    // A single cell gives its own position, and its spans serve as the counts, so a merged cell
    // covers every row and column it spans.
    const QTextTableCell cell = range.Table->cellAt(c);
    range.Row = cell.row();
    range.Col = cell.column();
    range.Rows = cell.rowSpan();
    range.Cols = cell.columnSpan();
  }
  return true;
}
