/*
 * Tests the MD5 routines by their results: StreamMD5 over a memory stream, the incremental
 * MD5Context, and the MD5Digest helpers MD5ToHex, SameMD5 and Word. DigestOfStream is the common
 * path: it fills a stream, sets a start position, digests it and requires the position to be
 * unchanged afterwards. The tests require that the stream's position does not affect the digest,
 * that a failing read still restores the position, and that comparison and printing work byte by
 * byte.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "dictionary/md5.h"
#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"

namespace {

// Writes content, seeks to position, digests, and fails the test unless StreamMD5 leaves the
// position exactly where it found it.
MD5Digest DigestOfStream(const std::string& content, int64_t position) {
  TMemoryStream stream;
  // Empty content skips the write, so the stream stays zero length and only position 0 is used
  // with it.
  if (!content.empty()) stream.WriteBuffer(content.data(), static_cast<int64_t>(content.size()));
  stream.SetPosition(position);
  MD5Digest digest;
  StreamMD5(stream, digest);
  EXPECT_EQ(stream.Position(), position);
  return digest;
}

// The test suite of RFC 1321, appendix A.5.
TEST(MD5, MatchesTheReferenceSuite) {
  const std::pair<std::string, std::string> suite[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"a", "0CC175B9C0F1B6A831C399E269772661"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
      {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "D174AB98D277D9F5A5611C2C9F419D9F"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57EDF4A22BE3C955AC49DA2E2107B67A"},
  };
  for (const auto& [message, hex] : suite) {
    EXPECT_EQ(MD5ToHex(DigestOfStream(message, 0)), hex) << '"' << message << '"';
    // The same through the context, fed one byte at a time across block borders.
    MD5Context context;
    // Calling Update one byte at a time makes the context buffer partial 64-byte blocks; the
    // 80-character message crosses one block border.
    for (char c : message) context.Update(&c, 1);
    MD5Digest digest;
    context.Final(digest);
    EXPECT_EQ(MD5ToHex(digest), hex) << '"' << message << '"';
  }
}

TEST(MD5, DigestsStreamsLongerThanOneChunk) {
  // A million "a": many 4096-byte reads and a last partial one.
  EXPECT_EQ(MD5ToHex(DigestOfStream(std::string(1000000, 'a'), 0)), "7707D6AE4E027C70EEA2A935C2296F21");
}

TEST(StreamMD5, DigestsTheWholeContentWhereverThePositionIs) {
  const std::string content = "The quick brown fox jumps over the lazy dog";
  const MD5Digest fromStart = DigestOfStream(content, 0);
  EXPECT_EQ(MD5ToHex(fromStart), "9E107D9D372BB6826BD81D3542A419D6");
  // Starting at 10 or at the very end must give the digest of the whole content, so StreamMD5
  // reads from the start and not from the current position.
  EXPECT_TRUE(SameMD5(DigestOfStream(content, 10), fromStart));
  EXPECT_TRUE(SameMD5(DigestOfStream(content, static_cast<int64_t>(content.size())), fromStart));
  EXPECT_EQ(MD5ToHex(DigestOfStream("", 0)), "D41D8CD98F00B204E9800998ECF8427E");
}

// Serves a few bytes, then fails like a broken device.
class FailingStream : public TMemoryStream {
public:
  // At most 4 bytes per call, and a throw once the position reaches 4, so a read from the start
  // returns 4 bytes and the next read fails.
  int64_t Read(void* buffer, int64_t count) override {
    if (Position() >= 4) throw EReadError();
    return TMemoryStream::Read(buffer, std::min<int64_t>(count, 4));
  }
};

TEST(StreamMD5, RestoresThePositionWhenAReadFails) {
  FailingStream stream;
  stream.WriteBuffer("0123456789", 10);
  stream.SetPosition(7);
  MD5Digest digest;
  EXPECT_THROW(StreamMD5(stream, digest), EReadError);
  EXPECT_EQ(stream.Position(), 7);
}

TEST(MD5Digest, ComparesAndPrintsByteByByte) {
  MD5Digest a;
  // Byte i is i*17+1, so 0 gives 0x01, 1 gives 0x12, and 15 gives 256, which wraps to 0x00 in
  // uint8_t.
  for (int i = 0; i < 16; ++i) a.Bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 17 + 1);
  EXPECT_EQ(MD5ToHex(a), "0112233445566778899AABBCCDDEEF00");
  // Word(0) is read little-endian from bytes 01 12 23 34, giving 0x34231201.
  EXPECT_EQ(a.Word(0), 0x34231201u);
  EXPECT_TRUE(SameMD5(a, a));
  // Flipping one bit in the first, a middle or the last byte must each break equality.
  for (size_t i : {size_t(0), size_t(7), size_t(15)}) {
    MD5Digest b = a;
    b.Bytes[i] ^= 0x01;
    EXPECT_FALSE(SameMD5(a, b)) << i;
  }
}

}  // namespace
