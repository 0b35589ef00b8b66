// TDBQuarrin: the component, its properties, the pair of files, the cursor and the backups.
// The card operations are in DBQuarrin_records.cpp, the searches in DBQuarrin_search.cpp.

#include "dictionary/DBQuarrin.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "dictionary/DictJournal.h"
#include "dictionary/HelperRoutines.h"
#include "dictionary/LZFileCopy.h"
#include "dictionary/ZLibGlue.h"
#include "platform/core/MessageHook.h"
#include "platform/core/Random.h"
#include "platform/core/WideConv.h"

namespace {

constexpr char16_t kBuiltInPassword[] = u"Read a little each day and the words will find you.";
static_assert(sizeof(kBuiltInPassword) / sizeof(char16_t) - 1 == 51);

void SetIfNotEmpty(std::u16string& field, const std::u16string& value) {
  if (!value.empty()) field = value;
}

}  // namespace

std::u16string DefaultPassword() {
  const char* fromEnv = std::getenv("ORVANA_DICTIONARY_PASSWORD");
  if (fromEnv != nullptr && *fromEnv != '\0') return AnsiToWide(fromEnv);
  return kBuiltInPassword;
}

// --- TBufferStream ---

TBufferStream::TBufferStream(const void* Buffer, int64_t Size) {
  SetPointer(const_cast<void*>(Buffer), Size);
  FPosition = 0;
}

int64_t TBufferStream::Write(const void*, int64_t) {
  throw EStreamError("Cannot write to a read-only memory stream");
}

// --- Construction and properties ---

TDBQuarrin::TDBQuarrin() : FEnv(DefaultDictEnv()) {
  FDatabaseName = u"Common (EN)";
  FDefaultStoreExt = u".dbf";
  FDefaultIndexExt = u".nav";
  FRootDirStore = u"store/";
  FDefaultChildFolder = u"en/";
  FPassword = DefaultPassword();
}

TDBQuarrin::~TDBQuarrin() {
  if (FActive) CloseFiles();
}

std::string TDBQuarrin::About() const { return "Database \"Quarrin\" is version 1.0.0 (Aug, 2007)"; }

void TDBQuarrin::SetDatabaseName(const std::u16string& Value) { SetIfNotEmpty(FDatabaseName, Value); }
void TDBQuarrin::SetInitialDir(const std::u16string& Value) { SetIfNotEmpty(FInitialDir, Value); }
void TDBQuarrin::SetRootDirStore(const std::u16string& Value) { SetIfNotEmpty(FRootDirStore, Value); }
void TDBQuarrin::SetDefaultStoreExt(const std::u16string& Value) { SetIfNotEmpty(FDefaultStoreExt, Value); }
void TDBQuarrin::SetDefaultIndexExt(const std::u16string& Value) { SetIfNotEmpty(FDefaultIndexExt, Value); }
void TDBQuarrin::SetPassword(const std::u16string& Value) { SetIfNotEmpty(FPassword, Value); }
void TDBQuarrin::SetDefaultChildFolder(const std::u16string& Value) { SetIfNotEmpty(FDefaultChildFolder, Value); }

void TDBQuarrin::SetChildrenArray(const std::vector<std::u16string>* Value) {
  if (Value != nullptr) FChildrenArray = *Value;
}

void TDBQuarrin::SetEnv(TDictEnv* Env) { FEnv = Env != nullptr ? Env : DefaultDictEnv(); }

// --- The pair ---

void TDBQuarrin::CheckOpen() const {
  if (!FIndexFile || !FStoreFile) throw EInOutError(kIoFileNotOpen);
}

void TDBQuarrin::CloseFiles() {
  ForgetIndexBytes();
  FIndexFile.reset();
  FStoreFile.reset();
  FPairLock.reset();
}

void TDBQuarrin::Close() {
  CloseFiles();
  FActive = false;
}

void TDBQuarrin::CreateFolder(const std::u16string& Path) {
  const std::string path = WideToAnsi(Path);
  if (!FEnv->DirectoryExists(path)) FEnv->CreateDir(path);  // a failure shows later, at the open
}

