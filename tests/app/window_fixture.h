#pragma once
// The real main window on a program folder of its own, with its own registry folder and
// the editor actions module that the entry makes before the window.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDeadlineTimer>

#include <functional>
#include <memory>
#include <string_view>

#include "app/documents/dmActions.h"
#include "app/shell/uorv.h"
#include "tests/app/program_fixture.h"
#include "tests/app/store_fixtures.h"

class WindowTest : public ProgramFolderTest {
protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    Actions = std::make_unique<TrvActionsResource>();
  }
  void TearDown() override {
    Form.reset();
    Actions.reset();
    ProgramFolderTest::TearDown();
  }

  void Start() {
    Form = Tfrmorv::Create({ExeDirPath, {}});
    ASSERT_TRUE(Form);
  }
#ifdef ORVANA_STARTER_DIR
  // The starter dictionary as built, with its cards' recorded MP3 pronunciations, and the
  // shipped text of its folder.
  void CopyStarterDictionary() const {
    ASSERT_TRUE(CopyFolderFiles(QStringLiteral(ORVANA_STARTER_DIR "/store/en/"), ExeDirPath + QStringLiteral("store/en/")));
    ASSERT_TRUE(CopyFolderFiles(QStringLiteral(ORVANA_SOURCE_STORE "/en/"), ExeDirPath + QStringLiteral("store/en/")));
  }
#endif

  template <class T>
  T* Control(std::string_view name) const {
    return Control<T>(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
  }
  template <class T>
  T* Control(const QString& name) const {
    T* control = Form->findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name.toStdString();
    return control;
  }
  template <class T>
  T* Control(const char* name) const {
    return Control<T>(QString::fromLatin1(name));
  }
  void Click(const char* button) const { Control<QAbstractButton>(button)->click(); }

  // Lets messages run until done() holds or ms have passed.
  static bool RunUntil(const std::function<bool()>& done, int ms) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
  }

  std::unique_ptr<TrvActionsResource> Actions;
  std::unique_ptr<Tfrmorv> Form;
};
