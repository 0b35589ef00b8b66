/*
 * Checks the program's embedded resources in two ways: by reading their raw bytes through
 * TResourceStream, and by the decoders IconResourceToBitmap, TransparentBitmap,
 * LoadBitmapResource, LoadImageListResource and LoadRCDataPicture. Small helpers read
 * little-endian header fields, copy a whole resource into a QByteArray and count fully opaque
 * pixels, so each test can compare a file's standard header with what the decoders produce. Other
 * tests cover lookup failures and path-like names, case-insensitive names, where
 * LoadResourceToStream writes, and the read-only resource stream.
 */
#include "app/graphics/uresource.h"

#include <gtest/gtest.h>

#include <QFile>
#include <cstring>
#include <set>

#include "app/graphics/GraphicsConvert.h"

namespace {

// Reads `bytes` bytes at offset `at` as a little-endian number. The loop starts at the highest
// byte and shifts each lower one in beneath it, so bytes 00 00 01 00 with bytes = 4 give
// 0x00010000. The caller keeps at + bytes inside b, and bytes is at most 4 so the result fits.
uint32_t LE(const QByteArray& b, int at, int bytes) {
  uint32_t v = 0;
  // The uchar cast keeps bytes above 0x7F from sign-extending into the higher bits.
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | uchar(b[at + i]);
  return v;
}

// Copies all Size() bytes from Memory() of a stream over the named resource; the QByteArray owns
// its copy, so it stays valid after the local stream is destroyed.
QByteArray Bytes(const std::string& name, TResourceType type = TResourceType::RCData) {
  TResourceStream s(name, type);
  return QByteArray(static_cast<const char*>(s.Memory()), int(s.Size()));
}

// Counts only pixels whose alpha is exactly 255; partly transparent pixels are not counted.
int OpaqueCount(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += qAlpha(image.pixel(x, y)) == 255;
  return n;
}

struct IconCase {
  const char* name;
  int width, height;
};

// Thirteen flag icons, each expected to decode to 16 by 13 pixels.
const IconCase kFlags[] = {{"AR", 16, 13}, {"BG", 16, 13}, {"DE", 16, 13}, {"EN", 16, 13}, {"ES", 16, 13},
                           {"FR", 16, 13}, {"HE", 16, 13}, {"IT", 16, 13}, {"JA", 16, 13}, {"PT_BR", 16, 13},
                           {"RU", 16, 13}, {"UN", 16, 13}, {"ZH", 16, 13}};
const IconCase kIcons[] = {{"Zeduzuravi", 32, 32}, {"Dailytip", 16, 16}, {"SoundFile", 16, 16},
                           {"ArrowDownRed", 16, 16}, {"ImgBtn1", 16, 16}, {"Parrot", 32, 32},
                           {"TrWord", 16, 16}, {"SoundTab", 16, 16}};

TEST(Resources, EveryIconIsAnIconFileOfItsSize) {
  // Flags and the other icons are joined so that every icon passes the same header and size
  // checks.
  std::vector<IconCase> all(std::begin(kFlags), std::end(kFlags));
  all.insert(all.end(), std::begin(kIcons), std::end(kIcons));
  for (const IconCase& c : all) {
    SCOPED_TRACE(c.name);
    const QByteArray data = Bytes(c.name);
    // Six bytes are the icon directory header, which the two LE reads below cover (offsets 0 to
    // 5).
    ASSERT_GE(data.size(), 6);
    EXPECT_EQ(LE(data, 0, 4), 0x00010000u);  // icon file: reserved 0, type 1
    EXPECT_EQ(LE(data, 4, 2), 1u);           // one picture
    // The converted bitmap must have the listed size and a 24-bit BGR format, so it carries no
    // alpha channel.
    const QImage bitmap = IconResourceToBitmap(c.name);
    EXPECT_EQ(bitmap.size(), QSize(c.width, c.height));
    EXPECT_EQ(bitmap.format(), QImage::Format_BGR888);
  }
}

TEST(Resources, FlagsAreOpaqueAndAllDifferent) {
  std::set<QByteArray> seen;
  for (const IconCase& c : kFlags) {
    SCOPED_TRACE(c.name);
    QImage flag;
    // Decoded by Qt's own ICO reader, separately from the program's converter, so the opacity
    // check does not depend on that converter.
    ASSERT_TRUE(flag.loadFromData(Bytes(c.name), "ICO"));
    // 16 * 13 = 208 pixels, so every pixel of the flag must be fully opaque.
    EXPECT_EQ(OpaqueCount(flag), 16 * 13);  // the menu shows them on any background
    const QImage bits = IconResourceToBitmap(c.name);
    // set::insert returns false in .second for a duplicate, so two flag names whose converted
    // pixels are byte-for-byte equal fail here.
    EXPECT_TRUE(seen.insert(QByteArray(reinterpret_cast<const char*>(bits.constBits()), int(bits.sizeInBytes()))).second);
  }
}

struct BitmapCase {
  const char* name;
  TResourceType type;
};

TEST(Resources, BitmapsAre24BitWithAClearBottomLeftCorner) {
  // Two raw-data resources and five bitmap resources; the type chooses where the name is looked
  // up.
  const BitmapCase cases[] = {{"HintInfo", TResourceType::RCData}, {"Search", TResourceType::RCData},
                              {"XPINFO", TResourceType::Bitmap},   {"XPERROR", TResourceType::Bitmap},
                              {"XPWARNING", TResourceType::Bitmap}, {"XPINFOEX", TResourceType::Bitmap},
                              {"XPNOTE", TResourceType::Bitmap}};
  for (const BitmapCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray data = Bytes(c.name, c.type);
    // 54 bytes are the 14-byte BMP file header plus the 40-byte info header, enough for every
    // offset read below.
    ASSERT_GE(data.size(), 54);
    EXPECT_EQ(data.left(2), "BM");
    // In the BMP info header, offset 18 is the width, 22 the height and 28 the bits per pixel.
    EXPECT_EQ(LE(data, 18, 4), 16u);
    EXPECT_EQ(LE(data, 22, 4), 16u);
    EXPECT_EQ(LE(data, 28, 2), 24u);
    QImage bitmap;
    ASSERT_TRUE(bitmap.loadFromData(data, "BMP"));
    // The test expects the bottom-left pixel (0, 15) to come out fully transparent and the centre
    // (8, 8) fully opaque. Requiring more than 40 of the 256 pixels to be opaque rejects a result
    // that clears nearly everything.
    const QImage shown = TransparentBitmap(bitmap);
    EXPECT_EQ(qAlpha(shown.pixel(0, 15)), 0);
    EXPECT_EQ(qAlpha(shown.pixel(8, 8)), 255);
    EXPECT_GT(OpaqueCount(shown), 40);
  }
  // LoadBitmapResource reads a Bitmap-type resource and gives the same 16 by 16 size in 24-bit BGR
  // format.
  EXPECT_EQ(LoadBitmapResource("XPWARNING").size(), QSize(16, 16));
  EXPECT_EQ(LoadBitmapResource("XPWARNING").format(), QImage::Format_BGR888);
}

TEST(Resources, BalloonSoundIsAShortPcmChime) {
  const QByteArray wav = Bytes("XPBalloon", TResourceType::Wave);
  ASSERT_GE(wav.size(), 44);
  EXPECT_EQ(wav.left(4), "RIFF");
  EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
  // The RIFF size field counts everything after the first 8 bytes ("RIFF" and the size field
  // itself).
  EXPECT_EQ(LE(wav, 4, 4), uint32_t(wav.size() - 8));
  // In the canonical 44-byte WAV header, offset 20 is the format tag, 22 the channel count, 28 the
  // bytes per second, 34 the bits per sample and 40 the data size.
  EXPECT_EQ(LE(wav, 20, 2), 1u);   // PCM
  EXPECT_EQ(LE(wav, 22, 2), 1u);   // mono
  EXPECT_EQ(LE(wav, 34, 2), 16u);  // 16-bit
  EXPECT_EQ(wav.mid(36, 4), "data");
  const uint32_t dataSize = LE(wav, 40, 4);
  // The data chunk must run exactly to the end of the file, so no chunk follows it.
  ASSERT_EQ(dataSize, uint32_t(wav.size() - 44));
  // Data bytes divided by bytes per second give the duration; for example, 22050 bytes at 44100
  // bytes per second is 0.5 s.
  const double seconds = double(dataSize) / LE(wav, 28, 4);
  EXPECT_GT(seconds, 0.2);
  EXPECT_LT(seconds, 1.0);
  EXPECT_LT(wav.size(), 16 * 1024);
  int peak = 0;
  // Steps two bytes per 16-bit sample. The int16_t cast restores the sign, and abs works on the
  // value promoted to int, so -32768 gives 32768 without overflow.
  for (uint32_t i = 0; i < dataSize; i += 2) peak = std::max(peak, std::abs(int16_t(LE(wav, 44 + int(i), 2))));
  EXPECT_GT(peak, 3000);   // audible
  EXPECT_LT(peak, 20000);  // and soft
  // The final sample must be close to zero.
  EXPECT_LT(std::abs(int16_t(LE(wav, int(wav.size()) - 2, 2))), 200);  // ends without a click
}

struct ListCase {
  const char* name;
  int count, size;
};

TEST(Resources, ImageListsHoldTheirPicturesInOrder) {
  // Each case gives the picture count and the square side in pixels.
  const ListCase cases[] = {{"MainToolbar", 12, 24}, {"ImageList1", 13, 16}, {"ImageList9", 12, 16},
                            {"ElImageList1", 7, 16}, {"ElImageList2", 3, 16}};
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TImageList list = LoadImageListResource(c.name);
    EXPECT_EQ(list.Count(), c.count);
    EXPECT_EQ(list.Width(), c.size);
    EXPECT_EQ(list.Height(), c.size);
    for (int i = 0; i < list.Count(); ++i) {
      const int opaque = OpaqueCount(list.Image(i));
      // A picture must have more opaque pixels than one row's worth but fewer than its full area.
      EXPECT_GT(opaque, c.size) << "picture " << i;  // not blank
      EXPECT_LT(opaque, c.size * c.size) << "picture " << i;  // drawn with a transparent background
    }
  }
  // Picture 10 follows 9: numbered, not ordered as text.
  const TImageList main = LoadImageListResource("MainToolbar");
  // Reads the picture file directly from the Qt resource system under its numeric name.
  QFile tenth(":/imagelist/MainToolbar/10");
  ASSERT_TRUE(tenth.open(QIODevice::ReadOnly));
  // QImage equality also compares format, so the list must return its pictures as ARGB32.
  EXPECT_EQ(main.Image(10), QImage::fromData(tenth.readAll()).convertToFormat(QImage::Format_ARGB32));
}

