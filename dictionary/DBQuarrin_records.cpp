// TDBQuarrin: the cards. Blocks are packed, scrambled and moved within the data file;
// index records are written through the component's record buffer.

#include <algorithm>
#include <chrono>
#include <limits>

#include "dictionary/DBQuarrin.h"
#include "dictionary/ZLibGlue.h"
#include "dictionary/md5.h"
#include "platform/core/Random.h"
#include "platform/core/WideStrings.h"

namespace {

// A block's offset is stored in a signed 32-bit DataPos field, so the data file may not grow past
// the largest such value. MoveBytes and CheckGrowth both hold blocks within it.
constexpr int64_t kMaxDataFileSize = std::numeric_limits<int32_t>::max();
// Pieces in which insertions and deletions move the tails of the two files.
constexpr int64_t kShiftBytes = 256 * 1024;
// With records of 1320 bytes, one piece of ShiftRecords reads and writes 128 × 1320 = 168960
// bytes.
constexpr int kShiftRecords = 128;

// Decimal text for the error messages.
std::string Count(int64_t n) { return std::to_string(n); }

// Refuses what the fixed record cannot hold, before anything is written.
void CheckCard(const std::u16string& key, const TDataArray& offsets, const TDataArray& codePages) {
  // The limit counts UTF-16 code units as given, before the key is encoded or scrambled.
  if (key.size() > static_cast<size_t>(kMaxKeyUnits))
    throw EDBQuarrinError("A key may have at most " + Count(kMaxKeyUnits) + " code units, not " + Count(key.size()));
  // Decoded as ReadKey decodes it: a key without a first line could never be compared.
  std::vector<uint8_t> bytes(2 * key.size());
  // The key's code units become bytes here in the same way ReadKey reads them, so this check
  // matches the lines the searches will see.
  for (size_t i = 0; i < key.size(); ++i) EncodeFixed16(&bytes[2 * i], key[i]);
  TWideStringList lines;
  lines.LoadFromBytes(bytes.data(), bytes.size());
  // A key that yields no line at all would have no comparison form, so it is refused before any
  // write.
  if (lines.Count() == 0) throw EDBQuarrinError("A key must have a first line: an empty key cannot be stored");
  // The arrays are checked last. A card with both a bad key and bad arrays reports the key.
  if (offsets.size() != kSegmentCount || codePages.size() != kSegmentCount)
    throw EDBQuarrinError("Segment offsets and code pages must have " + Count(kSegmentCount) + " entries each, not " +
                          Count(offsets.size()) + " and " + Count(codePages.size()));
}

// Gives a stream's content a new value, keeping its position within the new size.
void ReplaceContent(TStream& dest, TStream& source) {
  // For example, a destination at position 50 that receives 20 bytes ends at position 20. At
  // position 10 it stays at 10.
  const int64_t position = dest.Position();
  const int64_t size = source.Size();
  dest.SetSize(size);
  dest.SetPosition(0);
  // CopyFrom with 0 copies the source's whole content. An empty source is skipped, so the
  // destination is only cut to size 0.
  if (size > 0) dest.CopyFrom(source, 0);
  dest.SetPosition(position < size ? position : size);
}

// Puts the cursor back on every way out.
struct CursorKeeper {
  // Restores the cursor when the scope ends, also when a read raises, so callers that promise an
  // unchanged cursor keep that promise.
  int& cursor;
  int saved;
  ~CursorKeeper() { cursor = saved; }
};

}  // namespace

// --- Blocks ---

