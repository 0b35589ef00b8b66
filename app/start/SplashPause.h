#pragma once
// The short wait between the start-up steps.

// Waits 250 ms on the tick count without letting window messages run. In the last
// 250 ms before the tick count's signed wrap it returns at once.
void SplashPause();
