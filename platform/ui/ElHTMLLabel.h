#pragma once
// A label whose caption is an HTML text (see HTMLDocument.h) with named pictures from
// its image-needed callback; a caption without "<html>" shows as plain text. With
// AutoSize (the default) the label takes the size its caption needs on one line.

#include <QWidget>

#include "platform/ui/HTMLDocument.h"

class TElHTMLLabel : public QWidget {
  Q_OBJECT
public:
  explicit TElHTMLLabel(QWidget* parent = nullptr);

  QString Caption() const { return FDocument.Text(); }
  void SetCaption(const QString& caption);
  void SetImageNeeded(THTMLImageNeeded handler);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool autoSize);

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void Relayout();

  THTMLDocument FDocument;
  bool FAutoSize = true;
};
