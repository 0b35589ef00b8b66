/*
 * Stateless text helpers built on QString, QFontMetrics and QPainter. Sorting compares raw UTF-16
 * units, while wrapping and HTML stripping walk the text one unit at a time. Measuring and drawing
 * share a single bounding-rectangle call with no width limit. The Qt-free conversions hand their
 * work to the std::u16string forms in WideStrCore.
 */
#include "app/text/WideStrUtils.h"

#include <QFontMetrics>

#include <algorithm>

#include "platform/core/SysUtils.h"

namespace {

bool OrdinalLess(const QString& a, const QString& b) {
  // std::lexicographical_compare on unsigned char16_t units, so case and locale play no part and a
  // prefix sorts first.
  return std::lexicographical_compare(a.utf16(), a.utf16() + a.size(), b.utf16(), b.utf16() + b.size());
}

// Code units below 33 off both ends.
QString TrimControls(const QString& s) {
  qsizetype a = 0, b = s.size();
  while (a < b && s[a].unicode() < 33) ++a;
  while (b > a && s[b - 1].unicode() < 33) --b;
  return s.mid(a, b - a);
}

QString UpToNul(const QString& s) {
  const qsizetype nul = s.indexOf(QChar(0));
  return nul < 0 ? s : s.left(nul);
}

QRect MeasureRect(const QFontMetrics& fm, const QString& text) {
  return fm.boundingRect(QRect(0, 0, 0, 0), 0, text);
}

}  // namespace

void SortWideStrings(std::span<QString> Items, int Lo, int Hi) {
  if (Hi - Lo < 1) return;
  // Checked only after the empty-range test, so Lo and Hi may hold any value when there is nothing
  // to sort.
  if (Lo < 0) throw EStringListError(Lo);
  if (static_cast<size_t>(Hi) >= Items.size()) throw EStringListError(Hi);
  // Hi is inclusive, hence the + 1.
  std::sort(Items.begin() + Lo, Items.begin() + Hi + 1, OrdinalLess);
}

void WrapWideText(QStringList& Lines, const QString& Text, std::string_view BreakChars, int MaxLen) {
  auto add = [&Lines](const QString& line) {
    const QString trimmed = TrimControls(line);
    if (!trimmed.isEmpty()) Lines.append(trimmed);
  };
  // 0-based: lineStart is the current line's first unit, lastBreak the unit after the last
  // break character of the line (lastBreak <= lineStart: none seen).
  qsizetype lineStart = 0, lastBreak = 0;
  for (qsizetype p = 0; p < Text.size(); ++p) {
    const char16_t unit = Text[p].unicode();
    // The < 256 test stops the cast to char from matching a wider unit by its low byte.
    if (unit < 256 && BreakChars.find(static_cast<char>(unit)) != std::string_view::npos)
      lastBreak = p + 1;
    // Example with MaxLen 5, " " as break and "ab cdefg": at p = 4 the line is full and lastBreak
    // is 3, so "ab" is added and the next line starts at 3. At p = 7 no break lies past 3, so
    // "cdefg" is cut at MaxLen.
    if (MaxLen < 1 || p + 1 - lineStart < MaxLen) continue;
    if (lastBreak <= lineStart) {
      add(Text.mid(lineStart, p + 1 - lineStart));
      lineStart = p + 1;
    } else {
      // lastBreak - 1 is the break character itself, which is left out of both lines.
      add(Text.mid(lineStart, lastBreak - 1 - lineStart));
      lineStart = lastBreak;
    }
  }
  // The rest of the text, which the trim may empty; an empty Text adds nothing.
  add(Text.mid(lineStart));
}

