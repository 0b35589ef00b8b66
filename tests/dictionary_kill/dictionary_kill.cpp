// Kill test of the dictionary engine: a child process makes random changes (adds, updates,
// deletes, groups of adds made as one change) to a pair, each with its backup, and is killed with SIGKILL at a random moment; the parent then opens
// the pair, which rolls back a change cut off, and requires every card to be exactly as
// after the changes the child finished, or as after the one it was making. The backup
// pair, opened as a pair of its own, must hold every card exactly as at the start of the
// last change or of the one before it. Then again.
//
//   dictionary_kill [--cards N] [--kills K] [--seed S] [--max-delay-ms D] [--dir FOLDER]
//
// Exit status 0 when every check passed; 1 with a description of the first difference.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "dictionary/DBQuarrin.h"
#include "platform/core/Classes.h"
#include "platform/core/WideConv.h"

namespace {

namespace fs = std::filesystem;

struct Options {
  int cards = 300;
  int kills = 40;
  uint64_t seed = 1;
  int maxDelayMs = 30;
  std::string dir;
};

// The model: every card's key (its own comparison form here) and the version of its data.
using Model = std::map<std::u16string, uint32_t>;

std::u16string KeyOf(uint32_t n) {
  char text[16];
  std::snprintf(text, sizeof text, "w%06u", n % 1000000u);
  return AnsiToWide(text);
}

std::string DataOf(const std::u16string& key, uint32_t version) {
  std::string data;
  const std::string unit = WideToAnsi(key) + " v" + std::to_string(version) + ";";
  const size_t length = 40 + (version * 2654435761u) % 400;
  while (data.size() < length) data += unit;
  return data;
}

TDataArray ArrayOf(uint32_t version) {
  TDataArray a(kSegmentCount);
  for (int i = 0; i < kSegmentCount; ++i) a[static_cast<size_t>(i)] = static_cast<int32_t>(version) + i;
  return a;
}

// One change, drawn from rng against the current state. The child runs it on the pair,
// the parent on the model; both draw the same numbers, so they make the same change.
struct Step {
  enum Kind { Add, Update, Delete, Group } kind;
  int index;  // the card changed (Update, Delete)
  std::u16string key;
  uint32_t version;
  // A group's cards, some of them with the same key (Group).
  std::vector<std::pair<std::u16string, uint32_t>> cards;
};

Step Draw(std::mt19937_64& rng, int count) {
  Step s{};
  const int what = static_cast<int>(rng() % 12);
  s.kind = what >= 10 ? Step::Group : count == 0 || what < 4 ? Step::Add : what < 7 ? Step::Delete : Step::Update;
  s.index = count == 0 ? 0 : static_cast<int>(rng() % static_cast<uint64_t>(count));
  s.key = KeyOf(static_cast<uint32_t>(rng()));
  s.version = static_cast<uint32_t>(rng() % 1000000);
  if (s.kind == Step::Group) {
    const int n = 2 + static_cast<int>(rng() % 40);
    for (int i = 0; i < n; ++i) {
      const uint32_t version = static_cast<uint32_t>(rng() % 1000000);
      s.cards.emplace_back(i > 0 && rng() % 8 == 0 ? s.cards[rng() % s.cards.size()].first
                                                   : KeyOf(static_cast<uint32_t>(rng())),
                           version);
    }
  }
  return s;
}

void Apply(Model& model, const Step& s) {
  if (s.kind == Step::Add) {
    model.emplace(s.key, s.version);
    return;
  }
  if (s.kind == Step::Group) {
    for (const auto& [key, version] : s.cards) model.emplace(key, version);
    return;
  }
  auto at = std::next(model.begin(), s.index);
  if (s.kind == Step::Delete) {
    model.erase(at);
    return;
  }
  if (s.key != at->first && model.count(s.key)) return;  // held by another card: refused
  model.erase(at);
  model[s.key] = s.version;
}

void Run(TDBQuarrin& db, const Step& s) {
  TMemoryStream data;
  const std::string text = DataOf(s.key, s.version);
  data.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
  if (s.kind == Step::Add) {
    db.AddRecord(s.key, data, ArrayOf(s.version), ArrayOf(s.version));
    return;
  }
  if (s.kind == Step::Group) {
    std::vector<TDBQuarrin::TNewCard> cards;
    for (const auto& [key, version] : s.cards)
      cards.push_back({key, DataOf(key, version), ArrayOf(version), ArrayOf(version)});
    db.AddRecords(cards);
    return;
  }
  db.MoveTo(s.index);
  if (s.kind == Step::Delete)
    db.DeleteRecord();
  else
    db.UpdateRecord(s.key, data, ArrayOf(s.version), ArrayOf(s.version));
}

void OpenPair(TDBQuarrin& db, const std::string& dir) {
  db.SetInitialDir(AnsiToWide(dir + "/"));
  db.SetActive(true);
  db.Open();
}

// Empty when the pair holds exactly the model's cards; else the first difference.
std::string Compare(TDBQuarrin& db, const Model& model) {
  const int count = db.RecordCount();
  if (count != static_cast<int>(model.size()))
    return "the pair holds " + std::to_string(count) + " cards, not " + std::to_string(model.size());
  int i = 0;
  for (const auto& [key, version] : model) {
    TMemoryStream keyBytes, data;
    TDataArray offsets(kSegmentCount), codePages(kSegmentCount);
    db.MoveTo(i);
    db.ReadRecord(keyBytes, data, &offsets, &codePages);
    std::u16string stored(static_cast<size_t>(keyBytes.Size() / 2), u'\0');
    keyBytes.ReadBuffer(stored.data(), keyBytes.Size());
    std::string text(static_cast<size_t>(data.Size()), '\0');
    data.SetPosition(0);
    if (!text.empty()) data.ReadBuffer(text.data(), data.Size());
    if (stored != key || text != DataOf(key, version) || offsets != ArrayOf(version) || codePages != ArrayOf(version))
      return "card " + std::to_string(i) + " (" + WideToAnsi(key) + ") differs: read " + WideToAnsi(stored);
    ++i;
  }
  return {};
}

[[noreturn]] void ChildLoop(const std::string& dir, uint64_t seed, int progress) {
  try {
    TDBQuarrin db;
    db.SetAutoBackUp(true);
    OpenPair(db, dir);
    std::mt19937_64 rng(seed);
    for (;;) {
      Run(db, Draw(rng, db.RecordCount()));
      if (::write(progress, "x", 1) != 1) _exit(3);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "child: %s\n", e.what());
    _exit(2);
  }
}

// Opens the backup pair (after the pair's Open, which completes a backup switch cut off)
// as a pair of its own and requires it to hold one of the candidates exactly; Held gets
// it. Empty when it does; else what is wrong.
std::string CheckBackup(const fs::path& folder, const std::vector<const Model*>& candidates, Model& held) {
  const fs::path en = folder / "store" / "en";
  const bool store = fs::exists(en / "Common (EN).~dbf"), index = fs::exists(en / "Common (EN).~nav");
  if (store != index) return "only one file of the backup pair exists";
  if (!store) return {};  // none taken yet
  for (const char* leftover : {"Common (EN).~dbf.tmp", "Common (EN).~nav.tmp", "Common (EN).~bkp"})
    if (fs::exists(en / leftover)) return std::string("the backup's temporary ") + leftover + " is left";
  const fs::path copy = folder / "store" / "backup";
  fs::remove_all(copy);
  fs::create_directories(copy);
  fs::copy_file(en / "Common (EN).~dbf", copy / "Common (EN).dbf");
  fs::copy_file(en / "Common (EN).~nav", copy / "Common (EN).nav");
  try {
    TDBQuarrin backup;
    backup.SetDefaultChildFolder(u"backup/");
    OpenPair(backup, folder.string());
    std::string differences;
    for (const Model* candidate : candidates) {
      const std::string difference = Compare(backup, *candidate);
      if (difference.empty()) {
        held = *candidate;
        return {};
      }
      differences += "; " + difference;
    }
    return "the backup pair is not the pair of a change's start" + differences;
  } catch (const std::exception& e) {
    return std::string("the backup pair does not open or read: ") + e.what();
  }
}

int Main(const Options& o) {
  const fs::path folder = o.dir.empty() ? fs::temp_directory_path() / ("orvana-kill-" + std::to_string(::getpid())) : fs::path(o.dir);
  fs::remove_all(folder);
  fs::create_directories(folder / "store" / "en");
  const std::string dir = folder.string();

  Model model;
  {
    TDBQuarrin db;
    db.SetEnv(UnflushedDictEnv());  // the build need not wait on the disk
    OpenPair(db, dir);
    // Keys in ascending order go to the end: the build moves nothing.
    for (int i = 0; i < o.cards; ++i) {
      const std::u16string key = KeyOf(static_cast<uint32_t>(i) * (1000000u / static_cast<uint32_t>(o.cards + 1)));
      const Step s{Step::Add, 0, key, static_cast<uint32_t>(i), {}};
      Run(db, s);
      model[key] = s.version;
    }
  }
  std::printf("built %d cards in %s\n", o.cards, dir.c_str());

  std::mt19937_64 master(o.seed);
  int rolledBack = 0, finished = 0, steps = 0;
  Model backupModel;  // what the backup pair held after the last kill
  const fs::path journal = folder / "store" / "en" / "Common (EN).jnl";
  for (int kill = 0; kill < o.kills; ++kill) {
    const uint64_t seed = master();
    const auto delay = std::chrono::microseconds(master() % (static_cast<uint64_t>(o.maxDelayMs) * 1000 + 1));
    int pipes[2];
    if (::pipe(pipes) != 0) throw std::runtime_error("pipe failed");
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
      ::close(pipes[0]);
      ChildLoop(dir, seed, pipes[1]);
    }
    ::close(pipes[1]);
    std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFSIGNALED(status)) {
      std::fprintf(stderr, "kill %d: the child ended by itself (status %d)\n", kill, status);
      return 1;
    }
    int done = 0;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipes[0], buffer, sizeof buffer)) > 0;) done += static_cast<int>(n);
    ::close(pipes[0]);
    steps += done;

    // The model after the finished changes, and after the one that was running.
    std::mt19937_64 rng(seed);
    Model before = model;
    Model previous = model;  // before the last change finished
    for (int i = 0; i < done; ++i) {
      previous = before;
      Apply(before, Draw(rng, static_cast<int>(before.size())));
    }
    Model after = before;
    Apply(after, Draw(rng, static_cast<int>(after.size())));
    const Model reported = before;

    if (fs::exists(journal)) ++rolledBack;
    TDBQuarrin db;
    std::string difference;
    try {
      OpenPair(db, dir);
      difference = Compare(db, before);
      if (!difference.empty() && Compare(db, after).empty()) {
        difference.clear();
        before = after;
        ++finished;
      }
    } catch (const std::exception& e) {
      difference = std::string("the pair does not read: ") + e.what();
    }
    if (difference.empty()) difference = CheckBackup(folder, {&previous, &reported, &after, &backupModel}, backupModel);
    if (!difference.empty()) {
      std::fprintf(stderr, "kill %d after %d changes (seed %llu): %s\n", kill, done,
                   static_cast<unsigned long long>(seed), difference.c_str());
      return 1;
    }
    model = std::move(before);
  }
  std::printf("%d kills, %d changes finished before them, %d changes cut off and rolled back, "
              "%d cut off after their last write; %zu cards at the end: every card intact\n",
              o.kills, steps, rolledBack, finished, model.size());
  if (o.dir.empty()) fs::remove_all(folder);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const char* value = argv[i + 1];
    if (name == "--cards") o.cards = std::atoi(value);
    else if (name == "--kills") o.kills = std::atoi(value);
    else if (name == "--seed") o.seed = std::strtoull(value, nullptr, 10);
    else if (name == "--max-delay-ms") o.maxDelayMs = std::atoi(value);
    else if (name == "--dir") o.dir = value;
    else {
      std::fprintf(stderr, "unknown option %s\n", name.c_str());
      return 2;
    }
  }
  if (o.cards < 1 || o.kills < 0 || o.maxDelayMs < 0) {
    std::fprintf(stderr, "bad options\n");
    return 2;
  }
  try {
    return Main(o);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
