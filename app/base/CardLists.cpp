// The word lists read from the working dictionary and kept in step with its cards.

#include "app/base/CardLists.h"

#include "app/base/CurrentCard.h"
#include "app/core/CardBlob.h"
#include "app/text/WideStrUtils.h"
#include "dictionary/DBQuarrin.h"
#include "platform/core/Classes.h"
#include "platform/core/CodePages.h"

namespace {

// Segment 0 converted from the code page the card gives for it.
QString CardTranslation(const std::string& blob, const TDataArray& offsets, const TDataArray& codePages) {
  // CardSegment gives the raw bytes of the translation segment. An empty segment returns at once,
  // before the code page is read.
  const std::string bytes = CardSegment(blob, offsets, kSegTranslation);
  if (bytes.empty())
    return QString();
  // Only the low 16 bits of the first code-page entry are taken as the code page.
  return QString::fromStdU16String(CodePageToUnicode(bytes, static_cast<unsigned>(codePages[0]) & 0xFFFF));
}

// The text is taken by copy, so the caller's string stays as it was. Example: "to@ go" becomes "to
// go", and collapsing gives "to go".
QString ListEntry(QString text) { return CollapseSpaces(text.replace(QLatin1Char('@'), QLatin1Char(' '))); }

}  // namespace

TCardLists::TCardLists(TDBQuarrin& Dictionary, TCurrentCard& Card) : FDictionary(Dictionary) {
  // FFollow is the context of every connection, so the connections end when this object is
  // destroyed. An added card passes only a new key, so it is appended; a removed card passes only
  // an old key, so its entry is dropped.
  QObject::connect(&Card, &TCurrentCard::Added, &FFollow, [this](const QString& key) { FollowCard({}, key); });
  QObject::connect(&Card, &TCurrentCard::Updated, &FFollow,
                   [this](const QString& oldKey, const QString& newKey) { FollowCard(oldKey, newKey); });
  QObject::connect(&Card, &TCurrentCard::Removed, &FFollow, [this](const QString& key) { FollowCard(key, {}); });
  // Many cards changed at once: the lists are read again at their next use.
  QObject::connect(&Card, &TCurrentCard::Reset, &FFollow, [this] { LoadWordLists(); });
  // Another dictionary: its lists are read at their first use; none, no lists.
  QObject::connect(&Card, &TCurrentCard::DictionaryChanged, &FFollow, [this](bool open) {
    // A dictionary that opens marks the lists to be read; a dictionary that closes empties them
    // and clears the mark.
    if (open)
      LoadWordLists();
    else
      ClearWordLists();
  });
}

void TCardLists::ClearWordLists() {
  for (QStringList& list : FLists)
    list.clear();
  FKeys.clear();
  // Clearing the mark keeps WordLists from reading a closed dictionary.
  FPending = false;
}

void TCardLists::LoadWordLists() {
  // Old entries go at once; the mark makes the next WordLists call read every card.
  ClearWordLists();
  FPending = true;
}

const std::array<QStringList, 3>& TCardLists::WordLists() const {
  // The const accessor may fill the mutable cache. The returned reference stays valid, but its
  // contents change with each later reading.
  if (FPending)
    ReadWordLists();
  return FLists;
}

int TCardLists::WordListCard(int Entry) {
  // Reading first keeps FKeys in step with the lists before Entry is checked against FKeys.
  WordLists();
  if (Entry < 0 || Entry >= FKeys.size())
    return -1;
  return FindCardByKey(FDictionary, FKeys[Entry].toStdU16String());
}

void TCardLists::FollowCard(const QString& OldKey, const QString& NewKey) {
  // Lists not read yet will read the cards as they are then.
  if (FPending)
    return;
  // at is -1 when OldKey is empty or not listed. An update of an unlisted key therefore appends a
  // new entry, and removing an unlisted key does nothing.
  const qsizetype at = OldKey.isEmpty() ? -1 : FKeys.indexOf(OldKey);
  if (NewKey.isEmpty()) {
    if (at < 0)
      return;
    // A list is trimmed only where it reaches at.
    for (QStringList& list : FLists)
      if (at < list.size())
        list.removeAt(at);
    FKeys.removeAt(at);
    return;
  }
  TCardContent card;
  const int index = FindCardByKey(FDictionary, NewKey.toStdU16String());
  // A card that cannot be found or read leaves the lists as they are; on an update, the old entry
  // keeps its old key.
  if (index < 0 || !ReadCardContent(FDictionary, index, card))
    return;
  const QString entries[3] = {ListEntry(NewKey), ListEntry(card.Translation), ListEntry(card.Transcription)};
  if (at < 0) {
    for (int i = 0; i < 3; ++i)
      FLists[static_cast<size_t>(i)].append(entries[i]);
    FKeys.append(NewKey);
    return;
  }
  for (int i = 0; i < 3; ++i)
    if (at < FLists[static_cast<size_t>(i)].size())
      FLists[static_cast<size_t>(i)][at] = entries[i];
  FKeys[at] = NewKey;
}

void TCardLists::ReadWordLists() const {
  const int count = FDictionary.RecordCount();
  std::array<QStringList, 3> lists;
  QStringList keys;
  // An empty dictionary yields empty lists and still clears the mark.
  if (count > 0) {
    // Whatever happens, the cursor ends where the reader of the lists left it.
    const int cursor = FDictionary.RecNo();
    // The destructor moves the cursor back whenever the block is left, whether normally or by an
    // exception.
    struct TRestore {
      TDBQuarrin& Dictionary;
      int Cursor;
      ~TRestore() { Dictionary.MoveTo(Cursor); }
    } restore{FDictionary, cursor};
    TMemoryStream key;
    TMemoryStream blobStream;
    // The offset and code-page arrays are reused for every record and filled by ReadRecord.
    TDataArray offsets(kSegmentCount, 0);
    TDataArray codePages(kSegmentCount, 0);
    for (QStringList& list : lists)
      list.reserve(count);
    keys.reserve(count);
    for (int k = 0; k < count; ++k) {
      FDictionary.MoveTo(k);
      key.SetSize(0);
      FDictionary.ReadRecord(key, blobStream, &offsets, &codePages);
      const std::string blob = blobStream.Bytes();
      // The key's bytes are read as UTF-16LE text.
      const QString headWord = QString::fromStdU16String(Utf16LEText(key.Bytes()));
      keys.append(headWord);
      lists[0].append(ListEntry(headWord));
      lists[1].append(ListEntry(CardTranslation(blob, offsets, codePages)));
      lists[2].append(ListEntry(QString::fromStdU16String(CardTranscription(blob, offsets))));
    }
  }
  // The lists are built in locals and moved in only after every record is read; the mark is
  // cleared last.
  FLists = std::move(lists);
  FKeys = std::move(keys);
  FPending = false;
}
