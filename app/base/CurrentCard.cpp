// The card on screen, held by its key.

#include "app/base/CurrentCard.h"

#include "app/core/CardBlob.h"
#include "dictionary/DBQuarrin.h"
#include "platform/core/Classes.h"
#include "platform/core/CodePages.h"

namespace {

bool ValidIndex(TDBQuarrin& dictionary, int index) { return index >= 0 && index < dictionary.RecordCount(); }

}  // namespace

bool ReadCardContent(TDBQuarrin& Dictionary, int Index, TCardContent& Card) {
  Card = TCardContent{};
  if (!ValidIndex(Dictionary, Index))
    return false;
  Dictionary.MoveTo(Index);
  TMemoryStream key, data;
  TDataArray offsets(kSegmentCount, 0), codePages(kSegmentCount, 0);
  Dictionary.ReadRecord(key, data, &offsets, &codePages);
  Card.Key = Utf16LEText(key.Bytes());
  const std::string blob = data.Bytes();
  const std::string translation = CardSegment(blob, offsets, kSegTranslation);
  if (!translation.empty())
    Card.Translation =
        QString::fromStdU16String(CodePageToUnicode(translation, static_cast<unsigned>(codePages[0]) & 0xFFFF));
  Card.Transcription = offsets[14] - offsets[13] > 0 ? QString::fromStdU16String(CardTranscription(blob, offsets))
                                                    : QStringLiteral("[]");
  Card.Sound = CardSegment(blob, offsets, kSegSound);
  return true;
}

int FindCardByForm(TDBQuarrin& Dictionary, const std::u16string& Key) {
  const int count = Dictionary.RecordCount();
  if (Key.empty() || count == 0)
    return -1;
  const std::u16string form = TDBQuarrin::KeyForm(Key);
  return Dictionary.KeyExists(form, count) ? Dictionary.FindInsertPos(form, count) : -1;
}

std::u16string StoredKeyAt(TDBQuarrin& Dictionary, int Index) {
  if (!ValidIndex(Dictionary, Index))
    return {};
  Dictionary.MoveTo(Index);
  TMemoryStream key, data;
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

void TCurrentCard::Hold(TKind Kind, TCardContent Card, int RecNo) {
  const bool soundChanged = Card.Sound != FCard.Sound;
  FKind = Kind;
  FCard = std::move(Card);
  FRecNo = RecNo;
  emit Changed();
  if (soundChanged)
    emit SoundChanged();
}

void TCurrentCard::TakeCursorCard() {
  const int count = FDictionary.RecordCount();
  if (count == 0) {
    Clear();
    return;
  }
  TakeCard(FDictionary.RecNo());
}

void TCurrentCard::TakeCard(int Index) {
  TCardContent card;
  if (!ReadCardContent(FDictionary, Index, card)) {
    Clear();
    return;
  }
  Hold(ckStored, std::move(card), Index);
}

void TCurrentCard::Clear() { Hold(ckNone, TCardContent{}, -1); }

void TCurrentCard::BeginNew() { Hold(ckNew, TCardContent{}, -1); }

bool TCurrentCard::Locate() {
  if (FKind != ckStored)
    return false;
  // The engine holds one card per comparison form, so the form names the card; it is read
  // from the index alone.
  if (ValidIndex(FDictionary, FRecNo) && FDictionary.ReadKey(FRecNo) == TDBQuarrin::KeyForm(FCard.Key)) {
    FDictionary.MoveTo(FRecNo);
    return true;
  }
  const int index = FindCardByForm(FDictionary, FCard.Key);
  if (index < 0)
    return false;
  FRecNo = index;
  FDictionary.MoveTo(index);
  return true;
}

void TCurrentCard::SetSound(const std::string& Mp3) {
  if (Mp3 == FCard.Sound)
    return;
  FCard.Sound = Mp3;
  emit SoundChanged();
}

bool TCurrentCard::Add(const std::u16string& Key, const TCard& Card) {
  if (Key.empty() || FindCardByForm(FDictionary, Key) >= 0) {
    Locate();
    return false;
  }
  TMemoryStream blob;
  if (!Card.Blob.empty())
    blob.WriteBuffer(Card.Blob.data(), static_cast<int64_t>(Card.Blob.size()));
  blob.SetPosition(0);
  if (!FDictionary.AddRecord(Key, blob, Card.SegmentOffsets, Card.SegmentCodePages)) {
    Locate();
    return false;
  }
  const int index = FDictionary.RecNo();
  emit Added(QString::fromStdU16String(Key));
  TakeCard(index);
  return true;
}

TCurrentCard::TReplaceResult TCurrentCard::Replace(const std::u16string& Key, const TCard& Card) {
  if (!Locate())
    return rrGone;
  const int held = FRecNo;
  if (Key != FCard.Key) {
    // A key whose comparison form is another card's would make the engine refuse, or
    // replace that card.
    const int other = FindCardByForm(FDictionary, Key);
    if (other >= 0 && other != held) {
      FDictionary.MoveTo(held);
      return rrKeyTaken;
    }
  }
  FDictionary.MoveTo(held);
  TMemoryStream blob;
  if (!Card.Blob.empty())
    blob.WriteBuffer(Card.Blob.data(), static_cast<int64_t>(Card.Blob.size()));
  blob.SetPosition(0);
  if (!FDictionary.UpdateRecord(Key, blob, Card.SegmentOffsets, Card.SegmentCodePages)) {
    FDictionary.MoveTo(held);
    return rrKeyTaken;
  }
  const QString oldKey = HeadWord();
  const int index = FDictionary.RecNo();
  emit Updated(oldKey, QString::fromStdU16String(Key));
  TakeCard(index);
  return rrStored;
}

bool TCurrentCard::Remove() {
  if (!Locate())
    return false;
  const QString key = HeadWord();
  FDictionary.DeleteRecord();
  emit Removed(key);
  TakeCursorCard();
  return true;
}

void TCurrentCard::RemoveAll() {
  FDictionary.DeleteAll();
  emit Reset();
  Clear();
}

void TCurrentCard::Reload() {
  emit Reset();
  TakeCursorCard();
}