TEST(Resources, UnknownNamesRaiseTheMissingResourceError) {
  // The stream is filled with "abc" beforehand, so the checks after the failure can show that size
  // and position (3 and 3) are left alone.
  TMemoryStream stream;
  stream.WriteBuffer("abc", 3);
  try {
    LoadResourceToStream("Nope", stream);
    FAIL() << "no error";
  } catch (const EResNotFound& e) {
    // The message has the form "Resource <name> not found".
    EXPECT_STREQ(e.what(), "Resource Nope not found");
  }
  EXPECT_EQ(stream.Size(), 3);
  EXPECT_EQ(stream.Position(), 3);

  EXPECT_THROW(IconResourceToBitmap("XX"), EResNotFound);
  EXPECT_THROW(IconResourceToBitmap(""), EResNotFound);
  EXPECT_THROW(LoadBitmapResource("HintInfo"), EResNotFound);  // raw data, not a bitmap resource
  EXPECT_THROW(TResourceStream("XPINFO"), EResNotFound);       // a bitmap, not raw data
  // No image list of that name exists, so the list loader raises the same error as the other
  // loaders.
  EXPECT_THROW(LoadImageListResource("ImageList2"), EResNotFound);
  // A name never leaves its type's folder.
  for (const char* name : {"../wave/XPBalloon", "..", ".", "rcdata/EN", "EN/", "\\EN", ":/rcdata/EN"}) {
    SCOPED_TRACE(name);
    // The names try a parent folder, the current and parent folder alone, a type prefix, a
    // trailing slash, a backslash and a Qt resource path. ResourceExists refuses each of them, and
    // so does the stream constructor.
    EXPECT_FALSE(ResourceExists(name));
    EXPECT_THROW(TResourceStream{name}, EResNotFound);
  }
  // A four-unit name with an embedded NUL must not match "EN" by stopping at the NUL.
  EXPECT_FALSE(ResourceExists(std::string("EN\0x", 4)));
}

