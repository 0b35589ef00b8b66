// The sound page on controls of its own, with the card pages it works on, a real dictionary,
// the real sound fixtures and the real audio library (the dummy SDL device plays in real
// time). Prompts answer through the message boxes' test seam.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>

#include "app/cards/CardPages.h"
#include "app/cardsound/CardSound.h"
#include "app/trees/TreeRows.h"
#include "app/base/AppState.h"
#include "platform/core/MessageHook.h"
#include "platform/core/WideConv.h"
#include "platform/ui/ElBiProgressBar.h"
#include "platform/ui/ElEdit.h"
#include "platform/ui/ElFileNameEdit.h"
#include "platform/ui/ElHTMLPanel.h"
#include "platform/ui/ElMenus.h"
#include "platform/ui/ElPageControl.h"
#include "platform/ui/ElPromptDialog.h"
#include "platform/ui/ElToolbar.h"
#include "platform/ui/ElXTree.h"
#include "platform/ui/ElXTreeCells.h"
#include "platform/ui/Timer.h"
#include "sound/AudioEngine.h"
#include "sound/WavFile.h"
#include "tests/app/card_unit_fixture.h"
#include "tests/app/fake_services.h"
#include "tests/platform/ui_test_app.h"

namespace {

QString Fixture(const char* name) { return QStringLiteral(ORVANA_TEST_DATA "/sound/") + QLatin1String(name); }

// What a stream holds, decoded: its format and frame count.
struct TDecoded {
  PCMWAVEFORMAT Format{};
  int64_t Frames = 0;
};

TDecoded DecodeMp3(TMemoryStream& mp3) {
  TMemoryStream wave;
  DecodeStreamToWave(wave, mp3, simOriginal, 0);
  TDecoded decoded;
  wave.SetPosition(0);
  ReadWaveFormat(wave, decoded.Format);
  decoded.Frames = GetWaveSampleCount(wave);
  return decoded;
}

// The card pages' update that the sound page asks for, counted and done as the window
// wires it.
struct TUpdates {
  TCardPages* Cards = nullptr;
  int Updates = 0;
  void UpdateCardFromFields() {
    ++Updates;
    Cards->tbUpdateRecClick();
  }
};

class CardSoundTest : public CardUnitTest {
protected:
  void SetUp() override {
    CardUnitTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(OpenWorkingDictionary(QStringLiteral("en")));

    // The main pages with the card pages on the reading page, as the window lays them out.
    Main = new TElPageControl(&Window);
    auto* windowLayout = new QVBoxLayout(&Window);
    windowLayout->addWidget(Main);
    Reading = new TElTabSheet(Main, QStringLiteral("Original source"));
    WordList = new TElTabSheet(Main, QStringLiteral("Indexed data"));
    Drill = new TElTabSheet(Main, QStringLiteral("Card"));
    auto* panel = new QWidget(Reading);
    (new QVBoxLayout(Reading))->addWidget(panel);
    Window.resize(400, 300);
    Window.show();

    SetCardPromptTexts(Prompt);
    for (int i = 0; i < 3; ++i) ModeItems[i] = ModeMenu.Items()->Add(QStringLiteral("mode %1").arg(i));

    TCardControls cards;
    cards.Panel = panel;
    cards.PromptDialog = &Prompt;
    cards.ImportChosenSound = [this] { return Sound->ImportChosenFile(); };
    Cards = std::make_unique<TCardPages>(State, Services, cards);
    Pages = Cards->Pages();
    SoundSheet = Cards->SoundSheet();
    HeadWord = Cards->HeadWordEdit();
    Recorder.Cards = Cards.get();

    TCardSoundControls sound;
    sound.Sheet = SoundSheet;
    sound.HeadWord = [this] { return HeadWord->Text(); };
    sound.MainSheets = {Reading, WordList, Drill};
    sound.ModeItems = {ModeItems[0], ModeItems[1], ModeItems[2]};
    sound.PromptDialog = &Prompt;
    Sound = std::make_unique<TCardSound>(State, Services, sound);
    SoundFile = Sound->SoundFileEdit();
    SoundInfo = Sound->SoundInfo();
    LevelBar = Sound->LevelBar();
    QObject::connect(Sound.get(), &TCardSound::UpdateCardFromFields, [this] { Recorder.UpdateCardFromFields(); });
  }
  void TearDown() override {
    ProcessMessagesHook = FSavedHook;
    Sound.reset();
    Cards.reset();
    CardUnitTest::TearDown();
  }

