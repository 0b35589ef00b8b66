#pragma once
// The application's shared types and tables: the language tables of the user interface,
// the records of the main window's program state, the reading and card-display enums and
// the characters of the two symbol keyboards.
//
// The four language tables hold 13 entries each and never change. LanguageDisplayNames
// and LanguageMenuEntries are built sorted by code unit, so index i of both names the same
// language (the language index, 0 to 12, English (US) being 3). LanguageFlagNames and
// LanguageCodes are kept beside them and read by no operation.

#include <QString>

#include <array>
#include <cstdint>

inline constexpr int kLanguageCount = 13;
using TLanguageTable = std::array<QString, kLanguageCount>;

extern const TLanguageTable LanguageFlagNames;
extern const TLanguageTable LanguageDisplayNames;
extern const TLanguageTable LanguageCodes;
extern const TLanguageTable LanguageMenuEntries;

// The upper-case code after the first "@" of a menu entry ("English (US)@EN" gives "EN"):
// it names the flag resource; lower-cased it names the language file. Empty without "@".
QString LanguageCodeOfEntry(const QString& entry);
// The display name before the first "@" of a menu entry (the whole entry without "@").
QString LanguageCaptionOfEntry(const QString& entry);
// The language index of a code saved in "misc.ini", compared case-sensitively: "ar" 0,
// "bg" 1, "cn"/"zh"/"tw" 2, "en" 3, "fr" 4, "de" 5, "he" 6, "it" 7, "ja" 8,
// "pt"/"ptbr"/"pt_br" 9, "ru" 10, "es" 11, anything else 12 (United Nations).
int StartupLanguageIndex(const QString& code);

// The reading mode of the main window (StudyState.ReadingMode).
enum TReadingMode : uint8_t { rmIdle = 0, rmEditing = 1, rmSkimmo = 2, rmUsual = 3 };
// The stretch of text that the stepping modes walk.
enum TReadingFrame : uint8_t { rfCurrentParagraph = 0, rfFullPage = 1 };
// What ShowCard displays of the current card; any other value shows the head word.
enum TCardPart : uint8_t {
  cpAll = 0,
  cpHeadWord = 1,
  cpTranslation = 2,
  cpSound = 3,
  cpTranscription = 4,
  cpTranscriptionSound = 5,
};

// The study state of the main window.
struct TAttStudy {
  QString SavedText;          // carried between runs only
  QString DocFileName;        // the current document's file name, without its folder
  uint8_t ReadingMode = rmIdle;
  bool ShowHoverHints = true;
};

// The user-interface language.
struct TIsLangID {
  int LangIndex = 3;          // 0..12 into the sorted tables
  QString LangCode = QStringLiteral("en");  // lower case: names the language file
  int SavedNumber = 3;        // carried between runs only
  bool SavedFlag = false;     // carried between runs only
};

// Card sounds of the main window.
// The tip-of-the-day window's texts in the current language, which the languages unit
// reads and the tip window shows.
struct TDailyTipTexts {
  static constexpr int kTipCount = 18;
  QString Caption;   // the window's caption
  QString TipTitle;  // the title of a tip shown elsewhere: the caption
  QString Heading;   // HTML, with the logo "Image2"
  QString ShowTips;  // the check box ckShowTips
  QString NextTip;   // the button gbNextTip
  QString Close;     // the button gbClose
  std::array<QString, kTipCount> Tips;
};

struct TSound {
  bool AutoPlay = false;      // card sounds load and play only while set
  QString FileName;           // the sound file chosen last, long form
};

// The characters of the symbol keyboards. A button inserts its table character; its
// caption is SymbolCaption of it.
inline constexpr int kSymbolCount = 17;
extern const std::array<char16_t, kSymbolCount> IpaSymbols;
extern const std::array<char16_t, kSymbolCount> LatinSymbols;

// The Unicode full case folding of one character: U+019F gives U+0275, "ß" gives "ss",
// most characters give themselves.
QString SymbolCaption(char16_t symbol);
