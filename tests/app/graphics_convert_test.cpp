/*
 * Checks the grey conversion routines, the greyed image lists and the small bitmap helpers against
 * exact pixel values. Most cases build a tiny picture in a chosen input format, run one routine on
 * it in place, then check the resulting format and read every pixel back as a single grey level.
 * Failed preconditions come back as EAssertionFailed, so tests can catch them and check that the
 * image was left untouched. The image-list tests also load named resources, and the last test
 * creates a QGuiApplication before it asks for pixmaps.
 */
#include "app/graphics/GraphicsConvert.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <functional>
#include <memory>

#include "app/graphics/uresource.h"
#include "platform/core/Assertions.h"

namespace {

// The tiny picture every grey routine is checked on, one pixel per colour, left to right.
const QRgb kColours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255),
                         qRgb(0, 0, 0),   qRgb(10, 20, 31), qRgb(1, 1, 1),  qRgb(1, 1, 0)};
constexpr int kCount = int(std::size(kColours));

QImage Tiny(QImage::Format format) {
  QImage image(kCount, 1, QImage::Format_ARGB32);
  for (int x = 0; x < kCount; ++x) image.setPixel(x, 0, kColours[x]);
  // The picture is built in ARGB32 and then converted, so each case gets the same colours in
  // whatever input format it names.
  return image.convertToFormat(format);
}

std::vector<int> Greys(const QImage& image) {
  std::vector<int> greys;
  for (int x = 0; x < image.width(); ++x) {
    const QRgb p = image.pixel(x, 0);
    EXPECT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << "pixel " << x << " is not grey";
    // Blue stands for the grey once the three channels have been checked equal; a pixel that is
    // not grey is reported but still counted.
    greys.push_back(qBlue(p));
  }
  return greys;
}

struct GreyCase {
  const char* name;
  std::function<void(QImage&)> convert;
  QImage::Format input;
  QImage::Format output;
  std::vector<int> expected;  // for red, green, blue, white, black, (10,20,31), (1,1,1), (1,1,0)
};

TEST(GreyConversions, ExactValuesOnATinyImage) {
  const GreyCase cases[] = {
      {"GrayWeighted24", GrayWeighted24, QImage::Format_ARGB32, QImage::Format_BGR888,
       {76, 149, 28, 255, 0, 18, 1, 0}},
      {"GrayAverage24", GrayAverage24, QImage::Format_RGB888, QImage::Format_BGR888,
       {85, 85, 85, 255, 0, 20, 1, 0}},
      // 0.3 * 255 = 76.5 rounds to the even 76; 0.89 rounds up to 1.
      {"GrayFloat32", GrayFloat32, QImage::Format_RGB32, QImage::Format_RGB32,
       {76, 150, 28, 255, 0, 18, 1, 1}},
      {"GrayWeighted32", GrayWeighted32, QImage::Format_BGR888, QImage::Format_ARGB32,
       {76, 149, 28, 255, 0, 18, 1, 0}},
      {"GrayTinted 0", [](QImage& b) { GrayTinted(b, 0); }, QImage::Format_BGR888, QImage::Format_BGR888,
       {85, 85, 85, 255, 0, 20, 1, 0}},
      {"WashOut", WashOut, QImage::Format_BGR888, QImage::Format_BGR888,
       {138, 138, 138, 223, 96, 106, 96, 96}},
  };
  // The GrayAverage24 numbers are truncated means: (10+20+31)/3 = 20.33 gives 20, and (1+1+0)/3
  // gives 0. WashOut gives 96 plus half the average, so red gives 96 + 85/2 = 138 and white gives
  // 96 + 127 = 223.
  for (const GreyCase& c : cases) {
    SCOPED_TRACE(c.name);
    QImage image = Tiny(c.input);
    c.convert(image);
    // Routines may change the format as well, for example ARGB32 to BGR888 for GrayWeighted24.
    EXPECT_EQ(image.format(), c.output);
    EXPECT_EQ(Greys(image), c.expected);
  }
}

