// The program's entry run in this process: the real start-up, message loop and exit.
// The program folder is this test program's folder, so the files the run leaves there
// are removed before and after.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/start/CheckPrevious.h"
#include "app/documents/dmActions.h"
#include "app/start/UnitRecentList.h"
#include "app/shell/uorv.h"
#include "platform/core/Registry.h"
#include "platform/ui/MessageBox.h"

int OrvanaMain(int argc, char** argv);

namespace {

// What the running program showed, seen from inside its message loop.
struct TSeen {
  bool WindowShown = false;
  Qt::WindowStates AfterActivation;
  bool ActionsModule = false;
  int OpenImage = -1;
  QString Caption;
  // The instance count as the window (and with it the recent-files list) went.
  int CountAsWindowWent = -1;
};
TSeen Seen;

void WatchRunningProgram() {
  auto* timer = new QTimer(QCoreApplication::instance());
  QObject::connect(timer, &QTimer::timeout, timer, [timer, polls = 0]() mutable {
    if (++polls > 300) {
      QCoreApplication::exit(99);
      return;
    }
    if (!uorv::frmorv || !uorv::frmorv->isVisible())
      return;
    if (!Seen.WindowShown) {
      Seen.WindowShown = true;
      // A second start asks the running window, maximised and then minimised, to come back.
      uorv::frmorv->setWindowState(Qt::WindowMaximized | Qt::WindowMinimized);
      auto* second = new QLocalSocket(timer);
      second->connectToServer(QString::fromStdString(InstanceSocketPath()));
      second->write("activate");
      second->flush();
      return;
    }
    if (uorv::frmorv->windowState() & Qt::WindowMinimized && polls < 50)
      return;
    timer->stop();
    Seen.AfterActivation = uorv::frmorv->windowState();
    Seen.ActionsModule = rvActionsResource != nullptr;
    if (rvActionsResource)
      Seen.OpenImage = rvActionsResource->rvActionOpen1->ImageIndex();
    Seen.Caption = uorv::frmorv->windowTitle();
    if (uorv::frmorv->State().RecentList)
      uorv::frmorv->State().RecentList->AddFile("/texts/en/story.txt");
    QObject::connect(uorv::frmorv, &QObject::destroyed, [] { Seen.CountAsWindowWent = RunningInstanceInfo().Count; });
    // The exit asks first; this run says OK.
    TMessageBox::setNextAnswer(QMessageBox::Ok);
    uorv::frmorv->close();
  });
  timer->start(100);
}

void RemoveRunFiles(const QString& dir) {
  for (const char* name : {"debug.txt", "log.txt", "misc.ini"})
    QFile::remove(dir + QLatin1String(name));
}

// Runs the entry in a child process (before this process has any application object) and
// gives its exit code; the child writes what its boxes said to report.
int RunEntryInChild(const std::function<void()>& prepare, const std::string& report) {
  const pid_t child = ::fork();
  if (child == 0) {
    prepare();
    TMessageBox::setDefaultAnswer(QMessageBox::Ok);
    static char name[] = "orvana";
    static char* argv[] = {name, nullptr};
    const int code = OrvanaMain(1, argv);
    if (FILE* out = std::fopen(report.c_str(), "w")) {
      for (const TMessageBoxRecord& box : TMessageBox::answered())
        std::fprintf(out, "%d|%s\n", static_cast<int>(box.Icon), box.Text.toUtf8().constData());
      std::fclose(out);
    }
    ::_exit(code);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A runtime folder where the instance record cannot be made: the error reaches the
// error box and the program ends with a failure code, instead of being torn down.
TEST(Entry, AnErrorOfTheStartIsShownAndEndsWithAFailureCode) {
  QTemporaryDir runtime;
  ASSERT_TRUE(runtime.isValid());
  const std::string folder = runtime.path().toStdString();
  const std::string report = folder + "/report.txt";
  const int code = RunEntryInChild(
      [&folder] {
        ::setenv("TMPDIR", folder.c_str(), 1);
        const std::string record = TInstanceRecord(MappingNameFromPath(
            std::filesystem::read_symlink("/proc/self/exe").string())).Path();
        std::filesystem::create_directory(record);  // the record's name is taken by a folder
      },
      report);
  EXPECT_NE(code, 0);
  EXPECT_NE(code, -1);
  QFile boxes(QString::fromStdString(report));
  ASSERT_TRUE(boxes.open(QIODevice::ReadOnly));
  const QString shown = QString::fromUtf8(boxes.readAll());
  EXPECT_TRUE(shown.startsWith(QString::number(QMessageBox::Critical) + "|")) << shown.toStdString();
  EXPECT_TRUE(shown.contains("directory", Qt::CaseInsensitive)) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QString::fromStdString(folder))) << shown.toStdString();
}

TEST(Entry, StartsWithTheEditorActionsRunsTheLoopAndLogsTheEnd) {
  const QString dir = QString::fromStdString(std::string(ORVANA_TEST_BINARY_DIR)) + QLatin1Char('/');
  RemoveRunFiles(dir);
  QTemporaryDir config;
  ASSERT_TRUE(config.isValid());
  ::setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
  {
    QFile debug(dir + QStringLiteral("debug.txt"));
    ASSERT_TRUE(debug.open(QIODevice::WriteOnly));
    debug.write("1\n");
  }
  TMessageBox::setDefaultAnswer(QMessageBox::Cancel);
  qAddPreRoutine(WatchRunningProgram);

  static char name[] = "orvana";
  static char* argv[] = {name, nullptr};
  EXPECT_EQ(OrvanaMain(1, argv), 0);

  EXPECT_TRUE(Seen.WindowShown);
  EXPECT_EQ(Seen.AfterActivation, Qt::WindowMaximized);
  EXPECT_TRUE(Seen.ActionsModule);
  EXPECT_EQ(Seen.OpenImage, 1);
  EXPECT_EQ(Seen.Caption, QStringLiteral("Orvana - Collection of clever thoughts.txt"));
  // The recent-files list was written while this instance still counted.
  EXPECT_EQ(Seen.CountAsWindowWent, 1);
  std::string recent;
  ReadRegString("RecentFiles", "Item00", recent);
  EXPECT_EQ(recent, "/texts/en/story.txt");
  // The last one out leaves neither the record nor the socket behind.
  EXPECT_EQ(RunningInstanceInfo().Count, 0);
  QFile log(dir + QStringLiteral("log.txt"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_EQ(log.readAll(), (QStringLiteral("0 : ") + dir + QStringLiteral("\r\nEnd : 1\r\n")).toUtf8());
  log.close();
  RemoveRunFiles(dir);
}

}  // namespace
