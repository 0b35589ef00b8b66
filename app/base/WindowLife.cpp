#include "app/base/WindowLife.h"

#include <exception>

#include "platform/core/SysUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBox.h"

void RunHandler(const std::function<void()>& handler, QWidget* parent) {
  try {
    handler();
  } catch (const EAbort&) {
  } catch (...) {
    if (TApplication* app = TApplication::Instance()) {
      app->ShowException(std::current_exception());
      return;
    }
    QString message = QStringLiteral("Unknown error.");
    try {
      throw;
    } catch (const std::exception& e) {
      message = QString::fromUtf8(e.what());
    } catch (...) {
    }
    TMessageBox::Show(parent, QMessageBox::Critical, QStringLiteral("Orvana"), message, QMessageBox::Ok);
  }
}

void TWindowLife::Close() {
  if (FClosed)
    return;
  FClosed = true;
  emit Closing();
}