TEST(Resources, RawDataPicturesDecodeInTheirFormatOrSayWhichIsBroken) {
  // LoadRCDataPicture decodes a raw-data resource in the format it is given; its size must equal
  // Qt's own ICO decoding of the same bytes.
  EXPECT_EQ(LoadRCDataPicture("EN", "ICO").size(), QImage::fromData(Bytes("EN"), "ICO").size());
  EXPECT_FALSE(LoadRCDataPicture("HintInfo", "BMP").isNull());
  struct Broken {
    const char* name;
    const char* format;
    const char* message;
  };
  // Each case pairs data with the wrong format; the message names the format that was asked for.
  for (const Broken& c : {Broken{"HintInfo", "ICO", "Icon image is not valid"},
                          Broken{"EN", "BMP", "Bitmap image is not valid"}}) {
    try {
      LoadRCDataPicture(c.name, c.format);
      // ADD_FAILURE, unlike FAIL, does not return, so the loop goes on to the next case.
      ADD_FAILURE() << c.name << " decoded as " << c.format;
    } catch (const EInvalidGraphic& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // A missing name is reported as EResNotFound before any decoding is tried.
  EXPECT_THROW(LoadRCDataPicture("Nope", "ICO"), EResNotFound);
}

TEST(Resources, NamesMatchWithoutRegardToCase) {
  // Lower-case names find the same resources: raw data here, an image list and a wave resource
  // below.
  EXPECT_EQ(Bytes("zeduzuravi"), Bytes("Zeduzuravi"));
  EXPECT_EQ(Bytes("pt_br"), Bytes("PT_BR"));
  EXPECT_EQ(LoadImageListResource("imagelist9").Count(), 12);
  EXPECT_TRUE(ResourceExists("xpballoon", TResourceType::Wave));
}

// The stream holds "abc" with position 1, so the resource is written from offset 1 over "bc". Only
// 'a' is kept ahead of it, and the size becomes 1 + the resource size.
TEST(Resources, LoadResourceToStreamWritesAtThePositionAndRewinds) {
  const QByteArray logo = Bytes("Zeduzuravi");
  TMemoryStream stream;
  stream.WriteBuffer("abc", 3);
  stream.SetPosition(1);
  LoadResourceToStream("Zeduzuravi", stream);
  // After the write the position is 0, not the end of the written data.
  EXPECT_EQ(stream.Position(), 0);
  ASSERT_EQ(stream.Size(), 1 + logo.size());
  const auto* bytes = static_cast<const char*>(stream.Memory());
  EXPECT_EQ(bytes[0], 'a');
  EXPECT_EQ(std::memcmp(bytes + 1, logo.constData(), size_t(logo.size())), 0);
}

TEST(Resources, ResourceStreamIsReadOnly) {
  TResourceStream stream("EN");
  QFile file(FindResourcePath("EN"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The stream's size equals that of the file FindResourcePath reports for the same name.
  EXPECT_EQ(stream.Size(), file.size());
  EXPECT_EQ(stream.Position(), 0);
  char head[4] = {};
  stream.ReadBuffer(head, 4);
  // These are the icon header bytes: reserved 0 and type 1, as also checked through LE in the
  // first test.
  EXPECT_EQ(std::memcmp(head, "\0\0\1\0", 4), 0);
  // Both write calls throw EStreamError.
  EXPECT_THROW(stream.Write("x", 1), EStreamError);
  EXPECT_THROW(stream.WriteBuffer("x", 1), EStreamError);
  stream.SetPosition(0);
  // Read returns the number of bytes read, here all 4.
  EXPECT_EQ(stream.Read(head, 4), 4);
  EXPECT_EQ(std::memcmp(head, "\0\0\1\0", 4), 0);  // unchanged
}

}  // namespace
