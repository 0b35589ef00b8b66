#pragma once
// Picture routines of the windows: an icon resource drawn on a bitmap, six grey conversions,
// and grey copies of image lists for the disabled look of tool buttons.
//
// Bitmaps are QImages. A 24-bit bitmap is QImage::Format_BGR888 (rows of blue, green, red
// bytes); a 32-bit bitmap is Format_ARGB32 (one word a pixel: blue in bits 0-7, green 8-15,
// red 16-23, alpha 24-31), and Format_RGB32 counts as 32-bit too. The routines marked "rows"
// work on the scan lines in one pass; the ones marked "pixels" read and write one pixel at a
// time as colours (the slow way, meant for small pictures), keeping each pixel's alpha.
// The routines that return a picture or a list return a new one that the caller owns; all the
// others change the bitmap they are given. A null bitmap (no pixels) is left as it is.

#include <QImage>
#include <QRgb>
#include <string>

#include "app/graphics/ImageList.h"

enum class TPixelFormat { pf24bit, pf32bit };

bool HasPixelFormat(const QImage& bitmap, TPixelFormat format);
// Converts the picture to the format unless it already has it.
void SetPixelFormat(QImage& bitmap, TPixelFormat format);

// The icon file in raw-data resource Name, drawn at (0, 0) on a new white 24-bit bitmap of
// the icon's size. Raises EResNotFound for an unknown name, EInvalidGraphic for a broken icon.
QImage IconResourceToBitmap(const std::string& name);

// Rows, after converting to 24 bits: grey = (77 R + 150 G + 29 B) shr 8.
void GrayWeighted24(QImage& bitmap);
// Rows, after converting to 24 bits: grey = (R + G + B) div 3.
void GrayAverage24(QImage& bitmap);
// Rows: grey = Round(0.3 R + 0.59 G + 0.11 B) in extended precision, a half to the even
// value; alpha kept. REQUIRES: a 32-bit bitmap, else EAssertionFailed before any change.
void GrayFloat32(QImage& bitmap);
// Pixels, row by row: grey = (R + G + B) div 3, then red + 2 Amount and green + Amount of
// the grey as read back, each held within 0..255. Amount is meant for 0 to 127.
void GrayTinted(QImage& bitmap, int amount);
// Rows, after converting to 32 bits: each word := grey * $010101 with
// grey = (77 R + 150 G + 29 B) shr 8, so alpha becomes 0.
void GrayWeighted32(QImage& bitmap);

// The grey ((R + G + B) div 3) div 2 + 96 of a colour, always 96 to 223; alpha 255.
QRgb WashOutPixel(QRgb color);
// Pixels, column by column: WashOutPixel on each.
void WashOut(QImage& bitmap);

// Grey copies of every picture of Source, in order, in a new list of Source's size. Each
// picture is drawn on a 24-bit bitmap filled with (125, 22, 0), converted by Method
// (0 WashOut, 1 GrayTinted 0, 2 GrayWeighted32, 3 GrayAverage24, 4 GrayFloat32 (which raises
// EAssertionFailed on that 24-bit bitmap), 5 GrayWeighted24, other GrayTinted 0), and added
// with the colour of its bottom-left pixel as transparent colour: (49, 49, 49) for method 1
// wherever the picture was clear at that corner.
TImageList MakeGrayImageList(const TImageList& source, unsigned method);

// A bitmap drawn transparent the class library's way: a Format_ARGB32 copy in which every
// pixel of the bottom-left pixel's colour is clear and every other one opaque.
QImage TransparentBitmap(const QImage& bitmap);
