// The feature units together in the real main window: the level meter's tab lock and the
// rows' progress bars whatever ends a card sound, the sound facts of the card on screen,
// the bulk commands' cards and messages, the drill's candidates, the tray and a close
// while a command runs. Most run on a copy of the staged starter dictionary (205 cards
// with recorded MP3 pronunciations).

#include <gtest/gtest.h>

#include <QSet>
#include <QTimer>

#include <algorithm>

#include "app/cardsound/CardSound.h"
#include "app/desktop/DesktopServices.h"
#include "app/drill/Drill.h"
#include "app/reading/ReadingModes.h"
#include "app/text/WideStrUtils.h"
#include "app/trees/TreeRows.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"
#include "platform/ui/CoolTrayIcon.h"
#include "platform/ui/ElBiProgressBar.h"
#include "platform/ui/ElEdit.h"
#include "platform/ui/ElPageControl.h"
#include "platform/ui/ElStatusBar.h"
#include "platform/ui/ElToolbar.h"
#include "platform/ui/ElXTree.h"
#include "platform/ui/EngineHooks.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Timer.h"
#include "tests/app/app_fixtures.h"
#include "tests/app/window_fixture.h"

namespace {

// --- The drill's candidates ---

// Dictionaries of several sizes: each word offers min(cards, 10) distinct cards, its own
// among them exactly once.
class DrillSizeTest : public WindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(DrillSizeTest, CandidatesAreDistinctCardsWithTheRightOneOnce) {
  const int cards = GetParam();
  {
    TDBQuarrin dictionary;
    OpenStorePair(dictionary, ExeDirPath, QStringLiteral("en"), QStringLiteral("Common (EN)"));
    for (int i = 0; i < cards; ++i)
      ASSERT_TRUE(AddCardRecord(dictionary, QStringLiteral("w%1").arg(i, 2, 10, QLatin1Char('0')).toStdU16String(),
                                BuildCard("t" + std::to_string(i), 1252, "", u"[]")));
  }
  WriteUtf16(ExeDirPath + QStringLiteral("store/en/Collection of clever thoughts.txt"), QStringLiteral("w00"));
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_EQ(Form->Quarrin1.RecordCount(), cards);
  RandSeed(5);
  Control<TElToolButton>("ElToolButton64")->click();
  TElXTree* tree = Control<TElXTree>("ElXTree2");
  const auto& lists = Form->State().CardLists.WordLists();
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    const TElXTreeItem* top = tree->Item(0);
    ASSERT_NE(top, nullptr);
    QStringList shown;
    for (int k = 0; k < top->Count(); ++k)
      shown.append(HtmlToPlainText(top->Children(k)->CellText(2)));
    const QString right = lists[1][lists[0].indexOf(Form->Drill().DrillWord())];
    EXPECT_EQ(shown.size(), std::min(cards, 10));
    EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()).size(), shown.size()) << shown.join(' ').toStdString();
    EXPECT_EQ(shown.count(right), 1) << right.toStdString() << ": " << shown.join(' ').toStdString();
    Form->Drill().NextDrillWord();
  }
}

INSTANTIATE_TEST_SUITE_P(Cards, DrillSizeTest, ::testing::Values(1, 2, 9, 10, 11, 50));

}  // namespace
