#pragma once
// Helpers shared by the command tables of the editor actions.

#include <QMessageBox>
#include <QString>
#include <QTextTable>

#include "platform/richview/RVActions.h"

// The file dialog filter of the formats the file actions open and save, in that order:
// 1 the .rvf format, 2 ANSI text, 3 Unicode text.
inline constexpr const char* kRVDocumentFilter =
    "Orvana documents (*.rvf)|*.rvf|ANSI Text (*.txt)|*.txt|Unicode Text (*.txt)|*.txt";
// The open dialog's: the same, then 4 every file.
inline constexpr const char* kRVOpenFilter =
    "Orvana documents (*.rvf)|*.rvf|ANSI Text (*.txt)|*.txt|Unicode Text (*.txt)|*.txt|All files (*)|*";

// A message box over the action's window (through the message-box seam).
void RVAMessage(TrvAction& a, QMessageBox::Icon icon, const QString& text);
// When the document has unsaved changes, asks whether to save them and saves on Yes.
// False when the user cancels or the save fails: the caller stops.
bool RVAConfirmSave(TrvAction& a, TRichViewEdit& rv);
// Saves the document under its file name, or asks for one (Save As) when it has none.
bool RVASaveDocument(TrvAction& a, TRichViewEdit& rv, bool askName);
// The folder the open and save dialogs start in: the document's own, or for a document
// without a file the list's NewDocumentFolder.
QString RVADocumentFolder(TrvAction& a, TRichViewEdit& rv);
// The name the save dialogs propose: the document's file, or "Untitled.rvf" in the
// folder above.
QString RVASuggestedFileName(TrvAction& a, TRichViewEdit& rv);
// "<what, with %1 the file>: <the reason rv gave>."
QString RVAFileMessage(const QString& what, const QString& fileName, const TRichViewEdit& rv);
// What the user is told when a document's text cannot show all of its file (empty when
// it shows all), and telling it.
QString RVALossNotice(const TRichViewEdit& rv);
void RVATellLoss(TrvAction& a, TRichViewEdit& rv);
// The list's Save action, which carries the document-file-changed event.
TrvActionSave* RVASaveAction(TrvAction& a);
// Raises the document-file-changed event of the list's Save action.
void RVAFileChanged(TrvAction& a, TRichViewEdit& rv, const QString& fileName,
                    TRVFileFormat format, bool isNew);

// The text style at the caret and the paragraph style of the caret's paragraph.
const TFontInfo& RVACurrentFont(TRichViewEdit& rv);
const TParaInfo& RVACurrentPara(TRichViewEdit& rv);

// The cells the command applies to: the selected rectangle, or the caret's cell.
// False when the caret is not in a table.
struct TRVACellRange {
  QTextTable* Table = nullptr;
  int Row = 0, Col = 0, Rows = 1, Cols = 1;
};
bool RVACellRange(TRichViewEdit& rv, TRVACellRange& range);
