#include "platform/audio/AudioDecoder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <new>

#include "platform/audio/Bass.h"
#include "platform/audio/PcmConverter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

constexpr int kIoBufferSize = 64 * 1024;
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;

struct TFormatCloser {
  void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct TIoFree {
  void operator()(AVIOContext* c) const {
    av_freep(&c->buffer);
    avio_context_free(&c);
  }
};
struct TCodecFree {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct TPacketFree {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct TFrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};

using TFormatPtr = std::unique_ptr<AVFormatContext, TFormatCloser>;
using TIoPtr = std::unique_ptr<AVIOContext, TIoFree>;
using TCodecPtr = std::unique_ptr<AVCodecContext, TCodecFree>;
using TPacketPtr = std::unique_ptr<AVPacket, TPacketFree>;
using TFramePtr = std::unique_ptr<AVFrame, TFrameFree>;

// A window of a file or of a memory block, read through FFmpeg's custom I/O callbacks.
class TSourceReader {
public:
  TSourceReader() = default;
  TSourceReader(const TSourceReader&) = delete;
  TSourceReader& operator=(const TSourceReader&) = delete;
  ~TSourceReader() {
    if (FFd >= 0) ::close(FFd);
  }

  int Open(const TSourceSpec& spec) {
    if (spec.InMemory) {
      if (spec.Memory == nullptr && spec.Length != 0) return BASS_ERROR_ILLPARAM;
      FMemory = spec.Memory;
      FSize = spec.Length;
      return BASS_OK;
    }
    // Non-blocking, so that a FIFO or a device named like a sound file is refused at once
    // instead of waiting for a writer; regular files ignore the flag.
    FFd = ::open(spec.FileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat st {};
    if (FFd < 0 || ::fstat(FFd, &st) != 0 || !S_ISREG(st.st_mode)) return BASS_ERROR_FILEOPEN;
    const auto fileSize = static_cast<uint64_t>(st.st_size);
    FStart = std::min(spec.Offset, fileSize);
    FSize = fileSize - FStart;
    if (spec.Length != 0) FSize = std::min(FSize, spec.Length);
    return BASS_OK;
  }

  uint64_t Size() const { return FSize; }

  static int ReadPacket(void* opaque, uint8_t* buf, int bufSize) {
    auto* self = static_cast<TSourceReader*>(opaque);
    if (bufSize <= 0 || self->FPos >= self->FSize) return AVERROR_EOF;
    const auto n = static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(bufSize), self->FSize - self->FPos));
    if (self->FMemory != nullptr) {
      std::memcpy(buf, self->FMemory + self->FPos, n);
    } else {
      const ssize_t got = ::pread(self->FFd, buf, n, static_cast<off_t>(self->FStart + self->FPos));
      if (got < 0) return AVERROR(EIO);
      if (got == 0) return AVERROR_EOF;
      self->FPos += static_cast<uint64_t>(got);
      return static_cast<int>(got);
    }
    self->FPos += n;
    return static_cast<int>(n);
  }

  static int64_t Seek(void* opaque, int64_t offset, int whence) {
    auto* self = static_cast<TSourceReader*>(opaque);
    const auto size = static_cast<int64_t>(self->FSize);
    if (whence & AVSEEK_SIZE) return size;
    int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
      case SEEK_SET: base = 0; break;
      case SEEK_CUR: base = static_cast<int64_t>(self->FPos); break;
      case SEEK_END: base = size; break;
      default: return AVERROR(EINVAL);
    }
    if (offset > size || offset < -size) return AVERROR(EINVAL);
    const int64_t target = base + offset;
    if (target < 0 || target > size) return AVERROR(EINVAL);
    self->FPos = static_cast<uint64_t>(target);
    return target;
  }

private:
  const uint8_t* FMemory = nullptr;
  int FFd = -1;
  uint64_t FStart = 0;
  uint64_t FSize = 0;
  uint64_t FPos = 0;
};


