#pragma once
// TWindowLife: whether the main window still runs its handlers, and the one adapter every
// handler connected to a signal goes through.
//
// Handlers run inside RunHandler: an error a handler raises is shown in the application's
// error box and ends that handler only (EAbort ends it silently), as for any event handler.
// Once the window has closed (Close, after the exit was confirmed) handlers made by Handler
// no longer run, and the units learn it once through Closing: they stop their timers and
// loops and release what the window frees, so no late message reaches a released object.
//
// One object per window, in the study state; everything runs on the window thread.

#include <QAbstractButton>
#include <QObject>

#include <functional>
#include <type_traits>
#include <utility>

class QWidget;

// Runs handler; an error it raises is shown (parent: the box's parent, else the
// application's window) and the caller goes on.
void RunHandler(const std::function<void()>& handler, QWidget* parent = nullptr);

class TWindowLife : public QObject {
  Q_OBJECT
public:
  bool Closed() const { return FClosed; }
  // The exit was confirmed: emits Closing once; later calls do nothing.
  void Close();

  // A slot for connect: runs f with the signal's arguments through RunHandler while the
  // window is open, and does nothing once it has closed.
  template <class F>
  auto Handler(F f) const {
    return [this, f = std::move(f)](auto&&... args) -> void {
      if (FClosed)
        return;
      RunHandler([&] { Invoke(f, std::forward<decltype(args)>(args)...); });
    };
  }

  // A slot for a connection from one unit to another: runs f with the signal's arguments
  // while the window is open, and does nothing once it has closed. An error goes on to the
  // unit that emitted the signal, whose own handler shows it.
  template <class F>
  auto Relay(F f) const {
    return [this, f = std::move(f)](auto&&... args) -> void {
      if (!FClosed)
        Invoke(f, std::forward<decltype(args)>(args)...);
    };
  }

  // Connects Button's click to Target's handler through Handler; a missing button connects
  // nothing.
  template <class Unit>
  void ConnectClick(QAbstractButton* Button, const QObject* Context, Unit* Target, void (Unit::*Click)()) const {
    if (Button)
      QObject::connect(Button, &QAbstractButton::clicked, Context, Handler([Target, Click] { (Target->*Click)(); }));
  }

signals:
  // The window is closing for good; handlers connected here run once, before it releases
  // its objects.
  void Closing();

private:
  // f with the arguments it takes: all of them, or none.
  template <class F, class... Args>
  static void Invoke(const F& f, Args&&... args) {
    if constexpr (std::is_invocable_v<const F&, Args...>)
      f(std::forward<Args>(args)...);
    else
      f();
  }

  bool FClosed = false;
};