bool TDBQuarrin::Open() {
  if (!FActive) return false;
  CloseFiles();

  CreateFolder(FInitialDir + FRootDirStore);
  for (const std::u16string& name : FChildrenArray) CreateFolder(FInitialDir + FRootDirStore + name);

  FChildFolderPath = FRootDirStore + FDefaultChildFolder;
  FStorePath = FInitialDir + FChildFolderPath + FDatabaseName + FDefaultStoreExt;
  FIndexPath = FInitialDir + FChildFolderPath + FDatabaseName + FDefaultIndexExt;
  const std::string storePath = WideToAnsi(FStorePath);
  const std::string indexPath = WideToAnsi(FIndexPath);

  // Nobody changes the pair while it is checked and a change cut off is rolled back.
  const std::string lockPath = ReplaceExtension(storePath, ".lck");
  std::unique_ptr<TDictPairLock> lock = FEnv->OpenPairLock(lockPath);
  if (lock && !lock->Lock(true, kPairLockWaitMs)) RaiseBusy();

  bool storeExists = FEnv->FileExists(storePath);
  bool indexExists = FEnv->FileExists(indexPath);
  if (storeExists != indexExists) {
    // An empty lone file holds nothing: what a creation of the pair that failed half-way
    // leaves. The pair is created afresh.
    if (FEnv->OpenFile(storeExists ? storePath : indexPath, TDictOpenMode::ReadOnly)->Size() == 0)
      storeExists = indexExists = false;
  }
  if (storeExists != indexExists) {
    // One file cannot be used without the other; creating the partner would hide the loss.
    const std::string& missing = storeExists ? indexPath : storePath;
    const std::string& present = storeExists ? storePath : indexPath;
    throw EInOutError(ENOENT, "Dictionary file missing: " + missing + " (its partner " + present + " exists)");
  }
  // Where no lock can be made (a read-only medium or folder) nothing may change the pair.
  if (!lock && !storeExists)
    throw EInOutError(EACCES, "The dictionary " + storePath + " cannot be made: its lock file " + lockPath +
                                  " cannot be made");
  const TDictOpenMode mode = !lock                ? TDictOpenMode::ReadOnly
                             : storeExists ? TDictOpenMode::OpenExisting
                                           : TDictOpenMode::CreateEmpty;
  std::unique_ptr<TDictFile> store;
  std::unique_ptr<TDictFile> index;
  bool readOnly = mode == TDictOpenMode::ReadOnly;
  try {
    store = FEnv->OpenFile(storePath, mode);
    index = FEnv->OpenFile(indexPath, mode);
  } catch (const EInOutError& e) {
    // Read-only files or media: the dictionary can still be looked up; changes are refused.
    if (mode != TDictOpenMode::OpenExisting || (e.ErrorCode != EACCES && e.ErrorCode != EROFS && e.ErrorCode != EPERM))
      throw;
    store = FEnv->OpenFile(storePath, TDictOpenMode::ReadOnly);
    index = FEnv->OpenFile(indexPath, TDictOpenMode::ReadOnly);
    readOnly = true;
  }
  // A change cut off (the process killed, the power gone) is undone before anything reads.
  if (storeExists)
    TDictJournal::Recover(*FEnv, JournalPath(), StoreFolder(), *store, *index, storePath, indexPath, readOnly);
  if (lock && (lock->Counter() & 1) != 0 && !readOnly) MarkCounter(*lock, false);
  const std::string damage = QuickCheck(*store, *index);
  if (!damage.empty())
    throw EDBQuarrinError("Damaged dictionary " + storePath + " and " + indexPath + ": " + damage);
  if (!readOnly) {
    // A backup switch cut off is completed (or its copies cleared) while nobody else runs one.
    try {
      FinishBackupSwitch();
    } catch (const EInOutError&) {
      // The next change tries again.
    }
  }
  if (lock) lock->Unlock();

  FStoreFile = std::move(store);
  FIndexFile = std::move(index);
  FPairLock = std::move(lock);
  FReadOnly = readOnly;
  FBackupValid = false;
  FWriting = 0;
  FSharedRead = false;
  FSeenCounter = FPairLock ? FPairLock->Counter() : 0;
  FLockGeneration = FPairLock ? FPairLock->Generation() : 0;
  FReadIndex = -1;
  FCursorSeen = FSeenCounter;
  FCursor = 0;
  FStorePos = 0;
  return true;
}

