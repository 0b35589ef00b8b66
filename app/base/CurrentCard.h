#pragma once
// TCurrentCard: the card on screen. It is the one owner of which card the card pages show
// and edit: the card's key, its stored texts and its own sound. The working dictionary's
// cursor is only a reading position that searches, plays and walks move at will; every
// change of the card on screen (update, removal, a new sound) first finds the held key's
// record again and acts on that record alone.
//
// Three states: none (an empty dictionary, or no card taken yet), a stored card, and a
// new card being typed (no key yet; its sound is the one chosen for it, empty at first).
//
// The signals tell the units what changed: which card is held (Changed), its sound
// (SoundChanged), and the stored cards (Added, Updated, Removed for one card, Reset for
// many at once), so lists made from the dictionary follow without reading it again.
// Everything runs on the window thread.

#include <QObject>
#include <QString>

#include <string>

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

  // --- Which card ---
  // Holds the card at the dictionary's cursor, none when the dictionary is empty.
  void TakeCursorCard();
  // Holds record Index (none when it is no record); the cursor ends on it.
  void TakeCard(int Index);
  void Clear();
  // The new-card state: no key, empty texts, no sound.
  void BeginNew();
  // Puts the dictionary's cursor on the held card; false when none is held or its record
  // has gone (then the cursor is wherever the search left it).
  bool Locate();

  // --- Its sound ---
  void SetSound(const std::string& Mp3);
  void ClearSound() { SetSound(std::string()); }

  // --- Changes to the stored cards ---
  // Stores Card under Key when Key is no key yet and holds it; false (nothing stored, the
  // held card unchanged) when the key is taken.
  bool Add(const std::u16string& Key, const TCard& Card);
  enum TReplaceResult { rrStored, rrGone, rrKeyTaken };
  // Replaces the held stored card by Key and Card and holds the result. rrGone: none is
  // held or its record has gone; rrKeyTaken: Key belongs to another card. Nothing is
  // stored then.
  TReplaceResult Replace(const std::u16string& Key, const TCard& Card);
  // Removes the held stored card and holds the card that takes its place (none when the
  // dictionary is left empty). False when none is held or it has gone.
  bool Remove();
  void RemoveAll();
  // Many cards changed at once (an import, another dictionary): Reset, then the card at
  // the cursor is held.
  void Reload();

signals:
  void Changed();
  void SoundChanged();
  void Added(const QString& Key);
  void Updated(const QString& OldKey, const QString& NewKey);
  void Removed(const QString& Key);
  void Reset();

private:
  void Hold(TKind Kind, TCardContent Card, int RecNo);

  TDBQuarrin& FDictionary;
  TKind FKind = ckNone;
  TCardContent FCard;
  int FRecNo = -1;
};
