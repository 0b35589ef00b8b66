#pragma once
// The HTML hint window: a frameless tool-tip window that shows an HTML text (see
// HTMLDocument.h) with named pictures from its image-needed callback. It never takes the
// focus and lets the mouse through. Its background is the tool-tip colour (clInfoBk)
// unless set otherwise.
//
// Use: CalcHintRect(maxWidth, text) gives the size the text needs, ActivateHint(rect,
// text) shows it at a screen rectangle, ReleaseHint() hides it.
//
// TElHTMLHint makes the application's tool tips HTML hints: while it lives, a control
// whose tool tip is an HTML text shows it in an HTML hint window (with the pictures of
// the TElHTMLHint's callback) instead of a plain tool tip; other tool tips stay as they are.

#include <QColor>
#include <QPointer>
#include <QWidget>

#include "platform/ui/HTMLDocument.h"

class TElHTMLHintWindow : public QWidget {
  Q_OBJECT
public:
  // owner: the window the hint belongs to; it is destroyed with it.
  explicit TElHTMLHintWindow(QWidget* owner = nullptr);

  void SetImageNeeded(THTMLImageNeeded handler);
  QColor Color() const { return FColor; }
  void SetColor(const QColor& color);

  // The rectangle at (0, 0) that shows hint with its lines wrapped to at most maxWidth
  // pixels (a longer word keeps its width); maxWidth <= 0 means no wrapping.
  QRect CalcHintRect(int maxWidth, const QString& hint);
  // Shows hint in rect (screen coordinates), wrapped to the rectangle's width.
  void ActivateHint(const QRect& rect, const QString& hint);
  // Shows hint with its top-left corner at a screen point.
  void ShowAt(const QPoint& screenPos, const QString& hint, int maxWidth);
  void ReleaseHint();
  QString Hint() const { return FDocument.Text(); }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void LayOut(const QString& hint, int maxWidth);

  THTMLDocument FDocument;
  QColor FColor;
};

class TElHTMLHint : public QObject {
  Q_OBJECT
public:
  explicit TElHTMLHint(QObject* parent = nullptr);
  ~TElHTMLHint() override;

  void SetImageNeeded(THTMLImageNeeded handler);
  int MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(int width) { FMaxWidth = width; }
  // The window the tool tips show in.
  TElHTMLHintWindow& Window() { return FWindow; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  TElHTMLHintWindow FWindow;
  QPointer<QWidget> FShownFor;
  int FMaxWidth = 300;
};
