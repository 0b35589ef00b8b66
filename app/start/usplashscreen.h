#pragma once
// The splash window shown while the program's windows are created: the logo and a
// welcome text on a gradient panel, the status line, the version of the previous run
// and a progress bar of four steps.

#include <QPixmap>
#include <QWidget>
#include <memory>

namespace Ui {
class TSplashScreen;
}

class TSplashScreen : public QWidget {
  Q_OBJECT
public:
  explicit TSplashScreen(QWidget* owner = nullptr);
  ~TSplashScreen() override;

  // Shows Msg followed by one dot more than the line before (two the first time), at once.
  void ShowStatus(const QString& msg);
  // Advances the progress bar by 10; past its scale of 40 it starts again at 0.
  void StepProgress();

  QPixmap ElHTMLPanel1ImageNeeded(const QString& src) const;

  // For tests: the controls' texts and value.
  QString StatusCaption() const;
  QString VersionCaption() const;
  int Progress() const;

private:
  std::unique_ptr<Ui::TSplashScreen> ui;
  QPixmap FLogo;
  int FStatusCount = 0;
};

// The one splash window, while it exists.
extern TSplashScreen* SplashScreen;
