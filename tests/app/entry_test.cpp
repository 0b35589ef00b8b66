// The program's entry run in this process: the real start-up, message loop and exit.
// The program folder is this test program's folder, so the files the run leaves there
// are removed before and after.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <fstream>
#include <functional>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/start/CheckPrevious.h"
#include "app/desktop/DesktopServices.h"
#include "app/documents/dmActions.h"
#include "app/start/UnitRecentList.h"
#include "app/shell/uorv.h"
#include "platform/core/Registry.h"
#include "platform/ui/CoolTrayIcon.h"
#include "platform/ui/ModalForm.h"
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

// A notification area comes after the start; the window minimised goes to the tray, and a
// second start brings it back from there, after which this run ends. 99: it never came back.
void WatchTrayAndSecondStart() {
  auto* timer = new QTimer(QCoreApplication::instance());
  QObject::connect(timer, &QTimer::timeout, timer, [timer, polls = 0, stage = 0]() mutable {
    if (++polls > 100) {
      QCoreApplication::exit(99);
      return;
    }
    Tfrmorv* form = uorv::frmorv;
    if (!form)
      return;
    if (stage == 0 && form->isVisible()) {
      TCoolTrayIcon::SetTrayAvailableForTest(true);
      form->showMinimized();
      stage = 1;
    } else if (stage == 1 && !form->isVisible()) {
      auto* second = new QLocalSocket(timer);
      second->connectToServer(QString::fromStdString(InstanceSocketPath()));
      second->write("activate");
      second->flush();
      stage = 2;
    } else if (stage == 2 && form->isVisible() && !form->isMinimized()) {
      timer->stop();
      TMessageBox::setNextAnswer(QMessageBox::Ok);
      form->close();
    }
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

// A program folder where the instance record cannot be made: the error reaches the
// error box and the program ends with a failure code, instead of being torn down.
TEST(Entry, AnErrorOfTheStartIsShownAndEndsWithAFailureCode) {
  QTemporaryDir runtime;
  ASSERT_TRUE(runtime.isValid());
  const std::string report = runtime.path().toStdString() + "/report.txt";
  // The record's name in the program folder is taken by a folder.
  const std::string record = std::string(ORVANA_TEST_BINARY_DIR) + "/" + InstanceRecordName;
  std::filesystem::remove_all(record);
  ASSERT_TRUE(std::filesystem::create_directory(record));
  const int code = RunEntryInChild([] {}, report);
  std::filesystem::remove_all(record);
  EXPECT_NE(code, 0);
  EXPECT_NE(code, -1);
  QFile boxes(QString::fromStdString(report));
  ASSERT_TRUE(boxes.open(QIODevice::ReadOnly));
  const QString shown = QString::fromUtf8(boxes.readAll());
  EXPECT_TRUE(shown.startsWith(QString::number(QMessageBox::Critical) + "|")) << shown.toStdString();
  EXPECT_TRUE(shown.contains("directory", Qt::CaseInsensitive)) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QString::fromStdString(record))) << shown.toStdString();
}

// A second start of the program's own executable, from the same program folder as the
// entry running here but with other temporary and runtime folders, for each way the
// running window can be put away.
struct TSecondStart {
  const char* Window;      // how the running window is put away first
  const char* TmpDir;      // the second start's TMPDIR under the test's folder; null: unset
  const char* RuntimeDir;  // its XDG_RUNTIME_DIR, the same way
  const char* Seen;        // what the running window is afterwards
};
const TSecondStart kSecondStarts[] = {
    {"behind another window", "tmp-b", "run-a", "exit 0, shown, active, normal"},
    {"maximised, then minimised", nullptr, nullptr, "exit 0, shown, active, maximised"},
    {"hidden in the tray", "tmp-c", "run-c", "exit 0, shown, active, maximised"},
};

struct TSecondStartRun {
  QString Root;     // the test's folder; the running entry has tmp-a and run-a there
  QString Program;  // the real executable, beside this test program
  QStringList Seen;
};
TSecondStartRun SecondStartRun;

QString WindowSeen(int exitCode) {
  Tfrmorv& w = *uorv::frmorv;
  QString seen = exitCode < 0 ? QStringLiteral("still running") : QStringLiteral("exit %1").arg(exitCode);
  seen += w.isVisible() ? QStringLiteral(", shown") : QStringLiteral(", not shown");
  if (w.Desktop().Hidden()) seen += QStringLiteral(", in the tray");
  seen += w.isActiveWindow() ? QStringLiteral(", active") : QStringLiteral(", not active");
  seen += w.isMinimized() ? QStringLiteral(", minimised") : w.isMaximized() ? QStringLiteral(", maximised") : QStringLiteral(", normal");
  return seen;
}

void NoteSecondStart(const QString& line) {
  SecondStartRun.Seen.append(line);
  QFile seen(SecondStartRun.Root + QStringLiteral("/seen.txt"));
  if (seen.open(QIODevice::WriteOnly)) seen.write(SecondStartRun.Seen.join(QLatin1Char('\n')).toUtf8());
}

// Runs inside the entry's message loop: puts the window away, starts the executable a
// second time, and notes what the window is once that start has ended.
void WatchSecondStarts() {
  auto* timer = new QTimer(QCoreApplication::instance());
  struct TStep {
    size_t Case = 0;
    int Phase = 0, Ticks = 0, Polls = 0, ExitCode = -1;
    QProcess* Second = nullptr;
    QWidget* Other = nullptr;
  };
  auto* step = new TStep;
  QObject::connect(timer, &QTimer::destroyed, [step] { delete step; });
  QObject::connect(timer, &QTimer::timeout, timer, [timer, step] {
    if (++step->Polls > 900) {
      QCoreApplication::exit(99);
      return;
    }
    Tfrmorv* w = uorv::frmorv;
    if (!w) return;
    const TSecondStart& c = kSecondStarts[step->Case];
    const std::string window = c.Window;
    ++step->Ticks;
    switch (step->Phase) {
      case 0:  // the window up for a moment (and back, where a case before left it away)
        if (step->Case > 0 && (!w->isVisible() || w->isMinimized())) {
          w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
          w->show();
        }
        if (!w->isVisible() || w->isMinimized() || step->Ticks < 5) return;
        // The tip of the day, which a showing from the tray opens on top, stays closed.
        w->State().ShowTipsAtStart = false;
        if (window == "maximised, then minimised") {
          w->setWindowState(Qt::WindowMaximized | Qt::WindowMinimized);
        } else if (window == "hidden in the tray") {
          TCoolTrayIcon::SetTrayAvailableForTest(true);
          w->Desktop().miHideWindowClick();
        }
        // In every case the user works in another window meanwhile.
        step->Other = new QWidget(nullptr, Qt::Window);
        step->Other->show();
        step->Other->activateWindow();
        step->Phase = 1;
        step->Ticks = 0;
        return;
      case 1: {  // once put away, the second start
        const bool away = window == "maximised, then minimised" ? w->isMinimized()
                          : window == "hidden in the tray"      ? !w->isVisible()
                                                                : true;
        if ((!away || w->isActiveWindow()) && step->Ticks < 20) return;
        TCoolTrayIcon::SetTrayAvailableForTest(std::nullopt);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("TMPDIR"));
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        if (c.TmpDir) env.insert(QStringLiteral("TMPDIR"), SecondStartRun.Root + QLatin1Char('/') + QLatin1String(c.TmpDir));
        if (c.RuntimeDir)
          env.insert(QStringLiteral("XDG_RUNTIME_DIR"), SecondStartRun.Root + QLatin1Char('/') + QLatin1String(c.RuntimeDir));
        step->Second = new QProcess(timer);
        step->Second->setProcessEnvironment(env);
        step->Second->start(SecondStartRun.Program, {});
        step->ExitCode = -1;
        step->Phase = 2;
        step->Ticks = 0;
        return;
      }
      case 2:  // the second start ends at once, or is ended after 15 seconds
        if (step->Second->state() != QProcess::NotRunning) {
          if (step->Ticks < 150) return;
          step->Second->kill();
          step->Second->waitForFinished(5000);
        } else if (step->Second->exitStatus() == QProcess::NormalExit) {
          step->ExitCode = step->Second->exitCode();
        }
        step->Phase = 3;
        step->Ticks = 0;
        return;
      default:  // the running window comes to the front
        if ((!w->isVisible() || w->isMinimized() || !w->isActiveWindow()) && step->Ticks < 30) return;
        NoteSecondStart(QLatin1String(c.Window) + QStringLiteral(": ") + WindowSeen(step->ExitCode));
        delete step->Other;
        step->Other = nullptr;
        step->Phase = 0;
        step->Ticks = 0;
        if (++step->Case < std::size(kSecondStarts)) return;
        timer->stop();
        TMessageBox::setNextAnswer(QMessageBox::Ok);
        w->close();
    }
  });
  timer->start(100);
}

