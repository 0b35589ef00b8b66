// Damaged pairs and failing I/O: every case ends in a clear exception, never a crash.

#include <functional>
#include <random>

#include "dbquarrin_test_util.h"
#include "dictionary/ZLibGlue.h"

namespace {

using namespace dbtest;

// Builds a pair holding three cards, ant, bee and cow, and keeps the raw bytes of both files, so
// each test can damage these copies and then reopen the damaged pair through WritePair.
class DamageTest : public DictionaryTest {
public:
  void SetUp() override {
    DictionaryTest::SetUp();
    for (const char16_t* key : {u"ant", u"bee", u"cow"}) ASSERT_TRUE(Add(*db, key));
    // db is released before the files are read, so the copies hold everything that was written.
    db.reset();
    index = ReadFile(IndexPath());
    store = ReadFile(StorePath());
  }
  // Damage is done to these copies and written with WritePair.
  void Put(std::string& bytes, size_t offset, int32_t value) { EncodeFixed32(bytes.data() + offset, value); }
  // Both files are rewritten together and Reopen is called afterwards, so db works on the damaged
  // pair and never on the old one.
  void WritePair() {
    WriteFile(IndexPath(), index);
    WriteFile(StorePath(), store);
    Reopen();
  }
  // Byte offset of index record i. Within a record, offset 512 holds the key length and offset 516
  // holds the DataPos, which is where that card's block starts in the data file.
  size_t Record(int i) const { return static_cast<size_t>(i) * kIndexRecordSize; }
  int32_t DataPos(int i) const { return DecodeFixed32(index.data() + Record(i) + 516); }

