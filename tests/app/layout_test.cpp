// Every window and page fits its texts in all 13 languages: the main window with its
// pages (reading, card pages, word list, drill), the tip of the day and the about box. A
// control's text is no wider than the control; a drawn row is at least as high as its
// text's line; an HTML panel's or label's content is no taller than itself.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>

#include "app/cards/CardPages.h"
#include "app/dialogs/uaboutus.h"
#include "app/reading/ReadingModes.h"
#include "app/dialogs/udailytip.h"
#include "app/languages/LanguageKeys.h"
#include "platform/core/Registry.h"
#include "platform/ui/ElBiProgressBar.h"
#include "platform/ui/ElHTMLLabel.h"
#include "platform/ui/ElHTMLPanel.h"
#include "platform/ui/ElMenus.h"
#include "platform/ui/ElPageControl.h"
#include "platform/ui/ElStatusBar.h"
#include "platform/ui/ElToolbar.h"
#include "platform/ui/ElXTree.h"
#include "platform/ui/HTMLDocument.h"
#include "platform/ui/ModalForm.h"
#include "tests/app/app_fixtures.h"
#include "tests/app/window_fixture.h"

namespace {

QString Latin1(std::string_view text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

// The height of the tallest line of an HTML text as a tree cell draws it.
qreal TallestLine(const QString& html, const QFont& font) {
  THTMLDocument document;
  document.setDefaultFont(font);
  document.SetText(html);
  document.setTextWidth(10000);
  document.size();  // lays it out
  qreal tallest = 0;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    if (const QTextLayout* layout = block.layout())
      for (int i = 0; i < layout->lineCount(); ++i)
        tallest = std::max(tallest, layout->lineAt(i).height());
  return tallest;
}

// The part of a widget that its window shows: its rect less what its parents cut off, in
// its own coordinates.
QRect Visible(const QWidget* widget, const QWidget* root) {
  const QPoint at = widget->mapTo(root, QPoint(0, 0));
  QRect shown(at, widget->size());
  for (const QWidget* parent = widget->parentWidget(); parent && parent != root; parent = parent->parentWidget())
    shown &= QRect(parent->mapTo(root, QPoint(0, 0)), parent->size());
  shown &= root->rect();
  return shown.translated(-at);
}

class LayoutTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    QDir().mkpath(ExeDirPath + QStringLiteral("langs"));
    for (std::string_view code : kLanguageFileCodes) {
      const QString name = Latin1(code) + QStringLiteral(".lng");
      ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANA_LANGS_DIR "/") + name, ExeDirPath + QStringLiteral("langs/") + name));
    }
    QDir().mkpath(ExeDirPath + QStringLiteral("info"));
    for (const char* kind : {"license", "readme"}) {
      const QString name = QStringLiteral("info/%1_en.rvf").arg(QLatin1String(kind));
      ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANA_STAGE_DIR "/") + name, ExeDirPath + name));
    }
    // Cards whose words reach below the line, one with a sound.
    const std::string sound = ReadFileBytes(QStringLiteral(ORVANA_TEST_DATA "/sound/tone_22k.mp3"));
    ASSERT_FALSE(sound.empty());
    TDBQuarrin dictionary;
    OpenStorePair(dictionary, ExeDirPath, QStringLiteral("en"), QStringLiteral("Common (EN)"));
    const char16_t* words[] = {u"by", u"gap", u"jolly", u"pique", u"quay", u"yoga", u"gypsy", u"glyph",
                               u"jumpy", u"query", u"pygmy", u"spy"};
    for (const char16_t* word : words)
      ASSERT_TRUE(AddCardRecord(dictionary, word,
                                BuildCard("gjpqy " + QString::fromStdU16String(word).toStdString(), 1252,
                                          std::u16string(word) == u"by" ? sound : std::string(),
                                          u"[g\u0292\u0259py]")));
    WriteUtf16(ExeDirPath + QStringLiteral("store/en/story.txt"), QStringLiteral("By the quay a jolly spy."));
    WriteRegString("LastDoc", "DirPath", (ExeDirPath + QStringLiteral("store/en/story.txt")).toStdString());
  }

  // Records what does not fit under root, once each.
  void Check(QWidget* root, const QString& where) {
    const auto name = [&](const QWidget* w) { return where + QLatin1Char('/') + w->objectName() + QLatin1Char(' '); };
    const auto shown = [&](const QWidget* w) { return w->isVisibleTo(root) && w->width() > 0; };
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
      if (!shown(button) || button->text().isEmpty())
        continue;
      if (auto* tool = qobject_cast<QToolButton*>(button); tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
        continue;
      if (button->sizeHint().width() > Visible(button, root).width())
        Problem(name(button) + QStringLiteral("\"%1\" needs %2 of %3").arg(button->text()).arg(button->sizeHint().width()).arg(Visible(button, root).width()));
    }
    for (QLabel* label : root->findChildren<QLabel*>())
      if (shown(label) && !label->text().isEmpty() && !label->wordWrap() && label->sizeHint().width() > Visible(label, root).width())
        Problem(name(label) + QStringLiteral("\"%1\" needs %2 of %3").arg(label->text()).arg(label->sizeHint().width()).arg(Visible(label, root).width()));
    // An HTML label's text lies a document margin inside its caption.
    for (TElHTMLLabel* label : root->findChildren<TElHTMLLabel*>()) {
      if (!shown(label) || label->Caption().isEmpty())
        continue;
      const THTMLDocument& document = label->Document();
      const qreal margin = document.documentMargin();
      const QRectF text = QRectF(label->CaptionOrigin(), document.size() * label->Scale())
                              .adjusted(margin, margin, -margin, -margin);
      if (!QRectF(Visible(label, root)).adjusted(-0.01, -0.01, 0.01, 0.01).contains(text))
        Problem(name(label) + QStringLiteral("\"%1\" needs %2x%3 of %4x%5").arg(label->Caption())
                                  .arg(text.right()).arg(text.bottom()).arg(Visible(label, root).width()).arg(Visible(label, root).height()));
    }
    // A bar's caption is one line of its font.
    for (TElBiProgressBar* bar : root->findChildren<TElBiProgressBar*>())
      if (shown(bar) && !bar->Caption().isEmpty() && QFontMetrics(bar->font()).height() > bar->CaptionArea().height())
        Problem(name(bar) + QStringLiteral("\"%1\" needs %2 of %3 high").arg(bar->Caption())
                                .arg(QFontMetrics(bar->font()).height()).arg(bar->CaptionArea().height()));
    for (TElHTMLPanel* panel : root->findChildren<TElHTMLPanel*>()) {
      if (!shown(panel) || panel->Caption().isEmpty())
        continue;
      panel->grab();  // lays the caption out
      if (panel->ContentRect().height() > panel->height() + 0.5)
        Problem(name(panel) + QStringLiteral("content %1 high in %2").arg(panel->ContentRect().height()).arg(panel->height()));
    }
    // The status bar's HTML panels: their text's line within the panel.
    for (TElStatusBar* bar : root->findChildren<TElStatusBar*>()) {
      if (!shown(bar))
        continue;
      for (int i = 0; i < bar->PanelCount(); ++i) {
        const TElStatusPanel& panel = bar->Panels(i);
        if (panel.Style() != TElStatusPanelStyle::HTML || panel.Text().isEmpty())
          continue;
        const THTMLDocument& document = panel.Document();
        const qreal margin = document.documentMargin();
        const QRect area = bar->TextArea(i);
        if (document.size().height() - 2 * margin > area.height() || document.idealWidth() - 2 * margin > area.width())
          Problem(name(bar) + QStringLiteral("panel %1 \"%2\" needs %3x%4 of %5x%6").arg(i).arg(panel.Text())
                                  .arg(document.idealWidth() - 2 * margin).arg(document.size().height() - 2 * margin)
                                  .arg(area.width()).arg(area.height()));
      }
    }
    // A tab bar shows all its tabs whole, without scroll arrows.
    for (QTabBar* bar : root->findChildren<QTabBar*>()) {
      if (!shown(bar) || bar->count() == 0)
        continue;
      const int needed = bar->tabRect(bar->count() - 1).right() + 1 - bar->tabRect(0).left();
      bool arrows = false;
      for (const QToolButton* arrow : bar->findChildren<QToolButton*>())
        arrows = arrows || arrow->isVisibleTo(bar);
      if (arrows || needed > Visible(bar, root).width())
        Problem(name(bar->parentWidget()) + QStringLiteral("tabs need %1 of %2").arg(needed).arg(Visible(bar, root).width()));
    }
    for (TElXTree* tree : root->findChildren<TElXTree*>()) {
      if (!shown(tree))
        continue;
      for (int r = 0; r < tree->ItemCount(); ++r) {
        TElXTreeItem* item = tree->Item(r);
        const int height = tree->visualItemRect(item).height();
        if (height == 0)
          continue;  // a collapsed row
        for (int s = 0; s < tree->SectionCount(); ++s) {
          const QString text = item->CellText(s);
          if (!IsHtmlText(text))
            continue;
          const qreal line = TallestLine(text, tree->font());
          if (line > height)
            Problem(name(tree) + QStringLiteral("row %1 is %2 high for a line of %3").arg(r).arg(height).arg(line));
        }
      }
    }
  }
  void Problem(const QString& text) {
    if (!FSeen.contains(text)) {
      FSeen.insert(text);
      Problems << FLanguage + QStringLiteral(": ") + text;
    }
  }

  QString FLanguage;
  QSet<QString> FSeen;
  QStringList Problems;
};

