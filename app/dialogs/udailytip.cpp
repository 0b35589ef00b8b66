/*
 * The tip-of-the-day window. SetTexts takes a language's caption, heading, button texts and 18
 * tips, then sizes the viewer to the tallest tip and lays out the bottom row below it. Each
 * programmatic showing copies the tips into FTipList, starts at a random one and syncs the check
 * box with the shared state. Next Tip walks the list with wrap-around, and every tip shown
 * rewrites the caption as the title plus the tip's 1-based number.
 */
#include "app/dialogs/udailytip.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

#include "app/graphics/GraphicsConvert.h"
#include "app/base/AppState.h"
#include "platform/core/Random.h"
#include "platform/richview/RVStyle.h"
#include "platform/ui/ElFormCaption.h"
#include "platform/ui/ModalForm.h"
#include "ui_udailytip.h"

TfrmDailyTip::TfrmDailyTip(TAppState& State, std::function<QImage(int Index)> Picture, QWidget* parent)
    : QDialog(parent),
      ui(std::make_unique<Ui::TfrmDailyTip>()),
      RVStyle1(std::make_unique<TRVStyle>()),
      FState(State),
      FPicture(std::move(Picture)) {
  ui->setupUi(this);
  // The heading keeps its designed place; a language's longer heading is drawn smaller.
  ui->ElHTMLLabel1->SetAutoSize(false);
  ui->ElHTMLLabel1->SetShrinkToFit(true);
  setObjectName(QStringLiteral("frmDailyTip"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  ElFormCaption1 = new TElFormCaption(this);
  ElFormCaption1->setObjectName(QStringLiteral("ElFormCaption1"));
  // The title without its number: empty until a language gives one.
  FTipTitle = ElFormCaption1->Texts(0);

  RVStyle1->TextStyles[0].StyleName = QStringLiteral("Normal text");
  RVStyle1->TextStyles[0].FontName = QStringLiteral("Microsoft Sans Serif");
  RVStyle1->TextStyles[0].Unicode = true;
  RVStyle1->ParaStyles[0].Alignment = TRVAlignment::rvaJustify;
  ui->rv->SetStyle(RVStyle1.get());
  ui->rv->setReadOnly(true);
  ui->ElHTMLLabel1->SetImageNeeded([this](const QString& src) { return ElHTMLLabel1ImageNeeded(src); });

  connect(ui->gbNextTip, &QPushButton::clicked, this, &TfrmDailyTip::gbNextTipClick);
  connect(ui->ckShowTips, &QCheckBox::clicked, this, &TfrmDailyTip::ckShowTipsClick);
  connect(ui->gbClose, &QPushButton::clicked, this, &TfrmDailyTip::gbCloseClick);

  // Centred on the primary screen's free area; with no primary screen the window keeps its place.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

TfrmDailyTip::~TfrmDailyTip() {
  // The viewer goes before the style sheet it uses.
  delete ui->rv;
}

void TfrmDailyTip::SetTexts(const TDailyTipTexts& Texts) {
  ElFormCaption1->SetTexts(0, Texts.Caption);
  FTipTitle = Texts.TipTitle;
  ui->ElHTMLLabel1->SetCaption(Texts.Heading);
  ui->ckShowTips->setText(Texts.ShowTips);
  ui->gbNextTip->setText(Texts.NextTip);
  ui->gbClose->setText(Texts.Close);
  FTips = Texts.Tips;
  FitTips();
  ArrangeBottomRow();
}

void TfrmDailyTip::FitTips() {
  // The viewer grows to the tallest tip of the language: a tip is never cut or scrolled.
  TRichView* viewer = ui->rv;
  // The frame appears on both sides, so it is taken from the width and added back to the height.
  const int frame = 2 * viewer->frameWidth();
  QTextDocument* document = viewer->document();
  qreal tallest = 0;
  for (const QString& tip : FTips) {
    FillViewer(tip);
    // The width is set again after each fill because FillViewer clears and refills the document.
    document->setTextWidth(viewer->width() - frame);
    tallest = std::max(tallest, document->size().height());
  }
  const QRect designed = viewer->geometry();
  viewer->setGeometry(designed.x(), designed.y(), designed.width(),
                      std::max(kDesignedViewerHeight, static_cast<int>(std::ceil(tallest)) + frame));
  // Measuring left the last tip in the viewer. Before the first showing FTipList is empty, so the
  // viewer is cleared; otherwise the current tip is put back.
  if (FTipList.isEmpty())
    viewer->Clear();
  else
    ShowTip();
}

void TfrmDailyTip::ArrangeBottomRow() {
  // The designed row: the check box on the left, the two buttons of at least 80 pixels on
  // the right, 8 pixels apart and from the edges. Texts of a language that do not fit beside
  // each other put the check box on a row of its own below the buttons.
  constexpr int kEdge = 8, kGap = 8;
  // Derived from the viewer's bottom, so this must run after FitTips has grown the viewer.
  const int buttonsTop = ui->rv->geometry().bottom() + 1 + kGap;
  QPushButton* next = ui->gbNextTip;
  QPushButton* close = ui->gbClose;
  QCheckBox* check = ui->ckShowTips;
  const int right = kDesignedWidth - kEdge;
  const int closeWidth = std::max(80, close->sizeHint().width());
  const int nextWidth = std::max(80, next->sizeHint().width());
  close->setGeometry(right - closeWidth, buttonsTop, closeWidth, 26);
  next->setGeometry(close->x() - kGap - nextWidth, buttonsTop, nextWidth, 26);
  const int beside = next->x() - kGap - kEdge;
  const int checkWidth = check->sizeHint().width();
  // For example, two 80-pixel buttons give close at 258 and next at 170, so beside is 170 - 8 - 8
  // = 154. A check-box text wanting 160 pixels then goes to its own row, 330 wide.
  const bool ownRow = checkWidth > beside;
  check->setGeometry(kEdge, ownRow ? buttonsTop + 26 + 4 : buttonsTop + 2,
                     ownRow ? right - kEdge : beside, 22);
  setFixedSize(kDesignedWidth, (ownRow ? check->geometry().bottom() : close->geometry().bottom()) + 1 + kEdge);
}

int TfrmDailyTip::Execute() { return ShowModal(*this); }

QString TfrmDailyTip::Tip(int Index) const {
  // Any index outside 0..17 gives an empty string.
  return Index >= 0 && Index < kTipCount ? FTips[static_cast<size_t>(Index)] : QString();
}

void TfrmDailyTip::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous shows, such as a restore by the window system, keep the tip on screen instead of
  // drawing a new one.
  if (!event->spontaneous())
    FormShow();
}

void TfrmDailyTip::FormShow() {
  Randomize();
  // Rebuilt from FTips on each showing, so a language applied since the last showing takes effect.
  FTipList.clear();
  for (const QString& tip : FTips)
    FTipList.append(tip);
  // Any of the 18 tips may come first.
  FTipNo = Random(kTipCount);
  ShowTip();
  ui->ckShowTips->setChecked(FState.ShowTipsAtStart);
}

void TfrmDailyTip::ShowTip() {
  if (FTipList.isEmpty())
    return;
  FillViewer(FTipList[FTipNo]);
  // FTipNo 0 shows as "#1".
  ElFormCaption1->SetTexts(0, FTipTitle + QStringLiteral(" #") + QString::number(FTipNo + 1));
}

void TfrmDailyTip::FillViewer(const QString& Tip) {
  // The icon is painted onto a white, alpha-less 16x16 image so its transparent parts come out
  // white. The painter's scope ends before the image is used.
  QImage icon(16, 16, QImage::Format_BGR888);
  icon.fill(Qt::white);
  {
    QPainter painter(&icon);
    painter.drawImage(0, 0, IconResourceToBitmap("Dailytip"));
  }
  ui->rv->Clear();
  ui->rv->AddPictureEx(QString(), icon, 0, TRVVAlign::rvvaMiddle);
  ui->rv->AddTextNLW(QStringLiteral(" ") + Tip, 0, -1, -1);
  ui->rv->Format();
}

void TfrmDailyTip::gbNextTipClick() {
  ++FTipNo;
  // After tip 17 (the 18th) comes tip 0.
  if (FTipNo >= FTipList.size())
    FTipNo = 0;
  ShowTip();
}

void TfrmDailyTip::ckShowTipsClick() { FState.ShowTipsAtStart = ui->ckShowTips->isChecked(); }

void TfrmDailyTip::gbCloseClick() { reject(); }

QPixmap TfrmDailyTip::ElHTMLLabel1ImageNeeded(const QString& Src) const {
  // Only "Image2" is served; any other source, or no picture callback, gives a null pixmap.
  if (Src != QLatin1String("Image2") || !FPicture)
    return {};
  const QImage logo = FPicture(2);
  return logo.isNull() ? QPixmap() : QPixmap::fromImage(logo);
}
