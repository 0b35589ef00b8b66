// The card operations and their cursor rules.

#include <map>
#include <random>

#include "dbquarrin_test_util.h"

namespace {

using namespace dbtest;

// Exposes the packing step to check the sizes that insertions move blocks by.
class Quarrin : public TDBQuarrin {
public:
  using TDBQuarrin::PackedSize;
};

int32_t DataPosOf(const std::string& index, int record) {
  return DecodeFixed32(index.data() + static_cast<size_t>(record) * kIndexRecordSize + 516);
}

class RecordsTest : public DictionaryTest {
protected:
  // Packs a key's test data on a separate object. The result is the whole block size, so a new
  // card grows the data file by exactly this much, as the first test checks.
  int PackedSizeOf(const std::u16string& key) {
    Quarrin q;
    TMemoryStream s;
    const std::string data = DataFor(key);
    s.WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
    return q.PackedSize(s);
  }
  // Every card reads back with its own data, in this key order.
  void ExpectCards(const std::vector<std::u16string>& keys) {
    // The count is asserted first, so the loop never reads past the stored cards; card.key holds
    // the raw UTF-16LE bytes.
    ASSERT_EQ(db->RecordCount(), static_cast<int>(keys.size()));
    for (size_t i = 0; i < keys.size(); ++i) {
      const Card card = ReadAt(*db, static_cast<int>(i));
      EXPECT_EQ(FromUtf16Le(card.key), keys[i]);
      EXPECT_EQ(card.data, DataFor(keys[i])) << WideToAnsi(keys[i]);
    }
  }
};

TEST_F(RecordsTest, AddToEmptyWritesRecordZeroAtTheDataEnd) {
  ASSERT_TRUE(Add(*db, u"house"));
  EXPECT_EQ(db->RecNo(), 0);
  // The first card's block starts at 0, and the data file holds nothing else.
  EXPECT_EQ(DataPosOf(ReadFile(IndexPath()), 0), 0);
  EXPECT_EQ(static_cast<int>(fs::file_size(StorePath())), PackedSizeOf(u"house"));
  ExpectCards({u"house"});
}

TEST_F(RecordsTest, AddAfterEveryKeyAppendsAndMovesNothing) {
  Add(*db, u"bee");
  Add(*db, u"cow");
  const std::string index = ReadFile(IndexPath());
  const std::string store = ReadFile(StorePath());
  ASSERT_TRUE(Add(*db, u"dog"));
  EXPECT_EQ(db->RecNo(), 2);
  // The old bytes of both files stay as prefixes of the new ones, so nothing moved, and dog's
  // block starts at the old end of the data file.
  EXPECT_EQ(ReadFile(IndexPath()).substr(0, index.size()), index);
  EXPECT_EQ(ReadFile(StorePath()).substr(0, store.size()), store);
  EXPECT_EQ(DataPosOf(ReadFile(IndexPath()), 2), static_cast<int32_t>(store.size()));
  ExpectCards({u"bee", u"cow", u"dog"});
}

TEST_F(RecordsTest, AddBeforeEveryKeyMovesEveryBlock) {
  Add(*db, u"bee");
  Add(*db, u"cow");
  const std::string before = ReadFile(IndexPath());
  ASSERT_TRUE(Add(*db, u"ant"));
  EXPECT_EQ(db->RecNo(), 0);
  const std::string after = ReadFile(IndexPath());
  // Inserting ant before bee and cow shifts each stored block by ant's packed size. For example,
  // if ant packs to 20 bytes, the block that started at 0 now starts at 20, and ant takes DataPos
  // 0.
  const int moved = PackedSizeOf(u"ant");
  EXPECT_EQ(DataPosOf(after, 0), 0);
  EXPECT_EQ(DataPosOf(after, 1), DataPosOf(before, 0) + moved);
  EXPECT_EQ(DataPosOf(after, 2), DataPosOf(before, 1) + moved);
  ExpectCards({u"ant", u"bee", u"cow"});
}

TEST_F(RecordsTest, AddInsideTakesTheFirstPlaceAfterItsKey) {
  for (const char16_t* key : {u"ant", u"cow", u"eel", u"gnu"}) Add(*db, key);
  // dog sorts between cow and eel, so it becomes record 2. bee then takes record 1 and pushes the
  // rest down.
  ASSERT_TRUE(Add(*db, u"dog"));
  EXPECT_EQ(db->RecNo(), 2);
  ASSERT_TRUE(Add(*db, u"bee"));
  EXPECT_EQ(db->RecNo(), 1);
  ExpectCards({u"ant", u"bee", u"cow", u"dog", u"eel", u"gnu"});
}

TEST_F(RecordsTest, AddToOneRecordAppendsOrMovesIt) {
  // With one card stored, a later key is appended and leaves the cursor at 1, while an earlier key
  // moves the stored block and leaves the cursor at 0.
  Add(*db, u"m");
  Add(*db, u"z");
  EXPECT_EQ(db->RecNo(), 1);
  db->DeleteAll();
  Add(*db, u"m");
  Add(*db, u"a");
  EXPECT_EQ(db->RecNo(), 0);
  ExpectCards({u"a", u"m"});
}

TEST_F(RecordsTest, AddOfAnExistingKeyChangesNothing) {
  for (const char16_t* key : {u"ant", u"bee", u"cow", u"dog", u"eel"}) Add(*db, key);
  const std::string index = ReadFile(IndexPath());
  const std::string store = ReadFile(StorePath());
  // KeyExists reads 0, 4, then 2, 3: the cursor stays one past the record that matched.
  const std::pair<std::u16string, int> cases[] = {{u"ant", 1}, {u"eel", 5}, {u"cow", 3}, {u"dog", 4}};
  for (const auto& [key, cursor] : cases) {
    // The different data string makes sure that the refused add stores nothing; both files must
    // stay byte for byte the same.
    EXPECT_FALSE(Add(*db, key, "other data"));
    EXPECT_EQ(db->RecNo(), cursor) << WideToAnsi(key);
  }
  EXPECT_EQ(ReadFile(IndexPath()), index);
  EXPECT_EQ(ReadFile(StorePath()), store);
}

TEST_F(RecordsTest, StoredKeyIsComparedByItsComparisonForm) {
  ASSERT_TRUE(Add(*db, u"a@b"));
  EXPECT_FALSE(Add(*db, u"a b"));        // equals the stored key's form
  EXPECT_FALSE(Add(*db, u"a  b"));       // its own form is that too: refused alike
  EXPECT_EQ(db->RecordCount(), 1);
  EXPECT_FALSE(db->KeyExists(u"a  b", 1));  // the search compares the text as given
}

TEST_F(RecordsTest, DeleteKeepsTheCursorOnTheSameIndex) {
  for (const char16_t* key : {u"ant", u"bee", u"cow", u"dog"}) Add(*db, key);
  const auto storeSize = fs::file_size(StorePath());
  db->MoveTo(1);
  db->DeleteRecord();
  EXPECT_EQ(db->RecNo(), 1);
  // The data file shrinks by exactly bee's block, so the blocks after it moved down with no gap.
  EXPECT_EQ(fs::file_size(StorePath()), storeSize - static_cast<uintmax_t>(PackedSizeOf(u"bee")));
  ExpectCards({u"ant", u"cow", u"dog"});

  db->MoveTo(2);  // the last record: both files are cut, the cursor goes to the new last
  db->DeleteRecord();
  EXPECT_EQ(db->RecNo(), 1);
  ExpectCards({u"ant", u"cow"});
  EXPECT_EQ(fs::file_size(IndexPath()), 2u * kIndexRecordSize);

  db->MoveTo(0);
  db->DeleteRecord();
  // After record 0 of two is deleted, the cursor stays at 0 on the remaining card, and the second
  // delete removes that card as well.
  db->DeleteRecord();
  EXPECT_EQ(db->RecNo(), 0);
  EXPECT_EQ(fs::file_size(IndexPath()), 0u);
  EXPECT_EQ(fs::file_size(StorePath()), 0u);
  EXPECT_NO_THROW(db->DeleteRecord());  // empty: nothing to do
}

TEST_F(RecordsTest, LongTailsMoveInManyPieces) {
  // Enough records and bytes behind the place of change to need several pieces of both files.
  std::mt19937 rng(7);
  // The map keeps its own sorted copy of every key and its data. The checks at the end require the
  // map's order to equal the record order.
  std::map<std::u16string, std::string> cards;
  auto noise = [&rng] {
    std::string bytes(3000, '\0');
    for (char& b : bytes) b = static_cast<char>(rng());
    return bytes;
  };
  // 300 cards of 3000 random bytes each give long tails in both files.
  for (int i = 0; i < 300; ++i) {
    const std::u16string key = u"k" + AnsiToWide(std::to_string(1000 + i));
    cards[key] = noise();
    ASSERT_TRUE(Add(*db, key, cards[key]));
  }
  // a goes first, k1150x lands in the middle and k1001x near the front, so each insertion moves a
  // tail of a different length.
  for (const char16_t* key : {u"a", u"k1150x", u"k1001x"}) {
    cards[key] = noise();
    ASSERT_TRUE(Add(*db, key, cards[key]));
  }
  db->MoveTo(0);
  db->DeleteRecord();
  cards.erase(u"a");
  db->MoveTo(100);
  db->DeleteRecord();
  // Record 100 and the map's entry at position 100 are the same card, because both follow key
  // order.
  cards.erase(std::next(cards.begin(), 100));

  ASSERT_EQ(db->RecordCount(), static_cast<int>(cards.size()));
  int i = 0;
  for (const auto& [key, data] : cards) {
    const Card card = ReadAt(*db, i++);
    ASSERT_EQ(FromUtf16Le(card.key), key);
    ASSERT_EQ(card.data, data) << WideToAnsi(key);
  }
  // Last, every block must follow the previous one with no gap or overlap.
  ExpectBlocksBackToBack(IndexPath(), StorePath());
}

TEST_F(RecordsTest, DeleteOutsideTheRecordsFailsAndChangesNothing) {
  Add(*db, u"ant");
  Add(*db, u"bee");
  const std::string index = ReadFile(IndexPath());
  // 2 is one past the last of two records and -1 is before the first; both raise kIoReadBeyondEnd
  // and leave the index untouched.
  for (int cursor : {2, -1}) {
    db->MoveTo(cursor);
    try {
      db->DeleteRecord();
      FAIL() << "deleted at " << cursor;
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.ErrorCode, kIoReadBeyondEnd);
    }
  }
  EXPECT_EQ(ReadFile(IndexPath()), index);
}

