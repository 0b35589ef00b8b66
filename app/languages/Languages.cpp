// The user-interface languages of the main window: the language menu, the start-up
// choice of the saved language, a click on a language, and the texts of the language file
// applied to the window's controls.

#include "app/languages/Languages.h"

#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <memory>

#include "app/graphics/GraphicsConvert.h"
#include "app/languages/LanguageKeys.h"
#include "app/base/AppState.h"
#include "app/text/LanguageFile.h"
#include "app/text/SeparateWideStrings.h"
#include "platform/core/IniFiles.h"
#include "platform/core/SysUtils.h"
#include "platform/richview/RVALocalization.h"
#include "platform/ui/ElFolderDialog.h"
#include "platform/ui/ElHTMLLabel.h"
#include "platform/ui/ElMenus.h"
#include "platform/ui/ElPageControl.h"
#include "platform/ui/ElPromptDialog.h"
#include "platform/ui/ElToolbar.h"
#include "platform/ui/Screen.h"

namespace {

// Message texts 0 to 2 where "langs/en.lng" lacks them.
constexpr const char* kStartupMessageTexts[3] = {
    "Orvana",
    "The sound library is not version 2.3.",
    "The sound devices could not be started.",
};

// Targets and keys are ASCII, so reading their bytes as Latin-1 gives the same characters.
QString FromLatin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// The index n of a target "<Prefix>[n]", or -1 when the target is not of that form.
int TargetIndex(std::string_view Target, std::string_view Prefix) {
  // The length test asks for room for "[", one digit and "]" after the prefix. For "FUITexts[9]"
  // the digits run from the '9' to the closing bracket; from_chars reads 9 and stops at that
  // bracket, so 9 is returned. "FUITexts[9x]" stops early and gives -1.
  if (!Target.starts_with(Prefix) || Target.size() < Prefix.size() + 3 || Target[Prefix.size()] != '[' ||
      Target.back() != ']')
    return -1;
  int index = -1;
  const char* first = Target.data() + Prefix.size() + 1;
  const char* last = Target.data() + Target.size() - 1;
  const auto [end, error] = std::from_chars(first, last, index);
  return error == std::errc() && end == last ? index : -1;
}

// Closes the bold and font tags that before opens; Value goes in between unescaped.
QString Wrapped(const char* before, const QString& value) {
  return QString::fromLatin1(before) + value + QStringLiteral("</font></b>");
}

}  // namespace

TLanguages::TLanguages(TAppState& State, const TLanguageControls& Controls)
    : FState(State), FControls(Controls) {}

QString TLanguages::UIText(int Index) const {
  // Outside 0 to 99 the result is an empty string instead of an out-of-range read.
  return Index >= 0 && Index < kTextCount ? FUITexts[static_cast<size_t>(Index)] : QString();
}

QString TLanguages::MessageText(int Index) const {
  return Index >= 0 && Index < kTextCount ? FMessageTexts[static_cast<size_t>(Index)] : QString();
}

void TLanguages::LoadStartupMessageTexts() {
  const TLanguageFile en(FState.ExeDir + QStringLiteral("langs/en.lng"));
  for (int i = 0; i < 3; ++i) {
    // Builds the keys "0051" to "0053", the rows of FMessageTexts[0] to [2]; only [2] is a Lines
    // row, so only it is turned into CR LF lines.
    const QString text = en.Read("Hint", "005" + std::to_string(1 + i));
    FMessageTexts[static_cast<size_t>(i)] =
        text.isEmpty() ? QString::fromLatin1(kStartupMessageTexts[i]) : i == 2 ? AtSignsToLines(text) : text;
  }
}

TElMenuItem* TLanguages::LanguageItem(const QString& Name) const {
  // FItems holds only what BuildLanguageMenu added, so before that call this finds nothing.
  for (TElMenuItem* item : FItems)
    if (item->objectName() == Name)
      return item;
  return nullptr;
}

// Service > Language..., found by its place.
TElMenuItem* TLanguages::LanguageMenu() const { return FControls.MainMenu->Items()->Items(7)->Items(7); }

