// The bytes on disk, decoded by hand; the scrambling; the zlib glue; the buffer stream;
// blank folding; the backup file copy.

#include <zlib.h>

#include "dbquarrin_test_util.h"
#include "dictionary/LZFileCopy.h"
#include "dictionary/SpaceCollapse.h"
#include "dictionary/ZLibGlue.h"
#include "platform/core/MessageHook.h"

namespace {

using namespace dbtest;

int32_t Int32At(const std::string& bytes, size_t offset) {
  return DecodeFixed32(bytes.data() + offset);
}

// Reference packing. compressBound gives a buffer big enough for any input, and the string is then
// shrunk to the size compress2 reports; the engine's streams must equal this byte for byte.
std::string Compress2Level9(const std::string& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                      static_cast<uLong>(data.size()), 9),
            Z_OK);
  out.resize(size);
  return out;
}

// XOR with the low byte of unit (k + 1) mod L, written out independently of CryptBuffer.
std::string Unscramble(std::string bytes, const std::u16string& password) {
  // Example with the password abc: byte 0 uses b, byte 1 uses c, byte 2 uses a and byte 3 uses b
  // again. k restarts at 0 for each string passed in, which matches scrambling that begins anew in
  // each key text and each stream.
  for (size_t k = 0; k < bytes.size(); ++k)
    bytes[k] = static_cast<char>(bytes[k] ^ (password[(k + 1) % password.size()] & 0xFF));
  return bytes;
}

TEST_F(DictionaryTest, WrittenRecordAndBlockDecodeByHand) {
  const std::u16string password = u"Kl\u0151ster";  // a unit above U+00FF scrambles with its low byte
  db->SetPassword(password);
  const std::string first = "Haus: house, building@home";
  std::string second(3000, 'x');
  for (size_t i = 0; i < second.size(); i += 7) second[i] = static_cast<char>('a' + i % 26);
  TMemoryStream s1, s2;
  s1.WriteBuffer(first.data(), static_cast<int64_t>(first.size()));
  s2.WriteBuffer(second.data(), static_cast<int64_t>(second.size()));
  ASSERT_TRUE(db->AddRecord(u"Haus", s1, Offsets(3), CodePages(3)));
  ASSERT_TRUE(db->AddRecord(u"Zug\u00e9", s2, Offsets(4), CodePages(4)));

  const std::string index = ReadFile(IndexPath());
  const std::string store = ReadFile(StorePath());
  // Two cards give exactly two fixed-size index records, with no header in front of them.
  ASSERT_EQ(index.size(), 2u * kIndexRecordSize);

  // Record 0.
  EXPECT_EQ(Int32At(index, 512), 8);  // KeyLength: 4 code units
  EXPECT_EQ(Int32At(index, 516), 0);  // DataPos
  for (int i = 0; i < kSegmentCount; ++i) {
    EXPECT_EQ(Int32At(index, 520 + 4 * static_cast<size_t>(i)), Offsets(3)[static_cast<size_t>(i)]);
    EXPECT_EQ(Int32At(index, 920 + 4 * static_cast<size_t>(i)), CodePages(3)[static_cast<size_t>(i)]);
  }
  // The key text is UTF-16LE, two bytes per unit, and is scrambled from its own first byte.
  EXPECT_EQ(Unscramble(index.substr(0, 8), password), std::string("H\0a\0u\0s\0", 8));
  // Padding: units 4..254 are random values 0..254; unit 255 holds what the fresh buffer held.
  for (size_t unit = 4; unit < 255; ++unit) EXPECT_LE(DecodeFixed16(index.data() + 2 * unit), 254) << unit;
  EXPECT_EQ(DecodeFixed16(index.data() + 510), 0);

  // Block 0: N, then the scrambled zlib stream, equal to compress2 at level 9.
  const std::string packed1 = Compress2Level9(first);
  // N is stored unscrambled. The stream after it is scrambled counting from the stream's own first
  // byte, not from the start of the file.
  EXPECT_EQ(Int32At(store, 0), static_cast<int32_t>(packed1.size()));
  EXPECT_EQ(Unscramble(store.substr(4, packed1.size()), password), packed1);

  // Record 1 and block 1 follow back to back; the data file ends with block 1.
  const size_t block1 = 4 + packed1.size();
  const std::string record1 = index.substr(kIndexRecordSize);
  EXPECT_EQ(Int32At(record1, 512), 8);
  EXPECT_EQ(Int32At(record1, 516), static_cast<int32_t>(block1));
  EXPECT_EQ(FromUtf16Le(Unscramble(record1.substr(0, 8), password)), u"Zug\u00e9");
  const std::string packed2 = Compress2Level9(second);
  EXPECT_EQ(Int32At(store, block1), static_cast<int32_t>(packed2.size()));
  EXPECT_EQ(Unscramble(store.substr(block1 + 4), password), packed2);
  // The data file ends exactly with block 1, with no gap or trailing bytes.
  EXPECT_EQ(store.size(), block1 + 4 + packed2.size());
}

