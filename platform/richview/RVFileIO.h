#pragma once
// Plain text and HTML files of the editor. See TCustomRichView for the rules; these are
// the workers behind its LoadText/SaveText/SaveHTML members.

#include <QByteArray>
#include <QString>

class TCustomRichView;

// Files larger than this are not loaded (text or .rvf).
inline constexpr qint64 kRVMaxFileSize = 256 * 1024 * 1024;

// Reads a whole file; false when it cannot be read or is larger than limit (also one
// that reports no size, such as a device). error (may be null) gets the system's reason.
bool RVReadFile(const QString& FileName, QByteArray& data, qint64 limit = kRVMaxFileSize,
                QString* error = nullptr);
// Writes a whole file through a temporary, so a failed write leaves the old file.
bool RVWriteFile(const QString& FileName, const QByteArray& data, QString* error = nullptr);

// Whether bytes can be UTF-16LE text: an even count without unpaired surrogates and,
// without a byte-order mark, some character below U+0100 (a space, a line break, a
// Latin letter) as nearly every real text has. Text in a one-byte encoding or UTF-8
// has no zero byte at all and fails.
bool RVIsUtf16LE(const QByteArray& bytes);
// The reason given for a file that is not UTF-16 text.
QString RVNotUtf16Reason();

// UTF-16LE bytes to text; an odd last byte is the low byte of a last code unit.
QString RVDecodeUtf16LE(const QByteArray& bytes);
QByteArray RVEncodeUtf16LE(const QString& text);

// The document as plain text: paragraphs and soft line breaks end with CR LF between
// them, each table cell's paragraphs on lines of their own. Unicode or, with Ansi, each
// text item in the code page of its style (or in CodePage when it is not 0).
QString RVDocumentText(TCustomRichView& rv);
QByteArray RVDocumentAnsiText(TCustomRichView& rv, unsigned CodePage);

// The document as an HTML page with its pictures embedded as data URLs.
QByteArray RVDocumentHTML(TCustomRichView& rv, const QString& Title);
