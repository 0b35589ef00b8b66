/*
 * Keeps a form's caption texts in a list whose entry 0 mirrors the title of the form's top-level
 * window; indexes are checked, and an index one past the end appends.
 */
#include "platform/ui/ElFormCaption.h"

#include <QWidget>

#include "platform/core/SysUtils.h"

TElFormCaption::TElFormCaption(QWidget* form)
    : QObject(form), FForm(form), FTexts{form ? form->windowTitle() : QString()} {}

QString TElFormCaption::Texts(int index) const {
  if (index < 0 || index >= Count())
    throw EStringListError(index);
  return FTexts[index];
}

void TElFormCaption::SetTexts(int index, const QString& text) {
  if (index < 0 || index > Count())
    throw EStringListError(index);
  if (index == Count())
    FTexts.append(text);
  else
    FTexts[index] = text;
  if (index == 0 && FForm)
    FForm->window()->setWindowTitle(text);
}
