/*
 * Reads and writes the editor's files: whole-file reads and writes that report the system's reason
 * for a failure, UTF-16LE coding, and the plain-text and HTML forms of a document. Plain text
 * comes from a walk over the items (CollectPieces) that yields pieces of styled text and line
 * ends; the pieces are joined as Unicode or encoded in each style's code page. A text file's
 * U+2028 and U+2029 load as soft line breaks tagged with the character they replace, and
 * RVDocumentFileText reads that tag back, so loading and saving must use the same property. The
 * editor's file members are thin wrappers that put failures into FLastFileError.
 * RVLoadDocumentBytes chooses between .rvf and text, loads the file, and records its format, its
 * bytes and anything the text cannot show.
 */
#include "platform/richview/RVFileIO.h"

#include <QBuffer>
#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/core/ByteOrder.h"
#include "platform/core/Classes.h"
#include "platform/core/FileIO.h"
#include "platform/richview/RVBuild.h"
#include "platform/richview/RVCodePage.h"
#include "platform/richview/RVFormat.h"
#include "platform/richview/RichView.h"

namespace {

// Returns false so callers can write `ok || Fail(error, why)`. The reason is stored only when
// error is given.
bool Fail(QString* error, const QString& reason) {
  if (error) *error = reason;
  return false;
}

// Turns an errno code into the system's message, decoded from the local 8-bit encoding.
QString SystemReason(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

}  // namespace

bool RVReadFile(const QString& FileName, QByteArray& data, qint64 limit, QString* error) {
  // A negative limit is taken as 0 before it reaches ReadWholeFile.
  const int code = ReadWholeFile(QFile::encodeName(FileName).toStdString(),
                                 static_cast<size_t>(std::max<qint64>(limit, 0)), data);
  return code == 0 || Fail(error, SystemReason(code));
}

bool RVWriteFile(const QString& FileName, const QByteArray& data, QString* error) {
  // A directory is refused before any write is tried, and the error is reported as EISDIR.
  if (QFileInfo(FileName).isDir()) return Fail(error, SystemReason(EISDIR));
  // The system's own reason for a failure (a disk full part-way says so), and the old file
  // whole until the new one is.
  const int code = WriteFileReplacing(QFile::encodeName(FileName).toStdString(), data.constData(),
                                      static_cast<size_t>(data.size()));
  return code == 0 || Fail(error, SystemReason(code));
}

// Example: 3 bytes 41 00 42 give (3+1)/2 = 2 code units. The second unit's missing high byte
// counts as 0, so the text is "AB". No byte order mark is handled here.
QString RVDecodeUtf16LE(const QByteArray& bytes) {
  QString text;
  text.resize((bytes.size() + 1) / 2);
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const unsigned lo = b[2 * i];
    const unsigned hi = 2 * i + 1 < bytes.size() ? b[2 * i + 1] : 0;
    text[i] = QChar(static_cast<char16_t>(lo | (hi << 8)));
  }
  return text;
}

// Writes the low byte then the high byte of each code unit and adds no byte order mark. Surrogate
// pairs pass through as two units.
QByteArray RVEncodeUtf16LE(const QString& text) {
  QByteArray out;
  out.reserve(text.size() * 2);
  for (QChar ch : text) {
    out.append(static_cast<char>(ch.unicode() & 0xFF));
    out.append(static_cast<char>(ch.unicode() >> 8));
  }
  return out;
}

