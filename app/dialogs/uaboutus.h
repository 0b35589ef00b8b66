#pragma once
// TfrmAboutUs: the about box. Four pages: the logo, an HTML page made from the current
// language file (version, year, the program's lines and the support address), the licence
// and the read-me, "info/license_<code>.rvf" and "info/readme_<code>.rvf" beside the
// program (English when the language has none). The box is made when asked for, shown by
// ShowAbout and freed afterwards.
//
// A document missing in the language and in English raises EFOpenError out of ShowAbout
// before the box shows. A document that cannot be read shows the reason on its page.

#include <QDialog>
#include <QImage>
#include <QPixmap>
#include <QUrl>

#include <functional>
#include <memory>

#include "platform/ui/WebCollection.h"

class TElFormCaption;
class TRVStyle;
struct TAppState;

namespace Ui {
class TfrmAboutUs;
}

class TfrmAboutUs : public QDialog {
  Q_OBJECT
public:
  // Picture(i): picture i of the main window's seven (2 is the logo), null when none.
  TfrmAboutUs(const TAppState& State, const TLinkSettings& Links, std::function<QImage(int Index)> Picture,
              QWidget* parent = nullptr);
  ~TfrmAboutUs() override;

  // Loads the two documents, shows the box modally and returns the modal result.
  int ShowAbout();

  // Handlers.
  void FormShow();
  QPixmap ElHTMLPanel2ImageNeeded(const QString& Src) const;
  void ElHTMLPanel2LinkClick(const QString& Href);
  void ElGrButton1Click();

  // The page made from the language file.
  QString AboutHtml() const;
  // The path of a document of the current language, or of English when that is missing.
  QString DocumentPath(const QString& Kind) const;

  Ui::TfrmAboutUs& Form() const { return *ui; }
  TElFormCaption* ElFormCaption1 = nullptr;
  // Seam: the desktop's "open" of a link.
  std::function<void(const QUrl&)> OpenUrl;

protected:
  void showEvent(QShowEvent* event) override;

private:
  // The tabs' captions in a smaller font where a language's do not fit side by side.
  void FitTabCaptions();

  std::unique_ptr<Ui::TfrmAboutUs> ui;
  std::unique_ptr<TRVStyle> RVStyle1;
  std::unique_ptr<TRVStyle> RVStyle2;
  const TAppState& FState;
  TLinkSettings FLinks;
  std::function<QImage(int)> FPicture;
};
