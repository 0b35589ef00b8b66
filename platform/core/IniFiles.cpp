/*
 * Holds an INI file as its text plus an index into it. Parse records section headers and key lines
 * as offsets into FText, with FNV-1a hashes of the case-folded names sorted in FIndex for lookup.
 * Writes never touch FText: they gather in FPending, and reads look there first so a written value
 * is seen at once. Text rebuilds the file by splicing pending values into the text at the recorded
 * offsets, adding keys to existing sections and new sections at the end, so comments, order and
 * spelling survive. UpdateFile writes that text with WriteFileReplacing; SetText replaces the
 * contents and drops writes not yet saved.
 */
#include "platform/core/IniFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "platform/core/FileIO.h"
#include "platform/core/Fnv1a.h"

namespace {

constexpr std::string_view kBlanks = " \t\r";

std::string_view Trim(std::string_view s) {
  const size_t a = s.find_first_not_of(kBlanks);
  if (a == std::string_view::npos) return s.substr(s.size());  // keeps its place in the text
  const size_t b = s.find_last_not_of(kBlanks);
  return s.substr(a, b - a + 1);
}

// Folds A to Z only, so names compare without case for ASCII letters and other bytes must match
// exactly.
char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Fold(x) == Fold(y); });
}

std::string FoldedCopy(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Fold(c);
  return out;
}

// FNV-1a over folded names; a key's hash continues its section's after a LF, which no name
// holds.
uint64_t HashMore(uint64_t h, std::string_view s) {
  // Uses the same fold as SameName, so names that SameName calls equal always hash equal; the
  // reverse need not hold, hence the name checks in FindKey.
  for (char c : s) h = Fnv1aStep(h, static_cast<unsigned char>(Fold(c)));
  return h;
}
uint64_t KeyHashOf(uint64_t sectionHash, std::string_view key) {
  // Section "Main" and key "Size" hash the folded bytes of main, LF and size in one run.
  return HashMore(HashMore(sectionHash, "\n"), key);
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

// What GetPrivateProfileString hands back for a value as it stands in the file.
std::string DecodeValue(std::string_view raw) {
  std::string_view v = Trim(raw);
  // Matching quotes around the whole value are removed once, after trimming; the value is also cut
  // at a NUL and at kMaxValueLength.
  if (v.size() >= 2 && IsQuote(v.front()) && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  v = v.substr(0, v.find('\0'));
  return std::string(v.substr(0, TMemIniFile::kMaxValueLength));
}

// The value as it is written into its line: it ends at a NUL like a C string, line breaks
// become blanks, and quotes keep what reading would strip.
std::string EncodeValue(std::string_view value) {
  std::string v(value.substr(0, value.find('\0')));
  std::replace_if(v.begin(), v.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  // Blanks at either end would be trimmed on reading, and a value already in matching quotes would
  // lose them, so both are wrapped in double quotes: " a" is written with quotes around it and
  // reads back as " a".
  const bool padded = !v.empty() && (v.front() == ' ' || v.front() == '\t' ||
                                     v.back() == ' ' || v.back() == '\t');
  const bool quoted = v.size() >= 2 && IsQuote(v.front()) && v.back() == v.front();
  if (padded || quoted) return '"' + v + '"';
  return v;
}

void CheckNames(std::string_view section, std::string_view ident) {
  auto hasBreak = [](std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; };
  if (hasBreak(section)) throw EIniFileException("Invalid INI section name");
  // Refuses key names that would read back as something else: an empty name, a line break, an '='
  // (the name would end there), or a leading '[' or ';' (a header or a comment).
  if (ident.empty() || hasBreak(ident) || ident.find('=') != std::string_view::npos ||
      ident.front() == '[' || ident.front() == ';')
    throw EIniFileException("Invalid INI key name");
}

}  // namespace

bool TryStrToInt(std::string_view text, int32_t& value) {
  // Takes leading blanks, a sign, and decimal or hex with $ or 0x; any trailing text, a blank too,
  // fails.
  size_t i = text.find_first_not_of(" \t");
  if (i == std::string_view::npos) return false;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  unsigned base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i == text.size()) return false;
  // Hex takes any 32-bit pattern, so $FFFFFFFF gives -1. Decimal is held to the int32 range, one
  // more on the negative side: -2147483648 is 2147483648 negated, which wraps to INT32_MIN.
  const uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 2147483648ull : 2147483647ull);
  uint64_t v = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    unsigned d;
    if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
    else return false;
    v = v * base + d;
    // Checked after every digit, so v cannot overflow 64 bits.
    if (v > limit) return false;
  }
  // Negation happens in unsigned arithmetic, and the cast to int32 keeps the bits.
  const uint32_t bits = static_cast<uint32_t>(negative ? (0 - v) : v);
  value = static_cast<int32_t>(bits);
  return true;
}