TEST(GreyConversions, AlphaOfThe32BitRoutines) {
  QImage image(2, 1, QImage::Format_ARGB32);
  image.setPixel(0, 0, qRgba(255, 0, 0, 0x80));
  image.setPixel(1, 0, qRgba(1, 1, 1, 0x00));
  QImage kept = image;
  GrayFloat32(kept);
  // The colour is greyed but the alpha of 0x80 is kept. A fully clear pixel keeps its colour
  // values too.
  EXPECT_EQ(kept.pixel(0, 0), qRgba(76, 76, 76, 0x80));
  EXPECT_EQ(kept.pixel(1, 0), qRgba(1, 1, 1, 0x00));

  QImage cleared = Tiny(QImage::Format_RGB32);
  GrayWeighted32(cleared);
  const auto* words = reinterpret_cast<const uint32_t*>(cleared.constScanLine(0));
  // On RGB32 output the top byte is written as 0, not 0xFF.
  EXPECT_EQ(words[0], 76u * 0x010101u);  // alpha byte 0
  EXPECT_EQ(words[3], 255u * 0x010101u);
}

TEST(GreyConversions, GrayTintedAddsTheTintToTheGreyAndSaturates) {
  QImage image(3, 1, QImage::Format_BGR888);
  image.setPixel(0, 0, qRgb(10, 20, 31));
  image.setPixel(1, 0, qRgb(255, 255, 255));
  image.setPixel(2, 0, qRgb(255, 0, 0));
  // The tint adds twice its value to red and once to green, and leaves blue at the grey. Grey 20
  // becomes (220, 120, 20), and red's grey of 85 gives 285, held at 255.
  GrayTinted(image, 100);
  EXPECT_EQ(image.pixel(0, 0), qRgb(220, 120, 20));
  EXPECT_EQ(image.pixel(1, 0), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(2, 0), qRgb(255, 185, 85));
  // The grey of (220, 120, 20) is 120, so red goes to 120 - 400 and green to 120 - 200, both held
  // at 0.
  GrayTinted(image, -200);  // below the meant range: held at 0, never wrapped
  EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 120));
}

TEST(GreyConversions, GrayTintedReadsTheGreyBackFromTheBitmap) {
  // 16-bit pixels cannot hold grey 20 exactly; the tint goes onto what they hold.
  QImage image(1, 1, QImage::Format_RGB16);
  image.setPixel(0, 0, qRgb(10, 20, 31));
  QImage grey = image;
  GrayTinted(grey, 0);
  const QRgb stored = grey.pixel(0, 0);
  QImage tinted = image;
  GrayTinted(tinted, 10);
  // The expected pixel is also stored in RGB16, so it is rounded the same way as the tinted one.
  QImage expected(1, 1, QImage::Format_RGB16);
  expected.setPixel(0, 0, qRgb(qRed(stored) + 20, qGreen(stored) + 10, qBlue(stored)));
  EXPECT_EQ(tinted.pixel(0, 0), expected.pixel(0, 0));
}

TEST(GreyConversions, WashOutPixelRange) {
  EXPECT_EQ(WashOutPixel(qRgb(0, 0, 0)), qRgb(96, 96, 96));
  EXPECT_EQ(WashOutPixel(qRgb(255, 255, 255)), qRgb(223, 223, 223));
  EXPECT_EQ(WashOutPixel(qRgb(1, 1, 0)), qRgb(96, 96, 96));
  // Alpha plays no part; a clear white washes out like an opaque one.
  EXPECT_EQ(WashOutPixel(qRgba(255, 255, 255, 0)), qRgb(223, 223, 223));
}

