/*
 * Draws a tooltip-like balloon whose stem points at a screen point, with an icon, a bold title and
 * wrapped text, and plays a chime. BalloonLayout works out the size, the place and the outline
 * from the fonts and the text. ShowBalloon applies that layout to the window (size, position,
 * mask), then loads the icon, plays the sound and starts the close timer. paintEvent draws
 * everything from the stored layout, and the balloon closes on a click or when the timer fires.
 */
#include "app/desktop/BalloonHint.h"

#include <QEvent>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QRegion>

#include <algorithm>
#include <vector>

#include "app/graphics/GraphicsConvert.h"
#include "app/graphics/uresource.h"
#include "app/text/WideStrUtils.h"

namespace {

constexpr int kStemHeight = 20;
constexpr int kStemWidth = 20;

bool Below(uint8_t position) { return position == kBalloonBelowRight || position == kBalloonBelowLeft; }

// The body is a rounded rectangle that leaves room for the stem triangle below it (above
// positions) or above it (below positions). Any position other than the three named ones puts the
// stem at the bottom right. Body and stem are united and simplified into one outline, used for
// both the mask and the border.
QPainterPath BalloonShape(int w, int h, uint8_t position) {
  QPainterPath body;
  QPolygon stem;
  switch (position) {
    case kBalloonAboveLeft:
      body.addRoundedRect(QRectF(0, 0, w, h - 18), 3.5, 3.5);
      stem << QPoint(kStemWidth, h - kStemHeight) << QPoint(kStemWidth, h) << QPoint(2 * kStemWidth, h - kStemHeight);
      break;
    case kBalloonBelowRight:
      body.addRoundedRect(QRectF(0, 22, w, h - 22), 3.5, 3.5);
      stem << QPoint(w - kStemWidth, 2) << QPoint(w - kStemWidth, 22) << QPoint(w - 2 * kStemWidth, 22);
      break;
    case kBalloonBelowLeft:
      body.addRoundedRect(QRectF(0, 22, w, h - 22), 3.5, 3.5);
      stem << QPoint(kStemWidth, 2) << QPoint(kStemWidth, 22) << QPoint(2 * kStemWidth, 22);
      break;
    default:
      body.addRoundedRect(QRectF(0, 0, w, h - 18), 3.5, 3.5);
      stem << QPoint(w - 2 * kStemWidth, h - kStemHeight) << QPoint(w - kStemWidth, h)
           << QPoint(w - kStemWidth, h - kStemHeight);
      break;
  }
  QPainterPath triangle;
  triangle.setFillRule(Qt::WindingFill);
  triangle.addPolygon(QPolygonF(stem));
  triangle.closeSubpath();
  return body.united(triangle).simplified();
}

// The chime's bytes stay in memory while any channel may read them.
const QByteArray* BalloonSoundBytes() {
  // Loaded once, on the first call; a missing or unreadable resource stays empty, so no chime is
  // played.
  static const QByteArray bytes = [] {
    const QString path = FindResourcePath("XPBalloon", TResourceType::Wave);
    if (path.isEmpty())
      return QByteArray();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  return bytes.isEmpty() ? nullptr : &bytes;
}

}  // namespace

std::string BalloonIconName(uint8_t Icon) {
  switch (Icon) {
    case 1:
      return "XPERROR";
    case 2:
      return "XPWARNING";
    case 3:
      return "XPINFOEX";
    case 4:
      return "XPNOTE";
    default:
      return "XPINFO";
  }
}

TBalloonLayout BalloonLayout(const QFont& TitleFont, const QFont& TextFont, int X, int Y, const QString& Title,
                             const QString& Text, int WrapWidth, uint8_t Position) {
  TBalloonLayout layout;
  const int titleWidth = WideTextWidth(TitleFont, Title);
  const int titleHeight = WideTextHeight(TitleFont, Title) + 30;
  // These lines only size the balloon; paintEvent wraps FText again when it draws.
  WrapWideText(layout.Lines, Text, " ,.", WrapWidth);
  int widest = 0;
  for (const QString& line : layout.Lines)
    widest = std::max(widest, WideTextWidth(TextFont, line));
  // Measured on a sample with capitals, descenders and a digit, so every line gets the same
  // height.
  const int lineHeight = WideTextHeight(TextFont, QStringLiteral("QqYyHW9"));
  const int bodyHeight = lineHeight * static_cast<int>(layout.Lines.size()) + 12;
  // Without lines the widest line is 0, so the title decides the width.
  const int w = widest >= titleWidth + 42 ? widest + 20 : titleWidth + 42;
  const int h = titleHeight + bodyHeight + (Below(Position) ? 5 : 0);
  layout.Width = w;
  layout.Height = h;
  // Each place puts the stem tip exactly on (X, Y). Above left, the tip sits at (20, h), so the
  // window starts at (X - 20, Y - h). Below right, it sits at (w - 20, 2), so the window starts at
  // (X - w + 20, Y - 2).
  switch (Position) {
    case kBalloonAboveLeft:
      layout.Place = QPoint(X - 20, Y - h);
      break;
    case kBalloonBelowRight:
      layout.Place = QPoint(X - w + 20, Y - 2);
      break;
    case kBalloonBelowLeft:
      layout.Place = QPoint(X - 20, Y - 2);
      break;
    default:
      layout.Place = QPoint(X - w + 20, Y - h);
      break;
  }
  layout.Shape = BalloonShape(w, h, Position);
  // Below positions move the content down past the stem; the text rectangle ends 10 pixels inside
  // the right and bottom edges.
  const int top = Below(Position) ? 30 : 7;
  layout.Icon = QPoint(10, top);
  layout.Title = QPoint(32, top + 2);
  layout.TextRect = QRect(QPoint(10, top + (Below(Position) ? 20 : 0)), QPoint(w - 10, h - 10) - QPoint(1, 1));
  return layout;
}

QString BalloonDisplayText(const QString& Text) {
  QString text = Text;
  text.replace(QLatin1Char('@'), QLatin1Char(' '));
  return CollapseSpaces(text);
}

HSTREAM PlayBalloonSound() {
  static std::vector<HSTREAM> channels;
  // Channels are freed only at a later call, once they no longer play, so several chimes can
  // overlap.
  std::erase_if(channels, [](HSTREAM channel) {
    if (BASS_ChannelIsActive(channel) == BASS_ACTIVE_PLAYING)
      return false;
    BASS_StreamFree(channel);
    return true;
  });
  const QByteArray* bytes = BalloonSoundBytes();
  if (!bytes)
    return 0;
  // With the memory flag BASS reads the bytes in place, so they must outlive the channel, which
  // the function static in BalloonSoundBytes provides.
  const HSTREAM channel =
      BASS_StreamCreateFile(BASS_TRUE, bytes->constData(), 0, static_cast<QWORD>(bytes->size()), 0);
  if (channel == 0)
    return 0;
  if (BASS_ChannelPlay(channel, BASS_FALSE) == BASS_FALSE) {
    BASS_StreamFree(channel);
    return 0;
  }
  channels.push_back(channel);
  return channel;
}

TBalloon::TBalloon(QWidget* Owner)
    : QWidget(Owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
  setObjectName(QStringLiteral("Balloon"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_DeleteOnClose);
  setFont(QFont(QStringLiteral("Microsoft Sans Serif"), 8));
  setAutoFillBackground(false);
  // A white placeholder until ShowBalloon loads the real icon.
  FIcon = QImage(16, 16, QImage::Format_BGR888);
  FIcon.fill(Qt::white);
  FCloseTimer.setSingleShot(true);
  FCloseTimer.setInterval(0);
  connect(&FCloseTimer, &QTimer::timeout, this, &TBalloon::CloseOnTimer);
}

QFont TBalloon::TitleFont() const {
  QFont bold = font();
  bold.setBold(true);
  return bold;
}

void TBalloon::ShowBalloon(int X, int Y, const QString& Title, const QString& Text, uint8_t Icon, int Timeout,
                           int WrapWidth, uint8_t Position) {
  // Size, place and mask all come from one layout computed before the window shows, and the mask
  // clips the window to the balloon's outline.
  FLayout = BalloonLayout(TitleFont(), font(), X, Y, Title, Text, WrapWidth, Position);
  setFixedSize(FLayout.Width, FLayout.Height);
  move(FLayout.Place);
  setMask(QRegion(FLayout.Shape.toFillPolygon().toPolygon(), Qt::WindingFill));
  FTitle = Title;
  FText = BalloonDisplayText(Text);
  show();
  // The icon is loaded after show(), and update() repaints with it.
  FIcon = TransparentBitmap(LoadBitmapResource(BalloonIconName(Icon)));
  update();
  FSound = PlayBalloonSound();
  // A negative Timeout counts as 0, which closes the balloon as soon as the event loop runs the
  // timer.
  FCloseTimer.start(std::max(Timeout, 0));
}

void TBalloon::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  // Only the fill is antialiased; the icon and text are drawn without it, and the black border
  // goes on last over the fill's edge.
  painter.fillPath(FLayout.Shape, palette().color(QPalette::ToolTipBase));
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.drawImage(FLayout.Icon, FIcon);
  painter.setPen(palette().color(QPalette::ToolTipText));
  painter.setFont(TitleFont());
  painter.drawText(QRect(FLayout.Title, QSize(width() - FLayout.Title.x(), height())), Qt::AlignLeft | Qt::AlignTop,
                   FTitle);
  painter.setFont(font());
  QRect textRect = FLayout.TextRect;
  DrawWideText(FText, painter, textRect, TTextAlign::Left, TTextVLayout::Center, true);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(FLayout.Shape);
}

void TBalloon::mousePressEvent(QMouseEvent* event) {
  event->accept();
  CloseOnClick();
}

void TBalloon::changeEvent(QEvent* event) {
  // A balloon never stays minimised.
  if (event->type() == QEvent::WindowStateChange && isMinimized())
    setWindowState(windowState() & ~Qt::WindowMinimized);
  QWidget::changeEvent(event);
}

// Both ways of closing delete the balloon, since it carries WA_DeleteOnClose.
void TBalloon::CloseOnClick() { close(); }
void TBalloon::CloseOnTimer() { close(); }
