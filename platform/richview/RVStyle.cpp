/*
 * Implements the style sheet: it compares styles, builds the default set, finds or appends styles
 * by value, and converts styles to and from Qt character and block formats. The Apply functions
 * write a style into a format and tag it with its style number. The FromFormat functions read a
 * format back over a base style, so a style taken from a QTextDocument can be matched or appended
 * through FindOrAdd. The sheet keeps a list of registered users and tells each of them when it is
 * destroyed.
 */
#include "platform/richview/RVStyle.h"

#include <QFont>

#include <algorithm>
#include <cmath>

namespace {

// Two invalid colours are equal, and an invalid colour never equals a valid one. Valid colours
// compare by their ARGB value only, so the same colour held in another colour spec still matches.
bool SameColor(const QColor& a, const QColor& b) {
  if (!a.isValid() || !b.isValid()) return a.isValid() == b.isValid();
  return a.rgba() == b.rgba();
}

// Only these five fields are set; FontName, Charset, Unicode and the rest keep TFontInfo's
// defaults.
TFontInfo MakeFont(const QString& name, double size, unsigned style, QColor color, bool jump) {
  TFontInfo f;
  f.StyleName = name;
  f.Size = size;
  f.Style = style;
  f.Color = color;
  f.Jump = jump;
  return f;
}

}  // namespace

// A property counts only when its bit is absent from ignore. Sizes within 0.01 point are equal, so
// 10 and 10.004 match. StyleName and Standard are never compared.
bool TFontInfo::IsEqual(const TFontInfo& o, unsigned ignore) const {
  auto differs = [ignore](unsigned prop, bool different) { return !(ignore & prop) && different; };
  return !(differs(rvfiFontName, FontName != o.FontName) ||
           differs(rvfiSize, std::fabs(Size - o.Size) > 0.01) ||
           differs(rvfiColor, !SameColor(Color, o.Color)) ||
           differs(rvfiBackColor, !SameColor(BackColor, o.BackColor)) ||
           differs(rvfiStyle, Style != o.Style) ||
           differs(rvfiSubSuperScript, SubSuperScriptType != o.SubSuperScriptType) ||
           differs(rvfiAllCaps, AllCaps != o.AllCaps) ||
           differs(rvfiCharset, Charset != o.Charset) ||
           differs(rvfiUnicode, Unicode != o.Unicode) || differs(rvfiJump, Jump != o.Jump));
}

// Every field except StyleName and Standard takes part, and integers compare exactly.
bool TParaInfo::IsEqual(const TParaInfo& o) const {
  return Alignment == o.Alignment && LeftIndent == o.LeftIndent && RightIndent == o.RightIndent &&
         FirstIndent == o.FirstIndent && SpaceBefore == o.SpaceBefore &&
         SpaceAfter == o.SpaceAfter && LineSpacing == o.LineSpacing && BiDiMode == o.BiDiMode &&
         SameColor(Background, o.Background) && NoWrap == o.NoWrap;
}

TRVStyle::TRVStyle() { ResetToDefaults(); }

// The loop walks a copy, so a StyleDestroyed callback that calls RemoveUser does not change the
// vector being walked.
TRVStyle::~TRVStyle() {
  const std::vector<TRVStyleUser*> users = FUsers;
  for (TRVStyleUser* user : users) user->StyleDestroyed(this);
}

// FUsers starts empty, so users of other are not told when the copy is destroyed.
TRVStyle::TRVStyle(const TRVStyle& other)
    : TextStyles(other.TextStyles),
      ParaStyles(other.ParaStyles),
      DefCodePage(other.DefCodePage),
      Color(other.Color) {}

// This sheet keeps its own users; only the styles, code page and colour are taken from other.
TRVStyle& TRVStyle::operator=(const TRVStyle& other) {
  TextStyles = other.TextStyles;
  ParaStyles = other.ParaStyles;
  DefCodePage = other.DefCodePage;
  Color = other.Color;
  return *this;
}

// Adding a user that is already registered does nothing.
void TRVStyle::AddUser(TRVStyleUser* user) {
  if (std::find(FUsers.begin(), FUsers.end(), user) == FUsers.end()) FUsers.push_back(user);
}

// Removes every occurrence; an unregistered user leaves the list unchanged.
void TRVStyle::RemoveUser(TRVStyleUser* user) {
  FUsers.erase(std::remove(FUsers.begin(), FUsers.end(), user), FUsers.end());
}