namespace {

// The character a text file's line or paragraph separator stands for, kept on the line
// break (a U+2028) that shows it: the file's text holds it again where a line break typed
// in the editor is a line end.
constexpr int kRVSeparatorProperty = QTextFormat::UserProperty + 0x5259;

// A piece of the document's text: text of a style, or a line end (StyleNo -1).
struct TPiece {
  QString Text;
  int StyleNo;
};

// What ends the line before item i: CR LF, or with keepSeparators the separator of a text
// file that the soft line break there stands for.
QString LineEndBefore(const TCustomRVData& data, int i, bool keepSeparators) {
  // Only a line that starts inside a paragraph can stand for a file separator. A paragraph start
  // always gets CR LF.
  if (keepSeparators && !data.IsParaStart(i)) {
    // The position of the character just before the item, which is the soft line break when there
    // is one.
    const int at = data.ItemToPosition(i, data.GetOffsBeforeItem(i)) - 1;
    QTextDocument* doc = data.GetOwner()->document();
    if (at >= 0 && doc->characterAt(at) == QChar::LineSeparator) {
      QTextCursor c(doc);
      // A cursor with no selection reports the format of the character just before it, so placing
      // it at at + 1 reads the line break's own format.
      c.setPosition(at + 1);
      const int kept = c.charFormat().intProperty(kRVSeparatorProperty);
      // 0 means the break was typed in the editor rather than loaded from a file, so it falls
      // through to CR LF.
      if (kept != 0) return QString(QChar(static_cast<char16_t>(kept)));
    }
  }
  return QStringLiteral("\r\n");
}

void CollectPieces(const TCustomRVData& data, std::vector<TPiece>& out, bool& first, bool keepSeparators) {
  for (int i = 0; i < data.ItemCount(); ++i) {
    // A line end is emitted only between lines. Example: items "a" and "b" in two paragraphs give
    // pieces "a", CR LF, "b".
    if (data.IsFromNewLine(i) && !first) out.push_back({LineEndBefore(data, i, keepSeparators), -1});
    first = false;
    const int style = data.GetItemStyle(i);
    if (style >= 0) {
      out.push_back({data.GetItemText(i), style});
    } else if (style == rvsTable) {
      const TRVTableItemInfo table = data.GetTable(i);
      bool firstCell = true;
      for (int r = 0; r < table.RowCount(); ++r)
        for (int c = 0; c < table.ColCount(); ++c) {
          const TCustomRVData cell = table.Cells(r, c);
          // Cells covered by a merged cell have no data and are skipped, so they add no extra
          // separator.
          if (!cell.IsValid()) continue;
          // Each cell after the first starts on a new line. Rows are not marked any differently
          // from columns.
          if (!firstCell) out.push_back({QStringLiteral("\r\n"), -1});
          firstCell = false;
          bool cellFirst = true;
          CollectPieces(cell, out, cellFirst, keepSeparators);
        }
    }
  }
}

std::vector<TPiece> DocumentPieces(TCustomRichView& rv, bool keepSeparators = false) {
  std::vector<TPiece> pieces;
  bool first = true;
  CollectPieces(rv.RVData(), pieces, first, keepSeparators);
  return pieces;
}

// Line ends are ordinary pieces, so joining the texts gives the full plain text.
QString JoinPieces(const std::vector<TPiece>& pieces) {
  QString text;
  for (const TPiece& p : pieces) text += p.Text;
  return text;
}

// Loads a text file's text: each line and paragraph separator (U+2028, U+2029) it holds
// becomes a line break inside its paragraph that keeps the character it stands for.
void AddFileText(TRichViewEdit& rv, const QString& text) {
  // The separators are kept in the order they appear, so that they can be matched to the line
  // breaks in document order.
  std::vector<char16_t> separators;
  for (const QChar ch : text)
    if (ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator) separators.push_back(ch.unicode());
  // Without separators the text goes in unchanged, with no second pass.
  if (separators.empty()) {
    rv.AddTextNLW(text, 0, 0, 0);
    return;
  }
  rv.AddTextNLW(QString(text).replace(QChar::ParagraphSeparator, QChar::LineSeparator), 0, 0, 0);
  TRVBuildScope scope(rv);
  QTextDocument* doc = rv.document();
  QTextCursor c(doc);
  size_t next = 0;
  // Walks the blocks in document order and stops once every separator has been tagged.
  for (QTextBlock b = doc->begin(); b.isValid() && next < separators.size(); b = b.next()) {
    const QString line = b.text();
    for (qsizetype i = line.indexOf(QChar::LineSeparator); i >= 0 && next < separators.size();
         i = line.indexOf(QChar::LineSeparator, i + 1)) {
      // Selects just the line break character so that the merge touches only its format.
      c.setPosition(b.position() + static_cast<int>(i));
      c.setPosition(b.position() + static_cast<int>(i) + 1, QTextCursor::KeepAnchor);
      QTextCharFormat kept;
      kept.setProperty(kRVSeparatorProperty, static_cast<int>(separators[next++]));
      c.mergeCharFormat(kept);
    }
  }
}

}  // namespace

QString RVDocumentText(TCustomRichView& rv) { return JoinPieces(DocumentPieces(rv)); }

QString RVDocumentFileText(TCustomRichView& rv) { return JoinPieces(DocumentPieces(rv, true)); }

