/*
 * Defines the four 13-entry language tables, the parsers of a menu entry's two halves, the mapping
 * from a saved startup code to a language index, the characters of the two symbol keyboards and a
 * symbol's case-folded caption. The display names and the menu entries pass through Sorted while
 * the program's statics are set up, so both hold the same sorted order. The flag names and the
 * codes keep their declared order. StartupLanguageIndex returns positions in the sorted order:
 * "he" gives 6, and sorted index 6 is "Hebrew" and "Hebrew@HE".
 */
#include "app/base/CommonTypes.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include "app/text/WideStrUtils.h"

namespace {

// The table comes in by value; its copy is sorted from index 0 to kLanguageCount - 1 and returned.
TLanguageTable Sorted(TLanguageTable table) {
  SortWideStrings(std::span<QString>(table), 0, kLanguageCount - 1);
  return table;
}

}  // namespace

const TLanguageTable LanguageFlagNames = {
    QStringLiteral("arabic"),  QStringLiteral("bulgaria"), QStringLiteral("china"),
    QStringLiteral("great_br"), QStringLiteral("french"),  QStringLiteral("german"),
    QStringLiteral("italian"), QStringLiteral("japan"),    QStringLiteral("hebrew"),
    QStringLiteral("portuguesebr"), QStringLiteral("russian"), QStringLiteral("spanish"),
    QStringLiteral("un"),
};

const TLanguageTable LanguageDisplayNames = Sorted({
    QStringLiteral("Arabic"),   QStringLiteral("Bulgaria"), QStringLiteral("Chinese (Simplified)"),
    QStringLiteral("English (US)"), QStringLiteral("Francais"), QStringLiteral("German"),
    QStringLiteral("Italian"),  QStringLiteral("Japan"),    QStringLiteral("Hebrew"),
    QStringLiteral("Portuguese (Brazilian)"), QStringLiteral("Russian"), QStringLiteral("Spanish"),
    QStringLiteral("United Nations (UN)"),
});

const TLanguageTable LanguageCodes = {
    QStringLiteral("AR"), QStringLiteral("BG"), QStringLiteral("ZH"), QStringLiteral("EN"),
    QStringLiteral("FR"), QStringLiteral("DE"), QStringLiteral("IT"), QStringLiteral("JA"),
    QStringLiteral("HE"), QStringLiteral("PT_BR"), QStringLiteral("RU"), QStringLiteral("ES"),
    QStringLiteral("UN"),
};

// Declared in an order of their own; sorting puts them in the order of the display names.
const TLanguageTable LanguageMenuEntries = Sorted({
    QStringLiteral("Arabic@AR"),   QStringLiteral("Bulgaria@BG"),
    QStringLiteral("German@DE"),   QStringLiteral("English (US)@EN"),
    QStringLiteral("Spanish@ES"),  QStringLiteral("Francais@FR"),
    QStringLiteral("Hebrew@HE"),   QStringLiteral("Japan@JA"),
    QStringLiteral("Portuguese (Brazilian)@PT_BR"), QStringLiteral("Russian@RU"),
    QStringLiteral("United Nations (UN)@UN"), QStringLiteral("Chinese (Simplified)@ZH"),
    QStringLiteral("Italian@IT"),
});

// Example: in "Portuguese (Brazilian)@PT_BR" the "@" is at 22, so mid(23) gives "PT_BR"; an entry
// with no "@" gives an empty code.
QString LanguageCodeOfEntry(const QString& entry) {
  const qsizetype at = entry.indexOf(QLatin1Char('@'));
  return at < 0 ? QString() : entry.mid(at + 1);
}

// The same entry gives left(22), "Portuguese (Brazilian)"; with no "@" the whole entry comes back
// unchanged.
QString LanguageCaptionOfEntry(const QString& entry) {
  const qsizetype at = entry.indexOf(QLatin1Char('@'));
  return at < 0 ? entry : entry.left(at);
}

int StartupLanguageIndex(const QString& code) {
  struct TMapping {
    const char* Code;
    int Index;
  };
  // Each code appears once, so the order of the search does not matter. The match is exact, so
  // "EN" or "Ru" finds nothing and falls through to 12.
  static constexpr TMapping kMappings[] = {
      {"ar", 0}, {"bg", 1}, {"cn", 2}, {"zh", 2},    {"tw", 2},     {"en", 3},  {"fr", 4},
      {"de", 5}, {"he", 6}, {"it", 7}, {"ja", 8},    {"pt", 9},     {"ptbr", 9}, {"pt_br", 9},
      {"ru", 10}, {"es", 11},
  };
  for (const TMapping& mapping : kMappings)
    if (code == QLatin1String(mapping.Code))
      return mapping.Index;
  return 12;
}

// Exactly kSymbolCount characters, nine then eight. std::array fills any missing entries with zero
// characters, so this list and the one below must each keep 17.
const std::array<char16_t, kSymbolCount> IpaSymbols = {
    u'\u0254', u'\u0292', u'\u0259', u'\u028C', u'\u0283', u'\u00F0', u'\u014B', u'\u019F', u'\u00E6',
    u'\u00E7', u'\u025B', u'\u00F8', u'\u028A', u'\u0251', u'\u00E3', u'\u0153', u'\u02A4',
};

const std::array<char16_t, kSymbolCount> LatinSymbols = {
    u'\u00E1', u'\u00E9', u'\u00ED', u'\u00F3', u'\u00FA', u'\u00BF', u'\u00A1', u'\u00E5', u'\u00E6',
    u'\u00E7', u'\u00DF', u'\u00F1', u'\u00E4', u'\u00EB', u'\u00EF', u'\u00F6', u'\u00FC',
};

QString SymbolCaption(char16_t symbol) {
  // Full folding may expand one character into up to three.
  UChar folded[8];
  UErrorCode status = U_ZERO_ERROR;
  const UChar source = symbol;
  const int32_t length = u_strFoldCase(folded, 8, &source, 1, U_FOLD_CASE_DEFAULT, &status);
  // When folding fails or yields nothing, the symbol itself is the caption.
  if (U_FAILURE(status) || length <= 0)
    return QString(QChar(symbol));
  return QString(reinterpret_cast<const QChar*>(folded), length);
}
