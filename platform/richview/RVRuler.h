#pragma once
// A horizontal ruler above an editor: a scale in centimetres from the text's left edge
// and three markers for the caret paragraph's indents (first line on top, left and right
// below). Dragging a marker changes the indent of every paragraph of the selection.
//
// The ruler follows the editor's caret, scrolling and size; its x axis is lined up with
// the editor's text area wherever the two sit in the window.

#include <QPointer>
#include <QWidget>

#include "platform/richview/RichView.h"

class TRVRuler : public QWidget {
  Q_OBJECT

public:
  explicit TRVRuler(QWidget* parent = nullptr);

  TRichViewEdit* RichViewEdit() const { return FEditor.data(); }
  void SetRichViewEdit(TRichViewEdit* editor);
  // Takes the editor's margins and the caret paragraph's indents again.
  void UpdateRulerMargins();

  // Marker positions in the ruler's own pixels (-1 without an editor).
  int FirstIndentX() const;
  int LeftIndentX() const;
  int RightIndentX() const;

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

private:
  enum class TMarker { None, First, Left, Right };
  TMarker MarkerAt(int x, int y) const;
  void ApplyDrag(int x);

  QPointer<TRichViewEdit> FEditor;
  std::vector<QMetaObject::Connection> FConnections;
  TParaInfo FPara;
  int FTextLeft = 0;   // x of the text area's left edge
  int FTextRight = 0;  // x of its right edge
  TMarker FDrag = TMarker::None;
  int FDragX = 0;
};
