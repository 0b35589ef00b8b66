// The card on screen, held by its key.

#include "app/base/CurrentCard.h"

#include "app/core/CardBlob.h"
#include "dictionary/DBQuarrin.h"
#include "platform/core/Classes.h"
#include "platform/core/CodePages.h"
#include "platform/core/SysUtils.h"

#include <algorithm>
#include <cerrno>

namespace {

// Negative indexes fail here too, so -1, used throughout for no card, reads as no record.
bool ValidIndex(TDBQuarrin& dictionary, int index) { return index >= 0 && index < dictionary.RecordCount(); }

}  // namespace

bool ReadCardContent(TDBQuarrin& Dictionary, int Index, TCardContent& Card) {
  // Card is emptied before the range check, so a false return always leaves it empty.
  Card = TCardContent{};
  if (!ValidIndex(Dictionary, Index))
    return false;
  Dictionary.MoveTo(Index);
  TMemoryStream key, data;
  // One zeroed slot per segment; ReadRecord fills them, and the segments are then cut from the
  // data bytes by these offsets.
  TDataArray offsets(kSegmentCount, 0), codePages(kSegmentCount, 0);
  Dictionary.ReadRecord(key, data, &offsets, &codePages);
  Card.Key = Utf16LEText(key.Bytes());
  const std::string blob = data.Bytes();
  const std::string translation = CardSegment(blob, offsets, kSegTranslation);
  // An empty translation segment skips the conversion and leaves Translation empty.
  if (!translation.empty())
    Card.Translation =
        QString::fromStdU16String(CodePageToUnicode(translation, static_cast<unsigned>(codePages[0]) & 0xFFFF));
  // A transcription is read only when offsets[14] exceeds offsets[13]; otherwise the card shows
  // "[]".
  Card.Transcription = offsets[14] - offsets[13] > 0 ? QString::fromStdU16String(CardTranscription(blob, offsets))
                                                    : QStringLiteral("[]");
  Card.Sound = CardSegment(blob, offsets, kSegSound);
  return true;
}

int FindCardByForm(TDBQuarrin& Dictionary, const std::u16string& Key) {
  const int count = Dictionary.RecordCount();
  // An empty key or dictionary gives -1 without asking the engine.
  if (Key.empty() || count == 0)
    return -1;
  const std::u16string form = TDBQuarrin::KeyForm(Key);
  // KeyExists is checked first because FindInsertPos alone would also return a place for a missing
  // form; for an existing form that place is its record.
  return Dictionary.KeyExists(form, count) ? Dictionary.FindInsertPos(form, count) : -1;
}

std::u16string StoredKeyAt(TDBQuarrin& Dictionary, int Index) {
  if (!ValidIndex(Dictionary, Index))
    return {};
  Dictionary.MoveTo(Index);
  TMemoryStream key, data;
  // Null offset and code-page arrays: only the key is wanted here.
  Dictionary.ReadRecord(key, data, nullptr, nullptr);
  return Utf16LEText(key.Bytes());
}

int FindCardByKey(TDBQuarrin& Dictionary, const std::u16string& Key) {
  const int index = FindCardByForm(Dictionary, Key);
  if (index < 0)
    return -1;
  // Keys equal in their comparison form ("@" as a blank) are one key to the engine; the
  // stored spelling must match too.
  return StoredKeyAt(Dictionary, index) == Key ? index : -1;
}

TCurrentCard::TCurrentCard(TDBQuarrin& Dictionary, QObject* Parent) : QObject(Parent), FDictionary(Dictionary) {}

TCardName TCurrentCard::Name() const {
  // The name carries the dictionary count, so a name taken before a reopen no longer matches
  // FDictionaryNo in Replace or Remove.
  return {FKind == ckStored ? FCard.Key : std::u16string(), FDictionaryNo};
}

void TCurrentCard::Hold(TKind Kind, TCardContent Card, int RecNo, TCardPart Part) {
  // Compared before FCard is overwritten below.
  const bool soundChanged = Card.Sound != FCard.Sound;
  // Only the first step into the new-card state saves the card before it; a second BeginNew keeps
  // that saved card for ShowAgain.
  if (Kind == ckNew && FKind != ckNew) {
    FBeforeNewKey = FKind == ckStored ? FCard.Key : std::u16string();
    FBeforeNewRecNo = FRecNo;
  }
  FKind = Kind;
  FCard = std::move(Card);
  FRecNo = RecNo;
  // Changed goes out before SoundChanged, so views already hold the new card when the sound
  // follows.
  emit Changed(Part);
  if (soundChanged)
    emit SoundChanged();
}

void TCurrentCard::Show(int Index, TCardPart Part) {
  TCardContent card;
  if (!ReadCardContent(FDictionary, Index, card)) {
    // An unreadable index holds no card, with record number -1.
    Hold(ckNone, TCardContent{}, -1, Part);
    return;
  }
  Hold(ckStored, std::move(card), Index, Part);
}

bool TCurrentCard::ShowKey(const std::u16string& Key, TCardPart Part) {
  const int index = FindCardByKey(FDictionary, Key);
  if (index < 0)
    return false;
  Show(index, Part);
  return true;
}

void TCurrentCard::ShowAgain(TCardPart Part) {
  // A new card not added yet goes back to the card saved when it began.
  const bool fresh = FKind == ckNew;
  const std::u16string key = fresh ? FBeforeNewKey : FCard.Key;
  const int recNo = fresh ? FBeforeNewRecNo : FRecNo;
  const int count = FDictionary.Active() ? FDictionary.RecordCount() : 0;
  int index = key.empty() || count == 0 ? -1 : FindKey(key, recNo);
  // A card gone meanwhile: the one that took its place.
  if (index < 0 && count > 0)
    index = std::clamp(recNo, 0, count - 1);
  Show(index, Part);
}

