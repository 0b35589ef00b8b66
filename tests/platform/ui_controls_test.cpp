/*
 * Exercises the widget wrappers against Qt, each test building one widget alone. Each test drives
 * the widget through its setters or synthetic input, then checks its properties or pixels read
 * back from grab(). Solid makes a 16 by 16 single-colour pixmap, so an icon can be recognised by
 * the colour of its centre pixel. The tick count test swaps the clock behind GetTickCount for a
 * test clock only within a scope.
 */
#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolTip>

#include "platform/core/SysUtils.h"
#include "platform/ui/Clock.h"
#include "platform/ui/ElBiProgressBar.h"
#include "platform/ui/ElEdit.h"
#include "platform/ui/ElFormCaption.h"
#include "platform/ui/ElMenus.h"
#include "platform/ui/ElPageControl.h"
#include "platform/ui/ElToolbar.h"
#include "platform/ui/ElTrackBar.h"
#include "platform/ui/Timer.h"
#include "tests/platform/ui_test_app.h"

namespace {

using Controls = UiTest;

QPixmap Solid(const QColor& color) {
  QPixmap pixmap(16, 16);
  pixmap.fill(color);
  return pixmap;
}

TEST_F(Controls, TrackBarShowsItsTrackingHintWhileDragged) {
  TElTrackBar bar;
  bar.SetMax(3000);
  bar.SetPosition(500);
  bar.resize(300, 30);
  bar.OnTrackHintNeeded = [](int position, QString& hint) {
    hint = QStringLiteral("Pause: %1 ms").arg(position);
  };
  QSignalSpy track(&bar, &TElTrackBar::Track);
  // The Track spy counts only user-driven moves, so a position set by the program must leave it at
  // zero.
  bar.SetPosition(700);  // set by the program: no Track
  EXPECT_EQ(track.count(), 0);
  bar.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));

  // The handle rectangle is computed the way the style computes it, from a slider option filled
  // with the bar's own range and position. This way the press lands on the handle itself rather
  // than on the groove.
  QStyleOptionSlider option;
  option.initFrom(&bar);
  option.minimum = bar.Min();
  option.maximum = bar.Max();
  option.sliderPosition = bar.Position();
  option.orientation = Qt::Horizontal;
  const QPoint handle =
      bar.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &bar).center();
  QTest::mousePress(&bar, Qt::LeftButton, {}, handle);
  // The move is sent directly with the left button held, carrying both the local and the global
  // point 60 pixels right of the handle. That must map to a value above 700.
  QMouseEvent move(QEvent::MouseMove, QPointF(handle + QPoint(60, 0)),
                   bar.mapToGlobal(QPointF(handle + QPoint(60, 0))), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(&bar, &move);

  ASSERT_GE(track.count(), 1);
  const int dragged = track.last()[0].toInt();
  EXPECT_GT(dragged, 700);
  // The track hint is whatever OnTrackHintNeeded produced for the last tracked position. The tool
  // tip shown during the drag carries that same text.
  EXPECT_EQ(bar.TrackHint(), QStringLiteral("Pause: %1 ms").arg(dragged));
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), bar.TrackHint());
  QTest::mouseRelease(&bar, Qt::LeftButton, {}, handle + QPoint(60, 0));
  // Releasing the button commits the dragged value as the bar's position.
  EXPECT_EQ(bar.Position(), dragged);
}

