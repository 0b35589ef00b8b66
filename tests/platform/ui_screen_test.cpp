// The screen's hint and menu fonts and their charsets.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QMenu>
#include <QToolTip>

#include "platform/ui/Screen.h"
#include "tests/platform/ui_test_app.h"

namespace {

// Whether the family that shows the font's text has the writing system.
bool Covers(const QFont& font, QFontDatabase::WritingSystem system) {
  return QFontDatabase::writingSystems(QFontInfo(font).family()).contains(system);
}

// The font a menu made now shows, once polished as before its first showing.
QFont NewMenuFont() {
  QMenu menu;
  menu.ensurePolished();
  return menu.font();
}

TEST(Screen, CharsetChoosesAFontOfItsWritingSystem) {
  const QFont before = QApplication::font("QMenu");
  EXPECT_EQ(Screen().MenuFont().Charset(), 1);
  for (const int charset : {204, 134, 178, 0}) {
    SCOPED_TRACE(charset);
    Screen().HintFont().SetCharset(charset);
    Screen().MenuFont().SetCharset(charset);
    EXPECT_EQ(Screen().HintFont().Charset(), charset);
    EXPECT_EQ(Screen().MenuFont().Charset(), charset);
    const QFontDatabase::WritingSystem system = CharsetWritingSystem(charset);
    // Where any installed family shows the writing system, both fonts do.
    if (!QFontDatabase::families(system).isEmpty()) {
      EXPECT_TRUE(Covers(QToolTip::font(), system));
      EXPECT_TRUE(Covers(QApplication::font("QMenu"), system));
      EXPECT_TRUE(Covers(NewMenuFont(), system));
    }
  }
  // Back to ANSI: the family the application had, when it covers Latin.
  if (Covers(before, QFontDatabase::Latin)) {
    EXPECT_EQ(QApplication::font("QMenu").family(), before.family());
  }
  EXPECT_EQ(QApplication::font("QMenu").pointSizeF(), before.pointSizeF());
}

TEST(Screen, CharsetWritingSystems) {
  const std::pair<int, QFontDatabase::WritingSystem> cases[] = {
      {0, QFontDatabase::Latin},   {1, QFontDatabase::Any},
      {134, QFontDatabase::SimplifiedChinese}, {136, QFontDatabase::TraditionalChinese},
      {177, QFontDatabase::Hebrew}, {178, QFontDatabase::Arabic},
      {204, QFontDatabase::Cyrillic}, {99, QFontDatabase::Any},
  };
  for (const auto& [charset, system] : cases)
    EXPECT_EQ(CharsetWritingSystem(charset), system) << charset;
}

}  // namespace
