/*
 * Turns pictures grey for the disabled look and draws icon resources onto bitmaps. The row
 * routines walk scan lines through ForEachPixel24 or ForEachPixel32. The pixel routines first use
 * PrepareForPixels to replace a palette format, then go through ReadPixel and WritePixel.
 * MakeGrayImageList picks one routine per method through ConvertByMethod and masks each result by
 * its bottom-left pixel.
 */
#include "app/graphics/GraphicsConvert.h"

#include <QColor>
#include <QPainter>
#include <cmath>
#include <cstdint>

#include "app/graphics/uresource.h"
#include "platform/core/Assertions.h"

namespace {

// The weights add up to 256, so the shift divides by it: white gives 255 * 256 >> 8 = 255 and pure
// red gives 19635 >> 8 = 76. The sum is at most 65280, which fits the unsigned.
constexpr int WeightedGray(int r, int g, int b) {
  return static_cast<int>(static_cast<unsigned>(77 * r + 150 * g + 29 * b) >> 8);
}

int ClampByte(int value) { return value < 0 ? 0 : (value > 255 ? 255 : value); }

// Rounds to the nearest integer, a half to the even one.
int RoundHalfEven(long double value) {
  const long double floor = std::floor(value);
  const long double fraction = value - floor;
  int result = static_cast<int>(floor);
  // Example: 2.5 stays 2 because its floor is even, 3.5 becomes 4, and 2.6 becomes 3 because its
  // fraction is above a half.
  if (fraction > 0.5L || (fraction == 0.5L && (result & 1) != 0)) ++result;
  return result;
}

// Visits the blue, green, red bytes of every pixel of a 24-bit bitmap, row by row.
template <typename F>
void ForEachPixel24(QImage& bitmap, F&& f) {
  for (int y = 0; y < bitmap.height(); ++y) {
    uchar* p = bitmap.scanLine(y);
    // In Format_BGR888 each pixel is three bytes in blue, green, red order, so p[0] is blue.
    for (int x = 0; x < bitmap.width(); ++x, p += 3) f(p[0], p[1], p[2]);
  }
}

// Visits the word of every pixel of a 32-bit bitmap, row by row.
template <typename F>
void ForEachPixel32(QImage& bitmap, F&& f) {
  for (int y = 0; y < bitmap.height(); ++y) {
    // Each scan line of a 32-bit format is read as one QRgb word per pixel, laid out as
    // 0xAARRGGBB.
    auto* word = reinterpret_cast<uint32_t*>(bitmap.scanLine(y));
    for (int x = 0; x < bitmap.width(); ++x) f(word[x]);
  }
}

// Pixel access as colours needs a format that holds colours, not palette indexes.
void PrepareForPixels(QImage& bitmap) {
  if (bitmap.format() == QImage::Format_Indexed8 || bitmap.format() == QImage::Format_Mono ||
      bitmap.format() == QImage::Format_MonoLSB)
    bitmap.convertTo(bitmap.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

QRgb ReadPixel(const QImage& bitmap, int x, int y) { return bitmap.pixelColor(x, y).rgba(); }

void WritePixel(QImage& bitmap, int x, int y, int r, int g, int b) {
  // The pixel's own alpha is read first and kept.
  bitmap.setPixelColor(x, y, QColor(r, g, b, bitmap.pixelColor(x, y).alpha()));
}

void ConvertByMethod(QImage& work, unsigned method) {
  switch (method) {
    case 0: WashOut(work); break;
    case 2: GrayWeighted32(work); break;
    case 3: GrayAverage24(work); break;
    case 4: GrayFloat32(work); break;
    case 5: GrayWeighted24(work); break;
    default: GrayTinted(work, 0); break;  // 1 and every unknown method
  }
}

}  // namespace

bool HasPixelFormat(const QImage& bitmap, TPixelFormat format) {
  // pf32bit accepts RGB32 as well as ARGB32, so SetPixelFormat leaves an RGB32 picture as it is.
  if (format == TPixelFormat::pf24bit) return bitmap.format() == QImage::Format_BGR888;
  return bitmap.format() == QImage::Format_ARGB32 || bitmap.format() == QImage::Format_RGB32;
}

void SetPixelFormat(QImage& bitmap, TPixelFormat format) {
  if (bitmap.isNull() || HasPixelFormat(bitmap, format)) return;
  bitmap.convertTo(format == TPixelFormat::pf24bit ? QImage::Format_BGR888 : QImage::Format_ARGB32);
}

QImage IconResourceToBitmap(const std::string& name) {
  const QImage icon = LoadRCDataPicture(name, "ICO");
  QImage bitmap(icon.width(), icon.height(), QImage::Format_BGR888);
  bitmap.fill(Qt::white);  // a new bitmap of the class library starts white
  QPainter painter(&bitmap);
  // The icon's transparent parts let the white fill show through.
  painter.drawImage(0, 0, icon);
  return bitmap;
}

void GrayWeighted24(QImage& bitmap) {
  SetPixelFormat(bitmap, TPixelFormat::pf24bit);
  ForEachPixel24(bitmap, [](uchar& b, uchar& g, uchar& r) {
    b = g = r = static_cast<uchar>(WeightedGray(r, g, b));
  });
}

void GrayAverage24(QImage& bitmap) {
  SetPixelFormat(bitmap, TPixelFormat::pf24bit);
  ForEachPixel24(bitmap, [](uchar& b, uchar& g, uchar& r) {
    b = g = r = static_cast<uchar>((r + g + b) / 3);
  });
}

void GrayFloat32(QImage& bitmap) {
  if (bitmap.isNull()) return;
  ORVANA_ASSERT(HasPixelFormat(bitmap, TPixelFormat::pf32bit));
  ForEachPixel32(bitmap, [](uint32_t& word) {
    const int r = (word >> 16) & 0xFF, g = (word >> 8) & 0xFF, b = word & 0xFF;
    // Example: (100, 100, 100) gives 30 + 59 + 11 = 100. Multiplying by 0x010101 copies the grey
    // into red, green and blue, while the mask keeps the old alpha.
    const auto grey = static_cast<uint32_t>(RoundHalfEven(0.3L * r + 0.59L * g + 0.11L * b));
    word = (word & 0xFF000000u) | grey * 0x010101u;
  });
}

void GrayTinted(QImage& bitmap, int amount) {
  PrepareForPixels(bitmap);
  for (int y = 0; y < bitmap.height(); ++y) {
    for (int x = 0; x < bitmap.width(); ++x) {
      const QRgb c = ReadPixel(bitmap, x, y);
      const int grey = (qRed(c) + qGreen(c) + qBlue(c)) / 3;
      WritePixel(bitmap, x, y, grey, grey, grey);
      // Read back: a format of fewer bits may not hold the grey exactly.
      const QRgb back = ReadPixel(bitmap, x, y);
      // Blue stays the grey, so with Amount 10 a grey of 49 becomes (69, 59, 49).
      WritePixel(bitmap, x, y, ClampByte(qRed(back) + 2 * amount), ClampByte(qGreen(back) + amount),
                 qBlue(back));
    }
  }
}

void GrayWeighted32(QImage& bitmap) {
  if (bitmap.isNull()) return;
  // RGB32 must keep alpha 255 in Qt, and the grey words carry alpha 0.
  if (bitmap.format() != QImage::Format_ARGB32) bitmap.convertTo(QImage::Format_ARGB32);
  ForEachPixel32(bitmap, [](uint32_t& word) {
    const int r = (word >> 16) & 0xFF, g = (word >> 8) & 0xFF, b = word & 0xFF;
    word = static_cast<uint32_t>(WeightedGray(r, g, b)) * 0x010101u;
  });
}

QRgb WashOutPixel(QRgb color) {
  // Example: (200, 100, 0) averages to 100, halves to 50 and becomes 96 + 50 = 146.
  const int v = ((qRed(color) + qGreen(color) + qBlue(color)) / 3) / 2 + 96;
  return qRgb(v, v, v);
}

void WashOut(QImage& bitmap) {
  PrepareForPixels(bitmap);
  for (int x = 0; x < bitmap.width(); ++x) {
    for (int y = 0; y < bitmap.height(); ++y) {
      const QRgb v = WashOutPixel(ReadPixel(bitmap, x, y));
      WritePixel(bitmap, x, y, qRed(v), qGreen(v), qBlue(v));
    }
  }
}

TImageList MakeGrayImageList(const TImageList& source, unsigned method) {
  TImageList result(source.Width(), source.Height());
  for (int i = 0; i < source.Count(); ++i) {
    QImage work(source.Width(), source.Height(), QImage::Format_BGR888);
    // The QImage is null when the list's width or height is not positive.
    if (work.isNull()) {  // a list of empty pictures gives empty copies
      result.Add(work);
      continue;
    }
    // The fill shows wherever the source picture is clear. It is converted along with the picture,
    // so the bottom-left pixel taken below carries the converted fill colour there; method 1 turns
    // it into (49, 49, 49).
    work.fill(QColor(125, 22, 0));
    source.Draw(work, 0, 0, i);
    ConvertByMethod(work, method);
    // AddMasked makes every pixel of that corner colour transparent, including any picture pixel
    // that converted to the same grey.
    result.AddMasked(work, work.pixel(0, work.height() - 1));
  }
  return result;
}

QImage TransparentBitmap(const QImage& bitmap) {
  if (bitmap.isNull()) return bitmap;
  TImageList one(bitmap.width(), bitmap.height());
  // The ARGB32 masked copy comes back out of a one-picture list.
  one.AddMasked(bitmap, bitmap.pixel(0, bitmap.height() - 1));
  return one.Image(0);
}