TEST_F(RecordsTest, DeleteAllEmptiesBothFiles) {
  for (const char16_t* key : {u"ant", u"bee"}) Add(*db, key);
  db->MoveTo(1);
  // DeleteAll run from cursor 1 still resets the cursor to 0, and the next add starts the data
  // file at 0 again.
  db->DeleteAll();
  EXPECT_EQ(db->RecordCount(), 0);
  EXPECT_EQ(db->RecNo(), 0);
  EXPECT_EQ(fs::file_size(StorePath()), 0u);
  ASSERT_TRUE(Add(*db, u"cow"));
  EXPECT_EQ(DataPosOf(ReadFile(IndexPath()), 0), 0);
}

TEST_F(RecordsTest, ReadRecordFillsStreamsAndArrays) {
  TMemoryStream meow;
  meow.WriteBuffer("meow", 4);
  // The stored key contains a line break and an @. ReadKey returns only its first line, while
  // ReadRecord returns the key whole.
  ASSERT_TRUE(db->AddRecord(u"cat\r\nfeline@pet", meow, Offsets(7), CodePages(7)));
  db->MoveTo(0);
  TMemoryStream key, data;
  key.WriteBuffer("XY", 2);  // the key goes in at the stream's position
  data.WriteBuffer("a much longer old content", 25);
  data.SetPosition(2);
  TDataArray offsets(kSegmentCount, -1), codePages(kSegmentCount, -1);
  db->ReadRecord(key, data, &offsets, &codePages);
  // After the read, the key stream is rewound and holds XY followed by the full key in UTF-16LE.
  EXPECT_EQ(key.Position(), 0);
  EXPECT_EQ(StreamText(key), "XY" + std::string("c\0a\0t\0\r\0\n\0f\0e\0l\0i\0n\0e\0@\0p\0e\0t\0", 30));
  // The data stream is cut to the card's four bytes, and the 25 bytes of old content are dropped.
  EXPECT_EQ(data.Size(), 4);
  EXPECT_EQ(StreamText(data), "meow");
  EXPECT_EQ(offsets, Offsets(7));
  EXPECT_EQ(codePages, CodePages(7));
  EXPECT_EQ(db->RecNo(), 0);
  EXPECT_EQ(db->ReadKey(0), u"cat");

  db->MoveTo(0);
  data.SetPosition(20);  // beyond the new end: moved back to it
  db->ReadRecord(key, data, nullptr, nullptr);
  EXPECT_EQ(data.Position(), 4);
  // A position inside the new size is kept as it was.
  data.SetPosition(1);
  db->ReadRecord(key, data, nullptr, nullptr);
  EXPECT_EQ(data.Position(), 1);
}