QString TLanguages::AtSignsToLines(const QString& Text) {
  QString lines;
  QStringList pieces;
  if (SplitWideString(Text, &pieces, WideDelimiters(u"@")))
    for (const QString& piece : pieces)
      lines += piece + QStringLiteral("\r\n");
  return lines;
}

QString TLanguages::EditorActionsLanguage(int LangIndex) {
  // Clamping keeps any index inside the display-name table: -1 reads the first name, 99 the last.
  const QString& name = LanguageDisplayNames[static_cast<size_t>(std::clamp(LangIndex, 0, kLanguageCount - 1))];
  if (name == QLatin1String("Arabic"))
    return QStringLiteral("Farsi");
  if (name == QLatin1String("Japan"))
    return QStringLiteral("Chinese (Big5)");
  // The editor actions have no Hebrew; without this the language could never be applied.
  if (name == QLatin1String("Hebrew"))
    return QStringLiteral("English (US)");
  return name;
}

void TLanguages::ApplyLanguageCharset() {
  // ApplyLanguage calls this after RVA_SwitchLanguage, so the charset is read once the
  // editor-actions language has been switched.
  Screen().HintFont().SetCharset(RVA_GetCharset());
  Screen().MenuFont().SetCharset(RVA_GetCharset());
}

void TLanguages::BuildLanguageMenu() {
  TElMenuItem* lang = LanguageMenu();
  // The item list is emptied along with the menu so that it names only the items added below, and
  // LanguageItem finds no earlier ones.
  lang->Clear();
  FItems.clear();
  for (int i = 0; i < kLanguageCount; ++i) {
    const QString& entry = LanguageMenuEntries[static_cast<size_t>(i)];
    const QString code = LanguageCodeOfEntry(entry);
    TElMenuItem* item = lang->Add(LanguageCaptionOfEntry(entry));
    // The object name, for example "miEN", is what LanguageItem looks up.
    item->setObjectName(QStringLiteral("mi") + code);
    // The tag carries the language index back to MenuItemOnClick, which stores it as LangIndex.
    item->SetTag(i);
    QObject::connect(item, &TElMenuItem::Clicked, item, FState.Life.Handler([this, item] { MenuItemOnClick(item); }));
    QImage flag = IconResourceToBitmap(code.toStdString());
    // Every flag starts grey; CheckStartupLanguage or a click gives the current language's item
    // its coloured flag.
    GrayTinted(flag, 0);
    item->SetBitmap(QPixmap::fromImage(flag));
    FItems.push_back(item);
  }
}

void TLanguages::CheckStartupLanguage() {
  TIsLangID& UILanguage = FState.UILanguage;
  UILanguage.LangIndex = StartupLanguageIndex(UILanguage.LangCode);
  TElMenuItem* lang = LanguageMenu();
  // A saved index that the menu has no item for, such as when the menu has not been built, leaves
  // every item unchecked.
  if (UILanguage.LangIndex >= lang->Count())
    return;
  TElMenuItem* item = lang->Items(UILanguage.LangIndex);
  const QString code = LanguageCodeOfEntry(LanguageMenuEntries[static_cast<size_t>(UILanguage.LangIndex)]);
  item->SetBitmap(QPixmap::fromImage(IconResourceToBitmap(code.toStdString())));
  item->SetChecked(true);
  item->SetDefault(true);
}

void TLanguages::MenuItemOnClick(TElMenuItem* Sender) {
  TIsLangID& UILanguage = FState.UILanguage;
  TElMenuItem* parent = Sender->Parent();
  // Every item takes its look first, so an apply that fails leaves one item checked.
  for (int i = 0; i < parent->Count() && i < kLanguageCount; ++i) {
    TElMenuItem* item = parent->Items(i);
    const QString code = LanguageCodeOfEntry(LanguageMenuEntries[static_cast<size_t>(i)]);
    QImage flag = IconResourceToBitmap(code.toStdString());
    const bool chosen = item == Sender;
    if (chosen) {
      UILanguage.LangIndex = item->Tag();
      // Lower-cased because the language files are named in lower case, for example "pt_br.lng".
      UILanguage.LangCode = code.toLower();
    } else {
      GrayTinted(flag, 0);
    }
    item->SetBitmap(QPixmap::fromImage(flag));
    item->SetChecked(chosen);
    item->SetDefault(chosen);
  }
  // Any Exception of the apply reaches the caller after the menu already shows the new choice.
  ApplyLanguage();
}

