#pragma once
// TDesktopHost: what the desktop services need of the rest of the main window. The window
// implements it by forwarding to its other parts.

#include <QImage>
#include <QString>

class TDesktopHost {
public:
  virtual ~TDesktopHost() = default;

  // Tip Index (0..17) of the tip of the day in the current language.
  virtual QString DailyTip(int Index) const = 0;
  // Picture Index of the window's seven pictures ("HintInfo", "Search", the logo, ...);
  // a null image when there is none (before they are made, after the exit).
  virtual QImage Picture(int Index) const = 0;
  // Hides the hover bubble of the reading page.
  virtual void HideHoverHint() = 0;
};
