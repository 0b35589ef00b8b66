#pragma once
// Plain text and HTML files of the editor. See TCustomRichView for the rules; these are
// the workers behind its LoadText/SaveText/SaveHTML members.

#include <QByteArray>
#include <QString>

#include "platform/richview/RVTextFormat.h"

class TCustomRichView;
class TRichViewEdit;

// Files larger than this are not loaded (text or .rvf).
inline constexpr qint64 kRVMaxFileSize = 256 * 1024 * 1024;

// Reads a whole file; false when it cannot be read or is larger than limit (also one
// that reports no size, such as a device). error (may be null) gets the system's reason.
bool RVReadFile(const QString& FileName, QByteArray& data, qint64 limit = kRVMaxFileSize,
                QString* error = nullptr);
// Writes a whole file through a temporary, so a failed write leaves the old file.
bool RVWriteFile(const QString& FileName, const QByteArray& data, QString* error = nullptr);

// UTF-16LE bytes to text; an odd last byte is the low byte of a last code unit.
QString RVDecodeUtf16LE(const QByteArray& bytes);
QByteArray RVEncodeUtf16LE(const QString& text);

// The document as plain text: paragraphs and soft line breaks end with CR LF between
// them, each table cell's paragraphs on lines of their own. Unicode or, with Ansi, each
// text item in the code page of its style (or in CodePage when it is not 0).
QString RVDocumentText(TCustomRichView& rv);
// The text a text file is written from: RVDocumentText, except that a line or paragraph
// separator the file held (U+2028, U+2029, shown as a line break) stays that character.
QString RVDocumentFileText(TCustomRichView& rv);
QByteArray RVDocumentAnsiText(TCustomRichView& rv, unsigned CodePage);

// The document as an HTML page with its pictures embedded as data URLs.
QByteArray RVDocumentHTML(TCustomRichView& rv, const QString& Title);

// Where the user's choice points when a document file opens; the bytes decide where they
// leave no doubt (RVTextFormat.h).
struct TRVOpenHint {
  bool Rvf = false;    // the .rvf format: also a file of another extension whose content is one
  bool Utf16 = false;  // Unicode text
};

// Loads a document file into the editor: the .rvf format for a file named *.rvf (or by its
// content, when the hint says so), else text in the format its bytes give. The editor
// takes the file as its own, unmodified: its name, format, text format, bytes and what the
// text cannot show of them. False with the system's reason, and the editor unchanged, when
// the file cannot be read or an .rvf is broken.
bool RVLoadDocumentFile(TRichViewEdit& rv, const QString& FileName, TRVOpenHint Hint,
                        const TRVCodePageGuess& Guess, QString* error = nullptr);
// The same for the file's bytes, read by the caller.
bool RVLoadDocumentBytes(TRichViewEdit& rv, const QString& FileName, const QByteArray& bytes,
                         TRVOpenHint Hint, const TRVCodePageGuess& Guess, QString* error = nullptr);
