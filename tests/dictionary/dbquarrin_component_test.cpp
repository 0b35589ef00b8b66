// The component: properties, the pair of files, the cursor, backups, a closed pair.

#include <unistd.h>

#include <functional>

#include "dbquarrin_test_util.h"
#include "platform/core/MessageHook.h"

namespace {

using namespace dbtest;

// Whether this process holds a handle on path.
bool HeldOpen(const fs::path& path) {
  // canonical resolves links and relative parts, so the comparison matches the absolute target
  // each descriptor link reports; it throws if path does not exist.
  const fs::path target = fs::canonical(path);
  // Each entry in /proc/self/fd is a link named by a descriptor number and pointing at the opened
  // file.
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    // A link that cannot be read is skipped through ec instead of stopping the scan with an
    // exception.
    const fs::path link = fs::read_symlink(entry.path(), ec);
    if (!ec && link == target) return true;
  }
  return false;
}

// Sets or clears the password environment setting for one scope. The destructor always unsets it,
// so no value leaks into later tests, but a value present before the test is not put back.
class EnvPassword {
public:
  explicit EnvPassword(const char* value) {
    if (value != nullptr)
      setenv("ORVANA_DICTIONARY_PASSWORD", value, 1);
    else
      unsetenv("ORVANA_DICTIONARY_PASSWORD");
  }
  ~EnvPassword() { unsetenv("ORVANA_DICTIONARY_PASSWORD"); }
};

// Checks a fresh component's defaults. The About text is fixed, and with the setting unset the
// password is a built-in 51-character ASCII string that every instance shares.
TEST(DBQuarrinProperties, DefaultsOfANewComponent) {
  // Clears the password setting so that Password returns the built-in value rather than one taken
  // from the environment.
  EnvPassword none(nullptr);
  TDBQuarrin db;
  EXPECT_EQ(db.About(), "Database \"Quarrin\" is version 1.0.0 (Aug, 2007)");
  // About is read-only in effect: SetAbout is accepted but the next line shows the text unchanged.
  db.SetAbout("something else");
  EXPECT_EQ(db.About(), "Database \"Quarrin\" is version 1.0.0 (Aug, 2007)");
  EXPECT_EQ(db.DatabaseName(), u"Common (EN)");
  EXPECT_EQ(db.InitialDir(), u"");
  EXPECT_EQ(db.RootDirStore(), u"store/");
  EXPECT_EQ(db.DefaultStoreExt(), u".dbf");
  EXPECT_EQ(db.DefaultIndexExt(), u".nav");
  EXPECT_EQ(db.DefaultChildFolder(), u"en/");
  EXPECT_TRUE(db.ChildrenArray().empty());
  EXPECT_FALSE(db.Active());
  EXPECT_FALSE(db.AutoBackUp());
  EXPECT_FALSE(db.Enabled());
  EXPECT_TRUE(db.Encryption());
  EXPECT_TRUE(db.ChildrenLevel());

  // Two components built in turn return the same string, so the built-in password does not vary
  // per instance.
  const std::u16string password = db.Password();
  EXPECT_EQ(password.size(), 51u);
  for (char16_t c : password) EXPECT_LT(c, 0x80);
  EXPECT_EQ(password, DefaultPassword());
  TDBQuarrin other;
  EXPECT_EQ(other.Password(), password);
}

// A non-empty setting replaces the built-in password. An empty one counts as unset, so the
// 51-character default comes back.
TEST(DBQuarrinProperties, PasswordSettingOverridesTheBuiltInSentence) {
  {
    EnvPassword set("my own key");
    EXPECT_EQ(TDBQuarrin().Password(), u"my own key");
  }
  {
    EnvPassword empty("");
    EXPECT_EQ(TDBQuarrin().Password().size(), 51u);
  }
}