int TDBQuarrin::RecordCount() {
  CheckOpen();
  return ReadConsistently([&] { return static_cast<int>(IndexBytes(false) / kIndexRecordSize); });
}

int64_t TDBQuarrin::StoreSize() { return FStoreFile->Size(); }

// --- The cursor ---

int TDBQuarrin::RecNo() {
  CheckOpen();
  return FCursor;
}

void TDBQuarrin::MoveTo(int Index) {
  CheckOpen();
  PlaceCursor(Index);
}

bool TDBQuarrin::First() {
  CheckOpen();
  if (FCursor <= 0) return false;
  PlaceCursor(0);
  return true;
}

bool TDBQuarrin::Prior() {
  CheckOpen();
  if (FCursor <= 0) return false;
  PlaceCursor(FCursor - 1);
  return true;
}

bool TDBQuarrin::Next() {
  if (FCursor >= RecordCount() - 1) return false;
  PlaceCursor(FCursor + 1);
  return true;
}

bool TDBQuarrin::Last() {
  const int last = RecordCount() - 1;
  if (FCursor >= last) return false;
  PlaceCursor(last);
  return true;
}

void TDBQuarrin::PlaceCursor(int Index) {
  FCursor = Index;
  if (Index != FReadIndex) FCursorSeen = FSeenCounter;
}

void TDBQuarrin::NoteSeenAt(int Index, const std::u16string* Form) {
  if (Index != FReadIndex || FWriting > 0 || FSeenCounter == FReadSeen) return;
  // After a change, the read card's place showed its own key again, or something else:
  // then a cursor put back there could mean either card.
  if (Form != nullptr && CompareKeys(*Form, FReadForm) == 0 && !FReadDoubtful)
    FReadSeen = FSeenCounter;
  else
    FReadDoubtful = true;
}

void TDBQuarrin::CursorAfterChange(const std::u16string* Form) {
  const uint64_t now = FPairLock ? FPairLock->Counter() : 0;
  FReadIndex = Form != nullptr ? FCursor : -1;
  if (Form != nullptr) FReadForm = *Form;
  FReadSeen = FCursorSeen = now;
  FReadDoubtful = false;
}

// --- Backups ---

