#pragma once
// TLanguages: the user-interface languages of the main window. Builds the language menu
// (Service > Language...), checks the saved language at start-up, switches on a click, and
// applies the texts of the language file "langs/<code>.lng" (else "langs/en.lng") to the
// window's controls, key by key in the order of kLanguageKeys (LanguageKeys.h). It keeps
// the UI texts and message texts (0 to 99) and the texts of the tip-of-the-day window.
//
// Built from the shared state (ExeDir, UILanguage) and the controls below; all must
// outlive it. Named controls are found under Form, which holds the page forms too; menu
// items through MenuItem. Language files are UTF-8; a value that is no valid UTF-8 reads
// empty, and a key the file lacks empties its text. Without any language file the texts
// stay as they are. Window thread only.

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "app/base/CommonTypes.h"

class QWidget;
class TElFolderDialog;
class TLanguageFile;
class TElHTMLLabel;
class TElMainMenu;
class TElMenuItem;
class TElPromptDialog;
class TElTabSheet;
class TElToolButton;
class TRVActionList;
struct TAppState;
struct TLanguageKey;

// The window's parts that the languages unit changes.
struct TLanguageControls {
  // Where the controls are found by their names: buttons, tab sheets, the search label
  // ElHTMLLabel1 and the reading page ElTabSheet4, whose caption follows tbRedirect's mode.
  QWidget* Form = nullptr;
  TElMainMenu* MainMenu = nullptr;          // ElMainMenu1
  TElFolderDialog* FolderDialog = nullptr;  // ElFolderDialog1
  TElPromptDialog* PromptDialog = nullptr;  // ElPromptDialog1
  // The editor actions that speak the editor-actions language; may be null.
  TRVActionList* EditorActions = nullptr;
  // The form's menu item of that object name, or null.
  std::function<TElMenuItem*(const QString& Name)> MenuItem;
};

class TLanguages {
public:
  static constexpr int kTextCount = 100;

  TLanguages(TAppState& State, const TLanguageControls& Controls);

  // One item per language, in the order of the sorted tables, with its grey flag.
  void BuildLanguageMenu();
  // The language index of the saved code; its item gets its coloured flag and the check.
  void CheckStartupLanguage();
  // Checks Sender alone (coloured flag, default item, grey flags for the others), makes its
  // language the UI language and applies it.
  void MenuItemOnClick(TElMenuItem* Sender);
  // Switches the editor actions to the language's editor-actions language, then reads the
  // language file of UILanguage.LangIndex and sets every text. An error of a step ends it
  // and reaches the caller. A file there that cannot be read as a language file at all is
  // passed over for English, then for the texts the window has; after that, an Exception
  // naming the file reaches the caller.
  void ApplyLanguage();
  // The hint and menu fonts of the screen take the charset of the editor-actions language.
  static void ApplyLanguageCharset();
  // Each "@"-separated piece of Text followed by CR LF; no pieces give "".
  static QString AtSignsToLines(const QString& Text);
  // The editor-actions language of a language index: Arabic "Farsi", Japan
  // "Chinese (Big5)", Hebrew "English (US)" (there is no Hebrew one), every other the
  // language's own display name.
  static QString EditorActionsLanguage(int LangIndex);

  // Message texts 0 to 2 for the sound library's error box before any language is
  // applied: those of "langs/en.lng", each one the file lacks in plain English.
  void LoadStartupMessageTexts();

  // The language item of that object name ("miEN" ...), or null.
  TElMenuItem* LanguageItem(const QString& Name) const;
  QString UIText(int Index) const;
  QString MessageText(int Index) const;
  const TDailyTipTexts& DailyTipTexts() const { return FDailyTip; }
  // Receives the tip window's texts ("DailyTip" keys 0073 to 0095 in order) each time a
  // language is applied.
  std::function<void(const TDailyTipTexts& Texts)> OnDailyTipTexts;

private:
  TElMenuItem* LanguageMenu() const;
  // Whether any key of the table has a value in File: else it is no language file at all.
  static bool HoldsAnyKey(const TLanguageFile& File);
  void ApplyLanguageFile(const TLanguageFile& File);
  // Gives one key's value to what the key sets.
  void Assign(const TLanguageKey& Key, const QString& Value);
  void AssignControl(const TLanguageKey& Key, const QString& Value);
  void AssignDailyTip(std::string_view Target, const QString& Value);

  TAppState& FState;
  TLanguageControls FControls;
  std::vector<TElMenuItem*> FItems;
  std::array<QString, kTextCount> FUITexts;
  std::array<QString, kTextCount> FMessageTexts;
  TDailyTipTexts FDailyTip;
};
