// The about box's documents as the build stages them: every language has its licence and
// read-me in info/, each loads in the rich-text viewer, starts with the title of its
// source, carries the full English licence text, and runs right to left where its
// language does.
#include <gtest/gtest.h>

#include <QFile>
#include <QTextBlock>

#include "platform/richview/RichView.h"
#include "tests/platform/richview_test_util.h"

namespace {

const QString kStage = QStringLiteral(ORVANA_STAGE_DIR);
const QString kSources = QStringLiteral(ORVANA_INFO_SOURCES);
const char* const kCodes[] = {"ar", "bg", "zh", "en", "fr", "de", "he", "it", "ja", "pt_br", "ru", "es", "un"};

QString SourceTitle(const QString& name) {
  QFile file(kSources + QLatin1Char('/') + name + QStringLiteral(".txt"));
  if (!file.open(QIODevice::ReadOnly))
    return {};
  for (const QByteArray& line : file.readAll().split('\n'))
    if (line.startsWith("# "))
      return QString::fromUtf8(line.mid(2)).trimmed();
  return {};
}

TEST(InfoDocuments, EveryLanguageHasBothDocumentsAndTheyLoad) {
  RichViewTestApp();
  for (const char* code : kCodes)
    for (const char* kind : {"license_", "readme_"}) {
      const QString name = QString::fromLatin1(kind) + QString::fromLatin1(code);
      SCOPED_TRACE(name.toStdString());
      TRichView rv;
      ASSERT_TRUE(rv.LoadRVF(kStage + QStringLiteral("/info/") + name + QStringLiteral(".rvf")));
      rv.Format();
      const QTextDocument& doc = *rv.document();
      ASSERT_GE(doc.blockCount(), 3);
      const QString title = SourceTitle(name);
      ASSERT_FALSE(title.isEmpty());
      EXPECT_EQ(doc.firstBlock().text(), title);
      EXPECT_GT(rv.GetDocumentText().size(), 200);

      const bool rtl = std::string_view(code) == "ar" || std::string_view(code) == "he";
      EXPECT_EQ(doc.firstBlock().next().blockFormat().layoutDirection() == Qt::RightToLeft, rtl);
      if (std::string_view(kind) == "license_") {
        const QString text = rv.GetDocumentText();
        EXPECT_TRUE(text.contains(QLatin1String("MIT")));
        EXPECT_TRUE(text.contains(QLatin1String("Permission is hereby granted, free of charge")));
        EXPECT_TRUE(text.contains(QLatin1String("OTHER DEALINGS IN THE SOFTWARE.")));
        // The English licence reads left to right in every document.
        EXPECT_NE(doc.lastBlock().blockFormat().layoutDirection(), Qt::RightToLeft);
      }
    }
}

}  // namespace
