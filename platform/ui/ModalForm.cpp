/*
 * Runs a dialog modally, or hands it to a handler kept in a function-local static; the object
 * names of handed dialogs collect in a second static list that shown() returns.
 */
#include "platform/ui/ModalForm.h"

namespace {

TModalSeam::THandler& Handler() {
  static TModalSeam::THandler handler;
  return handler;
}

QStringList& Shown() {
  static QStringList shown;
  return shown;
}

}  // namespace

int ShowModal(QDialog& Form) {
  if (!Handler())
    return Form.exec();
  Shown().append(Form.objectName());
  Form.show();
  // A copy: the handler may replace itself while it runs.
  const TModalSeam::THandler handler = Handler();
  const int result = handler(Form);
  // The handler may have closed the form itself; done() is called only if the form still shows.
  if (Form.isVisible())
    Form.done(result);
  return result;
}

void TModalSeam::setHandler(THandler handler) { Handler() = std::move(handler); }

void TModalSeam::resetSeam() {
  Handler() = nullptr;
  Shown().clear();
}

const QStringList& TModalSeam::shown() { return Shown(); }
