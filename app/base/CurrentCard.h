#pragma once
// TCurrentCard: the card on screen, a model its views follow. Choosing what the views show
// is a call here (Show, ShowKey, ShowAgain, Clear, BeginNew), which holds the card by its
// key and emits Changed with the part to show; the card pages (fields, number, buttons),
// the card player, the sound page's facts and the reading bubble follow that signal or
// read the held card, never the dictionary's cursor. The cursor is only a reading position
// that searches, plays and walks move at will; every change of a stored card (update,
// removal, a new sound) first finds its key's record again and acts on that record alone.
//
// Three states: none (an empty dictionary, or no card taken yet), a stored card, and a
// new card being typed (no key yet; its sound is the one chosen for it, empty at first).
//
// The other signals tell the units what changed: its sound (SoundChanged), the stored
// cards (Added, Updated, Removed for one card, Reset for many at once), so lists made from
// the dictionary follow without reading it again, and the dictionary itself
// (DictionaryChanged). Everything runs on the window thread.

#include <QObject>
#include <QString>

#include <string>

#include "app/base/CommonTypes.h"
#include "app/core/CardBlob.h"

class TDBQuarrin;

// One card as stored.
struct TCardContent {
  std::u16string Key;       // up to its first zero unit
  QString Translation;      // from the code page of the card
  QString Transcription;    // "[]" when the card has none
  std::string Sound;        // MP3 bytes, empty for none
};

// Reads the card at Index into Card; false (Card emptied) when Index is no record.
// Cursor: on Index.
bool ReadCardContent(TDBQuarrin& Dictionary, int Index, TCardContent& Card);
// The stored key of record Index. Cursor: on Index.
std::u16string StoredKeyAt(TDBQuarrin& Dictionary, int Index);
// The record whose key has Key's comparison form ("@" read as a blank), or -1. Cursor: moved.
int FindCardByForm(TDBQuarrin& Dictionary, const std::u16string& Key);
// The record whose stored key is exactly Key, or -1. Cursor: moved.
int FindCardByKey(TDBQuarrin& Dictionary, const std::u16string& Key);

// A card named by a question: its stored key in the dictionary that was open when it was
// named. The answer acts on the card found again by that key, or learns that it has gone.
struct TCardName {
  std::u16string Key;      // empty: no card
  unsigned Dictionary = 0;  // TCurrentCard::DictionaryNo() when named
};

class TCurrentCard : public QObject {
  Q_OBJECT

public:
  enum TKind { ckNone, ckStored, ckNew };

  explicit TCurrentCard(TDBQuarrin& Dictionary, QObject* Parent = nullptr);

  TKind Kind() const { return FKind; }
  bool IsStored() const { return FKind == ckStored; }
  bool IsNew() const { return FKind == ckNew; }
  // The held card's key and stored texts (empty unless a stored card is held).
  const std::u16string& Key() const { return FCard.Key; }
  QString HeadWord() const { return QString::fromStdU16String(FCard.Key); }
  const TCardContent& Card() const { return FCard; }
  // The held card's own sound: as stored, or the one chosen for it since.
  const std::string& Sound() const { return FCard.Sound; }
  // Where the held card was found last (-1 for none).
  int LastRecNo() const { return FRecNo; }
  // The held stored card as a question names it (an empty key for none or a new card).
  TCardName Name() const;
  // Counts the dictionaries opened and closed: a name from another count names no card.
  unsigned DictionaryNo() const { return FDictionaryNo; }

  // --- Which card: each call holds a card and emits Changed with the part to show ---
  // Record Index (none when it is no record).
  void Show(int Index, TCardPart Part = cpAll);
  // The card stored under exactly Key; false, nothing changed, when there is none.
  bool ShowKey(const std::u16string& Key, TCardPart Part = cpAll);
  // The held card again as it is stored now, found by its key; when it has gone, the card
  // that took its place. A new card not added yet is given up for the card held before it.
  void ShowAgain(TCardPart Part = cpAll);
  void Clear();
  // The new-card state: no key, empty texts, no sound.
  void BeginNew();
  // The held card's record now, found again by its key; -1 when none is held or it has
  // gone. Cursor: moved.
  int Find();

  // --- The dictionary ---
  // Another dictionary is open (DictionaryChanged(true)); its first card is held, or none.
  void DictionaryOpened();
  // The dictionary closed (DictionaryChanged(false)); no card is held.
  void DictionaryClosed();

  // --- Its sound ---
  void SetSound(const std::string& Mp3);
  void ClearSound() { SetSound(std::string()); }

  // --- Changes to the stored cards ---
  // Each change finds its card again by its key right before it acts, with no other read
  // in between. A card the engine finds changed by another program (EAGAIN) counts as gone.
  // Stores Card under Key when Key is no key yet and holds it; false (nothing stored, the
  // held card unchanged) when the key is taken.
  bool Add(const std::u16string& Key, const TCard& Card);
  enum TReplaceResult { rrStored, rrGone, rrKeyTaken };
  // Replaces the card Target names by Key and Card and holds the result. rrGone: Target
  // names no card, or it has gone (or another dictionary is open now); rrKeyTaken: Key
  // belongs to another card. Nothing is stored then.
  TReplaceResult Replace(const TCardName& Target, const std::u16string& Key, const TCard& Card);
  TReplaceResult Replace(const std::u16string& Key, const TCard& Card) { return Replace(Name(), Key, Card); }
  // Removes the card Target names and holds the card that takes its place (none when the
  // dictionary is left empty). False when it names no card or it has gone.
  bool Remove(const TCardName& Target);
  bool Remove() { return Remove(Name()); }
  void RemoveAll();
  // Many cards changed at once (an import): Reset, then the first card is held.
  void Reload();

signals:
  // Another card is held, or the held one changed: Part of it is to show.
  void Changed(TCardPart Part);
  void SoundChanged();
  void Added(const QString& Key);
  void Updated(const QString& OldKey, const QString& NewKey);
  void Removed(const QString& Key);
  void Reset();
  // Another dictionary is open (Open), or none: lists made from the one before are void.
  void DictionaryChanged(bool Open);

private:
  void Hold(TKind Kind, TCardContent Card, int RecNo, TCardPart Part);
  // The record of a stored key, found by its comparison form (where it was last first).
  int FindKey(const std::u16string& Key, int Hint);

  TDBQuarrin& FDictionary;
  TKind FKind = ckNone;
  TCardContent FCard;
  int FRecNo = -1;
  // The stored card held before a new card began: given back when the new card is not added.
  std::u16string FBeforeNewKey;
  int FBeforeNewRecNo = -1;
  unsigned FDictionaryNo = 0;
};
