#pragma once
// TDBQuarrin: the word-card database component. One instance keeps one dictionary, a pair
// of files in a language folder (see DictRecord.h for their records):
//   InitialDir + RootDirStore + DefaultChildFolder + DatabaseName + DefaultIndexExt  (keys)
//   InitialDir + RootDirStore + DefaultChildFolder + DatabaseName + DefaultStoreExt  (data)
// Paths are joined as they stand, so folder properties end in "/".
//
// A card is a key (UTF-16, at most 256 code units), a data stream and two arrays of
// exactly 100 Int32, SegmentOffsets and SegmentCodePages; the engine stores them as given.
// Keys are ordered and found by their comparison form (ReadKey): the stored key's first
// line, "@" read as a blank, blanks collapsed (CollapseSpaces), compared by code unit.
//
// Rules of use:
// - Set Active, then Open. Open opens the pair, or creates both files when neither exists.
// - REQUIRES an open pair: every operation but the constructor, the destructor, Open, BackUp
//   and the property accessors. On a closed pair they raise EInOutError(103).
// - Changes made through another handle are seen at once: RecordCount and the key reads
//   ask the files, except that the index's size and the keys of the searches' first steps
//   are kept while the pair lock's change counter has not moved (every change, in any
//   process, moves it); a pair without the lock keeps nothing. Writes are unbuffered.
// - One cursor (RecNo, 0-based). Reads past the last record raise EInOutError(100).
//   Searches leave the cursor one past the last record they read: MoveTo before reading.
// - File errors raise EInOutError with errno; a damaged pair raises EDBQuarrinError (or
//   EDecompressionError for a block that does not inflate). Nothing is caught inside.
// - AddRecord, UpdateRecord, DeleteRecord and DeleteAll each happen whole or not at all:
//   before the pair is touched, a rollback journal (Common (EN).jnl beside the data file)
//   holds every byte the change will overwrite and both sizes, flushed to the device; space
//   is reserved before anything moves. A change that fails is rolled back before its error
//   comes through; a change cut off (process killed, power gone) is rolled back by the next
//   Open. The journal is removed when the change ends. The file format is unchanged.
// - With AutoBackUp, those changes first copy both files to Common (EN).~dbf / .~nav beside
//   the data file: under temporary names, flushed, then switched into place by steps that
//   leave the backup names one whole pair, before or after, whatever kill or failure
//   strikes (a switch cut off is completed by the next Open or backup). A pair that fails
//   the whole check (or has a change pending) is not copied over the last backups; that
//   and a failed copy are shown to the user (the failed file and the system's reason go
//   to standard error), and the change goes on.
// - A pair whose files cannot be opened for writing, or whose lock file can be neither
//   opened nor made (a read-only medium), opens read-only: it can be read and searched, and
//   every change raises EInOutError(EACCES) saying it is read-only.
// - Other processes may use the pair at the same time. Each change (with its search for
//   the card's place and its backup) holds the pair lock (Common (EN).lck beside the data
//   file, see TDictPairLock) exclusively; a second writer waits up to kPairLockWaitMs and
//   then gets EInOutError(EBUSY) naming the dictionary. Reads check the lock's change
//   counter around themselves and, when a change ran meanwhile, read again under the shared
//   lock: every read sees the pair as it was before a change or after it. A change another
//   process left cut off is rolled back by the next change, or read under the lock.
//   Searches ask the index its size once per call, count no record beyond it, and read the
//   keys through a mapping guarded against the file being cut under it
//   (see TDictFile::BeginReads). A lock file another program removed or replaced is
//   followed to the one at its path at the next lock (and by reads now and then); one that
//   cannot be used (a folder, a FIFO, a link) raises EInOutError naming it, from Open or
//   from the change, and nothing is written.
// - Not re-entrant; one thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "dictionary/DictFile.h"
#include "dictionary/DictRecord.h"
#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"

using TDataArray = std::vector<int32_t>;
// A plain byte buffer held in 16-bit units.
using TAnnotation = std::vector<uint16_t>;

// Data blocks while they move within the data file.
struct TFloatRec {
  int32_t Size = 0;
  TAnnotation Data;
};

// A damaged dictionary pair, or a card the engine refuses to store.
class EDBQuarrinError : public Exception {
public:
  using Exception::Exception;
};

// A read-only stream over a buffer that stays the caller's.
class TBufferStream : public TCustomMemoryStream {
public:
  TBufferStream(const void* Buffer, int64_t Size);
  // Raises EStreamError "Cannot write to a read-only memory stream".
  int64_t Write(const void* Buffer, int64_t Count) override;
};

