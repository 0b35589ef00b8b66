// The card pages unit on controls of its own, a real dictionary in a folder of its own,
// real MP3 sounds and recording services, without the main window. The prompt dialog is
// answered through the message boxes' test seam.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

#include "app/cardsound/CardSound.h"
#include "app/cards/CardPages.h"
#include "app/base/AppState.h"
#include "dictionary/DBQuarrin.h"
#include "platform/core/WideConv.h"
#include "platform/ui/ElBiProgressBar.h"
#include "platform/ui/ElEdit.h"
#include "platform/ui/ElFileNameEdit.h"
#include "platform/ui/ElHTMLPanel.h"
#include "platform/ui/ElPageControl.h"
#include "platform/ui/ElPromptDialog.h"
#include "platform/ui/ElToolbar.h"
#include "platform/ui/HTMLDocument.h"
#include "platform/ui/Timer.h"
#include "sound/DecodeSampleData.h"
#include "sound/WavFile.h"
#include "tests/app/card_unit_fixture.h"
#include "tests/app/fake_services.h"
#include "tests/platform/ui_test_app.h"

namespace {

std::string Mp3(const char* name) {
  std::string bytes = ReadFileBytes(QStringLiteral(ORVANA_TEST_DATA "/sound/") + QLatin1String(name));
  EXPECT_FALSE(bytes.empty()) << name;
  return bytes;
}

class CardPagesTest : public CardUnitTest {
protected:
  void SetUp() override {
    CardUnitTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(OpenWorkingDictionary(QStringLiteral("ru")));

    SetCardPromptTexts(Prompt);
    Prompt.SetDlgType(TMsgDlgType::mtWarning);
    MakeCards(Controls());
  }

  // The card pages on a panel of their own; the fixture's control pointers name theirs.
  // The sound page fills the sound sheet and shows the facts of the card sounds shown, as
  // the window wires it.
  void MakeCards(TCardControls controls) {
    Sound.reset();
    Cards.reset();
    Panel = std::make_unique<QWidget>();
    controls.Panel = Panel.get();
    if (!controls.ImportChosenSound)
      controls.ImportChosenSound = [this] { return Sound->ImportChosenFile(); };
    Cards = std::make_unique<TCardPages>(State, Services, controls);
    HeadWord = Cards->HeadWordEdit();
    Translation = Cards->TranslationEdit();
    Transcription = Cards->TranscriptionEdit();
    Search = Cards->SearchEdit();
    Pages = Cards->Pages();
    WordSheet = Cards->WordSheet();
    SoundSheet = Cards->SoundSheet();
    for (int i = 0; i < kCardButtonCount; ++i) Buttons[i] = Cards->Button(static_cast<TCardButton>(i));
    TCardSoundControls sound;
    sound.Sheet = SoundSheet;
    sound.MainSheets = {nullptr, &WordListSheet, nullptr};
    Sound = std::make_unique<TCardSound>(State, Services, sound);
    SoundFile = Sound->SoundFileEdit();
    SoundInfo = Sound->SoundInfo();
    LevelBar = Sound->LevelBar();
  }
  void TearDown() override {
    Sound.reset();
    Cards.reset();
    CardUnitTest::TearDown();
  }

  TCardControls Controls() {
    TCardControls controls;
    controls.PromptDialog = &Prompt;
    return controls;
  }

  void AddSoundCard(const std::u16string& key, const std::string& translation, const std::string& sound) {
    ASSERT_TRUE(AddCardRecord(Dictionary(), key, BuildCard(translation, 1252, sound, u"[" + key + u"]")));
  }

  TStoredCard Read(int index) { return ReadStoredCard(Dictionary(), index); }
  std::vector<std::u16string> Keys() { return StoredKeys(Dictionary()); }

  void Fill(const QString& head, const QString& translation, const QString& transcription) {
    HeadWord->SetText(head);
    Translation->SetText(translation);
    Transcription->SetText(transcription);
  }

  bool Enabled(TCardButton button) const { return Buttons[button]->isEnabled(); }

