/*
 * Saves the editor's styles and document as one compact JSON object (format name, version, code
 * page, background, text and paragraph styles, body) and loads them back. TWriter walks each
 * container through RVContainerEntries and emits paragraphs, whose runs hold text or Base64 PNG
 * pictures, and tables, whose own cells carry nested bodies. TReader rebuilds the same tree
 * through RVOpenParagraph and AddTable, clamping every number it reads and charging tables and
 * pictures against budgets per load, so the layout work a file can ask for is bounded. RVLoadRVF
 * checks the format name and version before it resets the style or clears the editor, so a
 * rejected file changes nothing.
 */
#include "platform/richview/RVFormat.h"

#include <QBuffer>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <map>

#include "platform/richview/RVBuild.h"
#include "platform/richview/RichView.h"

namespace {

// Loading accepts versions from 1 up to this value.
constexpr int kVersion = 1;
constexpr int kMaxDepth = 8;  // table layout costs grow exponentially with nesting
// A table with more rows or columns than this is skipped together with its content.
constexpr int kMaxRowsOrCols = 1000;
// In all tables of a document together, a cell counted 2^depth times: the text layout
// of a nested cell costs about twice as much as one a level up.
constexpr int kMaxCells = 10000;
// Style entries beyond this count are dropped silently instead of failing the load.
constexpr int kMaxStyles = 65536;
// Of all pictures together; the layout draws each one at 32 bits a pixel.
constexpr qint64 kMaxPicturePixels = 64 * 1024 * 1024;
// The root's "format" must match this exactly, or the load is refused.
const char* const kFormatName = "Orvana RVF";

// An invalid color is written as an empty string, and TextColor reads that back as its fallback.
QString ColorText(const QColor& c) { return c.isValid() ? c.name(QColor::HexRgb) : QString(); }
QColor TextColor(const QJsonValue& v, const QColor& fallback) {
  const QColor c(v.toString());
  return c.isValid() ? c : fallback;
}
// A missing or non-numeric value gives fallback, and the result is clamped to [lo, hi] as well.
int Clamped(const QJsonValue& v, int lo, int hi, int fallback) {
  return std::clamp(v.toInt(fallback), lo, hi);
}
// An absent property reads as 0.
int IntProperty(const QTextFormat& f, int property) {
  return f.hasProperty(property) ? f.property(property).toInt() : 0;
}

// ---- styles -------------------------------------------------------------------------

QJsonObject SaveFont(const TFontInfo& f) {
  // The four style bits are stored as separate booleans; the script and charset are stored as
  // integers.
  return QJsonObject{{"name", f.StyleName},
                     {"font", f.FontName},
                     {"size", f.Size},
                     {"color", ColorText(f.Color)},
                     {"back", ColorText(f.BackColor)},
                     {"bold", bool(f.Style & fsBold)},
                     {"italic", bool(f.Style & fsItalic)},
                     {"underline", bool(f.Style & fsUnderline)},
                     {"strike", bool(f.Style & fsStrikeOut)},
                     {"script", static_cast<int>(f.SubSuperScriptType)},
                     {"caps", f.AllCaps},
                     {"charset", static_cast<int>(f.Charset)},
                     {"unicode", f.Unicode},
                     {"jump", f.Jump},
                     {"standard", f.Standard}};
}

TFontInfo LoadFont(const QJsonObject& o) {
  TFontInfo f;
  // A missing key keeps the TFontInfo default, except that the back color becomes invalid (none),
  // and unicode and standard default to true.
  f.StyleName = o["name"].toString(f.StyleName);
  f.FontName = o["font"].toString(f.FontName);
  // The font size is clamped to 1..1638.
  f.Size = std::clamp(o["size"].toDouble(f.Size), 1.0, 1638.0);
  f.Color = TextColor(o["color"], f.Color);
  f.BackColor = TextColor(o["back"], QColor());
  const std::pair<const char*, unsigned> bits[] = {
      {"bold", fsBold}, {"italic", fsItalic}, {"underline", fsUnderline}, {"strike", fsStrikeOut}};
  // The style bits start from 0, so only the bits the file sets to true are on.
  f.Style = 0;
  for (const auto& [key, bit] : bits)
    if (o[key].toBool()) f.Style |= bit;
  f.SubSuperScriptType = static_cast<TRVSubSuperScriptType>(Clamped(o["script"], 0, 2, 0));
  f.AllCaps = o["caps"].toBool();
  f.Charset = static_cast<unsigned char>(Clamped(o["charset"], 0, 255, DEFAULT_CHARSET));
  f.Unicode = o["unicode"].toBool(true);
  f.Jump = o["jump"].toBool();
  f.Standard = o["standard"].toBool(true);
  return f;
}

// Stores the paragraph style's fields, with the enums written as integers and the background as a
// color string.
QJsonObject SavePara(const TParaInfo& p) {
  return QJsonObject{{"name", p.StyleName},
                     {"align", static_cast<int>(p.Alignment)},
                     {"left", p.LeftIndent},
                     {"right", p.RightIndent},
                     {"first", p.FirstIndent},
                     {"before", p.SpaceBefore},
                     {"after", p.SpaceAfter},
                     {"lineSpacing", p.LineSpacing},
                     {"bidi", static_cast<int>(p.BiDiMode)},
                     {"back", ColorText(p.Background)},
                     {"noWrap", p.NoWrap},
                     {"standard", p.Standard}};
}

// Indents are clamped to ±10000, spacing before and after to 0..10000, and line spacing to
// 10..1000, which defaults to 100 when absent.
TParaInfo LoadPara(const QJsonObject& o) {
  TParaInfo p;
  p.StyleName = o["name"].toString(p.StyleName);
  p.Alignment = static_cast<TRVAlignment>(Clamped(o["align"], 0, 3, 0));
  p.LeftIndent = Clamped(o["left"], -10000, 10000, 0);
  p.RightIndent = Clamped(o["right"], -10000, 10000, 0);
  p.FirstIndent = Clamped(o["first"], -10000, 10000, 0);
  p.SpaceBefore = Clamped(o["before"], 0, 10000, 0);
  p.SpaceAfter = Clamped(o["after"], 0, 10000, 0);
  p.LineSpacing = Clamped(o["lineSpacing"], 10, 1000, 100);
  p.BiDiMode = static_cast<TRVBiDiMode>(Clamped(o["bidi"], 0, 2, 0));
  p.Background = TextColor(o["back"], QColor());
  p.NoWrap = o["noWrap"].toBool();
  p.Standard = o["standard"].toBool(true);
  return p;
}

// ---- writing ------------------------------------------------------------------------

int VAlignCode(QTextCharFormat::VerticalAlignment a) {
  // Character codes: 0 baseline, 1 middle, 2 top, 3 bottom. VAlignFromCode is the inverse of this
  // mapping.
  switch (a) {
    case QTextCharFormat::AlignMiddle: return 1;
    case QTextCharFormat::AlignTop: return 2;
    case QTextCharFormat::AlignBottom: return 3;
    default: return 0;
  }
}
// The cell codes use a different order from the character codes: 1 top, 2 middle, 3 bottom. 0
// means no alignment was set, and the reader then leaves it unset. Table reads these same codes
// back.
int CellVAlignCode(const QTextTableCellFormat& f) {
  if (!f.hasProperty(QTextFormat::TextVerticalAlignment)) return 0;
  switch (f.verticalAlignment()) {
    case QTextCharFormat::AlignTop: return 1;
    case QTextCharFormat::AlignMiddle: return 2;
    case QTextCharFormat::AlignBottom: return 3;
    default: return 0;
  }
}
QTextCharFormat::VerticalAlignment VAlignFromCode(int code) {
  switch (code) {
    case 1: return QTextCharFormat::AlignMiddle;
    case 2: return QTextCharFormat::AlignTop;
    case 3: return QTextCharFormat::AlignBottom;
    default: return QTextCharFormat::AlignBaseline;
  }
}

int TableAlignCode(Qt::Alignment a) {
  // Center wins over right. Any other alignment, such as left or justify, is written as 0.
  if (a & Qt::AlignHCenter) return 2;
  if (a & Qt::AlignRight) return 1;
  return 0;
}

// One writer serves one save. FLists gives each QTextList an id in the order it is first met, so
// all paragraphs of one list carry the same id.
class TWriter {
public:
  explicit TWriter(TCustomRichView& rv) : FDoc(rv.document()) {}

