/*
 * Holds the message handler and the pump hook; ShowMessageDlg goes to the installed handler, else
 * writes the text to standard error.
 */
#include "platform/core/MessageHook.h"

#include <cstdio>
#include <utility>

namespace {

// Built on first use, so calls made during static initialization still find it.
TMessageHandler& Handler() {
  static TMessageHandler handler;
  return handler;
}

void NoMessages() {}

}  // namespace

TProcessMessagesHook ProcessMessagesHook = NoMessages;

void ShowMessageDlg(TMsgDlgType type, const std::string& text) {
  if (const auto& h = Handler()) {
    h(type, text);
    return;
  }
  std::fprintf(stderr, "%s\n", text.c_str());
}

TMessageHandler SetMessageHandler(TMessageHandler handler) {
  return std::exchange(Handler(), std::move(handler));
}