bool Allowed(AVCodecID id, std::initializer_list<AVCodecID> ids) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool CodecAllowed(AVCodecID id, TSourceKind kind) {
  if (kind == TSourceKind::Wma)
    return Allowed(id, {AV_CODEC_ID_WMAV1, AV_CODEC_ID_WMAV2, AV_CODEC_ID_WMAPRO, AV_CODEC_ID_WMALOSSLESS,
                        AV_CODEC_ID_WMAVOICE});
  return Allowed(id, {AV_CODEC_ID_PCM_U8, AV_CODEC_ID_PCM_S16LE, AV_CODEC_ID_PCM_S24LE, AV_CODEC_ID_PCM_S32LE,
                      AV_CODEC_ID_PCM_F32LE, AV_CODEC_ID_PCM_F64LE, AV_CODEC_ID_MP1, AV_CODEC_ID_MP2,
                      AV_CODEC_ID_MP3, AV_CODEC_ID_VORBIS});
}

uint32_t ContainerTypeOf(const char* formatName) {
  const std::string name = formatName;
  if (name == "wav") return BASS_CTYPE_STREAM_WAV;
  if (name == "mp3") return BASS_CTYPE_STREAM_MP3;
  if (name == "ogg") return BASS_CTYPE_STREAM_OGG;
  return BASS_CTYPE_STREAM_WMA;
}

}  // namespace

struct TAudioDecoder::TImpl {
  // Declared in the order of acquisition, so that they are released in reverse.
  TSourceReader Reader;
  TIoPtr Io;
  TFormatPtr Container;
  TCodecPtr Codec;
  TPacketPtr Packet;
  TFramePtr Frame;
  std::unique_ptr<TPcmConverter> Converter;
  int StreamIndex = -1;
  uint32_t CType = 0;

  TPcmFormat Out;
  uint64_t MaxFrames = 0;
  uint64_t FramesOut = 0;

  std::vector<uint8_t> Pending;  // converted PCM not yet read
  size_t PendingPos = 0;
  bool Draining = false;         // the decoder has been told that no packets follow
  bool Ended = false;
  int Error = BASS_OK;

  int OpenContainer(TSourceKind kind);
  int OpenCodec(TSourceKind kind);
  bool DecodeMore();
  bool Append(AVFrame& frame);
  void Finish();
};

int TAudioDecoder::TImpl::OpenContainer(TSourceKind kind) {
  auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
  if (buffer == nullptr) return BASS_ERROR_MEM;
  AVIOContext* io = avio_alloc_context(buffer, kIoBufferSize, 0, &Reader, &TSourceReader::ReadPacket, nullptr,
                                       &TSourceReader::Seek);
  if (io == nullptr) {
    av_free(buffer);
    return BASS_ERROR_MEM;
  }
  Io.reset(io);

  AVFormatContext* ctx = avformat_alloc_context();
  if (ctx == nullptr) return BASS_ERROR_MEM;
  ctx->pb = io;
  ctx->flags |= AVFMT_FLAG_CUSTOM_IO;
  const AVInputFormat* forced = kind == TSourceKind::Wma ? av_find_input_format("asf") : nullptr;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "format_whitelist", kind == TSourceKind::Wma ? "asf" : "wav,mp3,ogg", 0);
  const int rc = avformat_open_input(&ctx, nullptr, forced, &options);
  av_dict_free(&options);
  if (rc < 0) return BASS_ERROR_FILEFORM;  // ctx is freed by avformat_open_input
  Container.reset(ctx);
  CType = ContainerTypeOf(ctx->iformat->name);
  return BASS_OK;
}