TEST_F(RecordsTest, ReadRecordFillsNoArrayWhenOneIsMissing) {
  Add(*db, u"ant");
  TMemoryStream key, data;
  TDataArray offsets(kSegmentCount, -1);
  TDataArray none;
  db->MoveTo(0);
  // An empty array or a null pointer for either array leaves both arrays alone, while the data is
  // still read.
  db->ReadRecord(key, data, &offsets, &none);
  db->ReadRecord(key, data, &offsets, nullptr);
  EXPECT_EQ(offsets, TDataArray(kSegmentCount, -1));
  EXPECT_EQ(StreamText(data), DataFor(u"ant"));

  // An array of the wrong length, here 99 entries, raises.
  TDataArray shortArray(99), codePages(kSegmentCount);
  EXPECT_THROW(db->ReadRecord(key, data, &shortArray, &codePages), EDBQuarrinError);
}

TEST_F(RecordsTest, ReadRecordOnAnEmptyDictionaryLeavesEverything) {
  TMemoryStream key, data;
  key.WriteBuffer("k", 1);
  data.WriteBuffer("d", 1);
  TDataArray offsets(kSegmentCount, 5), codePages(kSegmentCount, 6);
  // With no cards stored, ReadRecord returns without touching the streams or the arrays.
  db->ReadRecord(key, data, &offsets, &codePages);
  EXPECT_EQ(StreamText(key), "k");
  EXPECT_EQ(StreamText(data), "d");
  EXPECT_EQ(offsets, TDataArray(kSegmentCount, 5));
  EXPECT_EQ(codePages, TDataArray(kSegmentCount, 6));
}

