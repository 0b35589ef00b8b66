#pragma once
// MD5 message digest (RFC 1321): a context to feed bytes into, the digest of a whole
// stream, comparison and printing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class TStream;

// 16 bytes in the byte order of RFC 1321; Word(i) reads them as four little-endian words.
struct MD5Digest {
  std::array<uint8_t, 16> Bytes{};
  uint32_t Word(int i) const;
};

// The working context: four state words, the bit count (low word first), a 64-byte buffer.
// Use: Init, any number of Update calls, Final. Final clears the context.
class MD5Context {
public:
  MD5Context() { Init(); }
  void Init();
  void Update(const void* data, size_t size);
  void Final(MD5Digest& digest);

private:
  void Transform(const uint8_t block[64]);

  uint32_t FState[4];
  uint32_t FCount[2];
  uint8_t FBuffer[64];
};

// The digest of Stream's whole content, read from 0 in chunks of 4096 bytes.
// Stream's position is the same afterwards, also when a read raises.
void StreamMD5(TStream& Stream, MD5Digest& Digest);
// Whether all 16 bytes are equal.
bool SameMD5(const MD5Digest& A, const MD5Digest& B);
// 32 upper-case hexadecimal digits, byte 0 first, the high half of each byte first.
std::string MD5ToHex(const MD5Digest& Digest);
