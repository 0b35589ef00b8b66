#include "app/start/usplashscreen.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <string>

#include "app/graphics/GraphicsConvert.h"
#include "platform/core/Registry.h"
#include "ui_usplashscreen.h"

TSplashScreen* SplashScreen = nullptr;

namespace {

QString WhiteBold(const QString& text) {
  return "<html><font face=\"Microsoft Sans Serif\" color=\"clWhite\" size=\"14\"><b>" + text +
         "</b></font>";
}

}  // namespace

TSplashScreen::TSplashScreen(QWidget* owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint), ui(std::make_unique<Ui::TSplashScreen>()) {
  ui->setupUi(this);
  // The form's own colour is its transparent colour: only the panel shows.
  setAttribute(Qt::WA_TranslucentBackground);
  // The panel's vertical gradient, in 128 bands, under its HTML caption.
  ui->ElHTMLPanel1->SetGradient(QColor(28, 38, 40), QColor(120, 166, 174), 128);
  ui->ElHTMLPanel1->SetImageNeeded([this](const QString& src) { return ElHTMLPanel1ImageNeeded(src); });
  ui->ElBiProgressBar1->SetValues(0, 0, 40, false);
  ui->ElHTMLPanel1->SetCaption(
      "<html><center><img src=\"Image0\"><br>"
      "<font face=\"Microsoft Sans Serif\" color=\"clWhite\" size=\"18\"><b>Welcome to Orvana</b></font><br>"
      "<font face=\"Microsoft Sans Serif\" color=\"clWhite\" size=\"10\">"
      "Read in a foreign language, hover over a word,<br>see its card and hear how it sounds.</font>"
      "</center>");

  FLogo = QPixmap::fromImage(IconResourceToBitmap("Zeduzuravi"));

  std::string version;
  ReadRegString("", "AppVersion", version);
  ui->ElHTMLLabel2->SetCaption(WhiteBold("version: " + QString::fromStdString(version)));
  // The label sizes itself to its text; keep its right edge inside the panel.
  ui->ElHTMLLabel2->adjustSize();
  const int right = ui->ElHTMLPanel1->width() - 8;
  if (ui->ElHTMLLabel2->geometry().right() > right)
    ui->ElHTMLLabel2->move(right - ui->ElHTMLLabel2->width(), ui->ElHTMLLabel2->y());
  ui->ElHTMLLabel2->move(ui->ElHTMLLabel2->x(),
                         std::min(ui->ElHTMLLabel2->y(), ui->ElBiProgressBar1->y() - ui->ElHTMLLabel2->height()));

  // Centred on the screen, also where no window manager places it.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

TSplashScreen::~TSplashScreen() {
  if (SplashScreen == this) SplashScreen = nullptr;
}

void TSplashScreen::ShowStatus(const QString& msg) {
  ++FStatusCount;
  ui->ElHTMLLabel1->SetCaption(WhiteBold(msg + QString(FStatusCount + 1, '.')));
  // The label takes its text's height; lift it so the bar below never covers its
  // descenders.
  const int top = ui->ElBiProgressBar1->y() - ui->ElHTMLLabel1->height();
  if (ui->ElHTMLLabel1->y() > top) ui->ElHTMLLabel1->move(ui->ElHTMLLabel1->x(), top);
  ui->ElHTMLPanel1->repaint();
}

void TSplashScreen::StepProgress() {
  int value = ui->ElBiProgressBar1->LightValue() + 10;
  if (value > ui->ElBiProgressBar1->Scale()) value = 0;
  ui->ElBiProgressBar1->SetLightValue(value);
  // No messages run between the start-up steps: paint now, as the status line does.
  ui->ElBiProgressBar1->repaint();
}

QPixmap TSplashScreen::ElHTMLPanel1ImageNeeded(const QString& src) const {
  return src == "Image0" ? FLogo : QPixmap();
}

QString TSplashScreen::StatusCaption() const { return ui->ElHTMLLabel1->Caption(); }
QString TSplashScreen::VersionCaption() const { return ui->ElHTMLLabel2->Caption(); }
int TSplashScreen::Progress() const { return ui->ElBiProgressBar1->LightValue(); }