// Both lists are cleared first, so numbering restarts at 0: Normal text is 0 and Jump 2 is 5; the
// normal paragraph is 0 and Centered is 1. All defaults keep Standard true.
void TRVStyle::ResetToDefaults() {
  TextStyles.Clear();
  ParaStyles.Clear();
  TextStyles.Add(MakeFont(QStringLiteral("Normal text"), 10, 0, QColor(0, 0, 0), false));
  TextStyles.Add(MakeFont(QStringLiteral("Heading"), 10, fsBold, QColor(0, 0, 255), false));
  TextStyles.Add(MakeFont(QStringLiteral("Subheading"), 10, fsBold, QColor(0, 0, 128), false));
  TextStyles.Add(MakeFont(QStringLiteral("Keywords"), 10, fsItalic, QColor(128, 0, 0), false));
  TextStyles.Add(
      MakeFont(QStringLiteral("Jump 1"), 10, fsUnderline, QColor(0, 128, 0), true));
  TextStyles.Add(
      MakeFont(QStringLiteral("Jump 2"), 10, fsUnderline, QColor(0, 128, 0), true));
  TParaInfo normal;
  ParaStyles.Add(normal);
  TParaInfo centered;
  centered.StyleName = QStringLiteral("Centered");
  centered.Alignment = TRVAlignment::rvaCenter;
  ParaStyles.Add(centered);
}

// A linear scan returns the lowest matching index, or -1 when the list is empty.
int TRVStyle::FindTextStyle(const TFontInfo& info) const {
  for (int i = 0; i < TextStyles.Count(); ++i)
    if (TextStyles[i].IsEqual(info)) return i;
  return -1;
}

int TRVStyle::FindParaStyle(const TParaInfo& info) const {
  for (int i = 0; i < ParaStyles.Count(); ++i)
    if (ParaStyles[i].IsEqual(info)) return i;
  return -1;
}

// An appended copy is marked non-standard. Add returns Count()-1, so after ResetToDefaults the
// first added style is 6.
int TRVStyle::FindOrAddTextStyle(const TFontInfo& info) {
  int found = FindTextStyle(info);
  if (found >= 0) return found;
  TFontInfo added = info;
  added.Standard = false;
  return TextStyles.Add(added);
}

int TRVStyle::FindOrAddParaStyle(const TParaInfo& info) {
  int found = FindParaStyle(info);
  if (found >= 0) return found;
  TParaInfo added = info;
  added.Standard = false;
  return ParaStyles.Add(added);
}

// An out-of-range StyleNo makes the collection throw EStringListError.
unsigned TRVStyle::GetTextStyleCodePage(int StyleNo) const {
  return RVCharsetToCodePage(TextStyles[StyleNo].Charset, DefCodePage);
}

// Every property the style defines is written, even at its default, so a format that came from a
// bold style is set back to normal weight. An invalid BackColor clears the background.
void RVApplyFontInfo(const TFontInfo& info, int StyleNo, QTextCharFormat& format) {
  format.setFontFamilies(QStringList{info.FontName});
  format.setFontPointSize(info.Size);
  format.setFontWeight((info.Style & fsBold) ? QFont::Bold : QFont::Normal);
  format.setFontItalic(info.Style & fsItalic);
  format.setFontUnderline(info.Style & fsUnderline);
  format.setFontStrikeOut(info.Style & fsStrikeOut);
  format.setForeground(info.Color);
  if (info.BackColor.isValid())
    format.setBackground(info.BackColor);
  else
    format.clearBackground();
  switch (info.SubSuperScriptType) {
    case TRVSubSuperScriptType::rvsssSubscript:
      format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
      break;
    case TRVSubSuperScriptType::rvsssSuperScript:
      format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
      break;
    default:
      format.setVerticalAlignment(QTextCharFormat::AlignNormal);
  }
  format.setFontCapitalization(info.AllCaps ? QFont::AllUppercase : QFont::MixedCase);
  format.setProperty(kRVStyleNoProperty, StyleNo);
}

// Font name, size, style bits and colour change only when the format carries them. Background,
// sub/superscript and capitalisation are always read from the format.
TFontInfo RVFontInfoFromFormat(const QTextCharFormat& f, const TFontInfo& base) {
  TFontInfo info = base;
  if (f.hasProperty(QTextFormat::FontFamilies)) {
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty()) info.FontName = families.first();
  }
  if (f.hasProperty(QTextFormat::FontPointSize)) info.Size = f.fontPointSize();
  auto setBit = [&info](unsigned bit, bool on) {
    info.Style = on ? (info.Style | bit) : (info.Style & ~bit);
  };
  // DemiBold or heavier counts as bold, so a weight of 600 sets fsBold and Medium clears it.
  if (f.hasProperty(QTextFormat::FontWeight)) setBit(fsBold, f.fontWeight() >= QFont::DemiBold);
  if (f.hasProperty(QTextFormat::FontItalic)) setBit(fsItalic, f.fontItalic());
  // Either underline property triggers the read, since a format may carry just one of them.
  if (f.hasProperty(QTextFormat::TextUnderlineStyle) || f.hasProperty(QTextFormat::FontUnderline))
    setBit(fsUnderline, f.fontUnderline());
  if (f.hasProperty(QTextFormat::FontStrikeOut)) setBit(fsStrikeOut, f.fontStrikeOut());
  if (f.hasProperty(QTextFormat::ForegroundBrush)) info.Color = f.foreground().color();
  // A format without a brush gives an invalid colour, not the base's background.
  info.BackColor = f.hasProperty(QTextFormat::BackgroundBrush) ? f.background().color() : QColor();
  switch (f.verticalAlignment()) {
    case QTextCharFormat::AlignSubScript:
      info.SubSuperScriptType = TRVSubSuperScriptType::rvsssSubscript;
      break;
    case QTextCharFormat::AlignSuperScript:
      info.SubSuperScriptType = TRVSubSuperScriptType::rvsssSuperScript;
      break;
    default:
      info.SubSuperScriptType = TRVSubSuperScriptType::rvsssNormal;
  }
  info.AllCaps = f.fontCapitalization() == QFont::AllUppercase;
  return info;
}

