/*
 * Each enter or leave event goes to the base editor first, then to its callback when one is set.
 */
#include "app/reading/ReadingEditor.h"

#include <QEnterEvent>

void uorv::TRichViewEdit::enterEvent(QEnterEvent* event) {
  ::TRichViewEdit::enterEvent(event);
  if (OnMouseEnter)
    OnMouseEnter(this);
}

void uorv::TRichViewEdit::leaveEvent(QEvent* event) {
  ::TRichViewEdit::leaveEvent(event);
  if (OnMouseLeave)
    OnMouseLeave(this);
}
