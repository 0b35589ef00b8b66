#include "app/base/AppState.h"

#include "app/start/UnitRecentList.h"

TAppState::TAppState() {
  // Once the window has closed, the card on screen announces nothing: no view, list or
  // player that follows it runs after the exit (an import may still end then).
  QObject::connect(&Life, &TWindowLife::Closing, &CurrentCard, [this] { CurrentCard.blockSignals(true); });
}

// Here, where the recent-files list is a complete type.
TAppState::~TAppState() = default;
