// The "RVE File" actions: new, open, save, save as, export, page setup, print preview,
// print and quick print.
#include <QFileInfo>
#include <QPrinter>
#include <QTextDocument>

#include <memory>

#include "platform/richview/RVADialogs.h"
#include "platform/richview/RVActionUtil.h"
#include "platform/richview/RVCodePage.h"
#include "platform/richview/RVFileIO.h"
#include "platform/richview/RVFormat.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"

namespace {

const char* const kExportFilter = "HTML (*.htm;*.html)|*.htm;*.html";

// The filters of the save dialog: 1 .rvf, 2 ANSI text, 3 Unicode text.
TRVFileFormat FormatOfFilter(int index) {
  switch (index) {
    case 2: return TRVFileFormat::rvffTextAnsi;
    case 3: return TRVFileFormat::rvffTextUnicode;
    default: return TRVFileFormat::rvffRVF;
  }
}

int FilterOfFormat(TRVFileFormat f) {
  switch (f) {
    case TRVFileFormat::rvffTextAnsi: return 2;
    case TRVFileFormat::rvffTextUnicode: return 3;
    default: return 1;
  }
}

// The open dialog's filters, of which the fourth is every file.
TRVOpenHint HintOfFilter(int index) {
  TRVOpenHint hint;
  hint.Rvf = index == 1;
  hint.Utf16 = index == 3;
  return hint;
}

QString Caption(const TrvAction& a) { return a.text().remove(QLatin1Char('&')); }

QMessageBox::StandardButton Ask(TrvAction& a, const QString& text) {
  return TMessageBox::Show(a.DialogParent(), QMessageBox::Warning, QStringLiteral("Orvana"), text,
                           QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel);
}

// The text format a document is saved in: its own while it stays in its kind of text
// (ANSI text takes in every 8-bit format, UTF-8 among them); moving to the other kind
// keeps the line ends and takes UTF-8 or UTF-16 without a byte-order mark.
TRVTextFormat TextFormatFor(const TRichViewEdit& rv, TRVFileFormat format) {
  if (format == rv.DocumentFileFormat) return rv.DocumentTextFormat;
  TRVTextFormat text;
  text.LineEnd = rv.DocumentTextFormat.LineEnd;
  if (format == TRVFileFormat::rvffTextUnicode) text.Encoding = TRVTextEncoding::rvteUtf16LE;
  return text;
}

// The bytes Save writes, or false when the user would rather not lose anything. An
// unedited document in its own format gives the bytes it came from. After edits, bytes the
// text could not show are given up only on the user's word, and a character the format
// cannot hold makes Save offer a format that holds it (format and text change with it).
bool BytesToSave(TrvAction& a, TRichViewEdit& rv, const QString& name, TRVFileFormat& format,
                 TRVTextFormat& text, QByteArray& bytes, bool& asLoaded) {
  asLoaded = false;
  if (format == TRVFileFormat::rvffHTML) {
    bytes = RVDocumentHTML(rv, QFileInfo(name).fileName());
    return true;
  }
  const bool own = format == rv.DocumentFileFormat &&
                   (format == TRVFileFormat::rvffRVF || text == rv.DocumentTextFormat);
  if (own && !rv.document()->isModified() && !rv.DocumentBytes.isNull()) {
    bytes = rv.DocumentBytes;
    asLoaded = true;
    return true;
  }
  const QString file = QFileInfo(rv.DocumentFileName).fileName();
  // A code page writes "?" for U+FFFD, every other format (.rvf too) the character itself.
  const QString onSave = rv.DocumentTextFormat.Encoding == TRVTextEncoding::rvteCodePage &&
                                 text.Encoding != TRVTextEncoding::rvteCodePage
                             ? RVWritesReplacement()
                             : rv.DocumentLossOnSave;
  if (!rv.DocumentLoss.isEmpty() &&
      Ask(a, QStringLiteral("%1 holds what its text does not show: %2. Save %3, and the bytes that "
                            "were there are lost for good. Save anyway?")
                 .arg(file, rv.DocumentLoss, onSave)) != QMessageBox::Yes)
    return false;
  if (format == TRVFileFormat::rvffRVF) {
    bytes = RVSaveRVF(rv);
    return true;
  }
  const QString plain = RVDocumentFileText(rv);
  QString missing;
  bytes = RVEncodeText(plain, text, &missing);
  // What the file held and the text could not show was given up above.
  if (!rv.DocumentLoss.isEmpty())
    missing = missing.remove(QChar(QChar::ReplacementCharacter)).simplified();
  if (missing.isEmpty()) return true;
  TRVTextFormat wider;
  wider.LineEnd = text.LineEnd;
  if (text.Encoding == TRVTextEncoding::rvteUtf8) wider.Encoding = TRVTextEncoding::rvteUtf16LE;
  if (Ask(a, QStringLiteral("%1 cannot hold these characters of the text: %2. Save it as %3 "
                            "instead?")
                 .arg(text.Name(), missing, wider.Name())) != QMessageBox::Yes)
    return false;
  text = wider;
  format = wider.Encoding == TRVTextEncoding::rvteUtf16LE ? TRVFileFormat::rvffTextUnicode
                                                           : TRVFileFormat::rvffTextAnsi;
  bytes = RVEncodeText(plain, text);
  return true;
}

void New(TrvAction& a, TRichViewEdit& rv) {
  if (!RVAConfirmSave(a, rv)) return;
  rv.Clear();
  rv.ResetDocumentFile(TRVActionList::DefaultNewFileName());
  rv.Format();
  if (auto* action = qobject_cast<TrvActionNew*>(&a); action && action->OnNew) action->OnNew(&a);
  RVAFileChanged(a, rv, TRVActionList::DefaultNewFileName(), TRVFileFormat::rvffRVF, true);
}

void Open(TrvAction& a, TRichViewEdit& rv) {
  if (!RVAConfirmSave(a, rv)) return;
  auto* open = qobject_cast<TrvActionOpen*>(&a);
  int filter = open ? open->FilterIndex : 1;
  const QString name = TFileDialog::GetOpenFileName(a.DialogParent(), Caption(a), RVADocumentFolder(a, rv),
                                                    QString::fromLatin1(kRVOpenFilter), &filter);
  if (name.isEmpty()) return;
  if (open) open->FilterIndex = filter;
  QString reason;
  const TRVActionList* list = a.ActionList();
  if (!RVLoadDocumentFile(rv, name, HintOfFilter(filter), list ? list->GuessCodePage : TRVCodePageGuess(),
                          &reason)) {
    rv.SetLastFileError(reason);
    RVAMessage(a, QMessageBox::Warning, RVAFileMessage(QStringLiteral("Cannot open the file %1"), name, rv));
    return;
  }
  const TRVFileFormat format = rv.DocumentFileFormat;
  RVAFileChanged(a, rv, name, format, false);
  RVATellLoss(a, rv);
  if (open && open->OnOpenFile) open->OnOpenFile(&a, &rv, name, format, filter);
}

void Save(TrvAction& a, TRichViewEdit& rv) { RVASaveDocument(a, rv, false); }
void SaveAs(TrvAction& a, TRichViewEdit& rv) { RVASaveDocument(a, rv, true); }

void Export(TrvAction& a, TRichViewEdit& rv) {
  QString suggested = RVASuggestedFileName(a, rv);
  suggested = QFileInfo(suggested).path() + QLatin1Char('/') +
              QFileInfo(suggested).completeBaseName() + QStringLiteral(".htm");
  QString name = TFileDialog::GetSaveFileName(a.DialogParent(), Caption(a), suggested,
                                              QString::fromLatin1(kExportFilter));
  if (name.isEmpty()) return;
  if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".htm");
  if (!rv.SaveHTML(name, QFileInfo(rv.DocumentFileName).fileName()))
    RVAMessage(a, QMessageBox::Warning, RVAFileMessage(QStringLiteral("Cannot save the file %1"), name, rv));
}