  std::string index;
  std::string store;
};

// What raises when record 1 is read whole and when its key is compared.
template <typename E>
void ExpectReadFails(TDBQuarrin& db, const char* what) {
  TMemoryStream key, data;
  // Record 1 is the middle card. After a failed read the cursor must still be on it and the data
  // stream must stay empty, so a failing read leaves no partial output.
  db.MoveTo(1);
  EXPECT_THROW(db.ReadRecord(key, data, nullptr, nullptr), E) << what;
  EXPECT_EQ(db.RecNo(), 1) << what;
  EXPECT_EQ(data.Size(), 0) << what;
}

TEST_F(DamageTest, HostileKeyLengthsAreReported) {
  // Each length is impossible for the 512-byte key text: 7 is odd, so it is not whole UTF-16
  // units; -2 is negative; 514 is past 512; 1 << 30 is far past it. The field is overwritten in
  // place, so each round tests only its own value.
  for (int32_t length : {7, -2, 514, 1 << 30}) {
    Put(index, Record(1) + 512, length);
    WritePair();
    EXPECT_THROW(db->ReadKey(1), EDBQuarrinError) << length;
    ExpectReadFails<EDBQuarrinError>(*db, "key length");
    // Searches that reach record 1 must raise too, instead of comparing against the bad length.
    EXPECT_THROW(db->KeyExists(u"bee", 3), EDBQuarrinError);
    EXPECT_THROW(db->FindSimilar(u"bee", 3), EDBQuarrinError);
  }
  Put(index, Record(1) + 512, 0);  // a key with no first line
  WritePair();
  // A length of zero is refused by ReadKey, and the message has to name the record so that the
  // damaged one can be found.
  try {
    db->ReadKey(1);
    FAIL() << "empty key read";
  } catch (const EDBQuarrinError& e) {
    EXPECT_NE(e.Message().find("record 1"), std::string::npos) << e.Message();
  }
  // A search for b among three keys reaches record 1 and raises, while record 0's own key still
  // reads normally.
  EXPECT_THROW(db->FindNearest(u"b", 3), EDBQuarrinError);
  EXPECT_EQ(db->ReadKey(0), u"ant");  // the other records still read
}

TEST_F(DamageTest, BlocksOutsideTheDataFileAreReported) {
  const int32_t size = static_cast<int32_t>(store.size());
  struct Case {
    const char* what;
    std::function<void(DamageTest&)> damage;
  };
  // The first three cases move record 1's DataPos outside the data file; size itself counts as
  // outside, because no block can start at the very end. The last two change N, the block length
  // stored at the start of record 1's block.
  const Case cases[] = {
      {"DataPos negative", [](DamageTest& t) { t.Put(t.index, t.Record(1) + 516, -4); }},
      {"DataPos past the end", [size](DamageTest& t) { t.Put(t.index, t.Record(1) + 516, size + 100); }},
      {"DataPos at the very end", [size](DamageTest& t) { t.Put(t.index, t.Record(1) + 516, size); }},
      {"N negative", [](DamageTest& t) { t.Put(t.store, static_cast<size_t>(t.DataPos(1)), -1); }},
      {"N past the end", [](DamageTest& t) { t.Put(t.store, static_cast<size_t>(t.DataPos(1)), 0x7fffffff); }},
  };
  // Clean copies restore both files before each case, so only one kind of damage is present at a
  // time.
  const std::string index0 = index, store0 = store;
  for (const Case& c : cases) {
    index = index0;
    store = store0;
    c.damage(*this);
    WritePair();
    ExpectReadFails<EDBQuarrinError>(*db, c.what);
    db->MoveTo(1);
    // DeleteRecord must refuse the damaged card as well; only the base Exception type is required
    // here.
    EXPECT_THROW(db->DeleteRecord(), Exception) << c.what;
  }
}

// Open must refuse damage it can find without reading every card. Cutting the index at two records
// is refused because bee's block then ends where cow's block starts, well before the end of the
// data file.
TEST_F(DamageTest, OpenRefusesWhatItSeesCheaplyNamingBothFiles) {
  struct Case {
    const char* what;
    std::function<void(DamageTest&)> damage;
  };
  const Case cases[] = {
      {"index cut at a record boundary", [](DamageTest& t) { t.index.resize(t.Record(2)); }},
      {"index cut inside a record", [](DamageTest& t) { t.index.resize(t.Record(2) + 700); }},
      {"data file cut", [](DamageTest& t) { t.store.resize(static_cast<size_t>(t.DataPos(1)) + 6); }},
      {"data file longer than its blocks", [](DamageTest& t) { t.store += "tail"; }},
      {"first card not at the start", [](DamageTest& t) { t.Put(t.index, t.Record(0) + 516, 4); }},
      {"last card points into another block", [](DamageTest& t) { t.Put(t.index, t.Record(2) + 516, t.DataPos(1) + 4); }},
      {"last card points at the start", [](DamageTest& t) { t.Put(t.index, t.Record(2) + 516, 0); }},
  };
  const std::string index0 = index, store0 = store;
  for (const Case& c : cases) {
    index = index0;
    store = store0;
    c.damage(*this);
    // The damaged files are written without Reopen, and a separate object opens them, so the
    // refused open can be checked on its own.
    WriteFile(IndexPath(), index);
    WriteFile(StorePath(), store);
    TDBQuarrin other;
    try {
      OpenIn(other, dir);
      ADD_FAILURE() << c.what << ": opened";
    } catch (const EDBQuarrinError& e) {
      // The error message must name both the data file and the index file.
      EXPECT_NE(e.Message().find("Common (EN).dbf"), std::string::npos) << e.Message();
      EXPECT_NE(e.Message().find("Common (EN).nav"), std::string::npos) << e.Message();
    }
    // Nothing was changed, and the refused pair is no longer open.
    EXPECT_EQ(ReadFile(IndexPath()), index) << c.what;
    EXPECT_EQ(ReadFile(StorePath()), store) << c.what;
    // RecordCount on the object whose open failed raises EInOutError, which shows that the pair
    // was left closed.
    EXPECT_THROW(other.RecordCount(), EInOutError) << c.what;
  }
}

TEST_F(DictionaryTest, DamageFarFromTheChangeStopsItBeforeAnyRecordMoves) {
  // More records than the index tail moves in one piece, with a damaged DataPos in the
  // piece that moves last: an insertion at the front (top piece first) and a deletion at
  // the front (bottom piece first).
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(Add(*db, u"k" + AnsiToWide(std::to_string(1000 + i))));
  const std::string index = ReadFile(IndexPath());
  const std::string store = ReadFile(StorePath());
  // Record 5 lies in the bottom piece, which an insertion at the front moves last. Record 290 lies
  // in the top piece, which a deletion at the front moves last. In both cases the files must be
  // byte for byte as before, so the whole tail has to be checked before the first piece moves.
  for (int damaged : {5, 290}) {
    std::string bad = index;
    // The damaged DataPos points 100 bytes past the end of the data file. Each round starts from
    // the clean index, so only one record is damaged at a time.
    EncodeFixed32(bad.data() + static_cast<size_t>(damaged) * kIndexRecordSize + 516,
                  static_cast<int32_t>(store.size()) + 100);
    WriteFile(IndexPath(), bad);
    Reopen();
    if (damaged < 100)
      EXPECT_THROW(Add(*db, u"a"), EDBQuarrinError);
    else {
      db->MoveTo(0);
      EXPECT_THROW(db->DeleteRecord(), EDBQuarrinError);
    }
    EXPECT_EQ(ReadFile(IndexPath()), bad) << damaged;
    EXPECT_EQ(ReadFile(StorePath()), store) << damaged;
  }
}

TEST_F(DamageTest, BlockThatDoesNotInflateIsReported) {
  // Offset 6 is the third byte of the zlib stream, after the four-byte N. The block length
  // therefore still fits, and only inflation fails.
  store[static_cast<size_t>(DataPos(1)) + 6] ^= 0x5a;  // inside block 1's zlib stream
  WritePair();
  ExpectReadFails<EDecompressionError>(*db, "flipped byte");
  // Record 2 has its own block, so it still reads back whole.
  EXPECT_EQ(ReadAt(*db, 2).data, DataFor(u"cow"));

  db->SetPassword(u"another password");  // keys read as other text, blocks do not inflate
  ExpectReadFails<EDecompressionError>(*db, "other password");
  EXPECT_NE(db->ReadKey(0), u"ant");
}

TEST_F(DamageTest, ZeroLengthBlockIsReported) {
  // Record 1's block becomes N = 0: no zlib stream at all.
  const int32_t pos = DataPos(1);
  // Record 1's block is replaced by four zero bytes, which is a block whose N is 0, and record 2's
  // block follows directly. Record 2's DataPos is then moved to pos + 4, so the blocks stay back
  // to back and only the empty block is wrong.
  store = store.substr(0, static_cast<size_t>(pos)) + std::string(4, '\0') + store.substr(static_cast<size_t>(DataPos(2)));
  Put(index, Record(2) + 516, pos + 4);
  WritePair();
  ExpectReadFails<EDecompressionError>(*db, "N = 0");
}

// The generator is seeded, so every run repeats the same damage. Each of the 150 rounds XORs one
// to four random bytes and sometimes cuts the data file, then tries open, reads, searches and a
// delete or an add. Any Exception is an accepted outcome.
TEST_F(DamageTest, RandomCorruptionGivesOnlyExceptions) {
  std::mt19937 rng(1320);
  const std::string index0 = index, store0 = store;
  for (int round = 0; round < 150; ++round) {
    index = index0;
    store = store0;
    for (int flips = 1 + static_cast<int>(rng() % 4); flips > 0; --flips) {
      std::string& target = rng() % 2 ? index : store;
      // XOR with a value from 1 to 255 changes the chosen byte.
      target[rng() % target.size()] ^= static_cast<char>(1 + rng() % 255);
    }
    if (rng() % 8 == 0) store.resize(rng() % store.size());
    WriteFile(IndexPath(), index);
    WriteFile(StorePath(), store);
    try {
      Reopen();
      const int n = db->RecordCount();
      for (int i = 0; i < n; ++i) {
        // Each read is caught on its own, so one damaged card does not skip the reads of the rest.
        try {
          ReadAt(*db, i);
        } catch (const Exception&) {
        }
      }
      for (const char16_t* text : {u"ant", u"bee", u"b", u"zzz"}) {
        try {
          db->KeyExists(text, n);
          db->FindNearest(text, n);
          db->FindSimilar(text, n);
        } catch (const Exception&) {
        }
      }
      db->MoveTo(static_cast<int>(rng() % 3));
      if (rng() % 2)
        db->DeleteRecord();
      else
        Add(*db, u"bat");
    } catch (const Exception&) {
      // the expected result for a damaged pair
    }
  }
}

// ---- Injected I/O failures ----

class FaultTest : public DictionaryTest {
protected:
  void SetUp() override {
    DictionaryTest::SetUp();
    // The faulty environment is attached before Open, so the pair's file access goes through env
    // from the start.
    db->SetEnv(&env);
    ASSERT_TRUE(db->Open());
    for (const char16_t* key : {u"ant", u"cow", u"eel"}) ASSERT_TRUE(Add(*db, key));
  }
  // Arms env through FailAt with an operation kind and a count, then runs one call, which must
  // raise EInOutError carrying EIO. Heal is called before the next case.
  template <typename F>
  void ExpectFailure(FaultyDictEnv::Op op, int n, F operation, const char* what) {
    env.FailAt(op, n);
    try {
      operation();
      ADD_FAILURE() << what << ": the failure did not come through";
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.ErrorCode, EIO) << what;
    }
    env.Heal();
  }
  FaultyDictEnv env;
};

