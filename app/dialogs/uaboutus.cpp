/*
 * Shows the About dialog: four pages whose captions and lines come from the interface language
 * file, plus two rich-text documents (license and readme) loaded from the info folder. ShowAbout
 * loads both documents and then runs the dialog modally. Each non-spontaneous show event calls
 * FormShow, which reads the texts and builds the HTML of both panels. Link clicks on either panel
 * go to ElHTMLPanel2LinkClick, which opens only the schemes IsExternalLinkScheme accepts, through
 * the replaceable OpenUrl. The logo is picture 2 of the Picture callback passed in.
 */
#include "app/dialogs/uaboutus.h"

#include <QDate>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QTabBar>

#include <algorithm>
#include <array>

#include "app/base/AppState.h"
#include "app/graphics/uresource.h"
#include "app/text/LanguageFile.h"
#include "platform/core/Classes.h"
#include "platform/core/Registry.h"
#include "platform/richview/RVStyle.h"
#include "platform/ui/ElFormCaption.h"
#include "platform/ui/ModalForm.h"
#include "ui_uaboutus.h"

namespace {

// Links on the pages' dark background.
const QColor kLinkColor(0x9F, 0xD8, 0xFF);

// If the document cannot be read, the viewer is left with one line naming the file and, when the
// viewer gives one, the reason, for example "license_en.rvf cannot be read.". Format runs in both
// cases.
void LoadDocument(TRichView* viewer, const QString& path) {
  TMemoryStream stream;
  stream.LoadFromFile(path.toStdString());
  stream.SetPosition(0);
  if (!viewer->LoadRVFFromStream(stream)) {
    const QString reason = viewer->LastFileError();
    viewer->Clear();
    viewer->AddNLW(QFileInfo(path).fileName() + QStringLiteral(" cannot be read") +
                       (reason.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + reason),
                   0, 0);
  }
  viewer->Format();
}

}  // namespace