QString PrintTitle(TrvAction& a, TRichViewEdit& rv) {
  auto* print = qobject_cast<TrvActionPrint*>(&a);
  if (print && !print->Title.isEmpty()) return print->Title;
  return QFileInfo(rv.DocumentFileName).fileName();
}

// The editor's pages are a screen layout's, not paper's: a copy without them is laid out
// on the printer's pages.
void PrintDocument(TRichViewEdit& rv, QPrinter* printer) {
  const std::unique_ptr<QTextDocument> copy(rv.document()->clone());
  copy->setPageSize(QSizeF());
  copy->print(printer);
}

void PageSetup(TrvAction& a, TRichViewEdit&) {
  RVADialogs().SetupPage(a.DialogParent(), a.ActionList()->Printer());
}

void PrintPreview(TrvAction& a, TRichViewEdit& rv) {
  QPrinter& printer = a.ActionList()->Printer();
  printer.setDocName(PrintTitle(a, rv));
  RVADialogs().Preview(a.DialogParent(), printer, [&rv](QPrinter* p) { PrintDocument(rv, p); });
}

void Print(TrvAction& a, TRichViewEdit& rv) {
  QPrinter& printer = a.ActionList()->Printer();
  printer.setDocName(PrintTitle(a, rv));
  if (RVADialogs().SetupPrinter(a.DialogParent(), printer)) PrintDocument(rv, &printer);
}