// Each row pairs a setter with its getter through std::function, so one loop covers every string
// property on a new component.
TEST(DBQuarrinProperties, EmptyValuesAreIgnored) {
  struct Property {
    const char* name;
    std::function<void(TDBQuarrin&, const std::u16string&)> set;
    std::function<std::u16string(const TDBQuarrin&)> get;
  };
  const Property properties[] = {
      {"DatabaseName", &TDBQuarrin::SetDatabaseName, &TDBQuarrin::DatabaseName},
      {"InitialDir", &TDBQuarrin::SetInitialDir, &TDBQuarrin::InitialDir},
      {"RootDirStore", &TDBQuarrin::SetRootDirStore, &TDBQuarrin::RootDirStore},
      {"DefaultStoreExt", &TDBQuarrin::SetDefaultStoreExt, &TDBQuarrin::DefaultStoreExt},
      {"DefaultIndexExt", &TDBQuarrin::SetDefaultIndexExt, &TDBQuarrin::DefaultIndexExt},
      {"Password", &TDBQuarrin::SetPassword, &TDBQuarrin::Password},
      {"DefaultChildFolder", &TDBQuarrin::SetDefaultChildFolder, &TDBQuarrin::DefaultChildFolder},
  };
  for (const Property& p : properties) {
    TDBQuarrin db;
    p.set(db, u"value");
    EXPECT_EQ(p.get(db), u"value") << p.name;
    // Setting an empty string is ignored, so the getter still returns the earlier "value".
    p.set(db, u"");
    EXPECT_EQ(p.get(db), u"value") << p.name;
  }
}

TEST(DBQuarrinProperties, ChildrenArrayCopiesItemsAndIgnoresNull) {
  TDBQuarrin db;
  std::vector<std::u16string> children{u"ar", u"bg"};
  db.SetChildrenArray(&children);
  children.push_back(u"xx");  // the component keeps its own copy
  EXPECT_EQ(db.ChildrenArray(), (std::vector<std::u16string>{u"ar", u"bg"}));
  // A null pointer is ignored and leaves the two copied items in place.
  db.SetChildrenArray(nullptr);
  EXPECT_EQ(db.ChildrenArray().size(), 2u);
}

// Without SetActive(true), Open returns false and touches nothing on disk. The component stays
// closed, so RecordCount raises.
TEST(DBQuarrinOpen, InactiveComponentCreatesNothing) {
  TempDir dir;
  TDBQuarrin db;
  db.SetInitialDir(dir.Initial());
  EXPECT_FALSE(db.Open());
  EXPECT_TRUE(fs::is_empty(dir.Path()));
  EXPECT_THROW(db.RecordCount(), EInOutError);
}

// Open creates one folder per child name under store/ and an empty data and index pair in the
// language folder.
TEST(DBQuarrinOpen, CreatesFoldersAndAnEmptyPair) {
  TempDir dir;
  TDBQuarrin db;
  db.SetInitialDir(dir.Initial());
  db.SetDatabaseName(u"Common (DE)");
  db.SetDefaultChildFolder(u"de/");
  const std::vector<std::u16string> children{u"ar", u"fr"};
  db.SetChildrenArray(&children);
  fs::create_directories(dir.Path() / "store/de");  // the language folder itself is not created
  db.SetActive(true);
  ASSERT_TRUE(db.Open());

  EXPECT_TRUE(fs::is_directory(dir.Path() / "store/ar"));
  EXPECT_TRUE(fs::is_directory(dir.Path() / "store/fr"));
  // Paths are built as InitialDir + RootDirStore + DefaultChildFolder + DatabaseName + extension,
  // e.g. "store/de/" + "Common (DE)" + ".dbf" for the data file.
  EXPECT_EQ(db.ChildFolderPath(), u"store/de/");
  EXPECT_EQ(db.StorePath(), dir.Initial() + u"store/de/Common (DE).dbf");
  EXPECT_EQ(db.IndexPath(), dir.Initial() + u"store/de/Common (DE).nav");
  // A new pair is two zero-byte files, with no records and the cursor at 0.
  EXPECT_EQ(fs::file_size(dir.Path() / "store/de/Common (DE).dbf"), 0u);
  EXPECT_EQ(fs::file_size(dir.Path() / "store/de/Common (DE).nav"), 0u);
  EXPECT_EQ(db.RecordCount(), 0);
  EXPECT_EQ(db.RecNo(), 0);
}

// The "zz/" language folder does not exist. Open raises EInOutError carrying the system code
// ENOENT and leaves the component closed.
TEST(DBQuarrinOpen, MissingLanguageFolderFailsWithTheSystemCode) {
  TempDir dir;
  TDBQuarrin db;
  db.SetInitialDir(dir.Initial());
  db.SetDefaultChildFolder(u"zz/");
  db.SetActive(true);
  try {
    db.Open();
    FAIL() << "Open succeeded";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode, ENOENT);
  }
  EXPECT_THROW(db.RecordCount(), EInOutError);
}