int TAudioDecoder::TImpl::OpenCodec(TSourceKind kind) {
  AVFormatContext* ctx = Container.get();
  // The first audio stream. The stream parameters are not probed beforehand (that would
  // decode a part twice); the first decoded frame tells the format.
  for (unsigned i = 0; i < ctx->nb_streams && StreamIndex < 0; ++i)
    if (ctx->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) StreamIndex = static_cast<int>(i);
  if (StreamIndex < 0) return BASS_ERROR_FILEFORM;
  for (unsigned i = 0; i < ctx->nb_streams; ++i)
    if (static_cast<int>(i) != StreamIndex) ctx->streams[i]->discard = AVDISCARD_ALL;
  const AVCodecParameters* par = ctx->streams[StreamIndex]->codecpar;
  if (!CodecAllowed(par->codec_id, kind)) return BASS_ERROR_FILEFORM;
  const AVCodec* codec = avcodec_find_decoder(par->codec_id);
  if (codec == nullptr) return BASS_ERROR_FILEFORM;
  Codec.reset(avcodec_alloc_context3(codec));
  Packet.reset(av_packet_alloc());
  Frame.reset(av_frame_alloc());
  if (!Codec || !Packet || !Frame) return BASS_ERROR_MEM;
  if (avcodec_parameters_to_context(Codec.get(), par) < 0) return BASS_ERROR_FILEFORM;
  Codec->thread_count = 1;
  if (avcodec_open2(Codec.get(), codec, nullptr) < 0) return BASS_ERROR_FILEFORM;
  return BASS_OK;
}

// Decodes until some PCM is pending, the stream ends or an error stops it.
// Returns whether PCM is pending.
bool TAudioDecoder::TImpl::DecodeMore() {
  // Errors in a row without new input: a decoder that cannot go on.
  constexpr int kMaxFailures = 16;
  int failures = 0;
  while (!Ended && Error == BASS_OK) {
    const int rc = avcodec_receive_frame(Codec.get(), Frame.get());
    if (rc == 0) {
      const bool ok = Append(*Frame);
      av_frame_unref(Frame.get());
      if (!ok) break;
      if (PendingPos < Pending.size()) return true;
      continue;
    }
    if (rc != AVERROR(EAGAIN) && rc != AVERROR_EOF && ++failures <= kMaxFailures)
      continue;  // a frame that does not decode is skipped; the next one may
    if (rc != AVERROR(EAGAIN) || Draining) {
      // The end: what the source gave so far is the sound.
      Finish();
      break;
    }
    failures = 0;
    if (av_read_frame(Container.get(), Packet.get()) < 0) {
      avcodec_send_packet(Codec.get(), nullptr);
      Draining = true;
      continue;
    }
    if (Packet->stream_index == StreamIndex) {
      // A packet that does not decode is skipped; the next one may.
      avcodec_send_packet(Codec.get(), Packet.get());
    }
    av_packet_unref(Packet.get());
  }
  return PendingPos < Pending.size();
}

void TAudioDecoder::TImpl::Finish() {
  Ended = true;
  if (Converter && Error == BASS_OK) {
    const int64_t got = Converter->Flush(Pending);
    if (got > 0) FramesOut += static_cast<uint64_t>(got);
  }
}

bool TAudioDecoder::TImpl::Append(AVFrame& frame) {
  if (frame.nb_samples <= 0 || frame.ch_layout.nb_channels <= 0 || frame.sample_rate <= 0) return true;
  const auto fmt = static_cast<AVSampleFormat>(frame.format);
  const bool rateInRange = frame.sample_rate >= kMinRate && frame.sample_rate <= kMaxRate;
  // A later frame (a chained stream) at a rate out of range is skipped like a damaged one:
  // resampled, one block of it could become millions of frames.
  if (!rateInRange && Out.Rate != 0) return true;
  if (Out.Rate == 0) {
    // The first frame fixes the channel's format.
    if (!rateInRange) {
      Error = BASS_ERROR_FILEFORM;
      return false;
    }
    Out.Rate = static_cast<uint32_t>(frame.sample_rate);
    Out.Channels = frame.ch_layout.nb_channels >= 2 ? 2 : 1;
    Out.EightBit = fmt == AV_SAMPLE_FMT_U8 || fmt == AV_SAMPLE_FMT_U8P;
    MaxFrames = std::min(static_cast<uint64_t>(Out.Rate) * kBassMaxSourceSeconds, kBassMaxSourceBytes / 4);
    Converter = std::make_unique<TPcmConverter>(Out.EightBit ? AV_SAMPLE_FMT_U8 : AV_SAMPLE_FMT_S16,
                                             static_cast<int>(Out.Channels), static_cast<int>(Out.Rate));
  }
  const int64_t got = Converter->Convert(fmt, frame.ch_layout, frame.sample_rate, frame.extended_data,
                                         frame.nb_samples, Pending);
  if (got < 0) {
    Error = BASS_ERROR_FILEFORM;
    return false;
  }
  FramesOut += static_cast<uint64_t>(got);
  if (FramesOut > MaxFrames) {
    Pending.clear();
    PendingPos = 0;
    Error = BASS_ERROR_TOOLONG;
    return false;
  }
  return true;
}

