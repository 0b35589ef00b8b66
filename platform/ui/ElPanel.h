#pragma once
// A panel: a container with a raised frame and a caption drawn in its middle (or by its
// Alignment). TElHTMLPanel draws an HTML caption instead.

#include <QFrame>

class TElPanel : public QFrame {
  Q_OBJECT
public:
  explicit TElPanel(QWidget* parent = nullptr);

  QString Caption() const { return FCaption; }
  virtual void SetCaption(const QString& caption);
  Qt::Alignment Alignment() const { return FAlignment; }
  void SetAlignment(Qt::Alignment alignment);

protected:
  void paintEvent(QPaintEvent* event) override;
  // Draws the caption inside the frame's contents rectangle.
  virtual void DrawCaption(QPainter& painter, const QRect& area);

private:
  QString FCaption;
  Qt::Alignment FAlignment = Qt::AlignCenter;
};
