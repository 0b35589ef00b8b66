#include <QTimer>

#include "platform/ui/EngineHooks.h"
#include "tests/platform/ui_test_app.h"

namespace {

using EngineHooks = UiTest;

// The engines call the core pump during long work; only while the hooks live does it run
// the window's pending events.
TEST_F(EngineHooks, CorePumpRunsPendingEventsOnlyWhileInstalled) {
  const TProcessMessagesHook before = ProcessMessagesHook;
  int ran = 0;
  {
    TEngineHooks hooks;
    QTimer::singleShot(0, [&] { ++ran; });
    ProcessMessagesHook();
    EXPECT_EQ(ran, 1);  // ran inside the pump, with nobody spinning the event loop
  }
  EXPECT_EQ(ProcessMessagesHook, before);
  QTimer::singleShot(0, [&] { ++ran; });
  ProcessMessagesHook();
  EXPECT_EQ(ran, 1);
  TApplication::ProcessMessages();
  EXPECT_EQ(ran, 2);
}

}  // namespace
