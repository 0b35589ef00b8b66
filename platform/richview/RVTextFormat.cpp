#include "platform/richview/RVTextFormat.h"

#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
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

// What a walk over bytes as UTF-8 finds.
struct TUtf8Walk {
  qsizetype Multibyte = 0;  // well-formed characters beyond ASCII
  qsizetype Invalid = 0;    // places that are not UTF-8: a stray byte, or a sequence cut short
  qsizetype Zeros = 0;      // zero bytes
};

// Walks bytes as UTF-8 (no overlong forms, surrogates or values past U+10FFFF). With out,
// appends their text, where each invalid place and each zero byte is one U+FFFD. An
// invalid place is the longest start of a well-formed sequence found there, or one byte.
TUtf8Walk WalkUtf8(const unsigned char* b, qsizetype n, QString* out) {
  TUtf8Walk walk;
  // Runs of well-formed text go through Qt's conversion whole; a leading U+FEFF stays a
  // character (a byte-order mark was taken off before).
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
  qsizetype run = 0;
  const auto replace = [&](qsizetype at, qsizetype next) {
    if (out) {
      out->append(decoder(QByteArrayView(b + run, at - run)));
      out->append(QChar(QChar::ReplacementCharacter));
    }
    run = next;
  };
  for (qsizetype i = 0; i < n;) {
    const unsigned c = b[i];
    if (c < 0x80) {
      if (c == 0) {
        ++walk.Zeros;
        replace(i, i + 1);
      }
      ++i;
      continue;
    }
    int length = 0;
    unsigned lo = 0x80, hi = 0xBF;  // the second byte's range
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    }
    int k = length == 0 ? 0 : 1;
    for (; k < length && i + k < n; ++k) {
      const unsigned next = b[i + k];
      if (next < (k == 1 ? lo : 0x80) || next > (k == 1 ? hi : 0xBF)) break;
    }
    if (length > 0 && k == length) {
      ++walk.Multibyte;
      i += length;
    } else {
      ++walk.Invalid;
      replace(i, i + std::max(k, 1));
      i = run;
    }
  }
  if (out) out->append(decoder(QByteArrayView(b + run, n - run)));
  return walk;
}

TUtf8Walk WalkUtf8(const QByteArray& bytes, QString* out = nullptr) {
  return WalkUtf8(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size(), out);
}

// Text that is UTF-8 but for a few places: no more of them than well-formed characters
// beyond ASCII. Bytes of a single-byte code page seldom form even one such character.
bool IsMostlyUtf8(const TUtf8Walk& walk) {
  return walk.Invalid == 0 || (walk.Multibyte > 0 && walk.Invalid <= walk.Multibyte);
}

// UTF-16 text has a zero high byte in every character of the Latin-1 range (blanks, line
// ends, digits, Latin letters): one code unit in this many at least is one of them.
constexpr qsizetype kUtf16Latin1Share = 32;

bool HasUtf16Zeros(const QByteArray& bytes) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
  qsizetype latin1 = 0;
  for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
    if (b[i + 1] == 0 && b[i] != 0) ++latin1;
  return latin1 * kUtf16Latin1Share >= bytes.size() / 2;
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
  const TUtf8Walk walk = WalkUtf8(bytes);
  // Zero bytes are UTF-16's, unless a few of them stray in text that is UTF-8 otherwise.
  if (walk.Zeros > 0) {
    if (!IsMostlyUtf8(walk) || HasUtf16Zeros(bytes)) format.Encoding = TRVTextEncoding::rvteUtf16LE;
    return format;
  }
  if (walk.Invalid == 0 && walk.Multibyte > 0) return format;
  if (PreferUtf16 && walk.Invalid > 0 && IsUtf16Ideographs(bytes)) {
    format.Encoding = TRVTextEncoding::rvteUtf16LE;
    return format;
  }
  // Plain ASCII (an empty file too), or UTF-8 but for a few places.
  if (IsMostlyUtf8(walk)) return format;
  format.Encoding = TRVTextEncoding::rvteCodePage;
  format.CodePage = Guess ? Guess(bytes) : 1252;
  return format;
}

QString RVWritesReplacement() {
  return QStringLiteral("writes the character \uFFFD (U+FFFD) in each place shown as \uFFFD");
}

TRVDecodedText RVDecodeText(const QByteArray& bytes, TRVTextFormat& Format) {
  TRVDecodedText out;
  QStringList loss, onSave;
  const QString shownAs = QStringLiteral(" (shown as \uFFFD)");
  const QString writesReplacement = RVWritesReplacement();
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
      if (zeros > 0) {
        loss << Count(zeros, "a zero code unit", "zero code units") + shownAs;
        onSave << writesReplacement;
      }
      if ((bytes.size() - start) % 2 != 0) {
        loss << QStringLiteral("an odd last byte, which is no whole UTF-16 code unit (not shown)");
        onSave << QStringLiteral("leaves the odd last byte out");
      }
      break;
    }
    case TRVTextEncoding::rvteCodePage: {
      out.Text = RVAnsiToUnicode(bytes, Format.CodePage);
      const qsizetype undefined = out.Text.count(QChar(QChar::ReplacementCharacter));
      if (undefined > 0) {
        loss << Count(undefined, "a byte", "bytes") +
                    QStringLiteral(" that code page %1 does not define").arg(Format.CodePage) + shownAs;
        onSave << QStringLiteral("writes \"?\" in each place shown as \uFFFD, since code page %1 has no \uFFFD")
                      .arg(Format.CodePage);
      }
      break;
    }
    default: {
      const QByteArray body = Format.ByteOrderMark && bytes.startsWith(kUtf8Mark) ? bytes.mid(3) : bytes;
      const TUtf8Walk walk = WalkUtf8(body, &out.Text);
      if (walk.Invalid > 0) loss << Count(walk.Invalid, "a place that is not UTF-8", "places that are not UTF-8") + shownAs;
      if (walk.Zeros > 0) loss << Count(walk.Zeros, "a zero byte", "zero bytes") + shownAs;
      if (!loss.isEmpty()) onSave << writesReplacement;
      break;
    }
  }
  SetLineEnd(out.Text, Format);
  out.Loss = loss.join(QStringLiteral("; "));
  out.LossOnSave = onSave.join(QStringLiteral(" and "));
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
