#pragma once
// The short wait between the start-up steps.

// Waits 250 ms on the tick count and lets window messages (no user input) run meanwhile,
// so the splash can paint. In the last 250 ms before the tick count's signed wrap it
// returns at once.
void SplashPause();
