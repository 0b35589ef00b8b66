/*
 * Implements the engine's general helpers: 1-based ANSI string scanning, trimming and slicing,
 * zero-filled memory blocks, path and extension helpers, float-to-int32 conversion under a chosen
 * rounding mode, and memory wrappers that skip counts of zero or less. Every block is recorded in
 * a mutex-guarded registry mapping pointer to byte size. AllocBlock adds entries, ReallocBlock
 * re-keys them and FreeBlock drops them, so the latter two act only on pointers the registry
 * holds.
 */
#include "dictionary/HelperRoutines.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

TCharSet MakeCharSet(std::string_view chars) {
  TCharSet set;
  for (char c : chars) set.set(static_cast<unsigned char>(c));
  return set;
}

// S[i - 1] turns the 1-based position into an index, and the loop bounds stop at either end; for
// example, Start 3 and Direction -1 on "a,b" with a set holding ',' tests positions 3 and 2, then
// returns 2.
int ScanCharSet(const std::string& S, const TCharSet& Chars, int Start, int Direction) {
  const int len = static_cast<int>(S.size());
  const int step = Direction < 0 ? -1 : 1;
  for (int i = Start; i >= 1 && i <= len; i += step) {
    if (Chars.test(static_cast<unsigned char>(S[i - 1]))) return i;
  }
  return 0;
}

std::string TrimCharLeft(const std::string& S, char C) {
  const size_t first = S.find_first_not_of(C);
  return first == std::string::npos ? std::string() : S.substr(first);
}

std::string TrimCharRight(const std::string& S, char C) {
  const size_t last = S.find_last_not_of(C);
  return last == std::string::npos ? std::string() : S.substr(0, last + 1);
}

std::string TrimChar(const std::string& S, char C) { return TrimCharLeft(TrimCharRight(S, C), C); }

void SyncStrLength(std::string& S) {
  const size_t nul = S.find('\0');
  if (nul != std::string::npos) S.resize(nul);
}

void SyncStrLengthTrim(std::string& S, bool Trim) {
  SyncStrLength(S);
  if (Trim) S = TrimChar(S, ' ');
}

std::string CopyRange(const std::string& S, int From, int To) {
  // Clipped like the runtime's Copy: a start before 1 counts as 1, the count stays.
  const long long len = static_cast<long long>(S.size());
  const long long count = static_cast<long long>(To) - From + 1;
  if (count <= 0) return std::string();
  // A start past the end clips to len and yields an empty result; From -1, To 1 on "abcd" gives
  // count 3 from index 0, so "abc".
  const long long start = From < 1 ? 0 : std::min<long long>(From - 1LL, len);
  return S.substr(static_cast<size_t>(start), static_cast<size_t>(std::min(count, len - start)));
}

// Memory blocks: the registry maps each block to its size, so a resize can zero what it
// adds and a pointer that is not ours is recognised and left alone.
namespace {

std::mutex& BlocksLock() {
  static std::mutex lock;
  return lock;
}

std::unordered_map<void*, size_t>& Blocks() {
  static std::unordered_map<void*, size_t> blocks;
  return blocks;
}

bool BlockBytes(int Count, int Size, size_t& bytes) {
  if (Count <= 0 || Size <= 0) return false;
  // The product is taken in size_t rather than int.
  bytes = static_cast<size_t>(Count) * static_cast<size_t>(Size);
  return true;
}

}  // namespace

void* AllocBlock(int Count, int Size) {
  size_t bytes = 0;
  if (!BlockBytes(Count, Size, bytes)) return nullptr;
  // calloc supplies the zeroed bytes; the block is registered only after it exists.
  void* p = std::calloc(bytes, 1);
  if (p == nullptr) return nullptr;
  const std::lock_guard<std::mutex> guard(BlocksLock());
  Blocks()[p] = bytes;
  return p;
}

