// Renders the program's pictures from their SVG sources under src/, writes the balloon chime,
// and regenerates orvana.qrc from src/manifest.txt; or draws a contact sheet of every
// rendered picture, enlarged, for a look by eye.
//
//   orvana_render_resources render <resources-folder>
//   orvana_render_resources sheet <resources-folder> <sheet.png>
//
// The rendered files are committed, so the everyday build only compiles them into the
// resource collection. Run "render" after changing a source, and commit what it writes.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// One line of the manifest: "<type> <name> <format> <width> <height> <source>".
struct Entry {
  QString type;    // resource type folder: rcdata, bitmap, wave, imagelist
  QString name;    // resource name; "List/i" for image i of an image list
  QString format;  // ico, bmp, png, wav
  int width = 0;
  int height = 0;
  QString source;  // SVG path under src/, or "chime" for the generated sound

  QString OutputPath() const { return "rendered/" + type + "/" + name + "." + format; }
};

// Windows bitmaps keep their transparency the old way: the colour of the bottom-left pixel.
constexpr QRgb kKeyColour = 0xFFFF00FF;
// Half-covered edge pixels of a keyed bitmap are blended on this light grey.
constexpr QRgb kEdgeBackground = 0xFFECECEC;

[[noreturn]] void Fail(const QString& message) {
  throw std::runtime_error(message.toStdString());
}

std::vector<Entry> ReadManifest(const QString& root) {
  QFile file(root + "/src/manifest.txt");
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) Fail("cannot read " + file.fileName());
  std::vector<Entry> entries;
  QTextStream in(&file);
  int lineNo = 0;
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    ++lineNo;
    if (line.isEmpty() || line.startsWith('#')) continue;
    const QStringList f = line.split(' ', Qt::SkipEmptyParts);
    if (f.size() != 6) Fail(QString("manifest line %1: six fields expected").arg(lineNo));
    Entry e{f[0], f[1], f[2], f[3].toInt(), f[4].toInt(), f[5]};
    entries.push_back(e);
  }
  return entries;
}

QImage RenderSvg(const QString& path, int width, int height) {
  QSvgRenderer renderer(path);
  if (!renderer.isValid()) Fail("invalid SVG " + path);
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter, QRectF(0, 0, width, height));
  painter.end();
  return image.convertToFormat(QImage::Format_ARGB32);
}

// Flattens an image with alpha onto the key colour: nearly clear pixels become the key,
// the rest are blended on a light background.
QImage KeyOut(const QImage& source) {
  QImage out(source.size(), QImage::Format_RGB32);
  for (int y = 0; y < source.height(); ++y) {
    for (int x = 0; x < source.width(); ++x) {
      const QRgb p = source.pixel(x, y);
      const int a = qAlpha(p);
      if (a < 64) {
        out.setPixel(x, y, kKeyColour);
        continue;
      }
      auto mix = [a](int fg, int bg) { return (fg * a + bg * (255 - a) + 127) / 255; };
      QRgb q = qRgb(mix(qRed(p), qRed(kEdgeBackground)), mix(qGreen(p), qGreen(kEdgeBackground)),
                    mix(qBlue(p), qBlue(kEdgeBackground)));
      if (q == kKeyColour) q = qRgb(254, 0, 255);
      out.setPixel(x, y, q);
    }
  }
  return out;
}

void PutLE(QByteArray& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.append(char((value >> (8 * i)) & 0xFF));
}

// A 24-bit bottom-up Windows bitmap file.
QByteArray EncodeBmp24(const QImage& image) {
  const int rowSize = (image.width() * 3 + 3) & ~3;
  const uint32_t pixelBytes = uint32_t(rowSize * image.height());
  QByteArray out;
  out.append("BM");
  PutLE(out, 14 + 40 + pixelBytes, 4);
  PutLE(out, 0, 4);
  PutLE(out, 14 + 40, 4);
  PutLE(out, 40, 4);
  PutLE(out, uint32_t(image.width()), 4);
  PutLE(out, uint32_t(image.height()), 4);
  PutLE(out, 1, 2);
  PutLE(out, 24, 2);
  PutLE(out, 0, 4);  // no compression
  PutLE(out, pixelBytes, 4);
  PutLE(out, 2835, 4);  // 72 dpi
  PutLE(out, 2835, 4);
  PutLE(out, 0, 4);
  PutLE(out, 0, 4);
  for (int y = image.height() - 1; y >= 0; --y) {
    int written = 0;
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      out.append(char(qBlue(p)));
      out.append(char(qGreen(p)));
      out.append(char(qRed(p)));
      written += 3;
    }
    for (; written < rowSize; ++written) out.append('\0');
  }
  return out;
}

