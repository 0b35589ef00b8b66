/*
 * Paints and drives the two in-cell controls of the tree, a push button and a progress bar. Every
 * setter stores its value and calls Changed, which asks the owning item to repaint only this
 * control's cell. The button draws a style bevel, then lays out its glyph and caption as one
 * centred block. A press inside the cell holds the button down until the next release, which emits
 * Clicked only when that release also lands in the cell. The progress bar draws a framed base and
 * fills a share of BarArea in proportion to the clamped value.
 */
#include "platform/ui/ElXTreeCells.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>
#include <algorithm>

#include "platform/ui/ElXTree.h"

// FItem stays null until TElXTreeItem attaches the control to a cell, so changes made before then
// repaint nothing.
void TElCellControl::Changed() {
  if (FItem)
    FItem->RepaintCell(FSection);
}

void TElCellButton::SetCaption(const QString& caption) {
  FCaption = caption;
  Changed();
}

void TElCellButton::SetGlyph(const QPixmap& glyph) {
  FGlyph = glyph;
  Changed();
}

void TElCellButton::SetLayout(TElButtonLayout layout) {
  FLayout = layout;
  Changed();
}

void TElCellButton::SetFont(const QFont& font) {
  FFont = font;
  Changed();
}

void TElCellButton::Paint(QPainter& painter, const QRect& rect, const QStyleOptionViewItem& option) {
  const QWidget* widget = option.widget;
  // Falls back to the application style when the option carries no widget.
  QStyle* style = widget ? widget->style() : QApplication::style();
  QStyleOptionButton button;
  // Inset by one pixel on every side, so a 20x16 cell gets an 18x14 bevel.
  button.rect = rect.adjusted(1, 1, -1, -1);
  button.palette = option.palette;
  // Sunken while held down; together with the 1,1 content shift below, this gives the pressed
  // look.
  button.state = QStyle::State_Enabled | (FDown ? QStyle::State_Sunken : QStyle::State_Raised);
  style->drawControl(QStyle::CE_PushButtonBevel, &button, &painter, widget);

  painter.save();
  painter.setFont(FFont);
  painter.setPen(option.palette.color(QPalette::ButtonText));
  const QRect inner = button.rect.adjusted(2, 1, -2, -1);
  // A null glyph gets an empty size, which drops it from the layout and from the gap.
  // deviceIndependentSize keeps high-DPI pixmaps at their logical size.
  const QSize glyph = FGlyph.isNull() ? QSize() : FGlyph.deviceIndependentSize().toSize();
  const QSize text = FCaption.isEmpty() ? QSize() : painter.fontMetrics().size(0, FCaption);
  const bool horizontal = FLayout == TElButtonLayout::GlyphLeft || FLayout == TElButtonLayout::GlyphRight;
  const bool glyphFirst = FLayout == TElButtonLayout::GlyphLeft || FLayout == TElButtonLayout::GlyphTop;
  // The 3-pixel gap only separates two parts; when either is missing, the other is centred alone.
  const int gap = glyph.isEmpty() || text.isEmpty() ? 0 : 3;
  // Size of the whole block. For example, GlyphLeft with a 16x16 glyph and a 40x12 caption gives
  // 16+3+40 = 59 wide and max(16,12) = 16 high.
  const QSize whole = horizontal
      ? QSize(glyph.width() + gap + text.width(), std::max(glyph.height(), text.height()))
      : QSize(std::max(glyph.width(), text.width()), glyph.height() + gap + text.height());
  // When the block is larger than inner, the offsets go negative; the clip below trims the
  // overflow.
  const QPoint origin(inner.left() + (inner.width() - whole.width()) / 2,
                      inner.top() + (inner.height() - whole.height()) / 2);
  QRect glyphRect(origin, glyph), textRect(origin, text);
  if (horizontal) {
    (glyphFirst ? textRect : glyphRect).translate((glyphFirst ? glyph.width() : text.width()) + gap, 0);
    // Each part is then centred on its own across the other axis, so 12-high text sits centred
    // beside a 16-high glyph instead of at the block's top.
    glyphRect.moveTop(inner.top() + (inner.height() - glyph.height()) / 2);
    textRect.moveTop(inner.top() + (inner.height() - text.height()) / 2);
  } else {
    (glyphFirst ? textRect : glyphRect).translate(0, (glyphFirst ? glyph.height() : text.height()) + gap);
    glyphRect.moveLeft(inner.left() + (inner.width() - glyph.width()) / 2);
    textRect.moveLeft(inner.left() + (inner.width() - text.width()) / 2);
  }
  if (FDown) {
    glyphRect.translate(1, 1);
    textRect.translate(1, 1);
  }
  // Keeps a long caption or a large glyph inside the bevel; restore() below drops the clip, font
  // and pen again.
  painter.setClipRect(inner);
  if (!glyph.isEmpty())
    painter.drawPixmap(glyphRect, FGlyph);
  if (!text.isEmpty())
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, FCaption);
  painter.restore();
}