void QuickPrint(TrvAction& a, TRichViewEdit& rv) {
  QPrinter& printer = a.ActionList()->Printer();
  printer.setDocName(PrintTitle(a, rv));
  PrintDocument(rv, &printer);
}

}  // namespace

bool RVASaveDocument(TrvAction& a, TRichViewEdit& rv, bool askName) {
  QString name = rv.DocumentFileName;
  const TRVFileFormat before = rv.DocumentFileFormat;
  TRVFileFormat format = before;
  const bool rename = askName || rv.DocumentIsNew || name.isEmpty();
  if (rename) {
    int filter = FilterOfFormat(format);
    name = TFileDialog::GetSaveFileName(a.DialogParent(), Caption(a), RVASuggestedFileName(a, rv),
                                        QString::fromLatin1(kRVDocumentFilter), &filter);
    if (name.isEmpty()) return false;
    format = FormatOfFilter(filter);
    if (QFileInfo(name).suffix().isEmpty())
      name += format == TRVFileFormat::rvffRVF ? QStringLiteral(".rvf") : QStringLiteral(".txt");
  }
  TRVTextFormat text = TextFormatFor(rv, format);
  QByteArray bytes;
  bool asLoaded = false;
  if (!BytesToSave(a, rv, name, format, text, bytes, asLoaded)) return false;
  QString reason;
  if (!RVWriteFile(name, bytes, &reason)) {
    rv.SetLastFileError(reason);
    RVAMessage(a, QMessageBox::Warning, RVAFileMessage(QStringLiteral("Cannot save the file %1"), name, rv));
    return false;
  }
  rv.document()->setModified(false);
  // Bytes written as they came still hold what the text cannot show.
  if (!asLoaded) {
    rv.DocumentLoss.clear();
    rv.DocumentLossOnSave.clear();
  }
  rv.DocumentTextFormat = text;
  rv.DocumentBytes = bytes;
  if (rename || format != before) RVAFileChanged(a, rv, name, format, false);
  return true;
}

const std::vector<TRVActionInfo>& RVFileActions() {
  static const std::vector<TRVActionInfo> actions = {
      {"rvActionNew1", "RVE File", "&New", "Ctrl+N", "document-new", false, New, RVUpdateAnyEditor},
      {"rvActionOpen1", "RVE File", "&Open...", "Ctrl+O", "document-open", false, Open, RVUpdateAnyEditor},
      {"rvActionSave1", "RVE File", "&Save", "Ctrl+S", "document-save", false, Save, RVUpdateAnyEditor},
      {"rvActionSaveAs1", "RVE File", "Save &As...", "", "document-save-as", false, SaveAs, RVUpdateAnyEditor},
      {"rvActionExport1", "RVE File", "&Export...", "", "document-export", false, Export, RVUpdateAnyEditor},
      {"rvActionPageSetup1", "RVE File", "Page Set&up...", "", "document-page-setup", false, PageSetup, RVUpdateAnyEditor},
      {"rvActionPrintPreview1", "RVE File", "Print Pre&view", "", "document-print-preview", false, PrintPreview, RVUpdateAnyEditor},
      {"rvActionPrint1", "RVE File", "&Print...", "Ctrl+P", "document-print", false, Print, RVUpdateAnyEditor},
      {"rvActionQuickPrint1", "RVE File", "Print", "", "document-print", false, QuickPrint, RVUpdateAnyEditor},
  };
  return actions;
}
