/*
 * Builds a horizontal tool bar whose buttons and separators sit in a QHBoxLayout ahead of a
 * trailing stretch. The bar keeps the image lists and the caption switch in one place for all of
 * its buttons. A button made with a bar registers itself in its constructor. Any change to the
 * bar's images or caption setting runs UpdateLook on every button, which picks the icon by
 * ImageIndex and the tool-button style from what is shown. Clicks pass through OnClicked, which
 * applies the Down and group rules and asks the bar to release the other buttons of the group.
 */
#include "platform/ui/ElToolbar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QStyleOptionToolButton>
#include <QStylePainter>

#include "platform/ui/Application.h"
#include "platform/ui/ElMenus.h"

TElToolbar::TElToolbar(QWidget* parent) : QWidget(parent), FLayout(new QHBoxLayout(this)) {
  FLayout->setContentsMargins(1, 1, 1, 1);
  FLayout->setSpacing(1);
  // The stretch always stays last: buttons and separators are inserted at count()-1, in front of
  // it, so they pack to the left in the order they were added.
  FLayout->addStretch();
}

void TElToolbar::AddButton(TElToolButton* button) {
  // The bar is set before UpdateLook runs, so the button finds the bar's image lists and caption
  // setting.
  button->FToolbar = this;
  FButtons.append(button);
  FLayout->insertWidget(FLayout->count() - 1, button);
  button->UpdateLook();
}

void TElToolbar::AddSeparator() {
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  FLayout->insertWidget(FLayout->count() - 1, line);
}

// QList::value gives nullptr for an index out of range instead of asserting.
TElToolButton* TElToolbar::Buttons(int index) const { return FButtons.value(index, nullptr); }

void TElToolbar::SetImages(const QList<QPixmap>& images) {
  FImages = images;
  UpdateButtons();
}

void TElToolbar::SetDisabledImages(const QList<QPixmap>& images) {
  FDisabledImages = images;
  UpdateButtons();
}

void TElToolbar::SetShowCaption(bool show) {
  FShowCaption = show;
  UpdateButtons();
}

void TElToolbar::UpdateButtons() {
  for (TElToolButton* button : FButtons)
    button->UpdateLook();
}

void TElToolbar::GroupClicked(TElToolButton* button) {
  for (TElToolButton* other : FButtons)
    if (other != button && other->FGroupIndex == button->FGroupIndex)
      other->SetDown(false);
}

TElToolButton::TElToolButton(TElToolbar* toolbar, const QString& caption)
    : QToolButton(toolbar), FCaption(caption) {
  // The button is checkable so Qt draws the pressed look; OnClicked then sets the checked state
  // back from FDown.
  setCheckable(true);
  setAutoRaise(true);
  connect(this, &QAbstractButton::clicked, this, &TElToolButton::OnClicked);
  if (toolbar)
    toolbar->AddButton(this);
  else
    UpdateLook();
}

void TElToolButton::SetCaption(const QString& caption) {
  FCaption = caption;
  UpdateLook();
}

void TElToolButton::SetImageIndex(int index) {
  FImageIndex = index;
  UpdateLook();
}

void TElToolButton::SetDown(bool down) {
  FDown = down;
  setChecked(down);
}

void TElToolButton::SetHint(const QString& hint) {
  FHint = hint;
  setToolTip(GetShortHint(hint));
  setStatusTip(GetLongHint(hint));
}

void TElToolButton::SetPullDownMenu(TElPopupMenu* menu) {
  setMenu(menu ? menu->Menu() : nullptr);
  // With a menu, the button gets a separate arrow part; without one, it returns to DelayedPopup,
  // QToolButton's default mode.
  setPopupMode(menu ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
}

void TElToolButton::OnClicked() {
  // QAbstractButton has toggled the check state already; the class library's rules decide.
  if (FGroupIndex > 0 && (!FDown || FAllowAllUp)) {
    SetDown(!FDown);
    // The other buttons of the group are released only when this button has just gone down, not
    // when it went up.
    if (FDown && FToolbar)
      FToolbar->GroupClicked(this);
  } else {
    setChecked(FDown);
  }
}

void TElToolButton::UpdateLook() {
  QIcon icon;
  // An index past the end of either list leaves that mode's picture out. With no disabled picture,
  // QIcon draws the normal one greyed.
  if (FToolbar && FImageIndex >= 0) {
    if (FImageIndex < FToolbar->FImages.size())
      icon.addPixmap(FToolbar->FImages[FImageIndex], QIcon::Normal);
    if (FImageIndex < FToolbar->FDisabledImages.size())
      icon.addPixmap(FToolbar->FDisabledImages[FImageIndex], QIcon::Disabled);
  }
  setIcon(icon);
  const bool showCaption = !FToolbar || FToolbar->FShowCaption;
  setText(showCaption ? FCaption : QString());
  // No picture gives text only; a picture with no caption to show gives icon only; otherwise the
  // caption sits beside the icon.
  if (icon.isNull())
    setToolButtonStyle(Qt::ToolButtonTextOnly);
  else if (!showCaption || FCaption.isEmpty())
    setToolButtonStyle(Qt::ToolButtonIconOnly);
  else
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void TElToolButton::SetShadowedText(bool shadowed) {
  FShadowedText = shadowed;
  update();
}

void TElToolButton::paintEvent(QPaintEvent* event) {
  // The hand-drawn path is used only for a shadowed caption with no icon; every other button
  // paints as a normal QToolButton.
  if (!FShadowedText || text().isEmpty() || !icon().isNull()) {
    QToolButton::paintEvent(event);
    return;
  }
  QStylePainter painter(this);
  QStyleOptionToolButton option;
  initStyleOption(&option);
  const QString caption = option.text;
  // The text is cleared so the style draws only the frame and background. The caption is then
  // drawn twice: in the light colour offset by (1, 1), then in the button text colour of the
  // enabled or disabled group on top.
  option.text.clear();
  painter.drawComplexControl(QStyle::CC_ToolButton, option);
  const QRect area = style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, this);
  const int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
  painter.setPen(palette().color(QPalette::Light));
  painter.drawText(area.translated(1, 1), flags, caption);
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  painter.drawText(area, flags, caption);
}
