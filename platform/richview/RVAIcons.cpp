/*
 * Draws each editor action's picture in code from one static table. Find looks the action name up
 * in kIcons, and RVAIconImage picks a layout by the entry's kind: a glyph alone, a glyph on a
 * page, four text lines, or a 2x2 grid with a mark. When the fBar flag is set it adds a coloured
 * bar. All coordinates are fractions of the requested size, so one entry renders at any size;
 * RVAPaintedIcon renders it at 16 and 32 pixels.
 */
#include "platform/richview/RVAIcons.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

#include <cstring>

namespace {

// Chooses the drawing branch in RVAIconImage.
enum class TKind { Glyph, Page, Lines, Grid };
// Bits of TIcon::Flags. The first four become font properties in DrawGlyph. fBar adds the colour
// strip under the picture and moves a Glyph-kind mark into the top 80 percent.
enum TFlag : unsigned { fBold = 1, fItalic = 2, fUnder = 4, fStrike = 8, fBar = 16 };

struct TIcon {
  const char* Name;
  TKind Kind;
  const char* Glyph;  // UTF-8; for Lines: alignment letter l/c/r/j or i/d (indent) or s (spacing)
  // Passed to QColor::fromRgb, which ignores the alpha byte, so every colour is opaque.
  unsigned Color;     // 0xRRGGBB
  unsigned Flags;
};

// One colour per action group, so the actions of a group match.
constexpr unsigned kFile = 0x1F5FA8, kEdit = 0x2E7D32, kText = 0x202020, kPara = 0x37474F,
                   kList = 0x6A1B9A, kInsert = 0xC62828, kTable = 0x00695C, kMisc = 0x8D6E00,
                   kBiDi = 0x4527A0;

// Looked up by exact name, so each Name must equal the action's objectName; if two entries shared
// a name the first would win.
const TIcon kIcons[] = {
    {"rvActionNew1", TKind::Page, "+", kFile, 0},
    {"rvActionOpen1", TKind::Page, "\u2191", kFile, 0},
    {"rvActionSave1", TKind::Page, "\u2193", kFile, 0},
    {"rvActionSaveAs1", TKind::Page, "\u2026", kFile, 0},
    {"rvActionExport1", TKind::Page, "\u2192", kFile, 0},
    {"rvActionPageSetup1", TKind::Page, "\u2610", kFile, 0},
    {"rvActionPrintPreview1", TKind::Page, "\u03BF", kFile, 0},
    {"rvActionPrint1", TKind::Page, "P", kFile, fBold},
    {"rvActionQuickPrint1", TKind::Page, "P", kFile, fBold | fBar},
    {"rvActionUndo1", TKind::Glyph, "\u21B6", kEdit, fBold},
    {"rvActionRedo1", TKind::Glyph, "\u21B7", kEdit, fBold},
    {"rvActionCut1", TKind::Glyph, "\u2702", kEdit, 0},
    {"rvActionCopy1", TKind::Page, "C", kEdit, 0},
    {"rvActionPaste1", TKind::Page, "V", kEdit, fBold},
    {"rvActionPasteAsText1", TKind::Page, "T", kEdit, 0},
    {"rvActionPasteSpecial1", TKind::Page, "*", kEdit, fBold},
    {"rvActionSelectAll1", TKind::Glyph, "\u25A3", kEdit, 0},
    {"rvActionFind1", TKind::Glyph, "?", kEdit, fBold},
    {"rvActionFindNext1", TKind::Glyph, "?", kEdit, fBold | fBar},
    {"rvActionReplace1", TKind::Glyph, "\u21C4", kEdit, fBold},
    {"rvActionFontEx1", TKind::Glyph, "F", kText, fItalic},
    {"rvActionFontBold1", TKind::Glyph, "B", kText, fBold},
    {"rvActionFontItalic1", TKind::Glyph, "I", kText, fItalic},
    {"rvActionFontUnderline1", TKind::Glyph, "U", kText, fUnder},
    {"rvActionFontStrikeout1", TKind::Glyph, "S", kText, fStrike},
    {"rvActionFontGrow1", TKind::Glyph, "A+", kText, fBold},
    {"rvActionFontShrink1", TKind::Glyph, "A-", kText, fBold},
    {"rvActionFontGrowOnePoint1", TKind::Glyph, "a+", kText, 0},
    {"rvActionFontShrinkOnePoint1", TKind::Glyph, "a-", kText, 0},
    {"rvActionFontAllCaps1", TKind::Glyph, "AA", kText, 0},
    {"rvActionFontColor1", TKind::Glyph, "A", 0xC62828, fBold | fBar},
    {"rvActionFontBackColor1", TKind::Glyph, "ab", 0xF9A825, fBar},
    {"rvActionSubscript1", TKind::Glyph, "x\u2082", kText, 0},
    {"rvActionSuperscript1", TKind::Glyph, "x\u00B2", kText, 0},
    {"rvActionAlignLeft1", TKind::Lines, "l", kPara, 0},
    {"rvActionAlignCenter1", TKind::Lines, "c", kPara, 0},
    {"rvActionAlignRight1", TKind::Lines, "r", kPara, 0},
    {"rvActionAlignJustify1", TKind::Lines, "j", kPara, 0},
    {"rvActionIndentInc1", TKind::Lines, "i", kPara, 0},
    {"rvActionIndentDec1", TKind::Lines, "d", kPara, 0},
    {"rvActionLineSpacing1001", TKind::Glyph, "1", kPara, fBold | fBar},
    {"rvActionLineSpacing1501", TKind::Glyph, "1\u00BD", kPara, fBar},
    {"rvActionLineSpacing2001", TKind::Glyph, "2", kPara, fBold | fBar},
    {"rvActionParagraph1", TKind::Glyph, "\u00B6", kPara, fBold},
    {"rvActionParaColor1", TKind::Glyph, "\u00B6", 0xF9A825, fBold | fBar},
    {"rvActionWordWrap1", TKind::Glyph, "\u21B5", kPara, fBold},
    {"rvActionRemovePageBreak1", TKind::Page, "\u00D7", kPara, fBold},
    {"rvActionParaBullets1", TKind::Glyph, "\u2022\u2261", kList, 0},
    {"rvActionParaNumbering1", TKind::Glyph, "1.", kList, fBold},
    {"rvActionParaList1", TKind::Glyph, "\u2630", kList, 0},
    {"rvActionInsertPicture1", TKind::Glyph, "\u25B2", kInsert, fBar},
    {"rvActionInsertHLine1", TKind::Glyph, "\u2014", kInsert, fBold},
    {"rvActionInsertSymbol1", TKind::Glyph, "\u03A9", kInsert, 0},
    {"rvActionInsertFile1", TKind::Page, "\u2193", kInsert, fBold},
    {"rvActionInsertPageBreak1", TKind::Page, "\u2500", kInsert, fBold},
    {"rvActionInsertTable1", TKind::Grid, "+", kTable, 0},
    {"rvActionTableInsertRowsAbove1", TKind::Grid, "\u2191", kTable, 0},
    {"rvActionTableInsertRowsBelow1", TKind::Grid, "\u2193", kTable, 0},
    {"rvActionTableInsertColLeft1", TKind::Grid, "\u2190", kTable, 0},
    {"rvActionTableInsertColRight1", TKind::Grid, "\u2192", kTable, 0},
    {"rvActionTableDeleteRows1", TKind::Grid, "\u2013", kInsert, 0},
    {"rvActionTableDeleteCols1", TKind::Grid, "|", kInsert, 0},
    {"rvActionTableDeleteTable1", TKind::Grid, "\u00D7", kInsert, 0},
    {"rvActionTableMergeCells1", TKind::Grid, "\u2194", kTable, 0},
    {"rvActionTableSplitCells1", TKind::Grid, "\u2195", kTable, 0},
    {"rvActionTableSelectTable1", TKind::Grid, "\u25A0", kTable, 0},
    {"rvActionTableSelectRows1", TKind::Grid, "\u2550", kTable, 0},
    {"rvActionTableSelectCols1", TKind::Grid, "\u2551", kTable, 0},
    {"rvActionTableSelectCell1", TKind::Grid, "\u25AA", kTable, 0},
    {"rvActionTableCellVAlignTop1", TKind::Grid, "\u2594", kTable, 0},
    {"rvActionTableCellVAlignMiddle1", TKind::Grid, "\u2500", kTable, 0},
    {"rvActionTableCellVAlignBottom1", TKind::Grid, "\u2581", kTable, 0},
    {"rvActionTableCellVAlignDefault1", TKind::Grid, "=", kTable, 0},
    {"rvActionTableProperties1", TKind::Grid, "\u2026", kTable, 0},
    {"rvActionTableGrid1", TKind::Grid, "#", kTable, 0},
    {"rvActionTableCellLeftBorder1", TKind::Grid, "\u258F", kTable, 0},
    {"rvActionTableCellRightBorder1", TKind::Grid, "\u2595", kTable, 0},
    {"rvActionTableCellTopBorder1", TKind::Grid, "\u2594", kTable, fBold},
    {"rvActionTableCellBottomBorder1", TKind::Grid, "\u2581", kTable, fBold},
    {"rvActionTableCellAllBorders1", TKind::Grid, "\u25A1", kTable, fBold},
    {"rvActionTableCellNoBorders1", TKind::Grid, "\u00B7", kTable, 0},
    {"rvActionShowSpecialCharacters1", TKind::Glyph, "\u00B6", 0x9E9E9E, 0},
    {"rvActionColor1", TKind::Page, "\u25CF", kMisc, 0},
    {"rvActionInsertHyperlink1", TKind::Glyph, "@", 0x1565C0, fUnder},
    {"rvActionRemoveHyperlinks1", TKind::Glyph, "@", 0x1565C0, fStrike},
    {"rvActionClearTextFormat1", TKind::Glyph, "T", kMisc, fStrike},
    {"rvActionCharCase1", TKind::Glyph, "Aa", kMisc, 0},
    {"rvActionItemProperties1", TKind::Glyph, "\u25A4", kMisc, 0},
    {"rvActionParaLTR1", TKind::Glyph, "\u00B6\u2192", kBiDi, 0},
    {"rvActionParaRTL1", TKind::Glyph, "\u2190\u00B6", kBiDi, 0},
    {"rvActionDocLTR1", TKind::Page, "\u2192", kBiDi, fBold},
    {"rvActionDocRTL1", TKind::Page, "\u2190", kBiDi, fBold},
};

// A linear strcmp scan of the table on the Latin-1 form of the name; no match returns null.
const TIcon* Find(const QString& name) {
  const QByteArray latin = name.toLatin1();
  for (const TIcon& icon : kIcons)
    if (std::strcmp(icon.Name, latin.constData()) == 0) return &icon;
  return nullptr;
}

void DrawGlyph(QPainter& p, const QRectF& r, const QString& text, const QColor& color,
               unsigned flags) {
  QFont font(QStringLiteral("DejaVu Sans"));
  // The pixel size depends on the number of UTF-16 units: 0.8 of the box height for one, 0.62 for
  // more, so two-character marks fit. A full 16-pixel box gives 12 px for "B" and 9 px for "A+",
  // since 9.92 truncates to 9.
  font.setPixelSize(static_cast<int>(r.height() * (text.size() > 1 ? 0.62 : 0.8)));
  font.setBold(flags & fBold);
  font.setItalic(flags & fItalic);
  font.setUnderline(flags & fUnder);
  font.setStrikeOut(flags & fStrike);
  p.setFont(font);
  p.setPen(color);
  p.drawText(r, Qt::AlignCenter, text);
}

// Draws four horizontal lines at 20, 40, 60 and 80 percent of s. For l, r and c the second and
// fourth lines are shortened on the right, left or both sides, while j keeps all four full. For i
// and d the middle two lines start at 45 percent to leave room for a chevron at mid-height. Any
// other letter draws four full lines.
void DrawLines(QPainter& p, double s, char how, const QColor& color) {
  // The pen width scales with size: 1.2 px at 16 and 2.4 px at 32.
  p.setPen(QPen(color, s / 16.0 * 1.2));
  for (int i = 0; i < 4; ++i) {
    const double y = s * (0.2 + 0.2 * i);
    double x0 = s * 0.1, x1 = s * 0.9;
    // i = 1 and i = 3 are the short lines.
    const bool shortLine = i % 2 == 1;
    if (how == 'l' && shortLine) x1 = s * 0.6;
    if (how == 'r' && shortLine) x0 = s * 0.4;
    if (how == 'c' && shortLine) x0 = s * 0.25, x1 = s * 0.75;
    if ((how == 'i' || how == 'd') && (i == 1 || i == 2)) x0 = s * 0.45;
    p.drawLine(QPointF(x0, y), QPointF(x1, y));
  }
  if (how == 'i' || how == 'd') {
    // Both strokes run from back, 0.12 s above and below mid-height, to the tip. For i the tip is
    // at 0.35, so the chevron points right; for d it is at 0.1, so it points left.
    const double y = s * 0.5, tip = how == 'i' ? s * 0.35 : s * 0.1,
                 back = how == 'i' ? s * 0.1 : s * 0.35;
    p.drawLine(QPointF(back, y - s * 0.12), QPointF(tip, y));
    p.drawLine(QPointF(back, y + s * 0.12), QPointF(tip, y));
  }
}

}  // namespace

