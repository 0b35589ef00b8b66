#pragma once
// The base of the card unit tests: a working dictionary in a folder of its own, the sound
// device open, the recording services, and the prompts shown taken in turn.

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include <vector>

#include "app/base/AppState.h"
#include "platform/audio/Bass.h"
#include "tests/app/app_fixtures.h"
#include "tests/app/fake_services.h"
#include "tests/platform/ui_test_app.h"

class CardUnitTest : public UiTest {
protected:
  // Opens "Common (<Folder upper-cased>)" in store/<Folder> as the working dictionary.
  void OpenWorkingDictionary(const QString& folder) {
    ASSERT_TRUE(FFolder.isValid());
    OpenStorePair(State.Quarrin1, FFolder.path() + QLatin1Char('/'), folder,
                  QStringLiteral("Common (%1)").arg(folder.toUpper()));
    ASSERT_NE(BASS_Init(-1, 44100, 0, nullptr, nullptr), BASS_FALSE);
    FBassOpen = true;
  }
  void TearDown() override {
    if (FBassOpen)
      BASS_Free();
    UiTest::TearDown();
  }

  TDBQuarrin& Dictionary() { return State.Quarrin1; }

  // The prompts shown since the last call: text, icon, buttons; or their texts alone.
  std::vector<TMessageBoxRecord> TakePrompts() {
    std::vector<TMessageBoxRecord> shown(TMessageBox::answered().begin() + static_cast<long>(FSeen),
                                         TMessageBox::answered().end());
    FSeen = TMessageBox::answered().size();
    return shown;
  }
  QStringList TakePromptTexts() {
    QStringList texts;
    for (const TMessageBoxRecord& prompt : TakePrompts())
      texts.append(prompt.Text);
    return texts;
  }

  QTemporaryDir FFolder;
  TAppState State;
  TFakeServices Services;

private:
  size_t FSeen = 0;
  bool FBassOpen = false;
};