  std::unique_ptr<QWidget> Panel;
  TElEdit* HeadWord = nullptr;
  TElEdit* Translation = nullptr;
  TElEdit* Transcription = nullptr;
  TElEdit* Search = nullptr;
  TElPageControl* Pages = nullptr;
  TElTabSheet* WordSheet = nullptr;
  TElTabSheet* SoundSheet = nullptr;
  TElFileNameEdit* SoundFile = nullptr;
  TElHTMLPanel* SoundInfo = nullptr;
  TElBiProgressBar* LevelBar = nullptr;
  TElToolButton* Buttons[kCardButtonCount] = {};
  TElPromptDialog Prompt;
  TElTabSheet WordListSheet;  // "Indexed data", where the level meter follows card sounds
  std::unique_ptr<TCardPages> Cards;
  std::unique_ptr<TCardSound> Sound;
};

TEST_F(CardPagesTest, ShowsThePartsAskedForAndTheCardNumber) {
  AddCard(Dictionary(), u"\u0434\u043E\u043C", "\xE4\xEE\xEC house", u"[dom]");
  AddCard(Dictionary(), u"\u043A\u043D\u0438\u0433\u0430", "\xEA\xED\xE8\xE3\xE0@@ book", u"[kniga]");
  Cards->ShowCardAt(0, cpAll);
  EXPECT_EQ(HeadWord->Text(), QStringLiteral("дом"));
  EXPECT_EQ(Translation->Text(), QStringLiteral("дом house"));
  EXPECT_EQ(Transcription->Text(), QStringLiteral("[dom]"));
  EXPECT_EQ(Services.Status[0], QStringLiteral("#1"));

  // Only the parts asked for change; an unknown part shows the head word.
  Cards->ShowCardAt(1, cpTranslation);
  EXPECT_EQ(HeadWord->Text(), QStringLiteral("дом"));
  EXPECT_EQ(Translation->Text(), QStringLiteral("книга@@ book"));
  EXPECT_EQ(Services.Status[0], QStringLiteral("#2"));
  State.CurrentCard.ShowAgain(cpTranscription);
  EXPECT_EQ(Transcription->Text(), QStringLiteral("[kniga]"));
  EXPECT_EQ(HeadWord->Text(), QStringLiteral("дом"));
  State.CurrentCard.ShowAgain(static_cast<TCardPart>(9));
  EXPECT_EQ(HeadWord->Text(), QStringLiteral("книга"));

  // The word lists: "@" as a space, runs of spaces collapsed.
  State.CardLists.LoadWordLists();
  EXPECT_EQ(State.CardLists.WordLists()[0], (QStringList{QStringLiteral("дом"), QStringLiteral("книга")}));
  EXPECT_EQ(State.CardLists.WordLists()[1][1], QStringLiteral("книга book"));
  EXPECT_EQ(State.CardLists.WordLists()[2][0], QStringLiteral("[dom]"));

  Cards->ClearCard();
  EXPECT_EQ(HeadWord->Text(), QString());
  EXPECT_EQ(Translation->Text(), QString());
  EXPECT_EQ(Transcription->Text(), QStringLiteral("[]"));
}

TEST_F(CardPagesTest, EmptyDictionaryShowsEmptyPagesAndNumberZero) {
  Fill(QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("[z]"));
  State.Sound.AutoPlay = true;
  Pages->SetActivePage(SoundSheet);
  SoundInfo->SetCaption(QStringLiteral("old"));
  State.CurrentCard.ShowAgain(cpAll);
  EXPECT_EQ(HeadWord->Text(), QString());
  EXPECT_EQ(Translation->Text(), QString());
  EXPECT_EQ(Transcription->Text(), QStringLiteral("[]"));
  EXPECT_EQ(State.Player.CardSound().Size(), 0);
  EXPECT_EQ(State.Player.SoundChannel(), 0u);
  EXPECT_EQ(SoundInfo->Caption(), QString());
  EXPECT_EQ(Services.Status[0], QStringLiteral("#0"));
  State.CardLists.LoadWordLists();
  for (const QStringList& list : State.CardLists.WordLists()) EXPECT_TRUE(list.isEmpty());
}

// The card sound: loaded and played only while card sounds are on, by the sound parts only;
// a card without a sound stops the one that plays.
TEST_F(CardPagesTest, SoundPartsPlayTheCardSoundWhileCardSoundsAreOn) {
  const std::string sound = Mp3("ref_mono16_8k.mp3");
  AddSoundCard(u"alpha", "a", sound);
  AddSoundCard(u"beta", "b", "");
  State.DebugLevel = 1;

  Cards->ShowCardAt(0, cpAll);
  EXPECT_EQ(State.Player.CardSound().Size(), 0) << "card sounds are off";
  EXPECT_EQ(State.Player.SoundChannel(), 0u);

  State.Sound.AutoPlay = true;
  struct {
    TCardPart Part;
    bool Loads;
  } const parts[] = {{cpAll, true},           {cpHeadWord, false},     {cpTranslation, false},
                     {cpSound, true},         {cpTranscription, false}, {cpTranscriptionSound, true}};
  for (const auto& c : parts) {
    State.Player.ClearCardSound();
    Cards->ShowCardAt(0, c.Part);
    EXPECT_EQ(State.Player.CardSound().Size(), c.Loads ? static_cast<int64_t>(sound.size()) : 0) << int(c.Part);
    EXPECT_EQ(State.Player.SoundPlaying(), c.Loads) << int(c.Part);
  }
  EXPECT_EQ(std::string(static_cast<const char*>(State.Player.CardSound().Memory()), sound.size()), sound);
  // hashsum#3 for the sound loaded, hashsum#4 for every card shown, in 32 upper-case digits.
  const QRegularExpression line(QStringLiteral("^hashsum#[34] = [0-9A-F]{32}$"));
  ASSERT_FALSE(Services.Log.isEmpty());
  for (const QString& entry : Services.Log) EXPECT_TRUE(line.match(entry).hasMatch()) << entry.toStdString();
  EXPECT_EQ(Services.Log.filter(QStringLiteral("hashsum#3")).size(), 3);
  // The digest of the loaded sound and of the shown card sound agree.
  EXPECT_EQ(Services.Log.last().mid(12), Services.Log[Services.Log.size() - 2].mid(12));

  // The level meter runs with the sound only while the word list page shows.
  EXPECT_FALSE(Sound->TimerVU().Enabled());
  WordListSheet.show();
  Cards->ShowCardAt(0, cpSound);
  EXPECT_TRUE(Sound->TimerVU().Enabled() && Sound->TimerPos().Enabled());

  Cards->ShowCardAt(1, cpSound);
  EXPECT_FALSE(State.Player.SoundPlaying());
  EXPECT_EQ(State.Player.CardSound().Size(), 0);
  EXPECT_FALSE(Sound->TimerVU().Enabled() || Sound->TimerPos().Enabled());
}

TEST_F(CardPagesTest, SoundPageShowsTheSoundInformation) {
  AddSoundCard(u"Alpha", "a", Mp3("ref_mono16_8k.mp3"));
  AddSoundCard(u"Gamma", "g", Mp3("ref_stereo16_16k.mp3"));
  State.Sound.AutoPlay = true;
  Pages->SetActivePage(SoundSheet);
  SoundFile->SetFileName(QStringLiteral("/tmp/x.wav"));

  const QRegularExpression info(QStringLiteral(
      "^<html><p align=\"center\"><b><font name=\"Microsoft Sans Serif\" color=\"#00455C\" size=\"14\">"
      "<img src=\"Image3\" width=\"16\" height=\"16\"> (\\d+) Samples; (\\d+) Hz, 16 Bits, Bitrate (\\d+) Kbps, "
      "(MONO|STEREO); (\\d+\\.\\d\\d) s<br>(.*)</font></b></p>$"));
  struct {
    int Index;
    int Rate;
    const char* Channels;
    const char* Transcription;
    const char* Caption;
  } const cases[] = {{0, 8000, "MONO", "[alpha]", "alpha"}, {1, 16000, "STEREO", "[gamma]", "gamma"}};
  for (const auto& c : cases) {
    Cards->ShowCardAt(c.Index, cpAll);
    const auto match = info.match(SoundInfo->Caption());
    ASSERT_TRUE(match.hasMatch()) << SoundInfo->Caption().toStdString();
    EXPECT_EQ(match.captured(2).toInt(), c.Rate);
    // The rate of the source behind the playing channel, container bytes included.
    EXPECT_NEAR(match.captured(3).toInt(), 64, 2);
    EXPECT_EQ(match.captured(4), QLatin1String(c.Channels));
    EXPECT_EQ(match.captured(1).toInt(), Sound->SampleCount());
    EXPECT_EQ(match.captured(5), QString::number(double(Sound->SampleCount()) / c.Rate, 'f', 2));
    EXPECT_GT(Sound->Duration(), 0.1);
    // The transcription in lower case: the card's "[Alpha]" is stored as typed.
    EXPECT_EQ(match.captured(6), QLatin1String(c.Transcription));
    EXPECT_EQ(LevelBar->Caption(), QLatin1String(c.Caption));
    EXPECT_TRUE(LevelBar->font().bold());
    EXPECT_EQ(SoundFile->FileName(), QString());
  }

  // A transcription holding "<", ">" and "&" shows whole on the second line.
  AddSoundCard(u"r&d<x>", "rd", Mp3("ref_mono16_8k.mp3"));
  Cards->ShowCardAt(2, cpAll);
  THTMLDocument shown;
  shown.SetText(SoundInfo->Caption());
  EXPECT_TRUE(shown.toPlainText().endsWith(QStringLiteral("\n[r&d<x>]"))) << SoundInfo->Caption().toStdString();

  // The transcription-and-sound part never shows it; an empty sound empties it.
  SoundInfo->SetCaption(QStringLiteral("kept"));
  Cards->ShowCardAt(0, cpTranscriptionSound);
  EXPECT_EQ(SoundInfo->Caption(), QStringLiteral("kept"));
  LevelBar->SetValues(5, 6, 100, false);
  TMemoryStream empty;
  Sound->ShowSoundInfo(empty);
  EXPECT_EQ(SoundInfo->Caption(), QString());
  EXPECT_EQ(LevelBar->Caption(), QString());
  EXPECT_EQ(LevelBar->LightValue() + LevelBar->DarkValue(), 0);
  EXPECT_EQ(LevelBar->Scale(), 32768);
}

// A card added from the fields follows the blob convention.
TEST_F(CardPagesTest, AddedCardFollowsTheBlobConvention) {
  const std::string sound = Mp3("ref_stereo16_16k.mp3");
  AddSoundCard(u"zz", "", sound);
  State.Sound.AutoPlay = true;
  Cards->ShowCardAt(0, cpAll);  // its sound becomes the card sound

  struct {
    QString Head, Translation, Transcription;
    std::string Bytes;
    int CodePage;
  } const cases[] = {
      {QStringLiteral(" дом "), QStringLiteral("  \u0434\u043E\u043C@\u0434\u0430\u0447\u0430  "), QStringLiteral("[]"),
       "\xE4\xEE\xEC@\xE4\xE0\xF7\xE0", 1251},
      {QStringLiteral("empty"), QStringLiteral("   "), QStringLiteral(" [e] "), "", 1252},
      {QStringLiteral("grüße"), QStringLiteral("Grüße"), QStringLiteral("[ɡʁyːsə]"), "Gr\xFC\xDF" "e", 1252},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Head.toStdString());
    Fill(c.Head, c.Translation, c.Transcription);
    Cards->tbAddRecClick();
    EXPECT_TRUE(TakePrompts().empty());
    // The new card is shown; its key is the head word as typed.
    EXPECT_EQ(HeadWord->Text(), c.Head);
    const TStoredCard card = Read(Dictionary().RecNo());
    ASSERT_EQ(card.Key, c.Head.toStdU16String());
    const int t = static_cast<int>(c.Bytes.size()), s = static_cast<int>(sound.size());
    const std::string x = WideToUtf16LE(u"\uFEFF" + c.Transcription.toStdU16String() + u"\r\n");
    EXPECT_EQ(card.Blob, c.Bytes + sound + x);
    TDataArray offsets(kSegmentCount, 0);
    for (int k = 1; k <= 11; ++k) offsets[k] = t;
    offsets[12] = offsets[13] = t + s;
    offsets[14] = t + s + static_cast<int>(x.size());
    EXPECT_EQ(card.Offsets, offsets);
    TDataArray codePages(kSegmentCount, 0);
    codePages[0] = c.CodePage;
    EXPECT_EQ(card.CodePages, codePages);
  }
  // "[]" is stored as its text.
  const std::vector<std::u16string> keys = Keys();
  const auto at = std::find(keys.begin(), keys.end(), u" \u0434\u043E\u043C ");
  ASSERT_NE(at, keys.end());
  const TStoredCard house = Read(static_cast<int>(at - keys.begin()));
  EXPECT_EQ(CardSegment(house.Blob, house.Offsets, kSegTranscription),
            std::string("\xFF\xFE[\0]\0\r\0\n\0", 10));
}

