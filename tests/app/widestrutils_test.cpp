/*
 * Tests the QString helpers in WideStrUtils: sorting a range by code unit, wrapping text at break
 * characters, reducing HTML to text, the Qt forms of the core functions, measuring and drawing
 * text, and splitting file names. The drawing tests paint onto a white image and take the bounding
 * box of every changed pixel as the ink, so placement is judged from pixels and not from the
 * drawing call's own account.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <array>

#include "app/text/WideStrUtils.h"
#include "platform/core/SysUtils.h"

namespace {

TEST(SortWideStrings, SortsARangeByCodeUnit) {
  std::array<QString, 3> letters{"b", "B", "a"};
  // The bounds 0 and 2 are inclusive; "B" (0x42) sorts before "a" (0x61).
  SortWideStrings(letters, 0, 2);
  EXPECT_EQ(letters, (std::array<QString, 3>{"B", "a", "b"}));

  // A surrogate (U+D83D) sorts before U+FFFF; a prefix and the empty string sort first.
  const QString emoji = QString::fromUtf16(u"\U0001F600");
  const QString high = QString(QChar(0xFFFF));
  std::array<QString, 6> items{"z", high, emoji, "abc", "ab", ""};
  SortWideStrings(items, 0, 5);
  EXPECT_EQ(items, (std::array<QString, 6>{"", "ab", "abc", "z", emoji, high}));

  std::array<QString, 5> part{"e", "d", "c", "b", "a"};
  // Only indexes 1 to 3 are sorted (d, c, b become b, c, d), while "e" and "a" stay where they
  // are.
  SortWideStrings(part, 1, 3);
  EXPECT_EQ(part, (std::array<QString, 5>{"e", "b", "c", "d", "a"}));
  SortWideStrings(part, 4, 4);
  // A single-element range and a reversed range (3, 0) change nothing.
  SortWideStrings(part, 3, 0);
  EXPECT_EQ(part, (std::array<QString, 5>{"e", "b", "c", "d", "a"}));
  // An end past the last index (5 in a five-element array) or a negative start throws
  // EStringListError.
  EXPECT_THROW(SortWideStrings(part, 2, 5), EStringListError);
  EXPECT_THROW(SortWideStrings(part, -1, 2), EStringListError);
}

struct WrapCase {
  const char* name;
  QString text;
  // The break characters are bytes, matched against units up to 0xFF, so "\xA0" matches U+00A0.
  std::string_view breaks;
  int maxLen;
  QStringList lines;
};

class WrapWideTextCases : public testing::TestWithParam<WrapCase> {};

TEST_P(WrapWideTextCases, CutsAtTheLastBreakOrAtMaxLen) {
  const WrapCase& c = GetParam();
  // The list starts with "kept" to show that WrapWideText appends lines and does not replace the
  // existing ones.
  QStringList lines{"kept"};
  WrapWideText(lines, c.text, c.breaks, c.maxLen);
  EXPECT_EQ(lines, QStringList{"kept"} + c.lines);
}

// For example, "abcdefghij" with no break characters and maxLen 4 is cut hard into "abcd", "efgh",
// "ij". The cases also cover dropping comma and full stop at a cut, adding no lines for blank or
// empty text, trimming outer controls while keeping an inner CR LF, maxLen 0 meaning no limit, and
// U+0120 not matching a blank although its low byte is 0x20.
INSTANTIATE_TEST_SUITE_P(
    Texts, WrapWideTextCases,
    testing::Values(
        WrapCase{"Words", "one two three four", " ,.", 10, {"one two", "three", "four"}},
        WrapCase{"NoBreakCharacter", "abcdefghij", "", 4, {"abcd", "efgh", "ij"}},
        WrapCase{"BlanksOnly", "      ", " ", 3, {}},
        WrapCase{"Empty", "", " ", 3, {}},
        WrapCase{"CommaAndFullStopAreDropped", "aa,bb.cc,dd", " ,.", 4, {"aa", "bb", "cc", "dd"}},
        WrapCase{"BreakAtALinesStart", "abc defg", " ", 3, {"abc", "def", "g"}},
        WrapCase{"ControlsTrimmed", "\tab\r\ncd  ", " ", 20, {"ab\r\ncd"}},
        WrapCase{"NoLimit", "one two three", " ", 0, {"one two three"}},
        WrapCase{"Latin1BreakCharacter", QString::fromUtf16(u"ab\u00A0cd"), "\xA0", 4, {"ab", "cd"}},
        WrapCase{"WideUnitIsNoBreak", QString::fromUtf16(u"ab\u0120cdef"), " ", 4, {QString::fromUtf16(u"ab\u0120c"), "def"}}),
    [](const testing::TestParamInfo<WrapCase>& p) { return p.param.name; });

// The cases cover entity names in any case, entities decoded a single time ("&amp;lt;" becomes
// "&lt;"), CR LF removed, a tag ended by the first ">" even inside quotes, an unclosed tag dropped
// together with the blank before it, the text ending at NUL, and the blank between two tags
// disappearing.
TEST(HtmlToPlainText, DropsTagsAndBreaksAndDecodesFiveEntitiesOnce) {
  const std::pair<QString, QString> cases[] = {
      {"<b>Tom &amp; Jerry</b>", "Tom & Jerry"},
      {"<i>one</i> <i>two</i>", "onetwo"},
      {"&LT;x&Gt;", "<x>"},
      {"&amp;lt;", "&lt;"},
      {"&quot;a&apos;", "\"a'"},
      {"line\r\nbreak", "linebreak"},
      {"a \tb\t<br>c", "a\tbc"},
      {"<a href=\"x>y\">z", "y\"z"},
      {"open <tag", "open"},
      {QString("ab") + QChar(0) + "cd", "ab"},
      {"", ""},
  };
  for (const auto& [html, text] : cases) EXPECT_EQ(HtmlToPlainText(html), text) << html.toStdString();
}

TEST(WideStrUtils, QtFormsMatchTheCoreAndTheEngine) {
  // Runs of blanks become one blank and both ends are trimmed; an inner tab stays, trailing CR LF
  // is trimmed and a null QString gives an empty string.
  EXPECT_EQ(CollapseSpaces(QString("  a   b  ")), "a b");
  EXPECT_EQ(CollapseSpaces(QString("\ta\tb\r\n")), "a\tb");
  EXPECT_EQ(CollapseSpaces(QString()), "");
  EXPECT_EQ(StripNonLetters(QString("don't, 2007!")), "dont");
  // The QString form of WideToAnsiCP gives the same bytes as the core form tested in
  // widestrcore_test.cpp.
  EXPECT_EQ(WideToAnsiCP(1251, QString::fromUtf16(u"Дом")), QByteArray("\xC4\xEE\xEC"));
  EXPECT_EQ(WideToAnsiCP(1252, QString::fromUtf16(u"Дом")), QByteArray("???"));
}

TEST(WideTextSize, MeasuresOneBlockOfLinesWithOnePixelMore) {
  QFont font("DejaVu Sans", 12);
  const QFontMetrics fm(font);
  EXPECT_EQ(WideTextWidth(font, "Wide text"), fm.horizontalAdvance("Wide text") + 1);
  EXPECT_EQ(WideTextHeight(font, "QqYyHW9"), fm.height() + 1);
  // Two lines measure taller than twice the height of one line.
  EXPECT_GT(WideTextHeight(font, "one\ntwo"), 2 * fm.height());
  // Multi-line text is as wide as its widest line plus one pixel.
  EXPECT_EQ(WideTextWidth(font, "a\nlonger line"), fm.horizontalAdvance("longer line") + 1);

  QImage image(10, 10, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setFont(font);
  // The painter overload measures with the painter's current font.
  EXPECT_EQ(WideTextWidth(painter, "Wide text"), painter.fontMetrics().horizontalAdvance("Wide text") + 1);
}

// Draws into a white image and reports the rows and columns that changed.
struct Drawn {
  // The rectangle as DrawWideText left it: Draw passes its own copy, which the call moves for the
  // vertical layout.
  QRect rect;
  // The bounding box of every non-white pixel; it is an empty QRect when nothing was drawn.
  QRect ink;
};

Drawn Draw(const QString& text, QRect rect, TTextAlign align, TTextVLayout layout, bool wrap) {
  QImage image(300, 200, QImage::Format_RGB32);
  // The white fill means that any pixel the text touches differs from white.
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setFont(QFont("DejaVu Sans", 12));
    DrawWideText(text, painter, rect, align, layout, wrap);
  }
  QRect ink;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) ink |= QRect(x, y, 1, 1);
  return {rect, ink};
}

TEST(DrawWideText, MovesTheRectangleForTheVerticalLayout) {
  const int h = QFontMetrics(QFont("DejaVu Sans", 12)).height();
  const QRect area(10, 20, 200, 100);  // top 20, exclusive bottom 120

  const Drawn top = Draw("Text", area, TTextAlign::Left, TTextVLayout::Top, false);
  EXPECT_EQ(top.rect, area);

  const Drawn centre = Draw("Text", area, TTextAlign::Left, TTextVLayout::Center, false);
  // Centring puts the top at (top + bottom - h) / 2 with height h; for example, h = 19 gives (20 +
  // 120 - 19) / 2 = 60.
  EXPECT_EQ(centre.rect, QRect(10, (20 + 120 - h) / 2, 200, h));
  EXPECT_TRUE(centre.rect.contains(centre.ink)) << "ink outside the rectangle";

  const Drawn bottom = Draw("Text", area, TTextAlign::Left, TTextVLayout::Bottom, false);
  // Bottom layout ends at pixel row 119, the last row inside the area, and starts at 120 - h - 1,
  // so the rectangle is h + 1 high; h = 19 gives rows 100 to 119.
  EXPECT_EQ(bottom.rect.top(), 120 - h - 1);
  EXPECT_EQ(bottom.rect.bottom(), 119);

  // A rectangle lower than the text: the height is cut, so the centre starts at the top.
  const QRect low(10, 20, 200, 5);
  const Drawn cut = Draw("Text", low, TTextAlign::Left, TTextVLayout::Center, false);
  EXPECT_EQ(cut.rect, low);
  // With the height cut to 5, all ink must still lie inside the rectangle, so the drawing is
  // clipped.
  EXPECT_TRUE(low.contains(cut.ink)) << "drawing is clipped to the rectangle";
}

TEST(DrawWideText, AlignsWrapsAndStopsAtNul) {
  const QRect area(0, 0, 300, 200);
  const Drawn left = Draw("x", area, TTextAlign::Left, TTextVLayout::Top, false);
  const Drawn right = Draw("x", area, TTextAlign::Right, TTextVLayout::Top, false);
  const Drawn centre = Draw("x", area, TTextAlign::Center, TTextVLayout::Top, false);
  // One "x" must land within 20 pixels of the left edge, beyond 280 for right alignment, and
  // within 10 pixels of x = 150 when centred.
  EXPECT_LT(left.ink.right(), 20);
  EXPECT_GT(right.ink.left(), 280);
  EXPECT_NEAR(centre.ink.center().x(), 150, 10);

  const QString words = "several words that do not fit on one narrow line";
  const QRect narrow(0, 0, 120, 200);
  const Drawn wrapped = Draw(words, narrow, TTextAlign::Left, TTextVLayout::Center, true);
  const Drawn single = Draw(words, narrow, TTextAlign::Left, TTextVLayout::Center, false);
  // With wrapping on, both the rectangle and the ink must be more than twice as tall as for the
  // single line.
  EXPECT_GT(wrapped.rect.height(), 2 * single.rect.height());
  EXPECT_GT(wrapped.ink.height(), 2 * single.ink.height());

  const Drawn nul = Draw(QString("ab") + QChar(0) + "cdefgh", area, TTextAlign::Left, TTextVLayout::Top, false);
  const Drawn ab = Draw("ab", area, TTextAlign::Left, TTextVLayout::Top, false);
  // Nothing after the NUL is drawn, so the ink matches that of "ab" alone.
  EXPECT_EQ(nul.ink, ab.ink);
}

TEST(FileNames, SplitAtTheLastSlash) {
  // The path keeps its trailing slash. A name without a slash has an empty path, and a path ending
  // in a slash has an empty file name.
  EXPECT_EQ(ExtractFilePath(QStringLiteral("/opt/store/en/story.txt")), QStringLiteral("/opt/store/en/"));
  EXPECT_EQ(ExtractFileName(QStringLiteral("/opt/store/en/story.txt")), QStringLiteral("story.txt"));
  EXPECT_EQ(ExtractFilePath(QStringLiteral("story.txt")), QString());
  EXPECT_EQ(ExtractFileName(QStringLiteral("story.txt")), QStringLiteral("story.txt"));
  EXPECT_EQ(ExtractFileName(QStringLiteral("/opt/store/")), QString());
}

}  // namespace
