#pragma once
// TfrmDailyTip: the tip of the day. One of 18 tips with its icon, "Next Tip", which steps
// through them (after the last comes the first), and "Show tips on startup", which is
// the study state's ShowTipsAtStart. Each showing draws a tip at random among all 18.
//
// The main window makes one tip window at start and gives it the texts of each language
// it applies (SetTexts); the window keeps the 18 tips, which the tray's balloon reads too.
// Its heading shows the main window's logo (picture 2) as "Image2".

#include <QDialog>
#include <QImage>
#include <QPixmap>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

#include "app/base/CommonTypes.h"

class TElFormCaption;
class TRVStyle;
struct TAppState;

namespace Ui {
class TfrmDailyTip;
}

class TfrmDailyTip : public QDialog {
  Q_OBJECT
public:
  static constexpr int kTipCount = 18;

  // Picture(i): picture i of the main window's seven, null when there is none.
  TfrmDailyTip(TAppState& State, std::function<QImage(int Index)> Picture, QWidget* parent = nullptr);
  ~TfrmDailyTip() override;

  // A language's texts, as the languages unit applied them (the heading is HTML).
  void SetTexts(const TDailyTipTexts& Texts);
  // Shows the window modally; returns the modal result.
  int Execute();

  QString Tip(int Index) const;
  int TipNo() const { return FTipNo; }
  const QStringList& TipList() const { return FTipList; }
  QString TipTitle() const { return FTipTitle; }

  // Handlers.
  void FormShow();
  void gbNextTipClick();
  void ckShowTipsClick();
  void gbCloseClick();
  QPixmap ElHTMLLabel1ImageNeeded(const QString& Src) const;

  Ui::TfrmDailyTip& Form() const { return *ui; }
  TElFormCaption* ElFormCaption1 = nullptr;

protected:
  void showEvent(QShowEvent* event) override;

private:
  static constexpr int kDesignedWidth = 346;
  static constexpr int kDesignedViewerHeight = 104;
  void ShowTip();
  // The icon and a space followed by Tip in the viewer.
  void FillViewer(const QString& Tip);
  // Makes the viewer as tall as the tallest tip of the language needs.
  void FitTips();
  // Places the check box and the buttons so that their texts fit.
  void ArrangeBottomRow();

  std::unique_ptr<Ui::TfrmDailyTip> ui;
  std::unique_ptr<TRVStyle> RVStyle1;
  TAppState& FState;
  std::function<QImage(int)> FPicture;
  int FTipNo = 0;
  QStringList FTipList;
  std::array<QString, kTipCount> FTips;
  QString FTipTitle;
};
