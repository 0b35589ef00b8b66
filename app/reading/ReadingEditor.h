#pragma once
// The reading page's document editor (RichViewEdit1 in the page form).

#include <functional>

#include "platform/richview/RichView.h"

class QEnterEvent;

namespace uorv {
// The document editor of the main window: the rich-text editor that also reports the
// mouse entering and leaving it.
class TRichViewEdit : public ::TRichViewEdit {
  Q_OBJECT
public:
  using ::TRichViewEdit::TRichViewEdit;

  std::function<void(QObject* Sender)> OnMouseEnter;
  std::function<void(QObject* Sender)> OnMouseLeave;

protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
};
}  // namespace uorv