TEST(Entry, ASecondStartFromTheSameProgramFolderEndsAndBringsTheRunningWindowToTheFront) {
  const QString dir = QString::fromStdString(std::string(ORVANA_TEST_BINARY_DIR)) + QLatin1Char('/');
  RemoveRunFiles(dir);
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  for (const char* sub : {"tmp-a", "tmp-b", "tmp-c", "run-a", "run-c", "config"})
    ASSERT_EQ(::mkdir((root.path() + QLatin1Char('/') + QLatin1String(sub)).toLocal8Bit().constData(), 0700), 0);
  // The real executable beside this test program: the same program folder.
  const std::filesystem::path program = std::filesystem::path(ORVANA_TEST_BINARY_DIR) / "orvana";
  std::error_code ec;
  std::filesystem::remove(program, ec);
  std::filesystem::create_hard_link(ORVANA_PROGRAM, program, ec);
  if (ec) {
    ASSERT_TRUE(std::filesystem::copy_file(ORVANA_PROGRAM, program)) << ORVANA_PROGRAM;
  }
  SecondStartRun.Root = root.path();
  SecondStartRun.Program = QString::fromStdString(program.string());

  const std::string report = (root.path() + QStringLiteral("/boxes.txt")).toStdString();
  const int code = RunEntryInChild(
      [&root] {
        const QByteArray r = root.path().toLocal8Bit();
        ::setenv("TMPDIR", (r + "/tmp-a").constData(), 1);
        ::setenv("XDG_RUNTIME_DIR", (r + "/run-a").constData(), 1);
        ::setenv("XDG_CONFIG_HOME", (r + "/config").constData(), 1);
        TModalSeam::setHandler([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
        qAddPreRoutine(WatchSecondStarts);
      },
      report);
  std::filesystem::remove(program, ec);
  RemoveRunFiles(dir);
  EXPECT_EQ(code, 0);
  QFile seen(root.path() + QStringLiteral("/seen.txt"));
  ASSERT_TRUE(seen.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(seen.readAll()).split(QLatin1Char('\n'));
  for (size_t i = 0; i < std::size(kSecondStarts); ++i)
    EXPECT_EQ(i < static_cast<size_t>(lines.size()) ? lines[static_cast<qsizetype>(i)].toStdString() : "",
              std::string(kSecondStarts[i].Window) + ": " + kSecondStarts[i].Seen);
}

TEST(Entry, ASecondStartBringsTheWindowBackFromATrayThatCameAfterTheStart) {
  const QString dir = QString::fromStdString(std::string(ORVANA_TEST_BINARY_DIR)) + QLatin1Char('/');
  RemoveRunFiles(dir);
  QTemporaryDir config;
  ASSERT_TRUE(config.isValid());
  const std::string configPath = config.path().toStdString();
  const int code = RunEntryInChild(
      [&configPath] {
        ::setenv("XDG_CONFIG_HOME", configPath.c_str(), 1);
        TCoolTrayIcon::SetTrayAvailableForTest(false);
        TModalSeam::setHandler([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
        qAddPreRoutine(WatchTrayAndSecondStart);
      },
      config.path().toStdString() + "/report.txt");
  EXPECT_EQ(code, 0);
  RemoveRunFiles(dir);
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
