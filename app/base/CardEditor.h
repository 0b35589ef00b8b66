#pragma once
// TCardEditor: stores a card made from its texts, the way the card pages' add and update
// buttons and the word list's row save both do, with the prompts they share. The card is
// stored through the card on screen (TCurrentCard), so an added card becomes the card on
// screen and an update replaces the card its question named, found again by its key.
//
// Built from the study state (working dictionary, card on screen, debug level), the
// window's services (the debug log) and the prompt dialog, which holds the prompt texts;
// all must outlive it. The dialog keeps its type and caption between messages, so a
// message that sets no type shows in the type of the one before; without a dialog no
// message shows and nothing is asked (Ask gives false). Everything runs on the window
// thread.

#include <QString>

#include <string>

class TElPromptDialog;
class TMainServices;
class TStream;
struct TCardName;
struct TAppState;

class TCardEditor {
public:
  TCardEditor(TAppState& State, TMainServices& Services, TElPromptDialog* PromptDialog);

  // Builds a card from the texts and Sound (MP3 bytes, empty for none) and adds it, or puts
  // it in the place of the card on screen. The translation is stored trimmed, in the code
  // page its letters guess (1252 when empty). Messages instead of a change: an empty head
  // word (prompt 1), a head word that is already a key (add) or another card's key
  // (update) (prompt 0), an update that changes nothing (prompt 0); an update asks prompt 4
  // first and logs "hashsum#2" for a sound. True when the card was stored.
  bool AddCard(const QString& HeadWord, const QString& Translation, const QString& Transcription,
               const std::string& Sound);
  // Update replaces the card Target names (TCurrentCard::Name when the question began):
  // the answer acts on that card, found again by its key, whatever came on screen
  // meanwhile; when it has gone (or changed under another program, or another dictionary
  // opened) a warning says so and nothing is stored.
  bool UpdateCard(const TCardName& Target, const QString& HeadWord, const QString& Translation,
                  const QString& Transcription, const std::string& Sound);
  // Asks prompt 2 with Target's head word; on OK removes that card, found again by its key,
  // or says it has gone. True when it was removed.
  bool RemoveCard(const TCardName& Target);
  // Whether the translation's letters fit one code page (ASCII letters fit every one).
  static bool FitsOneCodePage(const QString& Translation);

  // Prompt Index of the dialog, "%s" replaced by Arg, with OK only or with OK and Cancel
  // (true for OK); Warning shows it as a warning, else in the dialog's type as it stands.
  void Notice(int Index, bool Warning, const QString& Arg = {});
  bool Ask(int Index, bool Warning, const QString& Arg = {});
  // At debug level 1 the log line Name + " = " + the MD5 of Stream in hexadecimal.
  void LogDigest(const char* Name, TStream& Stream);
  // The warning that the card a question named has changed or gone: nothing was changed.
  void NoticeGone(const TCardName& Target);

private:
  QString PromptText(int Index) const;

  TAppState& FState;
  TMainServices& FServices;
  TElPromptDialog* FPromptDialog;
};