TEST_F(CardPagesTest, AddRefusesAndTellsWhy) {
  AddCard(Dictionary(), u"cat", "\xEA\xEE\xF2", u"[kat]");
  AddCard(Dictionary(), u"dog", "\xF1\xEE\xE1", u"[dog]");
  Cards->ShowCardAt(1, cpAll);

  // An empty head word: prompt 1 in the dialog's type as it stands.
  Prompt.SetDlgType(TMsgDlgType::mtConfirmation);
  Cards->tbNewRecClick();
  Fill(QString(), QStringLiteral("x"), QStringLiteral("[]"));
  Cards->tbAddRecClick();
  auto prompts = TakePrompts();
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].Text, QStringLiteral("Attention!\r\nKey field is empty!"));
  EXPECT_EQ(prompts[0].Icon, QMessageBox::Question);
  EXPECT_EQ(prompts[0].Buttons, QMessageBox::Ok);
  // A refused new card stays new, ready to be fixed.
  EXPECT_TRUE(!Enabled(cbNewRec) && Enabled(cbAddRec));

  // A head word already a key: prompt 0 as a warning; the fields stay as typed.
  Fill(QStringLiteral("cat"), QStringLiteral("x"), QStringLiteral("[]"));
  Cards->tbAddRecClick();
  prompts = TakePrompts();
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].Text, QStringLiteral("Record already exists!"));
  EXPECT_EQ(prompts[0].Icon, QMessageBox::Warning);
  EXPECT_EQ(HeadWord->Text(), QStringLiteral("cat"));
  EXPECT_TRUE(!Enabled(cbNewRec) && Enabled(cbAddRec));

  // Letters of two code pages: prompt 5, the caret to the translation's start, nothing stored.
  // Latin letters fit every code page, so "abc" beside Cyrillic letters is no second one.
  Cards->tbNewRecClick();
  Fill(QStringLiteral("mixed"), QStringLiteral("abc где κόσμος"), QStringLiteral("[]"));
  Translation->SetSelection(3, 2);
  Cards->tbAddRecClick();
  prompts = TakePrompts();
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].Text, QStringLiteral("Charset does not conform of codepage!"));
  EXPECT_EQ(Translation->SelStart(), 0);
  EXPECT_EQ(Translation->SelLength(), 0);
  EXPECT_TRUE(!Enabled(cbNewRec) && Enabled(cbAddRec));
  EXPECT_EQ(Keys(), (std::vector<std::u16string>{u"cat", u"dog"}));
  // Fixed, it is stored.
  Fill(QStringLiteral("mixed"), QStringLiteral("abc где"), QStringLiteral("[]"));
  Cards->tbAddRecClick();
  EXPECT_TRUE(TakePrompts().empty());
  EXPECT_EQ(Keys(), (std::vector<std::u16string>{u"cat", u"dog", u"mixed"}));
  EXPECT_EQ(Read(2).CodePages[0], 1251);
  EXPECT_TRUE(Enabled(cbNewRec) && !Enabled(cbAddRec));
}

