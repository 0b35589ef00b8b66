#include <QTimer>

#include "platform/ui/EngineHooks.h"
#include "tests/platform/ui_test_app.h"

namespace {

using EngineHooks = UiTest;

TEST_F(EngineHooks, DecodingLetsPendingEventsRunOnlyWhileInstalled) {
  const TProcessMessagesHook before = ProcessMessagesHook;
  const std::string mp3 = std::string(ORVANA_TEST_DATA) + "/sound/tone_22k.mp3";
  int ran = 0;
  {
    TEngineHooks hooks;
    QTimer::singleShot(0, [&] { ++ran; });
    TMemoryStream image;
    DecodeFileToWave(image, mp3, simOriginal, 0);
    EXPECT_GT(image.Size(), 44);
    EXPECT_EQ(ran, 1);  // ran inside the decode, with nobody spinning the event loop
  }
  EXPECT_EQ(ProcessMessagesHook, before);
  QTimer::singleShot(0, [&] { ++ran; });
  TMemoryStream image;
  DecodeFileToWave(image, mp3, simOriginal, 0);
  EXPECT_EQ(ran, 1);
  TApplication::ProcessMessages();
  EXPECT_EQ(ran, 2);
}

}  // namespace