// With one file of an existing pair removed, Open raises ENOENT naming the missing file. It
// neither recreates that file nor alters its partner. The loop removes the index and then the data
// file, restoring each afterwards so that each pass, and the final Reopen, starts from the intact
// pair.
TEST_F(DictionaryTest, LonePartnerIsRefusedAndLeftAlone) {
  Add(*db, u"house");
  // Destroys the fixture's component before the files are read and removed.
  db.reset();
  const std::string store = ReadFile(StorePath());
  for (const fs::path& gone : {IndexPath(), StorePath()}) {
    // kept is the partner of the file removed in this pass.
    const fs::path kept = gone == IndexPath() ? StorePath() : IndexPath();
    const std::string keptBytes = ReadFile(kept);
    const std::string goneBytes = ReadFile(gone);
    fs::remove(gone);
    TDBQuarrin lone;
    try {
      OpenIn(lone, dir);
      FAIL() << "Open succeeded without " << gone;
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.ErrorCode, ENOENT);
      EXPECT_NE(e.Message().find(gone.string()), std::string::npos) << e.Message();
    }
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_EQ(ReadFile(kept), keptBytes);
    EXPECT_THROW(lone.RecordCount(), EInOutError);
    WriteFile(gone, goneBytes);
  }
  Reopen();
  EXPECT_EQ(db->RecordCount(), 1);
}

TEST_F(DictionaryTest, PairWhoseCreationFailedHalfWayIsCreatedAgain) {
  // The data file is created, then the index cannot be: the lone empty data file holds
  // nothing, so the next Open must not refuse the pair for ever.
  class NoNewIndex : public FaultyDictEnv {
  public:
    // Fails only when a path ending in ".nav" is opened with CreateEmpty. Every other open goes
    // through FaultyDictEnv unchanged.
    std::unique_ptr<TDictFile> OpenFile(const std::string& path, TDictOpenMode mode) override {
      if (mode == TDictOpenMode::CreateEmpty && path.size() > 4 && path.substr(path.size() - 4) == ".nav")
        throw EInOutError(EMFILE, "too many open files");
      return FaultyDictEnv::OpenFile(path, mode);
    }
  } noNewIndex;
  fs::create_directories(dir.Path() / "store/de");
  TDBQuarrin fresh;
  fresh.SetDefaultChildFolder(u"de/");
  fresh.SetEnv(&noNewIndex);
  EXPECT_THROW(OpenIn(fresh, dir), EInOutError);
  ASSERT_TRUE(fs::exists(dir.Path() / "store/de/Common (EN).dbf"));
  // With the default environment back, Open creates the pair again instead of treating the lone
  // empty data file as a partner without its index.
  fresh.SetEnv(nullptr);
  ASSERT_TRUE(fresh.Open());
  EXPECT_EQ(fresh.RecordCount(), 0);
  ASSERT_TRUE(Add(fresh, u"house"));
  EXPECT_EQ(ReadAt(fresh, 0).data, DataFor(u"house"));
}

// Truncating the index to one record plus 7 bytes leaves a size that is not a whole number of
// index records. Open must refuse it with an EDBQuarrinError whose message holds "1327", and leave
// the component closed.
TEST_F(DictionaryTest, IndexOfAPartialRecordIsRefusedAtOpen) {
  Add(*db, u"house");
  db.reset();
  fs::resize_file(IndexPath(), kIndexRecordSize + 7);
  db = std::make_unique<TDBQuarrin>();
  db->SetInitialDir(dir.Initial());
  db->SetActive(true);
  // The inner try checks the message and rethrows, so EXPECT_THROW still sees the exception type.
  EXPECT_THROW(
      {
        try {
          db->Open();
        } catch (const EDBQuarrinError& e) {
          EXPECT_NE(e.Message().find("1327"), std::string::npos) << e.Message();
          throw;
        }
      },
      EDBQuarrinError);
  EXPECT_THROW(db->RecordCount(), EInOutError);
}