bool LoadSmallFile(const std::string& fileName, size_t maxSize, std::string& bytes) {
  return ReadWholeFile(fileName, maxSize, bytes) == 0;
}

TMemIniFile::TMemIniFile(std::string fileName) : FFileName(std::move(fileName)) {
  std::string bytes;
  // A missing or unreadable file leaves bytes empty, giving an empty INI rather than an error.
  LoadSmallFile(FFileName, kMaxFileSize, bytes);
  SetText(std::move(bytes));
}

void TMemIniFile::SetText(std::string text) {
  // Text over kMaxFileSize is dropped whole, which also keeps every offset within the 32-bit
  // fields.
  FText = text.size() > kMaxFileSize ? std::string() : std::move(text);
  FPending.clear();
  Parse();
}

void TMemIniFile::Parse() {
  FSections.clear();
  FKeys.clear();
  const std::string_view text = FText;
  // A UTF-8 byte-order mark is skipped so it does not become part of the first name.
  size_t pos = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  int64_t current = -1;  // no section yet: keys here go to an empty-named one
  while (pos < text.size()) {
    const size_t lf = text.find('\n', pos);
    const size_t next = lf == std::string_view::npos ? text.size() : lf + 1;
    size_t end = lf == std::string_view::npos ? text.size() : lf;
    if (end > pos && text[end - 1] == '\r') --end;
    const std::string_view line = Trim(text.substr(pos, end - pos));
    const size_t lineOffset = static_cast<size_t>(line.data() - text.data());
    if (!line.empty() && line.front() == '[') {
      // The header runs to the last ']' on the line, so "[a]b]" names section "a]b"; a '[' line
      // without ']' is ignored.
      const size_t close = line.rfind(']');
      if (close != std::string_view::npos && close > 0) {
        const std::string_view name = Trim(line.substr(1, close - 1));
        FSections.push_back({static_cast<uint32_t>(name.data() - text.data()),
                             static_cast<uint32_t>(name.size()), static_cast<uint32_t>(next),
                             HashMore(kFnv1aBasis, name)});
        current = static_cast<int64_t>(FSections.size()) - 1;
      }
    } else if (!line.empty() && line.front() != ';') {
      const size_t eq = line.find('=');
      // A key line needs an '=' with a non-empty name before it; other lines are passed over like
      // comments.
      if (eq != std::string_view::npos && !Trim(line.substr(0, eq)).empty()) {
        if (current < 0) {
          // Keys before any header go to a section with an empty name and no header line.
          FSections.push_back({0, 0, 0, kFnv1aBasis});
          current = 0;
        }
        TSectionRef& s = FSections[static_cast<size_t>(current)];
        // InsertPos follows the section's last key line, so keys added later land after it rather
        // than after blank lines or comments at the end of the section.
        s.InsertPos = static_cast<uint32_t>(next);
        FKeys.push_back({static_cast<uint32_t>(current), static_cast<uint32_t>(pos),
                         static_cast<uint32_t>(end), static_cast<uint32_t>(lineOffset + eq),
                         KeyHashOf(s.Hash, Trim(line.substr(0, eq)))});
      }
    }
    pos = next;
  }
  FIndex.resize(FKeys.size());
  // Indices are sorted by hash, ties in file order, so lower_bound in FindKey reaches the earliest
  // line of a repeated key first.
  for (uint32_t i = 0; i < FIndex.size(); ++i) FIndex[i] = i;
  std::sort(FIndex.begin(), FIndex.end(), [this](uint32_t a, uint32_t b) {
    return FKeys[a].Hash != FKeys[b].Hash ? FKeys[a].Hash < FKeys[b].Hash : a < b;
  });
}

std::string_view TMemIniFile::SectionName(const TSectionRef& s) const {
  return std::string_view(FText).substr(s.NameStart, s.NameLen);
}