TEST_F(Controls, BiProgressBarPaintsBothValuesInTheirColours) {
  TElBiProgressBar bar;
  bar.resize(204, 20);
  bar.SetLightColor(QColor(200, 220, 255));
  bar.SetDarkColor(QColor(0, 40, 120));
  const QRect area = bar.BarArea();
  const int y = area.center().y();
  // Samples the grabbed image on the middle row of BarArea at a percentage of its width plus a
  // pixel offset. For example, percent 25 and offset -2 give left + width*25/100 - 2, just left of
  // the quarter mark, using integer division.
  auto colourAt = [&](int percent, int offset) {
    const QImage image = bar.grab().toImage();
    return image.pixelColor(area.left() + area.width() * percent / 100 + offset, y);
  };
  const QColor background = bar.palette().color(QPalette::Base);

  // With light 75 and dark 25 of 100, pixels are dark up to 25%, light from 25% to 75%, and
  // background beyond 75%.
  bar.SetValues(75, 25, 100, false);
  EXPECT_EQ(colourAt(25, -2), bar.DarkColor());
  EXPECT_EQ(colourAt(25, 2), bar.LightColor());
  EXPECT_EQ(colourAt(75, -2), bar.LightColor());
  EXPECT_EQ(colourAt(75, 2), background);

  // The smaller value stays visible over the larger one whichever it is.
  bar.SetValues(20, 60, 100, false);
  EXPECT_EQ(colourAt(20, -2), bar.LightColor());
  EXPECT_EQ(colourAt(20, 2), bar.DarkColor());
  EXPECT_EQ(colourAt(60, 2), background);

  // With the last flag set, the stored values differ from the passed ones: 10 and 5 become 30 and
  // 65.
  bar.SetValues(10, 5, 100, true);
  EXPECT_EQ(bar.LightValue(), 30);
  EXPECT_EQ(bar.DarkValue(), 65);

  // Level-meter scale; a value beyond the scale fills the bar, a zero scale draws no bar.
  bar.SetValues(40000, 16384, 32768, false);
  EXPECT_EQ(colourAt(100, -1), bar.LightColor());
  EXPECT_EQ(colourAt(50, -2), bar.DarkColor());
  // A zero scale draws no bar, so even the first pixel inside the area is background.
  bar.SetValues(5, 5, 0, false);
  EXPECT_EQ(colourAt(0, 1), background);
}

TEST_F(Controls, PageControlTabsTakeCaptionsAndImages) {
  TElPageControl pages;
  TElTabSheet first(&pages, QStringLiteral("Dictionary Entry..."));
  TElTabSheet second(&pages, QStringLiteral("Sound file..."));
  EXPECT_EQ(pages.PageCount(), 2);
  EXPECT_EQ(second.PageIndex(), 1);
  EXPECT_EQ(pages.Pages(1), &second);
  // Pages returns null for an index past the end instead of throwing.
  EXPECT_EQ(pages.Pages(2), nullptr);

  // Image indexes can be set before any image list exists. Once SetImages is called, each tab
  // takes the pixmap at its index: the first tab gets 1 (blue) and the second gets 0 (red).
  first.SetImageIndex(1);
  second.SetImageIndex(0);
  EXPECT_TRUE(pages.tabIcon(0).isNull());  // no image list yet
  pages.SetImages({Solid(Qt::red), Solid(Qt::blue)});
  EXPECT_EQ(pages.tabIcon(0).pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::blue));
  EXPECT_EQ(pages.tabIcon(1).pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
  // An index past the two-image list clears the tab's icon.
  second.SetImageIndex(7);  // outside the list: no picture
  EXPECT_TRUE(pages.tabIcon(1).isNull());

  second.SetCaption(QStringLiteral("Sound"));
  EXPECT_EQ(pages.tabText(1), QStringLiteral("Sound"));
  QSignalSpy change(&pages, &TElPageControl::Change);
  pages.SetActivePage(&second);
  EXPECT_EQ(pages.ActivePage(), &second);
  // One activation must emit Change exactly once.
  EXPECT_EQ(change.count(), 1);
}

TEST_F(Controls, MenuItemsKeepOrderDefaultBoldBitmapsAndTheirOwnCheckMarks) {
  TElPopupMenu menu;
  TElMenuItem* root = menu.Items();
  TElMenuItem* english = root->Add(QStringLiteral("English (US)"));
  // Inserting at 0 pushes the English item to index 1, and "-" becomes a separator action. The
  // underlying QMenu holds the actions in the same order as the items.
  TElMenuItem* arabic = root->Insert(0, QStringLiteral("Arabic"));
  root->Add(QStringLiteral("-"));
  ASSERT_EQ(root->Count(), 3);
  EXPECT_EQ(root->Items(0), arabic);
  EXPECT_EQ(english->MenuIndex(), 1);
  // Items throws EStringListError for an index past the end.
  EXPECT_THROW(root->Items(3), EStringListError);
  EXPECT_TRUE(root->Items(2)->Action()->isSeparator());
  EXPECT_EQ(menu.Menu()->actions().indexOf(english->Action()), 1);

  // SetDefault makes only that item's own action bold.
  english->SetDefault(true);
  english->SetBitmap(Solid(Qt::red));
  english->SetChecked(true);
  EXPECT_TRUE(english->Action()->font().bold());
  EXPECT_FALSE(arabic->Action()->font().bold());
  EXPECT_FALSE(english->Action()->icon().isNull());

  QSignalSpy clicked(english, &TElMenuItem::Clicked);
  // Click emits Clicked but leaves the check mark as the program set it, both for the checked
  // English item and for the unchecked Arabic one.
  english->Click();
  EXPECT_EQ(clicked.count(), 1);
  EXPECT_TRUE(english->Action()->isChecked());  // choosing does not change the mark
  arabic->Click();
  EXPECT_FALSE(arabic->Action()->isChecked());

  // Adding a child to an item gives that item a submenu holding the child's action. The child's
  // Parent is the item it was added to.
  TElMenuItem* sub = arabic->Add(QStringLiteral("Sub"));
  ASSERT_NE(arabic->SubMenu(), nullptr);
  EXPECT_EQ(arabic->SubMenu()->actions().size(), 1);
  EXPECT_EQ(sub->Parent(), arabic);

  QPointer<TElMenuItem> gone(english);
  // Delete destroys the item, which the QPointer observes, and removes its action from the menu.
  // Clear then removes the rest.
  root->Delete(1);
  EXPECT_TRUE(gone.isNull());
  EXPECT_EQ(menu.Menu()->actions().size(), 2);
  root->Clear();
  EXPECT_TRUE(menu.Menu()->actions().isEmpty());
}