TEST_F(CardPagesTest, UpdateAsksAndRefusesWhatWouldLoseACard) {
  AddCard(Dictionary(), u"cat", "\xEA\xEE\xF2", u"[kat]");
  AddCard(Dictionary(), u"dog", "\xF1\xEE\xE1", u"[dog]");
  Cards->ShowCardAt(1, cpAll);

  // Nothing changed: prompt 0, nothing asked.
  Cards->tbUpdateRecClick();
  auto prompts = TakePrompts();
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].Text, QStringLiteral("Record already exists!"));

  // The head word of another card: prompt 0 as a warning; both cards stay as they were.
  Fill(QStringLiteral("cat"), QStringLiteral("other"), QStringLiteral("[x]"));
  Cards->tbUpdateRecClick();
  prompts = TakePrompts();
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].Text, QStringLiteral("Record already exists!"));
  EXPECT_EQ(prompts[0].Icon, QMessageBox::Warning);
  EXPECT_EQ(Keys(), (std::vector<std::u16string>{u"cat", u"dog"}));
  EXPECT_EQ(CardTranscription(Read(0).Blob, Read(0).Offsets), u"[kat]");
  EXPECT_EQ(CardTranscription(Read(1).Blob, Read(1).Offsets), u"[dog]");

  // A new head word: prompt 4 with it; Cancel keeps the card, OK stores it under the new key.
  Cards->ShowCardAt(1, cpAll);
  Fill(QStringLiteral("ant"), QStringLiteral("муравей"), QStringLiteral("[ant]"));
  TMessageBox::setNextAnswer(QMessageBox::Cancel);
  Cards->tbUpdateRecClick();
  prompts = TakePrompts();
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].Text, QStringLiteral("Update record ''ant''?"));
  EXPECT_EQ(prompts[0].Icon, QMessageBox::Warning);
  EXPECT_EQ(prompts[0].Buttons, QMessageBox::Ok | QMessageBox::Cancel);
  EXPECT_EQ(Keys(), (std::vector<std::u16string>{u"cat", u"dog"}));

  Fill(QStringLiteral("ant"), QStringLiteral("муравей"), QStringLiteral("[ant]"));
  TMessageBox::setNextAnswer(QMessageBox::Ok);
  Cards->tbUpdateRecClick();
  EXPECT_EQ(TakePrompts().size(), 1u);
  EXPECT_EQ(Keys(), (std::vector<std::u16string>{u"ant", u"cat"}));
  // The card at the place of the updated one is shown.
  EXPECT_EQ(Services.Status[0], QStringLiteral("#2"));
  EXPECT_EQ(HeadWord->Text(), QStringLiteral("cat"));
  EXPECT_EQ(Read(0).CodePages[0], 1251);

  // A head word typed with a double blank is the same key as the card's own.
  Cards->ShowCardAt(1, cpAll);
  Fill(QStringLiteral("cat "), QStringLiteral("cat"), QStringLiteral("[kat]"));
  TMessageBox::setNextAnswer(QMessageBox::Ok);
  Cards->tbUpdateRecClick();
  EXPECT_EQ(TakePrompts().size(), 1u);
  EXPECT_EQ(Keys(), (std::vector<std::u16string>{u"ant", u"cat "}));
}

