#pragma once
// The two-value progress bar. It shows a light and a dark value on a common scale
// (from 0 to Scale), each as a bar from the left edge in its own colour; the smaller
// bar is drawn over the larger one, so both stay visible. A caption is drawn over the
// middle. Values are kept as set; drawing clamps them to 0..Scale.

#include <QColor>
#include <QWidget>

class TElBiProgressBar : public QWidget {
  Q_OBJECT
public:
  explicit TElBiProgressBar(QWidget* parent = nullptr);

  int LightValue() const { return FLightValue; }
  int DarkValue() const { return FDarkValue; }
  int Scale() const { return FScale; }
  // Sets both values and the scale at once; additive adds the values to the current ones.
  void SetValues(int light, int dark, int scale, bool additive);
  void SetLightValue(int value);
  void SetDarkValue(int value);
  void SetScale(int scale);

  QString Caption() const { return FCaption; }
  void SetCaption(const QString& caption);
  QColor LightColor() const { return FLightColor; }
  void SetLightColor(const QColor& color);
  QColor DarkColor() const { return FDarkColor; }
  void SetDarkColor(const QColor& color);

  // The area the bars fill at full scale, in the widget's coordinates.
  QRect BarArea() const;
  // Where the caption is drawn: inside the frame, over the bars and their margin.
  QRect CaptionArea() const;
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  int BarWidth(int value) const;

  int FLightValue = 0;
  int FDarkValue = 0;
  int FScale = 100;
  QString FCaption;
  QColor FLightColor{0x8C, 0xC8, 0xF5};
  QColor FDarkColor{0x1E, 0x50, 0xA0};
};
