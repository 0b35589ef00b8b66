// The sound page and the bulk commands in the real main window: its buttons, the file
// field's dialog, the import-mode menu and the two sound timers reach their handlers.

#include <gtest/gtest.h>

#include "app/cards/CardPages.h"
#include "app/cardsound/CardSound.h"
#include "app/core/CardBlob.h"
#include "platform/ui/ElBiProgressBar.h"
#include "platform/ui/ElEdit.h"
#include "platform/ui/ElFileNameEdit.h"
#include "platform/ui/ElMenus.h"
#include "platform/ui/ElPageControl.h"
#include "platform/ui/ElStatusBar.h"
#include "platform/ui/ElToolbar.h"
#include "platform/ui/Timer.h"
#include "sound/DecodeSampleData.h"
#include "sound/WavFile.h"
#include "tests/app/app_fixtures.h"
#include "tests/app/window_fixture.h"

#include <QToolButton>

namespace {

// Builds the path of a file under the test data's sound folder, e.g. "wav_mono8_11k.wav".
QString Fixture(const char* name) { return QStringLiteral(ORVANA_TEST_DATA "/sound/") + QLatin1String(name); }

class CardSoundWindowTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The text's words are "tone" in three spellings and "and"; the extend command later adds only
    // "and", which makes two records with the card added below.
    WriteUtf16(ExeDirPath + QStringLiteral("store/en/Collection of clever thoughts.txt"),
               QStringLiteral("Tone and TONE, tone."));
    Start();
    // The dictionary must start empty so that the card added next is record 0, which StoredSound
    // reads.
    ASSERT_EQ(Form->Quarrin1.RecordCount(), 0);
    AddCard(Form->Quarrin1, u"tone", "Ton", u"[t\u0259\u028An]");
    // Shows the new card so that the sound page's add and remove work on "tone".
    Form->CardPages().ShowCardAt(0, cpAll);
  }

  // The sound segment of record 0 as stored; empty when the card has no sound.
  std::string StoredSound() { return ReadStoredCard(Form->Quarrin1, 0).Segment(kSegSound); }
};

TEST_F(CardSoundWindowTest, SoundPageImportsStoresAndPlays) {
  Form->show();
  Control<TElPageControl>("ElPageControl1")->SetActivePage(Control<TElTabSheet>("ElTabSheet3"));
  EXPECT_EQ(Form->SoundPage().ImportMode(), simOriginal);
  EXPECT_TRUE(Form->MenuItem(QStringLiteral("miWaveOrig1"))->Checked());
  // The stereo mode makes the 8-bit one-channel fixture two-channel, which the decoded check below
  // relies on.
  Form->MenuItem(QStringLiteral("miWaveSter1"))->Click();
  EXPECT_EQ(Form->SoundPage().ImportMode(), simWaveStereo);
  EXPECT_FALSE(Form->MenuItem(QStringLiteral("miWaveOrig1"))->Checked());

  auto* field = Control<TElFileNameEdit>("ElFileNameEdit1");
  // The dialog's next answer, so the field's button fills the field without a user.
  TFileDialog::setNextFileName(Fixture("wav_mono8_11k.wav"));
  field->Button()->click();
  EXPECT_EQ(field->FileName(), Fixture("wav_mono8_11k.wav"));
  // Adding a sound asks to update the record; Ok lets the encoded sound reach the stored card.
  TMessageBox::setNextAnswer(QMessageBox::Ok);
  Click("tbAddSound");
  EXPECT_EQ(field->FileName(), QString());
  const std::string stored = StoredSound();
  ASSERT_FALSE(stored.empty());
  TMemoryStream mp3, wave;
  mp3.WriteBuffer(stored.data(), static_cast<int64_t>(stored.size()));
  // Decodes the stored MP3 back to a WAV image to read its channel count.
  DecodeStreamToWave(wave, mp3, simOriginal, 0);
  wave.SetPosition(0);
  PCMWAVEFORMAT format{};
  ReadWaveFormat(wave, format);
  EXPECT_EQ(format.nChannels, 2);

  // Played by the head word, with the level meter until it ends.
  Control<TElEdit>("ElEdit1")->SetText(QStringLiteral("tone"));
  // Plays the card whose head word is typed in ElEdit1, so the field must hold "tone" first.
  Click("tbSoundUp");
  EXPECT_TRUE(Form->State().Player.SoundPlaying());
  EXPECT_TRUE(Form->SoundPage().TimerVU().Enabled() && Form->SoundPage().TimerPos().Enabled());
  // The position timer stops when playback ends; 5000 ms bounds the wait for about a second of
  // sound.
  RunUntil([&] { return !Form->SoundPage().TimerPos().Enabled(); }, 5000);
  EXPECT_FALSE(Form->SoundPage().TimerVU().Enabled());
  auto* main = Control<TElPageControl>("ElPageControl2");
  // Tabs locked during playback must all be enabled again once it ends.
  for (int i = 0; i < main->count(); ++i) EXPECT_TRUE(main->isTabEnabled(i));

  // Removed again.
  TMessageBox::setNextAnswer(QMessageBox::Ok);
  Click("tbDelSound");
  EXPECT_TRUE(StoredSound().empty());
}

TEST_F(CardSoundWindowTest, BulkCommandsFillTheWorkingDictionary) {
  // The progress bar shows the commands' progress in both of its values, whatever a
  // reading run left in them.
  auto* progress = Control<TElBiProgressBar>("ElBiProgressBar1");
  const auto bothShowProgress = [&] {
    return progress->LightValue() == Form->State().ProgressPercent &&
           progress->DarkValue() == Form->State().ProgressPercent;
  };
  // Sets both values away from the command's progress, so the check after the click shows the
  // command wrote both.
  progress->SetValues(40, 40, 100, false);
  Click("tbExtendDB");
  EXPECT_TRUE(bothShowProgress()) << progress->LightValue() << " " << progress->DarkValue();
  EXPECT_EQ(Form->Quarrin1.RecordCount(), 2);  // "and" and "tone", which was there
  EXPECT_EQ(Control<TElEdit>("ElEdit1")->Text(), QStringLiteral("and"));
  EXPECT_EQ(Control<TElStatusBar>("ElStatusBar1")->Panels(0).Text(), QStringLiteral("#1"));

  // Another program folder's English dictionaries.
  const QString other = FProgram.path() + QStringLiteral("/other/");
  TDBQuarrin source;
  OpenStorePair(source, other, QStringLiteral("en"), QStringLiteral("Common (EN)"));
  AddCard(source, u"about", "\xEE", u"[\u0259\u02C8ba\u028At]");
  // A second "tone" in the source; the count of 3 after the conversion shows it is not added
  // beside the one already there.
  AddCard(source, u"tone", "other", u"[x]");
  Control<QAbstractButton>("ConvBtn")->setEnabled(true);  // the editing mode enables it
  // The dialog answers with the other program folder's English store directory.
  TFileDialog::setNextFileName(other + QStringLiteral("store/en"));
  progress->SetValues(60, 60, 100, false);
  Click("ConvBtn");
  EXPECT_TRUE(bothShowProgress()) << progress->LightValue() << " " << progress->DarkValue();
  EXPECT_EQ(Form->Quarrin1.RecordCount(), 3);
  EXPECT_EQ(Control<TElEdit>("ElEdit1")->Text(), QStringLiteral("about"));
  EXPECT_EQ(Control<TElEdit>("ElEdit3")->Text(), QStringLiteral("[\u0259\u02C8ba\u028At]"));
}

}  // namespace
