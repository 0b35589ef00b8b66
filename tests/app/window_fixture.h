#pragma once
// The real main window on a program folder of its own, with its own registry folder and
// the editor actions module that the entry makes before the window.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>
#include <string_view>

#include "app/documents/dmActions.h"
#include "app/shell/uorv.h"
#include "tests/platform/ui_test_app.h"

class WindowTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(FProgram.isValid() && FConfig.isValid());
    setenv("XDG_CONFIG_HOME", FConfig.path().toLocal8Bit().constData(), 1);
    ExeDirPath = FProgram.path() + QLatin1Char('/');
    Actions = std::make_unique<TrvActionsResource>();
  }
  void TearDown() override {
    Form.reset();
    Actions.reset();
    UiTest::TearDown();
  }

  void Start() {
    Form = Tfrmorv::Create({ExeDirPath, {}});
    ASSERT_TRUE(Form);
  }
  template <class T>
  T* Control(std::string_view name) const {
    T* control = Form->findChild<T*>(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }

  QTemporaryDir FProgram;
  QTemporaryDir FConfig;
  QString ExeDirPath;
  std::unique_ptr<TrvActionsResource> Actions;
  std::unique_ptr<Tfrmorv> Form;
};