// The built-in scrambling key: a fixed 51-character sentence, or the value of the
// environment variable ORVANA_DICTIONARY_PASSWORD when that is set and not empty.
// Every new component takes it as its Password.
std::u16string DefaultPassword();

// How long a change waits for another process's change of the same pair to end.
inline constexpr int kPairLockWaitMs = 10000;

struct TWriteHold;

class TDBQuarrin {
public:
  TDBQuarrin();
  ~TDBQuarrin();
  TDBQuarrin(const TDBQuarrin&) = delete;
  TDBQuarrin& operator=(const TDBQuarrin&) = delete;

  // --- Properties. Setters of strings ignore an empty value. ---
  std::string About() const;
  void SetAbout(const std::string&) {}
  const std::u16string& DatabaseName() const { return FDatabaseName; }
  void SetDatabaseName(const std::u16string& Value);
  const std::u16string& InitialDir() const { return FInitialDir; }
  void SetInitialDir(const std::u16string& Value);
  const std::u16string& RootDirStore() const { return FRootDirStore; }
  void SetRootDirStore(const std::u16string& Value);
  const std::u16string& DefaultStoreExt() const { return FDefaultStoreExt; }
  void SetDefaultStoreExt(const std::u16string& Value);
  const std::u16string& DefaultIndexExt() const { return FDefaultIndexExt; }
  void SetDefaultIndexExt(const std::u16string& Value);
  const std::u16string& Password() const { return FPassword; }
  void SetPassword(const std::u16string& Value);
  const std::u16string& DefaultChildFolder() const { return FDefaultChildFolder; }
  void SetDefaultChildFolder(const std::u16string& Value);
  // Folders that Open creates under RootDirStore. A null value is ignored.
  const std::vector<std::u16string>& ChildrenArray() const { return FChildrenArray; }
  void SetChildrenArray(const std::vector<std::u16string>* Value);

  bool AutoBackUp() const { return FAutoBackUp; }
  void SetAutoBackUp(bool Value) { FAutoBackUp = Value; }
  // Stored only: no operation reads Enabled, Encryption (scrambling always applies) or
  // ChildrenLevel.
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  bool Encryption() const { return FEncryption; }
  void SetEncryption(bool Value) { FEncryption = Value; }
  bool ChildrenLevel() const { return FChildrenLevel; }
  void SetChildrenLevel(bool Value) { FChildrenLevel = Value; }
  bool Active() const { return FActive; }
  void SetActive(bool Value) { FActive = Value; }
  // Closes the pair, if one is open, and clears Active: no dictionary until the next Open.
  void Close();

  // Built by Open.
  const std::u16string& StorePath() const { return FStorePath; }
  const std::u16string& IndexPath() const { return FIndexPath; }
  const std::u16string& ChildFolderPath() const { return FChildFolderPath; }

  // The file environment of later Opens; null restores the default. Not owned.
  void SetEnv(TDictEnv* Env);

  // --- The pair and the cursor ---

  // False (and nothing done) while Active is false. Otherwise closes an open pair, creates
  // the store folder and the ChildrenArray folders when missing (failures ignored), and
  // opens the pair, or creates both files empty when neither exists. A pair of which only
  // one file exists is refused (EInOutError ENOENT naming the missing file) and nothing is
  // created, unless that file is empty (then both are created). A journal left by a change
  // cut off is rolled back first; a damaged journal is refused (EDBQuarrinError naming it
  // and the pair), and nothing is changed. Then, under the pair lock, what can be seen
  // cheaply is checked: an index whose size is not a multiple of 1320, a first card not at
  // the start of the data file, a last card whose block does not end the data file (it runs
  // past it, or the data file holds more than the index accounts for) are refused with
  // EDBQuarrinError naming both files. Files that cannot be written open read-only. A
  // backup switch cut off is completed. After a failure the pair is closed. Cursor: 0.
  bool Open();
  // Index file size / 1320.
  int RecordCount();
  int RecNo();
  // No range check: a later read where no record is raises EInOutError(100).
  void MoveTo(int Index);
  // True when the cursor moved: to 0 / RecNo - 1 / RecNo + 1 / RecordCount - 1.
  bool First();
  bool Prior();
  bool Next();
  bool Last();
  // Copies both files to their backup names when AutoBackUp is true, unless the open pair
  // is damaged or a change is pending (then the old backups stay; a message says so). A
  // pair that anything but this component's own changes touched since its last backup is
  // checked whole first: every record and every block reads and decodes, and the keys
  // stand in order. Runs under the pair lock; on a closed pair it only reports the failure.
  void BackUp();

