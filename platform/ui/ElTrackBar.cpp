/*
 * Wraps QSlider so every user move raises Track. While the thumb is pressed or dragged, a tooltip
 * above it shows the position, or the text that OnTrackHintNeeded puts in its place.
 * actionTriggered fires only for user actions, so setValue through SetPosition raises no Track.
 * Releasing the thumb hides the tooltip.
 */
#include "platform/ui/ElTrackBar.h"

#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolTip>

TElTrackBar::TElTrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  connect(this, &QAbstractSlider::actionTriggered, this, &TElTrackBar::OnAction);
  connect(this, &QAbstractSlider::sliderPressed, this,
          [this] { UpdateTrackHint(sliderPosition()); });
  connect(this, &QAbstractSlider::sliderReleased, this, [] { QToolTip::hideText(); });
}

void TElTrackBar::OnAction(int action) {
  if (action == QAbstractSlider::SliderNoAction)
    return;
  // The new position is in sliderPosition(); value() follows after this signal.
  if (action == QAbstractSlider::SliderMove)
    UpdateTrackHint(sliderPosition());
  emit Track(sliderPosition());
}

void TElTrackBar::UpdateTrackHint(int position) {
  if (!FShowTrackHint)
    return;
  QString hint = QString::number(position);
  if (OnTrackHintNeeded)
    OnTrackHintNeeded(position, hint);
  FTrackHint = hint;
  // Just above the thumb.
  QStyleOptionSlider option;
  initStyleOption(&option);
  // Setting sliderPosition in the option places the handle rect at the hinted position, which
  // during a drag can differ from value().
  option.sliderPosition = position;
  const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
  QToolTip::showText(mapToGlobal(QPoint(handle.center().x(), handle.top())), hint, this);
}
