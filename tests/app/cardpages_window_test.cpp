// The card pages in the real main window on a copy of the staged starter dictionary, whose
// cards carry recorded MP3 pronunciations: the tool bar's buttons, the search box and the
// keyboard reach their handlers, and card sounds play only once the window is shown.

#include <gtest/gtest.h>

#include <QFile>

#include "platform/ui/ElEdit.h"
#include "platform/ui/ElHTMLPanel.h"
#include "platform/ui/ElPageControl.h"
#include "platform/ui/ElStatusBar.h"
#include "platform/ui/ElToolbar.h"
#include "tests/app/window_fixture.h"

namespace {

class CardPagesWindowTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(CopyStarterDictionary());
    Start();
  }

  QString Status0() const { return Control<TElStatusBar>("ElStatusBar1")->Panels(0).Text(); }
  QString HeadWord() const { return Control<TElEdit>("ElEdit1")->Text(); }
};

TEST_F(CardPagesWindowTest, ButtonsSearchAndKeyboardWorkOnTheStarterDictionary) {
  TCardPlayer& player = Form->State().Player;
  const int count = Form->Quarrin1.RecordCount();
  ASSERT_GT(count, 100);
  // The first card is shown at creation, silently.
  EXPECT_EQ(HeadWord(), QStringLiteral("a"));
  EXPECT_EQ(Control<TElEdit>("ElEdit3")->Text(), QStringLiteral("[\u0259]"));
  EXPECT_EQ(Status0(), QStringLiteral("#1"));
  EXPECT_EQ(player.CardSound().Size(), 0);

  // Shown, the window plays the card sounds it shows.
  Form->show();
  Click("tbNextRec");
  EXPECT_EQ(HeadWord(), QStringLiteral("about"));
  EXPECT_EQ(Control<TElEdit>("ElEdit2")->Text(), QStringLiteral("о, об@около"));
  EXPECT_EQ(Status0(), QStringLiteral("#2"));
  EXPECT_GT(player.CardSound().Size(), 1000);
  EXPECT_TRUE(player.SoundPlaying());
  Click("tbLastRec");
  EXPECT_EQ(Status0(), QStringLiteral("#%1").arg(count));

  // The sound page tells about the pronunciation of the card the search box reaches.
  auto* pages = Control<TElPageControl>("ElPageControl1");
  pages->SetActivePage(Control<TElTabSheet>("ElTabSheet3"));
  Control<TElEdit>("ElEdit4")->SetText(QStringLiteral("alo"));
  EXPECT_EQ(HeadWord(), QStringLiteral("aloud"));
  const QString info = Control<TElHTMLPanel>("ElHTMLPanel3")->Caption();
  EXPECT_TRUE(info.contains(QStringLiteral(" Hz, 16 Bits, Bitrate "))) << info.toStdString();
  EXPECT_TRUE(info.contains(QStringLiteral("MONO; "))) << info.toStdString();
  EXPECT_TRUE(info.endsWith(QStringLiteral("<br>[\u0259\u02C8la\u028Ad]</font></b></p>"))) << info.toStdString();

  // A new card typed with the IPA keyboard takes the pronunciation of the card shown last.
  Click("tbNewRec");
  EXPECT_TRUE(Control<TElToolButton>("tbAddRec")->isEnabled());
  EXPECT_FALSE(Control<TElToolButton>("tbNextRec")->isEnabled());
  Control<TElEdit>("ElEdit1")->SetText(QStringLiteral("aloudly"));
  Control<TElEdit>("ElEdit2")->SetText(QStringLiteral("громко"));
  Control<TElEdit>("ElEdit3")->SetSelection(1, 0);
  Click("ElToolButton3");
  EXPECT_EQ(Control<TElEdit>("ElEdit3")->Text(), QStringLiteral("[\u0259]"));
  const int64_t aloudSound = player.CardSound().Size();
  Click("tbAddRec");
  EXPECT_EQ(Form->Quarrin1.RecordCount(), count + 1);
  EXPECT_EQ(HeadWord(), QStringLiteral("aloudly"));
  EXPECT_EQ(player.CardSound().Size(), aloudSound);
  EXPECT_FALSE(Control<TElToolButton>("tbAddRec")->isEnabled());

  // Removing it asks first.
  TMessageBox::setNextAnswer(QMessageBox::Ok);
  Click("tbDelRec");
  ASSERT_EQ(TMessageBox::answered().size(), 1u);
  EXPECT_EQ(TMessageBox::answered()[0].Text, QStringLiteral("Remove current record ''aloudly''?"));
  EXPECT_EQ(Form->Quarrin1.RecordCount(), count);
}

// An error inside a handler is shown and ends the handler; the card number is shown all the
// same and the window goes on.
TEST_F(CardPagesWindowTest, HandlerErrorIsShownAndTheWindowGoesOn) {
  // The store loses its records under the running window, and comes back.
  QFile store(ExeDirPath + QStringLiteral("store/en/Common (EN).dbf"));
  ASSERT_TRUE(store.open(QIODevice::ReadWrite));
  const QByteArray bytes = store.readAll();
  ASSERT_TRUE(store.resize(0));
  Click("tbNextRec");
  ASSERT_EQ(TMessageBox::answered().size(), 1u);
  EXPECT_EQ(TMessageBox::answered()[0].Icon, QMessageBox::Critical);
  EXPECT_EQ(Status0(), QStringLiteral("#2"));
  ASSERT_TRUE(store.seek(0));
  ASSERT_EQ(store.write(bytes), bytes.size());
  store.close();
  // The steps go from the card on screen, which stayed the first.
  Click("tbNextRec");
  EXPECT_EQ(HeadWord(), QStringLiteral("about"));
  Click("tbFirstRec");
  EXPECT_EQ(Status0(), QStringLiteral("#1"));
  EXPECT_EQ(HeadWord(), QStringLiteral("a"));
}

}  // namespace