TEST_F(Controls, MainMenuPutsItsItemsOnTheBar) {
  QWidget window;
  TElMainMenu mainMenu(&window);
  TElMenuItem* file = mainMenu.Items()->Add(QStringLiteral("&File"));
  file->Add(QStringLiteral("Open"));
  mainMenu.Items()->Add(QStringLiteral("Service"));
  // Each top-level item becomes one menu bar action. An item with children appears as that
  // action's menu, which is the item's SubMenu.
  ASSERT_EQ(mainMenu.MenuBar()->actions().size(), 2);
  EXPECT_EQ(mainMenu.MenuBar()->actions()[0]->menu(), file->SubMenu());
}

TEST_F(Controls, ToolButtonsFollowTheDownAndGroupRules) {
  TElToolbar bar;
  bar.SetImages({Solid(Qt::red), Solid(Qt::green)});
  TElToolButton plain(&bar, QStringLiteral("ɔ"));
  TElToolButton a(&bar), b(&bar);
  a.SetGroupIndex(1);
  b.SetGroupIndex(1);
  b.SetImageIndex(1);
  // Only buttons created on the bar count, here three. The button with image index 1 shows the
  // green pixmap, while the plain button shows its caption and no icon.
  EXPECT_EQ(bar.ButtonCount(), 3);
  EXPECT_EQ(plain.text(), QStringLiteral("ɔ"));
  EXPECT_TRUE(plain.icon().isNull());
  EXPECT_EQ(b.icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::green));
  bar.show();

  // In group 0 a click changes neither Down nor the checked state; only SetDown does. After
  // SetDown(true), a click leaves the button checked.
  plain.click();  // group 0: the program alone sets Down
  EXPECT_FALSE(plain.Down());
  EXPECT_FALSE(plain.isChecked());
  plain.SetDown(true);
  plain.click();
  EXPECT_TRUE(plain.isChecked());

  // Buttons sharing group index 1 act as radio buttons, so pressing b releases a.
  a.click();
  EXPECT_TRUE(a.Down());
  b.click();
  EXPECT_TRUE(b.Down());
  EXPECT_FALSE(a.Down());
  EXPECT_FALSE(a.isChecked());
  b.click();  // without AllowAllUp a down button stays down
  EXPECT_TRUE(b.Down());
  // With AllowAllUp set, a second click on the down button releases it, leaving no button of the
  // group down.
  b.SetAllowAllUp(true);
  b.click();
  EXPECT_FALSE(b.Down());

  // Turning captions off clears the text of the bar's buttons.
  bar.SetShowCaption(false);
  EXPECT_TRUE(plain.text().isEmpty());
}

TEST_F(Controls, ShadowedCaptionDrawsALightCopyBesideTheText) {
  TElToolbar bar;
  TElToolButton button(&bar, QStringLiteral("W"));
  QPalette palette = button.palette();
  palette.setColor(QPalette::Light, QColor(255, 0, 0));  // a colour nothing else uses
  button.setPalette(palette);
  button.resize(24, 24);
  // Counts clearly red pixels with loose thresholds, so antialiased shadow edges still count. Zero
  // before SetShadowedText shows that red comes only from the shadow drawn in the Light role.
  const auto redPixels = [&button] {
    const QImage image = button.grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (const QColor c = image.pixelColor(x, y); c.red() > 150 && c.green() < 110 && c.blue() < 110) ++n;
    return n;
  };
  EXPECT_EQ(redPixels(), 0);
  button.SetShadowedText(true);
  EXPECT_GT(redPixels(), 0);
}

