/*
 * Paints two bars from the left on a shared scale, the wider first and the narrower over it, with
 * a caption drawn twice: in the text colour outside the dark bar and in the highlighted-text
 * colour over it. Each setter of a value or the scale goes through SetValues, which stores values
 * unclamped and schedules a repaint; BarWidth clamps and scales them while painting.
 */
#include "platform/ui/ElBiProgressBar.h"

#include <QPainter>
#include <algorithm>

TElBiProgressBar::TElBiProgressBar(QWidget* parent) : QWidget(parent) {
  // Grows in width, while the height stays at the sizeHint height.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TElBiProgressBar::SetValues(int light, int dark, int scale, bool additive) {
  FScale = scale;
  // With additive, SetValues(5, 0, 100, true) on a light value of 10 leaves 15 and the dark value
  // as it was.
  FLightValue = additive ? FLightValue + light : light;
  FDarkValue = additive ? FDarkValue + dark : dark;
  update();
}

void TElBiProgressBar::SetLightValue(int value) { SetValues(value, FDarkValue, FScale, false); }

void TElBiProgressBar::SetDarkValue(int value) { SetValues(FLightValue, value, FScale, false); }

void TElBiProgressBar::SetScale(int scale) { SetValues(FLightValue, FDarkValue, scale, false); }

void TElBiProgressBar::SetCaption(const QString& caption) {
  FCaption = caption;
  update();
}

void TElBiProgressBar::SetLightColor(const QColor& color) {
  FLightColor = color;
  update();
}

void TElBiProgressBar::SetDarkColor(const QColor& color) {
  FDarkColor = color;
  update();
}

// Two pixels in from each edge, inside the one-pixel frame drawn by paintEvent.
QRect TElBiProgressBar::BarArea() const { return rect().adjusted(2, 2, -2, -2); }

QRect TElBiProgressBar::CaptionArea() const { return rect().adjusted(1, 1, -1, -1); }

QSize TElBiProgressBar::sizeHint() const { return QSize(150, fontMetrics().height() + 6); }

// A scale of zero or less draws no bars. Example: value 50, scale 200, a 146-pixel area gives
// 50*146/200 = 36 pixels after integer division; the long long product cannot overflow int.
int TElBiProgressBar::BarWidth(int value) const {
  if (FScale <= 0)
    return 0;
  const long long clamped = std::clamp(value, 0, FScale);
  return static_cast<int>(clamped * BarArea().width() / FScale);
}

void TElBiProgressBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Base));
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));

  const QRect area = BarArea();
  const int light = BarWidth(FLightValue);
  const int dark = BarWidth(FDarkValue);
  auto fill = [&](int width, const QColor& color) {
    if (width > 0)
      painter.fillRect(QRect(area.left(), area.top(), width, area.height()), color);
  };
  QRect darkPart;  // where the dark colour shows
  // darkPart is where the dark colour is left visible: the whole dark bar when it is the narrower,
  // else only the strip right of the light bar.
  if (dark <= light) {
    fill(light, FLightColor);
    fill(dark, FDarkColor);
    darkPart = QRect(area.left(), area.top(), dark, area.height());
  } else {
    fill(dark, FDarkColor);
    fill(light, FLightColor);
    darkPart = QRect(area.left() + light, area.top(), dark - light, area.height());
  }

  if (!FCaption.isEmpty()) {
    // The caption stays readable over the dark bar, and may use the margin around the bar.
    const QRect room = CaptionArea();
    const QRect darkRoom(darkPart.left(), room.top(), darkPart.width(), room.height());
    // Two passes with complementary clips, so a letter crossing the dark bar's edge changes colour
    // partway through.
    painter.setClipRegion(QRegion(room).subtracted(darkRoom));
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(room, Qt::AlignCenter, FCaption);
    painter.setClipRect(darkRoom);
    painter.setPen(palette().color(QPalette::HighlightedText));
    painter.drawText(room, Qt::AlignCenter, FCaption);
  }
}