  // A default key means the document itself; a cell key means that cell's content. Table entries
  // recurse back into Body for each cell.
  QJsonArray Body(const TRVContainerKey& key) {
    QJsonArray body;
    for (const TRVEntry& e : RVContainerEntries(FDoc, key))
      body.append(e.Table ? Table(e.Table) : Paragraph(e.Block));
    return body;
  }

private:
  QJsonObject Paragraph(const QTextBlock& b) {
    const QTextBlockFormat bf = b.blockFormat();
    QJsonObject o{{"para", IntProperty(bf, kRVParaNoProperty)},
                  {"style", IntProperty(b.charFormat(), kRVStyleNoProperty)}};
    // A horizontal rule is written only for an empty block, whose length 1 is just its block
    // separator, that carries the ruler property.
    if (b.length() == 1 && bf.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
      o["hr"] = true;
    if (bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) o["pageBreak"] = true;
    if (QTextList* list = b.textList()) {
      // emplace leaves a list already seen with its first id. A new list gets the current size, so
      // ids run 0, 1, 2 in order.
      auto [it, added] = FLists.emplace(list, static_cast<int>(FLists.size()));
      o["list"] = QJsonObject{{"id", it->second},
                              {"style", static_cast<int>(list->format().style())},
                              {"indent", list->format().indent()}};
    }
    QJsonArray runs;
    for (auto fi = b.begin(); !fi.atEnd(); ++fi) {
      const QTextFragment frag = fi.fragment();
      const QTextCharFormat cf = frag.charFormat();
      if (cf.isImageFormat()) {
        const QTextImageFormat f = cf.toImageFormat();
        const QImage image =
            FDoc->resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // Identical neighbouring images can share one fragment. Each character becomes its own
        // picture run, while the PNG is encoded only once.
        for (int k = 0; k < frag.length(); ++k)
          runs.append(QJsonObject{{"picture", QString::fromLatin1(png.toBase64())},
                                  {"name", f.property(kRVPictureNameProperty).toString()},
                                  {"valign", VAlignCode(f.verticalAlignment())}});
      } else {
        // Each text run keeps its style number. A link target is added only for an anchor with a
        // non-empty target.
        QJsonObject run{{"style", IntProperty(cf, kRVStyleNoProperty)}, {"text", frag.text()}};
        if (cf.isAnchor() && !cf.anchorHref().isEmpty()) run["href"] = cf.anchorHref();
        runs.append(run);
      }
    }
    o["runs"] = runs;
    return o;
  }

  QJsonObject Table(QTextTable* t) {
    const QTextTableFormat tf = t->format();
    QJsonArray cells;
    for (int r = 0; r < t->rows(); ++r)
      for (int c = 0; c < t->columns(); ++c) {
        // Cells covered by a merge are skipped. Their area is restored from the owning cell's
        // rowSpan and colSpan.
        if (!RVIsOwnCell(t, r, c)) continue;
        const QTextTableCell cell = t->cellAt(r, c);
        const QTextTableCellFormat cf = cell.format().toTableCellFormat();
        QJsonObject o{{"row", r},
                      {"col", c},
                      {"rowSpan", cell.rowSpan()},
                      {"colSpan", cell.columnSpan()},
                      {"back", cf.hasProperty(QTextFormat::BackgroundBrush)
                                   ? ColorText(cf.background().color())
                                   : QString()},
                      {"valign", CellVAlignCode(cf)},
                      {"body", Body(TRVContainerKey{t, r, c})}};
        // Borders are saved only when the cell sets a left border, and then all four are written
        // in the order left, top, right, bottom.
        if (cf.hasProperty(QTextFormat::TableCellLeftBorder))
          o["borders"] = QJsonArray{cf.leftBorder(), cf.topBorder(), cf.rightBorder(),
                                    cf.bottomBorder()};
        cells.append(o);
      }
    const QTextLength width = tf.width();
    QJsonObject table{{"rows", t->rows()},
                      {"cols", t->columns()},
                      {"align", TableAlignCode(tf.alignment())},
                      {"border", tf.border()},
                      {"padding", tf.cellPadding()},
                      {"spacing", tf.cellSpacing()},
                      {"width", width.type() == QTextLength::PercentageLength ? width.rawValue() : 0.0},
                      {"cells", cells}};
    const QList<QTextLength> columns = tf.columnWidthConstraints();
    // Column widths are saved only when there is one constraint per column. Positive means
    // percent, negative means fixed, and 0 means free. Example: a fixed width of 120 is written as
    // -120.
    if (columns.size() == t->columns()) {
      QJsonArray widths;
      for (const QTextLength& w : columns)
        widths.append(w.type() == QTextLength::PercentageLength ? w.rawValue()
                      : w.type() == QTextLength::FixedLength    ? -w.rawValue()
                                                                : 0.0);
      table["colWidths"] = widths;
    }
    return QJsonObject{{"table", table}};
  }

  QTextDocument* FDoc;
  std::map<QTextList*, int> FLists;
};

// ---- reading ------------------------------------------------------------------------

class TReader {
public:
  // One reader serves one load, so its cell and picture budgets cover the whole document.
  explicit TReader(TCustomRichView& rv) : FRv(rv), FDoc(rv.document()) {}

