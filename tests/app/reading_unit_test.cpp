// The reading modes unit without the main window: made as the window makes it, on a frame
// of the controls the window lends it, with a working dictionary of its own, recording
// services, its signals recorded, and the parts of the cards it makes the card on screen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include "app/core/CardBlob.h"
#include "app/reading/ReadingModes.h"
#include "platform/audio/Bass.h"
#include "platform/richview/RichView.h"
#include "platform/ui/ElHTMLHint.h"
#include "platform/ui/ElPanel.h"
#include "platform/ui/ElTrackBar.h"
#include "sound/DecodeSampleData.h"
#include "sound/WavFile.h"
#include "tests/app/store_fixtures.h"
#include "tests/app/app_fixtures.h"
#include "tests/app/editor_pointer.h"
#include "tests/app/fake_services.h"
#include "tests/app/unit_frame.h"
#include "tests/platform/ui_test_app.h"

namespace {

const QStringList kDocumentMenus = {"miFile", "miEdit", "miFont", "miParagraph", "miFormat", "miInsert", "miTable"};

class ReadingUnitTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(Folder.isValid());
    Services.UITexts = {{0, QStringLiteral("Original source")},
                        {1, QStringLiteral("Editing the source")},
                        {4, QStringLiteral("Position")}};
  }
  void TearDown() override {
    Reading.reset();
    // Every handler ran to its end: none raised into the error box.
    EXPECT_TRUE(TMessageBox::answered().empty());
    UiTest::TearDown();
  }

  // "Common (EN)" as the working dictionary, with cards of these keys, translations
  // (cp1251) and transcriptions.
  void OpenDictionary(const std::vector<std::tuple<std::u16string, std::string, std::u16string>>& cards) {
    OpenStorePair(State.Quarrin1, Folder.path() + QLatin1Char('/'), QStringLiteral("en"), QStringLiteral("Common (EN)"));
    for (const auto& [key, translation, transcription] : cards)
      AddCard(State.Quarrin1, key, translation, transcription);
  }

  // The unit as the window makes it, its signals recorded, the text's paragraphs in its
  // editor, the frame shown.
  void Make(const QStringList& paragraphs) {
    Reading = TFeatureUnits::MakeReadingModes(State, Services, Frame.Parts());
    QObject::connect(&State.CurrentCard, &TCurrentCard::Changed, [this](TCardPart part) { Parts.push_back(part); });
    QObject::connect(Reading.get(), &TReadingModes::ReleaseCardSound, [this] { ++Releases; });
    QObject::connect(Reading.get(), &TReadingModes::EditingSwitched, [this](bool editing) { Switches.push_back(editing); });
    Editor = Reading->Editor();
    for (const QString& paragraph : paragraphs)
      Editor->AddNLW(paragraph, 0, 0);
    Editor->Format();
    Frame.Window.show();
    QApplication::processEvents();
  }

  uint8_t Mode() const { return State.StudyState.ReadingMode; }
  bool Checked(const char* item) { return Frame.MenuItem(item)->Checked(); }
  // One tick of the stepping timer, through the window's handler adapter.
  void Tick() { emit Reading->TimerStep().Timer(); }
  void Hover(const QString& word) { SendMouse(*Editor, QEvent::MouseMove, PointOfWord(*Editor, word)); }
  QString Selected() const { return Editor->GetSelTextW(); }
  // Whether the stepping cursor stands before the document's first item.
  bool AtTheStart() const {
    const TReadingSelection& s = Reading->Stepping().ReadingSelection;
    const int offs = Editor->RVData().GetOffsBeforeItem(0);
    return s.StartItemNo == 0 && s.StartOffs == offs && s.EndItemNo == 0 && s.EndOffs == offs;
  }

  QTemporaryDir Folder;
  TAppState State;
  TFakeServices Services;
  TUnitFrame Frame;
  std::unique_ptr<TReadingModes> Reading;
  TRichViewEdit* Editor = nullptr;
  std::vector<TCardPart> Parts;
  int Releases = 0;
  std::vector<bool> Switches;
};

