#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/core/ByteOrder.h"
#include "platform/core/Classes.h"
#include "platform/core/Fnv1a.h"
#include "platform/core/SysUtils.h"
#include "platform/core/WideConv.h"
#include "platform/core/WideStrings.h"

namespace {

std::string Bytes(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  return out;
}

TEST(MemoryStream, PositionAndSizeFollowTheClassLibrary) {
  TMemoryStream s;
  s.WriteBuffer("hello", 5);
  EXPECT_EQ(s.Size(), 5);
  EXPECT_EQ(s.Position(), 5);
  // A position past the end is allowed; reading there gives nothing, writing fills the gap.
  s.SetPosition(8);
  char c;
  EXPECT_EQ(s.Read(&c, 1), 0);
  s.WriteBuffer("!", 1);
  EXPECT_EQ(s.Size(), 9);
  s.SetPosition(0);
  char buf[9];
  s.ReadBuffer(buf, 9);
  EXPECT_EQ(std::string(buf, 5), "hello");
  EXPECT_EQ(std::string(buf + 5, 3), std::string(3, '\0')) << "the gap reads as zeros";
  EXPECT_EQ(buf[8], '!');
  // Shrinking moves a position beyond the new end back to it.
  s.SetSize(3);
  EXPECT_EQ(s.Position(), 3);
  EXPECT_THROW(s.ReadBuffer(buf, 1), EReadError);
  // Growing again exposes zeros, not the bytes that were cut off.
  s.SetSize(5);
  s.SetPosition(3);
  s.ReadBuffer(buf, 2);
  EXPECT_EQ(std::string(buf, 2), std::string(2, '\0'));
}

TEST(MemoryStream, CopyFromZeroCopiesTheWholeSource) {
  TMemoryStream a, b;
  a.WriteBuffer("abcdef", 6);
  EXPECT_EQ(b.CopyFrom(a, 0), 6);
  EXPECT_EQ(std::memcmp(b.Memory(), "abcdef", 6), 0);
}

TEST(FileStream, MissingFileRaisesOpenError) {
  EXPECT_THROW(TFileStream("/nonexistent/dir/file", TFileMode::fmOpenRead), EFOpenError);
  EXPECT_THROW(TFileStream("/nonexistent/dir/file", TFileMode::fmCreate), EFCreateError);
}

// A failed system read or write names the file and the system's reason, as the open errors
// do; a read that only meets the end keeps the plain stream error.
TEST(FileStream, ReadAndWriteErrorsGiveTheSystemsReason) {
  char buf[4];
  TFileStream folder("/", TFileMode::fmOpenRead);
  try {
    folder.ReadBuffer(buf, 4);
    ADD_FAILURE() << "no read error";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), std::string("Cannot read file \"/\". ") + std::strerror(EISDIR));
  }
  TFileStream full("/dev/full", TFileMode::fmOpenWrite);
  try {
    full.WriteBuffer("data", 4);
    ADD_FAILURE() << "no write error";
  } catch (const EWriteError& e) {
    EXPECT_EQ(e.Message(), std::string("Cannot write file \"/dev/full\". ") + std::strerror(ENOSPC));
  }
  TFileStream empty("/dev/null", TFileMode::fmOpenRead);
  try {
    empty.ReadBuffer(buf, 4);
    ADD_FAILURE() << "no read error";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), "Stream read error");
  }
}

TEST(ByteOrder, FieldsAreLittleEndianWhateverTheirHighBits) {
  // Bytes with the high bit set catch a sign-extending load.
  const unsigned char bytes[8] = {0x81, 0xF2, 0x03, 0xE4, 0x05, 0x96, 0x07, 0xF8};
  EXPECT_EQ(LoadLE16(bytes), 0xF281u);
  EXPECT_EQ(LoadLE32(bytes), 0xE403F281u);
  EXPECT_EQ(LoadLE64(bytes), 0xF8079605E403F281ull);
  EXPECT_EQ(LoadLE32(bytes + 3), 0x079605E4u);  // unaligned
  unsigned char out[6] = {};
  StoreLE32(out + 1, 0xE403F281u);
  EXPECT_EQ(std::memcmp(out + 1, bytes, 4), 0);
  StoreLE16(out, 0xF281);
  EXPECT_EQ(std::memcmp(out, bytes, 2), 0);
}