std::vector<uint8_t> TDBQuarrin::PackData(TStream& Data) {
  const int64_t size = Data.Size();
  // Oversized data is refused before it is compressed, and so before any lock, backup or write.
  if (size < 0 || size > static_cast<int64_t>(kMaxInflatedSize))
    throw EDBQuarrinError("Card data of " + Count(size) + " bytes is larger than the limit of " +
                          Count(kMaxInflatedSize) + " bytes");
  // A memory stream is compressed straight from its buffer with no copy. The Seek leaves it at its
  // end, as the ReadBuffer path below does.
  if (auto* memory = dynamic_cast<TCustomMemoryStream*>(&Data)) {
    Data.Seek(0, TSeekOrigin::soEnd);
    return ZCompressBuffer(memory->Memory(), static_cast<size_t>(size));
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  // Other streams are read whole from position 0, whatever their position was.
  Data.SetPosition(0);
  Data.ReadBuffer(bytes.data(), size);
  return ZCompressBuffer(bytes.data(), bytes.size());
}

int TDBQuarrin::PackedSize(TStream& Data) {
  // The data is compressed in full only to measure it, so this costs as much as packing. The size
  // includes the block header.
  return static_cast<int>(PackData(Data).size()) + kBlockHeaderSize;
}

void TDBQuarrin::WritePacked(const std::vector<uint8_t>& Packed) {
  // A block is a header holding the packed length (header excluded), then the packed bytes. Only
  // the packed bytes are scrambled; the header stays plain so BlockSizeAt can read it.
  std::vector<uint8_t> block(kBlockHeaderSize + Packed.size());
  EncodeFixed32(block.data(), static_cast<int32_t>(Packed.size()));
  std::copy(Packed.begin(), Packed.end(), block.begin() + kBlockHeaderSize);
  CryptBuffer(block.data() + kBlockHeaderSize, static_cast<int>(Packed.size()), FPassword);
  // The block goes at the component's own data-file position, which then moves past it. PlaceCard
  // and AddRecords set that position before each call.
  FStoreFile->WriteAt(FStorePos, block.data(), static_cast<int64_t>(block.size()));
  FStorePos += static_cast<int64_t>(block.size());
}

void TDBQuarrin::WriteBlock(TStream& Data) {
  CheckOpen();
  WritePacked(PackData(Data));
}

// The header must lie fully inside the file first. Only then can its length be trusted enough to
// check that the block's end also lies inside.
int32_t TDBQuarrin::BlockSizeAt(int64_t Pos, int64_t StoreBytes) {
  if (Pos < 0 || Pos + kBlockHeaderSize > StoreBytes)
    throw EDBQuarrinError("Damaged dictionary: a data block at offset " + Count(Pos) +
                          " lies outside the data file of " + Count(StoreBytes) + " bytes");
  uint8_t header[kBlockHeaderSize];
  // A short read here means the file is smaller than the StoreBytes the caller measured. That
  // raises a read-beyond-end error, not a damage error.
  if (FStoreFile->ReadAt(Pos, header, kBlockHeaderSize) != kBlockHeaderSize)
    throw EInOutError(kIoReadBeyondEnd, "Read beyond end of file: no data block at offset " + Count(Pos));
  const int32_t n = DecodeFixed32(header);
  // For example, with StoreBytes 1000 and a block at 900 whose header claims 200 bytes, the block
  // would end beyond 1000 and is refused.
  if (n < 0 || Pos + kBlockHeaderSize + n > StoreBytes)
    throw EDBQuarrinError("Damaged dictionary: the data block at offset " + Count(Pos) + " claims " + Count(n) +
                          " bytes, beyond the data file of " + Count(StoreBytes) + " bytes");
  return n;
}

int64_t TDBQuarrin::CheckedDataPos(const TIndexRecord& Record, int Index, int64_t StoreBytes) const {
  const int64_t pos = Record.DataPos();
  // An offset equal to the file size passes, because PlaceCard and DataPosOf use the end as an
  // insertion point. BlockSizeAt refuses reading a block there.
  if (pos < 0 || pos > StoreBytes)
    throw EDBQuarrinError("Damaged dictionary: record " + Count(Index) + " points to offset " + Count(pos) +
                          " outside the data file of " + Count(StoreBytes) + " bytes");
  return pos;
}

// Everything from FromPos to the current end of the data file moves.
void TDBQuarrin::MoveBlocks(int64_t FromPos, int64_t ToPos) { MoveBytes(FromPos, StoreSize() - FromPos, ToPos); }

void TDBQuarrin::MoveBytes(int64_t FromPos, int64_t length, int64_t ToPos) {
  // The destination must end within kMaxDataFileSize, so a move can never produce an offset a
  // DataPos could not hold.
  if (FromPos < 0 || length < 0 || ToPos < 0 || ToPos + length > kMaxDataFileSize)
    throw EDBQuarrinError("Damaged dictionary: the data blocks at offset " + Count(FromPos) +
                          " cannot move to offset " + Count(ToPos));
  // The buffer counts 16-bit units, so the byte count is rounded up. For example, 5 bytes need 3
  // units.
  FBlockBuffer.Data.resize(static_cast<size_t>(std::min(kShiftBytes, length) + 1) / 2);
  auto* bytes = reinterpret_cast<uint8_t*>(FBlockBuffer.Data.data());
  // Upwards from the end, downwards from the start: each piece is read before it is overwritten.
  const bool up = ToPos > FromPos;
  for (int64_t done = 0; done < length;) {
    const int64_t n = std::min<int64_t>(kShiftBytes, length - done);
    // With 614400 bytes moving up, the pieces are copied from offsets 352256, 90112 and 0, of
    // 262144, 262144 and 90112 bytes.
    const int64_t offset = up ? length - done - n : done;
    FBlockBuffer.Size = static_cast<int32_t>(n);
    // A short read stops the move. RunChange's rollback then restores the pieces already written.
    if (FStoreFile->ReadAt(FromPos + offset, bytes, n) != n)
      throw EInOutError(kIoReadBeyondEnd, "Read beyond end of file: data at offset " + Count(FromPos + offset));
    FStoreFile->WriteAt(ToPos + offset, bytes, n);
    done += n;
  }
}

void TDBQuarrin::ShiftRecords(int First, int End, int Step, int64_t Delta, int64_t Low, int64_t High) {
  // The index is about to be written, so its kept size and keys must be asked of the file again.
  ForgetIndexBytes();
  std::vector<uint8_t> chunk;
  // Reads n records from start into chunk and checks their DataPos.
  auto load = [&](int start, int n) {
    // A short read names the last record of the piece as missing.
    const int64_t bytes = static_cast<int64_t>(n) * kIndexRecordSize;
    chunk.resize(static_cast<size_t>(bytes));
    if (FIndexFile->ReadAt(static_cast<int64_t>(start) * kIndexRecordSize, chunk.data(), bytes) != bytes)
      RaiseNoRecord(start + n - 1);
    for (int k = 0; k < n; ++k) {
      const int64_t pos = DecodeFixed32(chunk.data() + static_cast<size_t>(k) * kIndexRecordSize +
                                        TIndexRecord::kDataPosOffset);
      // Every record in the span must point into the stretch of blocks that moves with it. A
      // record pointing elsewhere would be shifted wrongly, so it counts as damage.
      if (pos < Low || pos > High)
        throw EDBQuarrinError("Damaged dictionary: record " + Count(start + k) + " points to offset " + Count(pos) +
                              ", outside its place in the data file");
    }
  };
  // Damage found after some pieces moved raises, and the change's rollback puts them back.
  for (int done = 0; done < End - First;) {
    const int n = std::min(kShiftRecords, End - First - done);
    // For example, First 10, End 300 and Step +1 give pieces starting at 172, 44 and 10 of 128,
    // 128 and 34 records. Moving up goes from the end down and moving down goes from the start up,
    // so no record is overwritten before it is read.
    const int start = Step > 0 ? End - done - n : First + done;
    load(start, n);
    for (int k = 0; k < n; ++k) {
      uint8_t* field = chunk.data() + static_cast<size_t>(k) * kIndexRecordSize + TIndexRecord::kDataPosOffset;
      // Only the DataPos field is rewritten. The key and both arrays move as they are.
      EncodeFixed32(field, static_cast<int32_t>(DecodeFixed32(field) + Delta));
    }
    // The step may be more than one place: AddRecords moves records by the number of new cards
    // placed before them.
    FIndexFile->WriteAt(static_cast<int64_t>(start + Step) * kIndexRecordSize, chunk.data(),
                        static_cast<int64_t>(chunk.size()));
    done += n;
  }
}

// --- Index records ---

void TDBQuarrin::WriteIndexRecord(const std::u16string& Key, int32_t DataPos, const TDataArray& Offsets,
                                  const TDataArray& CodePages) {
  // Padding from the random generator; unit 255 keeps what the buffer held.
  for (int i = 0; i < kMaxKeyUnits - 1; ++i) FRecordBuffer.SetKeyUnit(i, static_cast<char16_t>(Random(255)));
  // The key overwrites the front of the random padding. Only its 2 × length bytes are scrambled
  // below, and the rest of the field stays unscrambled.
  for (size_t i = 0; i < Key.size(); ++i) FRecordBuffer.SetKeyUnit(static_cast<int>(i), Key[i]);
  const int keyLength = static_cast<int>(2 * Key.size());
  FRecordBuffer.SetKeyLength(keyLength);
  FRecordBuffer.SetDataPos(DataPos);
  CryptBuffer(FRecordBuffer.KeyText(), keyLength, FPassword);
  // Each array fills as many entries as it has; callers have checked both hold 100.
  for (size_t i = 0; i < Offsets.size(); ++i) FRecordBuffer.SetSegmentOffset(static_cast<int>(i), Offsets[i]);
  for (size_t i = 0; i < CodePages.size(); ++i) FRecordBuffer.SetSegmentCodePage(static_cast<int>(i), CodePages[i]);
  // The record is written at the cursor and the cursor then moves to the next place, so
  // consecutive calls write consecutive records.
  WriteIndexAt(FCursor, FRecordBuffer);
  ++FCursor;
}

void TDBQuarrin::ReadAtCursor(TStream& KeyStream, TStream& DataStream, TDataArray* Offsets,
                              TDataArray* CodePages) {
  // The index is taken once, so a second run of the read below reads the same record.
  const int index = FCursor;
  std::vector<uint8_t> data;
  int keyLength = 0;
  // ReadConsistently may run this read twice. It changes only locals and the record buffer, and
  // each run refills them from the files.
  ReadConsistently([&] {
    ReadIndexAt(index, FRecordBuffer);
    CheckKeyLength(FRecordBuffer.KeyLength(), index);
    keyLength = FRecordBuffer.KeyLength();
    const int64_t storeBytes = StoreSize();
    const int64_t pos = CheckedDataPos(FRecordBuffer, index, storeBytes);
    const int32_t n = BlockSizeAt(pos, storeBytes);
    std::vector<uint8_t> packed(static_cast<size_t>(n));
    if (FStoreFile->ReadAt(pos + kBlockHeaderSize, packed.data(), n) != n)
      throw EInOutError(kIoReadBeyondEnd, "Read beyond end of file: data block of record " + Count(index));
    // Scrambling is undone before inflating. A block that does not inflate raises from the
    // decompressor, and the caller's streams are left untouched.
    CryptBuffer(packed.data(), n, FPassword);
    data = ZDecompressBuffer(packed.data(), packed.size());
  });
  // The cursor moves only after the whole read succeeded. On any error it stays where it was.
  FCursor = index + 1;
  // The key is unscrambled once, outside the read that may run twice, so it is never unscrambled
  // twice.
  CryptBuffer(FRecordBuffer.KeyText(), keyLength, FPassword);
  // Which card this was, should another process move it before the caller changes it.
  if (FWriting == 0) {
    FReadIndex = index;
    FReadSeen = FSeenCounter;
    FReadDoubtful = false;
    try {
      FReadForm = PlainForm(FRecordBuffer.KeyText(), keyLength, index);
    } catch (const EDBQuarrinError&) {
      FReadIndex = -1;
      FCursorSeen = FSeenCounter;
    }
  }

  // Everything is read: only now do the caller's streams and arrays change.
  KeyStream.WriteBuffer(FRecordBuffer.KeyText(), keyLength);
  KeyStream.SetPosition(0);
  if (Offsets != nullptr && CodePages != nullptr) {
    for (int i = 0; i < kSegmentCount; ++i) {
      (*Offsets)[static_cast<size_t>(i)] = FRecordBuffer.SegmentOffset(i);
      (*CodePages)[static_cast<size_t>(i)] = FRecordBuffer.SegmentCodePage(i);
    }
  }
  // The stream only wraps the local buffer. ReplaceContent copies from it before the buffer goes
  // away.
  TBufferStream source(data.data(), static_cast<int64_t>(data.size()));
  ReplaceContent(DataStream, source);
}

// --- Cards ---

void TDBQuarrin::PlaceCard(int P, int Count, const std::u16string& Key, const std::vector<uint8_t>& Packed,
                           const TDataArray& Offsets, const TDataArray& CodePages) {
  const int64_t blockSize = kBlockHeaderSize + static_cast<int64_t>(Packed.size());
  const int64_t storeBytes = StoreSize();
  // A card that sorts after every stored card is simply appended at the data file's end.
  int64_t dataPos = storeBytes;
  if (P < Count) {
    // Inside or in front: every later record moves up by one, every later block by the
    // new block's size.
    TIndexRecord target;
    // The new block takes the place of record P's block. For example, with Count 3, P 1, record 1
    // at offset 500, a 900-byte file and a 120-byte block, records 1 and 2 become 2 and 3 with
    // offsets raised by 120, bytes 500..900 move to 620..1020, and the new block is written at
    // 500.
    ReadIndexAt(P, target);
    dataPos = CheckedDataPos(target, P, storeBytes);
    ShiftRecords(P, Count, +1, blockSize, dataPos, storeBytes);
    MoveBlocks(dataPos, dataPos + blockSize);
  }
  FStorePos = dataPos;
  FCursor = P;
  WritePacked(Packed);
  WriteIndexRecord(Key, static_cast<int32_t>(dataPos), Offsets, CodePages);
  // WriteIndexRecord left the cursor at P + 1; it is put back on the new card.
  FCursor = P;
}

int64_t TDBQuarrin::DataPosOf(int Index, int Count) {
  const int64_t storeBytes = StoreSize();
  // Record Count, one past the last, begins at the end of the data file: the point where an
  // appended block would go.
  if (Index >= Count) return storeBytes;
  TIndexRecord record;
  ReadIndexAt(Index, record);
  return CheckedDataPos(record, Index, storeBytes);
}

void TDBQuarrin::CheckGrowth(int64_t BlockSize) {
  // The check uses the current size plus the whole growth, before anything moves.
  if (StoreSize() + BlockSize > kMaxDataFileSize)
    throw EDBQuarrinError("The data file cannot grow beyond " + Count(kMaxDataFileSize) + " bytes");
}

std::vector<uint8_t> TDBQuarrin::PrepareCard(const std::u16string& Key, TStream& Data, const TDataArray& Offsets,
                                             const TDataArray& CodePages) {
  // Every check and the compression run before the pair lock is taken, so a refused card waits for
  // no one and leaves no backup.
  CheckOpen();
  CheckCard(Key, Offsets, CodePages);
  return PackData(Data);
}

bool TDBQuarrin::AddRecord(const std::u16string& Key, TStream& Data, const TDataArray& Offsets,
                           const TDataArray& CodePages) {
  const std::vector<uint8_t> packed = PrepareCard(Key, Data, Offsets, CodePages);
  CheckWritable();
  TWriteHold hold(*this);
  // The backup is taken under the lock and before the duplicate check, so it runs even when the
  // card is refused.
  BackUp();
  // Placed and refused by the form every search compares, not by the text as given.
  const std::u16string form = KeyForm(Key);
  // The count and the place are read under the exclusive lock, so no other process can move them
  // before the change.
  const int count = RecordCount();
  const int p = count == 0 ? 0 : LowerBound(form, count, -1);
  // ReadKey leaves the cursor at p + 1: one past the record holding the form, as the refusal's
  // cursor should be.
  if (p < count && CompareKeys(ReadKey(p), form) == 0) {
    // Cursor: one past it, placed as of now.
    if (FCursor != FReadIndex) FCursorSeen = FPairLock ? FPairLock->Counter() : 0;
    return false;
  }
  const int64_t blockSize = kBlockHeaderSize + static_cast<int64_t>(packed.size());
  CheckGrowth(blockSize);
  const int64_t storeBytes = StoreSize();
  // Nothing before block p or record p is written. The data file grows by exactly one block and
  // the index by one record, and RunChange reserves that space first.
  RunChange(DataPosOf(p, count), static_cast<int64_t>(p) * kIndexRecordSize, storeBytes + blockSize,
            static_cast<int64_t>(count + 1) * kIndexRecordSize,
            [&] { PlaceCard(p, count, Key, packed, Offsets, CodePages); });
  FCursor = p;
  CursorAfterChange(&form);
  return true;
}

// The data is measured as the string holds it, uncompressed, against the same limit PackData
// applies.
void TDBQuarrin::CheckNewCard(const TNewCard& Card) {
  CheckCard(Card.Key, Card.Offsets, Card.CodePages);
  if (Card.Data.size() > static_cast<size_t>(kMaxInflatedSize))
    throw EDBQuarrinError("Card data of " + Count(static_cast<int64_t>(Card.Data.size())) +
                          " bytes is larger than the limit of " + Count(kMaxInflatedSize) + " bytes");
}

TCardGroups::TCardGroups(TDBQuarrin& Dictionary, int MaxCards, int MaxMillis)
    : FDictionary(Dictionary), FMaxCards(MaxCards), FMaxMillis(MaxMillis) {}

namespace {
// A steady clock, so a change of the system time neither delays a group nor closes it early.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

void TCardGroups::Add(TDBQuarrin::TNewCard Card) {
  try {
    TDBQuarrin::CheckNewCard(Card);
  } catch (...) {
    Finish();
    throw;
  }
  // The time is checked only as cards arrive. A group is added on time only at the next Add or at
  // Finish.
  if (FCards.empty()) FStartedMs = NowMs();
  FCards.push_back(std::move(Card));
  if (static_cast<int>(FCards.size()) >= FMaxCards || NowMs() - FStartedMs >= FMaxMillis) Finish();
}

void TCardGroups::Finish() {
  if (FCards.empty()) return;
  std::vector<TDBQuarrin::TNewCard> cards;
  // The group is taken out before it is added. If AddRecords raises, those cards are dropped and
  // not tried again.
  cards.swap(FCards);
  // Each card counts as either added or refused, from AddRecords' result for it.
  for (const bool added : FDictionary.AddRecords(cards)) ++(added ? FAdded : FRefused);
}

std::vector<bool> TDBQuarrin::AddRecords(const std::vector<TNewCard>& Cards) {
  CheckOpen();
  std::vector<bool> added(Cards.size(), false);
  // Every card checked and packed before the pair is touched.
  std::vector<std::vector<uint8_t>> packed(Cards.size());
  std::vector<std::u16string> forms(Cards.size());
  for (size_t i = 0; i < Cards.size(); ++i) {
    const TNewCard& card = Cards[i];
    // All cards are checked, packed and given their forms before the lock. One bad card raises
    // with nothing written.
    CheckCard(card.Key, card.Offsets, card.CodePages);
    TBufferStream data(card.Data.data(), static_cast<int64_t>(card.Data.size()));
    packed[i] = PackData(data);
    forms[i] = KeyForm(card.Key);
  }
  if (Cards.empty()) return added;
  CheckWritable();
  TWriteHold hold(*this);
  BackUp();
  // In key order; of cards with the same form the first given, as one-by-one adds keep it.
  std::vector<size_t> order(Cards.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // A stable sort keeps cards of equal form in the order given, so the first of them is the one
  // placed, as one-by-one adds would.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return CompareKeys(forms[a], forms[b]) < 0; });
  const int count = RecordCount();
  struct TPlaced {
    size_t Card;
    int Position;  // among the stored records: the new card goes before this one
  };
  std::vector<TPlaced> placed;
  for (size_t k = 0; k < order.size(); ++k) {
    const size_t i = order[k];
    // A later card of the same form is refused, whether the first was placed or itself refused
    // because the form is stored.
    if (k > 0 && CompareKeys(forms[order[k - 1]], forms[i]) == 0) continue;
    const int p = count == 0 ? 0 : LowerBound(forms[i], count, -1);
    // Positions are counted among the stored records only. Since forms are sorted, they never
    // decrease along the placed list, and several new cards may share one.
    if (p < count && CompareKeys(ReadKey(p), forms[i]) == 0) continue;
    placed.push_back({i, p});
  }
  if (placed.empty()) return added;
  int64_t growth = 0;
  for (const TPlaced& card : placed) growth += kBlockHeaderSize + static_cast<int64_t>(packed[card.Card].size());
  CheckGrowth(growth);
  const int64_t storeBytes = StoreSize();
  // Where each stored record's block begins, read before anything moves.
  std::vector<int64_t> dataPos(placed.size());
  // These offsets are read before anything moves; the loop below then works out all the new places
  // from them.
  for (size_t j = 0; j < placed.size(); ++j) dataPos[j] = DataPosOf(placed[j].Position, count);
  const int first = placed.front().Position;
  RunChange(dataPos.front(), static_cast<int64_t>(first) * kIndexRecordSize, storeBytes + growth,
            static_cast<int64_t>(count + static_cast<int>(placed.size())) * kIndexRecordSize, [&] {
              // From the end down: the stored records behind new card j move up by j + 1
              // places and their blocks by the sizes of new cards 0..j, then card j goes
              // in front of them. Nothing is overwritten before it has moved.
              int64_t delta = growth;
              // For example, with 4 stored records and new cards at positions 1 and 3 with blocks
              // of 100 and 50 bytes: record 3 moves to 5, its block by 150, and card 1 goes in at
              // record 4 with its block at dataPos + 100. Then records 1 and 2 move to 2 and 3,
              // their blocks by 100, and card 0 goes in at record 1.
              for (size_t j = placed.size(); j-- > 0;) {
                const int p = placed[j].Position;
                const int upper = j + 1 < placed.size() ? placed[j + 1].Position : count;
                const int64_t upperPos = j + 1 < placed.size() ? dataPos[j + 1] : storeBytes;
                // New cards sharing a position have no stored records between them, so nothing
                // moves before the lower one goes in.
                if (upper > p) {
                  ShiftRecords(p, upper, static_cast<int>(j) + 1, delta, dataPos[j], upperPos);
                  MoveBytes(dataPos[j], upperPos - dataPos[j], dataPos[j] + delta);
                }
                const std::vector<uint8_t>& block = packed[placed[j].Card];
                delta -= kBlockHeaderSize + static_cast<int64_t>(block.size());
                const TNewCard& card = Cards[placed[j].Card];
                FStorePos = dataPos[j] + delta;
                FCursor = p + static_cast<int>(j);
                WritePacked(block);
                WriteIndexRecord(card.Key, static_cast<int32_t>(dataPos[j] + delta), card.Offsets, card.CodePages);
              }
            });
  size_t last = placed.front().Card;
  int lastAt = placed.front().Position;
  for (size_t j = 0; j < placed.size(); ++j) {
    added[placed[j].Card] = true;
    // The cursor ends on the card given last among those added. Its final place is its position
    // among the stored records plus the number of new cards in front of it.
    if (placed[j].Card >= last) {
      last = placed[j].Card;
      lastAt = placed[j].Position + static_cast<int>(j);
    }
  }
  FCursor = lastAt;
  CursorAfterChange(nullptr);
  return added;
}

void TDBQuarrin::ReadRecord(TStream& KeyStream, TStream& DataStream, TDataArray* Offsets,
                            TDataArray* CodePages) {
  CheckOpen();
  // Arrays that are missing or empty are simply not filled; arrays of the wrong size are refused
  // before anything is read.
  const bool arrays = Offsets != nullptr && CodePages != nullptr && !Offsets->empty() && !CodePages->empty();
  if (arrays && (Offsets->size() != kSegmentCount || CodePages->size() != kSegmentCount))
    throw EDBQuarrinError("Segment offsets and code pages must have " + Count(kSegmentCount) +
                          " entries each to be filled, not " + Count(Offsets->size()) + " and " +
                          Count(CodePages->size()));
  // An empty dictionary leaves both streams and arrays untouched.
  if (RecordCount() == 0) return;
  // ReadAtCursor advances the cursor and this puts it back, yet the card read still counts as read
  // for a later change.
  CursorKeeper keeper{FCursor, FCursor};
  ReadAtCursor(KeyStream, DataStream, arrays ? Offsets : nullptr, arrays ? CodePages : nullptr);
}

void TDBQuarrin::RemoveAtCursor() {
  const int c = FCursor;
  const int count = RecordCount();
  if (count == 0) return;
  if (c < 0 || c >= count)
    RaiseNoRecord(c);
  const int64_t storeBytes = StoreSize();
  TIndexRecord record;
  ReadIndexAt(c, record);
  const int64_t pos = CheckedDataPos(record, c, storeBytes);
  // The block's real size is taken from its header and checked, so a damaged header raises before
  // anything is cut.
  const int64_t blockSize = kBlockHeaderSize + static_cast<int64_t>(BlockSizeAt(pos, storeBytes));
  if (c == count - 1) {
    // Cutting at pos must not take the block of the record before with it.
    if (c > 0) {
      ReadIndexAt(c - 1, record);
      const int64_t previous = CheckedDataPos(record, c - 1, storeBytes);
      // Cutting the last card truncates the data file at its offset. If the block before reached
      // past that point, part of it would be lost.
      if (previous + kBlockHeaderSize + BlockSizeAt(previous, storeBytes) > pos)
        throw EDBQuarrinError("Damaged dictionary: the blocks of records " + Count(c - 1) + " and " + Count(c) +
                              " overlap");
    }
    FStoreFile->Truncate(pos);
    ForgetIndexBytes();
    FIndexFile->Truncate(static_cast<int64_t>(c) * kIndexRecordSize);
  } else {
    // Every later record moves down by one, every later block by the deleted block's size,
    // which must be exactly the room between the two records' blocks.
    ReadIndexAt(c + 1, record);
    const int64_t next = CheckedDataPos(record, c + 1, storeBytes);
    // The deleted block must be exactly the gap to the next block; otherwise moving the later
    // blocks down by that size would misplace them.
    if (next - pos != blockSize)
      throw EDBQuarrinError("Damaged dictionary: the blocks of records " + Count(c) + " and " + Count(c + 1) +
                            " do not lie back to back");
    // Later records move down one place and their offsets drop by the block's size. Every one must
    // point into the stretch of blocks that moves.
    ShiftRecords(c + 1, count, -1, -blockSize, next, storeBytes);
    MoveBlocks(next, pos);
    FStoreFile->Truncate(storeBytes - blockSize);
    ForgetIndexBytes();
    FIndexFile->Truncate(static_cast<int64_t>(count - 1) * kIndexRecordSize);
  }
  const int newCount = count - 1;
  // For example, deleting the only card gives a new count of 0: the cursor first becomes -1 and is
  // then raised to 0.
  FCursor = c < newCount ? c : newCount - 1;
  if (FCursor < 0) FCursor = 0;
}

void TDBQuarrin::DeleteRecord() {
  CheckOpen();
  CheckWritable();
  TWriteHold hold(*this);
  // This runs under the lock and before the backup. When the card can no longer be told apart,
  // EAGAIN is raised with nothing copied or changed.
  CheckCursorCurrent();
  BackUp();
  const int c = FCursor;
  const int count = RecordCount();
  if (count == 0) return;
  if (c < 0 || c >= count) RaiseNoRecord(c);
  // The change writes from record c and its block onward. Zero needs mean the files only shrink.
  RunChange(DataPosOf(c, count), static_cast<int64_t>(c) * kIndexRecordSize, 0, 0, [&] { RemoveAtCursor(); });
  CursorAfterChange(nullptr);
}

void TDBQuarrin::DeleteAll() {
  CheckOpen();
  CheckWritable();
  TWriteHold hold(*this);
  BackUp();
  // The whole of both files is saved in the journal before they are emptied.
  RunChange(0, 0, 0, 0, [&] {
    FStoreFile->Truncate(0);
    ForgetIndexBytes();
    FIndexFile->Truncate(0);
  });
  FCursor = 0;
  // The next block written would go at the start of the emptied data file.
  FStorePos = 0;
  CursorAfterChange(nullptr);
}

bool TDBQuarrin::UpdateRecord(const std::u16string& Key, TStream& Data, const TDataArray& Offsets,
                              const TDataArray& CodePages) {
  const std::vector<uint8_t> packed = PrepareCard(Key, Data, Offsets, CodePages);
  CheckWritable();
  TWriteHold hold(*this);
  CheckCursorCurrent();
  // One backup, of the dictionary before the update, so that it still holds the old card.
  BackUp();
  const int count = RecordCount();
  if (count == 0) return false;
  const int c = FCursor;
  if (c < 0 || c >= count) RaiseNoRecord(c);
  // The new card's place among the others, and whether one of them holds its form: then
  // nothing changes and the old card stays.
  const std::u16string form = KeyForm(Key);
  // The place is searched among the other count - 1 cards, with the card being replaced left out.
  // That way its own old form neither blocks nor shifts the result.
  const int q = LowerBound(form, count - 1, c);
  // q counts positions without record c, so from c onward the stored record is one further on. For
  // example, with c 1 and q 2 the key read is record 3's.
  const bool heldElsewhere = q < count - 1 && CompareKeys(ReadKey(q >= c ? q + 1 : q), form) == 0;
  // ReadKey moved the cursor; it goes back to the card being replaced.
  FCursor = c;
  if (heldElsewhere) return false;
  const int64_t blockSize = kBlockHeaderSize + static_cast<int64_t>(packed.size());
  CheckGrowth(blockSize);
  // The removal writes from record c on, the insertion from record q on: one change
  // saves both and happens whole.
  const int first = std::min(c, q);
  const int64_t storeBytes = StoreSize();
  // The new data file holds at most the old one plus the new block, since the removal frees the
  // old block first. The index keeps its count of records.
  RunChange(DataPosOf(first, count), static_cast<int64_t>(first) * kIndexRecordSize, storeBytes + blockSize,
            static_cast<int64_t>(count) * kIndexRecordSize, [&] {
              FCursor = c;
              RemoveAtCursor();
              // After the removal there are count - 1 records, numbered as LowerBound numbered
              // them while leaving c out. So q is the right place.
              PlaceCard(q, count - 1, Key, packed, Offsets, CodePages);
            });
  FCursor = q;
  CursorAfterChange(&form);
  return true;
}

bool TDBQuarrin::SameData(TStream& Data) {
  CheckOpen();
  CursorKeeper keeper{FCursor, FCursor};
  TMemoryStream key;
  TMemoryStream stored;
  // An empty dictionary compares Data against empty content.
  if (RecordCount() > 0) ReadRecord(key, stored, nullptr, nullptr);
  MD5Digest storedDigest;
  MD5Digest dataDigest;
  // The two contents are compared by their MD5 digests, not byte by byte.
  StreamMD5(stored, storedDigest);
  StreamMD5(Data, dataDigest);
  return SameMD5(storedDigest, dataDigest);
}