// The unit fills the sheet with its page and sets its own start: idle reading, the normal
// tempo, the full page and hover hints, whatever the controls, menus and stored mode held.
TEST_F(ReadingUnitTest, ANewUnitStartsIdleAtTheNormalTempoOnTheFullPageWithHints) {
  for (const char* item : {"smiQuick", "smiNormal", "smiSlow", "smiVSlow", "miCurPara", "miFullPage", "miShowHints",
                           "miHideHints"})
    Frame.MenuItem(item)->SetChecked(item != std::string_view("smiNormal"));
  State.StudyState.ReadingMode = rmSkimmo;
  Make({QStringLiteral("one two")});
  for (QWidget* control : {static_cast<QWidget*>(Editor), static_cast<QWidget*>(Reading->CardPanel()),
                           static_cast<QWidget*>(Reading->Slider()), Reading->Ruler()})
    EXPECT_TRUE(Frame.ReadingSheet->isAncestorOf(control)) << control->objectName().toStdString();
  EXPECT_EQ(Mode(), rmIdle);
  EXPECT_EQ(Reading->ReadingFrame(), rfFullPage);
  EXPECT_EQ(Reading->Stepping().ExtraPause, 500);
  EXPECT_EQ(Reading->Slider()->Position(), 500);
  for (const char* item : {"smiQuick", "smiNormal", "smiSlow", "smiVSlow", "miCurPara", "miFullPage", "miShowHints",
                           "miHideHints"})
    EXPECT_EQ(Checked(item), item == std::string_view("smiNormal") || item == std::string_view("miFullPage") ||
                                 item == std::string_view("miShowHints"))
        << item;
  EXPECT_TRUE(AtTheStart());
  // Idle reading looks it: the text read-only, no ruler, no card panel, no document menus.
  EXPECT_TRUE(Editor->isReadOnly());
  EXPECT_EQ(Editor->contextMenuPolicy(), Qt::NoContextMenu);
  EXPECT_TRUE(Reading->Ruler()->isHidden());
  EXPECT_TRUE(Reading->CardPanel()->isHidden());
  for (const QString& menu : kDocumentMenus)
    EXPECT_FALSE(Frame.MenuItem(menu)->Enabled()) << menu.toStdString();
}

// Editing begins in the middle of a stepping run: the stepping state starts over, the card
// at the cursor shows whole after its sound was let go, the editor, the card panel and the
// document menus open, the reading buttons close; the way back closes them again.
TEST_F(ReadingUnitTest, SwitchingToEditingAndBack) {
  OpenDictionary({{u"house", "home", u"[]"}});
  Make({QStringLiteral("The house stands.")});
  Frame.MenuItem("miCurPara")->Click();
  Frame.ReadStep->click();
  Tick();
  Tick();
  ASSERT_EQ(Selected(), QStringLiteral("house"));
  ASSERT_EQ(Parts, std::vector<TCardPart>{cpSound});
  Reading->Slider()->SetPosition(1750);
  Reading->ElTrackBar1Track(1750);
  Frame.Progress->SetValues(66, 66, 100, false);

  Frame.Redirect->click();
  EXPECT_EQ(Switches, std::vector<bool>{true});
  EXPECT_EQ(Releases, 1);
  EXPECT_EQ(Parts, (std::vector<TCardPart>{cpSound, cpAll}));
  EXPECT_EQ(Mode(), rmEditing);
  EXPECT_FALSE(Editor->isReadOnly());
  EXPECT_FALSE(Reading->CardPanel()->isHidden());
  EXPECT_FALSE(Reading->Ruler()->isHidden());
  for (const QString& menu : kDocumentMenus)
    EXPECT_TRUE(Frame.MenuItem(menu)->Enabled()) << menu.toStdString();
  for (TElToolButton* button : {Frame.ReadStep, Frame.ReadReplay, Frame.ReadStop})
    EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
  EXPECT_EQ(Frame.Redirect->ImageIndex(), 1);
  EXPECT_EQ(Frame.ReadingSheet->ImageIndex(), 1);
  EXPECT_EQ(Frame.ReadingSheet->Caption(), QStringLiteral("Editing the source"));
  EXPECT_FALSE(Reading->TimerStep().Enabled());
  EXPECT_FALSE(Reading->TimerReplay().Enabled());
  EXPECT_EQ(Reading->Stepping().WordIndex, 0);
  EXPECT_TRUE(AtTheStart());
  EXPECT_EQ(Reading->Stepping().ExtraPause, 500);
  EXPECT_EQ(Reading->Slider()->Position(), 500);
  EXPECT_EQ(Frame.Progress->LightValue(), 0);
  EXPECT_EQ(State.ProgressPercent, 0);

  Frame.Redirect->click();
  EXPECT_EQ(Switches, (std::vector<bool>{true, false}));
  EXPECT_EQ(Releases, 1);
  EXPECT_EQ(Parts.size(), 2u);
  EXPECT_EQ(Mode(), rmIdle);
  EXPECT_TRUE(Editor->isReadOnly());
  EXPECT_TRUE(Reading->CardPanel()->isHidden());
  EXPECT_TRUE(Reading->Ruler()->isHidden());
  for (const QString& menu : kDocumentMenus)
    EXPECT_FALSE(Frame.MenuItem(menu)->Enabled()) << menu.toStdString();
  for (TElToolButton* button : {Frame.ReadStep, Frame.ReadReplay, Frame.ReadStop})
    EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
  EXPECT_EQ(Frame.Redirect->ImageIndex(), 0);
  EXPECT_EQ(Frame.ReadingSheet->Caption(), QStringLiteral("Original source"));
  EXPECT_EQ(Reading->ReadingFrame(), rfFullPage);
  EXPECT_TRUE(Checked("miFullPage") && !Checked("miCurPara"));
  EXPECT_TRUE(Checked("miUsualRead") && !Checked("miSkimmoRead"));
}