void TDBQuarrin::BackUp() {
  if (!FAutoBackUp) return;
  if (!FIndexFile || !FStoreFile) {
    ShowMessageDlg(TMsgDlgType::mtError, "File transfer failed!\rError code = -1");
    return;
  }
  // Under the lock: another process's backup of the same pair must not run at once.
  TWriteHold hold(*this);
  const std::string store = WideToAnsi(FStorePath);
  const std::string index = WideToAnsi(FIndexPath);
  const std::string storeBackup = BackupName(FDefaultStoreExt);
  const std::string indexBackup = BackupName(FDefaultIndexExt);
  try {
    FinishBackupSwitch();
  } catch (const EInOutError& e) {
    ReportBackupFailure(-4, e.Message());
    return;
  }
  // A backup is only ever replaced by a whole pair with no change pending: a damaged pair
  // must not overwrite the last good copy.
  if (FEnv->FileExists(JournalPath())) {
    ShowMessageDlg(TMsgDlgType::mtError, "The dictionary " + store +
                                             " is in the middle of a change: its backup is kept as it was.");
    return;
  }
  // Anything but this component's own changes may have touched the pair since its last
  // backup: then it is read whole before it replaces the backup.
  if (!FBackupValid || FBackupStamps != StampFiles(store, index, storeBackup, indexBackup)) {
    const std::string damage = WholeCheck();
    if (!damage.empty()) {
      FBackupValid = false;
      ShowMessageDlg(TMsgDlgType::mtError, "The dictionary " + store + " is damaged (" + damage +
                                               "): its backup is kept as it was.");
      return;
    }
  }
  FBackupValid = false;
  // The new pair goes under temporary names, flushed; a marker then says that both are
  // whole, and only then do they take the backup names (see FinishBackupSwitch). A copy
  // that fails (a full disk) leaves the older backup pair as it was.
  const std::string storeTemporary = storeBackup + ".tmp";
  const std::string indexTemporary = indexBackup + ".tmp";
  const std::string marker = BackupMarkerPath();
  std::string failure;
  int code = TransferDictFile(*FEnv, *FStoreFile, storeTemporary, failure);
  if (code == 0) code = TransferDictFile(*FEnv, *FIndexFile, indexTemporary, failure);
  if (code == 0) {
    try {
      FEnv->SyncDirectory(StoreFolder());
      FEnv->OpenFile(marker, TDictOpenMode::CreateEmpty);
      FEnv->SyncDirectory(StoreFolder());
    } catch (const EInOutError& e) {
      code = -4;
      failure = e.Message();
    }
  }
  if (code != 0) {
    for (const std::string* name : {&marker, &storeTemporary, &indexTemporary}) {
      try {
        if (FEnv->FileExists(*name)) FEnv->DeleteFile(*name);
      } catch (const EInOutError&) {
        // Removed by the next backup, which clears what a copy cut off left.
      }
    }
    ReportBackupFailure(code, failure);
    return;
  }
  try {
    FinishBackupSwitch();
  } catch (const EInOutError& e) {
    // The marker stays: the next Open or change completes the switch.
    ReportBackupFailure(-4, e.Message());
    return;
  }
  MarkBackupCurrent(store, index, storeBackup, indexBackup);
}

std::string TDBQuarrin::BackupMarkerPath() const { return ReplaceExtension(WideToAnsi(FStorePath), ".~bkp"); }

void TDBQuarrin::FinishBackupSwitch() {
  const std::string storeBackup = BackupName(FDefaultStoreExt);
  const std::string indexBackup = BackupName(FDefaultIndexExt);
  const std::string temporaries[] = {storeBackup + ".tmp", indexBackup + ".tmp"};
  if (!FEnv->FileExists(BackupMarkerPath())) {
    // Copies cut off before they were both whole: the backup names hold the older pair.
    for (const std::string& name : temporaries)
      if (FEnv->FileExists(name)) FEnv->DeleteFile(name);
    return;
  }
  // Both copies are whole: the one not yet renamed takes its name.
  if (FEnv->FileExists(temporaries[0])) FEnv->RenameFile(temporaries[0], storeBackup);
  if (FEnv->FileExists(temporaries[1])) FEnv->RenameFile(temporaries[1], indexBackup);
  FEnv->SyncDirectory(StoreFolder());
  // Gone for good before any new copy begins: a marker beside copies cut off would make
  // them the backup.
  FEnv->DeleteFile(BackupMarkerPath());
  FEnv->SyncDirectory(StoreFolder());
}

void TDBQuarrin::ReportBackupFailure(int Code, const std::string& Failure) {
  ShowMessageDlg(TMsgDlgType::mtError, "File transfer failed!\rError code = " + std::to_string(Code));
  std::fprintf(stderr, "The backup of the dictionary %s was not made (%s): the backup pair is kept as it was.\n",
               WideToAnsi(FStorePath).c_str(), Failure.c_str());
}

std::vector<int64_t> TDBQuarrin::StampFiles(const std::string& Store, const std::string& Index,
                                            const std::string& StoreBackup, const std::string& IndexBackup) {
  std::vector<int64_t> stamps;
  for (const std::string* path : {&Store, &Index, &StoreBackup, &IndexBackup}) {
    struct stat st {};
    if (::stat(path->c_str(), &st) != 0) return {};
    stamps.insert(stamps.end(), {static_cast<int64_t>(st.st_ino), static_cast<int64_t>(st.st_size),
                                 static_cast<int64_t>(st.st_mtim.tv_sec), static_cast<int64_t>(st.st_mtim.tv_nsec)});
  }
  return stamps;
}

