#include "platform/richview/RVTextFormat.h"

#include <QStringDecoder>
#include <QStringList>

#include <string>

#include "platform/core/ByteOrder.h"
#include "platform/core/CodePages.h"
#include "platform/richview/RVCodePage.h"
#include "platform/richview/RVFileIO.h"

namespace {

const QByteArray kUtf16Mark("\xFF\xFE", 2);
const QByteArray kUtf8Mark("\xEF\xBB\xBF", 3);
constexpr int kUnencodableShown = 5;

bool IsHighSurrogate(unsigned u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(unsigned u) { return u >= 0xDC00 && u <= 0xDFFF; }

// UTF-16 text without a zero byte has neither blanks nor line breaks nor any Latin
// letter: it can only be a run of ideographs, kana or Hangul. Bytes of a single-byte code
// page, paired, seldom give those alone.
bool IsUtf16Ideographs(const QByteArray& bytes) {
  if (bytes.size() % 2 != 0) return false;
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
  for (qsizetype i = 0; i < bytes.size(); i += 2) {
    const unsigned unit = LoadLE16(b + i);
    const bool cjk = (unit >= 0x3000 && unit <= 0x9FFF) || (unit >= 0xAC00 && unit <= 0xD7A3) ||
                     (unit >= 0xF900 && unit <= 0xFAFF);
    if (!cjk) return false;
  }
  return true;
}

QString Count(qsizetype n, const char* one, const char* many) {
  return n == 1 ? QString::fromLatin1(one) : QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(many));
}

void SetLineEnd(const QString& text, TRVTextFormat& format) {
  qsizetype crlf = 0, lf = 0, cr = 0;
  const QChar* s = text.constData();
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    if (s[i] == u'\r') {
      if (i + 1 < n && s[i + 1] == u'\n') {
        ++crlf;
        ++i;
      } else {
        ++cr;
      }
    } else if (s[i] == u'\n') {
      ++lf;
    }
  }
  format.LineEnd = TRVLineEnd::rvleCRLF;
  if (lf > crlf && lf >= cr)
    format.LineEnd = TRVLineEnd::rvleLF;
  else if (cr > crlf && cr > lf)
    format.LineEnd = TRVLineEnd::rvleCR;
}

// The characters of text that the code page lacks, each once, the first few.
QString MissingFromCodePage(const QString& text, unsigned codePage) {
  TCodePageEncoder encoder(codePage);
  QString missing;
  int shown = 0;
  std::string scratch;
  for (const char32_t c : text.toUcs4()) {
    scratch.clear();
    if (encoder.Encode(c, scratch)) continue;
    const QString ch = QString::fromUcs4(&c, 1);
    if (missing.contains(ch)) continue;
    if (shown++ == kUnencodableShown) {
      missing += QStringLiteral(" ...");
      break;
    }
    if (!missing.isEmpty()) missing += QLatin1Char(' ');
    missing += ch;
  }
  return missing;
}

QString LoneSurrogates(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const unsigned u = text[i].unicode();
    if (IsHighSurrogate(u) && i + 1 < text.size() && IsLowSurrogate(text[i + 1].unicode()))
      ++i;
    else if (IsHighSurrogate(u) || IsLowSurrogate(u))
      return QStringLiteral("U+%1").arg(u, 4, 16, QLatin1Char('0')).toUpper();
  }
  return QString();
}

}  // namespace

QString TRVTextFormat::Name() const {
  switch (Encoding) {
    case TRVTextEncoding::rvteUtf16LE:
      return ByteOrderMark ? QStringLiteral("UTF-16 with a byte-order mark") : QStringLiteral("UTF-16");
    case TRVTextEncoding::rvteCodePage:
      return QStringLiteral("code page %1").arg(CodePage);
    default:
      return ByteOrderMark ? QStringLiteral("UTF-8 with a byte-order mark") : QStringLiteral("UTF-8");
  }
}

bool RVIsUtf8(const QByteArray& bytes, bool* NonAscii) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
  const qsizetype n = bytes.size();
  bool high = false;
  for (qsizetype i = 0; i < n;) {
    const unsigned c = b[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    high = true;
    int length = 0;
    unsigned min = 0, value = 0;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2, min = 0x80, value = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3, min = 0x800, value = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4, min = 0x10000, value = c & 0x07;
    } else {
      return false;
    }
    if (i + length > n) return false;
    for (int k = 1; k < length; ++k) {
      if ((b[i + k] & 0xC0) != 0x80) return false;
      value = (value << 6) | (b[i + k] & 0x3F);
    }
    if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    i += length;
  }
  if (NonAscii) *NonAscii = high;
  return true;
}

