// Comparison forms, the three key searches, the similarity search, and a model test that
// checks random changes and every search against a sorted vector of keys.

#include <algorithm>
#include <map>
#include <random>

#include "dbquarrin_test_util.h"

namespace {

using namespace dbtest;

// Fixture for the search tests; AddAll is the only thing it adds to DictionaryTest.
class SearchTest : public DictionaryTest {
protected:
  // A failed Add ends this helper at once, because gtest's fatal assertion returns only from the
  // function it is in; the calling test then goes on with fewer keys.
  void AddAll(std::initializer_list<const char16_t*> keys) {
    for (const char16_t* key : keys) ASSERT_TRUE(Add(*db, key));
  }
};

TEST_F(SearchTest, ComparisonFormIsTheFoldedFirstLine) {
  // Each pair is a stored text and the form it is searched by. For example, in "g@@ @nu" every '@'
  // counts as a space and the run of three collapses to one space, giving "g nu". The text is cut
  // at CR, LF or NUL, outer spaces are trimmed and leading U+FEFF units are dropped.
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"a@b", u"a b"},
      {u"cat\r\nfeline", u"cat"},
      {u"dog\rhound", u"dog"},
      {u"eel\nfish", u"eel"},
      {u"  fox  ", u"fox"},
      {u"g@@ @nu", u"g nu"},
      {u"\uFEFF\uFEFFhen", u"hen"},
      {std::u16string(u"ibis\0tail", 9), u"ibis"},
  };
  for (const auto& [stored, form] : cases) {
    // Emptied for each case, so the one card is always record 0 and the count is 1.
    db->DeleteAll();
    ASSERT_TRUE(Add(*db, stored));
    EXPECT_EQ(db->ReadKey(0), form) << WideToAnsi(stored);
    EXPECT_EQ(db->RecNo(), 1);
    EXPECT_TRUE(db->KeyExists(form, 1)) << WideToAnsi(form);
  }
}

// CompareKeys returns -1, 0 or 1 by comparing UTF-16 code unit values, and stops at the first NUL.
TEST(CompareKeys, CodeUnitOrderUpToTheFirstNul) {
  EXPECT_EQ(TDBQuarrin::CompareKeys(u"a", u"b"), -1);
  EXPECT_EQ(TDBQuarrin::CompareKeys(u"b", u"a"), 1);
  EXPECT_EQ(TDBQuarrin::CompareKeys(u"ab", u"abc"), -1);  // a prefix sorts first
  EXPECT_EQ(TDBQuarrin::CompareKeys(u"Z", u"a"), -1);     // no case folding
  EXPECT_EQ(TDBQuarrin::CompareKeys(u"z", u"\u00e9"), -1);
  // U+1F600 is stored as the surrogate unit 0xD83D, which is below 0xFF00. The result is therefore
  // 1, although the code point is larger.
  EXPECT_EQ(TDBQuarrin::CompareKeys(u"\uff00", u"\U0001F600"), 1);  // units, not code points
  EXPECT_EQ(TDBQuarrin::CompareKeys(std::u16string(u"ab\0x", 4), std::u16string(u"ab\0y", 4)), 0);
}

TEST_F(SearchTest, KeyExistsIsExactAndCaseSensitive) {
  AddAll({u"ant", u"bee", u"cow", u"house"});
  const int n = db->RecordCount();
  EXPECT_TRUE(db->KeyExists(u"house", n));
  EXPECT_FALSE(db->KeyExists(u"House", n));
  EXPECT_FALSE(db->KeyExists(u"hous", n));
  EXPECT_FALSE(db->KeyExists(u"be e", n));
  db->DeleteAll();
  EXPECT_FALSE(db->KeyExists(u"ant", 0));
  // A count larger than the real one, left over from before DeleteAll, still gives false.
  EXPECT_FALSE(db->KeyExists(u"ant", n));  // a count from before the change
}

