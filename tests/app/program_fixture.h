#pragma once
// A test's own program folder and registry folder, so nothing it saves reaches another test.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>

#include "tests/platform/ui_test_app.h"

// A temporary program folder (ExeDirPath, ending with "/") and a registry folder of its own.
class ProgramFolderTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(FProgram.isValid() && FConfig.isValid());
    setenv("XDG_CONFIG_HOME", FConfig.path().toLocal8Bit().constData(), 1);
    ExeDirPath = FProgram.path() + QLatin1Char('/');
  }

  QTemporaryDir FProgram;
  QTemporaryDir FConfig;
  QString ExeDirPath;
};
