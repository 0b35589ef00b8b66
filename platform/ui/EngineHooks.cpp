/*
 * Installs TApplication::ProcessMessages as the message hook while alive, restoring the previous
 * hook afterwards.
 */
#include "platform/ui/EngineHooks.h"

#include "platform/ui/Application.h"

TEngineHooks::TEngineHooks() : FPreviousProcessMessages(ProcessMessagesHook) {
  ProcessMessagesHook = &TApplication::ProcessMessages;
}

TEngineHooks::~TEngineHooks() { ProcessMessagesHook = FPreviousProcessMessages; }
