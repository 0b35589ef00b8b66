#pragma once
// An image list: pictures of one size that tool bars, menus and page controls show by index.
// Pictures are kept as 32-bit images with alpha (QImage::Format_ARGB32), so lists can be
// made and converted without a display; Pixmaps() gives the form the controls take.

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QRgb>

class TImageList {
public:
  explicit TImageList(int width = 16, int height = 16);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  int Count() const { return static_cast<int>(FImages.size()); }

  // Appends a picture with its own transparency; returns its index.
  // REQUIRES: the picture has the list's size, else Exception "Invalid image size".
  int Add(const QImage& image);
  // Appends a picture whose pixels of maskColor (red, green and blue compared; alpha
  // ignored) become transparent and all others opaque; returns its index.
  // REQUIRES: the picture has the list's size, else Exception "Invalid image size".
  int AddMasked(const QImage& image, QRgb maskColor);

  // Picture index as a Format_ARGB32 image; a null image outside 0..Count-1.
  QImage Image(int index) const;
  // Draws picture index at (x, y) over what target holds, blending its transparency.
  // Nothing happens for an index outside 0..Count-1.
  // REQUIRES: target is a format QPainter draws on (not indexed or monochrome).
  void Draw(QImage& target, int x, int y, int index) const;

  void Clear() { FImages.clear(); }
  // The pictures as pixmaps for the controls. REQUIRES: a QGuiApplication exists.
  QList<QPixmap> Pixmaps() const;

private:
  void CheckSize(const QImage& image) const;

  int FWidth;
  int FHeight;
  QList<QImage> FImages;
};
