/*
 * Draws a ruler for a TRichViewEdit and lets the user drag its three indent markers.
 * SetRichViewEdit connects caret, text and horizontal scroll changes, and filters viewport resize
 * and move events. Each of these calls UpdateRulerMargins, which recomputes the text area's x
 * range in ruler coordinates and copies the current paragraph style. paintEvent and MarkerAt use
 * only those cached values. A press picks a marker, a move only repaints, and a release turns x
 * into indents through the editor's ApplyParaStyleConversion.
 */
#include "platform/richview/RVRuler.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QScrollBar>

namespace {

constexpr int kHeight = 22;
constexpr int kMarkerHalf = 5;

}  // namespace

TRVRuler::TRVRuler(QWidget* parent) : QWidget(parent) {
  // When the attached editor signals that it is being destroyed, the ruler detaches, so it never
  // reads a dead editor.
  connect(&TRVEditorEvents::Instance(), &TRVEditorEvents::Destroying, this,
          [this](TCustomRichView* editor) {
            if (FEditor.data() == editor) SetRichViewEdit(nullptr);
          });
  setMinimumHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize TRVRuler::sizeHint() const { return QSize(400, kHeight); }

void TRVRuler::SetRichViewEdit(TRichViewEdit* editor) {
  // Drops the old connections and event filter first, so switching editors or attaching the same
  // one again does not double the updates.
  for (const auto& c : FConnections) disconnect(c);
  FConnections.clear();
  if (FEditor) FEditor->viewport()->removeEventFilter(this);
  FEditor = editor;
  if (editor) {
    auto update = [this] { UpdateRulerMargins(); };
    FConnections = {connect(editor, &QTextEdit::cursorPositionChanged, this, update),
                    connect(editor, &QTextEdit::textChanged, this, update),
                    connect(editor->horizontalScrollBar(), &QScrollBar::valueChanged, this, update)};
    editor->viewport()->installEventFilter(this);
  }
  UpdateRulerMargins();
}

bool TRVRuler::eventFilter(QObject* watched, QEvent* e) {
  if (FEditor && watched == FEditor->viewport() && (e->type() == QEvent::Resize || e->type() == QEvent::Move))
    UpdateRulerMargins();
  return QWidget::eventFilter(watched, e);
}

void TRVRuler::UpdateRulerMargins() {
  if (FEditor) {
    QWidget* view = FEditor->viewport();
    // origin is the viewport's left edge in ruler coordinates. With origin 2, margin 4 and scroll
    // 30, FTextLeft is -24.
    const int origin = mapFromGlobal(view->mapToGlobal(QPoint(0, 0))).x();
    const int margin = static_cast<int>(FEditor->document()->documentMargin());
    const int scroll = FEditor->horizontalScrollBar()->value();
    FTextLeft = origin + margin - scroll;
    FTextRight = origin + view->width() - margin - scroll;
    // A copy of the current paragraph's style. Marker positions use it until the next update.
    FPara = FEditor->Style()->ParaStyles[FEditor->CurParaStyleNo()];
  }
  update();
}

// Each marker x is -1 when no editor is attached.
int TRVRuler::FirstIndentX() const {
  return FEditor ? FTextLeft + FPara.LeftIndent + FPara.FirstIndent : -1;
}
int TRVRuler::LeftIndentX() const { return FEditor ? FTextLeft + FPara.LeftIndent : -1; }
int TRVRuler::RightIndentX() const { return FEditor ? FTextRight - FPara.RightIndent : -1; }

void TRVRuler::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  if (!FEditor) return;
  p.fillRect(QRect(FTextLeft, 3, FTextRight - FTextLeft, height() - 6), palette().base());
  // Ticks every quarter centimetre, numbered every centimetre.
  const double perCm = logicalDpiX() / 2.54;
  p.setPen(palette().color(QPalette::WindowText));
  QFont small = font();
  small.setPixelSize(8);
  p.setFont(small);
  // q counts quarter centimetres. Every fourth step draws the centimetre number instead of a tick,
  // odd steps draw short ticks and even steps longer ones. At 96 dpi the ticks are about 9.45 px
  // apart.
  for (int q = 1; FTextLeft + q * perCm / 4 < FTextRight; ++q) {
    const int x = FTextLeft + static_cast<int>(q * perCm / 4);
    if (q % 4 == 0)
      p.drawText(QRect(x - 8, 4, 16, 10), Qt::AlignCenter, QString::number(q / 4));
    else
      p.drawLine(x, height() / 2 - (q % 2 ? 1 : 3), x, height() / 2 + (q % 2 ? 1 : 3));
  }
  p.setBrush(palette().button());
  const int first = FirstIndentX(), left = LeftIndentX(), right = RightIndentX();
  // The first-indent marker points down from the top edge. The left and right markers point up
  // from the bottom, which matches the halves that MarkerAt tests.
  p.drawPolygon(QPolygon({QPoint(first - kMarkerHalf, 0), QPoint(first + kMarkerHalf, 0), QPoint(first, kMarkerHalf + 2)}));
  p.drawPolygon(QPolygon({QPoint(left - kMarkerHalf, height() - 1), QPoint(left + kMarkerHalf, height() - 1),
                          QPoint(left, height() - kMarkerHalf - 3)}));
  p.drawPolygon(QPolygon({QPoint(right - kMarkerHalf, height() - 1), QPoint(right + kMarkerHalf, height() - 1),
                          QPoint(right, height() - kMarkerHalf - 3)}));
}