// Without a dictionary, or with an empty one, editing begins without a card to show.
TEST_F(ReadingUnitTest, EditingWithoutCardsAsksForNoCard) {
  Make({QStringLiteral("The house")});
  Frame.Redirect->click();
  Frame.Redirect->click();
  OpenDictionary({});
  Frame.Redirect->click();
  EXPECT_TRUE(Parts.empty());
  EXPECT_EQ(Releases, 2);
  EXPECT_EQ(Switches, (std::vector<bool>{true, false, true}));
}

// One look-up per word: the card is asked for once, with its transcription and sound; the
// status line and the bubble show the word, the transcription and the translation as
// text. A word without a card shows nothing and keeps the status line.
TEST_F(ReadingUnitTest, HoverLooksUpAWordOnceAndShowsItsCardAsText) {
  OpenDictionary({{u"house", "home", u"[]"}, {u"r&d", "x<y & z>w@lab", u"[a<b>&c]"}});
  Make({QStringLiteral("Our r&d house works.")});
  const QString head = QStringLiteral(
      "<html><img src=\"Image0\"> <b><font color=\"#AE0800\" face=\"Microsoft Sans Serif\" size=\"14\">");
  Hover(QStringLiteral("r&d"));
  EXPECT_EQ(Parts, std::vector<TCardPart>{cpTranscriptionSound});
  EXPECT_EQ(State.Quarrin1.RecNo(), 1);
  EXPECT_EQ(Services.Status[1], head + QStringLiteral("r&amp;d<font color=\"#006078\"> [a&lt;b&gt;&amp;c]\r\n"
                                                      "<font color=\"#000000\"> x&lt;y &amp; z&gt;w lab</font></b>"));
  EXPECT_EQ(Reading->HoverHint().Hint(), head + QStringLiteral("r&amp;d</b><br><font color=\"#3F3F3F\" >"
                                                               "[a&lt;b&gt;&amp;c]\r\n<br><font color=\"#006078\">"
                                                               "x&lt;y &amp; z&gt;w@lab</font>"));
  EXPECT_TRUE(Reading->HoverHint().isVisible());
  // The same word again asks for nothing.
  Hover(QStringLiteral("r&d"));
  EXPECT_EQ(Parts.size(), 1u);

  const QString status = Services.Status[1];
  for (const char* word : {"Our", "works"}) {
    Hover(QString::fromLatin1(word));
    EXPECT_EQ(Parts.size(), 1u) << word;
    EXPECT_EQ(Services.Status[1], status) << word;
    EXPECT_FALSE(Reading->HoverHint().isVisible()) << word;
  }
  Hover(QStringLiteral("house"));
  EXPECT_EQ(Parts, (std::vector<TCardPart>{cpTranscriptionSound, cpTranscriptionSound}));
  EXPECT_TRUE(Services.Status[1].contains(QStringLiteral("> home</font></b>")));
}