std::string_view TMemIniFile::KeyName(const TKeyRef& k) const {
  return Trim(std::string_view(FText).substr(k.LineStart, k.Equals - k.LineStart));
}

std::string_view TMemIniFile::RawValue(const TKeyRef& k) const {
  return std::string_view(FText).substr(k.Equals + 1, k.LineEnd - k.Equals - 1);
}

int64_t TMemIniFile::FindKey(std::string_view section, std::string_view ident) const {
  section = Trim(section);
  ident = Trim(ident);
  const uint64_t h = KeyHashOf(HashMore(kFnv1aBasis, section), ident);
  auto it = std::lower_bound(FIndex.begin(), FIndex.end(), h,
                             [this](uint32_t i, uint64_t v) { return FKeys[i].Hash < v; });
  // Different names may share a hash, so each candidate's key and section names are compared; when
  // a key repeats, the first in the file wins.
  for (; it != FIndex.end() && FKeys[*it].Hash == h; ++it) {
    const TKeyRef& k = FKeys[*it];
    if (SameName(KeyName(k), ident) && SameName(SectionName(FSections[k.Section]), section))
      return *it;
  }
  return -1;
}

int64_t TMemIniFile::FindSection(std::string_view section) const {
  section = Trim(section);
  // A section whose header appears twice is found by its first header.
  for (size_t i = 0; i < FSections.size(); ++i)
    if (SameName(SectionName(FSections[i]), section)) return static_cast<int64_t>(i);
  return -1;
}

const TMemIniFile::TPending* TMemIniFile::FindPending(std::string_view section,
                                                      std::string_view ident) const {
  section = Trim(section);
  ident = Trim(ident);
  for (const TPending& p : FPending)
    if (SameName(p.Section, section) && SameName(p.Ident, ident)) return &p;
  return nullptr;
}

std::string TMemIniFile::ReadString(std::string_view section, std::string_view ident,
                                    std::string_view defaultValue) const {
  // A pending value goes through EncodeValue and then DecodeValue, so a read returns what would be
  // read after saving: a line break reads back as a blank.
  if (const TPending* p = FindPending(section, ident)) return DecodeValue(EncodeValue(p->Value));
  const int64_t k = FindKey(section, ident);
  if (k < 0) return std::string(defaultValue);
  return DecodeValue(RawValue(FKeys[static_cast<size_t>(k)]));
}

int32_t TMemIniFile::ReadInteger(std::string_view section, std::string_view ident,
                                 int32_t defaultValue) const {
  int32_t v = 0;
  // A missing key reads as empty text, which TryStrToInt refuses, so the default comes back; so it
  // does for any value that does not parse.
  return TryStrToInt(ReadString(section, ident, ""), v) ? v : defaultValue;
}