void ReallocBlock(void*& P, int Count, int Size) {
  if (P == nullptr) {
    P = AllocBlock(Count, Size);
    return;
  }
  size_t bytes = 0;
  if (!BlockBytes(Count, Size, bytes)) {
    FreeBlock(P);
    return;
  }
  // The lock is held through the whole resize, so the recorded size and the realloc stay in step;
  // an unregistered P is returned untouched.
  const std::lock_guard<std::mutex> guard(BlocksLock());
  auto it = Blocks().find(P);
  if (it == Blocks().end()) return;
  const size_t oldBytes = it->second;
  void* q = std::realloc(P, bytes);
  if (q == nullptr) return;  // the old block stays valid and P keeps it
  // Only the grown tail is zeroed: 4 ints (16 bytes) grown to 6 (24) clears bytes 16 to 23.
  if (bytes > oldBytes) std::memset(static_cast<char*>(q) + oldBytes, 0, bytes - oldBytes);
  // The entry is re-keyed because realloc may have moved the block.
  Blocks().erase(it);
  Blocks()[q] = bytes;
  P = q;
}

void FreeBlock(void*& P) {
  if (P != nullptr) {
    const std::lock_guard<std::mutex> guard(BlocksLock());
    // Only a registered pointer is freed; any other is left alone, though P is still set to null.
    if (Blocks().erase(P) > 0) std::free(P);
  }
  P = nullptr;
}

std::string LastFolderName(const std::string& Path) {
  // e and s are 1-based positions of separators, as in "folder/name".
  const size_t lastSep = Path.rfind('/');
  // For "/app/store/en/text.txt", e is 14 and the separator before it gives s = 11, so the result
  // is the two characters "en".
  const size_t e = lastSep == std::string::npos ? Path.size() : lastSep + 1;
  size_t s = 0;
  if (e >= 2) {
    const size_t before = Path.rfind('/', e - 2);
    if (before != std::string::npos) s = before + 1;
  }
  // An empty Path gives e = 0 and so the empty string.
  if (e < s + 1) return std::string();
  return Path.substr(s, e - 1 - s);
}

std::string ReplaceExtension(const std::string& FileName, const std::string& Ext) {
  std::string name = FileName;
  std::string ext = Ext;
  SyncStrLength(name);
  SyncStrLength(ext);
  // Blanks go before leading dots, so " .txt" becomes "txt".
  ext = TrimCharLeft(TrimChar(ext, ' '), '.');
  const size_t dot = name.rfind('.');
  // Everything up to the last dot is kept: "a.b.dat" with "txt" gives "a.b.txt".
  if (dot != std::string::npos) return name.substr(0, dot + 1) + ext;
  return name + "." + ext;
}

namespace {

// Converts under the given rounding mode with every exception masked, then puts back the
// caller's environment. The volatile accesses keep the work between the mode switches.
int32_t ConvertFloat(long double X, int roundingMode) {
  std::feclearexcept(FE_ALL_EXCEPT);
  std::fenv_t saved;
  // feholdexcept saves the environment and masks every exception; fesetenv below puts the saved
  // one back.
  std::feholdexcept(&saved);
  std::fesetround(roundingMode);
  volatile long double in = X;
  volatile long double rounded = std::nearbyint(static_cast<long double>(in));
  std::fesetenv(&saved);
  const long double r = rounded;
  // The quiet comparisons test the rounded value, so 2147483647.6 gives INT32_MIN when rounded but
  // 2147483647 when truncated.
  if (std::isnan(r) || std::isless(r, -2147483648.0L) || std::isgreater(r, 2147483647.0L)) {
    return INT32_MIN;
  }
  return static_cast<int32_t>(r);
}

}  // namespace

int32_t TruncFloat(long double X) { return ConvertFloat(X, FE_TOWARDZERO); }

int32_t RoundFloat(long double X) { return ConvertFloat(X, FE_TONEAREST); }

uint32_t HighWord(uint32_t X) { return X >> 16; }

int MoveMem(const void* Source, void* Dest, int Count) {
  // Equal pointers are skipped, since the copy would change nothing.
  if (Count > 0 && Source != Dest) std::memmove(Dest, Source, static_cast<size_t>(Count));
  return Count;
}

void FillMem(void* Dest, int Count, uint8_t Value) {
  if (Count > 0) std::memset(Dest, Value, static_cast<size_t>(Count));
}

void ZeroMem(void* Dest, int Count) { FillMem(Dest, Count, 0); }

int StrLength(const void* P) {
  return P == nullptr ? 0 : static_cast<int>(std::strlen(static_cast<const char*>(P)));
}