void TLanguages::ApplyLanguage() {
  TIsLangID& UILanguage = FState.UILanguage;
  const int index = std::clamp(UILanguage.LangIndex, 0, kLanguageCount - 1);
  // The editor actions are switched first so that the actions, the Exit caption and the charset
  // below all take the new language.
  RVA_SwitchLanguage(EditorActionsLanguage(index));
  if (FControls.EditorActions)
    RVA_LocalizeActions(*FControls.EditorActions);
  // File > Exit is no editor action but stands among them: it speaks their language.
  if (TElMenuItem* exit = FControls.MenuItem ? FControls.MenuItem(QStringLiteral("smiExit")) : nullptr)
    exit->SetCaption(RVA_GetExitCaption());
  ApplyLanguageCharset();

  // Recomputed from the clamped index, so a LangIndex out of range still names an existing file
  // code.
  UILanguage.LangCode = LanguageCodeOfEntry(LanguageMenuEntries[static_cast<size_t>(index)]).toLower();
  const QString& ExeDir = FState.ExeDir;
  // The language's file, else English, else the texts the window has: a program folder
  // without language files keeps them silently, a file that is there but cannot be read as
  // a language file at all (unreadable, too large, no key of the table) is passed over
  // with a message, instead of blanking every caption of the window.
  QStringList refused;
  std::unique_ptr<TLanguageFile> chosen;
  // When the chosen code is "en", the second pass finds its file already refused or applied, so
  // one file is never reported twice.
  for (const QString& code : {UILanguage.LangCode, QStringLiteral("en")}) {
    const QString fileName = ExeDir + QStringLiteral("langs/") + code + QStringLiteral(".lng");
    if (!QFileInfo(fileName).exists() || refused.contains(fileName))
      continue;
    auto file = std::make_unique<TLanguageFile>(fileName);
    // A file with no value for any row is refused, and the next candidate is tried.
    if (HoldsAnyKey(*file)) {
      chosen = std::move(file);
      break;
    }
    refused << fileName;
  }
  // Without a usable file, no text is touched.
  if (chosen)
    ApplyLanguageFile(*chosen);
  // The message is raised only after the English texts, if any, are in place, so the window is
  // already updated when the caller shows it.
  if (!refused.isEmpty())
    throw Exception(QStringLiteral("The language file %1 cannot be read as a language file: %2")
                        .arg(refused.join(QStringLiteral(", ")),
                             chosen ? QStringLiteral("the English texts are shown where it is not.")
                                    : QStringLiteral("the window keeps the texts it has."))
                        .toStdString());
}

bool TLanguages::HoldsAnyKey(const TLanguageFile& File) {
  // Stops at the first row with a value; the about box's rows count here although the pass below
  // skips them.
  return std::any_of(std::begin(kLanguageKeys), std::end(kLanguageKeys),
                     [&](const TLanguageKey& key) { return !File.Read(key.Section, key.Key).isEmpty(); });
}

void TLanguages::ApplyLanguageFile(const TLanguageFile& file) {
  for (const TLanguageKey& key : kLanguageKeys) {
    // The about box reads its own keys.
    if (key.Section == "AboutUs" || key.Section == "Language")
      continue;
    const QString value = file.Read(key.Section, key.Key);
    // A missing key reads empty and still overwrites the old text.
    Assign(key, key.Kind == TLanguageValue::Lines ? AtSignsToLines(value) : value);
  }
  // Called once after every row, so the receiver gets the complete tip texts in one go.
  if (OnDailyTipTexts)
    OnDailyTipTexts(FDailyTip);
}

