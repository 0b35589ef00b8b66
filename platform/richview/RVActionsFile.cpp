// The "RVE File" actions: new, open, save, save as, export, page setup, print preview,
// print and quick print.
#include <QFileInfo>
#include <QPrinter>
#include <QTextDocument>

#include "platform/richview/RVADialogs.h"
#include "platform/richview/RVActionUtil.h"
#include "platform/richview/RVCodePage.h"
#include "platform/richview/RVFileIO.h"
#include "platform/ui/FileDialog.h"

namespace {

const char* const kExportFilter = "HTML (*.htm;*.html)|*.htm;*.html";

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

QString Caption(const TrvAction& a) { return a.text().remove(QLatin1Char('&')); }

// Loads the file in the format; false with the reason in rv.LastFileError().
bool LoadDocument(TRichViewEdit& rv, const QString& name, TRVFileFormat format) {
  if (format == TRVFileFormat::rvffRVF) return rv.LoadRVF(name);
  QByteArray bytes;
  QString reason;
  if (!RVReadFile(name, bytes, kRVMaxFileSize, &reason)) {
    rv.SetLastFileError(reason);
    return false;
  }
  QString text;
  if (format == TRVFileFormat::rvffTextAnsi) {
    text = RVAnsiToUnicode(bytes, rv.Style()->GetTextStyleCodePage(0));
  } else {
    if (!RVIsUtf16LE(bytes)) {
      rv.SetLastFileError(RVNotUtf16Reason());
      return false;
    }
    text = RVDecodeUtf16LE(bytes);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  }
  bytes = QByteArray();  // a large text is held once less while it goes in
  rv.Clear();
  rv.AddTextNLW(text, 0, 0, 0);
  return true;
}

bool SaveDocument(TRichViewEdit& rv, const QString& name, TRVFileFormat format) {
  switch (format) {
    case TRVFileFormat::rvffTextAnsi: return rv.SaveText(name);
    case TRVFileFormat::rvffTextUnicode: return rv.SaveTextW(name);
    case TRVFileFormat::rvffHTML: return rv.SaveHTML(name, QFileInfo(name).fileName());
    default: return rv.SaveRVF(name);
  }
}

void New(TrvAction& a, TRichViewEdit& rv) {
  if (!RVAConfirmSave(a, rv)) return;
  rv.Clear();
  rv.Format();
  if (auto* action = qobject_cast<TrvActionNew*>(&a); action && action->OnNew) action->OnNew(&a);
  RVAFileChanged(a, rv, TRVActionList::DefaultNewFileName(), TRVFileFormat::rvffRVF, true);
}

void Open(TrvAction& a, TRichViewEdit& rv) {
  if (!RVAConfirmSave(a, rv)) return;
  auto* open = qobject_cast<TrvActionOpen*>(&a);
  int filter = open ? open->FilterIndex : 1;
  const QString name = TFileDialog::GetOpenFileName(a.DialogParent(), Caption(a), RVADocumentFolder(a, rv),
                                                    QString::fromLatin1(kRVDocumentFilter), &filter);
  if (name.isEmpty()) return;
  if (open) open->FilterIndex = filter;
  const TRVFileFormat format = FormatOfFilter(filter);
  if (!LoadDocument(rv, name, format)) {
    RVAMessage(a, QMessageBox::Warning, RVAFileMessage(QStringLiteral("Cannot open the file %1"), name, rv));
    return;
  }
  rv.document()->setModified(false);
  RVAFileChanged(a, rv, name, format, false);
  rv.Format();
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

void PageSetup(TrvAction& a, TRichViewEdit&) {
  RVADialogs().SetupPage(a.DialogParent(), a.ActionList()->Printer());
}

void PrintPreview(TrvAction& a, TRichViewEdit& rv) {
  QPrinter& printer = a.ActionList()->Printer();
  printer.setDocName(PrintTitle(a, rv));
  RVADialogs().Preview(a.DialogParent(), printer, [&rv](QPrinter* p) { rv.document()->print(p); });
}

void Print(TrvAction& a, TRichViewEdit& rv) {
  QPrinter& printer = a.ActionList()->Printer();
  printer.setDocName(PrintTitle(a, rv));
  if (RVADialogs().SetupPrinter(a.DialogParent(), printer)) rv.document()->print(&printer);
}

void QuickPrint(TrvAction& a, TRichViewEdit& rv) {
  QPrinter& printer = a.ActionList()->Printer();
  printer.setDocName(PrintTitle(a, rv));
  rv.document()->print(&printer);
}

}  // namespace

bool RVASaveDocument(TrvAction& a, TRichViewEdit& rv, bool askName) {
  QString name = rv.DocumentFileName;
  TRVFileFormat format = rv.DocumentFileFormat;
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
  if (!SaveDocument(rv, name, format)) {
    RVAMessage(a, QMessageBox::Warning, RVAFileMessage(QStringLiteral("Cannot save the file %1"), name, rv));
    return false;
  }
  rv.document()->setModified(false);
  if (rename) RVAFileChanged(a, rv, name, format, false);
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