// A second Open on another child folder closes both handles of the first pair before using the
// new, empty de pair. Destroying the component releases the second pair too.
TEST_F(DictionaryTest, SecondOpenReleasesTheFirstPair) {
  Add(*db, u"house");
  EXPECT_TRUE(HeldOpen(IndexPath()));
  EXPECT_TRUE(HeldOpen(StorePath()));
  fs::create_directories(dir.Path() / "store/de");
  db->SetDefaultChildFolder(u"de/");
  ASSERT_TRUE(db->Open());
  EXPECT_FALSE(HeldOpen(IndexPath()));
  EXPECT_FALSE(HeldOpen(StorePath()));
  EXPECT_EQ(db->RecordCount(), 0);
  db.reset();
  EXPECT_FALSE(HeldOpen(dir.Path() / "store/de/Common (EN).nav"));
}

// Two components on the same files read the record count from the files, so each sees the other's
// changes without reopening. Keys are kept in order: "ant", added after "bee", becomes record 0.
TEST_F(DictionaryTest, TwoComponentsOnOnePairSeeEachOthersChanges) {
  TDBQuarrin other;
  ASSERT_TRUE(OpenIn(other, dir));
  Add(*db, u"bee");
  EXPECT_EQ(other.RecordCount(), 1);
  EXPECT_EQ(other.ReadKey(0), u"bee");
  Add(other, u"ant");
  EXPECT_EQ(db->ReadKey(0), u"ant");
  EXPECT_TRUE(db->KeyExists(u"bee", db->RecordCount()));
  EXPECT_EQ(ReadAt(*db, 0).data, DataFor(u"ant"));
  other.DeleteAll();
  EXPECT_EQ(db->RecordCount(), 0);
}

TEST_F(DictionaryTest, KeyReadsAfterTheOtherComponentEmptiedThePairFailCleanly) {
  // Many records, so that the old end lies pages beyond the emptied file's.
  for (int i = 0; i < 40; ++i) Add(*db, u"key" + AnsiToWide(std::to_string(100 + i)));
  // count is 40 here and stays stale after the other component empties the pair.
  const int count = db->RecordCount();
  EXPECT_EQ(db->ReadKey(count - 1), u"key139");
  TDBQuarrin other;
  ASSERT_TRUE(OpenIn(other, dir));
  other.DeleteAll();
  // A count taken before the other component's change: a record read fails, not crash
  // or read zeros; the searches count only the records still there.
  EXPECT_THROW(db->ReadKey(count - 1), EInOutError);
  EXPECT_FALSE(db->KeyExists(u"key120", count));
  // On an empty pair FindNearest gives 0 and FindSimilar gives -1 (not found), even though count
  // is still 40.
  EXPECT_EQ(db->FindNearest(u"key1", count), 0);
  EXPECT_EQ(db->FindSimilar(u"key120", count), -1);
  EXPECT_EQ(db->RecordCount(), 0);
  Add(other, u"key120");
  // The stale count of 40 does not stop the search, since it is bounded by the one record now
  // present.
  EXPECT_TRUE(db->KeyExists(u"key120", count));
}

// On an empty pair every move returns false and the cursor stays at 0.
TEST_F(DictionaryTest, NavigationMovesOnlyWithinTheRecords) {
  EXPECT_FALSE(db->First());
  EXPECT_FALSE(db->Prior());
  EXPECT_FALSE(db->Next());
  EXPECT_FALSE(db->Last());
  EXPECT_EQ(db->RecNo(), 0);

  for (const char16_t* key : {u"ant", u"bee", u"cow"}) Add(*db, key);
  // Each step places the cursor at from, applies move, and expects its result and the new RecNo.
  // For example, Next from 2 of 3 records returns false and stays at 2, and First from 0 also
  // returns false because the cursor does not move.
  struct Step {
    int from;
    bool (TDBQuarrin::*move)();
    bool moved;
    int to;
  };
  const Step steps[] = {
      {0, &TDBQuarrin::First, false, 0}, {0, &TDBQuarrin::Prior, false, 0}, {0, &TDBQuarrin::Next, true, 1},
      {1, &TDBQuarrin::Next, true, 2},   {2, &TDBQuarrin::Next, false, 2},  {2, &TDBQuarrin::Last, false, 2},
      {0, &TDBQuarrin::Last, true, 2},   {2, &TDBQuarrin::Prior, true, 1},  {2, &TDBQuarrin::First, true, 0},
  };
  for (const Step& s : steps) {
    db->MoveTo(s.from);
    // Calls the member function pointer on the component through the raw pointer.
    EXPECT_EQ((db.get()->*s.move)(), s.moved) << "from " << s.from;
    EXPECT_EQ(db->RecNo(), s.to) << "from " << s.from;
  }
  db->MoveTo(3);  // accepted without a check
  EXPECT_EQ(db->RecNo(), 3);
  TMemoryStream key, data;
  // With 3 records the valid positions are 0 to 2, so reading at 3 raises kIoReadBeyondEnd.
  try {
    db->ReadRecord(key, data, nullptr, nullptr);
    FAIL() << "read past the records";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode, kIoReadBeyondEnd);
  }
}

