#pragma once
// The track bar (a horizontal slider). While the user drags its thumb a tracking hint
// shows the position beside it; OnTrackHintNeeded may replace the hint's text. Track is
// emitted for every move the user makes (dragging, keys, clicks on the groove), never
// for SetPosition.

#include <QSlider>
#include <functional>

class TElTrackBar : public QSlider {
  Q_OBJECT
public:
  explicit TElTrackBar(QWidget* parent = nullptr);

  int Min() const { return minimum(); }
  void SetMin(int value) { setMinimum(value); }
  int Max() const { return maximum(); }
  void SetMax(int value) { setMaximum(value); }
  int Position() const { return value(); }
  void SetPosition(int value) { setValue(value); }
  bool ShowTrackHint() const { return FShowTrackHint; }
  void SetShowTrackHint(bool show) { FShowTrackHint = show; }

  // Called with the position and its default hint text (the number) before the hint shows.
  std::function<void(int position, QString& hint)> OnTrackHintNeeded;
  // The tracking hint shown last (empty before any drag).
  QString TrackHint() const { return FTrackHint; }

signals:
  void Track(int position);

private:
  void OnAction(int action);
  void UpdateTrackHint(int position);

  bool FShowTrackHint = true;
  QString FTrackHint;
};
