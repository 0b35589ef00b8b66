/*
 * Checks how the application layer deals with exceptions that escape handlers run from the Qt
 * event loop. Each escaping value is reported in one critical message box, its text taken from the
 * exception, and the loop keeps dispatching afterwards. An abort exception shows nothing. It also
 * checks that ProcessMessages runs queued calls, and that a bar-separated hint splits into a tool
 * tip and a long hint. The long hint is sent through the application's Hint signal on enter and
 * cleared on leave. Message boxes are never shown: TMessageBox answers them from queued answers
 * and records each one.
 */
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "platform/core/SysUtils.h"
#include "platform/ui/ElToolbar.h"
#include "tests/platform/ui_test_app.h"

namespace {

using ErrorBox = UiTest;

// Runs a handler from the event loop, as a timer or a click would, then one more event.
// Returns whether the following event was handled.
bool RunHandlerThenAnother(std::function<void()> handler) {
  bool followingHandled = false;
  // Both zero-delay timers fire in the order they were queued, so the flag is set only if the loop
  // survived the first handler's exception. qWait spins the loop for 20 ms to let both run.
  QTimer::singleShot(0, handler);
  QTimer::singleShot(0, [&] { followingHandled = true; });
  QTest::qWait(20);
  return followingHandled;
}

TEST_F(ErrorBox, ShowsWhatAHandlerLetsEscapeAndTheProgramGoesOn) {
  const struct {
    const char* Name;
    std::function<void()> Throw;
    const char* Message;
  } cases[] = {
      {"Exception", [] { throw EFOpenError("Cannot open file \"/x/Common (EN).nav\""); },
       "Cannot open file \"/x/Common (EN).nav\""},
      {"std::exception", [] { throw std::runtime_error("Невозможно разархивировать данные"); },
       "Невозможно разархивировать данные"},
      {"anything else", [] { throw 42; }, "Unknown error."},
  };
  // Each case resets the recorded boxes and queues an Ok answer, so exactly one box is expected
  // per thrown value. A value that is no exception at all, such as 42, gets the fixed text
  // "Unknown error.".
  for (const auto& c : cases) {
    TMessageBox::resetSeam();
    TMessageBox::setNextAnswer(QMessageBox::Ok);
    EXPECT_TRUE(RunHandlerThenAnother(c.Throw)) << c.Name;
    ASSERT_EQ(TMessageBox::answered().size(), 1u) << c.Name;
    const TMessageBoxRecord& box = TMessageBox::answered()[0];
    EXPECT_EQ(box.Icon, QMessageBox::Critical) << c.Name;
    // The caption is the program's fixed one for all three cases, not derived from the thrown
    // type.
    EXPECT_EQ(box.Caption, QStringLiteral("Orvana")) << c.Name;
    EXPECT_EQ(box.Text, QString::fromUtf8(c.Message)) << c.Name;
  }
}

TEST_F(ErrorBox, SilentAbortShowsNothing) {
  // EAbort passes out of the handler without producing a box, yet the loop still runs the
  // following event.
  EXPECT_TRUE(RunHandlerThenAnother([] { throw EAbort(); }));
  EXPECT_TRUE(TMessageBox::answered().empty());
}

TEST_F(ErrorBox, CatchesAnExceptionFromAClickedButton) {
  TElToolbar bar;
  TElToolButton button(&bar, QStringLiteral("Add"));
  int clicks = 0;
  QObject::connect(&button, &QToolButton::clicked, [&] {
    // Only the first click throws. The counter shows that the second click still reached the slot,
    // and the unchanged box count shows that it reported nothing.
    if (++clicks == 1)
      throw Exception("Key field is empty!");
  });
  bar.show();
  // The exception is raised inside the click's dispatch and caught by the application layer, so
  // the test carries on here with one box recorded.
  QTest::mouseClick(&button, Qt::LeftButton);
  ASSERT_EQ(TMessageBox::answered().size(), 1u);
  EXPECT_EQ(TMessageBox::answered()[0].Text, QStringLiteral("Key field is empty!"));
  // The button still works after the error.
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(TMessageBox::answered().size(), 1u);
}

using Services = UiTest;

TEST_F(Services, ProcessMessagesRunsPendingEvents) {
  bool ran = false;
  // A queued call cannot run before control returns to an event loop, so ran stays false until
  // ProcessMessages dispatches it.
  QMetaObject::invokeMethod(TApplication::Instance(), [&] { ran = true; }, Qt::QueuedConnection);
  EXPECT_FALSE(ran);
  TApplication::ProcessMessages();
  EXPECT_TRUE(ran);
}

TEST_F(Services, HintsSplitIntoToolTipAndApplicationHint) {
  EXPECT_EQ(GetShortHint(QStringLiteral("Exit|Leaves the program")), QStringLiteral("Exit"));
  EXPECT_EQ(GetLongHint(QStringLiteral("Exit|Leaves the program")),
            QStringLiteral("Leaves the program"));
  // With no bar in the hint, the whole string is also the long hint.
  EXPECT_EQ(GetLongHint(QStringLiteral("Exit")), QStringLiteral("Exit"));

  TElToolbar bar;
  TElToolButton button(&bar);
  // SetHint puts the short half into the tool tip immediately, before any mouse event.
  button.SetHint(QStringLiteral("Exit|Leaves the program"));
  EXPECT_EQ(button.toolTip(), QStringLiteral("Exit"));
  bar.show();
  QSignalSpy hints(TApplication::Instance(), &TApplication::Hint);
  // Enter and leave are sent directly rather than by moving the mouse, so exactly two Hint
  // emissions are expected: the long half on enter and an empty string on leave.
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), button.mapToGlobal(QPointF(2, 2)));
  QApplication::sendEvent(&button, &enter);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&button, &leave);
  ASSERT_EQ(hints.count(), 2);
  EXPECT_EQ(hints[0][0].toString(), QStringLiteral("Leaves the program"));
  EXPECT_TRUE(hints[1][0].toString().isEmpty());
}

}  // namespace
