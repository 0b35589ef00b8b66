#pragma once
// TDictImport: the two bulk commands that fill the working dictionary.
// - The dictionary import (ConvBtnClick): the user picks a language folder of another
//   "store/" folder, named as the document's folder (without regard to case), and every
//   dictionary in it is copied card by card into the working dictionary. Cards whose head
//   word holds a space, "/" or "@", or is a key already, are not copied; an empty source
//   dictionary ends the import.
// - The extension (tbExtendDBClick): every word of the document, lower-cased, becomes an
//   empty card.
// Both put their cards into the dictionary in all-or-nothing groups (TCardGroups), let
// window messages run after every card or word and show their progress on the status
// bar's progress bar (100 shown as 0); afterwards the first card shows and the status bar
// says how many cards were added and how many keys were skipped. The extension walks the
// text once. One command at a time: asked for while one runs, a command does nothing.
//
// Built from the study state (working dictionary, DocDir, the document's code page, the
// editor), the window's services and the controls below; all must outlive it. Errors of the engine
// end a command and go on to the caller after the first card has been shown again.
// Everything runs on the window thread.

#include <QObject>
#include <QString>

#include <functional>

#include "app/base/CommonTypes.h"
#include "dictionary/DBQuarrin.h"

class QAbstractButton;
class TCustomRichView;
class TElFolderDialog;
class TMainServices;
struct TAppState;

// What the window lends the bulk commands; the extension reads the document on screen
// (TAppState::TopEditor), and the card pages ask for it by a signal.
struct TDictImportControls {
  TElFolderDialog* FolderDialog = nullptr;  // ElFolderDialog1
  QAbstractButton* ConvBtn = nullptr;       // the dictionary import
};

class TDictImport : public QObject {
  Q_OBJECT
public:
  TDictImport(TAppState& State, TMainServices& Services, const TDictImportControls& Controls);
  ~TDictImport();
  TDictImport(const TDictImport&) = delete;
  TDictImport& operator=(const TDictImport&) = delete;

  void ConvBtnClick();
  void tbExtendDBClick();
  // The reading modes switched to editing (true) or reading: ConvBtn works while editing.
  void SetEditing(bool Editing);

  bool Running() const { return FRunning; }
  // The source dictionary of the last import.
  TDBQuarrin& Quarrin2() { return FQuarrin2; }

private:
  // Copies the cards of the open source into Groups, counting the keys passed over in
  // Skipped; false when it is empty.
  bool CopyDictionary(TCardGroups& Groups, int& Skipped);
  // Adds the group gathered when a command ends by an error, keeping the error.
  static void FinishAfterError(TCardGroups& Groups);
  void ShowSummary(const TCardGroups& Groups, int Skipped);
  void ShowProgress(long long Done, long long Steps);
  void ShowFirstCard();

  TAppState& FState;
  TMainServices& FServices;
  TDictImportControls FControls;
  TDBQuarrin FQuarrin2;
  bool FRunning = false;
};