QByteArray RVDocumentAnsiText(TCustomRichView& rv, unsigned CodePage) {
  QByteArray out;
  for (const TPiece& p : DocumentPieces(rv)) {
    // Line-end pieces are plain CR LF, which is the same in any single-byte encoding.
    if (p.StyleNo < 0)
      out += p.Text.toLatin1();
    else
      out += RVUnicodeToAnsi(p.Text, CodePage ? CodePage
                                              : rv.Style()->GetTextStyleCodePage(
                                                    rv.ValidTextStyle(p.StyleNo)));
  }
  return out;
}

QByteArray RVDocumentHTML(TCustomRichView& rv, const QString& Title) {
  // Works on a copy, so swapping picture names does not change the editor's own document.
  std::unique_ptr<QTextDocument> doc(rv.document()->clone());
  doc->setMetaInformation(QTextDocument::DocumentTitle, Title);
  // Pictures live in the document's resources; the page carries them itself.
  QTextCursor c(doc.get());
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
    for (auto fi = b.begin(); !fi.atEnd(); ++fi) {
      const QTextFragment frag = fi.fragment();
      if (!frag.charFormat().isImageFormat()) continue;
      QTextImageFormat f = frag.charFormat().toImageFormat();
      const QImage image =
          rv.document()->resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
      QByteArray png;
      QBuffer buffer(&png);
      buffer.open(QIODevice::WriteOnly);
      image.save(&buffer, "PNG");
      // The picture is embedded as a data URL holding its PNG bytes in Base64.
      f.setName(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()));
      c.setPosition(frag.position());
      c.setPosition(frag.position() + frag.length(), QTextCursor::KeepAnchor);
      c.setCharFormat(f);
    }
  }
  // The HTML is returned as UTF-8 bytes.
  return doc->toHtml().toUtf8();
}

// ---- the editor's file members ---------------------------------------------------------

bool TCustomRichView::LoadTextW(const QString& FileName, int StyleNo, int ParaNo,
                                bool AsSingleParagraph) {
  QByteArray bytes;
  // Any read failure stores the system's reason and adds nothing to the document.
  if (!RVReadFile(FileName, bytes, kRVMaxFileSize, &FLastFileError)) return false;
  // The bytes are always taken as UTF-16LE, whatever they hold.
  QString text = RVDecodeUtf16LE(bytes);
  bytes = QByteArray();  // a large text is held once less while it goes in
  // A leading byte order mark is dropped so that it does not enter the document as a character.
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  AddTextNLW(text, StyleNo, ParaNo, ParaNo, AsSingleParagraph);
  return true;
}

bool TCustomRichView::LoadText(const QString& FileName, int StyleNo, int ParaNo,
                               bool AsSingleParagraph, unsigned CodePage) {
  QByteArray bytes;
  if (!RVReadFile(FileName, bytes, kRVMaxFileSize, &FLastFileError)) return false;
  // With CodePage 0, the code page of the style the text is loaded in is used.
  const unsigned cp = CodePage ? CodePage : FStyle->GetTextStyleCodePage(ValidTextStyle(StyleNo));
  AddTextNLW(RVAnsiToUnicode(bytes, cp), StyleNo, ParaNo, ParaNo, AsSingleParagraph);
  return true;
}

bool TCustomRichView::SaveText(const QString& FileName, unsigned CodePage) {
  return RVWriteFile(FileName, RVDocumentAnsiText(*this, CodePage), &FLastFileError);
}

bool TCustomRichView::SaveTextW(const QString& FileName) {
  // Saved as UTF-16LE with no byte order mark.
  return RVWriteFile(FileName, RVEncodeUtf16LE(RVDocumentText(*this)), &FLastFileError);
}

QString TCustomRichView::GetDocumentText() { return RVDocumentText(*this); }

bool TCustomRichView::SaveHTML(const QString& FileName, const QString& Title) {
  return RVWriteFile(FileName, RVDocumentHTML(*this, Title), &FLastFileError);
}

bool TCustomRichView::LoadRVF(const QString& FileName) {
  QByteArray bytes;
  return RVReadFile(FileName, bytes, kRVMaxRVFSize, &FLastFileError) &&
         RVLoadRVF(*this, bytes, &FLastFileError);
}

bool TCustomRichView::SaveRVF(const QString& FileName) {
  return RVWriteFile(FileName, RVSaveRVF(*this), &FLastFileError);
}

