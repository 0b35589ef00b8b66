#pragma once
// TBalloon: a topmost window in the shape of a speech bubble with an icon, a bold title
// and a wrapped text, which chimes when it shows and goes away on a click or when its
// time is up (it then deletes itself). Several balloons may be on the screen at once.
//
// ShowBalloon(X, Y, ...) puts the tip of the stem on the point (X, Y):
//   position 0: body above the point, stem at the bottom near the right edge
//            1: body above, stem at the bottom near the left edge
//            2: body below, stem at the top near the right edge
//            3: body below, stem at the top near the left edge
// Icons: 0 "XPINFO", 1 "XPERROR", 2 "XPWARNING", 3 "XPINFOEX", 4 "XPNOTE", any other
// "XPINFO" (bitmap resources). The chime is the wave resource "XPBalloon", played from
// memory through the audio library while it runs; a missing chime plays nothing.

#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <string>

#include "platform/audio/Bass.h"

inline constexpr uint8_t kBalloonAboveRight = 0;
inline constexpr uint8_t kBalloonAboveLeft = 1;
inline constexpr uint8_t kBalloonBelowRight = 2;
inline constexpr uint8_t kBalloonBelowLeft = 3;

// The bitmap resource of an icon number.
std::string BalloonIconName(uint8_t Icon);

// Where everything of a balloon goes, in window coordinates but for Place (screen).
struct TBalloonLayout {
  QStringList Lines;  // the text cut into lines, as measured
  int Width = 0;
  int Height = 0;
  QPoint Place;        // the window's top-left corner on the screen
  QPainterPath Shape;  // the rounded body joined with the stem
  QPoint Icon;         // the icon's top-left corner
  QPoint Title;        // the top-left corner of the title's line
  QRect TextRect;      // the text's rectangle
};

// The layout for the point (X, Y): the title measured in TitleFont (bold), the text cut
// at blanks, commas and full stops into lines of at most WrapWidth characters and
// measured in TextFont. A text that gives no line takes the title's width.
TBalloonLayout BalloonLayout(const QFont& TitleFont, const QFont& TextFont, int X, int Y, const QString& Title,
                             const QString& Text, int WrapWidth, uint8_t Position);

// The text as the balloon draws it: "@" becomes a blank, runs of blanks fold to one.
QString BalloonDisplayText(const QString& Text);

// Plays the chime and returns its channel, or 0 when nothing plays (no chime resource,
// the sound device not started). Channels that have ended are freed on the next call.
HSTREAM PlayBalloonSound();

class TBalloon : public QWidget {
  Q_OBJECT
public:
  // Owner may be null; the balloon is a window of its own either way.
  explicit TBalloon(QWidget* Owner = nullptr);

  // Sizes, shapes, places and shows the balloon, plays its chime and starts its close
  // timer (Timeout ms). A missing icon resource raises EResNotFound once the balloon
  // shows; its timer is then not started.
  void ShowBalloon(int X, int Y, const QString& Title, const QString& Text, uint8_t Icon, int Timeout,
                   int WrapWidth, uint8_t Position);

  const TBalloonLayout& Layout() const { return FLayout; }
  QString Title() const { return FTitle; }
  QString Text() const { return FText; }
  const QImage& IconPicture() const { return FIcon; }
  const QTimer& CloseTimer() const { return FCloseTimer; }
  HSTREAM SoundChannel() const { return FSound; }

  QFont TitleFont() const;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void CloseOnClick();
  void CloseOnTimer();

  QImage FIcon;
  QTimer FCloseTimer;
  TBalloonLayout FLayout;
  QString FTitle;
  QString FText;
  HSTREAM FSound = 0;
};