TEST_F(FaultTest, FailuresPropagateAsInOutErrors) {
  using Op = FaultyDictEnv::Op;
  // The cases cover reads for keys, blocks and searches; writes for appends and for the moving
  // that inserting bee before cow and eel needs; and truncation through DeleteAll.
  ExpectFailure(Op::Read, 1, [&] { db->ReadKey(0); }, "key read");
  ExpectFailure(Op::Read, 2, [&] { ReadAt(*db, 0); }, "block read");
  ExpectFailure(Op::Read, 3, [&] { db->FindNearest(u"c", 3); }, "search");
  ExpectFailure(Op::Write, 1, [&] { Add(*db, u"zebra"); }, "append, block");
  ExpectFailure(Op::Write, 2, [&] { Add(*db, u"zebu"); }, "append, record");
  ExpectFailure(Op::Write, 3, [&] { Add(*db, u"bee"); }, "insert, moving");
  ExpectFailure(Op::Truncate, 1, [&] { db->DeleteAll(); }, "truncation");
}

TEST_F(FaultTest, FailedAppendIsRefusedCleanlyOnTheNextTry) {
  using Op = FaultyDictEnv::Op;
  ExpectFailure(Op::Write, 1, [&] { Add(*db, u"zebra"); }, "block write");
  // Nothing was written: the same card goes in afterwards.
  ASSERT_TRUE(Add(*db, u"zebra"));
  EXPECT_EQ(db->RecordCount(), 4);
  EXPECT_EQ(ReadAt(*db, 3).data, DataFor(u"zebra"));
}