TEST_F(SearchTest, PositionsOfInsertionAndPrefix) {
  AddAll({u"ant", u"bee", u"cow"});
  struct Case {
    std::u16string text;
    int insertPos;
    int nearest;
  };
  // FindInsertPos gives the last key that is <= the text, or 0 if there is none. FindNearest gives
  // the first key whose prefix of the text's length is >= the text, stepping back one if that
  // prefix is greater. For "bz", the key "cow" has the prefix "co", which is greater than "bz", so
  // the answer is 1. "Bee" gives 0 because 'B' (0x42) sorts before 'a'.
  const Case cases[] = {
      {u"", 0, 0},  {u"aa", 0, 0},    {u"ant", 0, 0}, {u"an", 0, 0},  {u"b", 0, 1},    {u"be", 0, 1},
      {u"bee", 1, 1}, {u"bz", 1, 1},  {u"c", 1, 2},   {u"cowl", 2, 2}, {u"zzz", 2, 2}, {u"Bee", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(db->FindInsertPos(c.text, 3), c.insertPos) << WideToAnsi(c.text);
    EXPECT_EQ(db->FindNearest(c.text, 3), c.nearest) << WideToAnsi(c.text);
  }
}

// Keys that agree on their first 40 code units (80 bytes) and differ after them: a search
// that compared only the first bytes it reads of each key would mix them up.
TEST_F(SearchTest, LongKeysAreComparedWhole) {
  const std::u16string stem(40, u'm');
  const std::vector<std::u16string> keys = {stem + u"a", stem + u"b", stem + std::u16string(200, u'c'), stem + u"d"};
  for (const auto& key : keys) ASSERT_TRUE(Add(*db, key));
  const int n = db->RecordCount();
  for (int i = 0; i < n; ++i) {
    EXPECT_TRUE(db->KeyExists(keys[static_cast<size_t>(i)], n)) << i;
    EXPECT_EQ(db->ReadKey(i), keys[static_cast<size_t>(i)]);
    EXPECT_EQ(db->FindNearest(keys[static_cast<size_t>(i)], n), i);
  }
  // This differs from the stored key only in length, one unit short, so a comparison of a fixed
  // number of bytes would call them equal.
  EXPECT_FALSE(db->KeyExists(stem + std::u16string(199, u'c'), n));
  EXPECT_FALSE(db->KeyExists(stem, n));
  // The prefixes of length 42 are compared: "mm..a", "mm..b", "mm..cc" and "mm..d". Index 2
  // matches exactly.
  EXPECT_EQ(db->FindNearest(stem + u"cc", n), 2);
  EXPECT_EQ(db->FindInsertPos(stem + u"bz", n), 1);
}

TEST_F(SearchTest, SearchesLeaveTheCursorPastTheirLastRead) {
  AddAll({u"ant", u"bee", u"cow", u"dog", u"eel"});
  db->MoveTo(3);
  // With a count of 0 no record is read, so the cursor stays at 3.
  EXPECT_EQ(db->FindNearest(u"x", 0), 0);  // nothing read: the cursor stays
  EXPECT_EQ(db->FindInsertPos(u"x", 0), 0);
  EXPECT_EQ(db->RecNo(), 3);
  // RecNo 1 afterwards means that record 0 was the last one read.
  db->KeyExists(u"ant", 5);
  EXPECT_EQ(db->RecNo(), 1);
  db->FindInsertPos(u"eel", 5);  // reads 2, 3, 4, then 4 again
  EXPECT_EQ(db->RecNo(), 5);
  // ReadKey also moves the cursor to one past the record it read.
  db->ReadKey(2);
  EXPECT_EQ(db->RecNo(), 3);
}

TEST_F(SearchTest, SimilarKeysOnTheSearchPath) {
  AddAll({u"apple", u"cats", u"house", u"river", u"zebra"});
  const int n = db->RecordCount();
  EXPECT_EQ(db->FindSimilar(u"houses", n), 2);  // n-gram 92, codes H2, distance 1
  EXPECT_EQ(db->FindSimilar(u"House", n), 2);
  EXPECT_TRUE(db->SimilarExists(u"house", n));
  EXPECT_EQ(db->FindSimilar(u"cat", n), -1);  // n-gram 80: not above 80
  EXPECT_FALSE(db->SimilarExists(u"cat", n));
  EXPECT_EQ(db->FindSimilar(u"zebr", n), 4);
  // The last record read on the path for "zebr" was 4.
  EXPECT_EQ(db->RecNo(), 5);
  // An empty text matches nothing.
  EXPECT_EQ(db->FindSimilar(u"", n), -1);
}

TEST_F(SearchTest, OneRecordIsProbedTwice) {
  AddAll({u"house"});
  EXPECT_EQ(db->FindSimilar(u"houses", 1), 0);
  EXPECT_EQ(db->FindSimilar(u"mouse", 1), -1);
  EXPECT_EQ(db->RecNo(), 1);
}

TEST_F(SearchTest, SimilarKeyOffThePathIsNotFound) {
  // "House" is similar to "house", but sits at 1, and the path of "house" reads 0, 5,
  // 2 and 3 only; "Houses" sorts the other way at 2 and reaches it.
  AddAll({u"Apple", u"House", u"apple", u"kiwi", u"lemon", u"melon"});
  EXPECT_EQ(db->FindSimilar(u"house", 6), -1);
  EXPECT_EQ(db->FindSimilar(u"Houses", 6), 1);
}

// ---- Model test ----

std::u16string RandomKey(std::mt19937& rng) {
  // 'é' (U+00E9) sorts after a to e by code unit. Keys of one to four letters repeat often, so
  // refusals of duplicates get exercised.
  static const std::u16string letters = u"abcdeé";
  std::uniform_int_distribution<int> length(1, 4), letter(0, static_cast<int>(letters.size()) - 1);
  std::u16string key;
  for (int i = length(rng); i > 0; --i) key += letters[static_cast<size_t>(letter(rng))];
  return key;
}

// upper_bound finds the first key greater than the text, and one less than that is the last key <=
// the text. Before every key this would be -1, which is clamped to 0. For {ant, bee, cow} and
// "bz": upper_bound is at 2, so the result is 1.
int ModelInsertPos(const std::vector<std::u16string>& keys, const std::u16string& text) {
  const auto after = std::upper_bound(keys.begin(), keys.end(), text);
  return std::max(0, static_cast<int>(after - keys.begin()) - 1);
}

// A linear restatement of FindNearest. It clamps to 0 when the text sorts first and to n-1 when it
// sorts last.
int ModelNearest(const std::vector<std::u16string>& keys, const std::u16string& text) {
  const int n = static_cast<int>(keys.size());
  int r = 0;
  while (r < n && keys[static_cast<size_t>(r)].substr(0, text.size()) < text) ++r;
  if (r == 0) return 0;
  if (r >= n) return n - 1;
  return text < keys[static_cast<size_t>(r)].substr(0, text.size()) ? r - 1 : r;
}

TEST_F(SearchTest, KeysArePlacedByTheFormTheyAreSearchedBy) {
  // Keys whose text differs from their form, among plain keys, added in every order: each
  // is found by its form, the index stays in order, the text stays as given, and a key of
  // a form already held is refused.
  const std::vector<std::u16string> folded = {u"b@a", u"a  b", u" c", u"x\r\ny"};
  const std::vector<std::u16string> plain = {u"a", u"b", u"b b", u"d"};
  const std::map<std::u16string, std::u16string> forms = {{u"b@a", u"b a"}, {u"a  b", u"a b"}, {u" c", u"c"},
                                                           {u"x\r\ny", u"x"}};
  // The order is sorted first so that next_permutation visits all 24 orders. With two placements
  // of the plain keys, that makes 48 runs.
  std::vector<std::u16string> order = folded;
  std::sort(order.begin(), order.end());
  do {
    for (bool plainFirst : {true, false}) {
      db->DeleteAll();
      std::vector<std::u16string> keys = order;
      keys.insert(plainFirst ? keys.begin() : keys.end(), plain.begin(), plain.end());
      for (const auto& key : keys) ASSERT_TRUE(Add(*db, key)) << WideToAnsi(key);
      const int n = db->RecordCount();
      const std::vector<std::u16string> stored = Keys();
      // Keys() lists forms, not the stored text, so this checks that the index is ordered by form.
      ASSERT_TRUE(std::is_sorted(stored.begin(), stored.end())) << WideToAnsi(keys[0]);
      for (const auto& key : keys) {
        const auto form = forms.count(key) ? forms.at(key) : key;
        ASSERT_TRUE(db->KeyExists(form, n)) << WideToAnsi(form);
        // After a hit, KeyExists leaves the cursor one past the matching record.
        EXPECT_EQ(FromUtf16Le(ReadAt(*db, db->RecNo() - 1).key), key);
        // For a plain key, "@" plus the key folds to " key", which trims to the key itself. Either
        // way, the added text has a form that is already held and must be refused.
        EXPECT_FALSE(Add(*db, form == key ? u"@" + key : form)) << WideToAnsi(form);
      }
      EXPECT_EQ(db->RecordCount(), n);
    }
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(SearchTest, UpdateRefusesAFormAnotherCardHolds) {
  // "a b" sorts first because a space (0x20) is below 'n'.
  AddAll({u"ant", u"a b", u"cow"});  // in form order: a b, ant, cow
  TMemoryStream s;
  s.WriteBuffer("x", 1);
  db->MoveTo(2);
  // The form "a b" belongs to record 0, not to "cow" at 2, so the update is refused and the cursor
  // stays where it was.
  EXPECT_FALSE(db->UpdateRecord(u"a@b", s, Offsets(), CodePages()));
  EXPECT_EQ(db->RecNo(), 2);
  db->MoveTo(1);
  EXPECT_TRUE(db->UpdateRecord(u" ant ", s, Offsets(), CodePages()));  // its own card's form
  EXPECT_EQ(Keys(), (std::vector<std::u16string>{u"a b", u"ant", u"cow"}));
  EXPECT_EQ(FromUtf16Le(ReadAt(*db, 1).key), u" ant ");
}

TEST_F(SearchTest, RandomChangesAgreeWithASortedModel) {
  // A fixed seed makes every run take the same steps.
  std::mt19937 rng(20070801);
  std::vector<std::u16string> model;
  std::map<std::u16string, std::string> data;
  auto stream = [](const std::string& text) {
    auto s = std::make_unique<TMemoryStream>();
    s->WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
    return s;
  };
  for (int step = 0; step < 400; ++step) {
    const std::u16string key = RandomKey(rng);
    const auto at = std::lower_bound(model.begin(), model.end(), key);
    const bool present = at != model.end() && *at == key;
    // 0 to 5 adds, 6 and 7 delete, 8 and 9 update. An empty model always adds, since rng() %
    // model.size() would divide by zero.
    const int action = static_cast<int>(rng() % 10);
    if (action < 6 || model.empty()) {
      const std::string text = "step " + std::to_string(step) + " " + WideToAnsi(key);
      ASSERT_EQ(Add(*db, key, text), !present) << step;
      if (!present) {
        // After an add, the cursor stands on the new card's sorted place.
        EXPECT_EQ(db->RecNo(), at - model.begin());
        model.insert(at, key);
        data[key] = text;
      }
    } else if (action < 8) {
      const int victim = static_cast<int>(rng() % model.size());
      db->MoveTo(victim);
      db->DeleteRecord();
      data.erase(model[static_cast<size_t>(victim)]);
      model.erase(model.begin() + victim);
      // After a delete, the cursor stays at the victim's index, clamped to the new last record, or
      // 0 once the model is empty.
      EXPECT_EQ(db->RecNo(), std::max(0, std::min(victim, static_cast<int>(model.size()) - 1)));
    } else {
      const int target = static_cast<int>(rng() % model.size());
      const std::string text = "update " + std::to_string(step);
      // An update is refused only when another card holds the key. Updating a card to its own key
      // is allowed and re-places it.
      const bool heldElsewhere = present && model[static_cast<size_t>(target)] != key;
      db->MoveTo(target);
      ASSERT_EQ(db->UpdateRecord(key, *stream(text), Offsets(step), CodePages(step)), !heldElsewhere) << step;
      if (heldElsewhere) {
        EXPECT_EQ(db->RecNo(), target);
      } else {
        data.erase(model[static_cast<size_t>(target)]);
        model.erase(model.begin() + target);
        // The expected place is computed after the old key is erased, because the record moves.
        const auto place = std::lower_bound(model.begin(), model.end(), key);
        EXPECT_EQ(db->RecNo(), place - model.begin());
        model.insert(place, key);
        data[key] = text;
      }
    }

    const int n = db->RecordCount();
    ASSERT_EQ(n, static_cast<int>(model.size())) << step;
    // The searches are probed only when there is at least one card.
    if (n == 0) continue;
    for (int probe = 0; probe < 4; ++probe) {
      const std::u16string text = RandomKey(rng);
      const bool expected = std::binary_search(model.begin(), model.end(), text);
      EXPECT_EQ(db->KeyExists(text, n), expected) << step << " " << WideToAnsi(text);
      EXPECT_EQ(db->FindInsertPos(text, n), ModelInsertPos(model, text)) << step << " " << WideToAnsi(text);
      // A prefix of one or two units. substr clamps to the length of a one-letter key.
      const std::u16string prefix = text.substr(0, 1 + rng() % 2);
      EXPECT_EQ(db->FindNearest(prefix, n), ModelNearest(model, prefix)) << step << " " << WideToAnsi(prefix);
    }
    // A full check of keys and data every 25 steps, step 0 included, and once more after the loop.
    if (step % 25 == 0) {
      ASSERT_EQ(Keys(), model) << step;
      for (int i = 0; i < n; ++i) EXPECT_EQ(ReadAt(*db, i).data, data[model[static_cast<size_t>(i)]]);
      ExpectBlocksBackToBack(IndexPath(), StorePath());
    }
  }
  ExpectBlocksBackToBack(IndexPath(), StorePath());
}

}  // namespace