TAudioDecoder::TAudioDecoder(std::unique_ptr<TImpl> impl) : F(std::move(impl)) {}
TAudioDecoder::~TAudioDecoder() = default;

std::unique_ptr<TAudioDecoder> TAudioDecoder::Open(const TSourceSpec& source, TSourceKind kind, int& error) {
  // Damaged sources are expected here, and their reason is the error code: FFmpeg stays quiet.
  static const bool quiet = (av_log_set_level(AV_LOG_QUIET), true);
  (void)quiet;
  try {
    auto impl = std::make_unique<TImpl>();
    error = impl->Reader.Open(source);
    if (error == BASS_OK) error = impl->OpenContainer(kind);
    if (error == BASS_OK) error = impl->OpenCodec(kind);
    if (error != BASS_OK) return nullptr;
    if (!impl->DecodeMore()) {
      error = impl->Error != BASS_OK ? impl->Error : BASS_ERROR_FILEFORM;
      return nullptr;
    }
    return std::unique_ptr<TAudioDecoder>(new TAudioDecoder(std::move(impl)));
  } catch (const std::bad_alloc&) {
    error = BASS_ERROR_MEM;
    return nullptr;
  }
}

const TPcmFormat& TAudioDecoder::Format() const { return F->Out; }
uint32_t TAudioDecoder::ContainerType() const { return F->CType; }
uint64_t TAudioDecoder::SourceSize() const { return F->Reader.Size(); }

uint64_t TAudioDecoder::SourcePosition() const {
  const int64_t pos = avio_tell(F->Io.get());
  return pos < 0 ? 0 : std::min(static_cast<uint64_t>(pos), F->Reader.Size());
}

int TAudioDecoder::Error() const { return F->Error; }

int64_t TAudioDecoder::Read(void* buffer, uint64_t count) {
  TImpl& f = *F;
  count -= count % f.Out.BytesPerFrame();
  auto* dest = static_cast<uint8_t*>(buffer);
  uint64_t done = 0;
  while (done < count) {
    if (f.PendingPos == f.Pending.size()) {
      f.Pending.clear();
      f.PendingPos = 0;
      if (!f.DecodeMore()) break;
    }
    const size_t n = static_cast<size_t>(std::min<uint64_t>(count - done, f.Pending.size() - f.PendingPos));
    std::memcpy(dest + done, f.Pending.data() + f.PendingPos, n);
    f.PendingPos += n;
    done += n;
  }
  if (done == 0 && count != 0) {
    if (f.Error == BASS_OK) f.Error = BASS_ERROR_ENDED;
    return -1;
  }
  return static_cast<int64_t>(done);
}

bool TAudioDecoder::AtEnd() {
  TImpl& f = *F;
  if (f.PendingPos < f.Pending.size()) return false;
  f.Pending.clear();
  f.PendingPos = 0;
  // A failure is not the end: the next read reports it, so a sound that is too long is
  // refused rather than cut.
  return !f.DecodeMore() && (f.Error == BASS_OK || f.Error == BASS_ERROR_ENDED);
}
