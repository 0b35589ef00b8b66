#pragma once
// The application object. It stands in for the platform's application services:
//  - the standard error box: an exception that an event handler lets escape (our
//    Exception, a std::exception or anything else) is caught in notify(), shown in an
//    error box with its message, and the program goes on; EAbort ends its handler
//    silently. Qt's own frames between the handler and notify() are left without their
//    clean-ups, so an escaped error may leave a few bytes of Qt's allocated; handlers
//    catch what they expect;
//  - message boxes of the Qt-free engines: while the application object exists,
//    ShowMessageDlg (platform/core/MessageHook.h) shows a real message box of the given
//    type; the earlier handler comes back when the object goes;
//  - ProcessMessages(), which lets pending window messages run;
//  - the application hint: Hint is emitted with the long part of a control's hint when
//    the mouse enters it, and with an empty text when it leaves.
// Every box goes through TMessageBox, so tests can answer and read it.

#include <QApplication>
#include <exception>
#include <functional>

#include "platform/core/MessageHook.h"

class TApplication : public QApplication {
  Q_OBJECT
public:
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  // The caption of the error box and of the engines' message boxes.
  QString Title() const { return FTitle; }
  void SetTitle(const QString& title) { FTitle = title; }

  bool notify(QObject* receiver, QEvent* event) override;
  // Shows an exception in the standard error box (nothing for EAbort).
  void ShowException(std::exception_ptr error);
  // The text the error box shows for an exception: its message, passed through the
  // decorator when one is set (which may add what the message lacks, such as the file it
  // concerns); "Unknown error." for what carries none.
  static QString ExceptionText(std::exception_ptr error);
  using TExceptionDecorator = std::function<QString(const std::exception& error, const QString& text)>;
  // Null restores the plain message.
  static void SetExceptionDecorator(TExceptionDecorator decorator);

  static void ProcessMessages();
  // The running application object, or null.
  static TApplication* Instance();

signals:
  void Hint(const QString& longHint);

private:
  QString FTitle;
  TMessageHandler FPreviousMessageHandler;
};

// The parts of a hint "short|long"; a hint without a bar is both.
QString GetShortHint(const QString& hint);
QString GetLongHint(const QString& hint);