TRVTextFormat RVDetectTextFormat(const QByteArray& bytes, bool PreferUtf16, const TRVCodePageGuess& Guess) {
  TRVTextFormat format;
  if (bytes.startsWith(kUtf16Mark)) {
    format.Encoding = TRVTextEncoding::rvteUtf16LE;
    format.ByteOrderMark = true;
    return format;
  }
  if (bytes.startsWith(kUtf8Mark)) {
    format.ByteOrderMark = true;
    return format;
  }
  // Only UTF-16 text holds zero bytes.
  if (bytes.contains('\0')) {
    format.Encoding = TRVTextEncoding::rvteUtf16LE;
    return format;
  }
  bool nonAscii = false;
  const bool utf8 = RVIsUtf8(bytes, &nonAscii);
  if (utf8 && nonAscii) return format;
  if (PreferUtf16 && (bytes.isEmpty() || (!utf8 && IsUtf16Ideographs(bytes)))) {
    format.Encoding = TRVTextEncoding::rvteUtf16LE;
    return format;
  }
  if (utf8) return format;
  format.Encoding = TRVTextEncoding::rvteCodePage;
  format.CodePage = Guess ? Guess(bytes) : 1252;
  return format;
}

TRVDecodedText RVDecodeText(const QByteArray& bytes, TRVTextFormat& Format) {
  TRVDecodedText out;
  QStringList loss;
  switch (Format.Encoding) {
    case TRVTextEncoding::rvteUtf16LE: {
      const qsizetype start = Format.ByteOrderMark && bytes.startsWith(kUtf16Mark) ? 2 : 0;
      const qsizetype units = (bytes.size() - start) / 2;
      out.Text.resize(units);
      const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData()) + start;
      QChar* t = out.Text.data();
      qsizetype zeros = 0;
      for (qsizetype i = 0; i < units; ++i) {
        const char16_t unit = static_cast<char16_t>(LoadLE16(b + 2 * i));
        if (unit == 0) ++zeros;
        t[i] = unit == 0 ? QChar(QChar::ReplacementCharacter) : QChar(unit);
      }
      if (zeros > 0)
        loss << Count(zeros, "a zero code unit", "zero code units") + QStringLiteral(" (shown as \uFFFD)");
      if ((bytes.size() - start) % 2 != 0)
        loss << QStringLiteral("an odd last byte, which is no whole UTF-16 code unit (not shown)");
      break;
    }
    case TRVTextEncoding::rvteCodePage: {
      out.Text = RVAnsiToUnicode(bytes, Format.CodePage);
      const qsizetype undefined = out.Text.count(QChar(QChar::ReplacementCharacter));
      if (undefined > 0)
        loss << Count(undefined, "a byte", "bytes") + QStringLiteral(" that code page %1 does not define (shown as \uFFFD)").arg(Format.CodePage);
      break;
    }
    default: {
      const QByteArray body = Format.ByteOrderMark && bytes.startsWith(kUtf8Mark) ? bytes.mid(3) : bytes;
      // The mark was taken off above; a U+FEFF after it is a character of the text, which
      // Qt's plain conversion would drop as a second mark.
      out.Text = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom)(body);
      if (!RVIsUtf8(body)) loss << QStringLiteral("bytes that are not UTF-8 (shown as \uFFFD)");
      break;
    }
  }
  SetLineEnd(out.Text, Format);
  out.Loss = loss.join(QStringLiteral("; "));
  return out;
}

QByteArray RVEncodeText(const QString& Text, const TRVTextFormat& Format, QString* Unencodable) {
  QString text = Text;
  if (Format.LineEnd == TRVLineEnd::rvleLF)
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  else if (Format.LineEnd == TRVLineEnd::rvleCR)
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
  QString missing;
  QByteArray out;
  switch (Format.Encoding) {
    case TRVTextEncoding::rvteUtf16LE:
      if (Format.ByteOrderMark) out = kUtf16Mark;
      out += RVEncodeUtf16LE(text);
      break;
    case TRVTextEncoding::rvteCodePage:
      out = RVUnicodeToAnsi(text, Format.CodePage);
      if (RVAnsiToUnicode(out, Format.CodePage) != text) missing = MissingFromCodePage(text, Format.CodePage);
      break;
    default:
      if (Format.ByteOrderMark) out = kUtf8Mark;
      out += text.toUtf8();
      missing = LoneSurrogates(text);
      break;
  }
  if (Unencodable) *Unencodable = missing;
  return out;
}
