// The card on screen: held by its key whatever the dictionary's cursor does, its own sound,
// and the signals that tell the units about changed cards.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/base/CurrentCard.h"
#include "tests/app/card_unit_fixture.h"
#include "tests/app/store_fixtures.h"

namespace {

class CurrentCardTest : public CardUnitTest {
protected:
  void SetUp() override {
    CardUnitTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(OpenWorkingDictionary(QStringLiteral("en")));
    ASSERT_TRUE(AddCardRecord(Dictionary(), u"apple", BuildCard("x", 1252, "", u"[]")));
    ASSERT_TRUE(AddCardRecord(Dictionary(), u"banana", BuildCard("x", 1252, "", u"[]")));
    ASSERT_TRUE(AddCardRecord(Dictionary(), u"cherry", BuildCard("x", 1252, "CS", u"[]")));
  }
  TCurrentCard& Card() { return State.CurrentCard; }
};

TEST_F(CurrentCardTest, ChangesActOnTheHeldCardWhereverTheCursorStands) {
  QSignalSpy changed(&Card(), &TCurrentCard::Changed);
  Card().Show(0);
  EXPECT_EQ(Card().Key(), u"apple");
  EXPECT_EQ(changed.count(), 1);
  // A play elsewhere moves the cursor; the held card stays.
  Dictionary().MoveTo(2);
  TCard card = BuildCard("y", 1252, "AS", u"[a]");
  QSignalSpy updated(&Card(), &TCurrentCard::Updated);
  EXPECT_EQ(Card().Replace(u"apples", card), TCurrentCard::rrStored);
  ASSERT_EQ(updated.count(), 1);
  EXPECT_EQ(updated[0][0].toString(), QStringLiteral("apple"));
  EXPECT_EQ(updated[0][1].toString(), QStringLiteral("apples"));
  EXPECT_EQ(StoredKeys(Dictionary()), (std::vector<std::u16string>{u"apples", u"banana", u"cherry"}));
  EXPECT_EQ(ReadStoredCard(Dictionary(), 2).Segment(kSegSound), "CS");
  EXPECT_EQ(Card().Sound(), "AS");

  // Another card's key is refused; so is a card that has gone.
  EXPECT_EQ(Card().Replace(u"banana", card), TCurrentCard::rrKeyTaken);
  Dictionary().MoveTo(1);
  QSignalSpy removed(&Card(), &TCurrentCard::Removed);
  EXPECT_TRUE(Card().Remove());
  EXPECT_EQ(removed.count(), 1);
  EXPECT_EQ(StoredKeys(Dictionary()), (std::vector<std::u16string>{u"banana", u"cherry"}));
  EXPECT_EQ(Card().Key(), u"banana");
  Dictionary().MoveTo(0);
  Dictionary().DeleteRecord();
  EXPECT_EQ(Card().Replace(u"banana", card), TCurrentCard::rrGone);
  EXPECT_FALSE(Card().Remove());
  EXPECT_EQ(StoredKeys(Dictionary()), std::vector<std::u16string>{u"cherry"});
}

TEST_F(CurrentCardTest, NewCardHasNoSoundAndAddRefusesATakenKey) {
  Card().Show(2);
  EXPECT_EQ(Card().Sound(), "CS");
  QSignalSpy sound(&Card(), &TCurrentCard::SoundChanged);
  Card().BeginNew();
  EXPECT_TRUE(Card().IsNew());
  EXPECT_TRUE(Card().Sound().empty());
  EXPECT_EQ(sound.count(), 1);
  QSignalSpy added(&Card(), &TCurrentCard::Added);
  EXPECT_FALSE(Card().Add(u"banana", BuildCard("z", 1252, "", u"[]")));
  EXPECT_TRUE(Card().IsNew());
  EXPECT_TRUE(Card().Add(u"date", BuildCard("z", 1252, "", u"[]")));
  EXPECT_EQ(added.count(), 1);
  EXPECT_TRUE(Card().IsStored());
  EXPECT_EQ(Card().Key(), u"date");
  EXPECT_EQ(Card().Card().Translation, QStringLiteral("z"));
  EXPECT_EQ(Dictionary().RecordCount(), 4);
}

// "@" reads as a blank when keys are compared: "a b" and "a@b" are one key to the engine,
// so the card held as "a@b" is found by its own spelling only.
TEST_F(CurrentCardTest, FindsTheExactStoredKey) {
  ASSERT_TRUE(AddCardRecord(Dictionary(), u"a@b", BuildCard("", 1252, "", u"[]")));
  EXPECT_GE(FindCardByKey(Dictionary(), u"a@b"), 0);
  EXPECT_EQ(FindCardByKey(Dictionary(), u"a b"), -1);
  EXPECT_EQ(FindCardByKey(Dictionary(), u"zzz"), -1);
}

}  // namespace
