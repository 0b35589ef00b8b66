// Builds the about box's documents, info/license_<code>.rvf and info/readme_<code>.rvf,
// in the editor's own format from plain UTF-8 sources:
//   "%rtl" (first line)  the document's paragraphs run right to left
//   "# text"             the title, centred
//   "## text"            a heading
//   "- text"             a list item (a paragraph with a bullet)
//   "%license"           the licence text of LICENSE.txt, in English, left to right
//   other lines          body text; lines next to each other form one paragraph, a blank
//                        line ends it
//
// usage: MakeInfoDocs <source folder> <output folder>
// Every language code of the program must have both sources; the tool fails otherwise.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <stdexcept>

#include "platform/richview/RichView.h"

namespace {

const QStringList kCodes = {QStringLiteral("ar"), QStringLiteral("bg"), QStringLiteral("zh"), QStringLiteral("en"),
                            QStringLiteral("fr"), QStringLiteral("de"), QStringLiteral("he"), QStringLiteral("it"),
                            QStringLiteral("ja"), QStringLiteral("pt_br"), QStringLiteral("ru"), QStringLiteral("es"),
                            QStringLiteral("un")};

enum TText { tsBody, tsTitle, tsHeading };
enum TPara { psBody, psTitle, psBodyRtl, psHeadingRtl };

QString ReadUtf8(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error("cannot read " + path.toStdString());
  return QString::fromUtf8(file.readAll());
}

void SetUpStyles(TRVStyle& style) {
  style.TextStyles.Clear();
  style.ParaStyles.Clear();
  TFontInfo body;
  body.FontName = QStringLiteral("DejaVu Sans");
  body.Size = 9;
  style.TextStyles.Add(body);
  TFontInfo title = body;
  title.StyleName = QStringLiteral("Title");
  title.Size = 13;
  title.Style = fsBold;
  title.Color = QColor(0x1C, 0x4F, 0x5A);
  style.TextStyles.Add(title);
  TFontInfo heading = body;
  heading.StyleName = QStringLiteral("Heading");
  heading.Size = 10;
  heading.Style = fsBold;
  style.TextStyles.Add(heading);

  TParaInfo para;
  para.SpaceAfter = 6;
  style.ParaStyles.Add(para);
  TParaInfo centred = para;
  centred.StyleName = QStringLiteral("Centered");
  centred.Alignment = TRVAlignment::rvaCenter;
  centred.SpaceAfter = 10;
  style.ParaStyles.Add(centred);
  TParaInfo rtl = para;
  rtl.StyleName = QStringLiteral("Right to left");
  rtl.Alignment = TRVAlignment::rvaRight;
  rtl.BiDiMode = TRVBiDiMode::rvbdRightToLeft;
  style.ParaStyles.Add(rtl);
  TParaInfo rtlHeading = rtl;
  rtlHeading.StyleName = QStringLiteral("Right to left heading");
  rtlHeading.SpaceBefore = 4;
  style.ParaStyles.Add(rtlHeading);
}

void AddParagraphs(TRichView& rv, const QString& text, bool rtl, const QString& license) {
  QString pending;
  const int bodyPara = rtl ? psBodyRtl : psBody;
  auto flush = [&] {
    if (!pending.isEmpty())
      rv.AddNLW(pending, tsBody, bodyPara);
    pending.clear();
  };
  for (const QString& raw : text.split(QLatin1Char('\n'))) {
    const QString line = raw.trimmed();
    if (line == QLatin1String("%rtl"))
      continue;
    if (line.isEmpty()) {
      flush();
    } else if (line == QLatin1String("%license")) {
      flush();
      rv.AddBreak();
      AddParagraphs(rv, license, false, {});
    } else if (line.startsWith(QLatin1String("## "))) {
      flush();
      rv.AddNLW(line.mid(3), tsHeading, rtl ? psHeadingRtl : psBody);
    } else if (line.startsWith(QLatin1String("# "))) {
      flush();
      rv.AddNLW(line.mid(2), tsTitle, psTitle);
    } else if (line.startsWith(QLatin1String("- "))) {
      flush();
      rv.AddNLW(QStringLiteral("\u2022 ") + line.mid(2), tsBody, bodyPara);
    } else {
      pending += pending.isEmpty() ? line : QLatin1Char(' ') + line;
    }
  }
  flush();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: MakeInfoDocs <source folder> <output folder>\n");
    return 2;
  }
  try {
    const QDir source(QString::fromLocal8Bit(argv[1]));
    const QDir output(QString::fromLocal8Bit(argv[2]));
    if (!QDir().mkpath(output.path()))
      throw std::runtime_error("cannot make " + output.path().toStdString());
    const QString license = ReadUtf8(source.filePath(QStringLiteral("LICENSE.txt")));
    TRVStyle style;
    SetUpStyles(style);
    TRichView rv;
    rv.SetStyle(&style);
    for (const QString& code : kCodes)
      for (const QString& kind : {QStringLiteral("license_"), QStringLiteral("readme_")}) {
        const QString text = ReadUtf8(source.filePath(kind + code + QStringLiteral(".txt")));
        rv.Clear();
        AddParagraphs(rv, text, text.startsWith(QLatin1String("%rtl")), license);
        rv.Format();
        const QString target = output.filePath(kind + code + QStringLiteral(".rvf"));
        if (!rv.SaveRVF(target))
          throw std::runtime_error("cannot write " + target.toStdString());
      }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "MakeInfoDocs: %s\n", e.what());
    return 1;
  }
  return 0;
}
