/*
 * Appends decoded PCM in one packed output format to the end of a byte or int16_t vector. When the
 * input already matches the output's format, channel count and rate, and no resampler exists yet,
 * the frames are simply copied. Otherwise Rebuild makes a resampler for the current input. Convert
 * remembers the input it was built for; when the input changes, it first flushes what the old
 * resampler holds and then rebuilds. Run sizes the room with swr_get_out_samples, converts into
 * it, and trims the vector to what was produced.
 */
#include "platform/audio/PcmConverter.h"

#include <cstring>

namespace {

// Makes room for bytes more at the end of out; returns where they go.
template <class TVector>
uint8_t* Grow(TVector& out, size_t bytes) {
  // The byte count becomes an element count, so for an int16_t vector it must be even, as whole
  // S16 frames are.
  const size_t old = out.size();
  out.resize(old + bytes / sizeof(typename TVector::value_type));
  return reinterpret_cast<uint8_t*>(out.data() + old);
}

}  // namespace

AVChannelLayout DefaultChannelLayout(int channels) {
  AVChannelLayout layout{};
  av_channel_layout_default(&layout, channels);
  return layout;
}

TPcmConverter::TPcmConverter(AVSampleFormat outFmt, int outChannels, int outRate)
    : FOutFmt(outFmt), FOutLayout(DefaultChannelLayout(outChannels)), FOutRate(outRate),
      FOutFrameBytes(outChannels * av_get_bytes_per_sample(outFmt)) {}

TPcmConverter::~TPcmConverter() {
  av_channel_layout_uninit(&FOutLayout);
  av_channel_layout_uninit(&FInLayout);
  av_channel_layout_uninit(&FInSource);
}

template <class TVector>
int64_t TPcmConverter::Convert(AVSampleFormat inFmt, const AVChannelLayout& inLayout, int inRate,
                               const uint8_t* const* in, int frames, TVector& out) {
  // The copy path is used only while no resampler exists. Once one is built, all input goes
  // through it, so the samples it holds are not overtaken. Only in[0] is read, which assumes
  // packed input.
  if (!FSwr && inFmt == FOutFmt && inLayout.nb_channels == FOutLayout.nb_channels && inRate == FOutRate) {
    const size_t bytes = static_cast<size_t>(frames) * static_cast<size_t>(FOutFrameBytes);
    std::memcpy(Grow(out, bytes), in[0], bytes);
    return frames;
  }
  int64_t flushed = 0;
  // The comparison is with FInSource, the layout as the frames give it, because FInLayout may have
  // been replaced by the output's or the default layout.
  if (!FSwr || inFmt != FInFmt || inRate != FInRate || av_channel_layout_compare(&inLayout, &FInSource) != 0) {
    // Frames still held by the old resampler are appended before the new input's frames, so their
    // order is kept.
    flushed = Flush(out);
    if (flushed < 0 || !Rebuild(inFmt, inLayout, inRate)) return -1;
  }
  const int64_t converted = Run(in, frames, out);
  return converted < 0 ? -1 : converted + flushed;
}

template <class TVector>
int64_t TPcmConverter::Flush(TVector& out) {
  // Without a resampler nothing is held. A null input with zero frames drains the buffered frames.
  return FSwr ? Run(nullptr, 0, out) : 0;
}

template <class TVector>
int64_t TPcmConverter::Run(const uint8_t* const* in, int frames, TVector& out) {
  // An upper bound on the output, counting the frames the resampler already holds.
  const int room = swr_get_out_samples(FSwr.get(), frames);
  if (room < 0) return -1;
  if (room == 0) return 0;
  const size_t old = out.size();
  uint8_t* dest = Grow(out, static_cast<size_t>(room) * static_cast<size_t>(FOutFrameBytes));
  const int got = swr_convert(FSwr.get(), &dest, room, const_cast<const uint8_t**>(in), frames);
  if (got < 0) {
    // On failure the vector goes back to its old size, so no unfilled room is left behind.
    out.resize(old);
    return -1;
  }
  // Trims the room down to the frames actually produced.
  out.resize(old + static_cast<size_t>(got) * static_cast<size_t>(FOutFrameBytes) /
                       sizeof(typename TVector::value_type));
  return got;
}

bool TPcmConverter::Rebuild(AVSampleFormat inFmt, const AVChannelLayout& inLayout, int inRate) {
  FSwr.reset();
  av_channel_layout_uninit(&FInLayout);
  av_channel_layout_uninit(&FInSource);
  if (av_channel_layout_copy(&FInSource, &inLayout) < 0) return false;
  // With as many channels in as out the channels pass through one to one; only a real
  // mix-down needs the source's layout (or the usual one for its count).
  if (inLayout.nb_channels == FOutLayout.nb_channels) {
    if (av_channel_layout_copy(&FInLayout, &FOutLayout) < 0) return false;
  } else if (inLayout.order == AV_CHANNEL_ORDER_UNSPEC) {
    // A layout with unspecified order is replaced by the usual layout for its channel count.
    FInLayout = DefaultChannelLayout(inLayout.nb_channels);
  } else if (av_channel_layout_copy(&FInLayout, &inLayout) < 0) {
    return false;
  }
  FInFmt = inFmt;
  FInRate = inRate;
  SwrContext* raw = nullptr;
  if (swr_alloc_set_opts2(&raw, &FOutLayout, FOutFmt, FOutRate, &FInLayout, inFmt, inRate, 0, nullptr) < 0)
    return false;
  FSwr.reset(raw);
  return swr_init(raw) >= 0;
}

template int64_t TPcmConverter::Convert(AVSampleFormat, const AVChannelLayout&, int, const uint8_t* const*, int,
                                        std::vector<uint8_t>&);
template int64_t TPcmConverter::Convert(AVSampleFormat, const AVChannelLayout&, int, const uint8_t* const*, int,
                                        std::vector<int16_t>&);
template int64_t TPcmConverter::Flush(std::vector<uint8_t>&);
template int64_t TPcmConverter::Flush(std::vector<int16_t>&);
