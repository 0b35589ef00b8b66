#pragma once
// Conversion of decoded PCM to one packed output format (sample format, channel count, rate)
// with FFmpeg's resampler. Part of the audio library layer; FFmpeg's types show here.

#include <cstdint>
#include <memory>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

// The usual layout of that many channels.
AVChannelLayout DefaultChannelLayout(int channels);

// Converts decoded frames to one packed output format. Frames that are already in that format
// are copied as they are; the resampler is built only when something differs, and rebuilt
// (after giving out what it holds) when the input changes in the middle of a stream.
// Output goes to the end of a std::vector<uint8_t> or std::vector<int16_t>.
class TPcmConverter {
public:
  TPcmConverter(AVSampleFormat outFmt, int outChannels, int outRate);
  ~TPcmConverter();
  TPcmConverter(const TPcmConverter&) = delete;
  TPcmConverter& operator=(const TPcmConverter&) = delete;

  // Appends the frames in the output format. Returns the number of frames appended, or -1.
  template <class TVector>
  int64_t Convert(AVSampleFormat inFmt, const AVChannelLayout& inLayout, int inRate, const uint8_t* const* in,
                  int frames, TVector& out);
  // Appends what the resampler still holds. Returns the number of frames appended, or -1.
  template <class TVector>
  int64_t Flush(TVector& out);

private:
  template <class TVector>
  int64_t Run(const uint8_t* const* in, int frames, TVector& out);
  bool Rebuild(AVSampleFormat inFmt, const AVChannelLayout& inLayout, int inRate);

  struct TSwrFree {
    void operator()(SwrContext* s) const { swr_free(&s); }
  };

  AVSampleFormat FOutFmt;
  AVChannelLayout FOutLayout;
  int FOutRate;
  int FOutFrameBytes;
  std::unique_ptr<SwrContext, TSwrFree> FSwr;
  AVSampleFormat FInFmt = AV_SAMPLE_FMT_NONE;
  AVChannelLayout FInSource{};  // the input as the frames give it
  AVChannelLayout FInLayout{};  // the input as the resampler takes it
  int FInRate = 0;
};
