// TDBQuarrin: comparison forms of stored keys and the searches over the sorted index.
// Every comparison reads its key from the index file; nothing is cached between calls.
// A search asks the index its size once, then reads its keys through the file's view.

#include <algorithm>
#include <string_view>
#include <vector>

#include "dictionary/DBQuarrin.h"
#include "dictionary/SpaceCollapse.h"
#include "dictionary/StringSimilarity.h"
#include "platform/core/WideStrings.h"

namespace {

std::u16string_view UpToNul(const std::u16string& s) {
  const size_t end = s.find(u'\0');
  return std::u16string_view(s).substr(0, end);
}

// Most keys are one plain line: no line break, "@", byte-order mark, control character,
// double blank or blank at either end. Their comparison form is the key itself, and the
// string list and blank folding can be skipped.
bool PlainKey(const uint8_t* bytes, int units, std::u16string& key) {
  if (units <= 0) return false;
  key.resize(static_cast<size_t>(units));
  char16_t previous = u' ';
  for (int i = 0; i < units; ++i) {
    const char16_t c = DecodeFixed16(bytes + 2 * i);
    const bool ok = c > u' ' ? c != u'@' && c != 0xFEFF && c != 0xFFFE : c == u' ' && previous != u' ';
    if (!ok) return false;
    key[static_cast<size_t>(i)] = c;
    previous = c;
  }
  return previous != u' ';
}

}  // namespace

int TDBQuarrin::CompareKeys(const std::u16string& A, const std::u16string& B) {
  const int c = UpToNul(A).compare(UpToNul(B));
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

std::u16string TDBQuarrin::ComparisonForm(const uint8_t* KeyBytes, int Length, int Index) const {
  uint8_t bytes[kKeyTextSize];
  std::copy(KeyBytes, KeyBytes + Length, bytes);
  CryptBuffer(bytes, Length, FPassword);
  return PlainForm(bytes, Length, Index);
}

std::u16string TDBQuarrin::PlainForm(const uint8_t* Bytes, int Length, int Index) {
  std::u16string plain;
  if (PlainKey(Bytes, Length / 2, plain)) return plain;
  TWideStringList lines;
  lines.LoadFromBytes(Bytes, static_cast<size_t>(Length));
  if (lines.Count() == 0)
    throw EDBQuarrinError("Damaged dictionary: the key of record " + std::to_string(Index) + " is empty");
  std::u16string line = lines[0];
  for (char16_t& c : line)
    if (c == u'@') c = u' ';
  return CollapseSpaces(line);
}

std::u16string TDBQuarrin::KeyForm(const std::u16string& Key) {
  std::vector<uint8_t> bytes(2 * Key.size());
  for (size_t i = 0; i < Key.size(); ++i) EncodeFixed16(&bytes[2 * i], Key[i]);
  return PlainForm(bytes.data(), static_cast<int>(bytes.size()), -1);
}

std::u16string TDBQuarrin::ReadKey(int Index) {
  CheckOpen();
  std::u16string form = ReadConsistently([&] {
    IndexBytes(true);
    return KeyAt(Index);
  });
  NoteSeenAt(Index, &form);
  return form;
}

const std::u16string& TDBQuarrin::KeyAt(int Index) {
  // The keys the searches probe most (the first steps of every binary search are the same,
  // whatever the text) are kept while the pair lock's counter says no change ran: no read of
  // the index, no unscrambling, no decoding for them. Only the first kKeySlotBits probes of
  // a search are kept, so the slots hold those steps and are not taken by deeper ones.
  TKeySlot* slot = nullptr;
  if (FPairLock && FWriting == 0 && Index >= 0 && FProbes++ < kKeySlotBits) {
    const uint64_t counter = FPairLock->Counter();
    if ((counter & 1) == 0) {
      if (counter != FKeysCounter) {
        FKeys.assign(kKeySlots, TKeySlot{});
        FKeysCounter = counter;
      }
      slot = &FKeys[(static_cast<uint32_t>(Index) * 2654435761u) >> (32 - kKeySlotBits)];
      if (slot->Index == Index) {
        FCursor = Index + 1;
        return slot->Form;
      }
      if (slot->Index >= 0) slot = nullptr;  // the first key to come keeps a slot
    }
  }
  if (slot == nullptr) {
    FKeyRead = ReadKeyAt(Index);
    return FKeyRead;
  }
  slot->Form = ReadKeyAt(Index);
  slot->Index = Index;
  return slot->Form;
}

std::u16string TDBQuarrin::ReadKeyAt(int Index) {
  // The key's length and only the bytes it names: a search touches little of each
  // 1320-byte record it probes.
  // Not through the record buffer: a search may run inside a card operation.
  // The key's first bytes are read before its length is known, so that the memory fetches
  // of both overlap: most keys fit in them.
  constexpr int kFirst = 64;
  const int64_t at = static_cast<int64_t>(Index) * kIndexRecordSize;
  uint8_t key[kKeyTextSize];
  uint8_t field[4];
  if (Index < 0 || FIndexFile->ReadInView(at, key, kFirst) != kFirst ||
      FIndexFile->ReadInView(at + TIndexRecord::kKeyLengthOffset, field, 4) != 4)
    RaiseNoRecord(Index);
  const int32_t length = DecodeFixed32(field);
  CheckKeyLength(length, Index);
  if (length > kFirst && FIndexFile->ReadInView(at + kFirst, key + kFirst, length - kFirst) != length - kFirst)
    RaiseNoRecord(Index);
  FCursor = Index + 1;
  return ComparisonForm(key, length, Index);
}

int TDBQuarrin::FindKey(const std::u16string& Text, int Count, int Skip) {
  auto physical = [Skip](int i) { return Skip >= 0 && i >= Skip ? i + 1 : i; };
  auto compare = [&](int i) { return CompareKeys(KeyAt(physical(i)), Text); };
  if (compare(0) == 0) return physical(0);
  int hi = Count - 1;
  if (compare(hi) == 0) return physical(hi);
  int lo = 0;
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    const int c = compare(mid);
    if (c == 0) return physical(mid);
    if (c < 0)
      lo = mid;
    else
      hi = mid;
  }
  return -1;
}

