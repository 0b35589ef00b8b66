#include "dictionary/DictJournal.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "dictionary/Coding.h"
#include "dictionary/DBQuarrin.h"

namespace {

constexpr char kMagic[8] = {'O', 'r', 'v', 'J', 'n', 'l', '0', '1'};
constexpr int64_t kHeaderSize = 40;
constexpr int64_t kTrailerSize = 4;
constexpr int64_t kChunk = 1 << 20;

void EncodeFixed64(uint8_t* dst, int64_t value) {
  EncodeFixed32(dst, static_cast<int32_t>(static_cast<uint64_t>(value)));
  EncodeFixed32(dst + 4, static_cast<int32_t>(static_cast<uint64_t>(value) >> 32));
}

int64_t DecodeFixed64(const uint8_t* src) {
  return static_cast<int64_t>(static_cast<uint32_t>(DecodeFixed32(src)) |
                              static_cast<uint64_t>(static_cast<uint32_t>(DecodeFixed32(src + 4))) << 32);
}

struct Header {
  int64_t storeSize = 0, indexSize = 0, storeFrom = 0, indexFrom = 0;
  int64_t StoreBytes() const { return storeSize - storeFrom; }
  int64_t IndexBytes() const { return indexSize - indexFrom; }
};

uint32_t Crc(uint32_t crc, const uint8_t* p, int64_t n) {
  return static_cast<uint32_t>(crc32(crc, p, static_cast<uInt>(n)));
}

// Copies count bytes from source at from to dest at to, adding them to crc.
void CopyRange(TDictFile& source, int64_t from, TDictFile& dest, int64_t to, int64_t count, std::vector<uint8_t>& buffer,
               uint32_t& crc) {
  for (int64_t done = 0; done < count;) {
    const int64_t n = std::min(kChunk, count - done);
    buffer.resize(static_cast<size_t>(n));
    if (source.ReadAt(from + done, buffer.data(), n) != n)
      throw EInOutError(kIoReadBeyondEnd, "Read beyond end of file while the change was being saved");
    crc = Crc(crc, buffer.data(), n);
    dest.WriteAt(to + done, buffer.data(), n);
    done += n;
  }
}

}  // namespace

TDictJournal::TDictJournal(TDictEnv& Env, std::string Path, std::string Folder)
    : FEnv(Env), FPath(std::move(Path)), FFolder(std::move(Folder)) {}

TDictJournal::~TDictJournal() = default;

void TDictJournal::Begin(TDictFile& Store, TDictFile& Index, int64_t StoreFrom, int64_t IndexFrom) {
  Header h;
  h.storeSize = Store.Size();
  h.indexSize = Index.Size();
  h.storeFrom = std::clamp<int64_t>(StoreFrom, 0, h.storeSize);
  h.indexFrom = std::clamp<int64_t>(IndexFrom, 0, h.indexSize);

  const std::string temporary = FPath + ".tmp";
  std::unique_ptr<TDictFile> file = FEnv.OpenFile(temporary, TDictOpenMode::CreateEmpty);
  // Held from before the rename to the removal: an Open elsewhere sees the change is alive.
  file->TryLock();
  uint8_t header[kHeaderSize];
  std::copy(std::begin(kMagic), std::end(kMagic), header);
  EncodeFixed64(header + 8, h.storeSize);
  EncodeFixed64(header + 16, h.indexSize);
  EncodeFixed64(header + 24, h.storeFrom);
  EncodeFixed64(header + 32, h.indexFrom);
  file->Reserve(kHeaderSize + h.StoreBytes() + h.IndexBytes() + kTrailerSize);
  file->WriteAt(0, header, kHeaderSize);
  uint32_t crc = Crc(static_cast<uint32_t>(crc32(0, nullptr, 0)), header, kHeaderSize);
  std::vector<uint8_t> buffer;
  CopyRange(Store, h.storeFrom, *file, kHeaderSize, h.StoreBytes(), buffer, crc);
  CopyRange(Index, h.indexFrom, *file, kHeaderSize + h.StoreBytes(), h.IndexBytes(), buffer, crc);
  uint8_t trailer[kTrailerSize];
  EncodeFixed32(trailer, static_cast<int32_t>(crc));
  file->WriteAt(kHeaderSize + h.StoreBytes() + h.IndexBytes(), trailer, kTrailerSize);
  file->Sync();
  FEnv.RenameFile(temporary, FPath);
  FFile = std::move(file);
  try {
    FEnv.SyncDirectory(FFolder);
  } catch (...) {
    // Not known to be on the device: the change must not start. The pair is untouched.
    Remove();
    throw;
  }
}