TRVRuler::TMarker TRVRuler::MarkerAt(int x, int y) const {
  if (!FEditor) return TMarker::None;
  const bool top = y < height() / 2;
  // Only the first indent is grabbed in the top half. In the bottom half left is tested before
  // right, so left wins where the two overlap.
  if (top && std::abs(x - FirstIndentX()) <= kMarkerHalf) return TMarker::First;
  if (!top && std::abs(x - LeftIndentX()) <= kMarkerHalf) return TMarker::Left;
  if (!top && std::abs(x - RightIndentX()) <= kMarkerHalf) return TMarker::Right;
  return TMarker::None;
}

void TRVRuler::mousePressEvent(QMouseEvent* e) {
  FDrag = e->button() == Qt::LeftButton ? MarkerAt(e->position().toPoint().x(), e->position().toPoint().y())
                                        : TMarker::None;
  FDragX = e->position().toPoint().x();
}

void TRVRuler::mouseMoveEvent(QMouseEvent* e) {
  if (FDrag == TMarker::None) return;
  FDragX = e->position().toPoint().x();
  update();
}

void TRVRuler::mouseReleaseEvent(QMouseEvent* e) {
  if (FDrag == TMarker::None) return;
  ApplyDrag(e->position().toPoint().x());
  FDrag = TMarker::None;
}

// x is clamped into the text area and measured from FTextLeft. The first indent is stored relative
// to the left indent: pos 100 with left indent 40 gives 60. The right indent is measured from the
// right edge: width 500 and pos 450 give 50.
void TRVRuler::ApplyDrag(int x) {
  if (!FEditor || FEditor->isReadOnly()) return;
  const int width = FTextRight - FTextLeft;
  const int pos = std::clamp(x - FTextLeft, 0, std::max(0, width));
  // Copies FDrag and FPara so the conversion uses the values captured at release.
  const TMarker drag = FDrag;
  const TParaInfo para = FPara;
  FEditor->ApplyParaStyleConversion([drag, pos, width, &para](TParaInfo& p) {
    switch (drag) {
      case TMarker::First: p.FirstIndent = pos - para.LeftIndent; break;
      case TMarker::Left: p.LeftIndent = pos; break;
      case TMarker::Right: p.RightIndent = width - pos; break;
      default: break;
    }
  });
  // Re-reads the paragraph style so the markers show the applied indents.
  UpdateRulerMargins();
}
