#pragma once
// The status bar: a row of panels, each with a width (the last one takes what is left)
// and a text. A panel of the HTML style renders its text as HTML (see HTMLDocument.h)
// with named pictures from the bar's image-needed callback.

#include <QWidget>
#include <memory>
#include <vector>

#include "platform/ui/HTMLDocument.h"

class TElStatusBar;

enum class TElStatusPanelStyle { Text, HTML };

class TElStatusPanel {
public:
  TElStatusPanel(TElStatusBar& bar, int width, TElStatusPanelStyle style);

  QString Text() const { return FText; }
  void SetText(const QString& text);
  int Width() const { return FWidth; }
  void SetWidth(int width);
  TElStatusPanelStyle Style() const { return FStyle; }
  void SetStyle(TElStatusPanelStyle style);
  // The laid-out text of an HTML panel.
  const THTMLDocument& Document() const { return FDocument; }

private:
  friend class TElStatusBar;
  TElStatusBar& FBar;
  int FWidth;
  TElStatusPanelStyle FStyle;
  QString FText;
  THTMLDocument FDocument;  // the laid-out text of an HTML panel
};

class TElStatusBar : public QWidget {
  Q_OBJECT
public:
  explicit TElStatusBar(QWidget* parent = nullptr);
  ~TElStatusBar() override;

  TElStatusPanel& AddPanel(int width, TElStatusPanelStyle style = TElStatusPanelStyle::Text);
  int PanelCount() const { return static_cast<int>(FPanels.size()); }
  // Raises EStringListError for an index outside 0..PanelCount-1.
  TElStatusPanel& Panels(int index);
  void SetImageNeeded(THTMLImageNeeded handler);
  // The rectangle of a panel in the bar's coordinates; empty for no such panel.
  QRect PanelRect(int index) const;
  // Where a panel's text is drawn (inside its frame and margins).
  QRect TextArea(int index) const;

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  friend class TElStatusPanel;
  void PanelChanged(TElStatusPanel& panel);

  std::vector<std::unique_ptr<TElStatusPanel>> FPanels;
  THTMLImageNeeded FImageNeeded;
  int FContentHeight = 0;
};
