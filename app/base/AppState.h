#pragma once
// TAppState: the study state that the main window owns and hands to its feature units,
// with the objects they share: the card on screen, the card sound's channel and the word
// lists. One object per window; the window creates it first and destroys it last, so a
// unit may keep a reference for its whole life. Tests build one on its own to drive a unit without the window.
//
// Paths use "/"; ExeDir and DocDir end with "/". Everything runs on the window thread.

#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

#include "app/base/CardLists.h"
#include "app/base/CardPlayer.h"
#include "app/base/CommonTypes.h"
#include "app/base/CurrentCard.h"
#include "app/base/WindowLife.h"
#include "dictionary/DBQuarrin.h"

class TCustomRichView;
class TDebugLog;
class TRecentList;

struct TAppState {
  TAppState();
  ~TAppState();
  TAppState(const TAppState&) = delete;
  TAppState& operator=(const TAppState&) = delete;

  QString ExeDir;          // the program folder
  QString DocDir;          // the current document's folder
  QString DictionaryPath;  // DocDir + "Common (" + upper-case folder name + ")"
  // The full path of the document on screen, stored as the last document at exit; empty
  // for a new document not saved yet.
  QString DocPath;
  TAttStudy StudyState;
  // The code page guessed for the document's text (the documents set it when a text loads).
  uint16_t DocCodePage = 1252;
  // Whether card sounds play (the card pages; the reading modes show a clicked card without
  // its sound), and the sound file chosen last (the sound page, a word-list row).
  TSound Sound;
  TIsLangID UILanguage;
  bool SavedSwitch = true;
  std::unique_ptr<TRecentList> RecentList;
  bool ShowTipsAtStart = true;
  int ProgressPercent = 0;
  TCustomRichView* TopEditor = nullptr;  // the top-level editor of the document editor
  uint16_t DebugLevel = 0;
  // The window's log while DebugLevel is not 0, else null. The entry adds the last line
  // (Finish) after the message loop.
  TDebugLog* DebugLog = nullptr;
  // The current document's charset (1 Unicode, 204 Cyrillic): the guess of the last text
  // loaded, kept in the settings, given to new documents' first text style.
  uint8_t Charset = 1;
  // The window's seven pictures ("HintInfo", "Search", the logo, "SoundFile", "ArrowDownRed",
  // "ImgBtn1", "Parrot"), which the HTML controls and the other windows show; empty before
  // they are made and after the exit.
  std::vector<QImage> Pictures;
  // The tip-of-the-day texts of the current language, as the languages unit applied them.
  TDailyTipTexts DailyTipTexts;
  // The working dictionary, opened for the current document's language.
  TDBQuarrin Quarrin1;
  // The card on screen, held by its key in Quarrin1.
  TCurrentCard CurrentCard{Quarrin1};
  // The channel card sounds play on, with the card on screen's sound as loaded to play.
  TCardPlayer Player{Quarrin1, CurrentCard, Sound};
  // The word lists of the working dictionary (the drill's), following the card on screen.
  TCardLists CardLists{Quarrin1, CurrentCard};
  // Whether the window still runs its handlers; the units learn here that it closes.
  TWindowLife Life;
};
