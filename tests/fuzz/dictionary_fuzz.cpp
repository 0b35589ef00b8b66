// Opens an arbitrary pair of dictionary files and runs the reads and searches over it,
// then one insertion and one deletion. The engine's exceptions are the expected result for
// a damaged pair; a crash, a sanitizer report or a hang is a finding.

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "dictionary/DBQuarrin.h"
#include "tests/fuzz/dictionary_fuzz_input.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMaxRecordsRead = 64;

// A folder of its own for the process; each run creates it and removes it again, since
// libFuzzer may end the process without running exit handlers.
const fs::path& Folder() {
  static const fs::path folder = (fs::temp_directory_path() / "orvana-dict-fuzz-").string() + std::to_string(getpid());
  return folder;
}

void WriteWhole(const fs::path& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) std::abort();
  if (!bytes.empty() && ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
  ::close(fd);
}

template <typename F>
void Try(F f) {
  try {
    f();
  } catch (const Exception&) {
  }
}

void Run(TDBQuarrin& db) {
  const int count = db.RecordCount();
  db.First();
  db.Next();
  db.Last();
  db.Prior();
  for (int i = 0; i < count && i < kMaxRecordsRead; ++i) {
    Try([&] {
      db.MoveTo(i);
      TMemoryStream key, data;
      TDataArray offsets(kSegmentCount), codePages(kSegmentCount);
      db.ReadRecord(key, data, &offsets, &codePages);
      db.SameData(data);
    });
  }
  for (const char16_t* text : {u"", u"a", u"bee", u"house", u"\uffff"}) {
    Try([&] { db.KeyExists(text, count); });
    Try([&] { db.FindNearest(text, count); });
    Try([&] { db.FindInsertPos(text, count); });
    Try([&] { db.FindSimilar(text, count); });
  }
  Try([&] {
    TMemoryStream data;
    data.WriteBuffer("fuzz", 4);
    db.AddRecord(u"bat", data, TDataArray(kSegmentCount), TDataArray(kSegmentCount));
  });
  Try([&] {
    db.MoveTo(0);
    db.DeleteRecord();
  });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  unsetenv("ORVANA_DICTIONARY_PASSWORD");  // the seeds are written under the built-in key
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const DictionaryFuzzInput input = SplitDictionaryInput(bytes, size);
  fs::create_directories(Folder() / "store/en");
  WriteWhole(Folder() / "store/en/Common (EN).nav", input.index);
  WriteWhole(Folder() / "store/en/Common (EN).dbf", input.data);
  TDBQuarrin db;
  db.SetInitialDir(Folder().u16string() + u"/");
  db.SetEnv(UnflushedDictEnv());  // a scratch pair: waiting on the disk would only slow the run
  db.SetActive(true);
  Try([&] {
    db.Open();
    Run(db);
  });
  std::error_code ignored;
  fs::remove_all(Folder(), ignored);
  return 0;
}
