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
    return false;
  }
}

void TApplication::ShowException(std::exception_ptr error) {
  QString message;
  try {
    std::rethrow_exception(error);
  } catch (const EAbort&) {
    return;
  } catch (const std::exception& e) {
    message = QString::fromUtf8(e.what());
  } catch (...) {
    message = QStringLiteral("Unknown error.");
  }
  TMessageBox::Show(DialogParent(), QMessageBox::Critical, FTitle, message, QMessageBox::Ok);
}

void TApplication::ProcessMessages() { QCoreApplication::processEvents(); }

TApplication* TApplication::Instance() { return qobject_cast<TApplication*>(QCoreApplication::instance()); }

QString GetShortHint(const QString& hint) {
  const qsizetype bar = hint.indexOf(QLatin1Char('|'));
  return bar < 0 ? hint : hint.left(bar);
}

QString GetLongHint(const QString& hint) {
  const qsizetype bar = hint.indexOf(QLatin1Char('|'));
  return bar < 0 ? hint : hint.mid(bar + 1);
}
