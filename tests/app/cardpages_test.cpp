// The card pages unit on three edits, a dictionary of its own and recording services,
// without the main window.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "app/cards/CardPages.h"
#include "dictionary/DBQuarrin.h"
#include "platform/ui/ElEdit.h"
#include "tests/app/app_fixtures.h"
#include "tests/app/fake_services.h"
#include "tests/platform/ui_test_app.h"

namespace {

class CardPagesTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(FFolder.isValid());
    QDir().mkpath(FFolder.path() + QStringLiteral("/store/ru"));
    Dictionary.SetInitialDir(FFolder.path().toStdU16String() + u"/");
    Dictionary.SetRootDirStore(u"store/");
    Dictionary.SetDefaultChildFolder(u"ru/");
    Dictionary.SetDatabaseName(u"Common (RU)");
    Dictionary.SetActive(true);
    Dictionary.Open();
  }

  QTemporaryDir FFolder;
  TDBQuarrin Dictionary;
  TElEdit HeadWord, Translation, Transcription;
  TFakeServices Services;
  TCardPages Cards{Dictionary, Services, {&HeadWord, &Translation, &Transcription}};
};

TEST_F(CardPagesTest, ShowsThePartsAskedForAndTheCardNumber) {
  AddCard(Dictionary, u"\u0434\u043E\u043C", "\xE4\xEE\xEC house", u"[dom]");
  AddCard(Dictionary, u"\u043A\u043D\u0438\u0433\u0430", "\xEA\xED\xE8\xE3\xE0@@ book", u"[kniga]");
  Dictionary.MoveTo(0);
  Cards.ShowCard(cpAll);
  EXPECT_EQ(HeadWord.Text(), QStringLiteral("дом"));
  EXPECT_EQ(Translation.Text(), QStringLiteral("дом house"));
  EXPECT_EQ(Transcription.Text(), QStringLiteral("[dom]"));
  EXPECT_EQ(Services.Status[0], QStringLiteral("#1"));

  // Only the parts asked for change.
  Dictionary.MoveTo(1);
  Cards.ShowCard(cpTranslation);
  EXPECT_EQ(HeadWord.Text(), QStringLiteral("дом"));
  EXPECT_EQ(Translation.Text(), QStringLiteral("книга@@ book"));
  EXPECT_EQ(Services.Status[0], QStringLiteral("#2"));
  Cards.ShowCard(cpTranscription);
  EXPECT_EQ(Transcription.Text(), QStringLiteral("[kniga]"));
  EXPECT_EQ(HeadWord.Text(), QStringLiteral("дом"));

  // The word lists: "@" as a space, runs of spaces collapsed.
  Cards.LoadWordLists();
  EXPECT_EQ(Cards.WordLists()[0], (QStringList{QStringLiteral("дом"), QStringLiteral("книга")}));
  EXPECT_EQ(Cards.WordLists()[1][1], QStringLiteral("книга book"));
  EXPECT_EQ(Cards.WordLists()[2][0], QStringLiteral("[dom]"));

  Cards.ClearCard();
  EXPECT_EQ(HeadWord.Text(), QString());
  EXPECT_EQ(Translation.Text(), QString());
  EXPECT_EQ(Transcription.Text(), QStringLiteral("[]"));
}

TEST_F(CardPagesTest, EmptyDictionaryNumbersZero) {
  Cards.ShowRecordNumber();
  EXPECT_EQ(Services.Status[0], QStringLiteral("#0"));
  Cards.LoadWordLists();
  for (const QStringList& list : Cards.WordLists())
    EXPECT_TRUE(list.isEmpty());
}

}  // namespace