TEST_F(CardPagesTest, UpdateOnAnEmptyDictionaryStoresNothing) {
  Fill(QStringLiteral("word"), QString(), QStringLiteral("[]"));
  TMessageBox::setNextAnswer(QMessageBox::Ok);
  Cards->tbUpdateRecClick();
  const auto prompts = TakePrompts();
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].Text, QStringLiteral("Update record ''word''?"));
  EXPECT_EQ(Dictionary().RecordCount(), 0);
  EXPECT_EQ(Services.Status[0], QStringLiteral("#0"));
}

// Which sound an update or an add stores.
TEST_F(CardPagesTest, UpdateKeepsTheStoredSoundWithCardSoundsOff) {
  const std::string one = Mp3("ref_mono16_8k.mp3"), two = Mp3("ref_stereo16_16k.mp3");
  AddSoundCard(u"one", "1", one);
  AddSoundCard(u"two", "2", two);
  const auto soundOf = [this](int i) { return CardSegment(Read(i).Blob, Read(i).Offsets, kSegSound); };

  // Card sounds off: the shown card's sound is not loaded, yet the update keeps it.
  Cards->ShowCardAt(0, cpAll);
  ASSERT_EQ(State.Player.CardSound().Size(), 0);
  Translation->SetText(QStringLiteral("uno"));
  TMessageBox::setNextAnswer(QMessageBox::Ok);
  Cards->tbUpdateRecClick();
  EXPECT_EQ(soundOf(0), one);
  EXPECT_EQ(CardSegment(Read(0).Blob, Read(0).Offsets, kSegTranslation), "uno");

  // Card sounds on: an added card takes the sound of the card shown last.
  State.Sound.AutoPlay = true;
  Cards->ShowCardAt(1, cpAll);
  Cards->tbNewRecClick();
  Fill(QStringLiteral("three"), QStringLiteral("3"), QStringLiteral("[]"));
  Cards->tbAddRecClick();
  EXPECT_EQ(soundOf(1), two);

  // A sound removed (as the sound page's remove button does) is removed from the card.
  Cards->ShowCardAt(0, cpAll);
  State.Player.ClearCardSound();
  TMessageBox::setNextAnswer(QMessageBox::Ok);
  Services.Log.clear();
  State.DebugLevel = 1;
  Cards->tbUpdateRecClick();
  EXPECT_EQ(soundOf(0), "");
  EXPECT_EQ(Services.Log.filter(QStringLiteral("hashsum#2")).size(), 0);

  // An update with a sound logs its digest.
  Cards->ShowCardAt(1, cpAll);
  Translation->SetText(QStringLiteral("tres"));
  TMessageBox::setNextAnswer(QMessageBox::Ok);
  Cards->tbUpdateRecClick();
  ASSERT_EQ(Services.Log.filter(QStringLiteral("hashsum#2")).size(), 1);
  EXPECT_EQ(Services.Log.filter(QStringLiteral("hashsum#2"))[0].size(), 12 + 32);
}

