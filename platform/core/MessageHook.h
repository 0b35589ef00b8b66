#pragma once
// How the engines reach the user interface without knowing it: a message box, and a
// pump that lets pending window messages run during long work. The application installs
// a handler that shows a real dialog (until then messages go to standard error) and its
// message pump (until then the pump does nothing).

#include <functional>
#include <string>

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

using TMessageHandler = std::function<void(TMsgDlgType type, const std::string& text)>;

// Shows text (UTF-8) with one OK button.
void ShowMessageDlg(TMsgDlgType type, const std::string& text);
// Installs a handler; an empty one restores the standard-error default. Returns the old one.
TMessageHandler SetMessageHandler(TMessageHandler handler);

// Lets pending window messages run; the application installs it. The default does nothing.
using TProcessMessagesHook = void (*)();
extern TProcessMessagesHook ProcessMessagesHook;
