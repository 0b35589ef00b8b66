/*
 * Computes MD5 digests. MD5Context holds four state words, a 64-bit bit count split into two
 * words, and a 64-byte buffer. Update fills the buffer and calls Transform on each complete
 * 64-byte block. Final pads through Update, writes the state to the digest, then wipes the
 * context. StreamMD5 runs this over a whole stream while keeping the caller's position.
 */
#include "dictionary/md5.h"

#include <cstring>

#include "platform/core/ByteOrder.h"
#include "platform/core/Classes.h"

namespace {

// floor(|sin(i + 1)| * 2^32)
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee,
    0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be,
    0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa,
    0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
    0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c,
    0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05,
    0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039,
    0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1,
    0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// Left rotations of the four rounds, four per round.
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

constexpr int kChunk = 4096;

// Shift counts come only from kShift, 4 to 23, so neither shift reaches 32.
inline uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

}  // namespace

// i must be 0 to 3; bytes 4i to 4i+3 are read as one little-endian word.
uint32_t MD5Digest::Word(int i) const { return LoadLE32(Bytes.data() + 4 * i); }

void MD5Context::Init() {
  FState[0] = 0x67452301;
  FState[1] = 0xefcdab89;
  FState[2] = 0x98badcfe;
  FState[3] = 0x10325476;
  FCount[0] = FCount[1] = 0;
  std::memset(FBuffer, 0, sizeof FBuffer);
}

// Each of the 64 steps picks its round's mixing function and message word. For example, step 17 is
// in round 1, uses word (5*17+1)%16 = 6 and rotates by kShift[1][1] = 9; then the registers shift
// a<-d, d<-c, c<-b.
void MD5Context::Transform(const uint8_t block[64]) {
  uint32_t x[16];
  for (int i = 0; i < 16; ++i) x[i] = LoadLE32(block + 4 * i);
  uint32_t a = FState[0], b = FState[1], c = FState[2], d = FState[3];
  for (int i = 0; i < 64; ++i) {
    const int round = i / 16;
    uint32_t f;
    int k;
    switch (round) {
      case 0: f = (b & c) | (~b & d); k = i; break;
      case 1: f = (b & d) | (c & ~d); k = (5 * i + 1) % 16; break;
      case 2: f = b ^ c ^ d; k = (3 * i + 5) % 16; break;
      default: f = c ^ (b | ~d); k = (7 * i) % 16; break;
    }
    const uint32_t next = b + RotateLeft(a + f + kSine[i] + x[k], kShift[round][i % 4]);
    a = d;
    d = c;
    c = b;
    b = next;
  }
  // The block's result is added to the previous state, chaining the blocks together.
  FState[0] += a;
  FState[1] += b;
  FState[2] += c;
  FState[3] += d;
}

void MD5Context::Update(const void* data, size_t size) {
  const uint8_t* input = static_cast<const uint8_t*>(data);
  // Bytes already waiting in the buffer: after 70 bytes the count is 560 bits, 560>>3 = 70, and
  // 70&63 = 6.
  size_t index = (FCount[0] >> 3) & 0x3F;
  // The sum is done in 64 bits so the carry passes from the low word into the high word.
  const uint64_t bits = (uint64_t(FCount[1]) << 32 | FCount[0]) + uint64_t(size) * 8;
  FCount[0] = uint32_t(bits);
  FCount[1] = uint32_t(bits >> 32);

  size_t done = 0;
  const size_t partLen = 64 - index;
  // Example: index 6, size 200. 58 bytes complete the buffer, blocks at 58 and 122 are transformed
  // in place, and 14 bytes stay buffered; 206 = 3*64 + 14.
  if (size >= partLen) {
    std::memcpy(FBuffer + index, input, partLen);
    Transform(FBuffer);
    for (done = partLen; done + 63 < size; done += 64) Transform(input + done);
    index = 0;
  }
  if (size > done) std::memcpy(FBuffer + index, input + done, size - done);
}

void MD5Context::Final(MD5Digest& digest) {
  // The length is taken before padding, since the padding Updates advance FCount.
  uint8_t bits[8];
  StoreLE32(bits, FCount[0]);
  StoreLE32(bits + 4, FCount[1]);
  // Pad with 0x80 and zeros to 56 bytes mod 64, then append the bit length.
  static const uint8_t kPadding[64] = {0x80};
  const size_t index = (FCount[0] >> 3) & 0x3F;
  // Index 6 pads 50 bytes to reach 56; index 60 pads 60 bytes to reach 120, which is 56 mod 64.
  // The 8 length bytes then complete a block.
  Update(kPadding, index < 56 ? 56 - index : 120 - index);
  Update(bits, 8);
  for (int i = 0; i < 4; ++i) StoreLE32(digest.Bytes.data() + 4 * i, FState[i]);
  // Nothing of the message stays behind in the context.
  std::memset(FState, 0, sizeof FState);
  std::memset(FCount, 0, sizeof FCount);
  std::memset(FBuffer, 0, sizeof FBuffer);
}

// Reading always starts at 0, whatever the current position. It stops at Size or at the first read
// giving nothing, so the digest covers only the bytes actually read.
void StreamMD5(TStream& Stream, MD5Digest& Digest) {
  MD5Context context;
  const int64_t size = Stream.Size();
  const int64_t position = Stream.Position();
  try {
    Stream.Seek(0, TSeekOrigin::soBeginning);
    uint8_t chunk[kChunk];
    int64_t total = 0;
    while (total < size) {
      const int64_t got = Stream.Read(chunk, kChunk);
      if (got <= 0) break;
      context.Update(chunk, static_cast<size_t>(got));
      total += got;
    }
  } catch (...) {
    Stream.Seek(position, TSeekOrigin::soBeginning);
    throw;
  }
  Stream.Seek(position, TSeekOrigin::soBeginning);
  context.Final(Digest);
}

bool SameMD5(const MD5Digest& A, const MD5Digest& B) { return A.Bytes == B.Bytes; }

// Byte 0x3A becomes "3A", so 16 bytes give 32 characters.
std::string MD5ToHex(const MD5Digest& Digest) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(32);
  for (uint8_t b : Digest.Bytes) {
    hex += kHex[b >> 4];
    hex += kHex[b & 0x0F];
  }
  return hex;
}