TfrmAboutUs::TfrmAboutUs(const TAppState& State, const TLinkSettings& Links, std::function<QImage(int Index)> Picture,
                         QWidget* parent)
    : QDialog(parent),
      OpenUrl([](const QUrl& url) { QDesktopServices::openUrl(url); }),
      ui(std::make_unique<Ui::TfrmAboutUs>()),
      RVStyle1(std::make_unique<TRVStyle>()),
      RVStyle2(std::make_unique<TRVStyle>()),
      FState(State),
      FLinks(Links),
      FPicture(std::move(Picture)) {
  // Everything below relies on the widgets that setupUi creates.
  ui->setupUi(this);
  setObjectName(QStringLiteral("frmAboutUs"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  ElFormCaption1 = new TElFormCaption(this);
  ElFormCaption1->setObjectName(QStringLiteral("ElFormCaption1"));
  // The designer adds the pages as plain tabs; the page control takes them as its sheets.
  TElPageControl* pages = ui->ElPageControl1;
  const std::array<TElTabSheet*, 4> sheets = {ui->ElTabSheet1, ui->ElTabSheet2, ui->ElTabSheet3, ui->ElTabSheet4};
  // All existing tabs are removed first, so the control ends up holding exactly these four sheets,
  // in this order.
  while (pages->count() > 0)
    pages->removeTab(0);
  for (TElTabSheet* sheet : sheets)
    pages->AddPage(sheet);
  pages->SetActivePageIndex(0);

  // The first page welcomes with the logo at full size on the about page's background; its
  // words come with the language (FormShow).
  ui->ElHTMLPanel1->SetImageNeeded([](const QString& src) {
    // Only "Welcome" gets an image, and the PNG resource is loaded again on each request.
    return src == QLatin1String("Welcome") ? QPixmap::fromImage(LoadRCDataPicture("Welcome", "PNG")) : QPixmap();
  });
  const auto logo = [this](const QString& src) { return ElHTMLPanel2ImageNeeded(src); };
  ui->ElHTMLPanel2->SetImageNeeded(logo);
  for (TElHTMLPanel* panel : {ui->ElHTMLPanel1, ui->ElHTMLPanel2}) {
    panel->SetGradient(QColor(28, 38, 40), QColor(120, 166, 174), 64);
    panel->SetLinkColor(kLinkColor);
  }
  // The page holds more lines than the panel at full size: all of them show.
  ui->ElHTMLPanel2->SetShrinkToFit(true);
  // Both panels share this one link handler.
  const auto link = [this](const QString& href) { ElHTMLPanel2LinkClick(href); };
  ui->ElHTMLPanel1->SetLinkClick(link);
  ui->ElHTMLPanel2->SetLinkClick(link);
  ui->RichView1->SetStyle(RVStyle1.get());
  ui->RichView2->SetStyle(RVStyle2.get());
  ui->RichView1->setReadOnly(true);
  ui->RichView2->setReadOnly(true);
  connect(ui->ElGrButton1, &QPushButton::clicked, this, &TfrmAboutUs::ElGrButton1Click);

  // The dialog is centred on the primary screen's available area, using its size after setupUi;
  // without a primary screen it stays where it is.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

TfrmAboutUs::~TfrmAboutUs() {
  // The viewers go before their style sheets.
  delete ui->RichView1;
  delete ui->RichView2;
}

// Example: with LangCode "de", "license" looks for info/license_de.rvf and falls back to
// info/license_en.rvf when that is not a file. The fallback itself is not checked.
QString TfrmAboutUs::DocumentPath(const QString& Kind) const {
  const QString info = FState.ExeDir + QStringLiteral("info/");
  const QString own = info + Kind + QLatin1Char('_') + FState.UILanguage.LangCode + QStringLiteral(".rvf");
  return QFileInfo(own).isFile() ? own : info + Kind + QStringLiteral("_en.rvf");
}

int TfrmAboutUs::ShowAbout() {
  LoadDocument(ui->RichView1, DocumentPath(QStringLiteral("license")));
  LoadDocument(ui->RichView2, DocumentPath(QStringLiteral("readme")));
  return ShowModal(*this);
}

void TfrmAboutUs::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events, which come from the window system, do not rebuild the texts; every
  // show made by the program does.
  if (!event->spontaneous())
    FormShow();
}

void TfrmAboutUs::FormShow() {
  // LangIndex is clamped to the menu's range, so an out-of-range index reads the first or the last
  // language's entry.
  const int index = std::clamp(FState.UILanguage.LangIndex, 0, kLanguageCount - 1);
  const QString code = LanguageCodeOfEntry(LanguageMenuEntries[static_cast<size_t>(index)]).toLower();
  QString fileName = FState.ExeDir + QStringLiteral("langs/") + code + QStringLiteral(".lng");
  // When the language's own file is missing, en.lng is used.
  if (!QFileInfo(fileName).isFile())
    fileName = FState.ExeDir + QStringLiteral("langs/en.lng");
  std::array<QString, 9> line;
  {
    // The language file lives only in this block, so all reads are done before the HTML is built.
    const TLanguageFile file(fileName);
    ElFormCaption1->SetTexts(0, file.Read("AboutUs", "0115"));
    ui->ElGrButton1->setText(file.Read("AboutUs", "0118"));
    // The button grows to the left for a longer word.
    QPushButton* close = ui->ElGrButton1;
    const QRect designed = close->geometry();
    const int width = std::max(designed.width(), close->sizeHint().width());
    // Example: a button 75 wide at x 300..374 whose size hint wants 90 becomes x 285..374. It
    // never shrinks below its designed width.
    close->setGeometry(designed.right() + 1 - width, designed.top(), width, designed.height());
    const std::array<TElTabSheet*, 4> sheets = {ui->ElTabSheet1, ui->ElTabSheet2, ui->ElTabSheet3, ui->ElTabSheet4};
    for (int i = 0; i < 4; ++i)
      sheets[static_cast<size_t>(i)]->SetCaption(file.Read("AboutUs", "01" + std::to_string(26 + i)));
    FitTabCaptions();
    // The lines go into the page's HTML as text.
    line[0] = file.Read("Language", "Name").toHtmlEscaped();
    for (int i = 1; i <= 7; ++i)
      line[static_cast<size_t>(i)] = file.Read("AboutUs", "01" + std::to_string(18 + i)).toHtmlEscaped();
    line[8] = file.Read("AboutUs", "0130").toHtmlEscaped();
  }
  std::string version;
  // version starts empty and is shown as ReadRegString leaves it.
  ReadRegString("", "AppVersion", version);
  const QString year = QString::number(QDate::currentDate().year());
  const QString support = QString::fromStdString(FLinks.SupportMail);
  const QString mailLink = QString::fromStdString(AboutMailLink(FLinks));

  QString html = QStringLiteral(
      "<html><p align=\"center\"><img src=\"Image0\"><FONT FACE=\"Times New Roman\" SIZE=\"32\" "
      "Color=\"#FFFFFF\"><b>Orvana!</p></FONT><p><FONT SIZE=\"12\"> </p></FONT><p align=\"center\"><FONT "
      "FACE=\"Arial\" Color=\"#FFFFFF\" SIZE=\"16\">");
  html += line[3] + QLatin1Char(' ') + QString::fromStdString(version) + QStringLiteral(" [ ") + line[0] +
          QStringLiteral(" ]</p>");
  html += QStringLiteral("</FONT><p><FONT SIZE=\"14\"> </p></FONT><p align=\"left\"><FONT FACE=\"Arial\" "
                         "Color=\"#FFFFFF\" SIZE=\"16\">");
  html += line[4] + QLatin1Char(' ') + year + QStringLiteral("</p>");
  // Without a support address there is nothing to link to, and line 8 ("Technical
  // support:") would introduce nothing.
  for (int i = 5; i <= (support.isEmpty() ? 7 : 8); ++i)
    html += QStringLiteral("<p align=\"left\">") + line[static_cast<size_t>(i)] + QStringLiteral("</p>");
  if (!support.isEmpty())
    html += QStringLiteral("<p align=\"left\"><a href=\"") + mailLink + QStringLiteral("\">") + support +
            QStringLiteral("</a></p>");
  html += QStringLiteral("</FONT><p><FONT SIZE=\"10\"> </p></FONT><p align=\"center\"><FONT FACE=\"Arial\" "
                         "Color=\"#FFDF91\" SIZE=\"22\">") +
          line[1] + QStringLiteral("</p>");
  html += QStringLiteral("</FONT><p><FONT SIZE=\"10\"> </p></FONT><p align=\"center\"><FONT FACE=\"Arial\" "
                         "Color=\"#FFFFFF\" SIZE=\"16\">") +
          line[2] + QStringLiteral("</p>");
  html += QStringLiteral("</b></FONT>");
  ui->ElHTMLPanel2->SetCaption(html);
  ui->ElHTMLPanel1->SetCaption(
      QStringLiteral("<html><p align=\"center\"><img src=\"Welcome\" width=\"96\" height=\"96\"></p><p align=\"center\"><font "
                     "face=\"Times New Roman\" size=\"28\" color=\"#FFFFFF\"><b>Orvana!</b></font></p>"
                     "<p align=\"center\"><font face=\"Arial\" size=\"14\" color=\"#FFDF91\"><b>") +
      line[1] + QStringLiteral("</b></font></p>"));
}

void TfrmAboutUs::FitTabCaptions() {
  TElPageControl* pages = ui->ElPageControl1;
  QTabBar* bar = pages->tabBar();
  QFont font = pages->font();
  bar->setFont(font);
  const auto tabsWidth = [bar] { return bar->tabRect(bar->count() - 1).right() + 1; };
  // Shrinks the tab bar's font in half-point steps until the last tab's right edge fits the
  // control's width, or the size is no longer above 6 points. From 9 pt the sizes tried are 8.5,
  // 8, and so on down to 6.
  while (bar->count() > 0 && tabsWidth() > pages->width() && font.pointSizeF() > 6) {
    font.setPointSizeF(font.pointSizeF() - 0.5);
    bar->setFont(font);
  }
}

QString TfrmAboutUs::AboutHtml() const { return ui->ElHTMLPanel2->Caption(); }

QPixmap TfrmAboutUs::ElHTMLPanel2ImageNeeded(const QString& Src) const {
  // Only "Image0" gets the logo; a missing callback or a null image gives a null pixmap.
  if (Src != QLatin1String("Image0") || !FPicture)
    return {};
  const QImage logo = FPicture(2);
  return logo.isNull() ? QPixmap() : QPixmap::fromImage(logo);
}

void TfrmAboutUs::ElHTMLPanel2LinkClick(const QString& Href) {
  // Only what the help window opens too: web pages and mail.
  const QUrl url(Href);
  // The scheme is lower-cased first, so "HTTPS" and "https" are judged alike; a relative or empty
  // link has an empty scheme.
  if (IsExternalLinkScheme(url.scheme().toLower().toStdString()))
    OpenUrl(url);
}

void TfrmAboutUs::ElGrButton1Click() { close(); }