// The sound import of the sound page runs when the sound-file field holds a path: the
// added card stores the sound that the import encoded.
TEST_F(CardPagesTest, AddImportsTheSoundFileFieldFirst) {
  int imports = 0;
  TCardControls controls = Controls();
  controls.ImportChosenSound = [&] {
    ++imports;
    return Sound->ImportChosenFile();
  };
  MakeCards(controls);
  const QString file = QStringLiteral(ORVANA_TEST_DATA "/sound/tone_22k.ogg");
  SoundFile->SetFileName(file);
  Fill(QStringLiteral("tone"), QString(), QStringLiteral("[]"));
  Cards->tbAddRecClick();
  EXPECT_EQ(imports, 1);
  EXPECT_EQ(State.Sound.FileName, file);
  EXPECT_EQ(SoundFile->FileName(), QString());
  // The stored sound is the import's MP3 encoding: it decodes to the file's length.
  TMemoryStream stored, wave;
  const std::string bytes = CardSegment(Read(0).Blob, Read(0).Offsets, kSegSound);
  ASSERT_FALSE(bytes.empty());
  stored.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  stored.SetPosition(0);
  DecodeStreamToWave(wave, stored, simOriginal, 0);
  wave.SetPosition(0);
  PCMWAVEFORMAT format{};
  ReadWaveFormat(wave, format);
  ASSERT_GT(format.nSamplesPerSec, 0u);
  EXPECT_NEAR(double(GetWaveSampleCount(wave)) / format.nSamplesPerSec, Sound->Duration(), 0.1);
}