bool TMemIniFile::ReadBool(std::string_view section, std::string_view ident,
                           bool defaultValue) const {
  // Any nonzero integer is true; a value such as "true" does not parse and gives the default.
  return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

bool TMemIniFile::SectionExists(std::string_view section) const {
  section = Trim(section);
  return FindSection(section) >= 0 ||
         std::any_of(FPending.begin(), FPending.end(),
                     [&](const TPending& p) { return SameName(p.Section, section); });
}

bool TMemIniFile::ValueExists(std::string_view section, std::string_view ident) const {
  return FindPending(section, ident) != nullptr || FindKey(section, ident) >= 0;
}

std::vector<std::string> TMemIniFile::ReadSections() const {
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  auto add = [&](std::string_view name) {
    // Names are kept once by their folded form, with the first spelling seen; sections from the
    // file come before pending ones.
    if (seen.insert(FoldedCopy(name)).second) out.emplace_back(name);
  };
  for (const TSectionRef& s : FSections) add(SectionName(s));
  for (const TPending& p : FPending) add(p.Section);
  return out;
}

std::vector<std::string> TMemIniFile::ReadSection(std::string_view section) const {
  section = Trim(section);
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  auto add = [&](std::string_view name) {
    if (seen.insert(FoldedCopy(name)).second) out.emplace_back(name);
  };
  for (const TKeyRef& k : FKeys)
    if (SameName(SectionName(FSections[k.Section]), section)) add(KeyName(k));
  for (const TPending& p : FPending)
    if (SameName(p.Section, section)) add(p.Ident);
  return out;
}

void TMemIniFile::WriteString(std::string_view section, std::string_view ident,
                              std::string_view value) {
  section = Trim(section);
  ident = Trim(ident);
  CheckNames(section, ident);
  // A second write to the same key replaces the pending value, keeping the first spelling and the
  // first place in write order.
  for (TPending& p : FPending) {
    if (SameName(p.Section, section) && SameName(p.Ident, ident)) {
      p.Value = value;
      return;
    }
  }
  FPending.push_back({std::string(section), std::string(ident), std::string(value)});
}

void TMemIniFile::WriteInteger(std::string_view section, std::string_view ident, int32_t value) {
  WriteString(section, ident, std::to_string(value));
}

void TMemIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

std::string TMemIniFile::Text() const {
  if (FPending.empty()) return FText;
  // New lines take the file's own line break.
  const size_t lf = FText.find('\n');
  // The file's first line break decides: CRLF if it comes after a CR, else LF; a file without one
  // uses LF.
  const std::string eol = (lf != std::string::npos && lf > 0 && FText[lf - 1] == '\r') ? "\r\n" : "\n";

  struct TSplice {
    size_t Pos, Erase, Order;
    std::string Insert;
    bool NewLine;  // a whole new line, which must start on a line of its own
  };
  std::vector<TSplice> splices;
  std::vector<std::pair<std::string, std::string>> newSections;  // header name, its lines
  for (size_t i = 0; i < FPending.size(); ++i) {
    const TPending& p = FPending[i];
    const std::string encoded = EncodeValue(p.Value);
    if (const int64_t k = FindKey(p.Section, p.Ident); k >= 0) {
      // Only the value changes; the key keeps its spelling and its place in the line.
      const TKeyRef& key = FKeys[static_cast<size_t>(k)];
      // Replaces just the bytes between '=' and the line end, blanks before the value included.
      splices.push_back({key.Equals + 1, key.LineEnd - key.Equals - 1, i, encoded, false});
    } else if (const int64_t s = FindSection(p.Section); s >= 0) {
      // A key new to an existing section goes in at its InsertPos as a line of its own.
      splices.push_back({FSections[static_cast<size_t>(s)].InsertPos, 0, i, p.Ident + '=' + encoded + eol, true});
    } else {
      auto it = std::find_if(newSections.begin(), newSections.end(),
                             [&](const auto& n) { return SameName(n.first, p.Section); });
      // New sections gather their keys in write order and are matched by folded name.
      if (it == newSections.end()) it = newSections.emplace(newSections.end(), p.Section, "");
      it->second += p.Ident + '=' + encoded + eol;
    }
  }
  // New lines start lines and values follow "=", so new lines share a place with each
  // other, kept in the order written, and with an empty value at the very end of a file
  // without a last line break, which goes first: it belongs to the line before them.
  std::sort(splices.begin(), splices.end(), [](const TSplice& a, const TSplice& b) {
    if (a.Pos != b.Pos) return a.Pos < b.Pos;
    // For a file "[s]", "k=" with no final break, plus a new key in [s], both splices sit at the
    // end: the value goes first, then a line break and the new line.
    if (a.NewLine != b.NewLine) return !a.NewLine;
    return a.Order < b.Order;
  });
  std::string out;
  out.reserve(FText.size() + 64 * FPending.size());
  size_t cur = 0;
  for (const TSplice& s : splices) {
    out.append(FText, cur, s.Pos - cur);
    // An insertion at the end of a file without a final line break first ends that line.
    if (s.NewLine && !out.empty() && out.back() != '\n') out += eol;
    out += s.Insert;
    cur = s.Pos + s.Erase;
  }
  out.append(FText, cur, std::string::npos);
  for (const auto& [name, lines] : newSections) {
    if (!out.empty() && out.back() != '\n') out += eol;
    out += '[' + name + ']' + eol + lines;
  }
  return out;
}

void TMemIniFile::UpdateFile() const {
  // Only the full Text is written: pending writes reach the disk but stay pending in memory, and
  // FText is not parsed again.
  if (FFileName.empty()) throw EIniFileException("Unable to write to a file without a name");
  if (const int code = WriteFileReplacing(FFileName, Text()); code != 0)
    throw EIniFileException("Unable to write to " + FFileName + ": " + std::strerror(code));
}
