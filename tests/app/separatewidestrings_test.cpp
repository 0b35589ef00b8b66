#include <gtest/gtest.h>

#include "app/languages/Languages.h"
#include "app/text/SeparateWideStrings.h"

namespace {

TEST(SplitWideString, WordsBetweenDelimiters) {
  struct TCase {
    QString Text;
    std::u16string_view Delimiters;  // empty: the default set
    QStringList Words;
  };
  const TCase cases[] = {
      {QStringLiteral("  ab, cd  "), u"", {QStringLiteral("ab"), QStringLiteral("cd")}},
      // TAB and every code below 32 or above 255 are never delimiters.
      {QStringLiteral("a\tb"), u"", {QStringLiteral("a\tb")}},
      {QStringLiteral("war\u2014peace"), u"", {QStringLiteral("war\u2014peace")}},
      // The default set has the guillemets, the superscript one, digits and "@".
      {QStringLiteral("\u00ABoui\u00BB x\u00B9y 2go@home"), u"",
       {QStringLiteral("oui"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("go"), QStringLiteral("home")}},
      {QStringLiteral("[a]{b}^c|d"), u"", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}},
      // A set of its own replaces the default one entirely.
      {QStringLiteral("@@one two@three@"), u"@", {QStringLiteral("one two"), QStringLiteral("three")}},
      {QStringLiteral("x\u00E9y"), u"\u00E9", {QStringLiteral("x"), QStringLiteral("y")}},
      // Characters outside 32..255 cannot be delimiters, so this set is empty: the default.
      {QStringLiteral("a b\u2014c"), u"\u2014\x1F", {QStringLiteral("a"), QStringLiteral("b\u2014c")}},
  };
  for (const TCase& c : cases) {
    QStringList list{QStringLiteral("old")};
    EXPECT_TRUE(SplitWideString(c.Text, &list, WideDelimiters(c.Delimiters))) << c.Text.toStdString();
    EXPECT_EQ(list, c.Words) << c.Text.toStdString();
  }
}

TEST(SplitWideString, NoWordLeavesTheListAlone) {
  const QStringList before{QStringLiteral("kept")};
  for (const QString& text : {QStringLiteral(",,,"), QStringLiteral("  "), QString()}) {
    QStringList list = before;
    EXPECT_FALSE(SplitWideString(text, &list, {})) << text.toStdString();
    EXPECT_EQ(list, before);
  }
  EXPECT_FALSE(SplitWideString(QStringLiteral("word"), nullptr, {}));
}

TEST(AtSignsToLines, EachPieceEndsWithALineBreak) {
  const std::pair<QString, QString> cases[] = {
      {QStringLiteral("First@Second"), QStringLiteral("First\r\nSecond\r\n")},
      {QStringLiteral("@@a@"), QStringLiteral("a\r\n")},
      {QStringLiteral("@"), QString()},
      {QString(), QString()},
      {QStringLiteral("no break, 3 words"), QStringLiteral("no break, 3 words\r\n")},
  };
  for (const auto& [text, lines] : cases)
    EXPECT_EQ(TLanguages::AtSignsToLines(text), lines) << text.toStdString();
}

}  // namespace