bool TCustomRichView::LoadRVFFromStream(TStream& Stream) {
  // Reads from the stream's current position to its end. A stream positioned past its end gives a
  // negative count and is refused.
  const int64_t left = Stream.Size() - Stream.Position();
  if (left < 0 || left > kRVMaxRVFSize) return false;
  QByteArray bytes(static_cast<qsizetype>(left), '\0');
  // A short read fails before anything is parsed.
  if (Stream.Read(bytes.data(), left) != left) return false;
  return RVLoadRVF(*this, bytes);
}

bool TCustomRichView::SaveRVFToStream(TStream& Stream) {
  const QByteArray bytes = RVSaveRVF(*this);
  // True only when every byte was written.
  return Stream.Write(bytes.constData(), bytes.size()) == bytes.size();
}

namespace {

// Line ends of any kind as one, so what the editor keeps can be held against the file.
QString OneLineEnd(QString text) {
  // CR LF must become LF before lone CRs do. In the other order "\r\n" would turn into "\n\n".
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

}  // namespace

bool RVLoadDocumentFile(TRichViewEdit& rv, const QString& FileName, TRVOpenHint Hint,
                        const TRVCodePageGuess& Guess, QString* error) {
  QByteArray bytes;
  // The format is not known until the bytes are read, so the larger of the two limits applies.
  return RVReadFile(FileName, bytes, std::max(kRVMaxFileSize, kRVMaxRVFSize), error) &&
         RVLoadDocumentBytes(rv, FileName, bytes, Hint, Guess, error);
}

bool RVLoadDocumentBytes(TRichViewEdit& rv, const QString& FileName, const QByteArray& bytes,
                         TRVOpenHint Hint, const TRVCodePageGuess& Guess, QString* error) {
  // The extension check ignores case, so "A.RVF" counts as .rvf.
  const bool rvfName = QFileInfo(FileName).suffix().compare(QLatin1String("rvf"), Qt::CaseInsensitive) == 0;
  bool rvf = false;
  if (rvfName || Hint.Rvf) {
    // Tried on a scratch editor first, so a broken file changes nothing.
    TRVStyle probeStyle;
    TRichViewEdit probe;
    probe.SetStyle(&probeStyle);
    QString why;
    // RVLoadRVF resets the style and clears the editor it is given. The probe therefore gets its
    // own style and editor, and rv stays untouched if parsing fails.
    rvf = RVLoadRVF(probe, bytes, &why);
    // A file named .rvf that fails to parse is an error. One that is .rvf only by hint falls back
    // to text.
    if (!rvf && rvfName) return Fail(error, why);
  }
  rv.Clear();
  if (rvf) {
    // The probe already parsed these same bytes, so the result is not checked again.
    RVLoadRVF(rv, bytes);
    rv.DocumentFileFormat = TRVFileFormat::rvffRVF;
    rv.DocumentTextFormat = TRVTextFormat();
    rv.DocumentLoss.clear();
    rv.DocumentLossOnSave.clear();
  } else {
    TRVTextFormat format = RVDetectTextFormat(bytes, Hint.Utf16, Guess);
    TRVDecodedText decoded = RVDecodeText(bytes, format);
    AddFileText(rv, decoded.Text);
    // What the editor cannot hold as it is (its own structure marks) is lost too.
    const QString shown = decoded.Loss.isEmpty() ? RVDocumentFileText(rv) : QString();
    // Loss is declared only when the re-encoded text differs from the file's bytes and also
    // differs beyond the kind of line end. Paragraph ends are written back as CR LF, so a file
    // with LF endings would otherwise always look lossy.
    if (decoded.Loss.isEmpty() && RVEncodeText(shown, format) != bytes &&
        OneLineEnd(shown) != OneLineEnd(decoded.Text)) {
      decoded.Loss = QStringLiteral("characters the editor keeps for its own marks (shown as \uFFFD)");
      decoded.LossOnSave = RVWritesReplacement();
    }
    // Only UTF-16LE counts as Unicode text. Every other encoding is recorded as Ansi text.
    rv.DocumentFileFormat = format.Encoding == TRVTextEncoding::rvteUtf16LE ? TRVFileFormat::rvffTextUnicode
                                                                            : TRVFileFormat::rvffTextAnsi;
    rv.DocumentTextFormat = format;
    rv.DocumentLoss = decoded.Loss;
    rv.DocumentLossOnSave = decoded.LossOnSave;
  }
  rv.DocumentFileName = FileName;
  rv.DocumentIsNew = false;
  // The original bytes are kept alongside the document.
  rv.DocumentBytes = bytes;
  rv.Format();
  // A freshly loaded file starts out unmodified.
  rv.document()->setModified(false);
  return true;
}
