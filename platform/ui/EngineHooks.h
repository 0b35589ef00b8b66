#pragma once
// Wires the application into the hooks of the Qt-free engines: while a TEngineHooks
// lives, the core message pump (which the sound decoders call after every chunk) lets
// pending window messages run (TApplication::ProcessMessages). Make one right after the application object; the
// hooks go back to what they were when it goes. (Message boxes of the engines are wired
// by TApplication itself.)

#include "platform/core/MessageHook.h"

class TEngineHooks {
public:
  TEngineHooks();
  ~TEngineHooks();
  TEngineHooks(const TEngineHooks&) = delete;
  TEngineHooks& operator=(const TEngineHooks&) = delete;

private:
  TProcessMessagesHook FPreviousProcessMessages;
};
