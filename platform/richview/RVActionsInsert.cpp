// The "RVE Insert" actions: picture, horizontal line, symbol, file and page break.
#include <QFileInfo>
#include <QImageReader>
#include <QTextBlock>
#include <QTextDocumentFragment>

#include "platform/richview/RVADialogs.h"
#include "platform/richview/RVActionUtil.h"
#include "platform/richview/RVCodePage.h"
#include "platform/richview/RVFileIO.h"
#include "platform/ui/FileDialog.h"

namespace {

// Asks for a file whose dialog title is the action's caption with its '&' accelerator marks
// removed. It reads the file with QImageReader and inserts the picture at the caret. A cancelled
// dialog or an unreadable file inserts nothing.
void Picture(TrvAction& a, TRichViewEdit& rv) {
  const QString name = TFileDialog::GetOpenFileName(
      a.DialogParent(), a.text().remove(QLatin1Char('&')), QString(),
      QStringLiteral("Pictures|*.png;*.jpg;*.jpeg;*.bmp;*.gif;*.ico|All files|*"));
  if (name.isEmpty()) return;
  QImageReader reader(name);
  const QImage image = reader.read();
  // QImageReader gives a null image when the file is missing or cannot be decoded; the user gets a
  // warning and the document is left as it was.
  if (image.isNull()) {
    RVAMessage(a, QMessageBox::Warning, QStringLiteral("Cannot read the picture %1.").arg(name));
    return;
  }
  // Only the bare file name, without its folder, is given as the picture's name, and the picture
  // sits on the text baseline.
  rv.InsertPicture(QFileInfo(name).fileName(), image, TRVVAlign::rvvaBaseline);
}

void HLine(TrvAction&, TRichViewEdit& rv) { rv.InsertBreak(); }

void Symbol(TrvAction& a, TRichViewEdit& rv) {
  QString symbol;
  // The symbol is inserted only when the dialog is accepted and returns a non-empty string.
  if (RVADialogs().ChooseSymbol(a.DialogParent(), symbol) && !symbol.isEmpty())
    rv.InsertTextW(symbol);
}

// Pastes a whole .rvf document at the caret. Its styles are matched to this editor's
// style sheet by what they show (missing ones appended).
bool InsertRVF(TRichViewEdit& rv, const QString& name) {
  // The file is loaded into a separate editor so its document can be stripped of style numbers
  // before any of it reaches this editor.
  TRichViewEdit source;
  if (!source.LoadRVF(name)) return false;
  QTextDocument* doc = source.document();
  QTextCursor strip(doc);
  // Every paragraph loses its paragraph-style number and every text run loses its text-style
  // number, since those numbers index the source's style sheet, not this one. Image runs are
  // skipped because their format carries the resource name used below.
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
    QTextBlockFormat bf = b.blockFormat();
    bf.clearProperty(kRVParaNoProperty);
    strip.setPosition(b.position());
    strip.setBlockFormat(bf);
    for (auto fi = b.begin(); !fi.atEnd(); ++fi) {
      QTextCharFormat cf = fi.fragment().charFormat();
      if (cf.isImageFormat()) continue;
      cf.clearProperty(kRVStyleNoProperty);
      strip.setPosition(fi.fragment().position());
      // The selection spans exactly one fragment, so setCharFormat replaces the format of that run
      // and no other.
      strip.setPosition(fi.fragment().position() + fi.fragment().length(), QTextCursor::KeepAnchor);
      strip.setCharFormat(cf);
    }
  }
  // Pictures travel as resources of the source document.
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
    for (auto fi = b.begin(); !fi.atEnd(); ++fi)
      if (fi.fragment().charFormat().isImageFormat()) {
        // The image format's name is the resource key. Registering the same key in this document
        // lets the pasted picture find its image data after the fragment is inserted.
        const QString res = fi.fragment().charFormat().toImageFormat().name();
        rv.document()->addResource(QTextDocument::ImageResource, QUrl(res),
                                   doc->resource(QTextDocument::ImageResource, QUrl(res)));
      }
  QTextCursor c = rv.textCursor();
  // The fragment replaces any selection. Its start, together with the cursor position after
  // insertion, bounds exactly the pasted content handed to SyncFormats.
  const int from = c.selectionStart();
  c.insertFragment(QTextDocumentFragment(doc));
  rv.setTextCursor(c);
  rv.SyncFormats(from, c.position());
  return true;
}

void File(TrvAction& a, TRichViewEdit& rv) {
  // The filter index goes in as 1 and comes back as the user's choice. Index 1 loads the file as
  // an .rvf document; any other index reads it as text.
  int filter = 1;
  const QString name = TFileDialog::GetOpenFileName(
      a.DialogParent(), a.text().remove(QLatin1Char('&')), RVADocumentFolder(a, rv),
      QString::fromLatin1(kRVDocumentFilter),
      &filter);
  if (name.isEmpty()) return;
  bool ok = false;
  if (filter == 1) {
    ok = InsertRVF(rv, name);
  } else {
    QByteArray bytes;
    ok = RVReadFile(name, bytes);
    if (ok) {
      // Read as a document's text is: the bytes decide, the filter is a hint.
      const TRVActionList* list = a.ActionList();
      // An index of 3 is passed to detection as a flag. The code-page guess comes from the action
      // list, or is default-constructed when the action has no list.
      TRVTextFormat format = RVDetectTextFormat(bytes, filter == 3, list ? list->GuessCodePage : TRVCodePageGuess());
      rv.InsertTextW(RVDecodeText(bytes, format).Text);
    }
  }
  // A failed .rvf load and a failed file read both end in this one warning, naming the file.
  if (!ok) RVAMessage(a, QMessageBox::Warning, QStringLiteral("Cannot insert the file %1.").arg(name));
}

void PageBreak(TrvAction&, TRichViewEdit& rv) { rv.InsertPageBreak(); }

}  // namespace

// The table is built once, on the first call, and returned by reference. Every entry here has a
// null update handler, so these actions get no custom enable or check logic.
const std::vector<TRVActionInfo>& RVInsertActions() {
  static const std::vector<TRVActionInfo> actions = {
      {"rvActionInsertPicture1", "RVE Insert", "&Picture...", "", "insert-image", false, Picture, nullptr},
      {"rvActionInsertHLine1", "RVE Insert", "&Horizontal Line", "", "insert-horizontal-rule", false, HLine, nullptr},
      {"rvActionInsertSymbol1", "RVE Insert", "&Symbol...", "", "insert-text", false, Symbol, nullptr},
      {"rvActionInsertFile1", "RVE Insert", "&File...", "", "insert-object", false, File, nullptr},
      {"rvActionInsertPageBreak1", "RVE Insert", "Page &Break", "Ctrl+Return", "", false, PageBreak, nullptr},
  };
  return actions;
}