  // --- Cards ---

  // Inserts the card in the order of comparison forms, placed by Key's own form (the text
  // is stored as given); false (files unchanged) when a stored key has the same form. Cursor: on the new card; when refused, one past the record holding
  // the key. Raises EDBQuarrinError, before anything is written, for a key longer than
  // 256 code units or with no first line, arrays not of 100 entries, or data larger than
  // kMaxInflatedSize.
  bool AddRecord(const std::u16string& Key, TStream& Data, const TDataArray& Offsets,
                 const TDataArray& CodePages);
  // A card for AddRecords: the key and data as AddRecord takes them.
  struct TNewCard {
    std::u16string Key;
    std::string Data;
    TDataArray Offsets;
    TDataArray CodePages;
  };
  // Adds the cards as ONE change: whole or not at all, with one journal, one set of flushes
  // and one backup, however many cards. The pair ends as AddRecord called for each card in
  // the order given would leave it: a card whose key form is stored already, or held by an
  // earlier card of the group, is refused. The result tells for each card whether it was
  // added. Every card is checked (as AddRecord does) before anything is written; one that
  // fails raises and nothing is added. Cursor: on the last card added, else unchanged.
  std::vector<bool> AddRecords(const std::vector<TNewCard>& Cards);
  // Raises as AddRecord does for a card it refuses before writing (key, arrays, data size).
  static void CheckNewCard(const TNewCard& Card);
  // Reads the card at the cursor: KeyStream gets the stored key's bytes at its position
  // (then its position is 0), DataStream's content becomes the data (its position kept,
  // within the new size). The arrays are filled when both are given and not empty; then
  // each must have 100 entries. Nothing happens on an empty dictionary. Cursor: unchanged.
  void ReadRecord(TStream& KeyStream, TStream& DataStream, TDataArray* Offsets, TDataArray* CodePages);
  // Replaces the card at the cursor, which then takes the sorted place of Key; the cursor
  // ends on it. False when nothing was stored: an empty dictionary, or Key's form held by
  // another card (the card at the cursor stays, the cursor too). Remove and insertion are
  // one change: it happens whole or not at all. Refuses input as AddRecord does.
  // One backup, of the state before the update.
  bool UpdateRecord(const std::u16string& Key, TStream& Data, const TDataArray& Offsets,
                    const TDataArray& CodePages);
  // REQUIRES: 0 <= RecNo < RecordCount (else EInOutError(100)) unless empty. Cursor: the
  // same index, or the new last record, never below 0.
  // UpdateRecord and DeleteRecord act on the card ReadRecord read at the cursor (or the
  // card the last AddRecord or UpdateRecord left it on), whatever other reads ran since:
  // when another process changed the pair since that read, the card is found again by its
  // key and changed where it now lies. A cursor moved elsewhere acts where it stands only
  // while the pair is as it was when the cursor was moved. Otherwise (the card gone, or a
  // later ReadKey or search saw another card at the read card's place) they raise
  // EInOutError(EAGAIN) naming the dictionary and change nothing, and the caller finds the
  // card again.
  void DeleteRecord();
  // Empties both files. Cursor: 0.
  void DeleteAll();
  // Whether the card at the cursor holds exactly Data's whole content. Cursor: unchanged.
  bool SameData(TStream& Data);

  // --- Keys and searches. Count is the number of records (RecordCount). ---

  // The comparison form of record Index. Cursor: Index + 1.
  std::u16string ReadKey(int Index);
  // False when Count (or the index) holds no record.
  bool KeyExists(const std::u16string& Text, int Count);
  // The last record whose key sorts before Text (or equals it); 0 when Text sorts before
  // or at the first key, Count - 1 when after every key.
  int FindInsertPos(const std::u16string& Text, int Count);
  // The first record whose key begins with Text, else as FindInsertPos.
  // Every search counts no record beyond the index's end, should another process have
  // removed cards since Count was taken.
  int FindNearest(const std::u16string& Text, int Count);
  // Whether a record on Text's binary-search path is similar to Text, and the first such
  // record or -1 (-1 when there is no record).
  bool SimilarExists(const std::u16string& Text, int Count);
  int FindSimilar(const std::u16string& Text, int Count);