TEST(GreyConversions, GrayFloat32WantsA32BitBitmap) {
  QImage image = Tiny(QImage::Format_BGR888);
  const QImage before = image;
  try {
    GrayFloat32(image);
    FAIL() << "no assertion";
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Assertion failure (GraphicsConvert.cpp, line ", 0), 0u) << e.what();
  }
  // The check runs before any pixel is written, so the image is unchanged.
  EXPECT_EQ(image, before);
}

TEST(GreyConversions, EmptyBitmapsStayEmpty) {
  const std::function<void(QImage&)> routines[] = {GrayWeighted24, GrayAverage24, GrayFloat32, GrayWeighted32,
                                                   [](QImage& b) { GrayTinted(b, 50); }, WashOut};
  for (const auto& routine : routines) {
    QImage empty;
    // A null image is accepted by every routine and stays null.
    EXPECT_NO_THROW(routine(empty));
    EXPECT_TRUE(empty.isNull());
  }
}

// A 4 x 4 picture: the left half clear, the right half opaque (200, 100, 50), except an
// opaque pixel of the fill colour (125, 22, 0) at (3, 0).
QImage HalfClear() {
  QImage image(4, 4, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  for (int y = 0; y < 4; ++y)
    for (int x = 2; x < 4; ++x) image.setPixel(x, y, qRgb(200, 100, 50));
  image.setPixel(3, 0, qRgb(125, 22, 0));
  return image;
}

struct MethodCase {
  unsigned method;
  int clearGrey;   // the fill colour converted: the transparent colour
  int opaqueGrey;  // (200, 100, 50) converted
};

TEST(MakeGrayImageList, ConvertsByMethodAndClearsTheCornerColour) {
  TImageList source(4, 4);
  source.Add(HalfClear());
  // The clear pixels come back with the fill colour greyed and alpha 0. Methods 1, 3 and 99 share
  // the same expected values, and so do 2 and 5.
  const MethodCase cases[] = {{0, 120, 154}, {1, 49, 116}, {2, 50, 124}, {3, 49, 116}, {5, 50, 124}, {99, 49, 116}};
  for (const MethodCase& c : cases) {
    SCOPED_TRACE(c.method);
    const TImageList grey = MakeGrayImageList(source, c.method);
    ASSERT_EQ(grey.Count(), 1);
    const QImage picture = grey.Image(0);
    EXPECT_EQ(picture.pixel(0, 3), qRgba(c.clearGrey, c.clearGrey, c.clearGrey, 0));
    EXPECT_EQ(picture.pixel(1, 0), qRgba(c.clearGrey, c.clearGrey, c.clearGrey, 0));
    EXPECT_EQ(picture.pixel(2, 2), qRgb(c.opaqueGrey, c.opaqueGrey, c.opaqueGrey));
    // An opaque pixel that greys like the fill is taken for transparent too.
    EXPECT_EQ(qAlpha(picture.pixel(3, 0)), 0);
  }
  EXPECT_THROW(MakeGrayImageList(source, 4), EAssertionFailed);  // its work bitmap has 24 bits
}

TEST(MakeGrayImageList, KeepsOrderSizeAndTheCornerRule) {
  // An empty list keeps the width and height it was made with.
  EXPECT_EQ(MakeGrayImageList(TImageList(24, 24), 1).Count(), 0);
  EXPECT_EQ(MakeGrayImageList(TImageList(24, 24), 1).Width(), 24);
  EXPECT_EQ(MakeGrayImageList(TImageList(24, 20), 0).Height(), 20);

  TImageList source(2, 2);
  QImage red(2, 2, QImage::Format_ARGB32);
  red.fill(qRgb(255, 0, 0));
  red.setPixel(1, 0, qRgb(0, 0, 255));
  red.setPixel(0, 0, qRgb(0, 0, 0));
  QImage clear(2, 2, QImage::Format_ARGB32);
  clear.fill(Qt::transparent);
  clear.setPixel(1, 0, qRgb(255, 255, 255));
  source.Add(red);
  source.Add(clear);
  const TImageList grey = MakeGrayImageList(source, 1);
  ASSERT_EQ(grey.Count(), 2);
  // A picture opaque at its bottom-left corner loses that corner's grey everywhere.
  EXPECT_EQ(grey.Image(0).pixel(0, 1), qRgba(85, 85, 85, 0));
  EXPECT_EQ(grey.Image(0).pixel(1, 0), qRgba(85, 85, 85, 0));  // blue greys to 85 as well
  EXPECT_EQ(grey.Image(0).pixel(0, 0), qRgb(0, 0, 0));          // the top-left corner is no rule
  EXPECT_EQ(grey.Image(1).pixel(1, 0), qRgb(255, 255, 255));
  // The clear picture's corner is the transparent fill, so its clear pixels carry the method-1
  // fill grey of 49.
  EXPECT_EQ(grey.Image(1).pixel(0, 0), qRgba(49, 49, 49, 0));
}

TEST(MakeGrayImageList, DisabledLookOfARealToolBar) {
  const TImageList source = LoadImageListResource("ImageList9");
  const TImageList grey = MakeGrayImageList(source, 1);
  ASSERT_EQ(grey.Count(), source.Count());
  for (int i = 0; i < grey.Count(); ++i) {
    const QImage picture = grey.Image(i);
    // Each greyed picture is clear at its bottom-left corner.
    EXPECT_EQ(qAlpha(picture.pixel(0, 15)), 0) << i;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        const QRgb p = picture.pixel(x, y);
        // Every pixel grey, and clear wherever the source is clear.
        ASSERT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << i << " " << x << "," << y;
        if (qAlpha(source.Image(i).pixel(x, y)) == 0) {
          ASSERT_EQ(qAlpha(p), 0) << i << " " << x << "," << y;
        }
      }
    }
  }
}

