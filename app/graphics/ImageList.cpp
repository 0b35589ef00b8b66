/*
 * Holds pictures of one size as ARGB32 copies. Each add checks the size first and returns the new
 * index, while reading or drawing outside the list gives a null picture or draws nothing.
 */
#include "app/graphics/ImageList.h"

#include <QPainter>

#include "platform/core/SysUtils.h"

TImageList::TImageList(int width, int height) : FWidth(width), FHeight(height) {}

void TImageList::CheckSize(const QImage& image) const {
  if (image.width() != FWidth || image.height() != FHeight) throw Exception("Invalid image size");
}

int TImageList::Add(const QImage& image) {
  CheckSize(image);
  FImages.append(image.convertToFormat(QImage::Format_ARGB32));
  return Count() - 1;
}

int TImageList::AddMasked(const QImage& image, QRgb maskColor) {
  CheckSize(image);
  QImage picture = image.convertToFormat(QImage::Format_ARGB32);
  // Alpha is stripped from both sides, so only red, green and blue are compared.
  const QRgb mask = maskColor & RGB_MASK;
  for (int y = 0; y < picture.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb colour = row[x] & RGB_MASK;
      // A matching pixel keeps its colour with alpha 0, and every other pixel gets alpha 255
      // whatever alpha it had.
      row[x] = colour == mask ? colour : colour | 0xFF000000u;
    }
  }
  FImages.append(picture);
  return Count() - 1;
}

QImage TImageList::Image(int index) const {
  if (index < 0 || index >= Count()) return {};
  return FImages[index];
}

void TImageList::Draw(QImage& target, int x, int y, int index) const {
  // A null picture or a null target is skipped before any painter is opened.
  if (index < 0 || index >= Count() || FImages[index].isNull() || target.isNull()) return;
  QPainter painter(&target);
  painter.drawImage(x, y, FImages[index]);
}

QList<QPixmap> TImageList::Pixmaps() const {
  QList<QPixmap> pixmaps;
  for (const QImage& image : FImages) pixmaps.append(QPixmap::fromImage(image));
  return pixmaps;
}