TEST_F(RecordsTest, SameDataComparesWholeContents) {
  Add(*db, u"ant", "pronunciation");
  Add(*db, u"bee", "");
  TMemoryStream same, other, empty;
  same.WriteBuffer("pronunciation", 13);
  // The stream is left at position 5, so the later checks show that the comparison covers the
  // whole contents and that the position is restored.
  same.SetPosition(5);
  other.WriteBuffer("pronunciatioN", 13);
  db->MoveTo(0);
  EXPECT_TRUE(db->SameData(same));
  EXPECT_FALSE(db->SameData(other));
  EXPECT_EQ(same.Position(), 5);
  EXPECT_EQ(db->RecNo(), 0);
  db->MoveTo(1);
  EXPECT_TRUE(db->SameData(empty));
  db->DeleteAll();
  EXPECT_TRUE(db->SameData(empty));  // an empty dictionary counts as empty data
  EXPECT_FALSE(db->SameData(same));
}

TEST_F(RecordsTest, UpdateTakesTheSortedPlaceOfTheNewKey) {
  for (const char16_t* key : {u"ant", u"bee", u"cow", u"dog"}) Add(*db, key);
  TMemoryStream s;
  const std::string data = DataFor(u"bee");
  s.WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
  db->MoveTo(1);  // same key: same place
  EXPECT_TRUE(db->UpdateRecord(u"bee", s, Offsets(), CodePages()));
  EXPECT_EQ(db->RecNo(), 1);

  const std::string eel = DataFor(u"eel");
  TMemoryStream e;
  e.WriteBuffer(eel.data(), static_cast<int64_t>(eel.size()));
  // Updating ant to eel removes ant from place 0 and stores eel after dog; with ant gone, the
  // cursor lands on 3.
  db->MoveTo(0);
  EXPECT_TRUE(db->UpdateRecord(u"eel", e, Offsets(), CodePages()));
  EXPECT_EQ(db->RecNo(), 3);
  ExpectCards({u"bee", u"cow", u"dog", u"eel"});
}

