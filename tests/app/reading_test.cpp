// The reading modes in the real main window: the hover look-up with its bubble and status
// line, the stepping with its intervals, progress and status line, replay, the
// current-paragraph frame, clicks while stepping, and switching to editing and back.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTextBlock>
#include <QTimer>

#include <functional>


#include "app/reading/ReadingModes.h"
#include "platform/core/IniFiles.h"
#include "platform/core/Registry.h"
#include "platform/ui/ElBiProgressBar.h"
#include "platform/ui/ElEdit.h"
#include "platform/ui/ElHTMLHint.h"
#include "platform/ui/ElMenus.h"
#include "platform/ui/ElPageControl.h"
#include "platform/ui/ElStatusBar.h"
#include "platform/ui/ElToolbar.h"
#include "platform/ui/ElTrackBar.h"
#include "platform/ui/HTMLDocument.h"
#include "platform/ui/Timer.h"
#include "tests/app/app_fixtures.h"
#include "tests/app/editor_pointer.h"
#include "tests/app/window_fixture.h"

namespace {

const QString kHead = QStringLiteral(
    "<html><img src=\"Image0\"> <b><font color=\"#AE0800\" face=\"Microsoft Sans Serif\" size=\"14\">");

struct TCardSpec {
  std::u16string Key;
  std::string Translation;  // cp1252
  std::string Sound;        // MP3 bytes
  std::u16string Transcription;
};

class ReadingTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    QDir().mkpath(ExeDirPath + QStringLiteral("langs"));
    TMemIniFile en((ExeDirPath + QStringLiteral("langs/en.lng")).toStdString());
    en.WriteString("Hint", "0041", "Original source");
    en.WriteString("Hint", "0042", "Editing the source");
    en.WriteString("Hint", "0044", "Pause after each word: %d ms");
    en.WriteString("Hint", "0045", "Position");
    en.UpdateFile();
  }
  void StepOverALostStore();
  // Opens the window on store/en/story.txt with these cards in "Common (EN)".
  void Start(const QString& text, const std::vector<TCardSpec>& cards) {
    {
      TDBQuarrin dictionary;
      OpenStorePair(dictionary, ExeDirPath, QStringLiteral("en"), QStringLiteral("Common (EN)"));
      for (const TCardSpec& c : cards)
        ASSERT_TRUE(AddCardRecord(dictionary, c.Key, BuildCard(c.Translation, 1252, c.Sound, c.Transcription)));
    }
    WriteUtf16(ExeDirPath + QStringLiteral("store/en/story.txt"), text);
    WriteRegString("LastDoc", "DirPath", (ExeDirPath + QStringLiteral("store/en/story.txt")).toStdString());
    ASSERT_NO_FATAL_FAILURE(WindowTest::Start());
    Form->resize(900, 700);
    Form->show();
    QApplication::processEvents();
    Editor = Form->findChild<TRichViewEdit*>(QStringLiteral("RichViewEdit1"));
    ASSERT_NE(Editor, nullptr);
  }

  TElToolButton* Button(const char* name) const { return Control<TElToolButton>(name); }
  QString StatusHtml() const { return Control<TElStatusBar>("ElStatusBar1")->Panels(1).Text(); }
  TElHTMLHintWindow& Bubble() const { return Form->Reading().HoverHint(); }
  uint8_t Mode() const { return Form->State().StudyState.ReadingMode; }

  QPoint PointOf(const QString& word, int n = 0) const { return PointOfWord(*Editor, word, n); }
  void Send(QEvent::Type type, const QPoint& p) { SendMouse(*Editor, type, p); }
  void Hover(const QString& word, int n = 0) { Send(QEvent::MouseMove, PointOf(word, n)); }
  void Click(const QString& word) {
    Send(QEvent::MouseButtonPress, PointOf(word));
    Send(QEvent::MouseButtonRelease, PointOf(word));
  }
  // One step as the timer would run it (the test runs no event loop while stepping).
  void Tick() { Form->Reading().TimerStepTimer(); }
  int Progress() const { return Control<TElBiProgressBar>("ElBiProgressBar1")->LightValue(); }
  QString Selected() const { return Editor->GetSelTextW(); }

  TRichViewEdit* Editor = nullptr;
};

const std::string& Tone() {
  static const std::string bytes = ReadFileBytes(QStringLiteral(ORVANA_TEST_DATA "/sound/tone_22k.mp3"));
  EXPECT_FALSE(bytes.empty());
  return bytes;
}

