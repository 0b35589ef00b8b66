// The tip of the day and the about box on a program folder of their own, with the real
// language files and about box documents.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>

#include <set>

#include "app/dialogs/uaboutus.h"
#include "app/dialogs/udailytip.h"
#include "app/base/AppState.h"
#include "platform/core/IniFiles.h"
#include "platform/core/Registry.h"
#include "platform/core/SysUtils.h"
#include "platform/richview/RichView.h"
#include "platform/ui/ElFormCaption.h"
#include "platform/ui/ElHTMLLabel.h"
#include "platform/ui/ElHTMLPanel.h"
#include "platform/ui/ElPageControl.h"
#include "platform/ui/ModalForm.h"
#include "tests/app/program_fixture.h"
#include "ui_uaboutus.h"
#include "ui_udailytip.h"

namespace {

// Builds a blue picture 10 pixels high and 10 plus index pixels wide, so a test can tell which
// logo index a dialog asked for. Image2 maps to Logo(2), which is 12 pixels wide.
QImage Logo(int index) {
  QImage picture(10 + index, 10, QImage::Format_BGR888);
  picture.fill(Qt::blue);
  return picture;
}

// The texts of a language as the main window hands them over: caption, heading, check
// box, the two buttons, then tips 0 to 17.
// The texts as the languages unit applies them: the heading is its HTML with the logo.
TDailyTipTexts TipTexts() {
  TDailyTipTexts texts;
  // Caption and TipTitle share one text, so the window title reads "Tip of the day #n" with n one
  // above the tip number.
  texts.Caption = texts.TipTitle = QStringLiteral("Tip of the day");
  texts.Heading = QStringLiteral("<html><img src=\"Image2\"><b>Did you know...</b>");
  texts.ShowTips = QStringLiteral("Show at start");
  texts.NextTip = QStringLiteral("Next");
  texts.Close = QStringLiteral("Close");
  // Tip n is stored at index n-1 as "Tip number n.", so a shown TipNo of 4 must show "Tip number
  // 5.".
  for (int n = 0; n < 18; ++n)
    texts.Tips[static_cast<size_t>(n)] = QStringLiteral("Tip number %1.").arg(n + 1);
  return texts;
}

class Dialogs : public ProgramFolderTest {
protected:
  // Gives every test a fresh state whose ExeDir is the fixture's program folder, so the langs and
  // info folders are looked up beneath it.
  void SetUp() override {
    ProgramFolderTest::SetUp();
    // Every helper below builds its paths as ExeDir plus a relative name, so this must be set
    // before any of them runs.
    State.ExeDir = ExeDirPath;
  }
  // What the tip window shows while it is open, through the modal seam.
  struct TShown {
    int TipNo = -1;
    QString Title;
    QString Text;
    bool Checked = false;
  };
  // Runs Execute the given number of times, with the modal seam standing in for the modal loop.
  // Each showing first runs act, then records the tip number, title, document text and check box,
  // and returns Rejected without user input. The result has one entry per showing, in order.
  std::vector<TShown> ShowTips(TfrmDailyTip& tips, int times, const std::function<void(TfrmDailyTip&)>& act = {}) {
    std::vector<TShown> shown;
    TModalSeam::setHandler([&](QDialog&) {
      if (act)
        act(tips);
      shown.push_back({tips.TipNo(), tips.windowTitle(), tips.Form().rv->GetDocumentText(),
                       tips.Form().ckShowTips->isChecked()});
      // Returning Rejected ends each showing as if the window were closed, so the next Execute
      // starts a new showing.
      return static_cast<int>(QDialog::Rejected);
    });
    for (int i = 0; i < times; ++i)
      tips.Execute();
    return shown;
  }
  void CopyLanguages(std::initializer_list<const char*> codes) {
    // QFile::copy does not create folders, so langs must exist before the copies.
    QDir().mkpath(State.ExeDir + QStringLiteral("langs"));
    for (const char* code : codes)
      ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANA_LANGS_DIR "/%1.lng").arg(QLatin1String(code)),
                              State.ExeDir + QStringLiteral("langs/%1.lng").arg(QLatin1String(code))));
  }
  void CopyDocuments(std::initializer_list<const char*> codes) {
    QDir().mkpath(State.ExeDir + QStringLiteral("info"));
    for (const char* code : codes)
      for (const char* kind : {"license", "readme"}) {
        const QString name = QStringLiteral("info/%1_%2.rvf").arg(QLatin1String(kind), QLatin1String(code));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANA_STAGE_DIR "/") + name, State.ExeDir + name)) << name.toStdString();
      }
  }
  void SetLanguage(int index, const char* code) {
    // Tests pass the index and code as a pair, for example 10 with "ru" or 9 with "pt_br".
    State.UILanguage.LangIndex = index;
    State.UILanguage.LangCode = QString::fromLatin1(code);
  }
  // The title line of a document source: its first line without "# ".
  static QString SourceTitle(const char* kind, const char* code) {
    QFile file(QStringLiteral(ORVANA_INFO_SOURCES "/%1_%2.txt").arg(QLatin1String(kind), QLatin1String(code)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    // readLine keeps the line end, which trimmed drops, and mid(2) drops the leading "# ". So "#
    // Title" yields "Title".
    return QString::fromUtf8(file.readLine()).trimmed().mid(2);
  }

  TAppState State;
};

TEST_F(Dialogs, TipShowsTheIconAndTheTipAndNextStepsRoundAllEighteen) {
  TfrmDailyTip tips(State, Logo);
  // This is the window's size before any text is set.
  EXPECT_EQ(tips.size(), QSize(346, 200));
  tips.SetTexts(TipTexts());
  EXPECT_EQ(tips.TipTitle(), QStringLiteral("Tip of the day"));
  EXPECT_EQ(tips.Form().gbNextTip->text(), QStringLiteral("Next"));
  EXPECT_EQ(tips.Form().ckShowTips->text(), QStringLiteral("Show at start"));
  EXPECT_TRUE(tips.Form().ElHTMLLabel1->Caption().contains(QStringLiteral("<img src=\"Image2\">")));
  EXPECT_TRUE(tips.Form().ElHTMLLabel1->Caption().contains(QStringLiteral("Did you know...")));
  // The label's image lookup for Image2 returns Logo(2), 12 pixels wide; any other name gets a
  // null image.
  EXPECT_EQ(tips.ElHTMLLabel1ImageNeeded(QStringLiteral("Image2")).width(), 12);
  EXPECT_TRUE(tips.ElHTMLLabel1ImageNeeded(QStringLiteral("Image0")).isNull());

  std::vector<QString> steps;
  // All 18 clicks on Next happen inside one modal showing, and the title is recorded after each
  // click.
  const auto shown = ShowTips(tips, 1, [&steps](TfrmDailyTip& t) {
    for (int i = 0; i < 18; ++i) {
      t.Form().gbNextTip->click();
      steps.push_back(t.windowTitle());
    }
  });
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(tips.TipList().size(), 18);
  // After 18 steps the same tip shows again; on the way every number came once.
  const int first = shown[0].TipNo;
  EXPECT_EQ(shown[0].Title, QStringLiteral("Tip of the day #%1").arg(first + 1));
  EXPECT_EQ(steps.back(), shown[0].Title);
  std::set<QString> titles(steps.begin(), steps.end());
  EXPECT_EQ(titles.size(), 18u);
  // From tip 18 the next is tip 1.
  EXPECT_EQ(steps[static_cast<size_t>(17 - first)], QStringLiteral("Tip of the day #1"));
  // The icon is a picture item, then a blank and the tip in the same paragraph.
  EXPECT_EQ(tips.Form().rv->ItemCount(), 2);
  // Item 1 is the text item after the picture. It starts with the blank that separates the tip
  // from the icon.
  EXPECT_EQ(tips.Form().rv->GetItemText(1), QStringLiteral(" Tip number %1.").arg(first + 1));
  EXPECT_FALSE(tips.Form().rv->IsParaStart(1));
}

TEST_F(Dialogs, FirstTipIsDrawnAmongAllEighteen) {
  TfrmDailyTip tips(State, Logo);
  tips.SetTexts(TipTexts());
  std::set<int> first;
  // Across 300 showings, every one of the 18 tip numbers must come first at least once. Each
  // showing's text must also match its own number.
  for (const TShown& s : ShowTips(tips, 300)) {
    first.insert(s.TipNo);
    // trimmed drops the blank that stands before the tip text.
    EXPECT_EQ(s.Text.trimmed(), QStringLiteral("Tip number %1.").arg(s.TipNo + 1));
  }
  EXPECT_EQ(first.size(), 18u);
}

TEST_F(Dialogs, WithoutTextsTheWindowStillHoldsEighteenEmptyTips) {
  TfrmDailyTip tips(State, Logo);
  const auto shown = ShowTips(tips, 1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(tips.TipList().size(), 18);
  // With no texts, the tip title is empty, so the title is only " #n". The tip item holds nothing
  // but the blank.
  EXPECT_EQ(shown[0].Title, QStringLiteral(" #%1").arg(shown[0].TipNo + 1));
  EXPECT_EQ(tips.Form().rv->ItemCount(), 2);
  EXPECT_EQ(tips.Form().rv->GetItemText(1), QStringLiteral(" "));
}

TEST_F(Dialogs, CheckBoxFollowsAndSetsShowTipsAtStart) {
  TfrmDailyTip tips(State, Logo);
  State.ShowTipsAtStart = true;
  // A click during a showing writes straight to State.ShowTipsAtStart. The next showing reads that
  // value back into the check box.
  auto shown = ShowTips(tips, 1, [](TfrmDailyTip& t) { t.Form().ckShowTips->click(); });
  EXPECT_FALSE(State.ShowTipsAtStart);
  shown = ShowTips(tips, 1);
  EXPECT_FALSE(shown[0].Checked);
  shown = ShowTips(tips, 1, [](TfrmDailyTip& t) { t.Form().ckShowTips->click(); });
  EXPECT_TRUE(State.ShowTipsAtStart);
  // "Close" ends the modal showing.
  TModalSeam::setHandler([](QDialog& form) {
    static_cast<TfrmDailyTip&>(form).Form().gbClose->click();
    EXPECT_FALSE(form.isVisible());
    return static_cast<int>(QDialog::Accepted);
  });
  tips.Execute();
}

TEST_F(Dialogs, AboutBoxShowsTheDocumentsAndTextsOfTheCurrentLanguage) {
  CopyLanguages({"en", "ru"});
  CopyDocuments({"en", "ru"});
  // The registry's AppVersion value shows up in the about HTML, next to the bracketed language
  // name.
  WriteRegString("", "AppVersion", "1.0.3.77");
  SetLanguage(10, "ru");
  TLinkSettings links;
  links.SupportMail = "orvana-help@lists.debian.org";
  TfrmAboutUs about(State, links, Logo);
  QList<QUrl> opened;
  about.OpenUrl = [&opened](const QUrl& url) { opened.append(url); };
  QStringList tabs;
  // The tab captions are read during the showing, after ShowAbout has applied the texts of ru.lng.
  TModalSeam::setHandler([&](QDialog&) {
    for (int i = 0; i < about.Form().ElPageControl1->PageCount(); ++i)
      tabs.append(about.Form().ElPageControl1->Pages(i)->Caption());
    return static_cast<int>(QDialog::Accepted);
  });
  // ShowAbout returns whatever the modal seam returned.
  EXPECT_EQ(about.ShowAbout(), QDialog::Accepted);
  // The seam keeps the object name of each form it showed, so exactly one showing of the about
  // form took place.
  EXPECT_EQ(TModalSeam::shown(), QStringList{QStringLiteral("frmAboutUs")});
  EXPECT_EQ(about.size(), QSize(393, 286));
  // Licence and read-me of Russian.
  EXPECT_TRUE(about.Form().RichView1->GetDocumentText().startsWith(SourceTitle("license", "ru")));
  EXPECT_TRUE(about.Form().RichView2->GetDocumentText().startsWith(SourceTitle("readme", "ru")));
  // Texts of ru.lng: the tab captions, the button, the caption and the page.
  EXPECT_EQ(tabs.size(), 4);
  EXPECT_FALSE(tabs.contains(QString()));
  EXPECT_NE(tabs[2], QStringLiteral("Licence"));
  EXPECT_FALSE(about.ElFormCaption1->Texts(0).isEmpty());
  const QString html = about.AboutHtml();
  EXPECT_TRUE(html.startsWith(QStringLiteral("<html><p align=\"center\"><img src=\"Image0\">")));
  EXPECT_TRUE(html.contains(QStringLiteral(" 1.0.3.77 [ Русский ]</p>")));
  // The HTML carries the current year, so this check follows the clock and not a fixed number.
  EXPECT_TRUE(html.contains(QStringLiteral(" %1</p>").arg(QDate::currentDate().year())));
  EXPECT_TRUE(html.contains(QStringLiteral("<a href=\"mailto:orvana-help@lists.debian.org?subject=Orvana!\">"
                                           "orvana-help@lists.debian.org</a>")));
  EXPECT_TRUE(html.endsWith(QStringLiteral("</b></FONT>")));
  EXPECT_EQ(about.ElHTMLPanel2ImageNeeded(QStringLiteral("Image0")).width(), 12);

  // A click on the mail link asks the desktop to open it.
  TElHTMLPanel* panel = about.Form().ElHTMLPanel2;
  // The about page is index 1. It must be active and the form shown so that LinkAt has a laid-out
  // panel to hit-test.
  about.Form().ElPageControl1->SetActivePageIndex(1);
  about.show();
  // The whole page fits the panel: the link lies inside it.
  QPoint link;
  // Scans the left half of the panel on a grid of 6 by 3 pixels and stops at the first point where
  // LinkAt reports a link.
  for (int y = 0; y < panel->height() && link.isNull(); y += 3)
    for (int x = 0; x < panel->width() / 2 && link.isNull(); x += 6)
      if (!panel->LinkAt(QPoint(x, y)).isEmpty())
        link = QPoint(x, y);
  ASSERT_FALSE(link.isNull());
  // Only a release is sent. The panel acts on the release, and the URL reaches OpenUrl instead of
  // the desktop.
  QMouseEvent release(QEvent::MouseButtonRelease, link, panel->mapToGlobal(link), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(panel, &release);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].toString(), QStringLiteral("mailto:orvana-help@lists.debian.org?subject=Orvana!"));
}

TEST_F(Dialogs, AboutBoxForPortugueseLooksForPtBrAndFallsBackToEnglishDocuments) {
  CopyLanguages({"en", "pt_br"});
  CopyDocuments({"en"});
  SetLanguage(9, "pt_br");
  TfrmAboutUs about(State, {}, Logo);
  // Without pt_br documents, DocumentPath falls back to the English file. Once the pt_br copies
  // exist, it picks them.
  EXPECT_EQ(about.DocumentPath(QStringLiteral("license")), State.ExeDir + QStringLiteral("info/license_en.rvf"));
  CopyDocuments({"pt_br"});
  EXPECT_EQ(about.DocumentPath(QStringLiteral("license")), State.ExeDir + QStringLiteral("info/license_pt_br.rvf"));
  // Removing only the Portuguese readme shows that the fallback is decided per document: the
  // licence stays Portuguese while the readme falls back to English.
  QFile::remove(State.ExeDir + QStringLiteral("info/readme_pt_br.rvf"));
  about.ShowAbout();
  EXPECT_TRUE(about.Form().RichView1->GetDocumentText().startsWith(SourceTitle("license", "pt_br")));
  EXPECT_TRUE(about.Form().RichView2->GetDocumentText().startsWith(SourceTitle("readme", "en")));
  EXPECT_EQ(about.ElFormCaption1->Texts(0), QStringLiteral("Sobre o Orvana"));
  EXPECT_EQ(about.Form().ElTabSheet1->Caption(), QStringLiteral("Boas-vindas"));
  EXPECT_TRUE(about.AboutHtml().contains(QStringLiteral("[ Português (Brasil) ]")));
  // Without a support address there is no mail link.
  EXPECT_FALSE(about.AboutHtml().contains(QStringLiteral("mailto:")));
}

TEST_F(Dialogs, AboutBoxWithoutDocumentsRaisesBeforeShowingAndADamagedOneSaysSo) {
  CopyLanguages({"en"});
  SetLanguage(3, "en");
  {
    TfrmAboutUs about(State, {}, Logo);
    // With no info folder, ShowAbout throws EFOpenError before any modal showing is recorded.
    EXPECT_THROW(about.ShowAbout(), EFOpenError);
    EXPECT_TRUE(TModalSeam::shown().isEmpty());
  }
  CopyDocuments({"en"});
  QFile damaged(State.ExeDir + QStringLiteral("info/readme_en.rvf"));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // A damaged readme does not throw. The dialog shows, and its page starts with the file name and
  // a notice, while the licence loads normally.
  damaged.write("not a document at all");
  damaged.close();
  TfrmAboutUs about(State, {}, Logo);
  about.ShowAbout();
  EXPECT_EQ(TModalSeam::shown().size(), 1);
  EXPECT_TRUE(about.Form().RichView2->GetDocumentText().startsWith(QStringLiteral("readme_en.rvf cannot be read")));
  EXPECT_TRUE(about.Form().RichView1->GetDocumentText().startsWith(SourceTitle("license", "en")));
}

TEST_F(Dialogs, AboutBoxWithoutLanguageFilesHasEmptyTexts) {
  CopyDocuments({"en"});
  SetLanguage(10, "ru");
  TfrmAboutUs about(State, {}, Logo);
  about.ShowAbout();
  // With no langs folder, every text stays empty, including the language name, which leaves "[  ]"
  // in the HTML.
  EXPECT_EQ(about.ElFormCaption1->Texts(0), QString());
  EXPECT_EQ(about.Form().ElGrButton1->text(), QString());
  EXPECT_TRUE(about.AboutHtml().contains(QStringLiteral(" [  ]</p>")));
}

// The about box as a user sees it, in every language with and without a support address:
// the welcome page shows the logo at full size with the program's name and the language's
// welcome line above the close button; the about page's text is light on its dark
// background and large enough to read; "Technical support:" stands only with an address.
TEST_F(Dialogs, AboutBoxPagesAreLegibleInEveryLanguage) {
  // Thirteen codes. The loop passes each code's position in this array as LangIndex.
  const char* codes[] = {"ar", "bg", "zh", "en", "fr", "de", "he", "it", "ja", "pt_br", "ru", "es", "un"};
  QDir().mkpath(State.ExeDir + QStringLiteral("langs"));
  for (const char* code : codes)
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANA_LANGS_DIR "/%1.lng").arg(QLatin1String(code)),
                            State.ExeDir + QStringLiteral("langs/%1.lng").arg(QLatin1String(code))));
  CopyDocuments({"en"});
  for (int index = 0; index < 13; ++index) {
    for (const bool withAddress : {true, false}) {
      SCOPED_TRACE(std::string(codes[index]) + (withAddress ? " with" : " without") + " an address");
      SetLanguage(index, codes[index]);
      TLinkSettings links;
      if (withAddress)
        links.SupportMail = "orvana-help@lists.debian.org";
      TfrmAboutUs about(State, links, Logo);
      about.ShowAbout();
      about.show();
      // Reads the same language file the dialog reads, so the expected lines come from the file
      // and not from the test.
      const TMemIniFile file((State.ExeDir + QStringLiteral("langs/%1.lng").arg(QLatin1String(codes[index]))).toStdString());
      const QString welcomeLine = QString::fromStdString(file.ReadString("AboutUs", "0119", ""));
      const QString supportLine = QString::fromStdString(file.ReadString("AboutUs", "0130", ""));

      // The welcome page.
      about.Form().ElPageControl1->SetActivePageIndex(0);
      TElHTMLPanel* welcome = about.Form().ElHTMLPanel1;
      // grab forces a paint, so the document layout and ContentRect are current before they are
      // measured.
      welcome->grab();
      const QTextDocument& page = welcome->Document();
      EXPECT_TRUE(page.toPlainText().contains(QStringLiteral("Orvana!")));
      EXPECT_TRUE(page.toPlainText().contains(welcomeLine)) << page.toPlainText().toStdString();
      const QImage picture = page.resource(QTextDocument::ImageResource, QUrl(QStringLiteral("Welcome"))).value<QImage>();
      EXPECT_GE(picture.width(), 96);
      const QRect button = about.Form().ElGrButton1->geometry();
      const qreal contentBottom = welcome->ContentRect().bottom();
      EXPECT_LE(contentBottom, button.top()) << "the welcome text runs under the close button";

      // The about page.
      about.Form().ElPageControl1->SetActivePageIndex(1);
      TElHTMLPanel* panel = about.Form().ElHTMLPanel2;
      panel->grab();
      // Points convert to pixels as points * dpi / 72 * scale. For example, 8 points at 96 dpi and
      // scale 1 gives about 10.7 pixels, above the floor of 10.
      const qreal scale = panel->Scale();
      const qreal dpi = panel->logicalDpiY();
      int fragments = 0;
      for (QTextBlock block = panel->Document().begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
          const QTextFragment fragment = it.fragment();
          // Blank fragments and image fragments carry no readable text, so they are neither
          // checked nor counted.
          if (fragment.text().trimmed().isEmpty() || fragment.charFormat().isImageFormat())
            continue;
          ++fragments;
          const QTextCharFormat format = fragment.charFormat();
          // A fragment without its own point size uses the panel's font.
          const qreal points = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize()
                                                                                : panel->font().pointSizeF();
          // 10 pixels at least, whichever fonts stand in for the ones the page names.
          EXPECT_GE(points * dpi / 72 * scale, 10) << fragment.text().toStdString();
          const QColor color = format.foreground().color();
          EXPECT_GE(color.lightnessF(), 0.6) << fragment.text().toStdString() << " " << color.name().toStdString();
        }
      EXPECT_GE(fragments, 8);
      // The support line must appear exactly when an address was given.
      EXPECT_EQ(panel->Document().toPlainText().contains(supportLine), withAddress);
    }
  }
}

