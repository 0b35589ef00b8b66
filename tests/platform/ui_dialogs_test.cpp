/*
 * Checks the dialog wrappers without running modal windows. Prompt dialogs and engine messages are
 * answered from TMessageBox's queued answers, which record each box's icon, caption, text and
 * buttons. File and folder dialogs take their results from TFileDialog's queue, first in first
 * out, and each request's kind, caption, directory and filter is recorded. The only window
 * actually built is the folder dialog's, to inspect its title, prompt, start folder and custom
 * button. QtFilter turns bar-separated filter strings into Qt's name-filter syntax.
 */
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "platform/core/MessageHook.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/ElFileNameEdit.h"
#include "platform/ui/ElFolderDialog.h"
#include "platform/ui/ElPromptDialog.h"
#include "tests/platform/ui_test_app.h"

namespace {

using PromptDialog = UiTest;

TEST_F(PromptDialog, AnswersFromTheSeamAndKeepsItsSettingsBetweenMessages) {
  TElPromptDialog dialog;
  // Without a title, mtWarning gives the caption "Warning" and the Ok button alone.
  dialog.SetDlgType(TMsgDlgType::mtWarning);
  dialog.SetMessage(QStringLiteral("Record already exists!"));
  TMessageBox::setNextAnswer(QMessageBox::Ok);
  EXPECT_EQ(dialog.Execute(), QMessageBox::Ok);

  // The exit confirmation sets type, buttons and caption; a later message sets only its text.
  dialog.SetDlgType(TMsgDlgType::mtConfirmation);
  dialog.SetButtons(QMessageBox::Ok | QMessageBox::Cancel);
  dialog.SetTitle(QStringLiteral("Orvana"));
  dialog.SetMessage(QStringLiteral("Exit the program Orvana?"));
  TMessageBox::setNextAnswer(QMessageBox::Cancel);
  EXPECT_EQ(dialog.Execute(), QMessageBox::Cancel);
  // Setting only the message reuses the type, buttons and title set before, as the third recorded
  // box shows.
  dialog.SetMessage(QStringLiteral("Remove all records?"));
  TMessageBox::setNextAnswer(QMessageBox::Ok);
  EXPECT_EQ(dialog.Execute(), QMessageBox::Ok);

  const auto& shown = TMessageBox::answered();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].Icon, QMessageBox::Warning);
  EXPECT_EQ(shown[0].Caption, QStringLiteral("Warning"));
  EXPECT_EQ(shown[0].Text, QStringLiteral("Record already exists!"));
  EXPECT_EQ(shown[0].Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  for (size_t i : {1u, 2u}) {
    EXPECT_EQ(shown[i].Icon, QMessageBox::Question);
    EXPECT_EQ(shown[i].Caption, QStringLiteral("Orvana"));
    EXPECT_EQ(shown[i].Buttons, QMessageBox::Ok | QMessageBox::Cancel);
  }
  EXPECT_EQ(shown[2].Text, QStringLiteral("Remove all records?"));
}

TEST_F(PromptDialog, HoldsThirteenPromptTexts) {
  TElPromptDialog dialog;
  // There are 13 slots, indexed 0 to 12, and all start empty. Reading 13 or writing -1 throws
  // EStringListError.
  for (int i = 0; i < TElPromptDialog::kTextCount; ++i)
    EXPECT_TRUE(dialog.Texts(i).isEmpty());
  dialog.SetTexts(12, QStringLiteral("Error : Unknown file type."));
  EXPECT_EQ(dialog.Texts(12), QStringLiteral("Error : Unknown file type."));
  EXPECT_THROW(dialog.Texts(13), EStringListError);
  EXPECT_THROW(dialog.SetTexts(-1, QString()), EStringListError);
}