TEST_F(ReadingTest, HoverShowsTheCardInTheBubbleAndTheStatusBarAndPlaysItsSound) {
  Start(QStringLiteral("The House stands by the water."),
        {{u"house", "home @building", Tone(), u"[ha\u028As||hause]"}, {u"water", "liquid", "", u"[w\u0254t\u0259]"}});
  Hover(QStringLiteral("House"));
  EXPECT_EQ(Form->Reading().HoverWord(), QStringLiteral("House"));
  EXPECT_EQ(Form->Reading().LastCardPart(), cpTranscriptionSound);
  // The transcription as the card page shows it, "||" as ";"; the bubble keeps the "@".
  const QString transcription = QStringLiteral("[ha\u028As;hause]\r\n");
  EXPECT_EQ(Bubble().Hint(), kHead + QStringLiteral("house</b><br><font color=\"#3F3F3F\" >") + transcription +
                                 QStringLiteral("<br><font color=\"#006078\">home @building</font>"));
  EXPECT_TRUE(Bubble().isVisible());
  EXPECT_EQ(StatusHtml(), kHead + QStringLiteral("house<font color=\"#006078\"> ") + transcription +
                              QStringLiteral("<font color=\"#000000\"> home  building</font></b>"));
  EXPECT_TRUE(Form->Reading().ApplicationHints());
  // The card is the current one and its sound plays.
  EXPECT_EQ(Form->Quarrin1.RecNo(), 0);
  ASSERT_NE(Form->State().Player.SoundChannel(), 0u);
  EXPECT_EQ(BASS_ChannelIsActive(Form->State().Player.SoundChannel()), BASS_ACTIVE_PLAYING);

  // Moving over the same word again changes nothing.
  Form->SetStatusHtml(QStringLiteral("kept"));
  Hover(QStringLiteral("House"));
  EXPECT_EQ(StatusHtml(), QStringLiteral("kept"));

  // With hover hints off the status bar still shows the card; the bubble stays hidden.
  Form->MenuItem(QStringLiteral("miHideHints"))->Click();
  EXPECT_FALSE(Form->State().StudyState.ShowHoverHints);
  EXPECT_TRUE(Form->MenuItem(QStringLiteral("miHideHints"))->Checked());
  EXPECT_FALSE(Form->MenuItem(QStringLiteral("miShowHints"))->Checked());
  Hover(QStringLiteral("water"));
  EXPECT_TRUE(StatusHtml().contains(QStringLiteral("> liquid</font></b>")));
  EXPECT_FALSE(Bubble().isVisible());
  EXPECT_EQ(Form->Quarrin1.RecNo(), 1);
  // A card without sound leaves nothing playing.
  EXPECT_EQ(Form->State().Player.SoundChannel(), 0u);
}

// Card texts holding "<", ">" and "&" show whole in the bubbles and the status line.
TEST_F(ReadingTest, CardTextsWithMarkupCharactersShowWhole) {
  Start(QStringLiteral("Our r&d works."), {{u"r&d", "x<y & z>w", "", u"[a<b>&c]"}});
  // Each text as the control renders it.
  const auto shows = [](const QString& html) {
    THTMLDocument document;
    document.SetText(html);
    const QString plain = document.toPlainText();
    for (const QString& text : {QStringLiteral("r&d"), QStringLiteral("[a<b>&c]"), QStringLiteral("x<y & z>w")})
      if (!plain.contains(text))
        return testing::AssertionFailure() << html.toStdString() << " lacks " << text.toStdString();
    return testing::AssertionSuccess();
  };
  Hover(QStringLiteral("r&d"));
  ASSERT_EQ(Form->Reading().HoverWord(), QStringLiteral("r&d"));
  EXPECT_TRUE(shows(Bubble().Hint()));
  EXPECT_TRUE(shows(StatusHtml()));
  // The skimmo bubble.
  Form->MenuItem(QStringLiteral("miSkimmoRead"))->Click();
  Button("tbReadStep")->click();
  Tick();
  Tick();
  ASSERT_EQ(Selected(), QStringLiteral("r&d"));
  EXPECT_TRUE(shows(Bubble().Hint()));
}