  // An entry without "table" is read as a paragraph. depth counts the nesting of tables and feeds
  // the limits in Table.
  void Body(const TRVContainerKey& key, const QJsonArray& body, int depth) {
    for (const QJsonValue& v : body) {
      const QJsonObject o = v.toObject();
      if (o.contains("table"))
        Table(key, o["table"].toObject(), depth);
      else
        Paragraph(key, o);
    }
  }

private:
  void Paragraph(const TRVContainerKey& key, const QJsonObject& o) {
    // The paragraph's paragraph and text style numbers go through the editor's Valid*Style before
    // use.
    const int para = FRv.ValidParaStyle(o["para"].toInt());
    const int style = FRv.ValidTextStyle(o["style"].toInt());
    QTextCursor c = RVOpenParagraph(FRv, key, para, style);
    QTextBlockFormat bf = c.blockFormat();
    if (o["hr"].toBool())
      bf.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                     QTextLength(QTextLength::PercentageLength, 100));
    if (o["pageBreak"].toBool()) bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    // Horizontal rule and page break are applied to the block before any list or runs are added.
    c.setBlockFormat(bf);
    if (o.contains("list")) List(c, o["list"].toObject());
    for (const QJsonValue& rv : o["runs"].toArray()) {
      const QJsonObject run = rv.toObject();
      if (run.contains("picture"))
        Picture(c, run);
      else
        Text(c, run);
    }
  }