int TDBQuarrin::LowerBound(const std::u16string& Form, int Count, int Skip) {
  FIndexFile->BeginReads();
  int lo = 0;
  int hi = Count;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    const int physical = Skip >= 0 && mid >= Skip ? mid + 1 : mid;
    if (CompareKeys(KeyAt(physical), Form) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

int64_t TDBQuarrin::IndexBytes(bool View) {
  if (FPairLock && FWriting == 0) {
    const uint64_t counter = FPairLock->Counter();
    if ((counter & 1) == 0 && counter == FSizeCounter) return View ? FIndexFile->BeginReadsOfSize(FIndexBytes) : FIndexBytes;
    const int64_t bytes = View ? FIndexFile->BeginReads() : FIndexFile->Size();
    if ((counter & 1) == 0 && FPairLock->Counter() == counter) {
      FSizeCounter = counter;
      FIndexBytes = bytes;
    }
    return bytes;
  }
  return View ? FIndexFile->BeginReads() : FIndexFile->Size();
}

int TDBQuarrin::ViewCount(int Count) {
  FProbes = 0;
  const int64_t records = IndexBytes(true) / kIndexRecordSize;
  return static_cast<int>(std::min<int64_t>(Count, records));
}

bool TDBQuarrin::KeyExists(const std::u16string& Text, int Count) {
  CheckOpen();
  return ReadConsistently([&] {
    const int n = ViewCount(Count);
    return n > 0 && FindKey(Text, n, -1) >= 0;
  });
}

int TDBQuarrin::InsertPos(const std::u16string& Text, int Count, bool Prefix) {
  CheckOpen();
  const int found = ReadConsistently([&] { return InsertPosInView(Text, ViewCount(Count), Prefix); });
  NoteSeenAt(found, nullptr);
  return found;
}

int TDBQuarrin::InsertPosInView(const std::u16string& Text, int Count, bool Prefix) {
  // Text against key i, cut to Text's length for a prefix search: CompareKeys on views.
  const std::u16string_view text = UpToNul(Text);
  auto compare = [&](int i) {
    std::u16string_view k(KeyAt(i));
    if (Prefix && k.size() > Text.size()) k = k.substr(0, Text.size());
    k = k.substr(0, k.find(u'\0'));
    const int c = text.compare(k);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  };
  // r: the first record whose key does not sort before Text, Count when every key does.
  int lo = 0;
  int hi = Count - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    if (compare(mid) > 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  const int r = lo;
  if (r == 0) return 0;
  if (r >= Count) return Count - 1;
  return compare(r) < 0 ? r - 1 : r;
}

int TDBQuarrin::FindInsertPos(const std::u16string& Text, int Count) { return InsertPos(Text, Count, false); }

int TDBQuarrin::FindNearest(const std::u16string& Text, int Count) { return InsertPos(Text, Count, true); }

bool TDBQuarrin::ProbeSimilar(const std::u16string& Text, int Index, int& Order) {
  const std::u16string& key = KeyAt(Index);
  Order = CompareKeys(key, Text);
  // An edit distance of at most 1 needs lengths at most 1 apart: most probes end there.
  const size_t longer = std::max(key.size(), Text.size());
  const size_t shorter = std::min(key.size(), Text.size());
  return longer - shorter <= 1 && PhoneticEqual(Text, key) && LevenshteinDistance(Text, key) <= 1 &&
         NGramSimilarity(3, Text, key) > 80;
}

int TDBQuarrin::FindSimilar(const std::u16string& Text, int Count) {
  CheckOpen();
  const int found = ReadConsistently([&] {
    const int n = ViewCount(Count);
    return n > 0 ? FindSimilarInView(Text, n) : -1;
  });
  NoteSeenAt(found, nullptr);
  return found;
}

int TDBQuarrin::FindSimilarInView(const std::u16string& Text, int Count) {
  int order = 0;
  if (ProbeSimilar(Text, 0, order)) return 0;
  int hi = Count - 1;
  if (ProbeSimilar(Text, hi, order)) return hi;
  int lo = 0;
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    if (ProbeSimilar(Text, mid, order)) return mid;
    if (order < 0)
      lo = mid;
    else
      hi = mid;
  }
  return -1;
}

bool TDBQuarrin::SimilarExists(const std::u16string& Text, int Count) { return FindSimilar(Text, Count) >= 0; }
