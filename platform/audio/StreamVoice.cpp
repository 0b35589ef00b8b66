/*
 * Supplies the mixer with one playing channel's sound as int16_t samples at the device rate. Pull
 * serves samples from FPending. Whenever FPending is used up, Refill decodes about kPieceFrames
 * frames into FChunk and converts them. FDone marks that the decoder has finished and the
 * converter has been drained; from then on Pull returns short counts. Rewind swaps in a new
 * decoder and converter opened on the stored source spec.
 */
#include "platform/audio/StreamVoice.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/audio/Bass.h"

namespace {

// Source frames per piece: small enough that even a conversion from 1 kHz up to 384 kHz
// keeps a piece near a megabyte.
constexpr size_t kPieceFrames = 1024;

}  // namespace

TStreamVoice::TStreamVoice(TSourceSpec source, TSourceKind kind, std::unique_ptr<TAudioDecoder> decoder,
                           uint32_t outRate)
    : FSource(std::move(source)), FKind(kind), FFormat(decoder->Format()), FOutRate(outRate),
      FDecoder(std::move(decoder)),
      FConverter(std::make_unique<TPcmConverter>(AV_SAMPLE_FMT_S16, static_cast<int>(FFormat.Channels),
                                                 static_cast<int>(outRate))),
      FChunk(static_cast<size_t>(FFormat.BytesPerFrame()) * kPieceFrames) {}

void TStreamVoice::Refill() {
  // Emptied first, so a failed read leaves no stale samples to hand out.
  FPending.clear();
  FPendingPos = 0;
  try {
    const int64_t n = FDecoder->Read(FChunk.data(), FChunk.size());
    if (n > 0) {
      const AVChannelLayout layout = DefaultChannelLayout(static_cast<int>(FFormat.Channels));
      const uint8_t* planes[1] = {FChunk.data()};
      const int frames = static_cast<int>(n / FFormat.BytesPerFrame());
      // A successful conversion returns with FDone still false. A conversion failure falls through
      // and ends the sound.
      if (FConverter->Convert(FFormat.EightBit ? AV_SAMPLE_FMT_U8 : AV_SAMPLE_FMT_S16, layout,
                              static_cast<int>(FFormat.Rate), planes, frames, FPending) >= 0)
        return;
    } else {
      // The end, or a failure that ends the sound here: what the resampler holds is the rest.
      FConverter->Flush(FPending);
    }
  } catch (const std::bad_alloc&) {
    // Partial output from a failed allocation is discarded, and the sound ends.
    FPending.clear();
  }
  FDone = true;
}

size_t TStreamVoice::Pull(int16_t* out, size_t frames) {
  const size_t channels = FFormat.Channels;
  size_t done = 0;
  while (done < frames) {
    if (FPendingPos == FPending.size()) {
      // Ends the loop with done below frames, which tells the caller the sound is over.
      if (FDone) break;
      Refill();
      continue;
    }
    // Whole frames only, limited by the request and by what is pending. The converter was built
    // with the source's channel count, so FPending uses the same stride.
    const size_t n = std::min(frames - done, (FPending.size() - FPendingPos) / channels);
    std::memcpy(out + done * channels, FPending.data() + FPendingPos, n * channels * sizeof(int16_t));
    FPendingPos += n * channels;
    done += n;
  }
  return done;
}

bool TStreamVoice::Ended() {
  while (FPendingPos == FPending.size() && !FDone) Refill();
  return FPendingPos == FPending.size();
}

bool TStreamVoice::Rewind() {
  FPending.clear();
  FPendingPos = 0;
  // If the source fails to reopen or the converter cannot be allocated, the voice stays ended.
  FDone = true;  // until the source opens again
  int error = BASS_OK;
  std::unique_ptr<TAudioDecoder> decoder = TAudioDecoder::Open(FSource, FKind, error);
  if (!decoder) return false;
  try {
    FConverter = std::make_unique<TPcmConverter>(AV_SAMPLE_FMT_S16, static_cast<int>(FFormat.Channels),
                                                 static_cast<int>(FOutRate));
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The decoder is swapped in only after the new converter exists, so a failure leaves the old
  // pair together.
  FDecoder = std::move(decoder);
  FDone = false;
  return true;
}