TEST_F(Controls, EditJoinsLinesWithCrLfAndTypesAtTheCaret) {
  // The second argument true makes the edit multiline. SetText accepts both CRLF and bare LF, and
  // Text joins the lines with CRLF.
  TElEdit edit(nullptr, true);
  QSignalSpy change(&edit, &TElEdit::Change);
  edit.SetText(QStringLiteral("[kæt]\r\nsecond\nthird"));
  EXPECT_EQ(edit.Lines(), (QStringList{"[kæt]", "second", "third"}));
  EXPECT_EQ(edit.Text(), QStringLiteral("[kæt]\r\nsecond\r\nthird"));
  EXPECT_GE(change.count(), 1);
  // A trailing CRLF yields no empty last line.
  edit.SetText(QStringLiteral("[kæt]\r\n"));  // as a transcription is stored
  EXPECT_EQ(edit.Lines(), QStringList{"[kæt]"});

  edit.SetText(QStringLiteral("[]"));
  // Position 1 lies between the brackets, so the inserted U+0254 lands inside them.
  edit.SetSelStart(1);
  edit.InsertText(QString(QChar(0x0254)));
  EXPECT_EQ(edit.Text(), QStringLiteral("[ɔ]"));
  // A selection reaching past the end is clipped to the text's length of 3.
  edit.SetSelection(0, 99);
  EXPECT_EQ(edit.SelStart(), 0);
  EXPECT_EQ(edit.SelLength(), 3);

  // Switching multiline off keeps a one-line text as it is. A later two-line SetText keeps only
  // the first line, and a read-only edit ignores InsertText.
  edit.SetMultiline(false);
  EXPECT_EQ(edit.Text(), QStringLiteral("[ɔ]"));
  edit.SetText(QStringLiteral("one\r\ntwo"));
  EXPECT_EQ(edit.Text(), QStringLiteral("one"));
  edit.SetReadOnly(true);
  edit.InsertText(QStringLiteral("x"));
  EXPECT_EQ(edit.Text(), QStringLiteral("one"));
}

TEST_F(Controls, FormCaptionTextZeroIsTheWindowTitle) {
  QWidget form;
  TElFormCaption caption(&form);
  // Text 0 goes straight to the form's window title. After setting index 1 the count is 2, and
  // index 5 lies outside and throws.
  caption.SetTexts(0, QStringLiteral("Orvana - Collection of clever thoughts.txt"));
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Orvana - Collection of clever thoughts.txt"));
  caption.SetTexts(1, QStringLiteral("second"));
  EXPECT_EQ(caption.Count(), 2);
  EXPECT_THROW(caption.SetTexts(5, QString()), EStringListError);
}

TEST_F(Controls, TimerRunsOnlyEnabledWithAnInterval) {
  TTimer timer;
  // The timer runs only while it is both enabled and has a positive interval. Enabling it with
  // interval 0 starts nothing, and setting 5 while enabled starts it without another SetEnabled.
  timer.SetEnabled(false);
  timer.SetInterval(0);
  timer.SetEnabled(true);
  EXPECT_FALSE(timer.IsRunning());  // interval 0: no ticks
  QSignalSpy ticks(&timer, &TTimer::Timer);
  timer.SetInterval(5);
  EXPECT_TRUE(timer.IsRunning());
  EXPECT_TRUE(ticks.wait(1000));
  timer.SetEnabled(false);
  EXPECT_FALSE(timer.IsRunning());
}

TEST_F(Controls, TickCountFollowsTheInstalledClockAndWraps) {
  const int32_t before = GetTickCount();
  {
    // Inside this scope GetTickCount reads the test clock: it starts at 1000, reads 1250 after
    // Advance(250), and at 2^31 wraps to INT32_MIN in the 32-bit result.
    TTestClock clock(1000);
    TScopedClock scoped(clock);
    EXPECT_EQ(GetTickCount(), 1000);
    clock.Advance(250);
    EXPECT_EQ(GetTickCount(), 1250);
    clock.Set(int64_t{1} << 31);
    EXPECT_EQ(GetTickCount(), INT32_MIN);
  }
  // Leaving the scope puts the previous clock back, so the count is read from it again and is not
  // below the reading taken before.
  EXPECT_GE(static_cast<int64_t>(GetTickCount()) - before, 0);
}

}  // namespace
