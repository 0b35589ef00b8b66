// The handlers' error adapter and the window's close, without a window.

#include <gtest/gtest.h>

#include <QObject>

#include <stdexcept>

#include "app/base/WindowLife.h"
#include "platform/core/SysUtils.h"
#include "tests/platform/ui_test_app.h"

namespace {

class WindowLifeTest : public UiTest {
protected:
  TWindowLife Life;
};

// A handler's error is shown once in the application's error box and ends only that
// handler; EAbort ends it silently; arguments of the signal reach the handler.
TEST_F(WindowLifeTest, HandlerShowsAnErrorAndTheCallerGoesOn) {
  int runs = 0;
  const auto failing = Life.Handler([&runs] {
    ++runs;
    throw std::runtime_error("The disk is full.");
  });
  failing();
  failing(true);  // a clicked(bool) signal's argument the handler does not take
  EXPECT_EQ(runs, 2);
  ASSERT_EQ(TMessageBox::answered().size(), 2u);
  EXPECT_EQ(TMessageBox::answered()[0].Icon, QMessageBox::Critical);
  EXPECT_EQ(TMessageBox::answered()[0].Caption, QStringLiteral("Orvana"));
  EXPECT_EQ(TMessageBox::answered()[0].Text, QStringLiteral("The disk is full."));

  Life.Handler([] { throw EAbort(); })();
  EXPECT_EQ(TMessageBox::answered().size(), 2u);

  QString seen;
  const auto withArgs = Life.Handler([&seen](int position, QString& hint) {
    hint = QString::number(position);
    seen = hint;
  });
  QString hint;
  withArgs(7, hint);
  EXPECT_EQ(hint, QStringLiteral("7"));
  EXPECT_EQ(seen, QStringLiteral("7"));
}

// After the close no handler and no relay between units runs; Closing reaches its
// listeners exactly once. A relay's error goes on to the unit that emitted the signal.
TEST_F(WindowLifeTest, CloseIsAnnouncedOnceAndStopsEveryHandler) {
  int runs = 0;
  int closings = 0;
  int relayed = 0;
  QObject::connect(&Life, &TWindowLife::Closing, [&closings] { ++closings; });
  const auto handler = Life.Handler([&runs] { ++runs; });
  const auto relay = Life.Relay([&relayed](int part) { relayed += part; });
  handler();
  relay(2);
  EXPECT_THROW(Life.Relay([] { throw std::runtime_error("The disk is full."); })(), std::runtime_error);
  EXPECT_TRUE(TMessageBox::answered().empty());
  EXPECT_FALSE(Life.Closed());
  Life.Close();
  Life.Close();
  handler();
  relay(2);
  EXPECT_TRUE(Life.Closed());
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(relayed, 2);
  EXPECT_EQ(closings, 1);
}

}  // namespace
