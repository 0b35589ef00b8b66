#pragma once
// A timer with the class library's rules, over QTimer: it runs while it is enabled and
// its interval is above 0; enabling a running timer keeps its count; changing the
// interval of a running timer starts its count again from that moment.

#include <QObject>
#include <QTimer>

class TTimer : public QObject {
  Q_OBJECT
public:
  explicit TTimer(QObject* parent = nullptr);
  // A timer as a form makes it: named, with its interval, and not enabled.
  TTimer(const QString& Name, int Interval, QObject* parent = nullptr);

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool enabled);
  int Interval() const { return FInterval; }
  void SetInterval(int ms);
  // Whether ticks arrive now (enabled with an interval above 0).
  bool IsRunning() const { return FTimer.isActive(); }

signals:
  void Timer();

private:
  void Update();

  QTimer FTimer;
  bool FEnabled = true;
  int FInterval = 1000;
};