  // The code-unit comparison of keys: -1, 0 or +1; each text ends at its first U+0000.
  static int CompareKeys(const std::u16string& A, const std::u16string& B);
  // The comparison form a key will have once stored: the searches above find a stored key
  // by it. REQUIRES: a checked key.
  static std::u16string KeyForm(const std::u16string& Key);

  // XORs byte k of Buffer with the low byte of Password[(k + 1) mod Length(Password)].
  // Its own inverse; nothing for an empty Password or Count <= 0.
  static void CryptBuffer(void* Buffer, int Count, const std::u16string& Password);

protected:
  // The steps below the card operations. The data file position is the component's own.
  int PackedSize(TStream& Data);
  void WriteBlock(TStream& Data);
  // Moves the stored blocks from FromPos to the end of the data file, unchanged, so that
  // they start at ToPos.
  void MoveBlocks(int64_t FromPos, int64_t ToPos);
  // The same for the Length bytes from FromPos only.
  void MoveBytes(int64_t FromPos, int64_t Length, int64_t ToPos);
  // Moves records First..End-1 by Step (+1 or -1) places, adding Delta to each DataPos,
  // which must lie within Low..High.
  void ShiftRecords(int First, int End, int Step, int64_t Delta, int64_t Low, int64_t High);
  // Writes the record at the cursor; cursor + 1. REQUIRES: a checked card.
  void WriteIndexRecord(const std::u16string& Key, int32_t DataPos, const TDataArray& Offsets,
                        const TDataArray& CodePages);
  // Reads the record at the cursor and its block; cursor + 1.
  void ReadAtCursor(TStream& KeyStream, TStream& DataStream, TDataArray* Offsets, TDataArray* CodePages);

private:
  void CheckOpen() const;
  void CloseFiles();
  void CreateFolder(const std::u16string& Path);
  int64_t StoreSize();

  // Index records: whole records only; KeyLength and DataPos are checked by the readers.
  void ReadIndexAt(int Index, TIndexRecord& Record);
  void WriteIndexAt(int Index, const TIndexRecord& Record);
  [[noreturn]] static void RaiseNoRecord(int Index);
  static void CheckKeyLength(int32_t Length, int Index);
  // The comparison form of a stored (scrambled) key of Length bytes.
  std::u16string ComparisonForm(const uint8_t* KeyBytes, int Length, int Index) const;
  // The same of unscrambled key bytes; Index names the record in the error of a key
  // without a first line.
  static std::u16string PlainForm(const uint8_t* Bytes, int Length, int Index);
  // The size N of the block at Pos, checked to lie within the data file.
  int32_t BlockSizeAt(int64_t Pos, int64_t StoreBytes);
  // Record's DataPos, checked to lie within the data file.
  int64_t CheckedDataPos(const TIndexRecord& Record, int Index, int64_t StoreBytes) const;

  std::vector<uint8_t> PackData(TStream& Data);
  // Checks a card the caller gives (see AddRecord) and packs its data.
  std::vector<uint8_t> PrepareCard(const std::u16string& Key, TStream& Data, const TDataArray& Offsets,
                                   const TDataArray& CodePages);
  void WritePacked(const std::vector<uint8_t>& Packed);
  // Stores the card as record P of Count, moving the later records and blocks up. Cursor: P.
  void PlaceCard(int P, int Count, const std::u16string& Key, const std::vector<uint8_t>& Packed,
                 const TDataArray& Offsets, const TDataArray& CodePages);
  // Record Index's DataPos, checked; the data file's size for Index = Count.
  int64_t DataPosOf(int Index, int Count);
  void CheckGrowth(int64_t BlockSize);
  void RemoveAtCursor();

  // Runs a change of the pair that writes no byte of the data file before StoreFrom nor of
  // the index before IndexFrom, and grows them to at most StoreNeed / IndexNeed bytes: it
  // happens whole or not at all. Space is reserved before anything moves; on a failure the
  // pair is rolled back before the error comes through (if even that fails, the pair is
  // closed and the next Open rolls it back).
  void RunChange(int64_t StoreFrom, int64_t IndexFrom, int64_t StoreNeed, int64_t IndexNeed,
                 const std::function<void()>& Body);
  void CheckWritable() const;
  std::string JournalPath() const;
  std::string StoreFolder() const;
  std::string PairName() const;
  // Why the pair is not whole (every record's key and block read and decode, the blocks
  // lie back to back and end the data file), or empty when it is.
  std::string WholeCheck();
  // The cheap checks of Open: empty when they pass.
  std::string QuickCheck(TDictFile& Store, TDictFile& Index);