void TDBQuarrin::MarkBackupCurrent(const std::string& Store, const std::string& Index, const std::string& StoreBackup,
                                   const std::string& IndexBackup) {
  FBackupStamps = StampFiles(Store, Index, StoreBackup, IndexBackup);
  FBackupValid = !FBackupStamps.empty();
}

void TDBQuarrin::NoteChangeForBackup() {
  if (!FBackupValid) return;
  FBackupStamps = StampFiles(WideToAnsi(FStorePath), WideToAnsi(FIndexPath), BackupName(FDefaultStoreExt),
                             BackupName(FDefaultIndexExt));
  FBackupValid = !FBackupStamps.empty();
}

std::string TDBQuarrin::BackupName(const std::u16string& Ext) const {
  // ".dbf" gives ".~dbf"; both backups take the data file's base name.
  return ReplaceExtension(WideToAnsi(FStorePath), ".~" + WideToAnsi(Ext.substr(1)));
}

std::string TDBQuarrin::QuickCheck(TDictFile& Store, TDictFile& Index) {
  const int64_t indexBytes = Index.Size();
  const int64_t storeBytes = Store.Size();
  if (indexBytes % kIndexRecordSize != 0)
    return "the index's size " + std::to_string(indexBytes) + " is not a multiple of " +
           std::to_string(kIndexRecordSize) + " bytes";
  const int64_t count = indexBytes / kIndexRecordSize;
  if (count == 0)
    return storeBytes == 0 ? std::string()
                           : "the index holds no card but the data file holds " + std::to_string(storeBytes) + " bytes";
  uint8_t field[4];
  auto dataPos = [&](int64_t record) -> int64_t {
    if (Index.ReadAt(record * kIndexRecordSize + TIndexRecord::kDataPosOffset, field, 4) != 4) return -1;
    return DecodeFixed32(field);
  };
  if (const int64_t first = dataPos(0); first != 0)
    return "the first card's data lies at offset " + std::to_string(first) + ", not at the start of the data file";
  const int64_t last = dataPos(count - 1);
  if (last < 0 || last + kBlockHeaderSize > storeBytes || Store.ReadAt(last, field, 4) != 4)
    return "the last card's data at offset " + std::to_string(last) + " lies outside the data file of " +
           std::to_string(storeBytes) + " bytes";
  const int64_t end = last + kBlockHeaderSize + static_cast<int64_t>(DecodeFixed32(field));
  if (end > storeBytes || end < last + kBlockHeaderSize)
    return "the last card's data block runs past the data file's end at " + std::to_string(storeBytes) + " bytes";
  if (end < storeBytes)
    return "the data file holds " + std::to_string(storeBytes - end) + " bytes more than the index accounts for";
  return {};
}

std::string TDBQuarrin::WholeCheck() {
  try {
    const std::string quick = QuickCheck(*FStoreFile, *FIndexFile);
    if (!quick.empty()) return quick;
    const int64_t storeBytes = StoreSize();
    const int count = static_cast<int>(FIndexFile->Size() / kIndexRecordSize);
    int64_t expected = 0;
    TIndexRecord record;
    std::vector<uint8_t> packed;
    std::u16string previous;
    for (int i = 0; i < count; ++i) {
      ReadIndexAt(i, record);
      CheckKeyLength(record.KeyLength(), i);
      std::u16string form = ComparisonForm(record.KeyText(), record.KeyLength(), i);
      // Keys out of order break every binary search.
      if (i > 0 && CompareKeys(previous, form) > 0)
        return "the keys of records " + std::to_string(i - 1) + " and " + std::to_string(i) + " are out of order";
      previous = std::move(form);
      if (record.DataPos() != expected)
        return "record " + std::to_string(i) + " points to offset " + std::to_string(record.DataPos()) +
               " where its block should lie at " + std::to_string(expected);
      const int32_t n = BlockSizeAt(expected, storeBytes);
      packed.resize(static_cast<size_t>(n));
      if (FStoreFile->ReadAt(expected + kBlockHeaderSize, packed.data(), n) != n)
        return "the data block of record " + std::to_string(i) + " ends early";
      CryptBuffer(packed.data(), n, FPassword);
      try {
        ZDecompressBuffer(packed.data(), packed.size());
      } catch (const Exception& e) {
        return "the data of record " + std::to_string(i) + " does not unpack: " + e.Message();
      }
      expected += kBlockHeaderSize + n;
    }
    return {};
  } catch (const Exception& e) {
    return e.Message();
  }
}

