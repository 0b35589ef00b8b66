// Builds a word-card dictionary pair from a tab-separated source: one card per line,
// "head word <TAB> transcription <TAB> translation", lines starting with "#" ignored.
// The translation is stored in the code page its letters call for. With a sounds folder
// each card gets its recorded pronunciation from there (PronunciationFiles.h), stored
// as the card pages store an imported sound; a missing file is reported and the card
// has no sound.
//
// usage: MakeDictionary <source.tsv> <program folder> <language folder, e.g. en> [sounds folder]

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/core/CPUtils.h"
#include "app/core/CardBlob.h"
#include "app/core/WideStrCore.h"
#include "dictionary/DBQuarrin.h"
#include "platform/core/Classes.h"
#include "platform/core/WideConv.h"
#include "resources/tools/PronunciationFiles.h"

namespace {

struct TSourceCard {
  std::u16string HeadWord, Transcription, Translation;
};

std::vector<TSourceCard> ReadSource(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<TSourceCard> cards;
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::stringstream ss(line);
    for (std::string f; std::getline(ss, f, '\t');) fields.push_back(f);
    if (fields.size() != 3) throw std::runtime_error(path + ":" + std::to_string(lineNo) + ": expected 3 fields");
    cards.push_back({AnsiToWide(fields[0]), AnsiToWide(fields[1]), AnsiToWide(fields[2])});
  }
  return cards;
}

// The MP3 bytes of the head word's pronunciation, or "" when there is none.
std::string ReadPronunciation(const std::string& folder, const std::u16string& headWord) {
  if (folder.empty()) return {};
  const std::string path = folder + "/" + PronunciationFileName(headWord);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "MakeDictionary: no pronunciation " << path << "\n";
    return {};
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::u16string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
  return AnsiToWide(s);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::cerr << "usage: MakeDictionary <source.tsv> <program folder> <language folder> [sounds folder]\n";
    return 2;
  }
  try {
    std::vector<TSourceCard> cards = ReadSource(argv[1]);
    std::sort(cards.begin(), cards.end(), [](const auto& a, const auto& b) {
      return TDBQuarrin::CompareKeys(a.HeadWord, b.HeadWord) < 0;
    });

    const std::string lang = argv[3];
    const std::string sounds = argc == 5 ? argv[4] : "";
    TDBQuarrin db;
    db.SetInitialDir(AnsiToWide(std::string(argv[2]) + "/"));
    db.SetRootDirStore(u"store/");
    db.SetDefaultChildFolder(AnsiToWide(lang + "/"));
    db.SetDatabaseName(u"Common (" + Upper(lang) + u")");
    db.SetActive(true);
    db.Open();
    if (db.RecordCount() > 0) db.DeleteAll();
    // In all-or-nothing groups: one change (and one set of flushes) for many cards.
    TCardGroups groups(db);
    for (const TSourceCard& c : cards) {
      const uint16_t cp = c.Translation.empty() ? 1252 : DetectCodePage(c.Translation).CodePage;
      const TCard card = BuildCard(WideToAnsiCP(cp, c.Translation), cp,
                                    ReadPronunciation(sounds, c.HeadWord), c.Transcription);
      groups.Add({c.HeadWord, card.Blob, card.SegmentOffsets, card.SegmentCodePages});
    }
    groups.Finish();
    std::cout << "wrote " << db.RecordCount() << " cards to " << WideToAnsi(db.IndexPath()) << "\n";
  } catch (const std::exception& e) {
    std::cerr << "MakeDictionary: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
