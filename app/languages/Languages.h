#pragma once
// TLanguages: the user-interface languages of the main window. Builds the language menu
// (Service > Language...), checks the saved language at start-up, switches on a click, and
// applies the texts of the language file "langs/<code>.lng" (else "langs/en.lng") to the
// window's controls. It keeps the UI texts and message texts the file gives (0 to 99).
//
// Built from the shared state (ExeDir, UILanguage) and the controls below; all must
// outlive it. Named tool buttons ("ElToolButton52" ...) and tab sheets are found under
// Form; menu items through MenuItem. Language files are UTF-8; a value that is no valid
// UTF-8 reads empty, and a key the file lacks empties its text.

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

class QWidget;
class TElFolderDialog;
class TElHTMLLabel;
class TElMainMenu;
class TElMenuItem;
class TElPromptDialog;
class TElTabSheet;
class TElToolButton;
struct TAppState;

// The window's parts that the languages unit changes.
struct TLanguageControls {
  QWidget* Form = nullptr;                  // where named buttons and tab sheets are found
  TElMainMenu* MainMenu = nullptr;          // ElMainMenu1
  TElFolderDialog* FolderDialog = nullptr;  // ElFolderDialog1
  TElPromptDialog* PromptDialog = nullptr;  // ElPromptDialog1
  TElHTMLLabel* SearchLabel = nullptr;      // ElHTMLLabel1
  TElTabSheet* ReadingSheet = nullptr;      // ElTabSheet4
  TElToolButton* Redirect = nullptr;        // tbRedirect
  // The form's menu item of that object name, or null.
  std::function<TElMenuItem*(const QString& Name)> MenuItem;
  // What a click on a language item runs (the window's MenuItemOnClick).
  std::function<void(TElMenuItem* Sender)> OnItemClick;
  // Receives the tip window's texts, "DailyTip" keys 0073 to 0095 in order.
  std::function<void(const QStringList& Values)> OnDailyTipTexts;
};

class TLanguages {
public:
  static constexpr int kTextCount = 100;

  TLanguages(TAppState& State, const TLanguageControls& Controls);

  // One item per language, in the order of the sorted tables, with its grey flag.
  void BuildLanguageMenu();
  // The language index of the saved code; its item gets its coloured flag and the check.
  void CheckStartupLanguage();
  // Checks Sender alone, makes its language the UI language and applies it.
  void MenuItemOnClick(TElMenuItem* Sender);
  // Reads the language file of UILanguage.LangIndex and sets every text; without any
  // language file the form's own texts stay.
  void ApplyLanguage();
  // Each "@"-separated piece of Text followed by CR LF; an empty Text gives "".
  static QString AtSignsToLines(const QString& Text);

  // The language item of that object name ("miEN" ...), or null.
  TElMenuItem* LanguageItem(const QString& Name) const;
  QString UIText(int Index) const;
  QString MessageText(int Index) const;
  void SetMessageText(int Index, const QString& Text);

private:
  TElMenuItem* LanguageMenu() const;

  TAppState& FState;
  TLanguageControls FControls;
  std::vector<TElMenuItem*> FItems;
  std::array<QString, kTextCount> FUITexts;
  std::array<QString, kTextCount> FMessageTexts;
};
