// The "RVE Text" actions: font dialog, bold/italic/underline/strike-out, font size,
// capitals, colours, sub- and superscript. Each changes the text style of the selection
// (or the style for typed text) through a style conversion.
#include <QFont>

#include <algorithm>
#include <array>

#include "platform/richview/RVADialogs.h"
#include "platform/richview/RVActionUtil.h"

namespace {

// The ladder of sizes that Grow and Shrink step along; it must stay sorted ascending, because both
// search it with std::upper_bound and std::lower_bound.
constexpr std::array<double, 16> kSizes = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// The new state is read once from RVACurrentFont, and the same conversion is then applied to each
// style it is given. If the current font has the bit, the bit is cleared everywhere; otherwise it
// is set everywhere. A selection with mixed styles therefore ends up uniform.
void ToggleStyle(TRichViewEdit& rv, unsigned bit) {
  const bool on = RVACurrentFont(rv).Style & bit;
  rv.ApplyStyleConversion([on, bit](TFontInfo& f) { f.Style = on ? (f.Style & ~bit) : (f.Style | bit); });
}

// rv may be null. The checked state is only read through it after the null test, so with no editor
// the action shows unchecked.
void UpdateBit(TrvAction& a, TRichViewEdit* rv, unsigned bit) {
  RVUpdateEditing(a, rv);
  a.setChecked(rv && (RVACurrentFont(*rv).Style & bit));
}

void Bold(TrvAction&, TRichViewEdit& rv) { ToggleStyle(rv, fsBold); }
void Italic(TrvAction&, TRichViewEdit& rv) { ToggleStyle(rv, fsItalic); }
void Underline(TrvAction&, TRichViewEdit& rv) { ToggleStyle(rv, fsUnderline); }
void Strikeout(TrvAction&, TRichViewEdit& rv) { ToggleStyle(rv, fsStrikeOut); }
void UpdateBold(TrvAction& a, TRichViewEdit* rv) { UpdateBit(a, rv, fsBold); }
void UpdateItalic(TrvAction& a, TRichViewEdit* rv) { UpdateBit(a, rv, fsItalic); }
void UpdateUnderline(TrvAction& a, TRichViewEdit* rv) { UpdateBit(a, rv, fsUnderline); }
void UpdateStrikeout(TrvAction& a, TRichViewEdit* rv) { UpdateBit(a, rv, fsStrikeOut); }

// The dialog opens on a QFont seeded from the current font. If the dialog is cancelled, nothing
// changes.
void FontEx(TrvAction& a, TRichViewEdit& rv) {
  const TFontInfo& cur = RVACurrentFont(rv);
  QFont font(cur.FontName);
  font.setPointSizeF(cur.Size);
  font.setBold(cur.Style & fsBold);
  font.setItalic(cur.Style & fsItalic);
  font.setUnderline(cur.Style & fsUnderline);
  font.setStrikeOut(cur.Style & fsStrikeOut);
  if (!RVADialogs().ChooseFont(a.DialogParent(), font)) return;
  // Once accepted, every converted style takes the family and exactly the four style bits the
  // dialog shows, so any other bit in Style is cleared. The size is only taken when pointSizeF()
  // is positive, and a QFont sized in pixels reports -1 there.
  rv.ApplyStyleConversion([&font](TFontInfo& f) {
    f.FontName = font.family();
    if (font.pointSizeF() > 0) f.Size = font.pointSizeF();
    f.Style = (font.bold() ? fsBold : 0u) | (font.italic() ? fsItalic : 0u) |
              (font.underline() ? fsUnderline : 0u) | (font.strikeOut() ? fsStrikeOut : 0u);
  });
}

// Moves to the next larger entry of kSizes; the 0.01 makes a size equal to an entry move past it.
// For example, 12 searches 12.01 and gives 14, and 11.5 gives 12. Past the ladder the size grows
// by 12 with a cap of 1638, so 72 gives 84.
void Grow(TrvAction&, TRichViewEdit& rv) {
  rv.ApplyStyleConversion([](TFontInfo& f) {
    auto next = std::upper_bound(kSizes.begin(), kSizes.end(), f.Size + 0.01);
    f.Size = next == kSizes.end() ? std::min(1638.0, f.Size + 12) : *next;
  });
}

// lower_bound finds the first entry not below Size - 0.01, and the entry before it is the next
// smaller size. For example, 12 gives 11, 12.5 gives 12 and 100 gives 72. At or below 8 it falls
// back to one point less with a floor of 1, so 8 gives 7.
void Shrink(TrvAction&, TRichViewEdit& rv) {
  rv.ApplyStyleConversion([](TFontInfo& f) {
    auto below = std::lower_bound(kSizes.begin(), kSizes.end(), f.Size - 0.01);
    f.Size = below == kSizes.begin() ? std::max(1.0, f.Size - 1) : *(below - 1);
  });
}

// Same cap of 1638 as Grow, but with no snapping to the ladder: 11.5 gives 12.5.
void GrowOnePoint(TrvAction&, TRichViewEdit& rv) {
  rv.ApplyStyleConversion([](TFontInfo& f) { f.Size = std::min(1638.0, f.Size + 1); });
}

void ShrinkOnePoint(TrvAction&, TRichViewEdit& rv) {
  rv.ApplyStyleConversion([](TFontInfo& f) { f.Size = std::max(1.0, f.Size - 1); });
}

// Like ToggleStyle, the target is decided once from the current font, so all converted styles get
// the same AllCaps value.
void AllCaps(TrvAction&, TRichViewEdit& rv) {
  const bool on = RVACurrentFont(rv).AllCaps;
  rv.ApplyStyleConversion([on](TFontInfo& f) { f.AllCaps = !on; });
}
void UpdateAllCaps(TrvAction& a, TRichViewEdit* rv) {
  RVUpdateEditing(a, rv);
  a.setChecked(rv && RVACurrentFont(*rv).AllCaps);
}

// The dialog title is the action text with its '&' mnemonic removed ("Text &Color..." gives "Text
// Color..."). If the dialog is cancelled, the text keeps its colour.
void FontColor(TrvAction& a, TRichViewEdit& rv) {
  QColor color = RVACurrentFont(rv).Color;
  if (!RVADialogs().ChooseColor(a.DialogParent(), a.text().remove(QLatin1Char('&')), color)) return;
  rv.ApplyStyleConversion([&color](TFontInfo& f) { f.Color = color; });
}

// Same as FontColor, but for the background colour.
void FontBackColor(TrvAction& a, TRichViewEdit& rv) {
  QColor color = RVACurrentFont(rv).BackColor;
  if (!RVADialogs().ChooseColor(a.DialogParent(), a.text().remove(QLatin1Char('&')), color)) return;
  rv.ApplyStyleConversion([&color](TFontInfo& f) { f.BackColor = color; });
}

// Only text already in this script type goes back to normal. Superscript applied to subscript text
// switches it straight to superscript.
void ToggleScript(TRichViewEdit& rv, TRVSubSuperScriptType type) {
  const bool on = RVACurrentFont(rv).SubSuperScriptType == type;
  rv.ApplyStyleConversion([on, type](TFontInfo& f) {
    f.SubSuperScriptType = on ? TRVSubSuperScriptType::rvsssNormal : type;
  });
}
void Subscript(TrvAction&, TRichViewEdit& rv) {
  ToggleScript(rv, TRVSubSuperScriptType::rvsssSubscript);
}
void Superscript(TrvAction&, TRichViewEdit& rv) {
  ToggleScript(rv, TRVSubSuperScriptType::rvsssSuperScript);
}
void UpdateSubscript(TrvAction& a, TRichViewEdit* rv) {
  RVUpdateEditing(a, rv);
  a.setChecked(rv && RVACurrentFont(*rv).SubSuperScriptType == TRVSubSuperScriptType::rvsssSubscript);
}
void UpdateSuperscript(TrvAction& a, TRichViewEdit* rv) {
  RVUpdateEditing(a, rv);
  a.setChecked(rv && RVACurrentFont(*rv).SubSuperScriptType == TRVSubSuperScriptType::rvsssSuperScript);
}

}  // namespace

