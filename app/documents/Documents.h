#pragma once
// TDocuments: documents and their dictionaries. Loads a text with its code-page guess,
// opens the dictionary of the text's language folder, opens documents after start-up
// (recent-files list, editor actions' Open) and follows the editor actions' New and Save.
//
// Built from the shared state (ExeDir, DocDir, DictionaryPath, StudyState, Charset,
// RecentList, TopEditor and the working dictionary Quarrin1), the window's services and
// the controls below; all must outlive it. When a dictionary has been opened it calls
// OnDictionaryOpened, where the window shows the dictionary's word lists and first card.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

#include "app/graphics/ImageList.h"

class QObject;
class TCustomRVData;
enum class TRVFileFormat;
class TCustomRichView;
class TElPageControl;
class TElTabSheet;
class TMainServices;
class TRVAPopupMenu;
class TRVStyle;
struct TAppState;

// The window's parts that the documents unit changes.
struct TDocumentControls {
  TRVStyle* Style = nullptr;                  // RVStyle1, the editor's style sheet
  TRVAPopupMenu* EditorPopup = nullptr;       // RVAPopupMenu1
  // Whether a command that lets messages run works on the dictionary (an import, the
  // extension, a sound decode, the word list's build); unset: never.
  std::function<bool()> DictionaryBusy;
};

class TDocuments {
public:
  TDocuments(TAppState& State, TMainServices& Services, const TDocumentControls& Controls);

  // The code page of the system's ANSI text (UTF-8), the style sheet's default code page.
  // A text document never reads or saves through it: its format is its own.
  static constexpr unsigned kSystemCodePage = 65001;

  // Loads the file into Editor in the format its bytes give (an .rvf by its name; text
  // in UTF-16, UTF-8 or a single-byte code page, RVTextFormat.h), which the document keeps
  // until Save As changes it. Then guesses the document's code page from its letters and
  // makes the text styles ANSI (1251) or Unicode (every other); the guess is for the
  // look-ups and never changes how the text reads or saves. When the text cannot show all
  // of the file, the user is told. The file becomes the editor's current file. Raises
  // EInOutError with the system's reason when the file cannot be read or is a broken .rvf.
  void LoadTextDocument(TCustomRichView* Editor, const QString& FileName);
  // At start-up: the document read last (the registry's "LastDoc"), else the starter text
  // of store/en, becomes the document on screen with its language folder's dictionary;
  // DocPath names it also when the file has gone. A failure is shown and the rest goes on.
  void OpenLastDocument();
  // The last document at start-up: LoadTextDocument.
  void LoadStartDocument(TCustomRichView* Editor, const QString& FileName);
  // Opens the dictionary of the file's language folder in Quarrin1 (always under
  // ExeDir + "store/"), sets the card tabs' icons, DocDir and DictionaryPath, then calls
  // OnDictionaryOpened. False, with nothing changed, when the file does not exist. A folder
  // whose name is no language code opens no dictionary: the one open is closed, DocDir is
  // the folder, DictionaryPath empty, the status bar says why and OnDictionaryClosed runs.
  bool OpenDictionaryFor(const QString& FileName);
  // The recent-files list's selection: after the unsaved changes of the document on
  // screen were saved or given up, the text as LoadTextDocument loads it (a file that
  // cannot be read changes nothing), then the dictionary. A file that has gone opens
  // nothing; so does a cancelled question.
  void OpenRecentDocument(const QString& FileName);
  // Opening another document or a new one waits until a command working on the
  // dictionary has ended: true, with a word in the status bar, while one runs.
  bool RefuseWhileBusy();
  // When the document on screen has unsaved changes, asks whether to save them and saves
  // on Yes (the editor actions' question). False when the user cancels or the save fails.
  bool ConfirmSaveChanges();
  // The three events of the editor actions' New, Open and Save. Open keeps what the action
  // loaded, in the format the file's bytes gave, and guesses its code page.
  void rvActionNew1New();
  void rvActionOpen1OpenFile(TCustomRichView* Editor, const QString& FileName, TRVFileFormat FileFormat);
  void rvActionSave1DocumentFileChange(TCustomRichView* Editor, const QString& FileName, bool IsNew);
  // After the editor's popup has rebuilt its items: horizontal line, symbol, picture, a
  // separator and select all, bound to the editor actions.
  void RVAPopupMenu1Popup(QObject* Sender);

  // The code page guessed for the last text loaded.
  uint16_t DocCodePage() const;

  std::function<void()> OnDictionaryOpened;
  std::function<void()> OnDictionaryClosed;
  // The card pages' tab pictures changed with the language folder (ImageList3: its flag,
  // "TrWord", "SoundTab"; a folder of no language has a blank in place of the flag).
  std::function<void(const TImageList& Pictures)> OnCardTabPictures;
  const TImageList& CardTabPictures() const { return FCardImages; }

private:
  // The code-page guess of the text in the editor, the text styles and the charset by it.
  void GuessCodePage(TCustomRichView* Editor);
  // Loads bytes read from the file; EInOutError when they are a broken .rvf.
  void LoadBytes(TCustomRichView* Editor, const QString& FileName, const QByteArray& Bytes);

  TAppState& FState;
  TMainServices& FServices;
  TDocumentControls FControls;
  TImageList FCardImages;
};

// The single-byte code page of a text that is neither UTF-16 nor UTF-8: the code-page
// guess of the text read as Cyrillic, 1251 when most of its letters are, else 1252.
unsigned GuessTextCodePage(const QByteArray& Bytes);

// The editor routines of the documents unit.
// The editor layer keeps every text item as UTF-16, whatever its style's Unicode flag, so
// an ANSI item already reads as Unicode and its text needs no change: the walk visits
// the ANSI text items, descending into the cells of tables, and gives their number.
int ConvertItemsToUnicode(const TCustomRVData& RVData);
// ConvertItemsToUnicode of the document, then the Unicode flag of every text style of
// the editor's style sheet := Unicode.
void SetDocumentUnicode(TCustomRichView* Editor, bool Unicode);