TEST_F(CardPagesTest, ToolbarStatesNavigationAndRemoval) {
  for (const char16_t* key : {u"a", u"b", u"c"}) AddCard(Dictionary(), key, "x", u"[]");
  Cards->ShowCardAt(0, cpAll);

  // The two states of the tool bar.
  Pages->SetActivePage(SoundSheet);
  Cards->tbNewRecClick();
  for (int i = 0; i < kCardButtonCount; ++i) EXPECT_EQ(Buttons[i]->isEnabled(), i == cbAddRec) << i;
  EXPECT_EQ(Pages->ActivePage(), WordSheet);
  EXPECT_EQ(HeadWord->Text(), QString());
  EXPECT_EQ(Transcription->Text(), QStringLiteral("[]"));
  EXPECT_TRUE(Cards->SetCardButtons(true));
  for (int i = 0; i < kCardButtonCount; ++i) EXPECT_EQ(Buttons[i]->isEnabled(), i != cbAddRec) << i;
  Cards->ShowCardAt(0, cpAll);

  // Navigation shows the card it reaches; a step that cannot move changes nothing.
  struct {
    void (TCardPages::*Click)();
    const char* Number;
  } const steps[] = {{&TCardPages::tbPriorRecClick, "#1"}, {&TCardPages::tbNextRecClick, "#2"},
                     {&TCardPages::tbLastRecClick, "#3"},  {&TCardPages::tbNextRecClick, "#3"},
                     {&TCardPages::tbFirstRecClick, "#1"}, {&TCardPages::tbNextRecClick, "#2"}};
  for (const auto& step : steps) {
    ((*Cards).*step.Click)();
    EXPECT_EQ(Services.Status[0], QLatin1String(step.Number));
    EXPECT_EQ(HeadWord->Text(), QString(QChar(u'a' + Services.Status[0].mid(1).toInt() - 1)));
  }

  // Removing the current card asks with its head word; Cancel keeps it.
  TMessageBox::setNextAnswer(QMessageBox::Cancel);
  Cards->tbDelRecClick();
  auto prompts = TakePrompts();
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].Text, QStringLiteral("Remove current record ''b''?"));
  EXPECT_EQ(Dictionary().RecordCount(), 3);
  TMessageBox::setNextAnswer(QMessageBox::Ok);
  Cards->tbDelRecClick();
  EXPECT_EQ(Keys(), (std::vector<std::u16string>{u"a", u"c"}));
  EXPECT_EQ(HeadWord->Text(), QStringLiteral("c"));

  TMessageBox::setNextAnswer(QMessageBox::Ok);
  Cards->tbDelAllRecsClick();
  prompts = TakePrompts();
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[1].Text, QStringLiteral("Remove all records?"));
  EXPECT_EQ(Dictionary().RecordCount(), 0);
  EXPECT_EQ(Services.Status[0], QStringLiteral("#0"));
  EXPECT_EQ(HeadWord->Text(), QString());

  // Both removals on an empty dictionary: prompt 1 as a warning.
  Prompt.SetDlgType(TMsgDlgType::mtConfirmation);
  Cards->tbDelRecClick();
  Cards->tbDelAllRecsClick();
  prompts = TakePrompts();
  ASSERT_EQ(prompts.size(), 2u);
  for (const auto& p : prompts) {
    EXPECT_EQ(p.Text, QStringLiteral("Attention!\r\nKey field is empty!"));
    EXPECT_EQ(p.Icon, QMessageBox::Warning);
  }
}

