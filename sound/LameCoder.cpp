#include "sound/LameCoder.h"

#include <cstring>

namespace {

constexpr uint32_t kStructVersion = 1;
constexpr uint32_t kMpegVersion1 = 1;

// The file name with its extension (from the last dot of the last path component)
// replaced by ext, or ext appended when there is none.
std::string ChangeFileExt(const std::string& name, const std::string& ext) {
  const size_t dot = name.find_last_of("./");
  if (dot == std::string::npos || name[dot] != '.') return name + ext;
  return name.substr(0, dot) + ext;
}

}  // namespace

TLameVersion::TLameVersion() { beVersion(&FVersion); }

void TLameVersion::Assign(const TLameVersion& Source) { FVersion = Source.FVersion; }

TLameCoder::TLameCoder() {
  auto& c = FConfig.LHV1;
  c.dwSampleRate = 44100;
  c.dwBitrate = 64;
  c.dwMaxBitrate = 320;
  c.bCRC = ToBool32(true);
  c.nMode = static_cast<int32_t>(TLameMode::STEREO);
  c.nVBRQuality = 4;
}

void TLameCoder::Assign(const TLameCoder& Source) {
  FConfig = Source.FConfig;
  FQuality = Source.FQuality;
}

TLameMode TLameCoder::Mode() const {
  switch (FConfig.LHV1.nMode) {
    case 1: return TLameMode::JSTEREO;
    case 2: return TLameMode::DUALCHANNEL;
    case 3: return TLameMode::MONO;
    default: return TLameMode::STEREO;
  }
}

void TLameCoder::SetEnableVBR(bool Value) {
  FConfig.LHV1.bEnableVBR = ToBool32(Value);
  FConfig.LHV1.bWriteVBRHeader = ToBool32(Value);
}

void TLameCoder::SetInputFiles(const TFileList& Value) {
  FInputFiles = Value;
  FOutputFiles.clear();
  for (const std::string& name : FInputFiles) FOutputFiles.push_back(ChangeFileExt(name, FDefaultExt));
}

BE_ERR TLameCoder::InitEncoder() {
  FConfig.dwConfig = BE_CONFIG_LAME;
  auto& c = FConfig.LHV1;
  c.dwStructVersion = kStructVersion;
  c.dwStructSize = sizeof(BE_CONFIG);
  c.dwReSampleRate = 0;
  c.nPreset = FQuality;
  c.dwMpegVersion = kMpegVersion1;
  c.dwPsyModel = 0;
  c.dwEmphasis = 0;
  std::memset(c.btReserved, 0, sizeof(c.btReserved));
  const BE_ERR result = beInitStream(&FConfig, &FSamplesPerChunk, &FMp3BufferSize, &FStream);
  if (result == BE_ERR_SUCCESSFUL) FMp3Buffer.resize(FMp3BufferSize);
  return result;
}

void TLameCoder::FlushEncoder(TStream& Out) {
  uint32_t written = 0;
  // A failed flush loses the last frames: an error, not a shorter sound.
  if (const BE_ERR result = beDeinitStream(FStream, FMp3Buffer.data(), &written); result != BE_ERR_SUCCESSFUL)
    throw ELameError("beDeinitStream failed " + std::to_string(result));
  if (Out.Write(FMp3Buffer.data(), written) != written) throw ELameError("Write error");
}

void TLameCoder::CloseEncoder() {
  FPcmBuffer = {};
  FMp3Buffer = {};
  if (FStream != 0) beCloseStream(FStream);
  FStream = 0;
}

void TLameCoder::EncodeStream(TStream& Source, TStream& Dest) {
  // Closes the encoder on every way out, after the work streams below are gone.
  struct TCloser {
    TLameCoder& Coder;
    ~TCloser() { Coder.CloseEncoder(); }
  } closer{*this};
  TMemoryStream work;
  TMemoryStream out;

  // Encoding with a stream that did not open would only feed an invalid handle.
  if (const BE_ERR result = InitEncoder(); result != BE_ERR_SUCCESSFUL)
    throw ELameError("beInitStream failed " + std::to_string(result));

  work.CopyFrom(Source, 0);
  work.SetPosition(0);
  if (work.Read(&FWaveHeader, sizeof(FWaveHeader)) != sizeof(FWaveHeader)) throw ELameError("Read Error");

  uint16_t chunkBytes;
  int64_t total;
  if (std::memcmp(FWaveHeader.WaveId, "WAVE", 4) == 0) {
    // The samples per chunk count all channels: one MP3 frame of the image's frames.
    const uint32_t framesPerChunk = FSamplesPerChunk / (Mode() == TLameMode::MONO ? 1 : 2);
    chunkBytes = static_cast<uint16_t>(framesPerChunk * FWaveHeader.Format.nBlockAlign);
    total = work.Size() - static_cast<int64_t>(sizeof(FWaveHeader));
  } else {
    chunkBytes = static_cast<uint16_t>(Mode() == TLameMode::MONO ? FSamplesPerChunk : 2 * FSamplesPerChunk);
    total = work.Size();
    work.SetPosition(0);
  }
  // A zero block align would make empty chunks and the loop below would never end.
  if (chunkBytes == 0) RaiseFormatError();

  FPcmBuffer.resize((chunkBytes + 1) / 2);
  int64_t done = 0;
  while (done < total) {
    const int64_t n = done + chunkBytes < total ? chunkBytes : total - done;
    if (work.Read(FPcmBuffer.data(), n) != n) throw ELameError("Read Error");
    uint32_t written = 0;
    const BE_ERR result = beEncodeChunk(FStream, static_cast<uint32_t>(n / 2), FPcmBuffer.data(),
                                        FMp3Buffer.data(), &written);
    if (result != BE_ERR_SUCCESSFUL) throw ELameError("beEncodeChunk failed " + std::to_string(result));
    if (out.Write(FMp3Buffer.data(), written) != written) throw ELameError("Write Error");
    done += n;
  }
  FlushEncoder(out);

  out.SetPosition(0);
  Dest.CopyFrom(out, 0);
}