TEST(Fnv1a, MatchesTheReferenceValuesAndContinues) {
  // The published 64-bit FNV-1a values.
  EXPECT_EQ(Fnv1a(""), 0xcbf29ce484222325ull);
  EXPECT_EQ(Fnv1a("a"), 0xaf63dc4c8601ec8cull);
  EXPECT_EQ(Fnv1a("foobar"), 0x85944171f73967e8ull);
  EXPECT_EQ(Fnv1a("bar", Fnv1a("foo")), Fnv1a("foobar"));
  EXPECT_EQ(Fnv1a("\xff"), Fnv1aStep(kFnv1aBasis, 0xFF));
}

TEST(InOutError, CarriesTheCode) {
  EInOutError e(kIoFileNotOpen);
  EXPECT_EQ(e.ErrorCode, 103);
  EXPECT_EQ(e.Message(), "File not open");
}

struct LinesCase {
  std::string bytes;
  std::vector<std::u16string> lines;
};

class WideStringListLoad : public testing::TestWithParam<LinesCase> {};

TEST_P(WideStringListLoad, SplitsAsTheUnicodeModeDoes) {
  TWideStringList list;
  list.LoadFromBytes(GetParam().bytes.data(), GetParam().bytes.size());
  ASSERT_EQ(list.Count(), static_cast<int>(GetParam().lines.size()));
  for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list[i], GetParam().lines[static_cast<size_t>(i)]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WideStringListLoad,
    testing::Values(
        LinesCase{Bytes(u"cat\r\nfeline"), {u"cat", u"feline"}},
        LinesCase{Bytes(u"a\rb\nc\r\n"), {u"a", u"b", u"c"}},
        LinesCase{Bytes(u"\uFEFF\uFEFFword"), {u"word"}},
        // A reversed mark swaps every following unit; further marks are dropped.
        LinesCase{std::string("\xFE\xFF\x00" "a\x00" "b", 6), {u"ab"}},
        LinesCase{Bytes(std::u16string(u"ab\0cd", 5)), {u"ab"}},
        LinesCase{Bytes(std::u16string(u"\0x", 2)), {}},
        LinesCase{"", {}},
        LinesCase{Bytes(u"\r\n"), {u""}},
        LinesCase{Bytes(u"odd") + "z", {u"odd"}}));

TEST(WideStringList, IndexErrorWhenThereIsNoLine) {
  TWideStringList list;
  list.LoadFromBytes("", 0);
  try {
    (void)list[0];
    FAIL() << "no error";
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (0)");
  }
}

TEST(WideConv, RoundTripsAndReplacesLoneSurrogates) {
  const std::u16string text = u"Grüße, Привет, 日本, \U0001F600";
  EXPECT_EQ(AnsiToWide(WideToAnsi(text)), text);
  EXPECT_EQ(WideToAnsi(std::u16string(u"a") + char16_t(0xD800) + u"b"), "a?b");
  EXPECT_EQ(AnsiToWide("a\xFF" "b"), u"a\uFFFDb");
}

}  // namespace

#include "platform/core/CodePages.h"

namespace {

TEST(CodePages, ConvertStrictlyBothWays) {
  EXPECT_EQ(UnicodeToCodePage(u"Дом", 1251), "\xC4\xEE\xEC");
  // Every character the page lacks is one "?", a surrogate pair too.
  EXPECT_EQ(UnicodeToCodePage(u"aД\U0001F600b", 1252), "a??b");
  EXPECT_EQ(CodePageToUnicode("\xC4\xEE\xEC", 1251), u"Дом");
  // 0x98 is undefined in CP1251.
  EXPECT_EQ(CodePageToUnicode("a\x98z", 1251), u"a\uFFFDz");
  // An unknown page converts as 1252.
  EXPECT_EQ(CodePageToUnicode("\xE9", 4242), u"é");
  // 65001, the system's ANSI code page, is UTF-8; a bad byte is one U+FFFD.
  EXPECT_EQ(CodePageToUnicode("\xC3\xA9\xFF", 65001), u"é\uFFFD");
  EXPECT_EQ(UnicodeToCodePage(u"çД", 65001), "\xC3\xA7\xD0\x94");
  // The 1255 decoder holds a letter back for a point that may follow; a bad byte after it
  // must not overtake it.
  EXPECT_EQ(CodePageToUnicode("\xE0\xFF\xE1", 1255), u"\u05D0\uFFFD\u05D1");

  TCodePageEncoder encoder(1251);
  std::string out;
  EXPECT_TRUE(encoder.Encode(U'ж', out));
  EXPECT_FALSE(encoder.Encode(U'€' + 1, out));
  EXPECT_EQ(out, "\xE6");
}

}  // namespace