  // The sound segment of card Index, as stored.
  std::string StoredSound(int Index) { return ReadStoredCard(Dictionary(), Index).Segment(kSegSound); }

  // A card "tone" without a sound, shown.
  void AddToneCard() {
    AddCard(Dictionary(), u"tone", "Ton", u"[t\u0259\u028An]");
    Cards->ShowCardAt(0, cpAll);
  }

  TProcessMessagesHook FSavedHook = ProcessMessagesHook;
  QWidget Window;
  TElPageControl* Main = nullptr;
  TElTabSheet *Reading = nullptr, *WordList = nullptr, *Drill = nullptr;
  TElPageControl* Pages = nullptr;
  TElTabSheet* SoundSheet = nullptr;
  TElEdit* HeadWord = nullptr;
  TElFileNameEdit* SoundFile = nullptr;
  TElHTMLPanel* SoundInfo = nullptr;
  TElBiProgressBar* LevelBar = nullptr;
  TElPromptDialog Prompt;
  TElPopupMenu ModeMenu;
  TElMenuItem* ModeItems[3] = {};
  TUpdates Recorder;
  std::unique_ptr<TCardPages> Cards;
  std::unique_ptr<TCardSound> Sound;
};

// Every fixture kind in every mode: the image's form, the facts on the panel, and an MP3
// card sound that decodes to the image's rate and channels.
TEST_F(CardSoundTest, ImportsEachKindInEachMode) {
  struct {
    const char* File;
    TSoundImportMode Mode;
    int Channels;
    uint32_t Rate;
    int64_t MinFrames, MaxFrames;
  } const cases[] = {
      // 8-bit one-channel: doubled to two channels in the stereo mode only.
      {"wav_mono8_11k.wav", simWaveStereo, 2, 11025, 1102, 1103},
      {"wav_mono8_11k.wav", simWaveMono, 1, 11025, 1102, 1103},
      {"wav_mono8_11k.wav", simOriginal, 1, 11025, 1102, 1103},
      // 16-bit sources pass unchanged in every mode.
      {"wav_stereo16_16k.wav", simWaveStereo, 2, 16000, 1600, 1600},
      {"wav_mono16_8k.wav", simWaveStereo, 1, 8000, 2000, 2000},
      {"tone_22k.mp3", simOriginal, 1, 22050, 21000, 23500},
      {"tone_22k.ogg", simWaveStereo, 1, 22050, 22050, 22050},
      {"tone_22k.wma", simOriginal, 1, 22050, 21000, 23500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.File) + " mode " + std::to_string(c.Mode));
    Sound->miWaveSter1Click(c.Mode);
    ASSERT_TRUE(Sound->ImportSoundFile(Fixture(c.File), true));

    TMemoryStream& image = Sound->ImportedWave();
    image.SetPosition(0);
    PCMWAVEFORMAT format{};
    ReadWaveFormat(image, format);
    EXPECT_EQ(format.nChannels, c.Channels);
    EXPECT_EQ(format.wBitsPerSample, 16);
    EXPECT_EQ(format.nSamplesPerSec, c.Rate);
    EXPECT_GE(Sound->SampleCount(), c.MinFrames);
    EXPECT_LE(Sound->SampleCount(), c.MaxFrames);
    EXPECT_NEAR(Sound->Duration(), double(Sound->SampleCount()) / c.Rate, 1e-9);
    EXPECT_EQ(Sound->LameCoder1().Mode(), c.Channels == 1 ? TLameMode::MONO : TLameMode::STEREO);
    EXPECT_TRUE(Sound->LameCoder1().CRC());
    EXPECT_EQ(Sound->LameCoder1().BitRate(), 64u);

    // The channel is prepared on the image, not started.
    ASSERT_NE(State.Player.SoundChannel(), 0u);
    EXPECT_FALSE(State.Player.SoundPlaying());
    const TDecoded mp3 = DecodeMp3(State.Player.CardSound());
    EXPECT_EQ(mp3.Format.nSamplesPerSec, c.Rate);
    EXPECT_EQ(mp3.Format.nChannels, c.Channels);
    // The encoder adds its delay and pads the last frame.
    EXPECT_GE(mp3.Frames, Sound->SampleCount());
    EXPECT_LE(mp3.Frames, Sound->SampleCount() + 3 * 1152);

    const QString expected = QStringLiteral("%1 Samples; %2 Hz, 16 Bits, Bitrate %3 Kbps, %4; %5 s")
                                 .arg(Sound->SampleCount())
                                 .arg(c.Rate)
                                 .arg(GetStreamBitRate(State.Player.SoundChannel()))
                                 .arg(c.Channels == 1 ? QStringLiteral("MONO") : QStringLiteral("STEREO"))
                                 .arg(Sound->Duration(), 0, 'f', 2);
    EXPECT_TRUE(SoundInfo->Caption().contains(QStringLiteral("<img src=\"Image3\" width=\"16\" height=\"16\"> ") +
                                             expected + QStringLiteral("</font>")))
        << SoundInfo->Caption().toStdString();
  }
  // The bit rate is the WAV image's: 16 kHz 16-bit stereo is 512 kbit/s and a little.
  Sound->ImportSoundFile(Fixture("wav_stereo16_16k.wav"), false);
  EXPECT_NEAR(double(GetStreamBitRate(State.Player.SoundChannel())), 512 + 3, 3);
  EXPECT_TRUE(TakePromptTexts().isEmpty());
}