  // The pair lock. A change holds it exclusively from BeginWrite to EndWrite (they nest).
  // Under it, a change cut off in another process is rolled back before anything else.
  friend struct TWriteHold;
  void BeginWrite();
  void EndWrite();
  void SettleCutChange();
  // Bumps the counter until it says whether a change runs (odd) or not.
  static void MarkCounter(TDictPairLock& Lock, bool Running);
  // After every Lock: where it took another lock file, nothing kept from before holds.
  void LockTaken();
  [[noreturn]] void RaiseBusy() const;
  // Runs Read, which reads the pair without changing it or any caller's object, so that it
  // sees no change of another process half done (see the rules of use).
  template <class F>
  auto ReadConsistently(F&& Read) -> decltype(Read()) {
    if (!FPairLock || FWriting > 0 || FSharedRead) return Read();
    const uint64_t before = FPairLock->Counter();
    // Now and then: whether another program removed or replaced the lock file, so that
    // this handle would miss the changes made under the new one.
    if ((before & 1) == 0 && ((++FReadsSinceLockCheck & 127) != 0 || !FPairLock->Moved())) {
      try {
        if constexpr (std::is_void_v<decltype(Read())>) {
          Read();
          if (Unchanged(before)) {
            Seen(before);
            return;
          }
        } else {
          auto result = Read();
          if (Unchanged(before)) {
            Seen(before);
            return result;
          }
        }
      } catch (...) {
        if (Unchanged(before)) throw;
      }
    }
    // A change ran meanwhile: read again while no change can run.
    BeginSharedRead();
    struct Release {
      TDBQuarrin& self;
      ~Release() { self.EndSharedRead(); }
    } release{*this};
    Seen(FPairLock->Counter());
    return Read();
  }
  void Seen(uint64_t Counter) { FSeenCounter = Counter; }
  // Puts the cursor at Index. Away from the card read last, its place holds as of the
  // counter last seen.
  void PlaceCursor(int Index);
  // What a read or a search that found Index tells of the card read last: Form is the key
  // read there, null for a search's result.
  void NoteSeenAt(int Index, const std::u16string* Form);
  // After a change of ours, made under the lock: the cursor stands on the card of Form
  // (null: on whatever card the change left there), known as of the counter now.
  void CursorAfterChange(const std::u16string* Form);
  // Puts the cursor on the card it is to change, found again by its key when another
  // process changed the pair since it was read; refuses (EAGAIN) where that cannot be told.
  void CheckCursorCurrent();
  bool Unchanged(uint64_t Before);
  void BeginSharedRead();
  void EndSharedRead();

  // What the component knows of its backups: after it wrote them they equal the pair,
  // and after its own changes the pair changed only by them. The stamps (inode, size, time
  // of change of the four files) tell whether anything else touched them since: if not,
  // the pair needs no whole check before it is copied.
  std::string BackupName(const std::u16string& Ext) const;
  static std::vector<int64_t> StampFiles(const std::string& Store, const std::string& Index,
                                         const std::string& StoreBackup, const std::string& IndexBackup);
  void MarkBackupCurrent(const std::string& Store, const std::string& Index, const std::string& StoreBackup,
                         const std::string& IndexBackup);
  void NoteChangeForBackup();
  // The backup pair is switched in steps that leave one whole pair at every moment: the
  // marker (Common (EN).~bkp) exists once both new copies (<backup name>.tmp) are whole and
  // flushed. This completes a switch the marker names, or removes copies without one.
  void FinishBackupSwitch();
  std::string BackupMarkerPath() const;
  // The Part's message, and the file and the system's reason on standard error (the log).
  void ReportBackupFailure(int Code, const std::string& Failure);