TEST_F(DictionaryTest, FullLengthKeyFillsTheKeyText) {
  const std::u16string key(256, u'k');
  ASSERT_TRUE(Add(*db, key));
  const std::string index = ReadFile(IndexPath());
  // 256 units fill the whole 512-byte key text, and KeyLength records all 512 bytes.
  EXPECT_EQ(Int32At(index, 512), 512);
  EXPECT_EQ(FromUtf16Le(Unscramble(index.substr(0, 512), db->Password())), key);
  EXPECT_EQ(db->ReadKey(0), key);
}

TEST(CryptBuffer, XorsWithTheLowByteOfTheNextPasswordUnit) {
  struct Case {
    std::u16string password;
    std::string expected;  // scrambling of four zero bytes
  };
  // Four zero bytes make the XOR values visible directly. For abc, byte 3 wraps to unit (3 + 1)
  // mod 3 = 1, which gives b again.
  const Case cases[] = {
      {u"A", "AAAA"},                // one unit: every byte takes it
      {u"\u0141", "AAAA"},           // only the low byte counts
      {u"abc", "bcab"},              // byte 0 takes unit 1, byte L-1 unit 0
      {u"", std::string(4, '\0')},   // no password: unchanged
  };
  for (const Case& c : cases) {
    std::string bytes(4, '\0');
    TDBQuarrin::CryptBuffer(bytes.data(), 4, c.password);
    EXPECT_EQ(bytes, c.expected);
    // A second call with the same password restores the zeros, because XOR with the same value
    // cancels.
    TDBQuarrin::CryptBuffer(bytes.data(), 4, c.password);
    EXPECT_EQ(bytes, std::string(4, '\0'));  // its own inverse
  }
  std::string untouched = "abcd";
  // A zero or negative length leaves the buffer as it was.
  TDBQuarrin::CryptBuffer(untouched.data(), 0, u"key");
  TDBQuarrin::CryptBuffer(untouched.data(), -3, u"key");
  EXPECT_EQ(untouched, "abcd");
}

TEST(BufferStream, ReadsTheCallersBufferAndRefusesWrites) {
  const char text[] = "read only";
  // The stream covers the nine characters passed in, without the array's terminating zero.
  TBufferStream s(text, 9);
  EXPECT_EQ(s.Size(), 9);
  EXPECT_EQ(s.Position(), 0);
  char out[4] = {};
  EXPECT_EQ(s.Read(out, 4), 4);
  EXPECT_EQ(std::string(out, 4), "read");
  try {
    s.Write("x", 1);
    FAIL() << "write accepted";
  } catch (const EStreamError& e) {
    EXPECT_EQ(e.Message(), "Cannot write to a read-only memory stream");
  }
}

TEST(ZLibGlue, RoundTripsAndRefusesWhatIsNotAWholeStream) {
  std::string data;
  for (int i = 0; i < 5000; ++i) data += std::to_string(i * i);
  const std::vector<uint8_t> packed = ZCompressBuffer(data.data(), data.size());
  // The glue packs exactly as compress2 does at level 9.
  EXPECT_EQ(std::string(packed.begin(), packed.end()), Compress2Level9(data));
  const std::vector<uint8_t> back = ZDecompressBuffer(packed.data(), packed.size());
  EXPECT_EQ(std::string(back.begin(), back.end()), data);

  // Even empty input gives a stream, and it inflates to nothing; zero input bytes, by contrast,
  // raise below.
  const std::vector<uint8_t> empty = ZCompressBuffer("", 0);
  EXPECT_TRUE(ZDecompressBuffer(empty.data(), empty.size()).empty());

  EXPECT_THROW(ZDecompressBuffer(packed.data(), packed.size() / 2), EDecompressionError);  // cut short
  EXPECT_THROW(ZDecompressBuffer("not zlib at all", 15), EDecompressionError);
  EXPECT_THROW(ZDecompressBuffer(packed.data(), 0), EDecompressionError);
  // A refused inflate carries a fixed message text.
  try {
    ZDecompressBuffer("garbage", 7);
  } catch (const EDecompressionError& e) {
    EXPECT_EQ(e.Message(), "Невозможно разархивировать данные");
  }
}