  void Text(QTextCursor& c, const QJsonObject& run) {
    // Line ends inside a run become U+2028, so the run stays inside its paragraph instead of
    // starting new blocks.
    QString text = RVCleanText(run["text"].toString());
    for (QChar& ch : text)
      if (ch == u'\r' || ch == u'\n' || ch == QChar::ParagraphSeparator) ch = QChar::LineSeparator;
    // An empty run inserts nothing.
    if (text.isEmpty()) return;
    QTextCharFormat f = FRv.TextStyleFormat(FRv.ValidTextStyle(run["style"].toInt()));
    const QString href = run["href"].toString();
    if (!href.isEmpty()) {
      f.setAnchor(true);
      f.setAnchorHref(href);
    }
    c.insertText(text, f);
  }

  void Picture(QTextCursor& c, const QJsonObject& run) {
    // The size from the PNG header first: a few KB can decode to hundreds of MB.
    QByteArray png = QByteArray::fromBase64(run["picture"].toString().toLatin1());
    QBuffer buffer(&png);
    QImageReader reader(&buffer, "PNG");
    const QSize size = reader.size();
    // Example: 8192×8192 is 67,108,864 pixels, exactly the whole budget, so it loads. After it,
    // any further picture is skipped.
    if (!size.isValid() || qint64(size.width()) * size.height() > FPixelBudget) return;
    QImage image;
    // A picture that fails to decode is skipped without failing the load.
    if (!reader.read(&image)) return;
    // The budget is charged with the decoded size.
    FPixelBudget -= qint64(image.width()) * image.height();
    // The picture gets a fresh resource name. The name saved in the file is kept only as a
    // property.
    const QString resource = FRv.NewPictureName(QString());
    FDoc->addResource(QTextDocument::ImageResource, QUrl(resource), image);
    QTextImageFormat f;
    f.setName(resource);
    f.setWidth(image.width());
    f.setHeight(image.height());
    f.setVerticalAlignment(VAlignFromCode(Clamped(run["valign"], 0, 3, 0)));
    f.setProperty(kRVPictureNameProperty, run["name"].toString());
    c.insertImage(f);
  }

