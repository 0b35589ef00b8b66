#pragma once
// The controls that live in a cell of the tree (TElXTree): a push button and a progress
// bar. They are not widgets: the tree paints them in their cells and hands them the
// mouse, so a tree of many thousand rows with a control in each stays light. A control
// belongs to one cell of one row (TElXTreeItem::SetCellControl) and dies with the row.

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QString>

class QPainter;
class QStyleOptionViewItem;
class TElXTreeItem;

class TElCellControl : public QObject {
  Q_OBJECT
public:
  TElXTreeItem* Item() const { return FItem; }
  int Section() const { return FSection; }

  // Draws the control into its cell's rectangle.
  virtual void Paint(QPainter& painter, const QRect& rect, const QStyleOptionViewItem& option) = 0;
  // Mouse press and release inside the cell; true when the control took the event.
  virtual bool MousePress(const QPoint&, const QRect&) { return false; }
  virtual bool MouseRelease(const QPoint&, const QRect&) { return false; }

protected:
  TElCellControl() = default;
  // Repaints the control's cell.
  void Changed();

private:
  friend class TElXTreeItem;
  TElXTreeItem* FItem = nullptr;
  int FSection = -1;
};

enum class TElButtonLayout { GlyphLeft, GlyphRight, GlyphTop, GlyphBottom };

class TElCellButton : public TElCellControl {
  Q_OBJECT
public:
  TElCellButton() = default;

  QString Caption() const { return FCaption; }
  void SetCaption(const QString& caption);
  QPixmap Glyph() const { return FGlyph; }
  // Drawn at its own size; transparent where the pixmap is.
  void SetGlyph(const QPixmap& glyph);
  TElButtonLayout Layout() const { return FLayout; }
  void SetLayout(TElButtonLayout layout);
  QFont Font() const { return FFont; }
  void SetFont(const QFont& font);
  bool Down() const { return FDown; }

  // Acts as if the user clicked the button.
  void Click() { emit Clicked(); }

  void Paint(QPainter& painter, const QRect& rect, const QStyleOptionViewItem& option) override;
  bool MousePress(const QPoint& pos, const QRect& rect) override;
  bool MouseRelease(const QPoint& pos, const QRect& rect) override;

signals:
  void Clicked();

private:
  QString FCaption;
  QPixmap FGlyph;
  TElButtonLayout FLayout = TElButtonLayout::GlyphLeft;
  QFont FFont;
  bool FDown = false;
};

class TElCellProgressBar : public TElCellControl {
  Q_OBJECT
public:
  TElCellProgressBar() = default;

  QString Caption() const { return FCaption; }
  void SetCaption(const QString& caption);
  QColor BarColor() const { return FBarColor; }
  void SetBarColor(const QColor& color);
  int MinValue() const { return FMinValue; }
  void SetMinValue(int value);
  int MaxValue() const { return FMaxValue; }
  void SetMaxValue(int value);
  // Kept as set; drawing clamps it to MinValue..MaxValue.
  int Value() const { return FValue; }
  void SetValue(int value);

  // The part of rect that the bar fills at its maximum.
  static QRect BarArea(const QRect& rect) { return rect.adjusted(2, 3, -2, -3); }
  void Paint(QPainter& painter, const QRect& rect, const QStyleOptionViewItem& option) override;

private:
  QString FCaption;
  QColor FBarColor{0, 0, 0xFF};
  int FMinValue = 0;
  int FMaxValue = 100;
  int FValue = 0;
};