// An icon file holding one 32-bit picture with alpha, and its AND mask (set where clear).
// Written here rather than by Qt's writer, which leaves the mask's row padding unset.
QByteArray EncodeIco32(const QImage& image) {
  const int w = image.width(), h = image.height();
  const int maskRow = ((w + 31) / 32) * 4;
  const uint32_t bytes = uint32_t(40 + w * h * 4 + maskRow * h);
  QByteArray out;
  PutLE(out, 0, 2);
  PutLE(out, 1, 2);  // icon
  PutLE(out, 1, 2);  // one picture
  out.append(char(w & 0xFF));  // 0 stands for 256
  out.append(char(h & 0xFF));
  out.append('\0');  // no palette
  out.append('\0');
  PutLE(out, 1, 2);
  PutLE(out, 32, 2);
  PutLE(out, bytes, 4);
  PutLE(out, 6 + 16, 4);
  PutLE(out, 40, 4);
  PutLE(out, uint32_t(w), 4);
  PutLE(out, uint32_t(h * 2), 4);  // the picture and its mask
  PutLE(out, 1, 2);
  PutLE(out, 32, 2);
  PutLE(out, 0, 4);
  PutLE(out, uint32_t(w * h * 4 + maskRow * h), 4);
  for (int i = 0; i < 4; ++i) PutLE(out, 0, 4);
  for (int y = h - 1; y >= 0; --y)
    for (int x = 0; x < w; ++x) PutLE(out, image.pixel(x, y), 4);  // blue, green, red, alpha
  for (int y = h - 1; y >= 0; --y) {
    QByteArray row(maskRow, '\0');
    for (int x = 0; x < w; ++x)
      if (qAlpha(image.pixel(x, y)) == 0) row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
    out.append(row);
  }
  return out;
}

// The balloon's chime: two soft decaying tones a sixth apart, 11025 Hz, 16-bit mono PCM.
QByteArray MakeChime() {
  constexpr int kRate = 11025;
  constexpr double kSeconds = 0.42;
  constexpr double kPi = 3.14159265358979323846;
  struct Tone {
    double start, freq;
  };
  const Tone tones[] = {{0.0, 1318.51}, {0.13, 1046.50}};  // E6, then C6
  const int frames = int(kRate * kSeconds);
  QByteArray pcm;
  for (int n = 0; n < frames; ++n) {
    const double t = double(n) / kRate;
    double v = 0;
    for (const Tone& tone : tones) {
      const double u = t - tone.start;
      if (u < 0) continue;
      const double attack = std::min(1.0, u / 0.006);
      const double decay = std::exp(-u / 0.09);
      v += attack * decay *
           (std::sin(2 * kPi * tone.freq * u) + 0.25 * std::sin(4 * kPi * tone.freq * u));
    }
    const double fadeOut = std::min(1.0, (kSeconds - t) / 0.03);
    const int sample = int(std::lround(v * fadeOut * 0.30 * 32767 / 1.25));
    PutLE(pcm, uint32_t(uint16_t(int16_t(std::clamp(sample, -32768, 32767)))), 2);
  }
  QByteArray wav;
  wav.append("RIFF");
  PutLE(wav, uint32_t(36 + pcm.size()), 4);
  wav.append("WAVEfmt ");
  PutLE(wav, 16, 4);
  PutLE(wav, 1, 2);  // PCM
  PutLE(wav, 1, 2);  // mono
  PutLE(wav, kRate, 4);
  PutLE(wav, kRate * 2, 4);
  PutLE(wav, 2, 2);
  PutLE(wav, 16, 2);
  wav.append("data");
  PutLE(wav, uint32_t(pcm.size()), 4);
  wav.append(pcm);
  return wav;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
    Fail("cannot write " + path);
}

void RenderEntry(const QString& root, const Entry& e) {
  const QString out = root + "/" + e.OutputPath();
  if (e.format == "wav") {
    if (e.source != "chime") Fail("unknown sound source " + e.source);
    WriteFile(out, MakeChime());
    return;
  }
  const QImage image = RenderSvg(root + "/src/" + e.source, e.width, e.height);
  if (e.format == "bmp") {
    const QImage keyed = KeyOut(image);
    if (keyed.pixel(0, keyed.height() - 1) != kKeyColour)
      Fail(e.name + ": the bottom-left pixel must stay clear, it names the transparent colour");
    WriteFile(out, EncodeBmp24(keyed));
  } else if (e.format == "ico") {
    WriteFile(out, EncodeIco32(image));
  } else if (e.format == "png") {
    QDir().mkpath(QFileInfo(out).path());
    if (!image.save(out, e.format.toUpper().toLatin1().constData())) Fail("cannot write " + out);
  } else {
    Fail("unknown format " + e.format);
  }
}