  void List(QTextCursor& c, const QJsonObject& o) {
    // Paragraphs whose list has no id all share the id -1 and therefore join one list.
    const int id = o["id"].toInt(-1);
    auto it = FLists.find(id);
    // A QPointer that has gone null means the list no longer exists, so a new one is created under
    // the same id.
    if (it != FLists.end() && it->second) {
      it->second->add(c.block());
      return;
    }
    QTextListFormat lf;
    lf.setStyle(static_cast<QTextListFormat::Style>(
        Clamped(o["style"], QTextListFormat::ListUpperRoman, QTextListFormat::ListDisc,
                QTextListFormat::ListDisc)));
    lf.setIndent(Clamped(o["indent"], 0, 20, 1));
    // createList turns the current block into the first item of the new list.
    FLists[id] = c.createList(lf);
  }

  void Table(const TRVContainerKey& key, const QJsonObject& o, int depth) {
    const int rows = o["rows"].toInt(0), cols = o["cols"].toInt(0);
    // Example: a 10×10 table at depth 2 costs 100 << 2 = 400 of the 10000 budget. A table that
    // breaks any limit is skipped together with all of its content.
    if (depth >= kMaxDepth || rows < 1 || cols < 1 || rows > kMaxRowsOrCols ||
        cols > kMaxRowsOrCols || (rows * cols << depth) > FCellBudget)
      return;
    FCellBudget -= rows * cols << depth;
    // The table is appended to the container named by key.
    const TRVTableItemInfo info = TCustomRVData(&FRv, key).AddTable(rows, cols, 0);
    QTextTable* t = info.Table();
    if (!t) return;
    QTextTableFormat tf = t->format();
    // A missing value keeps the format's current border, padding or spacing. Each is clamped to
    // 0..100.
    tf.setBorder(std::clamp(o["border"].toDouble(tf.border()), 0.0, 100.0));
    tf.setCellPadding(std::clamp(o["padding"].toDouble(tf.cellPadding()), 0.0, 100.0));
    tf.setCellSpacing(std::clamp(o["spacing"].toDouble(tf.cellSpacing()), 0.0, 100.0));
    const int align = Clamped(o["align"], 0, 2, 0);
    tf.setAlignment(align == 2 ? Qt::AlignHCenter : align == 1 ? Qt::AlignRight : Qt::AlignLeft);
    const double width = o["width"].toDouble(0);
    // A width outside (0, 100] leaves the table's width as AddTable created it.
    if (width > 0 && width <= 100) tf.setWidth(QTextLength(QTextLength::PercentageLength, width));
    const QJsonArray widths = o["colWidths"].toArray();
    if (widths.size() == cols) {
      QList<QTextLength> columns;
      for (const QJsonValue& v : widths) {
        const double w = v.toDouble(0);
        // Percentages are accepted in (0, 100] and fixed widths up to 10000. Anything else becomes
        // a free width.
        columns.append(w > 0 && w <= 100         ? QTextLength(QTextLength::PercentageLength, w)
                       : w < 0 && w >= -10000.0 ? QTextLength(QTextLength::FixedLength, -w)
                                                : QTextLength());
      }
      tf.setColumnWidthConstraints(columns);
    }
    t->setFormat(tf);
    const QJsonArray cells = o["cells"].toArray();
    // Merges first: merging moves content, so cells are filled afterwards.
    std::vector<char> covered(static_cast<size_t>(rows * cols), 0);
    for (const QJsonValue& v : cells) {
      const QJsonObject cell = v.toObject();
      const int r = cell["row"].toInt(-1), c = cell["col"].toInt(-1);
      const int rs = cell["rowSpan"].toInt(1), cs = cell["colSpan"].toInt(1);
      // Rectangles that fall outside the table, have a span below 1 or are a single cell are not
      // merged.
      if (r < 0 || c < 0 || r >= rows || c >= cols || rs < 1 || cs < 1 || r + rs > rows ||
          c + cs > cols || (rs == 1 && cs == 1))
        continue;
      bool free = true;
      for (int i = r; i < r + rs && free; ++i)
        for (int j = c; j < c + cs && free; ++j) free = !covered[static_cast<size_t>(i * cols + j)];
      if (!free) continue;
      for (int i = r; i < r + rs; ++i)
        for (int j = c; j < c + cs; ++j) covered[static_cast<size_t>(i * cols + j)] = 1;
      t->mergeCells(r, c, rs, cs);
    }
    FRv.InvalidateItems();
    for (const QJsonValue& v : cells) {
      const QJsonObject cell = v.toObject();
      const int r = cell["row"].toInt(-1), c = cell["col"].toInt(-1);
      // Covered cells and out-of-range coordinates are skipped, so their saved content is not
      // loaded.
      if (!RVIsOwnCell(t, r, c)) continue;
      QTextTableCell tc = t->cellAt(r, c);
      QTextTableCellFormat cf = tc.format().toTableCellFormat();
      const QColor back = TextColor(cell["back"], QColor());
      if (back.isValid()) cf.setBackground(back);
      // Read with the same codes CellVAlignCode writes: 1 top, 2 middle, 3 bottom.
      const int valign = Clamped(cell["valign"], 0, 3, 0);
      if (valign == 1) cf.setVerticalAlignment(QTextCharFormat::AlignTop);
      if (valign == 2) cf.setVerticalAlignment(QTextCharFormat::AlignMiddle);
      if (valign == 3) cf.setVerticalAlignment(QTextCharFormat::AlignBottom);
      const QJsonArray borders = cell["borders"].toArray();
      if (borders.size() == 4) {
        cf.setLeftBorder(std::clamp(borders[0].toDouble(), 0.0, 100.0));
        cf.setTopBorder(std::clamp(borders[1].toDouble(), 0.0, 100.0));
        cf.setRightBorder(std::clamp(borders[2].toDouble(), 0.0, 100.0));
        cf.setBottomBorder(std::clamp(borders[3].toDouble(), 0.0, 100.0));
      }
      tc.setFormat(cf);
      // The cell's body is read with one more level of depth.
      Body(TRVContainerKey{t, r, c}, cell["body"].toArray(), depth + 1);
    }
  }