QString HtmlToPlainText(const QString& Html) {
  const QString html = UpToNul(Html);
  QString out;
  out.reserve(html.size());
  bool inTag = false;
  for (qsizetype i = 0; i < html.size(); ++i) {
    const QChar c = html[i];
    if (c == u'\r' || c == u'\n') continue;
    if (c == u'<') {
      inTag = true;
    } else if (c == u'>') {
      inTag = false;
    } else if (!inTag) {
      const bool blank = c == u' ' || c == u'\t';
      // Looks only at the raw next unit, so a blank followed by a line break and then a tag is
      // kept.
      const bool beforeTagOrTab = i + 1 < html.size() && (html[i + 1] == u'\t' || html[i + 1] == u'<');
      if (!(blank && beforeTagOrTab)) out += c;
    }
  }
  out.replace(QStringLiteral("&quot;"), QStringLiteral("\""), Qt::CaseInsensitive);
  out.replace(QStringLiteral("&apos;"), QStringLiteral("'"), Qt::CaseInsensitive);
  out.replace(QStringLiteral("&gt;"), QStringLiteral(">"), Qt::CaseInsensitive);
  out.replace(QStringLiteral("&lt;"), QStringLiteral("<"), Qt::CaseInsensitive);
  // Done last, so "&amp;lt;" becomes "&lt;" and not "<".
  out.replace(QStringLiteral("&amp;"), QStringLiteral("&"), Qt::CaseInsensitive);
  return out;
}

QByteArray WideToAnsiCP(uint16_t CodePage, const QString& Text) {
  const std::string bytes = WideToAnsiCP(CodePage, Text.toStdU16String());
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString StripNonLetters(const QString& Text) {
  return QString::fromStdU16String(StripNonLetters(Text.toStdU16String()));
}

int WideTextWidth(const QFont& Canvas, const QString& Text) {
  return MeasureRect(QFontMetrics(Canvas), Text).width() + 1;
}

int WideTextHeight(const QFont& Canvas, const QString& Text) {
  return MeasureRect(QFontMetrics(Canvas), Text).height() + 1;
}

int WideTextWidth(const QPainter& Canvas, const QString& Text) {
  return MeasureRect(Canvas.fontMetrics(), Text).width() + 1;
}

int WideTextHeight(const QPainter& Canvas, const QString& Text) {
  return MeasureRect(Canvas.fontMetrics(), Text).height() + 1;
}

void DrawWideText(const QString& Text, QPainter& Canvas, QRect& Rect, TTextAlign Alignment,
                  TTextVLayout VerticalLayout, bool WordWrap) {
  const QString text = UpToNul(Text);
  int flags = Qt::TextExpandTabs | (WordWrap ? Qt::TextWordWrap : 0);
  switch (Alignment) {
    case TTextAlign::Left: flags |= Qt::AlignLeft; break;
    case TTextAlign::Right: flags |= Qt::AlignRight; break;
    case TTextAlign::Center: flags |= Qt::AlignHCenter; break;
  }
  // Measured with the drawing flags inside Rect, so word wrapping counts toward the height.
  const int h = std::min(Canvas.fontMetrics().boundingRect(Rect, flags, text).height(), Rect.height());
  // The platform's rectangles end before their bottom; QRect's bottom() is inclusive.
  int top = Rect.top();
  int bottom = Rect.top() + Rect.height();
  if (VerticalLayout == TTextVLayout::Center) {
    // Example: Rect with top 10 and height 100 (bottom 110) and h 20. Center gives 50 to 70;
    // Bottom gives top 89. Rect's last row is then 69 or 109.
    top = (top + bottom - h) / 2;
    bottom = top + h;
  } else if (VerticalLayout == TTextVLayout::Bottom) {
    top = bottom - h - 1;
  }
  Rect.setTop(top);
  Rect.setBottom(bottom - 1);
  // Nothing leaves the rectangle, not even a glyph's overhang.
  Canvas.save();
  Canvas.setClipRect(Rect, Qt::IntersectClip);
  Canvas.drawText(Rect, flags, text);
  Canvas.restore();
}

QString ExtractFilePath(const QString& FileName) {
  return FileName.left(FileName.lastIndexOf(QLatin1Char('/')) + 1);
}

QString ExtractFileName(const QString& FileName) {
  return FileName.mid(FileName.lastIndexOf(QLatin1Char('/')) + 1);
}