// Each tick selects the next word; a word with a card asks for its sound, one without asks
// for nothing; the progress follows the words; the tick after the last word ends the run.
TEST_F(ReadingUnitTest, SteppingSelectsTheWordsInOrderAndTheEndResets) {
  OpenDictionary({{u"one", "1", u"[]"}, {u"three", "3", u"[]"}});
  Make({QStringLiteral("one two three")});
  Frame.ReadStep->click();
  EXPECT_EQ(Mode(), rmUsual);
  EXPECT_TRUE(Reading->TimerStep().Enabled());
  EXPECT_EQ(Reading->Stepping().WordCountPlusOne, 4);
  struct TStep {
    const char* Word;
    int Progress;
    size_t Parts;  // the parts asked for so far
  };
  const TStep steps[] = {{"one", 33, 1}, {"two", 66, 1}, {"three", 100, 2}};
  for (const TStep& step : steps) {
    Tick();
    EXPECT_EQ(Selected(), QString::fromLatin1(step.Word));
    EXPECT_EQ(State.ProgressPercent, step.Progress) << step.Word;
    EXPECT_EQ(Frame.Progress->LightValue(), step.Progress) << step.Word;
    EXPECT_EQ(Parts.size(), step.Parts) << step.Word;
    EXPECT_TRUE(Services.Status[1].contains(QStringLiteral("Position"))) << step.Word;
  }
  EXPECT_EQ(Parts, (std::vector<TCardPart>{cpSound, cpSound}));
  // Cards without a sound wait the plain second.
  EXPECT_EQ(Reading->TimerStep().Interval(), 1000);

  Tick();
  EXPECT_EQ(Mode(), rmIdle);
  EXPECT_FALSE(Reading->TimerStep().Enabled());
  EXPECT_EQ(Reading->Stepping().WordIndex, 0);
  EXPECT_TRUE(AtTheStart());
  EXPECT_FALSE(Editor->SelectionExists());
  EXPECT_EQ(State.ProgressPercent, 0);
  EXPECT_EQ(Frame.Progress->LightValue(), 0);
  EXPECT_EQ(Reading->Stepping().ExtraPause, 500);
  EXPECT_TRUE(Frame.ReadReplay->isEnabled());
  EXPECT_EQ(Frame.ReadStep->ImageIndex(), 2);
  EXPECT_EQ(Parts.size(), 2u);
}

// Each item of the reading button's menus ticks itself alone in its group and sets what it
// stands for.
// A step waits for the card on screen's sound, then the pause; a card without a sound
// waits nothing (the caller takes the plain second).
TEST_F(ReadingUnitTest, TheStepIntervalIsTheCardSoundsLengthAndThePause) {
  ASSERT_NE(BASS_Init(-1, 44100, 0, nullptr, nullptr), BASS_FALSE);
  const std::string sound = ReadFileBytes(QStringLiteral(ORVANA_TEST_DATA "/sound/ref_mono16_8k.mp3"));
  ASSERT_FALSE(sound.empty());
  OpenDictionary({});
  ASSERT_TRUE(AddCardRecord(State.Quarrin1, u"one", BuildCard("1", 1252, sound, u"[one]")));
  AddCard(State.Quarrin1, u"two", "2", u"[two]");
  Make({QStringLiteral("one two")});
  // The sound's length as its decoded samples give it.
  TMemoryStream mp3, wave;
  mp3.SetBytes(sound);
  DecodeStreamToWave(wave, mp3, simOriginal, 0);
  wave.SetPosition(0);
  PCMWAVEFORMAT format{};
  ReadWaveFormat(wave, format);
  ASSERT_GT(format.nSamplesPerSec, 0u);
  const double ms = 1000.0 * static_cast<double>(GetWaveSampleCount(wave)) / format.nSamplesPerSec;

  State.CurrentCard.Show(0);
  Reading->Stepping().ExtraPause = 0;
  EXPECT_NEAR(Reading->StepInterval(), ms, 60);
  Reading->Stepping().ExtraPause = 1750;
  EXPECT_NEAR(Reading->StepInterval(), ms + 1750, 60);
  State.CurrentCard.Show(1);
  EXPECT_EQ(Reading->StepInterval(), 0);
  BASS_Free();
}