void TLanguages::Assign(const TLanguageKey& Key, const QString& Value) {
  const std::string_view target = Key.Target;
  // The indexed table prefixes are tested before any control name; an index past 99 falls through
  // to the control search under the target's literal name.
  if (const int i = TargetIndex(target, "FUITexts"); i >= 0 && i < kTextCount) {
    FUITexts[static_cast<size_t>(i)] = Value;
  } else if (const int m = TargetIndex(target, "FMessageTexts"); m >= 0 && m < kTextCount) {
    FMessageTexts[static_cast<size_t>(m)] = Value;
  } else if (const int p = TargetIndex(target, "ElPromptDialog1.Texts"); p >= 0) {
    FControls.PromptDialog->SetTexts(p, Value);
  } else if (target == "ElFolderDialog1.CustomButtonCaption") {
    FControls.FolderDialog->SetCustomButtonCaption(Value);
  } else if (target == "ElFolderDialog1.DialogTitle") {
    FControls.FolderDialog->SetDialogTitle(Value);
  } else if (target == "ElFolderDialog1.Prompt") {
    FControls.FolderDialog->SetPrompt(Value);
  } else if (target.starts_with("frmDailyTip.")) {
    // The prefix is stripped before dispatch: "frmDailyTip.FTips[3]" arrives as "FTips[3]".
    AssignDailyTip(target.substr(std::string_view("frmDailyTip.").size()), Value);
  } else if (target == "ElHTMLLabel1") {
    // The panel's layout keeps the label against the search box, whatever its width.
    if (auto* label = FControls.Form->findChild<TElHTMLLabel*>(QStringLiteral("ElHTMLLabel1")))
      label->SetCaption(Wrapped(
          "<html><img src=\"Image1\"><b><font name=\"Microsoft Sans Serif\" color=\"#00455C\" size=\"14\">", Value));
  } else {
    AssignControl(Key, Value);
  }
}

void TLanguages::AssignControl(const TLanguageKey& Key, const QString& Value) {
  const QString name = FromLatin1(Key.Target);
  // The reading page's caption comes between the sound page's and the word list page's,
  // from the UI text of the mode tbRedirect shows.
  if (name == QLatin1String("ElTabSheet5")) {
    auto* reading = FControls.Form->findChild<TElTabSheet*>(QStringLiteral("ElTabSheet4"));
    const auto* redirect = FControls.Form->findChild<TElToolButton*>(QStringLiteral("tbRedirect"));
    if (reading && redirect)
      reading->SetCaption(FUITexts[redirect->ImageIndex() == 0 ? 0 : 1]);
  }
  // Caption rows are looked up only as menu items, through the MenuItem function, which must be
  // set here; when it returns null, the row ends in the Exception below.
  if (Key.Kind == TLanguageValue::Caption) {
    if (TElMenuItem* item = FControls.MenuItem(name)) {
      item->SetCaption(Value);
      return;
    }
  } else if (auto* button = FControls.Form->findChild<TElToolButton*>(name)) {
    button->SetHint(Value);
    return;
  } else if (auto* sheet = FControls.Form->findChild<TElTabSheet*>(name)) {
    sheet->SetCaption(Value);
    return;
  }
  // Raised for a target that nothing matched; it ends ApplyLanguageFile, leaving the later rows
  // unapplied and OnDailyTipTexts uncalled.
  throw Exception("The language key " + std::string(Key.Section) + "/" + std::string(Key.Key) +
                  " names no control: " + std::string(Key.Target));
}

void TLanguages::AssignDailyTip(std::string_view Target, const QString& Value) {
  if (Target == "ElFormCaption1") {
    // The window caption and the tip title share one value.
    FDailyTip.Caption = Value;
    FDailyTip.TipTitle = Value;
  } else if (Target == "ElHTMLLabel1") {
    FDailyTip.Heading = Wrapped(
        "<html><img src=\"Image2\"><b><font name=\"Times New Roman\" color=\"#00455C\" size=\"30\">", Value);
  } else if (Target == "ckShowTips") {
    FDailyTip.ShowTips = Value;
  } else if (Target == "gbNextTip") {
    FDailyTip.NextTip = Value;
  } else if (Target == "gbClose") {
    FDailyTip.Close = Value;
  } else if (const int tip = TargetIndex(Target, "FTips"); tip >= 0 && tip < TDailyTipTexts::kTipCount) {
    FDailyTip.Tips[static_cast<size_t>(tip)] = Value;
  } else {
    throw Exception("The tip window has no text " + std::string(Target));
  }
}
