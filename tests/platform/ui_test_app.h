#pragma once
// One application object for a whole test program: made before the first test and
// destroyed after the last, while the test program still runs.

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/Application.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalForm.h"

class TUiTestEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "orvana_ui_test";
    static char* argv[] = {name, nullptr};
    FApp = std::make_unique<TApplication>(argc, argv);
    FApp->SetTitle(QStringLiteral("Orvana"));
  }
  void TearDown() override { FApp.reset(); }

private:
  std::unique_ptr<TApplication> FApp;
};

inline ::testing::Environment* const kUiTestEnvironment =
    ::testing::AddGlobalTestEnvironment(new TUiTestEnvironment);

// Every box and dialog answers from the seams; a box nobody expected answers Cancel, and a
// modal window of our own closes at once as cancelled (so a test never hangs on a modal
// window), and shows up in the records.
class UiTest : public ::testing::Test {
protected:
  void SetUp() override {
    TMessageBox::resetSeam();
    TMessageBox::setDefaultAnswer(QMessageBox::Cancel);
    TFileDialog::resetSeam();
    TModalSeam::resetSeam();
    TModalSeam::setHandler([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
  }
  void TearDown() override {
    TMessageBox::resetSeam();
    TFileDialog::resetSeam();
    TModalSeam::resetSeam();
  }
};