// Refusals keep what the last import left, except the image for an unknown type; a path
// that names no sound ends the import with the image's read error.
TEST_F(CardSoundTest, BadFilesAreRefusedAndKeepTheCardSound) {
  ASSERT_TRUE(Sound->ImportSoundFile(Fixture("wav_mono16_8k.wav"), true));
  const int64_t soundSize = State.Player.CardSound().Size();
  const HSTREAM channel = State.Player.SoundChannel();
  const QString info = SoundInfo->Caption();
  const QString dir = FFolder.path() + QLatin1Char('/');
  QFile::copy(Fixture("wav_mono16_8k.wav"), dir + QStringLiteral("UPPER.WAV"));
  QFile(dir + QStringLiteral("empty.wav")).open(QIODevice::WriteOnly);
  QFile junk(dir + QStringLiteral("junk.mp3"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write(QByteArray(3000, 'x'));
  junk.close();

  EXPECT_FALSE(Sound->ImportSoundFile(QString(), true));
  EXPECT_TRUE(TakePromptTexts().isEmpty());
  struct {
    QString Path;
    const char* Prompt;
    bool ImageKept;
  } const refused[] = {
      {dir + QStringLiteral("empty.wav"), "Error : Unrecognized Format.", true},
      {FFolder.path(), "Error : Unrecognized Format.", true},  // a folder reads as size 0
      {dir + QStringLiteral("UPPER.WAV"), "Error : Unknown file type.", false},  // case matters
      {dir + QStringLiteral("notes.txt"), "Error : Unknown file type.", false},  // missing: size -1
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.Path.toStdString());
    const int64_t imageBefore = Sound->ImportedWave().Size();
    EXPECT_FALSE(Sound->ImportSoundFile(c.Path, true));
    EXPECT_EQ(TakePromptTexts(), QStringList{QString::fromLatin1(c.Prompt)}) << "OK only";
    EXPECT_EQ(TMessageBox::answered().back().Buttons, QMessageBox::Ok);
    EXPECT_EQ(Sound->ImportedWave().Size(), c.ImageKept ? imageBefore : 0);
    EXPECT_EQ(State.Player.CardSound().Size(), soundSize);
    EXPECT_EQ(State.Player.SoundChannel(), channel);
    EXPECT_EQ(SoundInfo->Caption(), info);
  }
  // Not a file, or not a sound: the decoder leaves the image empty and reading it fails.
  EXPECT_ANY_THROW(Sound->ImportSoundFile(dir + QStringLiteral("missing.wav"), true));
  EXPECT_ANY_THROW(Sound->ImportSoundFile(dir + QStringLiteral("junk.mp3"), true));
  EXPECT_FALSE(Sound->Importing());
  EXPECT_EQ(State.Player.CardSound().Size(), soundSize);
  EXPECT_TRUE(Sound->ImportSoundFile(Fixture("tone_22k.ogg"), false)) << "a failed import does not block the next";
}

// The add button imports the field's file, empties the field and updates the card after
// its confirmation: the stored card's sound is the MP3 encoding, hashsum#1 in the log.
TEST_F(CardSoundTest, AddSoundStoresTheEncodedSoundOnTheCard) {
  AddToneCard();
  State.DebugLevel = 1;
  Sound->miWaveSter1Click(simWaveStereo);
  SoundFile->SetFileName(Fixture("wav_mono8_11k.wav"));
  TMessageBox::setNextAnswer(QMessageBox::Ok);
  Sound->tbAddSoundClick();
  EXPECT_EQ(Recorder.Updates, 1);
  EXPECT_EQ(TakePromptTexts(), QStringList{QStringLiteral("Update record ''tone''?")});
  EXPECT_EQ(SoundFile->FileName(), QString());
  EXPECT_EQ(State.Sound.FileName, Fixture("wav_mono8_11k.wav"));

  const std::string stored = StoredSound(0);
  ASSERT_FALSE(stored.empty());
  TMemoryStream mp3;
  mp3.WriteBuffer(stored.data(), static_cast<int64_t>(stored.size()));
  const TDecoded decoded = DecodeMp3(mp3);
  EXPECT_EQ(decoded.Format.nChannels, 2) << "8-bit mono in the stereo mode";
  EXPECT_EQ(decoded.Format.nSamplesPerSec, 11025u);
  const QRegularExpression line(QStringLiteral("^hashsum#1 = [0-9A-F]{32}$"));
  ASSERT_EQ(Services.Log.filter(line).size(), 1);

  // An empty field does nothing.
  Sound->tbAddSoundClick();
  EXPECT_EQ(Recorder.Updates, 1);
  // A file that is not there: its long path is the folder, refused as empty with one
  // message; nothing is stored.
  SoundFile->SetFileName(FFolder.path() + QStringLiteral("/nothing.wav"));
  Sound->tbAddSoundClick();
  EXPECT_EQ(TakePromptTexts(), (QStringList{QStringLiteral("Error : Unrecognized Format.")}));
  EXPECT_EQ(Recorder.Updates, 1);
  EXPECT_EQ(StoredSound(0), stored);
  // A file that does not decode: the error ends the handler before the update.
  QFile junk(FFolder.path() + QStringLiteral("/junk.mp3"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write(QByteArray(3000, 'x'));
  junk.close();
  SoundFile->SetFileName(junk.fileName());
  EXPECT_ANY_THROW(Sound->tbAddSoundClick());
  EXPECT_EQ(Recorder.Updates, 1);
  EXPECT_EQ(SoundFile->FileName(), junk.fileName());
  EXPECT_EQ(StoredSound(0), stored);
}

// Remove: the card loses its sound; a path left in the field is imported by the update.
TEST_F(CardSoundTest, DelSoundRemovesOrReplacesTheCardSound) {
  AddToneCard();
  SoundFile->SetFileName(Fixture("tone_22k.ogg"));
  TMessageBox::setNextAnswer(QMessageBox::Ok);
  Sound->tbAddSoundClick();
  ASSERT_FALSE(StoredSound(0).empty());

  TMessageBox::setNextAnswer(QMessageBox::Ok);
  Sound->tbDelSoundClick();
  EXPECT_TRUE(StoredSound(0).empty());
  EXPECT_EQ(State.Sound.FileName, QString());

  SoundFile->SetFileName(Fixture("wav_mono16_8k.wav"));
  TMessageBox::setNextAnswer(QMessageBox::Ok);
  Sound->tbDelSoundClick();
  TMemoryStream mp3;
  const std::string stored = StoredSound(0);
  mp3.WriteBuffer(stored.data(), static_cast<int64_t>(stored.size()));
  EXPECT_EQ(DecodeMp3(mp3).Format.nSamplesPerSec, 8000u) << "the field's file became the card's sound";

  // With card sounds off the shown card's sound is not loaded; removing it still removes it.
  Cards->ShowCardAt(0, cpAll);
  ASSERT_EQ(State.Player.CardSound().Size(), 0);
  TMessageBox::setNextAnswer(QMessageBox::Ok);
  Sound->tbDelSoundClick();
  EXPECT_TRUE(StoredSound(0).empty());
}

// Play: the typed head word's card sounds, the meter moves, the other pages' tabs lock
// while it plays and unlock when it ends.
TEST_F(CardSoundTest, SoundUpPlaysWithTheLevelMeterAndTheTabLock) {
  AddToneCard();
  SoundFile->SetFileName(Fixture("tone_22k.ogg"));
  TMessageBox::setNextAnswer(QMessageBox::Ok);
  Sound->tbAddSoundClick();
  State.Sound.AutoPlay = true;
  Pages->SetActivePage(SoundSheet);
  // The document lies elsewhere: the guard looks at the dictionary that is open.
  State.DictionaryPath = FFolder.path() + QStringLiteral("/docs/Common (EN)");

  HeadWord->SetText(QStringLiteral("nothing like it"));
  Sound->tbSoundUpClick();
  EXPECT_FALSE(State.Player.SoundPlaying());
  EXPECT_FALSE(Sound->TimerVU().Enabled() || Sound->TimerPos().Enabled());

  HeadWord->SetText(QStringLiteral("tone"));
  Sound->tbSoundUpClick();
  ASSERT_TRUE(State.Player.SoundPlaying());
  EXPECT_TRUE(Sound->TimerVU().Enabled() && Sound->TimerPos().Enabled());
  int peak = 0;
  bool locked = false;
  QElapsedTimer clock;
  clock.start();
  while (Sound->TimerPos().Enabled() && clock.elapsed() < 5000) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    peak = std::max(peak, LevelBar->LightValue());
    locked = locked || (!Main->isTabEnabled(1) && !Main->isTabEnabled(2));
    EXPECT_TRUE(Main->isTabEnabled(0) && Pages->isTabEnabled(2)) << "the pages that show stay open";
  }
  EXPECT_GT(clock.elapsed(), 700) << "the second of sound plays in real time";
  EXPECT_FALSE(Sound->TimerVU().Enabled() || Sound->TimerPos().Enabled());
  EXPECT_GT(peak, 1000);
  EXPECT_EQ(LevelBar->Scale(), 32768);
  EXPECT_TRUE(locked);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Main->isTabEnabled(i));
  EXPECT_EQ(LevelBar->LightValue(), 0);
  EXPECT_EQ(LevelBar->DarkValue(), 0);
}

// A row's cell bar fills with the level and starts again once full; a bar left full goes
// back to its minimum when the sound ends.
TEST_F(CardSoundTest, CellProgressAdvancesAndWrapsAround) {
  TElXTree tree;
  tree.AddSection();
  tree.AddSection();
  tree.AddItem(nullptr);
  TElXTreeItem* row = tree.AddItem(nullptr);
  auto* bar = new TElCellProgressBar;
  bar->SetMaxValue(100);
  row->SetCellControl(1, bar);
  struct {
    int Amount, Expected;
  } const steps[] = {{60, 60}, {30, 90}, {0, 90}, {20, 0}, {100, 0}};
  for (const auto& step : steps) {
    AdvanceCellProgress(&tree, 1, step.Amount, 1);
    EXPECT_EQ(bar->Value(), step.Expected) << step.Amount;
  }
  // Rows, columns and trees without a bar are left alone.
  AdvanceCellProgress(&tree, 0, 50, 1);
  AdvanceCellProgress(&tree, 1, 50, 0);
  AdvanceCellProgress(&tree, 1, 50, 7);
  AdvanceCellProgress(nullptr, 1, 50, 1);
  EXPECT_EQ(bar->Value(), 0);
}

TEST_F(CardSoundTest, ImportModeMenuChecksOneItem) {
  EXPECT_EQ(Sound->ImportMode(), simOriginal);
  EXPECT_TRUE(ModeItems[2]->Checked());
  for (int mode : {0, 1, 2, 0}) {
    Sound->miWaveSter1Click(mode);
    EXPECT_EQ(Sound->ImportMode(), mode);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ModeItems[i]->Checked(), i == mode);
  }
}