TEST_F(RecordsTest, UpdateToAKeyOfAnotherCardStoresNothing) {
  for (const char16_t* key : {u"ant", u"bee", u"cow", u"dog", u"eel"}) Add(*db, key);
  const std::string index = ReadFile(IndexPath());
  const std::string store = ReadFile(StorePath());
  TMemoryStream s;
  s.WriteBuffer("x", 1);
  for (int cursor = 0; cursor < 5; ++cursor) {
    for (const char16_t* taken : {u"ant", u"cow", u"eel"}) {
      // A card is not tested against its own key, since that is the same-key update the previous
      // test allows.
      if (db->ReadKey(cursor) == taken) continue;
      db->MoveTo(cursor);
      // Every refused update leaves the cursor where it was. The files are compared after all 12
      // attempts, which is 5 cursors times 3 keys, less the 3 cases where a card holds its own
      // key.
      EXPECT_FALSE(db->UpdateRecord(taken, s, Offsets(), CodePages())) << cursor;
      EXPECT_EQ(db->RecNo(), cursor);
    }
  }
  EXPECT_EQ(ReadFile(IndexPath()), index);
  EXPECT_EQ(ReadFile(StorePath()), store);

  // An update on an empty dictionary returns false and stores nothing.
  db->DeleteAll();
  EXPECT_FALSE(db->UpdateRecord(u"ant", s, Offsets(), CodePages()));
  EXPECT_EQ(db->RecordCount(), 0);
}

TEST_F(RecordsTest, InputTheRecordCannotHoldIsRefusedBeforeAnyWrite) {
  Add(*db, u"ant");
  // With auto backup on, the absence of the backup file at the end shows that no refused call got
  // as far as making one.
  db->SetAutoBackUp(true);
  const std::string index = ReadFile(IndexPath());
  TMemoryStream s;
  s.WriteBuffer("x", 1);
  struct Case {
    const char* what;
    std::u16string key;
    TDataArray offsets;
    TDataArray codePages;
  };
  // Keys longer than 256 units, keys with no text, keys starting with U+0000 and keys holding only
  // a byte-order mark are refused, and so are arrays of the wrong length.
  const Case cases[] = {
      {"257 code units", std::u16string(257, u'a'), Offsets(), CodePages()},
      {"empty key", u"", Offsets(), CodePages()},
      {"key starting with U+0000", std::u16string(u"\0abc", 4), Offsets(), CodePages()},
      {"only a byte-order mark", u"\uFEFF", Offsets(), CodePages()},
      {"99 offsets", u"bee", TDataArray(99), CodePages()},
      {"101 code pages", u"bee", Offsets(), TDataArray(101)},
      {"no arrays", u"bee", TDataArray(), TDataArray()},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(db->AddRecord(c.key, s, c.offsets, c.codePages), EDBQuarrinError) << c.what;
    db->MoveTo(0);
    EXPECT_THROW(db->UpdateRecord(c.key, s, c.offsets, c.codePages), EDBQuarrinError) << c.what;
  }
  EXPECT_EQ(ReadFile(IndexPath()), index);
  EXPECT_FALSE(fs::exists(dir.Path() / "store/en/Common (EN).~nav"));
  // Blank and line-break keys still have a first line and are stored as given.
  EXPECT_TRUE(Add(*db, u"\r\nsecond line"));
  EXPECT_EQ(db->ReadKey(0), u"");
}

}  // namespace