// --- The pair lock ---

void TDBQuarrin::RaiseBusy() const {
  throw EInOutError(EBUSY, "The dictionary " + WideToAnsi(FStorePath) +
                               " is being changed by another program and stayed busy for " +
                               std::to_string(kPairLockWaitMs / 1000) + " seconds: try again later");
}

void TDBQuarrin::SettleCutChange() {
  const bool cut = (FPairLock->Counter() & 1) != 0;
  if (!cut && !FEnv->FileExists(JournalPath())) return;
  if (TDictJournal::Recover(*FEnv, JournalPath(), StoreFolder(), *FStoreFile, *FIndexFile, WideToAnsi(FStorePath),
                            WideToAnsi(FIndexPath), FReadOnly))
    FBackupValid = false;
  if (cut && !FReadOnly) MarkCounter(*FPairLock, false);
}

void TDBQuarrin::MarkCounter(TDictPairLock& Lock, bool Running) {
  // Another program may cut the lock file meanwhile: the counter it gets back is odd.
  do Lock.Bump();
  while (((Lock.Counter() & 1) != 0) != Running);
}

void TDBQuarrin::LockTaken() {
  if (FPairLock->Generation() == FLockGeneration) return;
  // Another lock file: no counter seen on the one before tells anything now.
  FLockGeneration = FPairLock->Generation();
  ForgetIndexBytes();
  FSeenCounter = FReadSeen = FCursorSeen = 1;
}

void TDBQuarrin::BeginWrite() {
  if (FWriting++ > 0 || !FPairLock) return;
  try {
    if (!FPairLock->Lock(true, kPairLockWaitMs)) RaiseBusy();
    LockTaken();
  } catch (...) {
    --FWriting;
    throw;
  }
  try {
    SettleCutChange();
  } catch (...) {
    EndWrite();
    throw;
  }
}

void TDBQuarrin::EndWrite() {
  if (--FWriting == 0 && FPairLock) FPairLock->Unlock();
}

bool TDBQuarrin::Unchanged(uint64_t Before) {
  std::atomic_thread_fence(std::memory_order_acquire);
  return FPairLock->Counter() == Before;
}

void TDBQuarrin::BeginSharedRead() {
  for (int round = 0; round < 3; ++round) {
    if (!FPairLock->Lock(false, kPairLockWaitMs)) RaiseBusy();
    LockTaken();
    // Odd while nobody changes the pair: a change cut off, settled under the exclusive lock
    // first. Where that cannot be, a pair without a journal is whole as it stands.
    if ((FPairLock->Counter() & 1) == 0 || (FReadOnly && !FEnv->FileExists(JournalPath()))) {
      FSharedRead = true;
      return;
    }
    FPairLock->Unlock();
    TWriteHold settle(*this);
  }
  RaiseBusy();
}

void TDBQuarrin::CheckCursorCurrent() {
  if (!FPairLock) return;
  const uint64_t now = FPairLock->Counter();
  if (FReadIndex != FCursor) {
    if (now == FCursorSeen) return;
  } else if (now == FReadSeen) {
    return;
  } else if (!FReadDoubtful) {
    // The card the caller read at the cursor is found again by its key, wherever other
    // changes moved it; under the lock nothing moves it meanwhile.
    const int count = RecordCount();
    const int p = count == 0 ? 0 : LowerBound(FReadForm, count, -1);
    if (p < count && CompareKeys(ReadKey(p), FReadForm) == 0) {
      FCursor = FReadIndex = p;
      FReadSeen = now;
      return;
    }
  }
  throw EInOutError(EAGAIN, "The dictionary " + WideToAnsi(FStorePath) +
                                " was changed by another program since its card was read: the card was not changed");
}