// With no pair open, each listed operation raises EInOutError with kIoFileNotOpen. ADD_FAILURE
// lets the loop go on and report every operation that ran.
TEST(DBQuarrinClosed, EveryOperationRaises103) {
  TDBQuarrin db;
  TMemoryStream s;
  // a is a read-only input for Add and Update. b and c are writable outputs that ReadRecord may
  // fill.
  const TDataArray a = Offsets();
  TDataArray b = Offsets();
  TDataArray c = CodePages();
  const std::pair<const char*, std::function<void()>> operations[] = {
      {"RecordCount", [&] { db.RecordCount(); }},
      {"RecNo", [&] { db.RecNo(); }},
      {"MoveTo", [&] { db.MoveTo(0); }},
      {"First", [&] { db.First(); }},
      {"Prior", [&] { db.Prior(); }},
      {"Next", [&] { db.Next(); }},
      {"Last", [&] { db.Last(); }},
      {"AddRecord", [&] { db.AddRecord(u"a", s, a, a); }},
      {"ReadRecord", [&] { db.ReadRecord(s, s, &b, &c); }},
      {"UpdateRecord", [&] { db.UpdateRecord(u"a", s, a, a); }},
      {"DeleteRecord", [&] { db.DeleteRecord(); }},
      {"DeleteAll", [&] { db.DeleteAll(); }},
      {"SameData", [&] { db.SameData(s); }},
      {"ReadKey", [&] { db.ReadKey(0); }},
      {"KeyExists", [&] { db.KeyExists(u"a", 1); }},
      {"FindInsertPos", [&] { db.FindInsertPos(u"a", 0); }},
      {"FindNearest", [&] { db.FindNearest(u"a", 0); }},
      {"SimilarExists", [&] { db.SimilarExists(u"a", 1); }},
      {"FindSimilar", [&] { db.FindSimilar(u"a", 1); }},
  };
  for (const auto& [name, operation] : operations) {
    try {
      operation();
      ADD_FAILURE() << name << " ran on a closed pair";
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.ErrorCode, kIoFileNotOpen) << name;
    }
  }
  EXPECT_NO_THROW(db.BackUp());  // AutoBackUp is off: nothing to copy
}

// --- Backups ---

class BackUpTest : public DictionaryTest {
protected:
  // Starts every backup test with three records and AutoBackUp on. Dialog messages are captured
  // instead of shown, and the previous handler is kept so TearDown can restore it.
  void SetUp() override {
    DictionaryTest::SetUp();
    for (const char16_t* key : {u"ant", u"bee", u"cow"}) Add(*db, key);
    db->SetAutoBackUp(true);
    previous = SetMessageHandler([this](TMsgDlgType type, const std::string& text) {
      messages.push_back(text);
      types.push_back(type);
    });
  }
  void TearDown() override { SetMessageHandler(previous); }
  // A backup file's name puts "~" after the dot of the data extension, so ".dbf" becomes ".~dbf".
  fs::path StoreBackup() const { return dir.Path() / "store/en/Common (EN).~dbf"; }
  fs::path IndexBackup() const { return dir.Path() / "store/en/Common (EN).~nav"; }

  TMessageHandler previous;
  std::vector<std::string> messages;
  std::vector<TMsgDlgType> types;
};

TEST_F(BackUpTest, NothingIsCopiedWithAutoBackUpOff) {
  db->SetAutoBackUp(false);
  Add(*db, u"dog");
  db->BackUp();
  EXPECT_FALSE(fs::exists(StoreBackup()));
  EXPECT_FALSE(fs::exists(IndexBackup()));
}