namespace {

// Two new pairs: one for adds one by one, one for groups.
struct TwoPairs {
  // Each pair has its own folder, so the two dictionaries never share files.
  TempDir oneDir, groupDir;
  TDBQuarrin one, grouped;
  TwoPairs() {
    oneDir.MakeLanguageFolder();
    groupDir.MakeLanguageFolder();
    EXPECT_TRUE(OpenIn(one, oneDir));
    EXPECT_TRUE(OpenIn(grouped, groupDir));
  }
  // The same card stored in both beforehand.
  bool Store(const std::u16string& key) {
    return Add(one, key, "stored " + WideToAnsi(key)) && Add(grouped, key, "stored " + WideToAnsi(key));
  }
};

// A group of adds leaves the same cards in the same order as adding them one by one in
// the order given: the first of keys with the same comparison form wins, keys stored
// already are refused, and the flags and the cursor agree.
TEST(GroupedAdds, LeaveWhatOneByOneAddsLeave) {
  struct Case {
    const char* name;
    std::vector<std::u16string> stored;
    std::vector<std::u16string> group;
  };
  const Case cases[] = {
      {"into an empty pair, out of order", {}, {u"pear", u"apple", u"zucchini", u"fig", u"banana"}},
      {"around and between stored keys", {u"cow", u"eel", u"gnu"},
       {u"yak", u"ant", u"dog", u"emu", u"bee", u"zebra", u"fox"}},
      {"the same key twice, and keys stored already", {u"cow", u"eel"}, {u"dog", u"cow", u"dog", u"eel", u"ant"}},
      {"keys that compare equal: blanks, @ and second lines", {u"old  man"},
       {u"a b", u"a  b", u"a@b", u"a b\r\nsecond line", u"old@man", u" c", u"c"}},
      {"nothing new", {u"ant", u"bee"}, {u"bee", u"ant", u"ant"}},
      {"an empty group", {u"ant"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoPairs pairs;
    TDBQuarrin& one = pairs.one;
    TDBQuarrin& grouped = pairs.grouped;
    for (const std::u16string& key : c.stored) ASSERT_TRUE(pairs.Store(key));
    // grouped's cursor is set to 0 first, so the later cursor check shows where AddRecords left
    // it.
    grouped.MoveTo(0);
    std::vector<bool> expected;
    std::vector<TDBQuarrin::TNewCard> cards;
    for (size_t i = 0; i < c.group.size(); ++i) {
      // The suffix makes each card's data unique, so ReadAll shows which of two keys with the same
      // comparison form was kept.
      const std::string data = DataFor(c.group[i]) + " #" + std::to_string(i);
      TMemoryStream s;
      s.WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
      // expected gets one flag per card from the one-by-one adds; AddRecords must return the same
      // flags in the same order.
      expected.push_back(one.AddRecord(c.group[i], s, Offsets(static_cast<int>(i)), CodePages(static_cast<int>(i))));
      cards.push_back({c.group[i], data, Offsets(static_cast<int>(i)), CodePages(static_cast<int>(i))});
    }
    const int oneCursor = one.RecNo();
    EXPECT_EQ(grouped.AddRecords(cards), expected);
    // The cursor on the last card added (where one-by-one adds leave it when that card was
    // the last given).
    if (!expected.empty() && expected.back()) {
      EXPECT_EQ(grouped.RecNo(), oneCursor);
    }
    // Both pairs must read back the same cards, and the grouped pair's blocks must lie back to
    // back.
    EXPECT_EQ(ReadAll(grouped), ReadAll(one));
    ExpectBlocksBackToBack(pairs.groupDir.Path() / "store/en/Common (EN).nav",
                           pairs.groupDir.Path() / "store/en/Common (EN).dbf");
  }
}

// A card the engine refuses fails the whole group before anything is written.
TEST(GroupedAdds, ABadCardRefusesTheGroupUntouched) {
  TempDir dir;
  dir.MakeLanguageFolder();
  TDBQuarrin db;
  ASSERT_TRUE(OpenIn(db, dir));
  ASSERT_TRUE(Add(db, u"cow"));
  const std::string store = ReadFile(dir.Path() / "store/en/Common (EN).dbf");
  const std::string index = ReadFile(dir.Path() / "store/en/Common (EN).nav");
  // The first card is valid, but the 300-unit key in the second card refuses the whole call, and
  // ant is not stored either. A three-entry code-page array is refused the same way.
  EXPECT_THROW(db.AddRecords({{u"ant", "a", Offsets(), CodePages()}, {std::u16string(300, u'x'), "b", Offsets(), CodePages()}}),
               EDBQuarrinError);
  EXPECT_THROW(db.AddRecords({{u"ant", "a", Offsets(), TDataArray(3)}}), EDBQuarrinError);
  EXPECT_EQ(ReadFile(dir.Path() / "store/en/Common (EN).dbf"), store);
  EXPECT_EQ(ReadFile(dir.Path() / "store/en/Common (EN).nav"), index);
}

// The bulk commands' groups: cards gathered in groups of three (several groups, keys
// repeated across them, keys stored already) leave the pair as one-by-one adds; a refused
// card raises after the cards before it went in.
TEST(GroupedAdds, GroupsOfAFewCardsLeaveWhatOneByOneAddsLeave) {
  const std::vector<std::u16string> keys = {u"pear", u"apple", u"cow",  u"fig",    u"apple", u"a b",  u"a  b",
                                            u"kiwi", u"cow",   u"date", u"banana", u"lime",  u"pear", u"plum"};
  TwoPairs pairs;
  TDBQuarrin& one = pairs.one;
  TDBQuarrin& grouped = pairs.grouped;
  ASSERT_TRUE(pairs.Store(u"cow"));
  TCardGroups groups(grouped, 3, 60000);
  int added = 0;
  for (size_t i = 0; i < keys.size(); ++i) {
    const std::string data = DataFor(keys[i]) + " #" + std::to_string(i);
    TMemoryStream s;
    s.WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
    added += one.AddRecord(keys[i], s, Offsets(static_cast<int>(i)), CodePages(static_cast<int>(i))) ? 1 : 0;
    groups.Add({keys[i], data, Offsets(static_cast<int>(i)), CodePages(static_cast<int>(i))});
  }
  // The 14 keys leave a partial last group, which is written only by Finish, so grouped still
  // holds fewer cards at this point.
  EXPECT_LT(grouped.RecordCount(), one.RecordCount()) << "the last group waits for Finish";
  groups.Finish();
  // Added and Refused must match the one-by-one results. The second apple, the second cow (cow was
  // stored beforehand) and "a  b" after "a b" all count as refused.
  EXPECT_EQ(groups.Added(), added);
  EXPECT_EQ(groups.Refused(), static_cast<int>(keys.size()) - added);
  EXPECT_EQ(ReadAll(grouped), ReadAll(one));

  groups.Add({u"quince", "q", Offsets(), CodePages()});
  EXPECT_THROW(groups.Add({std::u16string(300, u'x'), "x", Offsets(), CodePages()}), EDBQuarrinError);
  // quince was queued before the bad card and is in the dictionary after the raise, so the cards
  // queued before the refused one were written before the error came through.
  EXPECT_TRUE(grouped.KeyExists(u"quince", grouped.RecordCount()));
}

}  // namespace
