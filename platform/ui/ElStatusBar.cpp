/*
 * Lays out and paints a row of status panels side by side, each inside a sunken frame. Plain text
 * is elided at the right; an HTML document is centred vertically. The bar owns its panels through
 * unique pointers. Each panel calls back into the bar through PanelChanged whenever its text,
 * width or style changes, so the bar repaints and can grow its height to fit HTML content.
 * PanelRect places a panel after the summed widths of the panels before it, and the last panel
 * stretches to the bar's right edge.
 */
#include "platform/ui/ElStatusBar.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <cmath>

#include "platform/core/SysUtils.h"

namespace {

// Inset of a panel's text from its frame on the left and right; sizeHint also adds it above and
// below the text.
constexpr int kPanelMargin = 3;

}  // namespace

TElStatusPanel::TElStatusPanel(TElStatusBar& bar, int width, TElStatusPanelStyle style)
    : FBar(bar), FWidth(width), FStyle(style) {
  FDocument.setDocumentMargin(0);
  // A panel made after SetImageNeeded gets the bar's current handler here; SetImageNeeded hands a
  // later handler to the panels that already exist.
  FDocument.SetImageNeeded(bar.FImageNeeded);
}

void TElStatusPanel::SetText(const QString& text) {
  FText = text;
  // Only an HTML panel lays its text out; a Text panel leaves FDocument as it was.
  if (FStyle == TElStatusPanelStyle::HTML)
    FDocument.SetText(text);
  FBar.PanelChanged(*this);
}

void TElStatusPanel::SetWidth(int width) {
  FWidth = width;
  FBar.PanelChanged(*this);
}

void TElStatusPanel::SetStyle(TElStatusPanelStyle style) {
  FStyle = style;
  // Running SetText again lays the text out for the new style and has the bar measure and repaint
  // the panel.
  SetText(Text());
}

TElStatusBar::TElStatusBar(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

TElStatusBar::~TElStatusBar() = default;

TElStatusPanel& TElStatusBar::AddPanel(int width, TElStatusPanelStyle style) {
  FPanels.push_back(std::make_unique<TElStatusPanel>(*this, width, style));
  update();
  return *FPanels.back();
}

TElStatusPanel& TElStatusBar::Panels(int index) {
  if (index < 0 || index >= PanelCount())
    throw EStringListError(index);
  return *FPanels[static_cast<size_t>(index)];
}

void TElStatusBar::SetImageNeeded(THTMLImageNeeded handler) {
  FImageNeeded = std::move(handler);
  for (auto& panel : FPanels)
    panel->FDocument.SetImageNeeded(FImageNeeded);
  update();
}

QRect TElStatusBar::PanelRect(int index) const {
  if (index < 0 || index >= PanelCount())
    return {};
  int left = 0;
  for (int i = 0; i < index; ++i)
    left += FPanels[static_cast<size_t>(i)]->FWidth;
  const bool last = index == PanelCount() - 1;
  // Example: panels 100 and 80 wide and a third, last panel on a 300-pixel bar give rects at x 0,
  // 100 and 180, with the last one 120 wide. When the earlier panels are wider than the bar, the
  // last panel gets width 0.
  const int width = last ? std::max(0, this->width() - left)
                         : FPanels[static_cast<size_t>(index)]->FWidth;
  return QRect(left, 0, width, height());
}

QSize TElStatusBar::sizeHint() const {
  // The default width is 200. The height fits either one line of the font or the tallest HTML laid
  // out so far, whichever is larger, plus the margin above and below.
  const int textHeight = fontMetrics().height() + 2 * kPanelMargin;
  return QSize(200, std::max(textHeight, FContentHeight + 2 * kPanelMargin));
}

void TElStatusBar::PanelChanged(TElStatusPanel& panel) {
  if (panel.FStyle == TElStatusPanelStyle::HTML) {
    panel.FDocument.setDefaultFont(font());
    // A text width of -1 lays the document out at its natural width without wrapping, so the
    // height measured next is that of a single unwrapped layout.
    panel.FDocument.setTextWidth(-1);
    // The bar grows to the tallest HTML text it has shown, so it does not jump back and forth.
    const int height = static_cast<int>(std::ceil(panel.FDocument.size().height()));
    if (height > FContentHeight) {
      FContentHeight = height;
      updateGeometry();
    }
  }
  update();
}

QRect TElStatusBar::TextArea(int index) const {
  // The first adjust steps inside the one-pixel frame that paintEvent draws; the second adds
  // kPanelMargin on the left and right and one more pixel above and below.
  return PanelRect(index).adjusted(1, 1, -1, -1).adjusted(kPanelMargin, 1, -kPanelMargin, -1);
}

void TElStatusBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  for (int i = 0; i < PanelCount(); ++i) {
    const TElStatusPanel& panel = *FPanels[static_cast<size_t>(i)];
    const QRect box = PanelRect(i).adjusted(1, 1, -1, -1);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.rect = box;
    frame.lineWidth = 1;
    frame.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);
    const QRect area = TextArea(i);
    // The clip keeps long text or HTML out of the next panel; restore drops the clip before the
    // next frame is drawn.
    painter.save();
    painter.setClipRect(area);
    if (panel.FStyle == TElStatusPanelStyle::HTML) {
      // Centres the document vertically in the text area. A document taller than the area starts
      // above it, and the clip cuts off both ends.
      const qreal top = area.top() + (area.height() - panel.FDocument.size().height()) / 2;
      panel.FDocument.Paint(painter, QPointF(area.left(), top), palette().color(QPalette::WindowText));
    } else {
      painter.setPen(palette().color(QPalette::WindowText));
      painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                       fontMetrics().elidedText(panel.Text(), Qt::ElideRight, area.width()));
    }
    painter.restore();
  }
}