TEST_F(ReadingUnitTest, EveryMenuItemTicksItselfAloneAndSetsItsValue) {
  Make({QStringLiteral("one two")});
  const QStringList tempo = {"smiQuick", "smiNormal", "smiSlow", "smiVSlow"};
  const QStringList frame = {"miCurPara", "miFullPage"};
  const QStringList kind = {"miSkimmoRead", "miUsualRead"};
  const QStringList hints = {"miShowHints", "miHideHints"};
  struct TCase {
    const char* Item;
    QStringList Group;
    std::function<bool()> Holds;
  };
  const TCase cases[] = {
      {"smiVSlow", tempo, [&] { return Reading->Stepping().ExtraPause == 3000 && Reading->Slider()->Position() == 3000; }},
      {"smiQuick", tempo, [&] { return Reading->Stepping().ExtraPause == 0 && Reading->Slider()->Position() == 0; }},
      {"smiSlow", tempo, [&] { return Reading->Stepping().ExtraPause == 1750 && Reading->Slider()->Position() == 1750; }},
      {"smiNormal", tempo, [&] { return Reading->Stepping().ExtraPause == 500 && Reading->Slider()->Position() == 500; }},
      {"miCurPara", frame, [&] { return Reading->ReadingFrame() == rfCurrentParagraph; }},
      {"miFullPage", frame, [&] { return Reading->ReadingFrame() == rfFullPage; }},
      {"miSkimmoRead", kind, [&] { return Mode() == rmSkimmo; }},
      {"miUsualRead", kind, [&] { return Mode() == rmUsual; }},
      {"miHideHints", hints, [&] { return !State.StudyState.ShowHoverHints; }},
      {"miShowHints", hints, [&] { return State.StudyState.ShowHoverHints; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Item);
    Frame.MenuItem(c.Item)->Click();
    EXPECT_TRUE(c.Holds());
    for (const QString& item : c.Group)
      EXPECT_EQ(Frame.MenuItem(item)->Checked(), item == QLatin1String(c.Item)) << item.toStdString();
  }
}

// After the window announces its close the stepping has stopped, the bubble is gone, and
// no control's event reaches a handler any more.
TEST_F(ReadingUnitTest, AfterTheCloseSteppingHasStoppedAndNoHandlerRuns) {
  OpenDictionary({{u"one", "1", u"[]"}, {u"two", "2", u"[]"}});
  Make({QStringLiteral("one two one")});
  Frame.MenuItem("miSkimmoRead")->Click();
  Frame.ReadStep->click();
  Tick();
  ASSERT_TRUE(Reading->HoverHint().isVisible());
  Reading->TimerReplay().SetEnabled(true);

  State.Life.Close();
  EXPECT_FALSE(Reading->TimerStep().Enabled());
  EXPECT_FALSE(Reading->TimerReplay().Enabled());
  EXPECT_FALSE(Reading->HoverHint().isVisible());
  EXPECT_EQ(Mode(), rmIdle);
  EXPECT_EQ(Reading->Stepping().WordIndex, 0);
  EXPECT_TRUE(AtTheStart());
  EXPECT_FALSE(Editor->SelectionExists());
  EXPECT_EQ(Frame.ReadStep->ImageIndex(), 2);

  const size_t parts = Parts.size();
  const QString status = Services.Status[1];
  const std::function<void()> events[] = {
      [&] { emit Reading->TimerStep().Timer(); },
      [&] { emit Reading->TimerReplay().Timer(); },
      [&] { Frame.ReadStep->click(); },
      [&] { Frame.ReadReplay->click(); },
      [&] { Frame.ReadStop->click(); },
      [&] { Frame.Redirect->click(); },
      [&] { Frame.MenuItem("smiVSlow")->Click(); },
      [&] { Frame.MenuItem("miCurPara")->Click(); },
      [&] { Frame.MenuItem("miHideHints")->Click(); },
      [&] { Hover(QStringLiteral("two")); },
  };
  for (size_t i = 0; i < std::size(events); ++i) {
    SCOPED_TRACE(i);
    events[i]();
    EXPECT_EQ(Mode(), rmIdle);
    EXPECT_FALSE(Reading->TimerStep().Enabled());
    EXPECT_FALSE(Reading->TimerReplay().Enabled());
    EXPECT_FALSE(Editor->SelectionExists());
    EXPECT_EQ(Parts.size(), parts);
    EXPECT_EQ(Services.Status[1], status);
    EXPECT_TRUE(Switches.empty());
    EXPECT_EQ(Reading->Stepping().ExtraPause, 500);
    EXPECT_EQ(Reading->ReadingFrame(), rfFullPage);
    EXPECT_TRUE(State.StudyState.ShowHoverHints);
  }
}

}  // namespace