TEST_F(PromptDialog, EngineMessagesShowAsBoxesOfTheirType) {
  // The message type picks the icon: mtError gives Critical and mtInformation gives Information.
  // The caption is the program's, and the bare carriage return is kept in the text unchanged.
  ShowMessageDlg(TMsgDlgType::mtError, "File transfer failed!\rError code = 13");
  ShowMessageDlg(TMsgDlgType::mtInformation, "Готово");
  const auto& shown = TMessageBox::answered();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].Icon, QMessageBox::Critical);
  EXPECT_EQ(shown[0].Caption, QStringLiteral("Orvana"));
  EXPECT_EQ(shown[0].Text, QStringLiteral("File transfer failed!\rError code = 13"));
  EXPECT_EQ(shown[1].Icon, QMessageBox::Information);
  EXPECT_EQ(shown[1].Text, QStringLiteral("Готово"));
}

using FileDialogs = UiTest;

TEST_F(FileDialogs, ClassLibraryFiltersBecomeQtFilters) {
  const struct {
    const char* Filter;
    const char* Expected;
  } cases[] = {
      {"", ""},
      {"Text|*.txt", "Text (*.txt)"},
      {"Sounds|*.wav;*.mp3|All Files (*.*)|*.*", "Sounds (*.wav *.mp3);;All Files (*.*)"},
      {"Windows PCM (*.wav)|*.wav|Ogg (*.ogg) <OggFile>|*.ogg",
       "Windows PCM (*.wav);;Ogg (*.ogg) <OggFile> (*.ogg)"},
      {"Dangling", "Dangling (*)"},
  };
  // Filter strings alternate description and pattern. Each pair becomes "description (patterns)"
  // with ; turned into spaces, and pairs are joined with ;;. A description already ending in its
  // pattern is kept, so "All Files (*.*)|*.*" gives "All Files (*.*)", while "Ogg (*.ogg)
  // <OggFile>" gets " (*.ogg)" appended. A lone description gets (*), and an empty filter stays
  // empty.
  for (const auto& c : cases)
    EXPECT_EQ(TFileDialog::QtFilter(QString::fromUtf8(c.Filter)), QString::fromUtf8(c.Expected))
        << c.Filter;
}

TEST_F(FileDialogs, AnswerFromTheQueueInOrder) {
  // The open dialog takes the first answer, the mp3 path with filter index 2, and writes 2 back
  // through filterIndex. The save dialog takes the empty answer, and filterIndex is still 2
  // afterwards.
  TFileDialog::setNextFileName(QStringLiteral("/tmp/a.mp3"), 2);
  TFileDialog::setNextFileName(QString());
  int filterIndex = 1;
  EXPECT_EQ(TFileDialog::GetOpenFileName(nullptr, QStringLiteral("Open"), QStringLiteral("/tmp"),
                                         QStringLiteral("W|*.wav|M|*.mp3"), &filterIndex),
            QStringLiteral("/tmp/a.mp3"));
  EXPECT_EQ(filterIndex, 2);
  // An empty answer is a cancelled dialog.
  EXPECT_TRUE(TFileDialog::GetSaveFileName(nullptr, QStringLiteral("Save"), QString(),
                                           QStringLiteral("T|*.txt"), &filterIndex)
                  .isEmpty());
  EXPECT_EQ(filterIndex, 2);
  const auto& asked = TFileDialog::answered();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].Kind, TFileDialogKind::Open);
  EXPECT_EQ(asked[0].Caption, QStringLiteral("Open"));
  EXPECT_EQ(asked[0].Filter, QStringLiteral("W|*.wav|M|*.mp3"));
  EXPECT_EQ(asked[1].Kind, TFileDialogKind::Save);
}