TEST(IconResourceToBitmap, DrawsTheIconOnWhite) {
  const QImage flag = IconResourceToBitmap("EN");
  // The "EN" icon keeps its own 16 x 13 size.
  EXPECT_EQ(flag.size(), QSize(16, 13));
  const QRgb canton = flag.pixel(3, 2), stripe = flag.pixel(12, 10);
  EXPECT_GT(qBlue(canton), qRed(canton));  // blue canton, top left
  EXPECT_GT(qRed(stripe), 150);            // red stripe, lower right
  EXPECT_LT(qGreen(stripe), 100);

  const QImage arrow = IconResourceToBitmap("ArrowDownRed");
  EXPECT_EQ(arrow.pixel(0, 0), qRgb(255, 255, 255));  // clear in the icon
  const QRgb middle = arrow.pixel(8, 9);
  EXPECT_GT(qRed(middle), 180);
  EXPECT_LT(qGreen(middle), 100);
  // "HintInfo" names a resource that is not an icon, and loading it raises EInvalidGraphic.
  EXPECT_THROW(IconResourceToBitmap("HintInfo"), EInvalidGraphic);  // a bitmap file, no icon
}

TEST(TransparentBitmap, ClearsTheBottomLeftColour) {
  QImage bitmap(3, 2, QImage::Format_BGR888);
  bitmap.fill(qRgb(255, 0, 255));
  bitmap.setPixel(1, 0, qRgb(10, 20, 30));
  const QImage shown = TransparentBitmap(bitmap);
  // The bottom-left colour is magenta, and it is cleared everywhere, including the top-left pixel.
  EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0);
  EXPECT_EQ(shown.pixel(1, 0), qRgb(10, 20, 30));
}

TEST(ImageList, SizeIndexAndMask) {
  TImageList list(2, 2);
  QImage wrong(3, 2, QImage::Format_ARGB32);
  wrong.fill(Qt::red);
  try {
    // A picture must match the list's size exactly; a 3 x 2 picture in a 2 x 2 list throws.
    list.Add(wrong);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Invalid image size");
  }
  QImage picture(2, 2, QImage::Format_ARGB32);
  picture.fill(qRgba(0, 0, 0, 0));  // clear black: the mask compares colours only
  picture.setPixel(1, 1, qRgba(9, 9, 9, 0));
  // AddMasked returns the new picture's index. A pixel that does not match the mask colour becomes
  // opaque even if its alpha was 0.
  EXPECT_EQ(list.AddMasked(picture, qRgb(0, 0, 0)), 0);
  EXPECT_EQ(qAlpha(list.Image(0).pixel(0, 0)), 0);
  EXPECT_EQ(list.Image(0).pixel(1, 1), qRgb(9, 9, 9));
  EXPECT_TRUE(list.Image(1).isNull());
  // Indexes out of range give a null image, not an error.
  EXPECT_TRUE(list.Image(-1).isNull());

  QImage target(4, 4, QImage::Format_BGR888);
  target.fill(Qt::white);
  list.Draw(target, 2, 2, 0);
  list.Draw(target, 0, 0, 7);  // no such picture: nothing drawn
  // Picture pixel (0, 0) is clear, so target (2, 2) keeps its white.
  EXPECT_EQ(target.pixel(2, 2), qRgb(255, 255, 255));
  EXPECT_EQ(target.pixel(3, 3), qRgb(9, 9, 9));
  EXPECT_EQ(target.pixel(0, 0), qRgb(255, 255, 255));

  int argc = 1;
  char name[] = "graphics_convert_test";
  char* argv[] = {name, nullptr};
  // QPixmap needs a QGuiApplication. argc and argv are declared before app, so they stay alive for
  // as long as it does.
  const auto app = std::make_unique<QGuiApplication>(argc, argv);
  const QList<QPixmap> pixmaps = LoadImageListResource("ElImageList2").Pixmaps();
  ASSERT_EQ(pixmaps.size(), 3);
  EXPECT_EQ(pixmaps[2].size(), QSize(16, 16));
}

}  // namespace