// While a decode lets messages run, a second import is refused and the first completes.
TEST_F(CardSoundTest, SecondImportDuringADecodeIsRefused) {
  static TCardSound* sound = nullptr;
  static TElFileNameEdit* field = nullptr;
  static int refusals = 0;
  sound = Sound.get();
  field = SoundFile;
  refusals = 0;
  ProcessMessagesHook = [] {
    field->SetFileName(Fixture("wav_mono16_8k.wav"));
    sound->tbAddSoundClick();
    if (!sound->ImportSoundFile(Fixture("wav_mono16_8k.wav"), true)) ++refusals;
  };
  ASSERT_TRUE(Sound->ImportSoundFile(Fixture("tone_22k.ogg"), true));
  ProcessMessagesHook = FSavedHook;
  EXPECT_GT(refusals, 0);
  EXPECT_EQ(Recorder.Updates, 0);
  EXPECT_EQ(Sound->ImportedWave().Size(), 44 + 22050 * 2);
  EXPECT_TRUE(SoundInfo->Caption().contains(QStringLiteral("22050 Hz")));
}

// A sound is for the card on screen when its import began: another card shown while the
// file decodes does not take it, and nothing is stored.
TEST_F(CardSoundTest, ImportForACardThatLeftTheScreenGoesToNone) {
  AddCard(Dictionary(), u"one", "1", u"[]");
  AddCard(Dictionary(), u"two", "2", u"[]");
  Cards->ShowCardAt(0, cpAll);
  static TCardPages* cards = nullptr;
  static bool moved = false;
  cards = Cards.get();
  moved = false;
  ProcessMessagesHook = [] {
    if (!moved) {
      moved = true;
      cards->ShowCardAt(1, cpAll);
    }
  };
  SoundFile->SetFileName(Fixture("wav_mono16_8k.wav"));
  Sound->tbAddSoundClick();
  ProcessMessagesHook = FSavedHook;
  EXPECT_EQ(State.CurrentCard.Key(), u"two");
  EXPECT_TRUE(State.CurrentCard.Sound().empty());
  EXPECT_EQ(Recorder.Updates, 0);
  EXPECT_TRUE(StoredSound(0).empty());
  EXPECT_TRUE(StoredSound(1).empty());
}

// The field's dialog shows the chosen file in its short form, which here is the long one;
// the add button takes the long form again.
TEST_F(CardSoundTest, ChosenFileShowsInItsShortForm) {
  const QString dir = FFolder.path() + QStringLiteral("/Sounds of Program Files/");
  QDir().mkpath(dir);
  QFile::copy(Fixture("wav_mono16_8k.wav"), dir + QStringLiteral("hello world.wav"));
  TFileDialog::setNextFileName(dir + QStringLiteral("hello world.wav"));
  ASSERT_TRUE(SoundFile->Browse());
  EXPECT_EQ(SoundFile->FileName(), dir + QStringLiteral("hello world.wav"));
  EXPECT_EQ(TFileDialog::answered().back().Filter, QString::fromUtf8(kSoundFileFilter));
  // A file that went away meanwhile: its component reads empty.
  TFileDialog::setNextFileName(dir + QStringLiteral("gone.wav"));
  ASSERT_TRUE(SoundFile->Browse());
  EXPECT_EQ(SoundFile->FileName(), dir);
}

}  // namespace