void TDBQuarrin::EndSharedRead() {
  FSharedRead = false;
  if (FPairLock) FPairLock->Unlock();
}

// --- Changes ---

std::string TDBQuarrin::JournalPath() const { return ReplaceExtension(WideToAnsi(FStorePath), ".jnl"); }

std::string TDBQuarrin::StoreFolder() const {
  const std::string store = WideToAnsi(FStorePath);
  const size_t slash = store.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : store.substr(0, slash + 1);
}

void TDBQuarrin::CheckWritable() const {
  if (FReadOnly)
    throw EInOutError(EACCES, "The dictionary " + WideToAnsi(FStorePath) +
                                  " is read-only (its files or medium cannot be written): it cannot be changed");
}

void TDBQuarrin::RunChange(int64_t StoreFrom, int64_t IndexFrom, int64_t StoreNeed, int64_t IndexNeed,
                           const std::function<void()>& Body) {
  // The counter is odd from before the journal to after the commit or rollback: readers in
  // other processes read again when it moved, and one left odd marks a change cut off.
  TDictPairLock* lock = FPairLock.get();
  const uint64_t before = lock ? lock->Counter() : 0;
  if (lock) MarkCounter(*lock, true);
  // A change that failed and was rolled back leaves the pair as it was: what the cursor
  // knew of it still holds.
  auto unchanged = [&] {
    if (!lock) return;
    MarkCounter(*lock, false);
    Seen(lock->Counter());
    if (FReadSeen == before) FReadSeen = FSeenCounter;
    if (FCursorSeen == before) FCursorSeen = FSeenCounter;
  };
  TDictJournal journal(*FEnv, JournalPath(), StoreFolder());
  try {
    journal.Begin(*FStoreFile, *FIndexFile, StoreFrom, IndexFrom);
  } catch (...) {
    unchanged();
    throw;
  }
  try {
    FStoreFile->Reserve(StoreNeed);
    FIndexFile->Reserve(IndexNeed);
    Body();
    journal.Commit(*FStoreFile, *FIndexFile);
    if (lock) {
      MarkCounter(*lock, false);
      Seen(lock->Counter());
    }
    NoteChangeForBackup();
  } catch (...) {
    FBackupValid = false;
    try {
      journal.Rollback(*FStoreFile, *FIndexFile);
      unchanged();
    } catch (...) {
      // The journal stays in place; no read may see the half-changed pair until an Open
      // rolls it back.
      CloseFiles();
    }
    throw;
  }
}

// --- Index records ---

void TDBQuarrin::ReadIndexAt(int Index, TIndexRecord& Record) {
  CheckOpen();
  const int64_t offset = static_cast<int64_t>(Index) * kIndexRecordSize;
  if (Index < 0 || FIndexFile->ReadAt(offset, Record.Bytes.data(), kIndexRecordSize) != kIndexRecordSize)
    RaiseNoRecord(Index);
}

void TDBQuarrin::RaiseNoRecord(int Index) {
  throw EInOutError(kIoReadBeyondEnd, "Read beyond end of file: no dictionary record " + std::to_string(Index));
}

void TDBQuarrin::WriteIndexAt(int Index, const TIndexRecord& Record) {
  ForgetIndexBytes();
  FIndexFile->WriteAt(static_cast<int64_t>(Index) * kIndexRecordSize, Record.Bytes.data(), kIndexRecordSize);
}

void TDBQuarrin::CheckKeyLength(int32_t length, int Index) {
  if (length < 0 || length > kKeyTextSize || length % 2 != 0)
    throw EDBQuarrinError("Damaged dictionary: record " + std::to_string(Index) + " has a key length of " +
                          std::to_string(length) + " bytes");
}

void TDBQuarrin::CryptBuffer(void* Buffer, int Count, const std::u16string& Password) {
  const size_t length = Password.size();
  if (length == 0 || Count <= 0) return;
  auto* p = static_cast<uint8_t*>(Buffer);
  size_t unit = 1 % length;
  for (int k = 0; k < Count; ++k) {
    p[k] ^= static_cast<uint8_t>(Password[unit]);
    if (++unit == length) unit = 0;
  }
}
