// The seed corpus of the dictionary fuzz target: small pairs written by the engine itself.
// Each seed must open and read back whole. With ORVANA_WRITE_FUZZ_SEEDS=1 in the
// environment the test writes the seeds anew first.

#include <map>

#include "dbquarrin_test_util.h"
#include "tests/fuzz/dictionary_fuzz_input.h"

namespace {

using namespace dbtest;

// The corpus sits beside the test data folder, one file per seed named after it. The seeds are
// read back from here whether or not this run rewrote them.
const fs::path kCorpus = fs::path(ORVANA_TEST_DATA) / "../fuzz/corpus/dictionary";

struct Seed {
  const char* name;
  std::vector<std::pair<std::u16string, std::string>> cards;
};

// The seeds cover an empty pair, a key holding "@", one with CR LF, one with blanks around it, an
// empty data block and a non-Latin key. Keys are unique within each seed, since the check maps
// keys to data.
const Seed kSeeds[] = {
    {"empty", {}},
    {"one_card", {{u"house", "Haus@Gebaeude"}}},
    {"lines_and_blanks", {{u"a@b", "two words"}, {u"cat\r\nfeline", "Katze"}, {u"  dog ", ""}}},
    {"similar_keys",
     {{u"apple", "Apfel"}, {u"house", "Haus"}, {u"houses", "Haeuser"}, {u"mouse", "Maus"}, {u"\u0434\u043e\u043c", "Haus"}}},
};

// Builds the pair with the engine in a throwaway folder. The inner scope destroys db before the
// two files are read and joined into one fuzz input.
void WriteSeed(const Seed& seed) {
  TempDir dir;
  dir.MakeLanguageFolder();
  {
    TDBQuarrin db;
    ASSERT_TRUE(OpenIn(db, dir));
    for (const auto& [key, data] : seed.cards) ASSERT_TRUE(Add(db, key, data));
  }
  fs::create_directories(kCorpus);
  WriteFile(kCorpus / seed.name, JoinDictionaryInput(ReadFile(dir.Path() / "store/en/Common (EN).nav"),
                                                     ReadFile(dir.Path() / "store/en/Common (EN).dbf")));
}

TEST(DictionaryFuzzSeeds, EverySeedIsAWholePair) {
  // Clears ORVANA_DICTIONARY_PASSWORD before any seed is written or opened, so a value set in the
  // environment plays no part in the run.
  unsetenv("ORVANA_DICTIONARY_PASSWORD");
  const char* write = std::getenv("ORVANA_WRITE_FUZZ_SEEDS");
  for (const Seed& seed : kSeeds) {
    if (write != nullptr && std::string(write) == "1") WriteSeed(seed);
    const std::string bytes = ReadFile(kCorpus / seed.name);
    const DictionaryFuzzInput input =
        SplitDictionaryInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    TempDir dir;
    dir.MakeLanguageFolder();
    WriteFile(dir.Path() / "store/en/Common (EN).nav", input.index);
    WriteFile(dir.Path() / "store/en/Common (EN).dbf", input.data);
    TDBQuarrin db;
    ASSERT_TRUE(OpenIn(db, dir)) << seed.name;
    ASSERT_EQ(db.RecordCount(), static_cast<int>(seed.cards.size())) << seed.name;
    // Cards are matched by key, not position, since the order the engine keeps need not follow the
    // seed's list.
    const std::map<std::u16string, std::string> expected(seed.cards.begin(), seed.cards.end());
    for (int i = 0; i < db.RecordCount(); ++i) {
      const Card card = ReadAt(db, i);
      // The stored key bytes are UTF-16LE and are turned back into a string before the lookup.
      const auto it = expected.find(FromUtf16Le(card.key));
      ASSERT_NE(it, expected.end()) << seed.name << " " << i;
      EXPECT_EQ(card.data, it->second) << seed.name << " " << i;
    }
  }
}

}  // namespace