void WriteQrc(const QString& root, const std::vector<Entry>& entries) {
  std::map<QString, std::vector<const Entry*>> byType;
  for (const Entry& e : entries) byType[e.type].push_back(&e);
  QByteArray text = "<!DOCTYPE RCC>\n<!-- Written by tools/render_resources.cpp from src/manifest.txt. -->\n"
                    "<RCC version=\"1.0\">\n";
  for (const auto& [type, list] : byType) {
    text += "  <qresource prefix=\"/" + type.toUtf8() + "\">\n";
    for (const Entry* e : list)
      text += "    <file alias=\"" + e->name.toUtf8() + "\">" + e->OutputPath().toUtf8() + "</file>\n";
    text += "  </qresource>\n";
  }
  text += "</RCC>\n";
  WriteFile(root + "/orvana.qrc", text);
}

QImage LoadRendered(const QString& root, const Entry& e) {
  QImage image(root + "/" + e.OutputPath());
  if (image.isNull()) Fail("cannot read " + e.OutputPath());
  image = image.convertToFormat(QImage::Format_ARGB32);
  if (e.format == "bmp") {
    const QRgb key = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) == key) image.setPixel(x, y, 0);
  }
  return image;
}

void DrawChecker(QPainter& p, const QRect& r) {
  for (int y = r.top(); y <= r.bottom(); y += 8)
    for (int x = r.left(); x <= r.right(); x += 8)
      p.fillRect(QRect(x, y, 8, 8).intersected(r), ((x + y) / 8) % 2 ? QColor(214, 214, 214) : Qt::white);
}

// Every picture at 4x on a checker board, then at 1x on white, on the tooltip yellow and on
// a dark grey, with its name below.
void DrawSheet(const QString& root, const QString& outPath) {
  std::vector<Entry> pictures;
  for (const Entry& e : ReadManifest(root))
    if (e.format != "wav") pictures.push_back(e);
  constexpr int kCellW = 150, kCellH = 196, kColumns = 8, kScale = 4;
  const int rows = int((pictures.size() + kColumns - 1) / kColumns);
  QImage sheet(kCellW * kColumns, kCellH * rows, QImage::Format_RGB32);
  sheet.fill(QColor(248, 248, 248));
  QPainter p(&sheet);
  QFont font("DejaVu Sans");
  font.setPixelSize(11);
  p.setFont(font);
  for (size_t i = 0; i < pictures.size(); ++i) {
    const Entry& e = pictures[i];
    const QImage image = LoadRendered(root, e);
    const int cx = int(i % kColumns) * kCellW, cy = int(i / kColumns) * kCellH;
    const QRect big(cx + 8, cy + 6, image.width() * kScale, image.height() * kScale);
    DrawChecker(p, big);
    p.drawImage(big, image);  // no smoothing: each pixel shows as a square
    const int smallY = cy + 6 + 32 * kScale + 6;
    const QColor backs[] = {Qt::white, QColor(255, 255, 225), QColor(64, 64, 64)};
    for (int b = 0; b < 3; ++b) {
      const QRect back(cx + 8 + b * (image.width() + 10), smallY, image.width() + 6, image.height() + 6);
      p.fillRect(back, backs[b]);
      p.drawImage(back.topLeft() + QPoint(3, 3), image);
    }
    p.setPen(Qt::black);
    p.drawText(QRect(cx + 4, cy + kCellH - 16, kCellW - 8, 14), Qt::AlignLeft,
               e.type + ":" + e.name + QString(" %1x%2").arg(image.width()).arg(image.height()));
  }
  p.end();
  if (!sheet.save(outPath)) Fail("cannot write " + outPath);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  try {
    if (args.size() == 3 && args[1] == "render") {
      const std::vector<Entry> entries = ReadManifest(args[2]);
      for (const Entry& e : entries) RenderEntry(args[2], e);
      WriteQrc(args[2], entries);
      std::printf("rendered %zu resources\n", entries.size());
      return 0;
    }
    if (args.size() == 4 && args[1] == "sheet") {
      DrawSheet(args[2], args[3]);
      return 0;
    }
    std::fprintf(stderr, "usage: %s render <resources-folder> | sheet <resources-folder> <out.png>\n", argv[0]);
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "error: %s\n", ex.what());
  }
  return 1;
}
