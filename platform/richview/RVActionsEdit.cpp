// The "RVE Edit" actions: undo, redo, clipboard, select all, find and replace.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTextDocument>

#include "platform/richview/RVADialogs.h"
#include "platform/richview/RVActionUtil.h"

namespace {

// Undo and redo also need an editor that is not read-only and a history step in that direction.
void UpdateUndo(TrvAction& a, TRichViewEdit* rv) {
  a.setEnabled(rv && !rv->isReadOnly() && rv->document()->isUndoAvailable());
}
void UpdateRedo(TrvAction& a, TRichViewEdit* rv) {
  a.setEnabled(rv && !rv->isReadOnly() && rv->document()->isRedoAvailable());
}
// Copy is also allowed on a read-only editor, as long as something is selected.
void UpdateCopy(TrvAction& a, TRichViewEdit* rv) { a.setEnabled(rv && rv->SelectionExists()); }
void UpdateCut(TrvAction& a, TRichViewEdit* rv) {
  a.setEnabled(rv && !rv->isReadOnly() && rv->SelectionExists());
}
void UpdatePaste(TrvAction& a, TRichViewEdit* rv) {
  a.setEnabled(rv && !rv->isReadOnly() && rv->canPaste());
}

void Undo(TrvAction&, TRichViewEdit& rv) { rv.undo(); }
void Redo(TrvAction&, TRichViewEdit& rv) { rv.redo(); }
void Cut(TrvAction&, TRichViewEdit& rv) { rv.cut(); }
void Copy(TrvAction&, TRichViewEdit& rv) { rv.copy(); }
void Paste(TrvAction&, TRichViewEdit& rv) { rv.paste(); }
// Inserts only the clipboard's plain text, so any formatting is dropped.
void PasteAsText(TrvAction&, TRichViewEdit& rv) {
  rv.InsertTextW(QApplication::clipboard()->text());
}
void SelectAll(TrvAction&, TRichViewEdit& rv) { rv.selectAll(); }

void PasteSpecial(TrvAction& a, TRichViewEdit& rv) {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (!data) return;
  QStringList names;
  // names and kinds grow together, so the index chosen in the dialog maps straight to its kind.
  std::vector<int> kinds;  // 0 formatted, 1 plain text, 2 picture
  // The comma operator makes the append and the push run only when the condition holds, keeping
  // both lists the same length.
  if (data->hasHtml()) names << QStringLiteral("Formatted text"), kinds.push_back(0);
  if (data->hasText()) names << QStringLiteral("Plain text"), kinds.push_back(1);
  if (data->hasImage()) names << QStringLiteral("Picture"), kinds.push_back(2);
  int index = 0;
  // Nothing happens when the clipboard offers no known format, the dialog is cancelled or the
  // index falls outside the list.
  if (names.isEmpty() || !RVADialogs().ChoosePasteFormat(a.DialogParent(), names, index) ||
      index < 0 || index >= static_cast<int>(kinds.size()))
    return;
  switch (kinds[static_cast<size_t>(index)]) {
    case 0: rv.paste(); break;
    case 1: rv.InsertTextW(data->text()); break;
    default:
      rv.InsertPicture(QStringLiteral("clipboard"), qvariant_cast<QImage>(data->imageData()),
                       TRVVAlign::rvvaBaseline);
  }
}

// Searches again for the last text; tells when there is no hit.
bool FindAgain(TrvAction& a, TRichViewEdit& rv) {
  const TRVFindState& find = a.ActionList()->Find;
  // Searches with the list's stored text and options; a miss is told through RVAMessage, so inside
  // an edit block the box waits until the block closes.
  if (rv.SearchTextW(find.Text, find.Options)) return true;
  RVAMessage(a, QMessageBox::Information, QStringLiteral("Search string \"%1\" not found.").arg(find.Text));
  return false;
}

bool AskFind(TrvAction& a, TRichViewEdit& rv, bool replace, TRVFindRequest& request) {
  TRVFindState& find = a.ActionList()->Find;
  // A selection seeds the dialog's search text, else the last search; the other fields start from
  // the stored state.
  request.Text = rv.SelectionExists() ? rv.GetSelTextW() : find.Text;
  request.ReplaceWith = find.ReplaceWith;
  request.Options = find.Options;
  request.Replace = replace;
  // Cancelling, or confirming with empty text, leaves the stored search unchanged.
  if (!RVADialogs().AskFind(a.DialogParent(), request) || request.Text.isEmpty()) return false;
  find.Text = request.Text;
  find.ReplaceWith = request.ReplaceWith;
  find.Options = request.Options;
  return true;
}

void Find(TrvAction& a, TRichViewEdit& rv) {
  TRVFindRequest request;
  if (AskFind(a, rv, false, request)) FindAgain(a, rv);
}

void FindNext(TrvAction& a, TRichViewEdit& rv) {
  // With no earlier search, Find Next opens the Find dialog instead.
  if (a.ActionList()->Find.Text.isEmpty())
    Find(a, rv);
  else
    FindAgain(a, rv);
}

bool SelectionIs(TRichViewEdit& rv, const QString& text, unsigned options) {
  // The whole selection must equal the text, compared case-sensitively only when rvseoMatchCase is
  // set.
  return rv.SelectionExists() &&
         QString::compare(rv.GetSelTextW(), text,
                          (options & rvseoMatchCase) ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

void Replace(TrvAction& a, TRichViewEdit& rv) {
  TRVFindRequest request;
  if (!AskFind(a, rv, true, request)) return;
  const TRVFindState& find = a.ActionList()->Find;
  // Replace all starts at the top of the document and always searches downward, replacing each
  // hit; Execute wraps the whole loop in one undo step, and the count is told after it.
  if (request.ReplaceAll) {
    QTextCursor start(rv.document());
    rv.setTextCursor(start);
    const unsigned options = find.Options | rvseoDown;
    int count = 0;
    while (rv.SearchTextW(find.Text, options)) {
      rv.InsertTextW(find.ReplaceWith);
      ++count;
    }
    RVAMessage(a, QMessageBox::Information, QStringLiteral("%1 replacement(s) made.").arg(count));
    return;
  }
  // The selection is replaced only when it is the searched text, such as the hit of an earlier
  // Find; then the next hit is sought.
  if (SelectionIs(rv, find.Text, find.Options)) rv.InsertTextW(find.ReplaceWith);
  FindAgain(a, rv);
}

}  // namespace

const std::vector<TRVActionInfo>& RVEditActions() {
  // Built once on first call; Replace has no Update, so it needs an editor that is not read-only,
  // while Select All, Find and Find Next work on any editor.
  static const std::vector<TRVActionInfo> actions = {
      {"rvActionUndo1", "RVE Edit", "&Undo", "Ctrl+Z", "edit-undo", false, Undo, UpdateUndo},
      {"rvActionRedo1", "RVE Edit", "&Redo", "Ctrl+Y", "edit-redo", false, Redo, UpdateRedo},
      {"rvActionCut1", "RVE Edit", "Cu&t", "Ctrl+X", "edit-cut", false, Cut, UpdateCut},
      {"rvActionCopy1", "RVE Edit", "&Copy", "Ctrl+C", "edit-copy", false, Copy, UpdateCopy},
      {"rvActionPaste1", "RVE Edit", "&Paste", "Ctrl+V", "edit-paste", false, Paste, UpdatePaste},
      {"rvActionPasteAsText1", "RVE Edit", "Paste as &Text", "Ctrl+Shift+V", "", false, PasteAsText, UpdatePaste},
      {"rvActionPasteSpecial1", "RVE Edit", "Paste &Special...", "", "", false, PasteSpecial, UpdatePaste},
      {"rvActionSelectAll1", "RVE Edit", "Select &All", "Ctrl+A", "edit-select-all", false, SelectAll, RVUpdateAnyEditor},
      {"rvActionFind1", "RVE Edit", "&Find...", "Ctrl+F", "edit-find", false, Find, RVUpdateAnyEditor},
      {"rvActionFindNext1", "RVE Edit", "Find &Next", "F3", "", false, FindNext, RVUpdateAnyEditor},
      {"rvActionReplace1", "RVE Edit", "&Replace...", "Ctrl+H", "edit-find-replace", false, Replace, nullptr},
  };
  return actions;
}