// A press outside the cell is not taken, and false lets the tree handle it.
bool TElCellButton::MousePress(const QPoint& pos, const QRect& rect) {
  if (!rect.contains(pos))
    return false;
  FDown = true;
  Changed();
  return true;
}

// Any release is taken while the button is down, even outside the cell, so the button never stays
// stuck down. Releasing outside the cell cancels the click.
bool TElCellButton::MouseRelease(const QPoint& pos, const QRect& rect) {
  if (!FDown)
    return false;
  FDown = false;
  Changed();
  if (rect.contains(pos))
    emit Clicked();
  return true;
}

void TElCellProgressBar::SetCaption(const QString& caption) {
  FCaption = caption;
  Changed();
}

void TElCellProgressBar::SetBarColor(const QColor& color) {
  FBarColor = color;
  Changed();
}

void TElCellProgressBar::SetMinValue(int value) {
  FMinValue = value;
  Changed();
}

void TElCellProgressBar::SetMaxValue(int value) {
  FMaxValue = value;
  Changed();
}

// Unlike the other setters, an unchanged value causes no repaint.
void TElCellProgressBar::SetValue(int value) {
  if (value == FValue)
    return;
  FValue = value;
  Changed();
}

void TElCellProgressBar::Paint(QPainter& painter, const QRect& rect, const QStyleOptionViewItem& option) {
  painter.save();
  // The frame is inset 1,2,-2,-3 and BarArea 2,3,-2,-3, so the bar starts one pixel inside the
  // frame's left and top edges.
  const QRect frame = rect.adjusted(1, 2, -2, -3);
  painter.fillRect(frame, option.palette.color(QPalette::Base));
  painter.setPen(option.palette.color(QPalette::Mid));
  painter.drawRect(frame);
  const QRect area = BarArea(rect);
  // Computed in 64 bits so that extreme bounds such as INT_MIN..INT_MAX cannot overflow. When max
  // <= min, no bar is drawn.
  const long long span = static_cast<long long>(FMaxValue) - FMinValue;
  if (span > 0 && area.width() > 0) {
    // Out-of-range values draw an empty or a full bar. For example, min 0, max 200, value 50 and
    // an 80-pixel area give 50*80/200 = 20 pixels.
    const long long done = std::clamp<long long>(static_cast<long long>(FValue) - FMinValue, 0, span);
    const int width = static_cast<int>(done * area.width() / span);
    if (width > 0)
      painter.fillRect(QRect(area.left(), area.top(), width, area.height()), FBarColor);
  }
  // Drawn after the bar so that the caption stays on top of it.
  if (!FCaption.isEmpty()) {
    painter.setPen(option.palette.color(QPalette::Text));
    painter.drawText(frame, Qt::AlignCenter | Qt::TextSingleLine, FCaption);
  }
  painter.restore();
}
