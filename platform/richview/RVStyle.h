#pragma once
// The editor's style sheet: numbered text styles (font, colours, charset, Unicode flag)
// and paragraph styles (alignment, indents, spacing, direction). The document refers to
// them by number: every run of text carries its text style number in its character
// format and every paragraph its paragraph style number in its block format, so the
// items of a document are read straight from the QTextDocument.
//
// Style numbers are indexes into TextStyles and ParaStyles. Styles are only appended,
// never removed while a document uses them. An editor that shares a style sheet with
// others must call Format() after a style was changed to show the change.

#include <QColor>
#include <QString>
#include <QTextFormat>

#include <vector>

#include "platform/core/SysUtils.h"
#include "platform/richview/RVCodePage.h"

// Format properties that carry the style numbers inside a QTextDocument.
inline constexpr int kRVStyleNoProperty = QTextFormat::UserProperty + 0x5256;
inline constexpr int kRVParaNoProperty = QTextFormat::UserProperty + 0x5257;

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

enum class TRVSubSuperScriptType { rvsssNormal, rvsssSubscript, rvsssSuperScript };

// What TFontInfo::IsEqual may leave out of the comparison (bits to or together).
enum TRVFontInfoProperty : unsigned {
  rvfiFontName = 1u << 0,
  rvfiSize = 1u << 1,
  rvfiColor = 1u << 2,
  rvfiBackColor = 1u << 3,
  rvfiStyle = 1u << 4,
  rvfiSubSuperScript = 1u << 5,
  rvfiAllCaps = 1u << 6,
  rvfiCharset = 1u << 7,
  rvfiUnicode = 1u << 8,
  rvfiJump = 1u << 9,
};

// One text style. StyleName and Standard describe the style; they never take part in a
// comparison.
struct TFontInfo {
  QString StyleName = QStringLiteral("Normal text");
  QString FontName = QStringLiteral("Sans Serif");
  double Size = 10;  // points
  QColor Color = QColor(0, 0, 0);
  QColor BackColor;  // invalid: no background
  unsigned Style = 0;  // TFontStyle bits
  TRVSubSuperScriptType SubSuperScriptType = TRVSubSuperScriptType::rvsssNormal;
  bool AllCaps = false;
  unsigned char Charset = DEFAULT_CHARSET;
  bool Unicode = true;
  bool Jump = false;  // a hypertext style
  bool Standard = true;  // false for styles the editor appended on its own

  bool IsEqual(const TFontInfo& other, unsigned ignore = 0) const;
};

enum class TRVAlignment { rvaLeft, rvaRight, rvaCenter, rvaJustify };
enum class TRVBiDiMode { rvbdUnspecified, rvbdLeftToRight, rvbdRightToLeft };

// One paragraph style; indents and spacing in pixels, line spacing in percent.
struct TParaInfo {
  QString StyleName = QStringLiteral("Paragraph Style");
  TRVAlignment Alignment = TRVAlignment::rvaLeft;
  int LeftIndent = 0;
  int RightIndent = 0;
  int FirstIndent = 0;
  int SpaceBefore = 0;
  int SpaceAfter = 0;
  int LineSpacing = 100;
  TRVBiDiMode BiDiMode = TRVBiDiMode::rvbdUnspecified;
  QColor Background;  // invalid: none
  bool NoWrap = false;
  bool Standard = true;

  bool IsEqual(const TParaInfo& other) const;
};

// A numbered list of styles. Index errors raise EStringListError.
template <class T>
class TRVStyleCollection {
public:
  int Count() const { return static_cast<int>(FItems.size()); }
  T& operator[](int index) { return FItems.at(Checked(index)); }
  const T& operator[](int index) const { return FItems.at(Checked(index)); }
  int Add(const T& item) {
    FItems.push_back(item);
    return Count() - 1;
  }
  void Clear() { FItems.clear(); }

private:
  size_t Checked(int index) const {
    if (index < 0 || index >= Count()) throw EStringListError(index);
    return static_cast<size_t>(index);
  }
  std::vector<T> FItems;
};

class TRVStyle;

// An editor that uses a style sheet it does not own hears when the sheet goes away, so it
// never holds a dangling sheet (a form's sheet may die before the form's editors).
class TRVStyleUser {
public:
  virtual void StyleDestroyed(TRVStyle* style) = 0;

protected:
  ~TRVStyleUser() = default;
};

class TRVStyle {
public:
  // Six text styles (normal text, heading, subheading, keywords, two hypertext styles)
  // and two paragraph styles (normal, centred).
  TRVStyle();
  ~TRVStyle();
  // Copies the styles; the copy has no users.
  TRVStyle(const TRVStyle& other);
  TRVStyle& operator=(const TRVStyle& other);

  void AddUser(TRVStyleUser* user);
  void RemoveUser(TRVStyleUser* user);

  TRVStyleCollection<TFontInfo> TextStyles;
  TRVStyleCollection<TParaInfo> ParaStyles;
  // The code page of text styles with DEFAULT_CHARSET.
  unsigned DefCodePage = 1252;
  // The document's background.
  QColor Color = QColor(255, 255, 255);

  void ResetToDefaults();
  // The first style equal to info (names and Standard flags aside), or -1.
  int FindTextStyle(const TFontInfo& info) const;
  int FindParaStyle(const TParaInfo& info) const;
  // The equal style, or info appended as a non-standard style.
  int FindOrAddTextStyle(const TFontInfo& info);
  int FindOrAddParaStyle(const TParaInfo& info);
  // The code page in which a text of the style is stored as ANSI text.
  // REQUIRES: 0 <= StyleNo < TextStyles.Count().
  unsigned GetTextStyleCodePage(int StyleNo) const;

private:
  std::vector<TRVStyleUser*> FUsers;
};

// Character and block formats of the styles. Apply* overwrite only what a style defines
// and set the style number property; hyperlink targets and object data stay.
void RVApplyFontInfo(const TFontInfo& info, int StyleNo, QTextCharFormat& format);
void RVApplyParaInfo(const TParaInfo& info, int ParaNo, QTextBlockFormat& format);
// What a format shows, read back into a style; unset properties come from base.
TFontInfo RVFontInfoFromFormat(const QTextCharFormat& format, const TFontInfo& base);
TParaInfo RVParaInfoFromFormat(const QTextBlockFormat& format, const TParaInfo& base);
