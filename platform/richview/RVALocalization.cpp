/*
 * Resolves action captions by language. Each registered TRVALanguage holds a table of name/caption
 * pairs, and a name missing from that table falls back to the caption in the command tables. One
 * pointer selects the language used by RVA_LocalizeActions, RVA_GetCharset and RVA_GetExitCaption;
 * RVA_SwitchLanguage sets it, and until then it is null and those functions use English.
 */
#include "platform/richview/RVALocalization.h"

#include <cstring>
#include <vector>

#include "platform/core/SysUtils.h"
#include "platform/richview/RVActions.h"
#include "platform/richview/lang/RVALanguages.h"

namespace {

// These two carry no captions (count 0), so every lookup in them falls back to the command tables.
const TRVALanguage kEnglish{"English (US)", 0, nullptr, 0, "Exit"};
const TRVALanguage kUnitedNations{"United Nations (UN)", 0, nullptr, 0, "Exit"};

const std::vector<const TRVALanguage*>& Languages() {
  // Built on first use; this order is the order RVA_GetLanguageList reports.
  static const std::vector<const TRVALanguage*> languages = {
      &kEnglish,
      &RVALangRussian(),
      &RVALangGerman(),
      &RVALangFrancais(),
      &RVALangSpanish(),
      &RVALangItalian(),
      &RVALangPortuguese(),
      &RVALangBulgarian(),
      &RVALangChineseSimplified(),
      &RVALangChineseBig5(),
      &RVALangFarsi(),
      &kUnitedNations,
  };
  return languages;
}

const TRVALanguage*& Current() {
  // Null until the first successful switch.
  static const TRVALanguage* current = nullptr;
  return current;
}

const TRVALanguage* FindLanguage(const QString& name) {
  // Exact, case-sensitive match on the UTF-8 name.
  for (const TRVALanguage* l : Languages())
    if (name == QString::fromUtf8(l->Name)) return l;
  return nullptr;
}

// The English caption of an action by name, from the command tables.
QString EnglishCaption(const QString& actionName) {
  using TTable = const std::vector<TRVActionInfo>& (*)();
  // The tables are searched in this order and the first entry with the name wins; no match gives
  // an empty string.
  for (TTable table : {RVFileActions, RVEditActions, RVTextActions, RVParagraphActions,
                       RVListActions, RVInsertActions, RVTableActions, RVMiscActions,
                       RVBiDiActions})
    for (const TRVActionInfo& info : table())
      if (actionName == QLatin1String(info.Name)) return QString::fromUtf8(info.Caption);
  return {};
}

QString CaptionIn(const TRVALanguage& language, const QString& actionName) {
  const QByteArray name = actionName.toLatin1();
  // A name missing from this language's table falls back to English.
  for (std::size_t i = 0; i < language.Count; ++i)
    if (std::strcmp(language.Captions[i].Name, name.constData()) == 0)
      return QString::fromUtf8(language.Captions[i].Caption);
  return EnglishCaption(actionName);
}

// A hint is the caption without its access key and trailing dots.
QString HintOf(QString caption) {
  // For example "&Open..." becomes "Open"; every ampersand is removed, not only the first.
  caption.remove(QLatin1Char('&'));
  while (caption.endsWith(QLatin1Char('.'))) caption.chop(1);
  return caption;
}

}  // namespace

void RVA_SwitchLanguage(const QString& name) {
  const TRVALanguage* language = FindLanguage(name);
  // Thrown before Current changes, so a bad name keeps the previous language.
  if (!language) throw Exception("Invalid language: " + name.toStdString());
  Current() = language;
}

QString RVA_GetLanguageName() {
  return Current() ? QString::fromUtf8(Current()->Name) : QString();
}

int RVA_GetCharset() { return Current() ? Current()->Charset : DEFAULT_CHARSET; }

QStringList RVA_GetLanguageList() {
  QStringList names;
  for (const TRVALanguage* l : Languages()) names << QString::fromUtf8(l->Name);
  return names;
}

void RVA_LocalizeActions(TRVActionList& list) {
  // With no language current the English entry is used, which resolves to the command-table
  // captions.
  const TRVALanguage& language = Current() ? *Current() : kEnglish;
  for (int i = 0; i < list.Count(); ++i) {
    TrvAction* a = list.Actions(i);
    const QString caption = CaptionIn(language, a->objectName());
    a->setText(caption);
    // The tooltip and the status tip get the same hint.
    a->setToolTip(HintOf(caption));
    a->setStatusTip(HintOf(caption));
  }
}

QString RVA_GetExitCaption() { return QString::fromUtf8((Current() ? *Current() : kEnglish).Exit); }

QString RVA_GetCaption(const QString& language, const QString& actionName) {
  const TRVALanguage* l = FindLanguage(language);
  // An unregistered language gives the English caption rather than an error.
  return l ? CaptionIn(*l, actionName) : EnglishCaption(actionName);
}
