// Changing the card on screen in a dictionary of 100,000 cards whose word lists (the
// drill's) are loaded: the replacement found again by its key, stored, and the lists'
// entry updated in place. Against the engine's replacement of the same card at the cursor
// alone, as the floor: the lists must follow without reading the cards again.

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <QWidget>

#include <memory>
#include <vector>

#include "app/base/AppState.h"
#include "app/base/CurrentCard.h"
#include "bench/BenchSize.h"
#include "dictionary/DBQuarrin.h"
#include "tests/app/store_fixtures.h"

namespace {

const int kCards = BenchSize(100000, 300);

QString Word(int i) { return QStringLiteral("word%1").arg(i, 6, 10, QLatin1Char('0')); }

// The study state over a dictionary of kCards cards, made once.
TAppState& State() {
  static QTemporaryDir folder;
  static std::unique_ptr<TAppState> state;
  if (!state) {
    state = std::make_unique<TAppState>();
    state->Quarrin1.SetAutoBackUp(false);
    OpenStorePair(state->Quarrin1, folder.path() + QLatin1Char('/'), QStringLiteral("en"),
                  QStringLiteral("Common (EN)"));
    // One change for all the cards.
    std::vector<TDBQuarrin::TNewCard> cards(static_cast<size_t>(kCards));
    for (int i = 0; i < kCards; ++i) {
      const TCard card = BuildCard(("translation of " + Word(i)).toStdString(), 1252, "", u"[]");
      cards[static_cast<size_t>(i)] = {Word(i).toStdU16String(), card.Blob, card.SegmentOffsets, card.SegmentCodePages};
    }
    state->Quarrin1.AddRecords(cards);
  }
  return *state;
}

TCard Changed(int n) { return BuildCard("changed " + std::to_string(n % 2), 1252, "", u"[]"); }

void ReplaceCardOnScreen(benchmark::State& state) {
  TAppState& app = State();
  app.CardLists.LoadWordLists();
  const std::u16string key = Word(kCards / 2).toStdU16String();
  app.CurrentCard.Show(FindCardByKey(app.Quarrin1, key));
  int n = 0;
  for (auto _ : state) {
    // A play elsewhere has moved the cursor.
    app.Quarrin1.MoveTo(0);
    if (app.CurrentCard.Replace(key, Changed(++n)) != TCurrentCard::rrStored)
      state.SkipWithError("not stored");
  }
  const qsizetype entry = app.CardLists.WordLists()[0].indexOf(QString::fromStdU16String(key));
  if (entry < 0 || !app.CardLists.WordLists()[1][entry].startsWith(QStringLiteral("changed")))
    state.SkipWithError("the list did not follow");
}
BENCHMARK(ReplaceCardOnScreen)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(2.0));

void ReplaceAtCursor_Floor(benchmark::State& state) {
  TAppState& app = State();
  const std::u16string key = Word(kCards / 2 + 1).toStdU16String();
  const int index = FindCardByKey(app.Quarrin1, key);
  int n = 0;
  for (auto _ : state) {
    const TCard card = Changed(++n);
    TMemoryStream blob;
    blob.WriteBuffer(card.Blob.data(), static_cast<int64_t>(card.Blob.size()));
    blob.SetPosition(0);
    app.Quarrin1.MoveTo(index);
    if (!app.Quarrin1.UpdateRecord(key, blob, card.SegmentOffsets, card.SegmentCodePages))
      state.SkipWithError("not stored");
  }
}
BENCHMARK(ReplaceAtCursor_Floor)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(2.0));

}  // namespace

BENCHMARK_MAIN();