  TCustomRichView& FRv;
  QTextDocument* FDoc;
  // Maps each saved list id to the list created for it.
  std::map<int, QPointer<QTextList>> FLists;
  // The budgets shrink as tables and pictures are loaded and are never refilled during one load.
  int FCellBudget = kMaxCells;
  qint64 FPixelBudget = kMaxPicturePixels;
};

}  // namespace

QByteArray RVSaveRVF(TCustomRichView& rv) {
  const TRVStyle& style = *rv.Style();
  QJsonArray texts, paras;
  // All text styles and paragraph styles are written in their index order, which is what the style
  // numbers in the body refer to.
  for (int i = 0; i < style.TextStyles.Count(); ++i) texts.append(SaveFont(style.TextStyles[i]));
  for (int i = 0; i < style.ParaStyles.Count(); ++i) paras.append(SavePara(style.ParaStyles[i]));
  TWriter writer(rv);
  const QJsonObject root{{"format", kFormatName},
                         {"version", kVersion},
                         {"defCodePage", static_cast<int>(style.DefCodePage)},
                         {"background", ColorText(style.Color)},
                         {"textStyles", texts},
                         {"paraStyles", paras},
                         {"body", writer.Body(TRVContainerKey{})}};
  // Compact JSON, with no indentation.
  return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

bool RVLoadRVF(TCustomRichView& rv, const QByteArray& data, QString* error) {
  auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  // Inputs over the size limit are refused before they are parsed.
  if (data.size() > kRVMaxRVFSize) return fail(QStringLiteral("The document is too large"));
  QJsonParseError parseError;
  const QJsonDocument json = QJsonDocument::fromJson(data, &parseError);
  if (parseError.error != QJsonParseError::NoError || !json.isObject())
    return fail(QStringLiteral("Not an RVF document"));
  const QJsonObject root = json.object();
  if (root["format"].toString() != QLatin1String(kFormatName))
    return fail(QStringLiteral("Not an RVF document"));
  // A missing version reads as 0 and is refused.
  const int version = root["version"].toInt(0);
  if (version < 1 || version > kVersion)
    return fail(QStringLiteral("Unsupported RVF version %1").arg(version));

  TRVStyle& style = *rv.Style();
  const QJsonArray texts = root["textStyles"].toArray(), paras = root["paraStyles"].toArray();
  // Every check that can fail comes before this line. From here on the load always returns true.
  style.ResetToDefaults();
  // An empty or missing style array leaves the default styles in place.
  if (!texts.isEmpty()) {
    style.TextStyles.Clear();
    for (qsizetype i = 0; i < texts.size() && i < kMaxStyles; ++i)
      style.TextStyles.Add(LoadFont(texts[i].toObject()));
  }
  if (!paras.isEmpty()) {
    style.ParaStyles.Clear();
    for (qsizetype i = 0; i < paras.size() && i < kMaxStyles; ++i)
      style.ParaStyles.Add(LoadPara(paras[i].toObject()));
  }
  // An absent code page takes the fallback value, and the result is clamped to 0..65535. An absent
  // background becomes white.
  style.DefCodePage = static_cast<unsigned>(Clamped(root["defCodePage"], 0, 65535, 1252));
  style.Color = TextColor(root["background"], QColor(255, 255, 255));

  // The editor is cleared only after the styles are set, so the rebuilt body uses the loaded
  // styles.
  rv.Clear();
  {
    TRVBuildScope scope(rv);
    TReader reader(rv);
    reader.Body(TRVContainerKey{}, root["body"].toArray(), 0);
  }
  rv.InvalidateItems();
  rv.Format();
  // The loaded document starts unmodified, with the caret at its start.
  rv.document()->setModified(false);
  QTextCursor start(rv.document());
  rv.setTextCursor(start);
  return true;
}