  // Binary search for Text among Count records, leaving out record Skip (-1: none): the
  // index of an equal key or -1.
  int FindKey(const std::u16string& Text, int Count, int Skip);
  // Among the records without record Skip (-1: none), Count of them, the first whose
  // comparison form does not sort before Form; Count when every one does. The result
  // counts the records without Skip.
  int LowerBound(const std::u16string& Form, int Count, int Skip);
  int InsertPos(const std::u16string& Text, int Count, bool Prefix);
  int InsertPosInView(const std::u16string& Text, int Count, bool Prefix);
  int FindSimilarInView(const std::u16string& Text, int Count);
  // Count, but no more than the records of the index's view, which this begins.
  int ViewCount(int Count);
  // The index's size in bytes; with View, the searches' view of it begins too. The size is
  // asked of the file only when a change may have run since it was last asked: the pair
  // lock's counter moved, a change of ours runs, or there is no lock. Searches then make
  // no system call.
  int64_t IndexBytes(bool View);
  // After a write of the index: its size and the kept keys are asked of the file again.
  void ForgetIndexBytes() {
    FSizeCounter = 1;
    FKeysCounter = 1;
  }
  // ReadKey within a search: through the index's view, which the search began.
  // The form stays valid until the next KeyAt.
  const std::u16string& KeyAt(int Index);
  std::u16string ReadKeyAt(int Index);
  std::u16string FKeyRead;  // KeyAt's form when it keeps none
  // Comparison forms kept by record index while the pair lock's counter stays at
  // FKeysCounter (see KeyAt).
  struct TKeySlot {
    int Index = -1;
    std::u16string Form;
  };
  static constexpr int kKeySlotBits = 13;
  int FProbes = 0;  // the probes of the running search so far
  static constexpr int kKeySlots = 1 << kKeySlotBits;
  std::vector<TKeySlot> FKeys;
  uint64_t FKeysCounter = 1;
  bool ProbeSimilar(const std::u16string& Text, int Index, int& Order);

  std::unique_ptr<TDictFile> FStoreFile;
  TFloatRec FBlockBuffer;
  std::unique_ptr<TDictFile> FIndexFile;
  bool FActive = false;
  TIndexRecord FRecordBuffer;
  std::u16string FPassword;
  std::u16string FDatabaseName;
  std::u16string FInitialDir;
  std::u16string FRootDirStore;
  std::u16string FDefaultStoreExt;
  std::u16string FDefaultIndexExt;
  std::u16string FStorePath;
  std::u16string FIndexPath;
  bool FEncryption = true;
  bool FEnabled = false;
  bool FAutoBackUp = false;
  std::u16string FChildFolderPath;
  std::u16string FDefaultChildFolder;
  std::vector<std::u16string> FChildrenArray;
  bool FChildrenLevel = true;
  bool FReadOnly = false;
  bool FBackupValid = false;
  std::vector<int64_t> FBackupStamps;

  TDictEnv* FEnv;
  std::unique_ptr<TDictPairLock> FPairLock;
  int FWriting = 0;
  bool FSharedRead = false;
  uint64_t FLockGeneration = 0;
  unsigned FReadsSinceLockCheck = 0;
  uint64_t FSeenCounter = 0;
  // The card ReadRecord read last: its index, its comparison form and the counter then;
  // doubtful once a later read saw something else at that index after a change.
  int FReadIndex = -1;
  std::u16string FReadForm;
  uint64_t FReadSeen = 0;
  bool FReadDoubtful = false;
  // The counter at which the cursor was put where it stands, away from the card read last.
  uint64_t FCursorSeen = 0;
  // The counter at which FIndexBytes was asked; odd: not known.
  uint64_t FSizeCounter = 1;
  int64_t FIndexBytes = 0;
  int FCursor = 0;
  int64_t FStorePos = 0;
};

// Adds many cards in all-or-nothing groups, as the bulk commands need: the cards given are
// gathered and go in by AddRecords, one change each, once a group holds MaxCards cards or
// MaxMillis have passed since its first card, and at Finish. The pair is always whole: a
// kill loses at most the group gathered, and a card the engine refuses raises after the
// cards gathered before it went in, as one-by-one adds would leave the pair.
class TCardGroups {
public:
  explicit TCardGroups(TDBQuarrin& Dictionary, int MaxCards = 1000, int MaxMillis = 1000);
  void Add(TDBQuarrin::TNewCard Card);
  // Adds the group gathered. Cards gathered and not finished are not added.
  void Finish();
  // The cards added and refused (their key form stored already or given earlier) so far.
  int Added() const { return FAdded; }
  int Refused() const { return FRefused; }

private:
  TDBQuarrin& FDictionary;
  int FMaxCards;
  int FMaxMillis;
  int64_t FStartedMs = 0;
  std::vector<TDBQuarrin::TNewCard> FCards;
  int FAdded = 0;
  int FRefused = 0;
};

// Holds the pair lock for one change of the pair (see TDBQuarrin::BeginWrite).
struct TWriteHold {
  explicit TWriteHold(TDBQuarrin& Db) : db(Db) { db.BeginWrite(); }
  ~TWriteHold() { db.EndWrite(); }
  TWriteHold(const TWriteHold&) = delete;
  TWriteHold& operator=(const TWriteHold&) = delete;
  TDBQuarrin& db;
};
