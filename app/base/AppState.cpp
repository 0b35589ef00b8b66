#include "app/base/AppState.h"

#include "app/start/UnitRecentList.h"

TAppState::TAppState() = default;

// Here, where the recent-files list is a complete type.
TAppState::~TAppState() = default;
