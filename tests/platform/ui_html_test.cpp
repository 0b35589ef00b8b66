/*
 * Tests the HTML display path end to end: NormalizeHtml's rewriting of colour names, font names
 * and sizes, THTMLDocument's picture lookup, and the hint window, application tool-tip hook,
 * status bar and label that draw such text. Rendering tests grab the widget into an image and
 * count pixels of colours the test supplied, a solid picture from the image callback or red text,
 * instead of comparing whole images, so font and anti-aliasing differences between machines do not
 * matter. Html is the UiTest fixture, whose test environment provides the application these
 * widgets need.
 */
#include <QHelpEvent>
#include <QImage>
#include <QTest>

#include "platform/core/SysUtils.h"
#include "platform/ui/ElHTMLHint.h"
#include "platform/ui/ElHTMLLabel.h"
#include "platform/ui/ElStatusBar.h"
#include "platform/ui/HTMLDocument.h"
#include "platform/ui/VclColors.h"
#include "tests/platform/ui_test_app.h"

namespace {

using Html = UiTest;

// A one-colour square that tests return from image callbacks, so its pixels can be counted
// exactly: the default 16 gives 16 * 16 = 256 pixels.
QPixmap Solid(const QColor& color, int size = 16) {
  QPixmap pixmap(size, size);
  pixmap.fill(color);
  return pixmap;
}

// How many pixels of rect (all of the image when empty) have exactly the colour.
int CountExact(const QImage& image, QRgb rgb, QRect rect = {}) {
  // A default-constructed QRect is null, so omitting rect counts over the whole image.
  if (rect.isNull())
    rect = image.rect();
  int count = 0;
  // The loops also stop at the image's bottom and right edges, so a rect that runs past the grab
  // is cut off there.
  for (int y = rect.top(); y <= rect.bottom() && y < image.height(); ++y)
    for (int x = rect.left(); x <= rect.right() && x < image.width(); ++x)
      count += (image.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF);
  return count;
}

// Pixels where red clearly dominates: anti-aliased text drawn in pure red.
int CountReddish(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // Red above 150 with green and blue below 90 takes the strokes of red text and their darker
      // edges, but not black, grey or light backgrounds, whose green is high.
      count += c.red() > 150 && c.green() < 90 && c.blue() < 90;
    }
  return count;
}