// The table is built on the first call and the same vector is returned on every later call. The
// boolean field is true for exactly the entries that carry an update handler, which is where the
// checked state comes from.
const std::vector<TRVActionInfo>& RVTextActions() {
  static const std::vector<TRVActionInfo> actions = {
      {"rvActionFontEx1", "RVE Text", "&Font...", "", "preferences-desktop-font", false, FontEx, nullptr},
      {"rvActionFontBold1", "RVE Text", "&Bold", "Ctrl+B", "format-text-bold", true, Bold, UpdateBold},
      {"rvActionFontItalic1", "RVE Text", "&Italic", "Ctrl+I", "format-text-italic", true, Italic, UpdateItalic},
      {"rvActionFontUnderline1", "RVE Text", "&Underline", "Ctrl+U", "format-text-underline", true, Underline, UpdateUnderline},
      {"rvActionFontStrikeout1", "RVE Text", "&Strikeout", "", "format-text-strikethrough", true, Strikeout, UpdateStrikeout},
      {"rvActionFontGrow1", "RVE Text", "&Grow Font", "Ctrl+]", "", false, Grow, nullptr},
      {"rvActionFontShrink1", "RVE Text", "S&hrink Font", "Ctrl+[", "", false, Shrink, nullptr},
      {"rvActionFontGrowOnePoint1", "RVE Text", "Grow Font by &One Point", "", "", false, GrowOnePoint, nullptr},
      {"rvActionFontShrinkOnePoint1", "RVE Text", "Shrink Font by O&ne Point", "", "", false, ShrinkOnePoint, nullptr},
      {"rvActionFontAllCaps1", "RVE Text", "&All Capitals", "", "", true, AllCaps, UpdateAllCaps},
      {"rvActionFontColor1", "RVE Text", "Text &Color...", "", "format-text-color", false, FontColor, nullptr},
      {"rvActionFontBackColor1", "RVE Text", "Text Bac&kground Color...", "", "", false, FontBackColor, nullptr},
      {"rvActionSubscript1", "RVE Text", "Su&bscript", "", "format-text-subscript", true, Subscript, UpdateSubscript},
      {"rvActionSuperscript1", "RVE Text", "Su&perscript", "", "format-text-superscript", true, Superscript, UpdateSuperscript},
  };
  return actions;
}
