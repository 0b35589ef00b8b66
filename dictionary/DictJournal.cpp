#include "dictionary/DictJournal.h"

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

}  // namespace

struct TDictJournal::Header {
  int64_t storeSize = 0, indexSize = 0, storeFrom = 0, indexFrom = 0;
  int64_t StoreBytes() const { return storeSize - storeFrom; }
  int64_t IndexBytes() const { return indexSize - indexFrom; }
};

namespace {

// The journal's checksum: four independent multiply-rotate lanes over 8-byte words, so it
// runs at memory speed on tails of many megabytes. It finds damage, not attacks.
class Checksum {
public:
  void Add(const uint8_t* p, int64_t n) {
    for (; n > 0 && FPending > 0; --n) Push(*p++);
    // The lanes in registers: four independent chains the processor runs side by side.
    uint64_t a = FLanes[0], b = FLanes[1], c = FLanes[2], d = FLanes[3];
    const int64_t groups = n / 32;
    for (int64_t g = 0; g < groups; ++g, p += 32) {
      a = Step(a, Load(p));
      b = Step(b, Load(p + 8));
      c = Step(c, Load(p + 16));
      d = Step(d, Load(p + 24));
    }
    FLanes[0] = a, FLanes[1] = b, FLanes[2] = c, FLanes[3] = d;
    FTotal += static_cast<uint64_t>(groups) * 32;
    n -= groups * 32;
    for (; n > 0; --n) Push(*p++);
  }
  uint32_t Value() const {
    uint64_t h = FTotal * 0x9E3779B97F4A7C15ull;
    for (int lane = 0; lane < 4; ++lane) h = (h ^ FLanes[lane]) * 0xBF58476D1CE4E5B9ull;
    for (int i = 0; i < FPending; ++i) h = (h ^ FBytes[i]) * 0x94D049BB133111EBull;
    h ^= h >> 31;
    return static_cast<uint32_t>(h ^ (h >> 32));
  }

private:
  static uint64_t Load(const uint8_t* p) {
    return static_cast<uint32_t>(DecodeFixed32(p)) | static_cast<uint64_t>(static_cast<uint32_t>(DecodeFixed32(p + 4))) << 32;
  }
  static uint64_t Step(uint64_t lane, uint64_t word) {
    const uint64_t h = lane ^ (word * 0x9E3779B97F4A7C15ull);
    return ((h << 31) | (h >> 33)) * 0xC2B2AE3D27D4EB4Full;
  }
  void Mix(int lane, uint64_t word) {
    FLanes[lane] = Step(FLanes[lane], word);
    FTotal += 8;
  }
  // Bytes that do not fill a group of 32 wait here, so the value does not depend on how
  // the stream was cut into pieces.
  void Push(uint8_t byte) {
    FBytes[FPending++] = byte;
    if (FPending == 32) {
      FPending = 0;
      for (int lane = 0; lane < 4; ++lane) Mix(lane, Load(FBytes + 8 * lane));
    }
  }

  uint64_t FLanes[4] = {1, 2, 3, 4};
  uint64_t FTotal = 0;
  uint8_t FBytes[32] = {};
  int FPending = 0;
};

// Copies count bytes from source at from to dest at to, adding them to sum.
void CopyRange(TDictFile& source, int64_t from, TDictFile& dest, int64_t to, int64_t count, std::vector<uint8_t>& buffer,
               Checksum& sum) {
  for (int64_t done = 0; done < count;) {
    const int64_t n = std::min(kChunk, count - done);
    buffer.resize(static_cast<size_t>(n));
    if (source.ReadAt(from + done, buffer.data(), n) != n)
      throw EInOutError(kIoReadBeyondEnd, "Read beyond end of file while the change was being saved");
    sum.Add(buffer.data(), n);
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

  // A name of this change's own: another process's journal in the making is never
  // truncated or renamed under it.
  const std::string temporary = UniqueTemporaryName(FPath);
  std::unique_ptr<TDictFile> file = FEnv.OpenFile(temporary, TDictOpenMode::CreateEmpty);
  // Held from before the rename to the removal: an Open elsewhere sees the change is alive.
  if (!file->TryLock()) {
    FEnv.DeleteFile(temporary);
    throw EInOutError(EBUSY, "The journal " + temporary + " is in use by another program");
  }
  try {
    WriteJournal(*file, Store, Index, h);
    FEnv.RenameFile(temporary, FPath);
  } catch (...) {
    try {
      FEnv.DeleteFile(temporary);
    } catch (...) {
    }
    throw;
  }
  FFile = std::move(file);
  try {
    FEnv.SyncDirectory(FFolder);
  } catch (...) {
    // Not known to be on the device: the change must not start. The pair is untouched.
    Remove();
    throw;
  }
}

void TDictJournal::WriteJournal(TDictFile& file, TDictFile& Store, TDictFile& Index, const Header& h) {
  uint8_t header[kHeaderSize];
  std::copy(std::begin(kMagic), std::end(kMagic), header);
  EncodeFixed64(header + 8, h.storeSize);
  EncodeFixed64(header + 16, h.indexSize);
  EncodeFixed64(header + 24, h.storeFrom);
  EncodeFixed64(header + 32, h.indexFrom);
  file.Reserve(kHeaderSize + h.StoreBytes() + h.IndexBytes() + kTrailerSize);
  file.WriteAt(0, header, kHeaderSize);
  Checksum sum;
  sum.Add(header, kHeaderSize);
  std::vector<uint8_t> buffer;
  CopyRange(Store, h.storeFrom, file, kHeaderSize, h.StoreBytes(), buffer, sum);
  CopyRange(Index, h.indexFrom, file, kHeaderSize + h.StoreBytes(), h.IndexBytes(), buffer, sum);
  uint8_t trailer[kTrailerSize];
  EncodeFixed32(trailer, static_cast<int32_t>(sum.Value()));
  file.WriteAt(kHeaderSize + h.StoreBytes() + h.IndexBytes(), trailer, kTrailerSize);
  file.Sync();
}

void TDictJournal::Remove() {
  // The removal is not flushed on its own: the next change's journal flushes the folder.
  // Should a power cut bring this journal back meanwhile, it rolls the pair back to the
  // whole state before this change.
  FEnv.DeleteFile(FPath);
  FFile.reset();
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
  Checksum sum;
  std::vector<uint8_t> buffer;
  for (int64_t done = 0; done < size - kTrailerSize;) {
    const int64_t n = std::min(kChunk, size - kTrailerSize - done);
    buffer.resize(static_cast<size_t>(n));
    if (Journal.ReadAt(done, buffer.data(), n) != n) damaged("it ends early");
    sum.Add(buffer.data(), n);
    done += n;
  }
  uint8_t trailer[kTrailerSize];
  if (Journal.ReadAt(size - kTrailerSize, trailer, kTrailerSize) != kTrailerSize ||
      static_cast<uint32_t>(DecodeFixed32(trailer)) != sum.Value())
    damaged("its checksum does not match");

  Checksum ignored;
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