// Each case gives input and expected output. Colour names become #rrggbb; a "$" value has its
// digit pairs in reverse order, so $0000FF becomes #ff0000; unknown names and existing # values
// are kept; name becomes face and size becomes a point size, capped so 99999 gives 200pt; a
// relative size such as +1 is kept; text outside tags is left alone.
TEST_F(Html, RewritesColourNamesFontNamesAndPointSizes) {
  const struct {
    const char* In;
    const char* Out;
  } cases[] = {
      {R"(<html><font color="clBlue">x</font>)", R"(<html><font color="#0000ff">x</font>)"},
      {R"(<font color=clMaroon>x)", R"(<font color="#800000">x)"},
      {R"(<td bgcolor='clNavy' width=3>)", R"(<td bgcolor="#000080" width=3>)"},
      {R"(<font color="$0000FF">)", R"(<font color="#ff0000">)"},
      {R"(<font color="#AE0800" >)", R"(<font color="#AE0800" >)"},
      {R"(<font color="clNoSuch">)", R"(<font color="clNoSuch">)"},
      {R"(<font name="Microsoft Sans Serif" size="14">)",
       R"(<font face="Microsoft Sans Serif" style="font-size:14pt;">)"},
      {R"(<font size="+1">)", R"(<font size="+1">)"},
      {R"(<font size="99999">)", R"(<font style="font-size:200pt;">)"},
      {R"(<p>color="clBlue" stays text</p>)", R"(<p>color="clBlue" stays text</p>)"},
      {R"(<img src="Image0"> <b>word</b><br>)", R"(<img src="Image0"> <b>word</b><br>)"},
      // Font and bold tags last until their own end tag, across paragraphs and other end tags.
      {R"(<html><p><font size="16">a</p><p>b</p></font><p>c</p>)",
       R"(<html><p><font style="font-size:16pt;">a</font></p><p><font style="font-size:16pt;">b</font></p><p>c</p>)"},
      {R"(<b><font color="clRed">w</b> more</font>)", R"(<b><font color="#ff0000">w</font></b><font color="#ff0000"> more</font>)"},
      {R"(x</b></font>)", R"(x</b></font>)"},
  };
  // Streaming c.In names the input of a failing case.
  for (const auto& c : cases)
    EXPECT_EQ(NormalizeHtml(QString::fromUtf8(c.In)), QString::fromUtf8(c.Out)) << c.In;

  // Carrying tags across many paragraphs stays within a few times the text.
  QString many = QStringLiteral("<html><font size=\"9\">") + QStringLiteral("<b>").repeated(100);
  // Each of the 5000 eight-character paragraphs sits inside one font tag and 100 bold tags.
  many += QStringLiteral("<p>x</p>").repeated(5000);
  // The bound allows about 64 output characters per 8-character paragraph, far less than reopening
  // and closing all 101 carried tags inside every paragraph would need.
  EXPECT_LE(NormalizeHtml(many).size(), many.size() * 8 + 65536);

  // Colour names match regardless of letter case.
  EXPECT_EQ(VclColorToQColor(QStringLiteral("CLWHITE")), QColor(Qt::white));
  // clInfoBk has no fixed value; it follows the application palette's tool-tip background.
  EXPECT_EQ(VclColorToQColor(QStringLiteral("clInfoBk")),
            QGuiApplication::palette().color(QPalette::ToolTipBase));
  // A "$" value with seven hex digits is out of range and gives an invalid colour.
  EXPECT_FALSE(VclColorToQColor(QStringLiteral("$1FFFFFF")).isValid());
}

// The document asks SetImageNeeded's callback for every src; a callback answer of a null pixmap
// leaves that resource invalid.
TEST_F(Html, PicturesComeOnlyFromTheImageCallback) {
  THTMLDocument document;
  QStringList asked;
  document.SetImageNeeded([&](const QString& name) {
    asked << name;
    return name == QLatin1String("Image0") ? Solid(Qt::green) : QPixmap();
  });
  // The second src is a file path; the callback returns a null pixmap for it, so the check below
  // shows no picture was read from that path.
  document.SetText(QStringLiteral(R"(<html><img src="Image0"><img src="/etc/hostname">)"));
  EXPECT_TRUE(document.resource(QTextDocument::ImageResource, QUrl(QStringLiteral("Image0"))).isValid());
  EXPECT_FALSE(
      document.resource(QTextDocument::ImageResource, QUrl(QStringLiteral("/etc/hostname"))).isValid());
  // The callback receives the src value exactly as written in the markup.
  EXPECT_TRUE(asked.contains(QStringLiteral("Image0")));
  // Text without "<html>" is plain: its tags are shown, not obeyed.
  document.SetText(QStringLiteral("<b>x</b>"));
  EXPECT_EQ(document.toPlainText(), QStringLiteral("<b>x</b>"));
}

TEST_F(Html, HintWindowRendersNamedImageAndMappedColour) {
  TElHTMLHintWindow hint;
  hint.SetImageNeeded([](const QString& name) {
    return name == QLatin1String("Image0") ? Solid(QColor(0, 255, 0)) : QPixmap();
  });
  const QString text = QStringLiteral(
      R"(<html><img src="Image0"> <b><font color="clRed" face="Microsoft Sans Serif" size="14">cat</b><br>)"
      R"(<font color="#3F3F3F" >[kæt]<br><font color="#006078">кошка</font>)");
  // CalcHintRect takes the maximum width and the text and returns a size-fitting rect, later moved
  // to where the hint shows.
  const QRect rect = hint.CalcHintRect(200, text);
  EXPECT_LE(rect.width(), 200);
  EXPECT_GT(rect.height(), 16);
  // The window takes the given rect as its geometry unchanged, as the next check confirms.
  hint.ActivateHint(rect.translated(40, 30), text);
  EXPECT_TRUE(hint.isVisible());
  EXPECT_EQ(hint.geometry(), rect.translated(40, 30));
  EXPECT_EQ(hint.Hint(), text);

  const QImage image = hint.grab().toImage();
  ASSERT_FALSE(image.isNull());
  // At least 256 exact green pixels means the whole 16 by 16 picture was drawn unscaled.
  EXPECT_GE(CountExact(image, qRgb(0, 255, 0)), 16 * 16);  // the whole picture
  EXPECT_GT(CountReddish(image), 10);                        // the word in clRed
  EXPECT_GT(CountExact(image, hint.Color().rgb()), 100);    // the tool-tip background
  // ReleaseHint hides the window.
  hint.ReleaseHint();
  EXPECT_FALSE(hint.isVisible());
}

TEST_F(Html, HintWindowWrapsToItsMaximumWidth) {
  TElHTMLHintWindow hint;
  const QString shortText = QStringLiteral("<html>cat");
  const QString longText = QStringLiteral("<html>") + QStringLiteral("meaning ").repeated(30);
  const QRect small = hint.CalcHintRect(200, shortText);
  const QRect wrapped = hint.CalcHintRect(200, longText);
  EXPECT_LT(small.width(), 200);
  EXPECT_LE(wrapped.width(), 200);
  // Thirty repetitions of "meaning " cannot fit in 200 pixels, so they wrap to more than three
  // lines' height.
  EXPECT_GT(wrapped.height(), 3 * small.height());
  // ShowAt places the rect CalcHintRect gives for the same text and width at the point.
  hint.ShowAt(QPoint(10, 20), longText, 200);
  EXPECT_EQ(hint.geometry(), wrapped.translated(10, 20));
}

// TElHTMLHint watches the application's tool-tip events: text without "<html>" is left to Qt's own
// tool tip, while HTML text appears in its own window.
TEST_F(Html, ApplicationToolTipsThatAreHtmlShowInTheHintWindow) {
  TElHTMLHint hints;
  hints.SetImageNeeded([](const QString& name) {
    return name == QLatin1String("Image0") ? Solid(QColor(0, 255, 0)) : QPixmap();
  });
  QWidget html, plain;
  html.setToolTip(QStringLiteral(R"(<html><img src="Image0"> Next record)"));
  plain.setToolTip(QStringLiteral("Next record"));
  html.show();
  plain.show();

  QHelpEvent plainTip(QEvent::ToolTip, QPoint(1, 1), plain.mapToGlobal(QPoint(1, 1)));
  QApplication::sendEvent(&plain, &plainTip);
  EXPECT_FALSE(hints.Window().isVisible());

  // The global position (50, 60) places the window at (50, 80), 20 pixels below the pointer.
  QHelpEvent htmlTip(QEvent::ToolTip, QPoint(1, 1), QPoint(50, 60));
  QApplication::sendEvent(&html, &htmlTip);
  ASSERT_TRUE(hints.Window().isVisible());
  EXPECT_EQ(hints.Window().Hint(), html.toolTip());
  EXPECT_EQ(hints.Window().pos(), QPoint(50, 80));
  EXPECT_GE(CountExact(hints.Window().grab().toImage(), qRgb(0, 255, 0)), 16 * 16);

  // Leaving the widget hides the HTML hint.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&html, &leave);
  EXPECT_FALSE(hints.Window().isVisible());
}

TEST_F(Html, StatusBarRendersItsHtmlPanel) {
  TElStatusBar bar;
  bar.resize(500, 30);
  bar.AddPanel(80);
  bar.AddPanel(-1, TElStatusPanelStyle::HTML);
  bar.SetImageNeeded([](const QString& name) {
    return name == QLatin1String("Image0") ? Solid(QColor(0, 0, 255), 12) : QPixmap();
  });
  // Panel 0 holds plain text, so any blue in the grab must come from panel 1's picture.
  bar.Panels(0).SetText(QStringLiteral("#12"));
  const QString status = QStringLiteral(
      R"(<html><img src="Image0"> <b><font color="clRed" face="Microsoft Sans Serif" size="10">)"
      R"(word<font color="#006078"> [w] <font color="#000000"> meaning</font></b>)");
  bar.Panels(1).SetText(status);
  EXPECT_EQ(bar.Panels(1).Text(), status);
  // Asking for a panel past the last raises EStringListError rather than returning nothing.
  EXPECT_THROW(bar.Panels(2), EStringListError);
  bar.show();

  const QImage image = bar.grab().toImage();
  // The 12 by 12 blue picture must lie wholly inside panel 1's rect and appear nowhere in panel 0.
  EXPECT_GE(CountExact(image, qRgb(0, 0, 255), bar.PanelRect(1)), 12 * 12);
  EXPECT_EQ(CountExact(image, qRgb(0, 0, 255), bar.PanelRect(0)), 0);
  // Copying panel 1 alone keeps red pixels from elsewhere out of the count.
  EXPECT_GT(CountReddish(image.copy(bar.PanelRect(1))), 5);
}

// SetCaption resizes the label to fit the rendered caption, so a longer caption gives a wider
// label.
TEST_F(Html, LabelSizesItselfToItsCaption) {
  TElHTMLLabel label;
  label.SetImageNeeded([](const QString& name) {
    return name == QLatin1String("Image1") ? Solid(Qt::green) : QPixmap();
  });
  label.SetCaption(QStringLiteral(
      R"(<html><img src="Image1"><b><font name="Microsoft Sans Serif" color="#00455C" size="14">Search:</font></b>)"));
  const int shortWidth = label.width();
  EXPECT_GE(label.height(), 16);
  label.SetCaption(QStringLiteral(
      R"(<html><img src="Image1"><b><font name="Microsoft Sans Serif" color="#00455C" size="14">Dictionary search:</font></b>)"));
  EXPECT_GT(label.width(), shortWidth);
  EXPECT_GE(CountExact(label.grab().toImage(), qRgb(0, 255, 0)), 16 * 16);
}

}  // namespace