TEST_F(CardPagesTest, SearchBoxMovesToTheNearestCard) {
  for (const char16_t* key : {u"apple", u"banana", u"band", u"cherry"}) AddCard(Dictionary(), key, "x", u"[]");
  struct {
    const char* Text;
    const char* Shown;
  } const cases[] = {{"ban", "banana"}, {"band", "band"}, {"bz", "band"},  {"Apple", "apple"},
                     {"0", "apple"},    {"zzz", "cherry"}, {"c", "cherry"}};
  for (const auto& c : cases) {
    Search->SetText(QString::fromLatin1(c.Text));
    Cards->ElEdit4Change();
    EXPECT_EQ(HeadWord->Text(), QLatin1String(c.Shown)) << c.Text;
  }
  // An empty search text moves nowhere.
  Search->Clear();
  Cards->ElEdit4Change();
  EXPECT_EQ(HeadWord->Text(), QStringLiteral("cherry"));
}

TEST_F(CardPagesTest, IpaButtonsTypeTheirCharacterAtTheCaret) {
  Transcription->SetText(QStringLiteral("[]"));
  Transcription->SetSelection(1, 0);
  for (const int index : {7, 0, 16}) Cards->ElToolButton1Click(index);
  EXPECT_EQ(Transcription->Text(), QStringLiteral("[\u019F\u0254\u02A4]"));
  Cards->ElToolButton1Click(17);  // no such button
  EXPECT_EQ(Transcription->Text(), QStringLiteral("[\u019F\u0254\u02A4]"));
}

}  // namespace