QImage RVAIconImage(const QString& actionName, int size) {
  // Painted in QPainter's preferred premultiplied format, then converted to plain ARGB32 on each
  // return.
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  // Starts transparent, so only drawn pixels show.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const TIcon* icon = Find(actionName);
  const double s = size;
  const QRectF full(0, 0, s, s);
  // An unknown name still produces a picture: a bold grey question mark over the whole square.
  if (!icon) {
    DrawGlyph(p, full, QStringLiteral("?"), Qt::gray, fBold);
    return image.convertToFormat(QImage::Format_ARGB32);
  }
  const QColor color = QColor::fromRgb(icon->Color);
  const QString glyph = QString::fromUtf8(icon->Glyph);
  switch (icon->Kind) {
    // A white page spans x 0.15..0.8 and y 0.05..0.95 of s, which at 16 px is 2.4..12.8 by
    // 0.8..15.2. The mark sits in the lower-right 70 percent square, so it overlaps the page edge.
    case TKind::Page: {
      p.setPen(QPen(Qt::darkGray, s / 16.0));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(s * 0.15, s * 0.05, s * 0.65, s * 0.9));
      DrawGlyph(p, QRectF(s * 0.3, s * 0.3, s * 0.7, s * 0.7), glyph, color, icon->Flags);
      break;
    }
    case TKind::Lines:
      // Only the first byte of Glyph is read, as the letter DrawLines switches on.
      DrawLines(p, s, icon->Glyph[0], color);
      break;
    case TKind::Grid: {
      p.setPen(QPen(color, s / 16.0));
      p.setBrush(Qt::NoBrush);
      // A 2x2 grid fills the top-left 60 percent square in the action colour. The mark goes in the
      // lower-right 60 percent square in bold black whatever the entry's flags, so only the grid
      // carries the colour.
      const QRectF grid(s * 0.05, s * 0.05, s * 0.6, s * 0.6);
      p.drawRect(grid);
      p.drawLine(QPointF(grid.center().x(), grid.top()), QPointF(grid.center().x(), grid.bottom()));
      p.drawLine(QPointF(grid.left(), grid.center().y()), QPointF(grid.right(), grid.center().y()));
      DrawGlyph(p, QRectF(s * 0.4, s * 0.4, s * 0.6, s * 0.6), glyph, Qt::black, fBold);
      break;
    }
    case TKind::Glyph:
      // With fBar the mark is centred in the top 80 percent, leaving the bottom strip for the bar;
      // fBar is masked off before DrawGlyph, which ignores it anyway.
      DrawGlyph(p, (icon->Flags & fBar) ? QRectF(0, 0, s, s * 0.8) : full, glyph, color,
                icon->Flags & ~fBar);
      break;
  }
  // The bar spans 0.1..0.9 across and 0.82..0.98 down, which at 16 px is a 12.8 x 2.56 strip at
  // (1.6, 13.12). It is drawn for every kind, so on a Page it covers the page's lower part.
  if (icon->Flags & fBar) p.fillRect(QRectF(s * 0.1, s * 0.82, s * 0.8, s * 0.16), color);
  // Ends painting before the image is converted and returned.
  p.end();
  return image.convertToFormat(QImage::Format_ARGB32);
}

QIcon RVAPaintedIcon(const QString& actionName) {
  QIcon icon;
  // One pixmap per size, so QIcon can pick the closer one for the size a widget asks for.
  for (int size : {16, 32}) icon.addPixmap(QPixmap::fromImage(RVAIconImage(actionName, size)));
  return icon;
}
