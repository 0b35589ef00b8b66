/*
 * Tests TDebugLog, each in a fresh temporary folder. Start(folder, level) begins the log with "0 :
 * <folder>", Add collects lines and Finish ends it. Level 1 writes log.txt at Start and again at
 * Finish, adding "End : 1". Level 2 keeps only the first line, and level 0 keeps nothing and makes
 * no window.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/text/AppLog.h"

namespace {

class DebugLogTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    // The trailing slash matters: the first log line repeats ExeDir verbatim, and the log file is
    // ExeDir + "log.txt".
    ExeDir = FDir.path() + "/";
  }
  QByteArray LogFile() const {
    QFile f(ExeDir + "log.txt");
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
  }

  QTemporaryDir FDir;
  QString ExeDir;
};

TEST_F(DebugLogTest, LevelZeroKeepsNoLog) {
  TDebugLog log;
  log.Start(ExeDir, 0);
  log.Add("hashsum#1 = 00");
  log.Finish();
  // At level 0, Save reports success even though no file is written.
  EXPECT_TRUE(log.Save());
  EXPECT_EQ(log.DebugForm(), nullptr);
  EXPECT_TRUE(log.Lines().isEmpty());
  EXPECT_EQ(LogFile(), "<none>");
}

TEST_F(DebugLogTest, LevelTwoSavesOnlyTheFirstLine) {
  TDebugLog log;
  log.Start(ExeDir, 2);
  EXPECT_EQ(LogFile(), ("0 : " + ExeDir + "\r\n").toUtf8());
  log.Add("hashsum#4 = 00");
  log.Finish();
  EXPECT_EQ(log.Lines(), QStringList{"0 : " + ExeDir});
  EXPECT_EQ(LogFile(), ("0 : " + ExeDir + "\r\n").toUtf8());
}

TEST_F(DebugLogTest, LevelOneAddsLinesAndEndsWithTheEndLine) {
  TDebugLog log;
  log.Start(ExeDir, 1);
  log.Add("hashsum#3 = 0123456789ABCDEF0123456789ABCDEF");
  log.Add(QString::fromUtf16(u"слово"));
  EXPECT_EQ(LogFile(), ("0 : " + ExeDir + "\r\n").toUtf8()) << "only the two save points write";
  log.Finish();
  // The file is UTF-8 with CRLF line ends, so the Cyrillic word checks the encoding.
  EXPECT_EQ(LogFile(), ("0 : " + ExeDir + "\r\nhashsum#3 = 0123456789ABCDEF0123456789ABCDEF\r\n" +
                        QString::fromUtf16(u"слово") + "\r\nEnd : 1\r\n").toUtf8());
}

TEST_F(DebugLogTest, TheWindowIsHiddenOnTopAndNamedDebug) {
  TDebugLog log;
  log.Start(ExeDir, 1);
  QWidget* form = log.DebugForm();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), "Debug");
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
  ASSERT_NE(log.DebugMemo(), nullptr);
  EXPECT_EQ(log.DebugMemo()->parentWidget(), form);
  EXPECT_EQ(log.DebugMemo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  // A second start begins an empty log again.
  log.Add("x");
  log.Start(ExeDir, 1);
  EXPECT_EQ(log.Lines(), QStringList{"0 : " + ExeDir});
}

TEST_F(DebugLogTest, AnUnwritableFolderDoesNotStopTheStart) {
  TDebugLog log;
  const QString missing = ExeDir + "missing/";
  EXPECT_NO_THROW(log.Start(missing, 1));
  EXPECT_EQ(log.Lines(), QStringList{"0 : " + missing});
  // Start swallows the failed write, but Save reports it and never creates the folder.
  EXPECT_FALSE(log.Save());
  EXPECT_FALSE(QDir(missing).exists());
}

}  // namespace
