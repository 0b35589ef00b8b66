/*
 * Runs handlers so an error ends only that handler and is shown, and emits Closing on the first
 * Close alone.
 */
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
    // The application's error box is used when one exists; otherwise a plain critical box is shown
    // over parent.
    if (TApplication* app = TApplication::Instance()) {
      app->ShowException(std::current_exception());
      return;
    }
    TMessageBox::Show(parent, QMessageBox::Critical, QStringLiteral("Orvana"),
                      TApplication::ExceptionText(std::current_exception()), QMessageBox::Ok);
  }
}

void TWindowLife::Close() {
  if (FClosed)
    return;
  FClosed = true;
  emit Closing();
}