TEST(ZLibGlue, InflationStopsAtTheLimit) {
  const std::string zeros(1 << 20, '\0');  // packs to about 1 KiB
  const std::vector<uint8_t> packed = ZCompressBuffer(zeros.data(), zeros.size());
  // Without a limit, the output buffer grows until the whole megabyte is out. With a limit,
  // exactly the inflated size passes, and one byte less raises instead of returning cut-short
  // output.
  EXPECT_EQ(ZDecompressBuffer(packed.data(), packed.size()).size(), zeros.size());  // grows past the first guess
  EXPECT_EQ(ZDecompressBuffer(packed.data(), packed.size(), zeros.size()).size(), zeros.size());
  EXPECT_THROW(ZDecompressBuffer(packed.data(), packed.size(), zeros.size() - 1), EDecompressionError);
}

TEST(SpaceCollapse, FoldsRunsOfBlanksAndTrimsControlUnits) {
  // Worked case: in "  house " the two leading blanks and the trailing one are trimmed, leaving
  // house. Inside the text, runs of U+0020 become one blank, while a tab or U+00A0 stays, since
  // only U+0020 folds.
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"", u""},
      {u"    ", u""},
      {u"a  b   c", u"a b c"},
      {u"  house ", u"house"},
      {u"a\tb", u"a\tb"},           // a tab inside stays
      {u"\ta b\t", u"a b"},         // at the ends it goes
      {u"\r\n\x01x\x1f", u"x"},      // every unit up to U+0020 at the ends
      {u"a \t b", u"a \t b"},       // only runs of U+0020 fold
      {u"\u00a0a\u00a0", u"\u00a0a\u00a0"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(CollapseSpaces(in), out) << WideToAnsi(in);
}

class TransferFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Each message shown during a test is captured instead of displayed. The previous handler is
    // put back in TearDown, so later tests are unaffected.
    previous = SetMessageHandler([this](TMsgDlgType, const std::string& text) { messages.push_back(text); });
  }
  void TearDown() override { SetMessageHandler(previous); }
  TempDir dir;
  TMessageHandler previous;
  std::vector<std::string> messages;
};

TEST_F(TransferFileTest, CopiesEveryByte) {
  std::string bytes;
  // 200000 bytes of varied values are written over a 300000-byte target. The result must equal the
  // source exactly, so the target's longer tail must be gone.
  for (int i = 0; i < 200000; ++i) bytes += static_cast<char>(i * 31);
  WriteFile(dir.Path() / "a", bytes);
  WriteFile(dir.Path() / "b", std::string(300000, 'z'));  // longer: emptied first
  TransferFile((dir.Path() / "a").string(), (dir.Path() / "b").string());
  EXPECT_EQ(ReadFile(dir.Path() / "b"), bytes);
  EXPECT_TRUE(messages.empty());
}

// A missing source leaves the existing target unchanged, and a directory as the target fails as
// well. Each failure is reported through the message handler once, and nothing is thrown.
TEST_F(TransferFileTest, FailureIsShownAndNothingRaised) {
  WriteFile(dir.Path() / "old", "older copy");
  EXPECT_NO_THROW(TransferFile((dir.Path() / "missing").string(), (dir.Path() / "old").string()));
  EXPECT_EQ(ReadFile(dir.Path() / "old"), "older copy");
  WriteFile(dir.Path() / "a", "data");
  fs::create_directory(dir.Path() / "folder");
  EXPECT_NO_THROW(TransferFile((dir.Path() / "a").string(), (dir.Path() / "folder").string()));
  EXPECT_EQ(messages, (std::vector<std::string>(2, "File transfer failed!\rError code = -1")));
}

}  // namespace