// An open menu stays uncovered: the skimmo bubble goes to the other side of the line, or
// waits while the menu is open.
TEST_F(ReadingTest, TheSkimmoBubbleLeavesAnOpenMenuUncovered) {
  Start(QStringLiteral("a a a a a a"), {{u"a", "letter", "", u"[ei]"}});
  Form->MenuItem(QStringLiteral("miSkimmoRead"))->Click();
  Button("tbReadStep")->click();
  Tick();
  ASSERT_TRUE(Bubble().isVisible());
  QMenu* tempo = Form->MenuItem(QStringLiteral("miTempo"))->SubMenu();
  ASSERT_NE(tempo, nullptr);
  tempo->popup(Bubble().geometry().topLeft());
  ASSERT_TRUE(tempo->isVisible());
  for (int i = 0; i < 3; ++i) {
    Tick();
    EXPECT_FALSE(Bubble().isVisible() && Bubble().geometry().intersects(tempo->geometry()))
        << "bubble " << Bubble().geometry().x() << "," << Bubble().geometry().y() << " menu "
        << tempo->geometry().x() << "," << tempo->geometry().y();
  }
  tempo->hide();
  Tick();
  EXPECT_TRUE(Bubble().isVisible());
}

// The bubble lies over the text under the word: the pointer moving onto it leaves the
// editor's widget, but not its text, so the bubble stays; leaving the text hides it.
TEST_F(ReadingTest, TheBubbleStaysWhileThePointerMovesOntoItAndHidesWhenItLeavesTheText) {
  Start(QStringLiteral("house"), {{u"house", "home", "", u"[]"}});
  Hover(QStringLiteral("house"));
  ASSERT_TRUE(Bubble().isVisible());
  EXPECT_TRUE(Bubble().testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_TRUE(Bubble().windowFlags().testFlag(Qt::WindowTransparentForInput));
  const QPoint onBubble = Bubble().geometry().topLeft() + QPoint(3, 3);
  ASSERT_TRUE(Editor->viewport()->rect().contains(Editor->viewport()->mapFromGlobal(onBubble)));
  QCursor::setPos(onBubble);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(Editor, &leave);
  EXPECT_TRUE(Bubble().isVisible());
  QCursor::setPos(Form->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(Editor, &leave);
  EXPECT_FALSE(Bubble().isVisible());
}

// A word near the screen's bottom right corner gets its bubble above the line and inside
// the screen, so the translation stays readable.
TEST_F(ReadingTest, TheBubbleOfAWordNearTheScreenEdgesStaysOnTheScreen) {
  Start(QStringLiteral("house"), {{u"house", "a building for people to live in", "", u"[ha\u028As]"}});
  const QRect screen = Form->screen()->availableGeometry();
  Form->resize(400, 300);
  Form->move(screen.right() - 120, screen.bottom() - 140);
  QApplication::processEvents();
  Hover(QStringLiteral("house"));
  ASSERT_TRUE(Bubble().isVisible());
  const QRect bubble = Bubble().geometry();
  EXPECT_TRUE(screen.contains(bubble)) << bubble.x() << "," << bubble.y() << " " << bubble.width() << "x"
                                       << bubble.height();
  // Above the word, not over it.
  const QRect word = QRect(Editor->viewport()->mapToGlobal(Editor->cursorRect().topLeft()), Editor->cursorRect().size());
  EXPECT_LE(bubble.bottom(), word.top());
}

TEST_F(ReadingTest, HoverOverAWordWithoutCardShowsNothingAndTriesAgain) {
  Start(QStringLiteral("house zzyzx"), {{u"house", "home", "", u"[]"}});
  Hover(QStringLiteral("house"));
  ASSERT_TRUE(Bubble().isVisible());
  const QString status = StatusHtml();
  Hover(QStringLiteral("zzyzx"));
  EXPECT_FALSE(Bubble().isVisible());
  EXPECT_EQ(StatusHtml(), status);
  // The tool tips stay off until a look-up finds a card; the last word found is kept.
  EXPECT_FALSE(Form->Reading().ApplicationHints());
  EXPECT_EQ(Form->Reading().HoverWord(), QStringLiteral("house"));
  // Nothing is remembered for the word without a card: the next move looks it up again,
  // and a card added meanwhile is found.
  AddCard(Form->Quarrin1, u"zzyzx", "found", u"[]");
  Hover(QStringLiteral("zzyzx"));
  EXPECT_TRUE(StatusHtml().contains(QStringLiteral("found")));
  EXPECT_TRUE(Form->Reading().ApplicationHints());
  // Leaving the editor hides the bubble.
  ASSERT_TRUE(Bubble().isVisible());
  Form->Reading().EditorMouseLeave();
  EXPECT_FALSE(Bubble().isVisible());
}

TEST_F(ReadingTest, LookUpsGiveTheTypedTextTheCharsetWithoutGrowingTheStyleSheet) {
  Start(QStringLiteral("house water house"), {{u"house", "home", "", u"[]"}, {u"water", "liquid", "", u"[]"}});
  Form->State().Charset = 204;
  const int styles = Form->RVStyle1.TextStyles.Count();
  Hover(QStringLiteral("house"));
  ASSERT_EQ(Form->RVStyle1.TextStyles.Count(), styles + 1);
  const TFontInfo& copy = Form->RVStyle1.TextStyles[styles];
  EXPECT_EQ(copy.Charset, 204);
  EXPECT_FALSE(copy.Standard);
  EXPECT_TRUE(copy.IsEqual(Form->RVStyle1.TextStyles[0], rvfiCharset));
  EXPECT_EQ(Editor->CurTextStyleNo(), styles);
  // Later look-ups, from words in the base style again, reuse that copy.
  for (const QString& word : {QStringLiteral("water"), QStringLiteral("house")}) {
    Hover(word, word == QStringLiteral("house") ? 1 : 0);
    EXPECT_EQ(Form->RVStyle1.TextStyles.Count(), styles + 1);
    EXPECT_EQ(Editor->CurTextStyleNo(), styles);
  }
  // A style of that charset that is not Unicode is taken as it is.
  TFontInfo ansi = Form->RVStyle1.TextStyles[0];
  ansi.Charset = 186;
  ansi.Unicode = false;
  const int ansiNo = Form->RVStyle1.TextStyles.Add(ansi);
  Form->Reading().SetCurrentStyleCharset(186);
  EXPECT_EQ(Editor->CurTextStyleNo(), ansiNo);
  EXPECT_EQ(Form->RVStyle1.TextStyles.Count(), ansiNo + 1);
}

TEST_F(ReadingTest, ThreeWordsStepWithTheirIntervalsProgressAndStatusLineThenEnd) {
  Start(QStringLiteral("one two three"), {{u"one", "1", Tone(), u"[]"}, {u"two", "2", "", u"[]"}});
  // "Very slowly": the slider's pause is added to a sound, never to the 1000 ms of a
  // card without one.
  Form->MenuItem(QStringLiteral("smiVSlow"))->Click();
  EXPECT_EQ(Form->Reading().Stepping().ExtraPause, 3000);
  EXPECT_EQ(Control<TElTrackBar>("ElTrackBar1")->Position(), 3000);
  EXPECT_TRUE(Form->MenuItem(QStringLiteral("smiVSlow"))->Checked());
  EXPECT_FALSE(Form->MenuItem(QStringLiteral("smiNormal"))->Checked());

  Button("tbReadStep")->click();
  EXPECT_EQ(Mode(), rmUsual);
  EXPECT_EQ(Button("tbReadStep")->ImageIndex(), 3);
  EXPECT_FALSE(Button("tbReadReplay")->isEnabled());
  EXPECT_TRUE(Form->Reading().TimerStep().Enabled());
  EXPECT_EQ(Form->Reading().Stepping().WordCountPlusOne, 4);
  EXPECT_EQ(Form->Reading().TimerStep().Interval(), 33);

  struct TStep {
    QString Word;
    int Progress;
  };
  const TStep steps[] = {{"one", 33}, {"two", 66}, {"three", 100}};
  std::vector<int> intervals;
  for (const TStep& step : steps) {
    Tick();
    EXPECT_EQ(Selected(), step.Word);
    EXPECT_EQ(Progress(), step.Progress) << step.Word.toStdString();
    EXPECT_EQ(Control<TElBiProgressBar>("ElBiProgressBar1")->DarkValue(), step.Progress);
    intervals.push_back(Form->Reading().TimerStep().Interval());
  }
  // one: its 1 s sound and 3000 ms; two: no sound, 1000 ms; three: no card, kept.
  EXPECT_NEAR(intervals[0], 4000, 30);
  EXPECT_EQ(intervals[1], 1000);
  EXPECT_EQ(intervals[2], 1000);
  EXPECT_EQ(Form->Reading().LastCardPart(), cpSound);
  EXPECT_EQ(StatusHtml(),
            QStringLiteral("<html><img src=\"Image0\"> <font face=\"Microsofr Sans Serif\" size=\"14\" "
                           "color=\"#AE0800\"><b>Position 0 : <font color=\"clBlue\">Position 14</b></font>"));

  // The fourth tick ends the reading.
  Tick();
  EXPECT_EQ(Mode(), rmIdle);
  EXPECT_FALSE(Form->Reading().TimerStep().Enabled());
  EXPECT_EQ(Progress(), 0);
  EXPECT_EQ(Form->State().ProgressPercent, 0);
  EXPECT_EQ(Form->Reading().Stepping().ExtraPause, 500);
  EXPECT_EQ(Button("tbReadStep")->ImageIndex(), 2);
  EXPECT_TRUE(Button("tbReadReplay")->isEnabled());
  EXPECT_TRUE(StatusHtml().contains(QStringLiteral("Position 0 : ")));
  EXPECT_FALSE(Editor->SelectionExists());
}

TEST_F(ReadingTest, SkimmoShowsABubblePerWordAndPausingReadsTheWordAgain) {
  Start(QStringLiteral("one two"), {{u"one", "first@single", "", u"[w\u028Cn||on]"}, {u"two", "second", "", u"[]"}});
  Form->MenuItem(QStringLiteral("miSkimmoRead"))->Click();
  EXPECT_EQ(Mode(), rmSkimmo);
  EXPECT_TRUE(Form->MenuItem(QStringLiteral("miSkimmoRead"))->Checked());
  EXPECT_FALSE(Form->MenuItem(QStringLiteral("miUsualRead"))->Checked());
  Button("tbReadStep")->click();
  EXPECT_EQ(Mode(), rmSkimmo);
  Tick();
  // The bubble's translation shows "@" as a blank, its transcription ";" for "||".
  EXPECT_TRUE(Bubble().isVisible());
  EXPECT_EQ(Bubble().Hint(), kHead + QStringLiteral("one</b><br><font color=\"#3F3F3F\" >[w\u028Cn;on]\r\n") +
                                 QStringLiteral("<br><font color=\"#006078\">first single</font>"));
  // Pause, then start again: the word at the pause is read once more.
  Button("tbReadStep")->click();
  EXPECT_FALSE(Form->Reading().TimerStep().Enabled());
  EXPECT_FALSE(Bubble().isVisible());
  EXPECT_EQ(Button("tbReadStep")->ImageIndex(), 2);
  Button("tbReadStep")->click();
  Tick();
  EXPECT_EQ(Selected(), QStringLiteral("one"));
  EXPECT_EQ(Progress(), 50);
  // The usual kind hides the bubble and shows none.
  Form->MenuItem(QStringLiteral("miUsualRead"))->Click();
  EXPECT_FALSE(Bubble().isVisible());
  Tick();
  EXPECT_EQ(Selected(), QStringLiteral("two"));
  EXPECT_FALSE(Bubble().isVisible());
}

TEST_F(ReadingTest, ReplayStartsOverAfterTheLastWord) {
  Start(QStringLiteral("one two three"), {{u"two", "2", "", u"[]"}});
  // Before the first start replay does nothing.
  Button("tbReadReplay")->click();
  EXPECT_FALSE(Form->Reading().TimerReplay().Enabled());
  Button("tbReadStep")->click();
  for (int i = 0; i < 4; ++i)
    Tick();
  ASSERT_EQ(Mode(), rmIdle);

  Button("tbReadReplay")->click();
  EXPECT_EQ(Mode(), rmUsual);
  EXPECT_TRUE(Form->Reading().TimerReplay().Enabled());
  EXPECT_FALSE(Button("tbReadReplay")->isEnabled());
  EXPECT_EQ(Button("tbReadStep")->ImageIndex(), 3);
  Form->Reading().TimerReplayTimer();
  EXPECT_TRUE(Form->Reading().TimerStep().Enabled());
  for (int i = 0; i < 3; ++i)
    Tick();
  EXPECT_EQ(Progress(), 100);
  // The tick after the last word goes back to the start and keeps the progress.
  Tick();
  EXPECT_EQ(Mode(), rmUsual);
  EXPECT_TRUE(Form->Reading().TimerStep().Enabled());
  EXPECT_EQ(Progress(), 100);
  EXPECT_EQ(Editor->textCursor().position(), 0);
  Tick();
  EXPECT_EQ(Selected(), QStringLiteral("one"));
  EXPECT_EQ(Progress(), 33);
  // In the usual mode a click on replay does nothing; stop ends it all.
  Form->Reading().TimerStep().SetEnabled(false);
  Form->Reading().tbReadReplayClick();
  EXPECT_EQ(Form->Reading().Stepping().WordIndex, 1);
  Button("tbReadStop")->click();
  EXPECT_EQ(Mode(), rmIdle);
  EXPECT_FALSE(Form->Reading().TimerReplay().Enabled());
  EXPECT_FALSE(Form->Reading().TimerStep().Enabled());
  EXPECT_EQ(Form->Reading().Stepping().WordIndex, 0);
  EXPECT_TRUE(Button("tbReadReplay")->isEnabled());
  EXPECT_EQ(Button("tbReadStep")->ImageIndex(), 2);
}

TEST_F(ReadingTest, CurrentParagraphFrameKeepsTheSteppingInTheClickedParagraph) {
  Start(QStringLiteral("alpha beta\r\ngamma delta\r\nepsilon"), {{u"gamma", "third", "", u"[]"}});
  Form->MenuItem(QStringLiteral("miCurPara"))->Click();
  EXPECT_EQ(Form->Reading().ReadingFrame(), rfCurrentParagraph);
  EXPECT_TRUE(Form->MenuItem(QStringLiteral("miCurPara"))->Checked());
  EXPECT_FALSE(Form->MenuItem(QStringLiteral("miFullPage"))->Checked());
  Button("tbReadStep")->click();
  Tick();
  EXPECT_EQ(Selected(), QStringLiteral("alpha"));
  // A click while stepping pauses, then goes on from the clicked word with its card shown.
  Send(QEvent::MouseButtonPress, PointOf(QStringLiteral("gamma")));
  EXPECT_FALSE(Form->Reading().TimerStep().Enabled());
  Send(QEvent::MouseButtonRelease, PointOf(QStringLiteral("gamma")));
  EXPECT_TRUE(Form->Reading().TimerStep().Enabled());
  EXPECT_EQ(Form->Reading().Stepping().ReadingParagraph, 1);
  EXPECT_EQ(Control<TElEdit>("ElEdit2")->Text(), QStringLiteral("third"));
  QStringList read;
  for (int i = 0; i < 5; ++i) {
    Tick();
    read << Selected();
  }
  EXPECT_EQ(read, (QStringList{"gamma", "delta", "gamma", "delta", "gamma"}));
  // Stop keeps the frame and its tick.
  Button("tbReadStop")->click();
  EXPECT_EQ(Form->Reading().ReadingFrame(), rfCurrentParagraph);
  EXPECT_TRUE(Form->MenuItem(QStringLiteral("miCurPara"))->Checked());
}

// The frame cycles the words of its paragraph also when the paragraph holds several
// items (a bold word) or starts with a delimiter (a quote, a blank).
TEST_F(ReadingTest, CurrentParagraphFrameCyclesParagraphsOfSeveralItemsAndLeadingDelimiters) {
  struct TCase {
    const char* Name;
    std::function<void(TRichViewEdit&, int)> Fill;  // the editor and a bold style
    QStringList Read;
  } cases[] = {
      {"a bold word",
       [](TRichViewEdit& e, int bold) {
         e.AddNLW(QStringLiteral("three "), 0, 0);
         e.AddNLW(QStringLiteral("four"), bold, -1);
         e.AddNLW(QStringLiteral(" five"), 0, -1);
         e.AddNLW(QStringLiteral("six seven"), 0, 0);
       },
       {"three", "four", "five", "three", "four", "five", "three"}},
      {"a leading quote",
       [](TRichViewEdit& e, int) {
         e.AddNLW(QStringLiteral("\"three four\""), 0, 0);
         e.AddNLW(QStringLiteral("five six"), 0, 0);
       },
       {"three", "four", "three", "four", "three", "four", "three"}},
      {"a leading blank and a bold word",
       [](TRichViewEdit& e, int bold) {
         e.AddNLW(QStringLiteral(" one "), 0, 0);
         e.AddNLW(QStringLiteral("two"), bold, -1);
         e.AddNLW(QStringLiteral("three four"), 0, 0);
       },
       {"one", "two", "one", "two", "one", "two", "one"}},
  };
  Start(QStringLiteral("x"), {});
  TFontInfo font = Form->RVStyle1.TextStyles[0];
  font.Style = fsBold;
  const int bold = Form->RVStyle1.TextStyles.Add(font);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Button("tbReadStop")->click();
    Editor->Clear();
    c.Fill(*Editor, bold);
    Editor->Format();
    Form->MenuItem(QStringLiteral("miCurPara"))->Click();
    Button("tbReadStep")->click();
    QStringList read;
    for (int i = 0; i < c.Read.size(); ++i) {
      Tick();
      read << Selected();
    }
    EXPECT_EQ(read, c.Read);
    EXPECT_TRUE(Form->Reading().TimerStep().Enabled());
    EXPECT_EQ(Mode(), rmUsual);
  }
}

// A click on the blank between two words while stepping goes on from the word after it;
// the reading does not keep its old word number while searching from the clicked place.
TEST_F(ReadingTest, AClickBetweenWordsGoesOnFromTheNextWord) {
  Start(QStringLiteral("one two three four five six"), {{u"four", "4", "", u"[]"}});
  Form->MenuItem(QStringLiteral("miFullPage"))->Click();
  Button("tbReadStep")->click();
  Tick();
  ASSERT_EQ(Selected(), QStringLiteral("one"));
  const int blank = Editor->document()->toPlainText().indexOf(QStringLiteral(" four"));
  QTextCursor before(Editor->document()), after(Editor->document());
  before.setPosition(blank);
  after.setPosition(blank + 1);
  const QPoint onBlank((Editor->cursorRect(before).center().x() + Editor->cursorRect(after).center().x()) / 2,
                       Editor->cursorRect(before).center().y());
  Send(QEvent::MouseButtonPress, onBlank);
  Send(QEvent::MouseButtonRelease, onBlank);
  EXPECT_TRUE(Form->Reading().TimerStep().Enabled());
  QStringList read;
  for (int i = 0; i < 3; ++i) {
    Tick();
    read << Selected();
  }
  EXPECT_EQ(read, (QStringList{"four", "five", "six"}));
}

TEST_F(ReadingTest, SwitchingToEditingAndBack) {
  Start(QStringLiteral("The house"), {{u"house", "home", Tone(), u"[]"}});
  Hover(QStringLiteral("house"));
  ASSERT_TRUE(Editor->SelectionExists());
  ASSERT_NE(Form->State().Player.SoundChannel(), 0u);
  Control<TElTrackBar>("ElTrackBar1")->SetPosition(1750);
  Form->Reading().ElTrackBar1Track(1750);

  Button("tbRedirect")->click();
  EXPECT_EQ(Mode(), rmEditing);
  EXPECT_EQ(Button("tbRedirect")->ImageIndex(), 1);
  EXPECT_FALSE(Editor->isReadOnly());
  EXPECT_TRUE(Control<QWidget>("ElPanel6")->isVisible());
  EXPECT_TRUE(Control<QWidget>("RVRuler1")->isVisible());
  EXPECT_TRUE(Control<QWidget>("ConvBtn")->isEnabled());
  EXPECT_TRUE(Form->MenuItem(QStringLiteral("miFile"))->Enabled());
  EXPECT_EQ(Control<TElTabSheet>("ElTabSheet4")->Caption(), QStringLiteral("Editing the source"));
  EXPECT_FALSE(Button("tbReadStep")->isEnabled());
  EXPECT_FALSE(Button("tbReadReplay")->isEnabled());
  EXPECT_FALSE(Button("tbReadStop")->isEnabled());
  EXPECT_EQ(Form->Reading().Stepping().ExtraPause, 500);
  EXPECT_EQ(Control<TElTrackBar>("ElTrackBar1")->Position(), 500);
  EXPECT_FALSE(Bubble().isVisible());
  // The hovered card's sound was let go; the card pages show the card whole and play it anew.
  EXPECT_NE(Form->State().Player.SoundChannel(), 0u);
  EXPECT_EQ(Control<TElEdit>("ElEdit1")->Text(), QStringLiteral("house"));
  // The hovered word leaves the caret at its start, without a selection.
  EXPECT_FALSE(Editor->SelectionExists());
  EXPECT_EQ(Editor->textCursor().position(), 4);
  // No look-up while editing.
  Hover(QStringLiteral("house"));
  EXPECT_FALSE(Bubble().isVisible());

  Button("tbRedirect")->click();
  EXPECT_EQ(Mode(), rmIdle);
  EXPECT_EQ(Button("tbRedirect")->ImageIndex(), 0);
  EXPECT_TRUE(Editor->isReadOnly());
  EXPECT_FALSE(Control<QWidget>("ElPanel6")->isVisible());
  EXPECT_FALSE(Control<QWidget>("RVRuler1")->isVisible());
  EXPECT_FALSE(Form->MenuItem(QStringLiteral("miFile"))->Enabled());
  EXPECT_EQ(Control<TElTabSheet>("ElTabSheet4")->Caption(), QStringLiteral("Original source"));
  EXPECT_EQ(Form->Reading().ReadingFrame(), rfFullPage);
  EXPECT_TRUE(Form->MenuItem(QStringLiteral("miFullPage"))->Checked());
  EXPECT_TRUE(Form->MenuItem(QStringLiteral("miUsualRead"))->Checked());
  EXPECT_TRUE(Button("tbReadStep")->isEnabled());
  EXPECT_TRUE(Button("tbReadStop")->isEnabled());
  Hover(QStringLiteral("house"));
  EXPECT_TRUE(Bubble().isVisible());
}

TEST_F(ReadingTest, SliderHintAndTempo) {
  Start(QStringLiteral("text"), {});
  QString hint;
  Form->Reading().ElTrackBar1TrackHintNeeded(1250, hint);
  EXPECT_EQ(hint, QStringLiteral("Pause after each word: 1250 ms"));
  const std::pair<const char*, int> presets[] = {{"smiQuick", 0}, {"smiSlow", 1750}, {"smiNormal", 500}};
  for (const auto& [name, pause] : presets) {
    Form->MenuItem(QString::fromLatin1(name))->Click();
    EXPECT_EQ(Form->Reading().Stepping().ExtraPause, pause) << name;
    for (const char* other : {"smiQuick", "smiNormal", "smiSlow", "smiVSlow"})
      EXPECT_EQ(Form->MenuItem(QString::fromLatin1(other))->Checked(), std::string(other) == name) << other;
  }
}

TEST_F(ReadingTest, ATextWithoutWordsDoesNotStartAndTheStepsNeedNoDictionary) {
  Start(QStringLiteral(" ,. "), {});
  Button("tbReadStep")->click();
  EXPECT_FALSE(Form->Reading().TimerStep().Enabled());
  EXPECT_EQ(Form->Reading().Stepping().WordCountPlusOne, 1);
  // A tick that still comes (replay) ends at once without dividing by the empty count.
  Tick();
  EXPECT_EQ(Progress(), 0);
  EXPECT_EQ(Mode(), rmIdle);
}

// Starts stepping over a one-card dictionary, then the store loses its records under the
// running window.
void ReadingTest::StepOverALostStore() {
  Start(QStringLiteral("one two"), {{u"one", "first", "", u"[]"}});
  Button("tbReadStep")->click();
  ASSERT_TRUE(Form->Reading().TimerStep().Enabled());
  QFile store(ExeDirPath + QStringLiteral("store/en/Common (EN).dbf"));
  ASSERT_TRUE(store.resize(0));
}

TEST_F(ReadingTest, ADictionaryErrorInAStepIsRaisedOnceAndPausesTheStepping) {
  ASSERT_NO_FATAL_FAILURE(StepOverALostStore());
  EXPECT_ANY_THROW(Tick());
  EXPECT_FALSE(Form->Reading().TimerStep().Enabled());
  EXPECT_EQ(Button("tbReadStep")->ImageIndex(), 2);
}

// The timer's step goes through the window's error wrapper: the error is shown in a box,
// once, and nothing crosses the timer's signal.
TEST_F(ReadingTest, AStepErrorOfTheTimerIsShownByTheWindow) {
  ASSERT_NO_FATAL_FAILURE(StepOverALostStore());
  const size_t boxes = TMessageBox::answered().size();
  EXPECT_NO_THROW(emit Form->Reading().TimerStep().Timer());
  ASSERT_EQ(TMessageBox::answered().size(), boxes + 1);
  EXPECT_EQ(TMessageBox::answered().back().Icon, QMessageBox::Critical);
  EXPECT_FALSE(Form->Reading().TimerStep().Enabled());
}

// The word count of Start lets messages run; Stop or Pause pressed meanwhile holds.
TEST_F(ReadingTest, StopOrPauseDuringTheWordCountTakesEffect) {
  QString text;
  for (int i = 0; i < 1500; ++i)
    text += QStringLiteral("word%1 ").arg(i % 7);
  Start(text, {{u"word1", "first", "", u"[]"}});
  for (const char* during : {"tbReadStop", "tbReadStep"}) {
    bool pressed = false;
    QTimer::singleShot(0, Form.get(), [&] {
      pressed = true;
      Button(during)->click();
    });
    Button("tbReadStep")->click();
    EXPECT_TRUE(pressed) << during;
    EXPECT_FALSE(Form->Reading().TimerStep().Enabled()) << during;
    EXPECT_EQ(Button("tbReadStep")->ImageIndex(), 2) << during;
    QApplication::processEvents();
    EXPECT_FALSE(Form->Reading().TimerStep().Enabled()) << during;
  }
}

}  // namespace