void TCurrentCard::Clear() { Hold(ckNone, TCardContent{}, -1, cpAll); }

void TCurrentCard::BeginNew() { Hold(ckNew, TCardContent{}, -1, cpAll); }

int TCurrentCard::FindKey(const std::u16string& Key, int Hint) {
  // The engine holds one card per comparison form, so the form names the card; where it
  // was last is read from the index alone.
  if (ValidIndex(FDictionary, Hint) && FDictionary.ReadKey(Hint) == TDBQuarrin::KeyForm(Key))
    return Hint;
  return FindCardByForm(FDictionary, Key);
}

int TCurrentCard::Find() {
  if (FKind != ckStored)
    return -1;
  const int index = FindKey(FCard.Key, FRecNo);
  // On -1 the last record number stays, so callers can still clamp from it.
  if (index >= 0)
    FRecNo = index;
  return index;
}

void TCurrentCard::DictionaryOpened() {
  // The count rises before the signal, so any name taken earlier is void for handlers.
  ++FDictionaryNo;
  emit DictionaryChanged(true);
  Show(FDictionary.RecordCount() > 0 ? 0 : -1, cpAll);
}

void TCurrentCard::DictionaryClosed() {
  ++FDictionaryNo;
  emit DictionaryChanged(false);
  Clear();
}

void TCurrentCard::SetSound(const std::string& Mp3) {
  // An equal sound emits nothing; Changed is not emitted for a sound.
  if (Mp3 == FCard.Sound)
    return;
  FCard.Sound = Mp3;
  emit SoundChanged();
}

namespace {

// The engine refuses a change to a card another program changed or removed since it was
// read: to the caller that card has gone.
template <class TChange>
bool ChangeUnlessMoved(TChange Change) {
  try {
    return Change();
  } catch (const EInOutError& e) {
    // EAGAIN turns into false, read by callers as a card that has gone; any other error goes on to
    // the caller.
    if (e.ErrorCode == EAGAIN)
      return false;
    throw;
  }
}

}  // namespace

bool TCurrentCard::Add(const std::u16string& Key, const TCard& Card) {
  if (Key.empty() || FindCardByForm(FDictionary, Key) >= 0)
    return false;
  TBufferStream blob(Card.Blob.data(), static_cast<int64_t>(Card.Blob.size()));
  if (!FDictionary.AddRecord(Key, blob, Card.SegmentOffsets, Card.SegmentCodePages))
    return false;
  // The cursor left by AddRecord is taken as the new card's record.
  const int index = FDictionary.RecNo();
  emit Added(QString::fromStdU16String(Key));
  Show(index, cpAll);
  return true;
}

TCurrentCard::TReplaceResult TCurrentCard::Replace(const TCardName& Target, const std::u16string& Key,
                                                   const TCard& Card) {
  if (Target.Key.empty() || Target.Dictionary != FDictionaryNo)
    return rrGone;
  // A key whose comparison form is another card's would make the engine refuse, or
  // replace that card.
  if (TDBQuarrin::KeyForm(Key) != TDBQuarrin::KeyForm(Target.Key) && FindCardByForm(FDictionary, Key) >= 0)
    return rrKeyTaken;
  TBufferStream blob(Card.Blob.data(), static_cast<int64_t>(Card.Blob.size()));
  bool stored = false;
  // Found by its key (the read leaves the cursor on it), then changed: nothing between.
  if (FindCardByKey(FDictionary, Target.Key) < 0 ||
      !ChangeUnlessMoved([&] {
        stored = FDictionary.UpdateRecord(Key, blob, Card.SegmentOffsets, Card.SegmentCodePages);
        // The lambda returns true, so only EAGAIN reports the card as gone; a false UpdateRecord
        // becomes rrKeyTaken below.
        return true;
      }))
    return rrGone;
  if (!stored)
    return rrKeyTaken;
  const int index = FDictionary.RecNo();
  // Lists follow through Updated before the stored card is shown again.
  emit Updated(QString::fromStdU16String(Target.Key), QString::fromStdU16String(Key));
  Show(index, cpAll);
  return rrStored;
}

bool TCurrentCard::Remove(const TCardName& Target) {
  if (Target.Key.empty() || Target.Dictionary != FDictionaryNo)
    return false;
  if (FindCardByKey(FDictionary, Target.Key) < 0 || !ChangeUnlessMoved([&] {
        FDictionary.DeleteRecord();
        return true;
      }))
    return false;
  // The cursor after the deletion gives the place; std::min keeps it in range when the last record
  // went, e.g. place 4 with 4 left shows record 3.
  const int place = FDictionary.RecNo();
  emit Removed(QString::fromStdU16String(Target.Key));
  const int count = FDictionary.RecordCount();
  Show(count > 0 ? std::min(place, count - 1) : -1, cpAll);
  return true;
}

void TCurrentCard::RemoveAll() {
  FDictionary.DeleteAll();
  // Reset goes out before Clear, so lists drop their cards before the card is cleared.
  emit Reset();
  Clear();
}

void TCurrentCard::Reload() {
  emit Reset();
  // After many changes the first card is held, or none when the dictionary is empty.
  Show(FDictionary.RecordCount() > 0 ? 0 : -1, cpAll);
}