TEST_F(FileDialogs, FolderDialogAnswersFromTheSeam) {
  // An empty answer makes Execute return false and keeps the old folder, while a path answer
  // replaces it. Both requests are recorded with kind Folder and the dialog title as caption.
  TElFolderDialog dialog;
  dialog.SetDialogTitle(QStringLiteral("Open Databases"));
  dialog.SetFolder(QStringLiteral("/old"));
  TFileDialog::setNextFileName(QString());
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.Folder(), QStringLiteral("/old"));
  TFileDialog::setNextFileName(QStringLiteral("/data/store/ru"));
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.Folder(), QStringLiteral("/data/store/ru"));
  ASSERT_EQ(TFileDialog::answered().size(), 2u);
  EXPECT_EQ(TFileDialog::answered()[0].Kind, TFileDialogKind::Folder);
  EXPECT_EQ(TFileDialog::answered()[0].Caption, QStringLiteral("Open Databases"));
}

TEST_F(FileDialogs, FolderDialogWindowHasPromptStartFolderAndCustomButton) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  ASSERT_TRUE(QDir(temp.path()).mkpath(QStringLiteral("store/en")));
  const QString start = QDir(temp.path()).filePath(QStringLiteral("store/en"));

  TElFolderDialog dialog;
  dialog.SetDialogTitle(QStringLiteral("Open Databases"));
  dialog.SetPrompt(QStringLiteral("Please choose folder"));
  dialog.SetFolder(start);
  dialog.SetCustomButtonCaption(QStringLiteral("Help"));
  dialog.SetShowCustomButton(true);
  QSignalSpy help(&dialog, &TElFolderDialog::CustomButtonClick);

  // CreateDialog builds the window without running it, so the test can inspect and click it while
  // it is shown.
  std::unique_ptr<QDialog> window = dialog.CreateDialog();
  window->show();
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Open Databases"));
  bool promptShown = false;
  for (const QLabel* label : window->findChildren<QLabel*>())
    promptShown |= label->text() == QStringLiteral("Please choose folder");
  EXPECT_TRUE(promptShown);
  // SelectedFolder reads the selection from the built window, which starts at the folder set
  // before creation.
  EXPECT_EQ(TElFolderDialog::SelectedFolder(*window), start);

  QPushButton* helpButton = nullptr;
  for (QPushButton* button : window->findChildren<QPushButton*>())
    if (button->text() == QStringLiteral("Help"))
      helpButton = button;
  ASSERT_NE(helpButton, nullptr);
  // Clicking the custom button emits CustomButtonClick once.
  QTest::mouseClick(helpButton, Qt::LeftButton);
  EXPECT_EQ(help.count(), 1);
  EXPECT_TRUE(window->isVisible());  // the custom button does not close the dialog
}

TEST_F(FileDialogs, FileNameEditTakesTheChosenFile) {
  TElFileNameEdit edit;
  edit.SetFilter(QStringLiteral("Sounds|*.wav;*.mp3"));
  edit.SetFileName(QStringLiteral("/music/old.wav"));
  QSignalSpy changed(&edit, &TElFileNameEdit::Change);

  // The edit's button opens a file dialog answered from the queue. An empty answer leaves the name
  // unchanged and emits no Change.
  TFileDialog::setNextFileName(QString());
  QTest::mouseClick(edit.Button(), Qt::LeftButton);
  EXPECT_EQ(edit.FileName(), QStringLiteral("/music/old.wav"));
  EXPECT_EQ(changed.count(), 0);

  // A path answer replaces the name and emits Change once. The request's directory is that of the
  // current name, /music, and the filter is passed on exactly as given.
  TFileDialog::setNextFileName(QStringLiteral("/music/new.mp3"));
  QTest::mouseClick(edit.Button(), Qt::LeftButton);
  EXPECT_EQ(edit.FileName(), QStringLiteral("/music/new.mp3"));
  EXPECT_EQ(changed.count(), 1);
  ASSERT_EQ(TFileDialog::answered().size(), 2u);
  EXPECT_EQ(TFileDialog::answered()[1].Dir, QStringLiteral("/music"));
  EXPECT_EQ(TFileDialog::answered()[1].Filter, QStringLiteral("Sounds|*.wav;*.mp3"));
}

}  // namespace