TEST_F(LayoutTest, EveryWindowAndPageFitsItsTextsInEveryLanguage) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Form->show();
  QApplication::processEvents();
  // The lists filled, the card pages shown on a card with its sound.
  Click("ElToolButton52");
  Click("ElToolButton64");
  Click("tbRedirect");
  auto* cardPages = Control<TElPageControl>("ElPageControl1");
  auto* mainPages = Control<TElPageControl>("ElPageControl2");
  TfrmDailyTip& tips = Form->DailyTipWindow();
  TElMenuItem* languages = Form->MenuItem(QStringLiteral("smiLang"));
  ASSERT_EQ(languages->Count(), 13);
  for (int index = 0; index < languages->Count(); ++index) {
    languages->Items(index)->Click();
    FLanguage = Form->State().UILanguage.LangCode;
    // A reading step's status line, in reading mode.
    Click("tbRedirect");
    mainPages->SetActivePageIndex(0);
    Click("tbReadStep");
    Form->Reading().TimerStepTimer();
    QApplication::processEvents();
    Check(Form.get(), QStringLiteral("reading"));
    Click("tbReadStop");
    Click("tbRedirect");
    // The main window on every page of both page controls.
    for (int main = 0; main < mainPages->PageCount(); ++main) {
      mainPages->SetActivePageIndex(main);
      for (int card = 0; card < cardPages->PageCount(); ++card) {
        cardPages->SetActivePageIndex(card);
        Click("tbLastRec");
        Click("tbFirstRec");
        QApplication::processEvents();
        Check(Form.get(), QStringLiteral("main"));
      }
    }
    // The tip of the day, every tip whole without a scroll bar.
    tips.show();
    for (int tip = 0; tip < TfrmDailyTip::kTipCount; ++tip) {
      QApplication::processEvents();
      const QString where = QStringLiteral("tip %1").arg(tips.TipNo() + 1);
      Check(&tips, where);
      for (QScrollBar* bar : tips.findChildren<QScrollBar*>())
        if (bar->isVisibleTo(&tips))
          Problem(where + QStringLiteral(" needs a scroll bar"));
      tips.gbNextTipClick();
    }
    tips.hide();
    // The about box, on each of its pages.
    TModalSeam::setHandler([&](QDialog& box) {
      box.show();
      auto* pages = box.findChild<TElPageControl*>(QStringLiteral("ElPageControl1"));
      for (int p = 0; pages && p < pages->PageCount(); ++p) {
        pages->SetActivePageIndex(p);
        QApplication::processEvents();
        Check(&box, QStringLiteral("about"));
      }
      box.hide();
      return static_cast<int>(QDialog::Accepted);
    });
    Form->MenuItem(QStringLiteral("smiAboutUs"))->Click();
    TModalSeam::resetSeam();
  }
  EXPECT_TRUE(Problems.isEmpty()) << Problems.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
