#pragma once
// The encodings of plain-text documents. A text file's format is decided once, from its
// bytes, when it loads, and the document keeps it: Save writes the text back in it, so
// nothing the editor's style sheet holds (charsets, the default code page) ever changes
// how a text reads or saves.
//
// Where the bytes leave no doubt the content decides: a byte-order mark, the zero bytes of
// UTF-16 text, text that is valid UTF-8 and not plain ASCII. Otherwise the format the user
// chose is a hint: UTF-16 text without zero bytes (rare: ideographs, kana or Hangul only)
// opens as UTF-16 only when asked for. Plain ASCII and an empty file are UTF-8 (the
// system's ANSI text), so is text that is UTF-8 but for a few places (stray bytes, a
// character cut short, a few zero bytes too few for UTF-16), and other bytes are text in
// the single-byte code page a guess gives.

#include <QByteArray>
#include <QString>

#include <functional>

enum class TRVTextEncoding { rvteUtf8, rvteUtf16LE, rvteCodePage };
enum class TRVLineEnd { rvleCRLF, rvleLF, rvleCR };

struct TRVTextFormat {
  TRVTextEncoding Encoding = TRVTextEncoding::rvteUtf8;
  unsigned CodePage = 0;  // rvteCodePage only: 1251, 1252, ...
  bool ByteOrderMark = false;
  // Written between paragraphs: the style the file uses most (CR LF when it has none).
  TRVLineEnd LineEnd = TRVLineEnd::rvleCRLF;

  bool operator==(const TRVTextFormat&) const = default;
  // "UTF-8", "UTF-8 with a byte-order mark", "UTF-16", "code page 1251", ...
  QString Name() const;
};

// The single-byte code page of bytes that are neither UTF-16 nor UTF-8.
using TRVCodePageGuess = std::function<unsigned(const QByteArray& bytes)>;

// The format of a text file's bytes. PreferUtf16: the user asked for UTF-16 text, which
// then holds for bytes that are not UTF-8 and read as ideographs.
// Guess null: 1252. The line-end style is left for RVDecodeText.
TRVTextFormat RVDetectTextFormat(const QByteArray& bytes, bool PreferUtf16, const TRVCodePageGuess& Guess);

struct TRVDecodedText {
  QString Text;
  // What of the bytes the text cannot show, in words for the user; empty: all of it.
  QString Loss;
  // What a Save of the text as shown writes in those places, in words ("writes ...").
  QString LossOnSave;
};

// Bytes in the format as text (without the byte-order mark); sets Format.LineEnd from the
// line ends found. Nothing the text cannot hold is dropped silently: a zero code unit or
// byte, an undefined byte and each place that is not UTF-8 show as U+FFFD, an odd last
// byte of UTF-16 is left out, and Loss says so.
TRVDecodedText RVDecodeText(const QByteArray& bytes, TRVTextFormat& Format);

// What a Save of the text as shown does where U+FFFD stands for what the text could not
// hold, in words: "writes the character ... in each place shown as ...".
QString RVWritesReplacement();

// Text whose paragraphs end with CR LF (RVDocumentText) as bytes in the format, with its
// line-end style and byte-order mark. Characters the format cannot hold go into
// Unencodable (each once, the first few) and come out as "?": a caller that gets any back
// must not write the bytes without asking.
QByteArray RVEncodeText(const QString& Text, const TRVTextFormat& Format, QString* Unencodable = nullptr);
