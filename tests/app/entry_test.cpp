// The program's entry run in this process: the real start-up, message loop and exit.
// The program folder is this test program's folder, so the files the run leaves there
// are removed before and after.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>
#include <string>

#include "app/start/CheckPrevious.h"
#include "app/documents/dmActions.h"
#include "app/shell/uorv.h"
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
      second->connectToServer(QString::fromStdString(InstanceChannelName(InstanceMappingName())));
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
  QFile log(dir + QStringLiteral("log.txt"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_EQ(log.readAll(), (QStringLiteral("0 : ") + dir + QStringLiteral("\r\nEnd : 1\r\n")).toUtf8());
  log.close();
  RemoveRunFiles(dir);
}

}  // namespace
