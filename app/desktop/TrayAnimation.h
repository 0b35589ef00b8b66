#pragma once
// The rectangle that flies between the main window and the notification area when the
// window goes to the tray or comes back, drawn by a small frameless window of our own.
//
// The tray end is the tray icon's rectangle when the desktop tells it. Otherwise it is a
// 32 x 32 square in a corner of the screen, by where the taskbar (the part of the screen
// outside its available area) lies: at the bottom or on the right, bottom-right; at the
// top, top-right; on the left, bottom-left. Where no taskbar can be told, bottom-right.

#include <QPointer>
#include <QRect>
#include <QWidget>

class QVariantAnimation;

// Screen and Available are the screen's full and available geometry; TrayIcon is the
// tray icon's rectangle, or null.
QRect TrayRectangle(const QRect& Screen, const QRect& Available, const QRect& TrayIcon);

class TTrayAnimation : public QWidget {
  Q_OBJECT
public:
  TTrayAnimation(const QRect& From, const QRect& To, int Milliseconds);

  QRect From() const { return FFrom; }
  QRect To() const { return FTo; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QRect FFrom;
  QRect FTo;
};

// Animates a rectangle from Window's frame to the tray rectangle (ToTray) or back, on
// Window's screen, and returns the animation's window, which closes and deletes itself
// when done (about a quarter of a second). Without ForceAnimation nothing is drawn where
// the desktop has its effects off. Returns null when nothing is drawn.
TTrayAnimation* DrawTrayAnimation(QWidget* Window, bool ToTray, bool ForceAnimation, const QRect& TrayIcon);
