/*
 * Implements the application object. The constructor installs a handler that shows the engines'
 * messages in a message box captioned with FTitle, and the destructor puts back the handler it
 * replaced. Every event passes through notify, which turns status tips into the Hint signal and
 * catches any exception a handler lets out, passing it to ShowException. ExceptionText rethrows
 * the stored exception to read its message and passes that through a decorator shared by the whole
 * process. Boxes take the active window as parent, which may be null.
 */
#include "platform/ui/Application.h"

#include <QStatusTipEvent>

#include "platform/core/SysUtils.h"
#include "platform/ui/MessageBox.h"

namespace {

QWidget* DialogParent() { return QApplication::activeWindow(); }

}  // namespace

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv), FTitle(applicationName()) {
  FPreviousMessageHandler = SetMessageHandler([this](TMsgDlgType type, const std::string& text) {
    TMessageBox::Show(DialogParent(), TMessageBox::IconOf(type), FTitle, QString::fromStdString(text),
                      QMessageBox::Ok);
  });
}

TApplication::~TApplication() { SetMessageHandler(std::move(FPreviousMessageHandler)); }

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    if (event->type() == QEvent::StatusTip)
      emit Hint(static_cast<QStatusTipEvent*>(event)->tip());
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowException(std::current_exception());
    // Returning false reports the event as not handled.
    return false;
  }
}

namespace {

TApplication::TExceptionDecorator& Decorator() {
  // The decorator is a function-local static, so it exists before its first use.
  static TApplication::TExceptionDecorator decorator;
  return decorator;
}

}  // namespace

void TApplication::SetExceptionDecorator(TExceptionDecorator decorator) { Decorator() = std::move(decorator); }

QString TApplication::ExceptionText(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    const QString text = QString::fromUtf8(e.what());
    return Decorator() ? Decorator()(e, text) : text;
  } catch (...) {
    return QStringLiteral("Unknown error.");
  }
}

void TApplication::ShowException(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const EAbort&) {
    return;
  } catch (...) {
  }
  TMessageBox::Show(DialogParent(), QMessageBox::Critical, FTitle, ExceptionText(error), QMessageBox::Ok);
}

void TApplication::ProcessMessages() { QCoreApplication::processEvents(); }

TApplication* TApplication::Instance() { return qobject_cast<TApplication*>(QCoreApplication::instance()); }

QString GetShortHint(const QString& hint) {
  // Only the first bar splits the hint, so "a|b|c" has the short part "a" and the long part "b|c".
  const qsizetype bar = hint.indexOf(QLatin1Char('|'));
  return bar < 0 ? hint : hint.left(bar);
}

QString GetLongHint(const QString& hint) {
  const qsizetype bar = hint.indexOf(QLatin1Char('|'));
  return bar < 0 ? hint : hint.mid(bar + 1);
}
