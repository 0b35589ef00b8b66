// The committed help file against its sources: every file the project lists is in
// orvhelp.chm with the same bytes, nothing under resources/help is left out of the
// project, the project's options reached the file, and every link of a topic leads to an
// object of the file. Run resources/help/build_help.sh after changing a source.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include "platform/ui/ChmFile.h"

namespace {

// The folder of the help sources, named by the ORVANA_HELP_DIR macro; every path read below is
// relative to it.
const QString kHelpDir = QStringLiteral(ORVANA_HELP_DIR);

// A missing or unreadable source gives an empty array, which the tests then reject through
// ASSERT_FALSE(source.isEmpty()).
QByteArray ReadSource(const QString& relative) {
  QFile file(kHelpDir + QLatin1Char('/') + relative);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The [FILES] of the project and its [OPTIONS] as key/value pairs.
struct Project {
  QStringList Files;
  QMap<QString, QString> Options;
};

// A line in brackets opens a section. Lines under [FILES] are taken whole as paths, and lines
// under [OPTIONS] split at the first '=', so "a=b=c" gives key "a" and value "b=c". Blank lines
// and other sections are skipped.
Project ReadProject() {
  Project project;
  QString section;
  for (const QByteArray& raw : ReadSource(QStringLiteral("orvhelp.hhp")).split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.isEmpty())
      continue;
    if (line.startsWith(QLatin1Char('['))) {
      // Section names are compared exactly, brackets and case included, so "[files]" would collect
      // nothing.
      section = line;
    } else if (section == QLatin1String("[FILES]")) {
      project.Files << line;
    } else if (section == QLatin1String("[OPTIONS]")) {
      project.Options.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
  }
  return project;
}

class HelpFile : public ::testing::Test {
protected:
  void SetUp() override {
    QString error;
    // If the committed file won't open, the test stops with the reader's error. An empty file list
    // would let the per-file tests pass without checking anything, hence the second assert.
    ASSERT_TRUE(FChm.Open(kHelpDir + QStringLiteral("/orvhelp.chm"), &error)) << error.toStdString();
    FProject = ReadProject();
    ASSERT_FALSE(FProject.Files.isEmpty());
  }
  TChmFile FChm;
  Project FProject;
};

TEST_F(HelpFile, EveryListedSourceIsInTheFileWithTheSameBytes) {
  QStringList files = FProject.Files;
  // The contents and index files are stored in the compiled file too, so they are compared along
  // with the listed files.
  files << FProject.Options.value(QStringLiteral("Contents file"))
        << FProject.Options.value(QStringLiteral("Index file"));
  for (const QString& file : files) {
    SCOPED_TRACE(file.toStdString());
    const QByteArray source = ReadSource(file);
    ASSERT_FALSE(source.isEmpty());
    QString error;
    const std::optional<QByteArray> stored = FChm.ReadObject(file, &error);
    ASSERT_TRUE(stored.has_value()) << error.toStdString() << " (rebuild with build_help.sh)";
    EXPECT_TRUE(*stored == source) << "orvhelp.chm is older than its source: run build_help.sh";
  }
}

TEST_F(HelpFile, NoSourceIsLeftOutOfTheProject) {
  const QSet<QString> listed(FProject.Files.begin(), FProject.Files.end());
  const QDir dir(kHelpDir);
  // Walks every file under the help folder, subfolders included. Each .htm, .css or .png must
  // appear in the project under the same relative path; other kinds, such as the project file
  // itself, are not required.
  for (QDirIterator it(kHelpDir, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
    const QString relative = dir.relativeFilePath(it.next());
    if (relative.endsWith(QLatin1String(".htm")) || relative.endsWith(QLatin1String(".css")) ||
        relative.endsWith(QLatin1String(".png"))) {
      EXPECT_TRUE(listed.contains(relative)) << relative.toStdString() << " is missing from orvhelp.hhp";
    }
  }
  for (const char* topic : {"tovik.htm", "edit.htm", "card.htm", "about.htm", "newversion.htm"})
    EXPECT_TRUE(FChm.Contains(QString::fromLatin1(topic))) << topic;
}

TEST_F(HelpFile, ProjectOptionsReachedTheFile) {
  // The compiled file reports these names with a leading slash, while the project writes them
  // without one, hence the prefix; the title is compared as it stands.
  EXPECT_EQ(FChm.DefaultTopic(), QLatin1Char('/') + FProject.Options.value(QStringLiteral("Default topic")));
  EXPECT_EQ(FChm.Title(), FProject.Options.value(QStringLiteral("Title")));
  EXPECT_EQ(FChm.ContentsFile(), QLatin1Char('/') + FProject.Options.value(QStringLiteral("Contents file")));
  EXPECT_EQ(FChm.IndexFile(), QLatin1Char('/') + FProject.Options.value(QStringLiteral("Index file")));
}

// Links and pictures of the topics, and the topics named by the contents and the index.
TEST_F(HelpFile, EveryLinkLeadsToAnObjectOfTheFile) {
  // Topics name their targets in href and src attributes, while the contents and index name them
  // in "Local" params, so each source is scanned with the pattern of its kind.
  static const QRegularExpression topicLink(QStringLiteral(R"re((?:href|src)="([^"]+)")re"),
                                            QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression sitemapLink(QStringLiteral(R"re(name="Local"\s+value="([^"]+)")re"),
                                              QRegularExpression::CaseInsensitiveOption);
  QStringList sources = FProject.Files.filter(QRegularExpression(QStringLiteral("\\.htm$")));
  sources << FProject.Options.value(QStringLiteral("Contents file"))
          << FProject.Options.value(QStringLiteral("Index file"));
  int links = 0;
  for (const QString& file : sources) {
    // Only the contents and index files are added without the .htm ending, so they are the ones
    // read as sitemaps.
    const bool sitemap = !file.endsWith(QLatin1String(".htm"));
    const QString text = QString::fromUtf8(ReadSource(file));
    for (auto it = (sitemap ? sitemapLink : topicLink).globalMatch(text); it.hasNext();) {
      const QString target = it.next().captured(1);
      const QUrl url(target);
      if (!url.isRelative() || target.startsWith(QLatin1Char('#')))
        continue;  // external addresses and anchors of the same page
      // Resolves the link against the source's own path under a chm:/ root, so "../x.htm" in
      // "sub/a.htm" becomes "/x.htm"; path() drops any "#part" after a target.
      const QString path = QUrl(QStringLiteral("chm:/") + file).resolved(url).path();
      EXPECT_TRUE(FChm.Contains(path)) << file.toStdString() << " links to " << target.toStdString();
      ++links;
    }
  }
  // A floor on the count keeps the test from passing when the patterns stop matching anything.
  EXPECT_GT(links, 50);
}

}  // namespace
