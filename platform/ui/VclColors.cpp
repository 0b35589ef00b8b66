/*
 * Converts a color string in the class library's form to a QColor: "$BBGGRR" hex, a fixed color
 * name, or a system color name. Anything else yields an invalid QColor. Fixed names come from a
 * table of RGB values, while system names are read from the application palette each time they are
 * converted.
 */
#include "platform/ui/VclColors.h"

#include <QGuiApplication>
#include <QPalette>
#include <array>

namespace {

struct TFixedColor {
  const char* Name;
  QRgb Rgb;
};

// Values are in Qt's 0xRRGGBB order, unlike the '$' form. Some names share a value: clSilver and
// clLtGray, clGray and clDkGray.
constexpr std::array<TFixedColor, 22> kFixedColors{{
    {"clBlack", 0x000000},  {"clMaroon", 0x800000},     {"clGreen", 0x008000},
    {"clOlive", 0x808000},  {"clNavy", 0x000080},       {"clPurple", 0x800080},
    {"clTeal", 0x008080},   {"clGray", 0x808080},       {"clSilver", 0xC0C0C0},
    {"clRed", 0xFF0000},    {"clLime", 0x00FF00},       {"clYellow", 0xFFFF00},
    {"clBlue", 0x0000FF},   {"clFuchsia", 0xFF00FF},    {"clAqua", 0x00FFFF},
    {"clWhite", 0xFFFFFF},  {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xA6CAF0},
    {"clCream", 0xFFFBF0},  {"clMedGray", 0xA4A0A4},    {"clLtGray", 0xC0C0C0},
    {"clDkGray", 0x808080},
}};

struct TSystemColor {
  const char* Name;
  QPalette::ColorGroup Group;
  QPalette::ColorRole Role;
};

// Each name maps to a palette group and role. Several names share the same pair, such as clMenu,
// clMenuBar and clBackground.
constexpr std::array<TSystemColor, 25> kSystemColors{{
    {"clWindow", QPalette::Active, QPalette::Base},
    {"clWindowText", QPalette::Active, QPalette::Text},
    {"clBtnFace", QPalette::Active, QPalette::Button},
    {"clBtnText", QPalette::Active, QPalette::ButtonText},
    {"clBtnShadow", QPalette::Active, QPalette::Mid},
    {"clBtnHighlight", QPalette::Active, QPalette::Light},
    {"cl3DDkShadow", QPalette::Active, QPalette::Shadow},
    {"cl3DLight", QPalette::Active, QPalette::Midlight},
    {"clInfoBk", QPalette::Active, QPalette::ToolTipBase},
    {"clInfoText", QPalette::Active, QPalette::ToolTipText},
    {"clHighlight", QPalette::Active, QPalette::Highlight},
    {"clHighlightText", QPalette::Active, QPalette::HighlightedText},
    {"clGrayText", QPalette::Disabled, QPalette::Text},
    {"clMenu", QPalette::Active, QPalette::Window},
    {"clMenuBar", QPalette::Active, QPalette::Window},
    {"clMenuText", QPalette::Active, QPalette::WindowText},
    {"clMenuHighlight", QPalette::Active, QPalette::Highlight},
    {"clHotLight", QPalette::Active, QPalette::Link},
    {"clScrollBar", QPalette::Active, QPalette::Mid},
    {"clAppWorkSpace", QPalette::Active, QPalette::Dark},
    {"clBackground", QPalette::Active, QPalette::Window},
    {"clActiveCaption", QPalette::Active, QPalette::Highlight},
    {"clCaptionText", QPalette::Active, QPalette::HighlightedText},
    {"clInactiveCaption", QPalette::Inactive, QPalette::Window},
    {"clInactiveCaptionText", QPalette::Inactive, QPalette::WindowText},
}};

}  // namespace

QColor VclColorToQColor(const QString& value) {
  const QString v = value.trimmed();
  if (v.startsWith(QLatin1Char('$'))) {
    bool ok = false;
    // Everything after '$' is read as hexadecimal; a non-hex character makes ok false.
    const uint bgr = v.mid(1).toUInt(&ok, 16);
    // A string of more than 9 characters ('$' plus 8 digits) is rejected, as is any value above
    // 0xFFFFFF.
    if (!ok || v.size() > 9 || bgr > 0xFFFFFF)
      return {};
    // The lowest byte is red: "$0000FF" gives QColor(255, 0, 0), and "$FF0000" gives blue.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
  }
  // The trimmed string is compared ignoring case, so " CLRED " matches. The fixed table is
  // searched before the system table.
  for (const TFixedColor& c : kFixedColors)
    if (v.compare(QLatin1String(c.Name), Qt::CaseInsensitive) == 0)
      return QColor::fromRgb(c.Rgb);
  for (const TSystemColor& c : kSystemColors)
    if (v.compare(QLatin1String(c.Name), Qt::CaseInsensitive) == 0)
      return QGuiApplication::palette().color(c.Group, c.Role);
  // An empty or unknown string returns a default-constructed, invalid QColor.
  return {};
}