// Each change must leave backups equal to the pair as read just before it. The changed index
// proves the backup is the older state, not a copy taken afterwards.
TEST_F(BackUpTest, EveryChangeCopiesThePairAsItWasBefore) {
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"AddRecord", [&] { Add(*db, u"bat"); }},
      {"DeleteRecord",
       [&] {
         db->MoveTo(1);
         db->DeleteRecord();
       }},
      {"UpdateRecord",
       [&] {
         db->MoveTo(0);
         TMemoryStream s;
         s.WriteBuffer("new", 3);
         EXPECT_TRUE(db->UpdateRecord(u"zebra", s, Offsets(), CodePages()));
       }},
      {"DeleteAll", [&] { db->DeleteAll(); }},
  };
  for (const auto& [name, change] : changes) {
    const std::string store = ReadFile(StorePath());
    const std::string index = ReadFile(IndexPath());
    change();
    EXPECT_EQ(ReadFile(StoreBackup()), store) << name;
    EXPECT_EQ(ReadFile(IndexBackup()), index) << name;
    EXPECT_NE(ReadFile(IndexPath()), index) << name;
  }
  // Backups that succeed raise no message dialog.
  EXPECT_TRUE(messages.empty());
}

TEST_F(BackUpTest, BackupFollowsChangesMadeThroughAnotherHandle) {
  // After its first change the component refreshes only what its changes wrote; changes
  // from elsewhere, to the pair or to a backup, make it copy whole again.
  Add(*db, u"dog");
  // Three cases in order: another component changes the pair, the data backup is overwritten, and
  // nothing happens elsewhere. After each, the next Add must still back up the pair exactly as it
  // was.
  const std::pair<const char*, std::function<void()>> others[] = {
      {"pair changed elsewhere",
       [&] {
         TDBQuarrin other;
         OpenIn(other, dir);
         other.MoveTo(0);
         other.DeleteRecord();
         // A 500-character data value makes the other component's change differ in size as well as
         // content.
         Add(other, u"aardvark", std::string(500, 'z'));
       }},
      {"backup changed elsewhere", [&] { WriteFile(StoreBackup(), "scribbled over"); }},
      {"nothing elsewhere", [] {}},
  };
  // n gives each added key a distinct suffix: eel0, eel1, eel2.
  int n = 0;
  for (const auto& [name, other] : others) {
    other();
    const std::string store = ReadFile(StorePath());
    const std::string index = ReadFile(IndexPath());
    ASSERT_TRUE(Add(*db, u"eel" + AnsiToWide(std::to_string(n++)))) << name;
    EXPECT_EQ(ReadFile(StoreBackup()), store) << name;
    EXPECT_EQ(ReadFile(IndexBackup()), index) << name;
  }
}

TEST_F(BackUpTest, UnwritableBackupIsReportedOnceAndTheChangeIsMade) {
  // Makes a first backup so that an index backup exists to compare against later.
  db->BackUp();
  const std::string indexBackup = ReadFile(IndexBackup());
  fs::remove(StoreBackup());
  fs::create_directory(StoreBackup());  // cannot be replaced by a file, even by root
  // The failed copy is reported once as an mtError message, and the record is still added, giving
  // 4.
  ASSERT_TRUE(Add(*db, u"dog"));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "File transfer failed!\rError code = -4");
  EXPECT_EQ(types[0], TMsgDlgType::mtError);
  EXPECT_EQ(db->RecordCount(), 4);
  // The index backup is not replaced alone: it stays the partner of the older data copy.
  EXPECT_EQ(ReadFile(IndexBackup()), indexBackup);
}

// The data and index files are renamed to .dat and .idx, and the component is opened with matching
// extension properties. BackUp then writes .~dat and .~idx beside them, and the property keeps its
// set value.
TEST_F(BackUpTest, BackupNamesFollowTheExtensionProperties) {
  db.reset();
  fs::rename(StorePath(), dir.Path() / "store/en/Common (EN).dat");
  fs::rename(IndexPath(), dir.Path() / "store/en/Common (EN).idx");
  db = std::make_unique<TDBQuarrin>();
  db->SetInitialDir(dir.Initial());
  db->SetDefaultStoreExt(u".dat");
  db->SetDefaultIndexExt(u".idx");
  db->SetAutoBackUp(true);
  db->SetActive(true);
  ASSERT_TRUE(db->Open());
  db->BackUp();
  EXPECT_TRUE(fs::exists(dir.Path() / "store/en/Common (EN).~dat"));
  EXPECT_TRUE(fs::exists(dir.Path() / "store/en/Common (EN).~idx"));
  EXPECT_EQ(db->DefaultStoreExt(), u".dat");
}

}  // namespace
