#pragma once
// TLameCoder, the MP3 encoder component: turns a PCM WAV image held in a stream into MP3
// bytes through the Lame_dll interface.
//
// Set the properties from the image (SampleRate, Mode MONO for one channel), then call
// EncodeStream. Of the image's header only "WAVE" at byte 8 and the block align at byte 32
// are read; a source without "WAVE" there is taken as raw 16-bit PCM. Encoding runs on the
// caller's thread from start to end. The properties keep their values between calls.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"
#include "sound/Lame_dll.h"
#include "sound/WavFile.h"

// The encoder's failures: "Read Error", "Write Error", "Write error",
// "beEncodeChunk failed <code>", "beDeinitStream failed <code>" (the last frames could not
// be made) and "beInitStream failed <code>".
class ELameError : public Exception {
public:
  using Exception::Exception;
};

enum class TLameMode : int32_t { STEREO = 0, JSTEREO = 1, DUALCHANNEL = 2, MONO = 3 };

// The encoder library's version, read once when the object is made.
class TLameVersion {
public:
  TLameVersion();
  void Assign(const TLameVersion& Source);

  uint8_t DLLMajorVersion() const { return FVersion.byDLLMajorVersion; }
  uint8_t DLLMinorVersion() const { return FVersion.byDLLMinorVersion; }
  uint8_t MajorVersion() const { return FVersion.byMajorVersion; }
  uint8_t MinorVersion() const { return FVersion.byMinorVersion; }

private:
  BE_VERSION FVersion{};
};

class TLameCoder {
public:
  using TFileList = std::vector<std::string>;
  using TNotifyEvent = std::function<void(TLameCoder& Sender)>;
  using TProcessFileEvent =
      std::function<void(TLameCoder& Sender, uint16_t Num, const std::string& FileName)>;
  using TProgressEvent = std::function<void(TLameCoder& Sender, uint16_t PercentComplete)>;

  TLameCoder();
  TLameCoder(const TLameCoder&) = delete;
  TLameCoder& operator=(const TLameCoder&) = delete;

  // Copies every encoder setting (SampleRate through VBRQuality).
  void Assign(const TLameCoder& Source);

  // Encodes all of Source, from its position 0, and appends the MP3 bytes at Dest's
  // position. On an error Dest is untouched (the bytes reach it only at the end), except
  // for a failing Dest itself. Raises ELameError (see above); a source shorter than the
  // 44-byte header gives "Read Error"; an image whose block align makes an empty chunk
  // gives the format error of WavFile.
  void EncodeStream(TStream& Source, TStream& Dest);

  uint32_t SampleRate() const { return FConfig.LHV1.dwSampleRate; }
  void SetSampleRate(uint32_t Value) { FConfig.LHV1.dwSampleRate = Value; }
  uint32_t BitRate() const { return FConfig.LHV1.dwBitrate; }
  void SetBitRate(uint32_t Value) { FConfig.LHV1.dwBitrate = Value; }
  uint32_t MaxBitrate() const { return FConfig.LHV1.dwMaxBitrate; }
  void SetMaxBitrate(uint32_t Value) { FConfig.LHV1.dwMaxBitrate = Value; }
  MPEG_QUALITY Quality() const { return FQuality; }
  void SetQuality(MPEG_QUALITY Value) { FQuality = Value; }
  bool IsPrivate() const { return FConfig.LHV1.bPrivate != 0; }
  void SetIsPrivate(bool Value) { FConfig.LHV1.bPrivate = ToBool32(Value); }
  bool CRC() const { return FConfig.LHV1.bCRC != 0; }
  void SetCRC(bool Value) { FConfig.LHV1.bCRC = ToBool32(Value); }
  TLameMode Mode() const;
  void SetMode(TLameMode Value) { FConfig.LHV1.nMode = static_cast<int32_t>(Value); }
  bool Copyright() const { return FConfig.LHV1.bCopyright != 0; }
  void SetCopyright(bool Value) { FConfig.LHV1.bCopyright = ToBool32(Value); }
  bool Original() const { return FConfig.LHV1.bOriginal != 0; }
  void SetOriginal(bool Value) { FConfig.LHV1.bOriginal = ToBool32(Value); }
  bool WriteVBRHeader() const { return FConfig.LHV1.bWriteVBRHeader != 0; }
  void SetWriteVBRHeader(bool Value) { FConfig.LHV1.bWriteVBRHeader = ToBool32(Value); }
  bool EnableVBR() const { return FConfig.LHV1.bEnableVBR != 0; }
  // Sets WriteVBRHeader along with it.
  void SetEnableVBR(bool Value);
  int32_t VBRQuality() const { return FConfig.LHV1.nVBRQuality; }
  void SetVBRQuality(int32_t Value) { FConfig.LHV1.nVBRQuality = Value; }

  const TFileList& InputFiles() const { return FInputFiles; }
  // Copies the list and refills OutputFiles with every name's extension replaced by DefaultExt.
  void SetInputFiles(const TFileList& Value);
  const TFileList& OutputFiles() const { return FOutputFiles; }
  void SetOutputFiles(const TFileList& Value) { FOutputFiles = Value; }
  const TLameVersion& LameVersion() const { return FLameVersion; }
  const std::string& DefaultExt() const { return FDefaultExt; }
  void SetDefaultExt(const std::string& Value) { FDefaultExt = Value; }
  const std::string& Mp3FileName() const { return FMp3FileName; }
  void SetMp3FileName(const std::string& Value) { FMp3FileName = Value; }

  // Published for the component's users; the encoder itself fires none of them.
  TNotifyEvent OnBeginProcess;
  TNotifyEvent OnEndProcess;
  TProcessFileEvent OnBeginFile;
  TProcessFileEvent OnEndFile;
  TProgressEvent OnProgress;

private:
  // The 32-bit Booleans of the configuration hold -1 for true.
  static int32_t ToBool32(bool Value) { return Value ? -1 : 0; }

  BE_ERR InitEncoder();
  void FlushEncoder(TStream& Out);
  void CloseEncoder();

  BE_CONFIG FConfig{};
  MPEG_QUALITY FQuality = NORMAL_QUALITY;
  HBE_STREAM FStream = 0;
  uint32_t FSamplesPerChunk = 0;
  uint32_t FMp3BufferSize = 0;
  std::vector<int16_t> FPcmBuffer;
  std::vector<uint8_t> FMp3Buffer;
  WaveHeader FWaveHeader{};

  TFileList FInputFiles;
  TFileList FOutputFiles;
  TLameVersion FLameVersion;
  std::string FDefaultExt = ".mp3";
  std::string FMp3FileName;
};
