#pragma once
// A panel whose caption is an HTML text (see HTMLDocument.h) laid out over the panel's
// width and centred vertically; named pictures come from its image-needed callback.

#include "platform/ui/ElPanel.h"
#include "platform/ui/HTMLDocument.h"

class TElHTMLPanel : public TElPanel {
  Q_OBJECT
public:
  explicit TElHTMLPanel(QWidget* parent = nullptr);

  void SetCaption(const QString& caption) override;
  void SetImageNeeded(THTMLImageNeeded handler);

protected:
  void DrawCaption(QPainter& painter, const QRect& area) override;

private:
  THTMLDocument FDocument;
};