TEST_F(FaultTest, OpenThroughAFailingEnvironmentLeavesThePairClosed) {
  // Every file open is refused with EACCES, so Open fails before either file is available.
  class NoFiles : public FaultyDictEnv {
  public:
    std::unique_ptr<TDictFile> OpenFile(const std::string&, TDictOpenMode) override {
      throw EInOutError(EACCES, "permission denied");
    }
  } noFiles;
  db->SetEnv(&noFiles);
  try {
    db->Open();
    FAIL() << "opened";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode, EACCES);
  }
  try {
    db->RecordCount();
    FAIL() << "pair still open";
  } catch (const EInOutError& e) {
    // Afterwards RecordCount raises the not-open code, so no partly opened pair remains.
    EXPECT_EQ(e.ErrorCode, kIoFileNotOpen);
  }
}

// One byte over kMaxInflatedSize is refused before anything is stored. Exactly kMaxInflatedSize is
// stored and inflates back whole, so the reading limit admits the largest card that writing
// accepts.
TEST(CardLimit, DataTooLargeForAnyCardIsRefused) {
  TempDir dir;
  dir.MakeLanguageFolder();
  TDBQuarrin db;
  ASSERT_TRUE(OpenIn(db, dir));
  TMemoryStream huge;
  huge.SetSize(static_cast<int64_t>(kMaxInflatedSize) + 1);
  EXPECT_THROW(db.AddRecord(u"big", huge, Offsets(), CodePages()), EDBQuarrinError);
  EXPECT_EQ(db.RecordCount(), 0);
  huge.SetSize(static_cast<int64_t>(kMaxInflatedSize));  // the largest card still reads back
  ASSERT_TRUE(db.AddRecord(u"big", huge, Offsets(), CodePages()));
  TMemoryStream key, data;
  db.MoveTo(0);
  db.ReadRecord(key, data, nullptr, nullptr);
  EXPECT_EQ(data.Size(), static_cast<int64_t>(kMaxInflatedSize));
}

}  // namespace
