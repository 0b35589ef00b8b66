/*
 * Turns whole buffers into zlib streams and back through zlib's streaming calls. Both loops feed
 * input in pieces of at most kChunkLimit bytes, grow the output vector by doubling, and count
 * output from the drop in avail_out. A guard ends the stream on every exit.
 */
#include "dictionary/ZLibGlue.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

#include "platform/core/SysUtils.h"

namespace {

// zlib counts in uInt; larger buffers go in pieces.
constexpr size_t kChunkLimit = std::numeric_limits<uInt>::max();

// For example, with a 32-bit uInt, a 5 GiB remainder gives a first piece of 4294967295 bytes.
uInt ChunkOf(size_t remaining) { return static_cast<uInt>(std::min(remaining, kChunkLimit)); }

// Ends a deflate or inflate stream on every way out.
struct DeflateGuard {
  z_stream* s;
  ~DeflateGuard() { deflateEnd(s); }
};
struct InflateGuard {
  z_stream* s;
  ~InflateGuard() { inflateEnd(s); }
};

}  // namespace

std::vector<uint8_t> ZCompressBuffer(const void* data, size_t size) {
  z_stream s{};
  if (deflateInit2(&s, 9, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw ECompressionError();
  DeflateGuard guard{&s};

  // deflateBound of the first piece plus slack usually lets one pass finish; otherwise the buffer
  // doubles when full.
  std::vector<uint8_t> out(deflateBound(&s, static_cast<uLong>(std::min<size_t>(size, kChunkLimit))) + 64);
  const auto* in = static_cast<const Bytef*>(data);
  size_t inLeft = size;
  size_t produced = 0;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    if (s.avail_in == 0 && inLeft > 0) {
      s.next_in = const_cast<Bytef*>(in);
      s.avail_in = ChunkOf(inLeft);
      in += s.avail_in;
      inLeft -= s.avail_in;
    }
    if (produced == out.size()) out.resize(out.size() * 2);
    s.next_out = out.data() + produced;
    s.avail_out = ChunkOf(out.size() - produced);
    const uInt before = s.avail_out;
    // Z_FINISH is asked for only once the last piece has been handed over.
    rc = deflate(&s, inLeft == 0 ? Z_FINISH : Z_NO_FLUSH);
    produced += before - s.avail_out;
    // Z_BUF_ERROR only means no progress was possible this pass; the next pass gives more room or
    // more input.
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) throw ECompressionError();
  }
  out.resize(produced);
  return out;
}

std::vector<uint8_t> ZDecompressBuffer(const void* data, size_t size, size_t maxSize) {
  z_stream s{};
  if (inflateInit(&s) != Z_OK) throw EDecompressionError();
  InflateGuard guard{&s};

  // A guess that fits most cards at once; it grows only as inflate fills it.
  std::vector<uint8_t> out(std::min(maxSize, std::max<size_t>(size * 4, 256)));
  const auto* in = static_cast<const Bytef*>(data);
  size_t inLeft = size;
  size_t produced = 0;
  for (;;) {
    if (s.avail_in == 0 && inLeft > 0) {
      s.next_in = const_cast<Bytef*>(in);
      s.avail_in = ChunkOf(inLeft);
      in += s.avail_in;
      inLeft -= s.avail_in;
    }
    // When the vector is already at maxSize and full, the stream would inflate past the limit, so
    // it is refused.
    if (produced == out.size()) {
      if (out.size() >= maxSize) throw EDecompressionError();
      out.resize(std::min(maxSize, out.size() * 2));
    }
    s.next_out = out.data() + produced;
    s.avail_out = ChunkOf(out.size() - produced);
    const uInt before = s.avail_out;
    const int rc = inflate(&s, Z_NO_FLUSH);
    produced += before - s.avail_out;
    if (rc == Z_STREAM_END) break;
    // No progress with all input consumed means the stream ends before its end marker.
    if (rc == Z_BUF_ERROR && s.avail_in == 0 && inLeft == 0) throw EDecompressionError();  // cut short
    if (rc != Z_OK && rc != Z_BUF_ERROR) throw EDecompressionError();
  }
  out.resize(produced);
  return out;
}