// Links open only toward the web and mail; the language file's texts are text, not markup,
// and a value cut inside a character reads empty, as the main window reads it.
TEST_F(Dialogs, AboutBoxOpensWebAndMailLinksOnlyAndTakesLanguageTextsAsText) {
  QDir().mkpath(State.ExeDir + QStringLiteral("langs"));
  CopyDocuments({"en"});
  {
    // The scope ends the ini object after UpdateFile, so the file is fully written before the
    // dialog reads it.
    TMemIniFile en((State.ExeDir + QStringLiteral("langs/en.lng")).toStdString());
    // The markup characters in the name must reach the page as literal text.
    en.WriteString("Language", "Name", "Tom & Jerry <i>");
    en.WriteString("AboutUs", "0124", "a <b>bold</b> &amp; claim");
    // 2047 bytes reach the reader: 2046 letters and the first byte of "é".
    en.WriteString("AboutUs", "0125", std::string(2046, 'x') + "\xC3\xA9");
    en.UpdateFile();
  }
  SetLanguage(3, "en");
  TfrmAboutUs about(State, {}, Logo);
  QList<QUrl> opened;
  about.OpenUrl = [&opened](const QUrl& url) { opened.append(url); };
  about.ShowAbout();
  const QString shown = about.Form().ElHTMLPanel2->Document().toPlainText();
  EXPECT_TRUE(shown.contains(QStringLiteral("[ Tom & Jerry <i> ]"))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("a <b>bold</b> &amp; claim"))) << shown.toStdString();
  EXPECT_FALSE(shown.contains(QStringLiteral("xxxx")));

  // These five targets, including an empty one, must all be refused before OpenUrl.
  for (const char* href : {"file:///etc/passwd", "javascript:alert(1)", "help:about.htm", "smb://host/share", ""})
    about.ElHTMLPanel2LinkClick(QString::fromLatin1(href));
  EXPECT_TRUE(opened.isEmpty());
  // The https, http and mailto links each reach OpenUrl, in click order.
  for (const char* href : {"https://example.org/", "http://example.org/", "mailto:a@b.org?subject=Orvana!"})
    about.ElHTMLPanel2LinkClick(QString::fromLatin1(href));
  ASSERT_EQ(opened.size(), 3);
  EXPECT_EQ(opened[2].toString(), QStringLiteral("mailto:a@b.org?subject=Orvana!"));
}

}  // namespace