void TDictJournal::Remove() {
  FEnv.DeleteFile(FPath);
  FFile.reset();
  try {
    FEnv.SyncDirectory(FFolder);
  } catch (const Exception&) {
    // The journal's name is gone for every process; only a power cut could bring it back,
    // and then it rolls back to a state that was whole too.
  }
}

void TDictJournal::Commit(TDictFile& Store, TDictFile& Index) {
  Store.Sync();
  Index.Sync();
  Remove();
}

void TDictJournal::Rollback(TDictFile& Store, TDictFile& Index) {
  if (!FFile) return;
  Restore(*FFile, Store, Index, FPath);
  Remove();
}

void TDictJournal::Restore(TDictFile& Journal, TDictFile& Store, TDictFile& Index, const std::string& What) {
  auto damaged = [&](const std::string& why) {
    throw EDBQuarrinError("Damaged rollback journal " + What + ": " + why);
  };
  const int64_t size = Journal.Size();
  uint8_t header[kHeaderSize];
  if (size < kHeaderSize + kTrailerSize || Journal.ReadAt(0, header, kHeaderSize) != kHeaderSize ||
      !std::equal(std::begin(kMagic), std::end(kMagic), header))
    damaged("it is too short or not a journal");
  Header h;
  h.storeSize = DecodeFixed64(header + 8);
  h.indexSize = DecodeFixed64(header + 16);
  h.storeFrom = DecodeFixed64(header + 24);
  h.indexFrom = DecodeFixed64(header + 32);
  if (h.storeFrom < 0 || h.indexFrom < 0 || h.StoreBytes() < 0 || h.IndexBytes() < 0 ||
      kHeaderSize + h.StoreBytes() + h.IndexBytes() + kTrailerSize != size)
    damaged("its sizes do not match its length of " + std::to_string(size) + " bytes");
  // The whole journal is checked before the first byte goes back.
  uint32_t crc = static_cast<uint32_t>(crc32(0, nullptr, 0));
  std::vector<uint8_t> buffer;
  for (int64_t done = 0; done < size - kTrailerSize;) {
    const int64_t n = std::min(kChunk, size - kTrailerSize - done);
    buffer.resize(static_cast<size_t>(n));
    if (Journal.ReadAt(done, buffer.data(), n) != n) damaged("it ends early");
    crc = Crc(crc, buffer.data(), n);
    done += n;
  }
  uint8_t trailer[kTrailerSize];
  if (Journal.ReadAt(size - kTrailerSize, trailer, kTrailerSize) != kTrailerSize ||
      static_cast<uint32_t>(DecodeFixed32(trailer)) != crc)
    damaged("its checksum does not match");

  uint32_t ignored = 0;
  CopyRange(Journal, kHeaderSize, Store, h.storeFrom, h.StoreBytes(), buffer, ignored);
  CopyRange(Journal, kHeaderSize + h.StoreBytes(), Index, h.indexFrom, h.IndexBytes(), buffer, ignored);
  Store.Truncate(h.storeSize);
  Index.Truncate(h.indexSize);
  Store.Sync();
  Index.Sync();
}

bool TDictJournal::Recover(TDictEnv& Env, const std::string& Path, const std::string& Folder, TDictFile& Store,
                           TDictFile& Index, const std::string& StorePath, const std::string& IndexPath,
                           bool ReadOnly) {
  if (!Env.FileExists(Path)) return false;
  const std::string what = Path + " of the dictionary " + StorePath + " and " + IndexPath;
  std::unique_ptr<TDictFile> journal;
  try {
    journal = Env.OpenFile(Path, ReadOnly ? TDictOpenMode::ReadOnly : TDictOpenMode::OpenExisting);
  } catch (const EInOutError& e) {
    if (e.ErrorCode == ENOENT) return false;  // its change ended meanwhile
    throw;
  }
  // Locked: a change in another process is running; its own rollback or commit ends it.
  // Unlinked once locked: that change ended between our look and our lock.
  if (!journal->TryLock() || !journal->Linked()) return false;
  if (ReadOnly)
    throw EDBQuarrinError("The dictionary " + StorePath + " and " + IndexPath +
                          " holds an interrupted change and is read-only, so it cannot be rolled back (journal " +
                          Path + ")");
  Restore(*journal, Store, Index, what);
  Env.DeleteFile(Path);
  Env.SyncDirectory(Folder);
  return true;
}