// Left and right alignments carry AlignAbsolute, so they are not mirrored in right-to-left layout.
void RVApplyParaInfo(const TParaInfo& info, int ParaNo, QTextBlockFormat& format) {
  switch (info.Alignment) {
    case TRVAlignment::rvaRight: format.setAlignment(Qt::AlignRight | Qt::AlignAbsolute); break;
    case TRVAlignment::rvaCenter: format.setAlignment(Qt::AlignHCenter); break;
    case TRVAlignment::rvaJustify: format.setAlignment(Qt::AlignJustify); break;
    default: format.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
  }
  format.setLeftMargin(info.LeftIndent);
  format.setRightMargin(info.RightIndent);
  format.setTextIndent(info.FirstIndent);
  format.setTopMargin(info.SpaceBefore);
  format.setBottomMargin(info.SpaceAfter);
  // 100 percent maps to single height; any other value is proportional, so 150 gives one and a
  // half lines.
  if (info.LineSpacing == 100)
    format.setLineHeight(0, QTextBlockFormat::SingleHeight);
  else
    format.setLineHeight(info.LineSpacing, QTextBlockFormat::ProportionalHeight);
  // Unspecified clears the property, so the block follows the document's direction.
  switch (info.BiDiMode) {
    case TRVBiDiMode::rvbdLeftToRight: format.setLayoutDirection(Qt::LeftToRight); break;
    case TRVBiDiMode::rvbdRightToLeft: format.setLayoutDirection(Qt::RightToLeft); break;
    default: format.clearProperty(QTextFormat::LayoutDirection);
  }
  if (info.Background.isValid())
    format.setBackground(info.Background);
  else
    format.clearBackground();
  format.setNonBreakableLines(info.NoWrap);
  format.setProperty(kRVParaNoProperty, ParaNo);
}

TParaInfo RVParaInfoFromFormat(const QTextBlockFormat& f, const TParaInfo& base) {
  TParaInfo info = base;
  // When several bits are set, justify wins over centre, and centre wins over right.
  const Qt::Alignment h = f.alignment() & Qt::AlignHorizontal_Mask;
  if (h & Qt::AlignJustify)
    info.Alignment = TRVAlignment::rvaJustify;
  else if (h & Qt::AlignHCenter)
    info.Alignment = TRVAlignment::rvaCenter;
  else if (h & Qt::AlignRight)
    info.Alignment = TRVAlignment::rvaRight;
  else
    info.Alignment = TRVAlignment::rvaLeft;
  // Qt margins are floating point; lround gives whole pixels, rounding halves away from zero, so
  // 12.5 becomes 13.
  info.LeftIndent = static_cast<int>(std::lround(f.leftMargin()));
  info.RightIndent = static_cast<int>(std::lround(f.rightMargin()));
  info.FirstIndent = static_cast<int>(std::lround(f.textIndent()));
  info.SpaceBefore = static_cast<int>(std::lround(f.topMargin()));
  info.SpaceAfter = static_cast<int>(std::lround(f.bottomMargin()));
  // Every line-height type other than proportional reads back as 100 percent.
  info.LineSpacing = f.lineHeightType() == QTextBlockFormat::ProportionalHeight
                         ? static_cast<int>(std::lround(f.lineHeight()))
                         : 100;
  // A missing direction property maps back to unspecified, mirroring the clearProperty in
  // RVApplyParaInfo.
  if (!f.hasProperty(QTextFormat::LayoutDirection))
    info.BiDiMode = TRVBiDiMode::rvbdUnspecified;
  else
    info.BiDiMode = f.layoutDirection() == Qt::RightToLeft ? TRVBiDiMode::rvbdRightToLeft
                                                           : TRVBiDiMode::rvbdLeftToRight;
  info.Background = f.hasProperty(QTextFormat::BackgroundBrush) ? f.background().color() : QColor();
  info.NoWrap = f.nonBreakableLines();
  return info;
}
