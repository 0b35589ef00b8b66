#pragma once
// How the engines show a message box without knowing the user interface. The
// application installs a handler that shows a real dialog; until then messages go
// to standard error.

#include <functional>
#include <string>

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

using TMessageHandler = std::function<void(TMsgDlgType type, const std::string& text)>;

// Shows text (UTF-8) with one OK button.
void ShowMessageDlg(TMsgDlgType type, const std::string& text);
// Installs a handler; an empty one restores the standard-error default. Returns the old one.
TMessageHandler SetMessageHandler(TMessageHandler handler);
