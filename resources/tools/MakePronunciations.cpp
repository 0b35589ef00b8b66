// Records a pronunciation for every head word of a starter-dictionary source: speaks the
// word with espeak-ng into a WAV file, decodes it and encodes it to MP3 exactly as the
// card pages import a sound file, and writes <sounds folder>/<file name>.mp3 (see
// PronunciationFiles.h). A file whose bytes would not change is left alone, so running
// it again changes nothing. Run it when the word list changes; staging only reads the
// MP3 files and needs no speech synthesiser.
//
// usage: MakePronunciations <source.tsv> <sounds folder> [espeak-ng voice, default en]

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/cardsound/CardSoundEncoding.h"
#include "platform/core/Classes.h"
#include "platform/core/WideConv.h"
#include "resources/tools/PronunciationFiles.h"
#include "sound/DecodeSampleData.h"
#include "sound/LameCoder.h"
#include "sound/WavFile.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::vector<std::string> ReadHeadWords(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<std::string> words;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    words.push_back(line.substr(0, line.find('\t')));
  }
  return words;
}

// Runs espeak-ng on the word, read from a file so that no word is taken for an option.
void Speak(const std::string& voice, const std::string& word, const fs::path& work,
           const fs::path& wav) {
  const fs::path text = work / "word.txt";
  std::ofstream(text, std::ios::binary) << word;
  const std::string wavPath = wav.string(), textPath = text.string();
  std::vector<std::string> args = {"espeak-ng", "-v", voice, "-w", wavPath, "-f", textPath};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (const int err = posix_spawnp(&pid, "espeak-ng", nullptr, nullptr, argv.data(), environ))
    throw std::runtime_error(std::string("cannot run espeak-ng: ") + std::strerror(err));
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("espeak-ng failed for \"" + word + "\"");
}

// The import of a sound file on the card pages: decode in the original mode, then encode
// with the card sound settings.
std::string EncodeLikeTheCardPages(const fs::path& wav) {
  TMemoryStream image;
  DecodeFileToWave(image, wav.string(), simOriginal, 0);
  if (image.Size() <= static_cast<int64_t>(sizeof(WaveHeader)))
    throw std::runtime_error("no sound decoded from " + wav.string());
  image.SetPosition(0);
  PCMWAVEFORMAT format{};
  ReadWaveFormat(image, format);
  TLameCoder coder;
  SetCardSoundEncoding(coder, format);
  TMemoryStream mp3;
  image.SetPosition(0);
  coder.EncodeStream(image, mp3);
  return std::string(static_cast<const char*>(mp3.Memory()), static_cast<size_t>(mp3.Size()));
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::cerr << "usage: MakePronunciations <source.tsv> <sounds folder> [voice]\n";
    return 2;
  }
  const std::string voice = argc == 4 ? argv[3] : "en";
  try {
    const fs::path out = argv[2];
    fs::create_directories(out);
    const fs::path work = fs::temp_directory_path() / ("orvana-speak-" + std::to_string(getpid()));
    fs::create_directories(work);
    struct TCleanUp {
      fs::path Dir;
      ~TCleanUp() {
        std::error_code ec;
        fs::remove_all(Dir, ec);
      }
    } cleanUp{work};

    int written = 0, kept = 0;
    for (const std::string& word : ReadHeadWords(argv[1])) {
      const fs::path wav = work / "word.wav";
      Speak(voice, word, work, wav);
      const std::string mp3 = EncodeLikeTheCardPages(wav);
      const fs::path target = out / PronunciationFileName(AnsiToWide(word));
      if (fs::exists(target) && ReadAll(target) == mp3) {
        ++kept;
        continue;
      }
      std::ofstream(target, std::ios::binary).write(mp3.data(), static_cast<std::streamsize>(mp3.size()));
      ++written;
    }
    std::cout << "wrote " << written << " pronunciations, " << kept << " unchanged, in " << out.string() << "\n";
  } catch (const std::exception& e) {
    std::cerr << "MakePronunciations: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
