// The user-interface languages of the main window: the language menu, the start-up
// choice of the saved language, a click on a language, and the texts of the language file
// applied to the window's controls.

#include "app/languages/Languages.h"

#include <QFileInfo>
#include <QStringDecoder>

#include "app/graphics/GraphicsConvert.h"
#include "app/shell/AppState.h"
#include "platform/core/IniFiles.h"
#include "platform/ui/ElFolderDialog.h"
#include "platform/ui/ElHTMLLabel.h"
#include "platform/ui/ElMenus.h"
#include "platform/ui/ElPageControl.h"
#include "platform/ui/ElPromptDialog.h"
#include "platform/ui/ElToolbar.h"

namespace {

QString FourDigits(int key) { return QStringLiteral("%1").arg(key, 4, 10, QLatin1Char('0')); }

// What a key of the language file sets.
enum class TTarget { MenuCaption, ButtonHint, TabCaption, FolderButton, FolderTitle, FolderPrompt };

struct TKeyTarget {
  const char* Section;
  int Key;
  TTarget Target;
  const char* Name;
};

// The keys that set captions and hints of named controls.
constexpr TKeyTarget kKeyTargets[] = {
    {"MainMenu", 0, TTarget::MenuCaption, "miFile"},
    {"MainMenu", 1, TTarget::MenuCaption, "miEdit"},
    {"MainMenu", 2, TTarget::MenuCaption, "miFont"},
    {"MainMenu", 3, TTarget::MenuCaption, "miParagraph"},
    {"MainMenu", 4, TTarget::MenuCaption, "miFormat"},
    {"MainMenu", 5, TTarget::MenuCaption, "miInsert"},
    {"MainMenu", 6, TTarget::MenuCaption, "miTable"},
    {"MainMenu", 8, TTarget::MenuCaption, "smiTopics"},
    {"MainMenu", 9, TTarget::MenuCaption, "smiDailyTip"},
    {"MainMenu", 10, TTarget::MenuCaption, "smiOnline"},
    {"MainMenu", 11, TTarget::MenuCaption, "smiUpdates"},
    {"MainMenu", 12, TTarget::MenuCaption, "smiTechSupp"},
    {"MainMenu", 14, TTarget::MenuCaption, "smiAboutUs"},
    {"Toolbox", 15, TTarget::ButtonHint, "tbRedirect"},
    {"Toolbox", 16, TTarget::ButtonHint, "tbReadStep"},
    {"Toolbox", 17, TTarget::ButtonHint, "tbReadReplay"},
    {"Toolbox", 18, TTarget::ButtonHint, "tbReadStop"},
    {"Toolbox", 20, TTarget::ButtonHint, "ConvBtn"},
    {"Toolbox", 21, TTarget::ButtonHint, "tbHelpMain"},
    {"Toolbox", 22, TTarget::ButtonHint, "tbAboutUs"},
    {"Toolbox", 23, TTarget::ButtonHint, "tbExit"},
    {"Toolbox", 24, TTarget::ButtonHint, "tbExtendDB"},
    {"Toolbox", 25, TTarget::ButtonHint, "tbNewRec"},
    {"Toolbox", 26, TTarget::ButtonHint, "tbAddRec"},
    {"Toolbox", 27, TTarget::ButtonHint, "tbFirstRec"},
    {"Toolbox", 28, TTarget::ButtonHint, "tbPriorRec"},
    {"Toolbox", 29, TTarget::ButtonHint, "tbNextRec"},
    {"Toolbox", 30, TTarget::ButtonHint, "tbLastRec"},
    {"Toolbox", 31, TTarget::ButtonHint, "tbDelRec"},
    {"Toolbox", 32, TTarget::ButtonHint, "tbDelAllRecs"},
    {"Toolbox", 33, TTarget::ButtonHint, "tbUpdateRec"},
    {"Toolbox", 34, TTarget::ButtonHint, "tbAddSound"},
    {"Toolbox", 35, TTarget::ButtonHint, "tbDelSound"},
    {"Toolbox", 156, TTarget::ButtonHint, "tbSoundUp"},
    {"Toolbox", 139, TTarget::FolderButton, nullptr},
    {"Toolbox", 140, TTarget::FolderTitle, nullptr},
    {"Toolbox", 141, TTarget::FolderPrompt, nullptr},
    {"Title", 39, TTarget::TabCaption, "ElTabSheet1"},
    {"Title", 40, TTarget::TabCaption, "ElTabSheet2"},
    {"Title", 148, TTarget::TabCaption, "ElTabSheet3"},
    {"Title", 38, TTarget::TabCaption, "ElTabSheet5"},
    {"PopMenu", 111, TTarget::MenuCaption, "miSkimmoRead"},
    {"PopMenu", 112, TTarget::MenuCaption, "miUsualRead"},
    {"PopMenu", 113, TTarget::MenuCaption, "miCurPara"},
    {"PopMenu", 114, TTarget::MenuCaption, "miFullPage"},
    {"PopMenu", 142, TTarget::MenuCaption, "miAbout"},
    {"PopMenu", 143, TTarget::MenuCaption, "miHelp"},
    {"PopMenu", 144, TTarget::MenuCaption, "miShowWindow"},
    {"PopMenu", 145, TTarget::MenuCaption, "miHideWindow"},
    {"PopMenu", 146, TTarget::MenuCaption, "miShowBalloonHint"},
    {"PopMenu", 147, TTarget::MenuCaption, "miExit"},
    {"PopMenu", 149, TTarget::MenuCaption, "miShowHints"},
    {"PopMenu", 150, TTarget::MenuCaption, "miHideHints"},
    {"PopMenu", 151, TTarget::MenuCaption, "miTempo"},
    {"PopMenu", 152, TTarget::MenuCaption, "smiQuick"},
    {"PopMenu", 153, TTarget::MenuCaption, "smiNormal"},
    {"PopMenu", 154, TTarget::MenuCaption, "smiSlow"},
    {"PopMenu", 155, TTarget::MenuCaption, "smiVSlow"},
};

// A language file's value decoded from UTF-8; a value that is no valid UTF-8 reads empty.
class TLanguageFile {
public:
  explicit TLanguageFile(const QString& fileName) : FIni(fileName.toStdString()) {}
  QString Read(const char* section, int key) const {
    const std::string bytes = FIni.ReadString(section, FourDigits(key).toStdString(), "");
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return decoder.hasError() ? QString() : text;
  }

private:
  TMemIniFile FIni;
};

}  // namespace

TLanguages::TLanguages(TAppState& State, const TLanguageControls& Controls)
    : FState(State), FControls(Controls) {}

QString TLanguages::UIText(int Index) const {
  return Index >= 0 && Index < kTextCount ? FUITexts[static_cast<size_t>(Index)] : QString();
}

QString TLanguages::MessageText(int Index) const {
  return Index >= 0 && Index < kTextCount ? FMessageTexts[static_cast<size_t>(Index)] : QString();
}

void TLanguages::SetMessageText(int Index, const QString& Text) {
  if (Index >= 0 && Index < kTextCount)
    FMessageTexts[static_cast<size_t>(Index)] = Text;
}

TElMenuItem* TLanguages::LanguageItem(const QString& Name) const {
  for (TElMenuItem* item : FItems)
    if (item->objectName() == Name)
      return item;
  return nullptr;
}

// Service > Language..., found by its place.
TElMenuItem* TLanguages::LanguageMenu() const { return FControls.MainMenu->Items()->Items(7)->Items(7); }

QString TLanguages::AtSignsToLines(const QString& Text) {
  QString lines;
  for (const QString& piece : Text.split(QLatin1Char('@'), Qt::SkipEmptyParts))
    lines += piece + QStringLiteral("\r\n");
  return lines;
}

void TLanguages::BuildLanguageMenu() {
  TElMenuItem* lang = LanguageMenu();
  lang->Clear();
  FItems.clear();
  for (int i = 0; i < kLanguageCount; ++i) {
    const QString& entry = LanguageMenuEntries[static_cast<size_t>(i)];
    const QString code = LanguageCodeOfEntry(entry);
    TElMenuItem* item = lang->Add(LanguageCaptionOfEntry(entry));
    item->setObjectName(QStringLiteral("mi") + code);
    item->SetTag(i);
    QObject::connect(item, &TElMenuItem::Clicked, item, [this, item] {
      if (FControls.OnItemClick)
        FControls.OnItemClick(item);
    });
    QImage flag = IconResourceToBitmap(code.toStdString());
    GrayTinted(flag, 0);
    item->SetBitmap(QPixmap::fromImage(flag));
    FItems.push_back(item);
  }
}

void TLanguages::CheckStartupLanguage() {
  TIsLangID& UILanguage = FState.UILanguage;
  UILanguage.LangIndex = StartupLanguageIndex(UILanguage.LangCode);
  TElMenuItem* lang = LanguageMenu();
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
  for (int i = 0; i < parent->Count() && i < kLanguageCount; ++i) {
    TElMenuItem* item = parent->Items(i);
    const QString code = LanguageCodeOfEntry(LanguageMenuEntries[static_cast<size_t>(i)]);
    QImage flag = IconResourceToBitmap(code.toStdString());
    if (item == Sender) {
      item->SetChecked(true);
      item->SetDefault(true);
      UILanguage.LangIndex = item->Tag();
      item->SetBitmap(QPixmap::fromImage(flag));
      UILanguage.LangCode = code.toLower();
      ApplyLanguage();
    } else {
      GrayTinted(flag, 0);
      item->SetBitmap(QPixmap::fromImage(flag));
      item->SetChecked(false);
      item->SetDefault(false);
    }
  }
}

void TLanguages::ApplyLanguage() {
  TIsLangID& UILanguage = FState.UILanguage;
  const QString& ExeDir = FState.ExeDir;
  const int index = std::clamp(UILanguage.LangIndex, 0, kLanguageCount - 1);
  UILanguage.LangCode = LanguageCodeOfEntry(LanguageMenuEntries[static_cast<size_t>(index)]).toLower();
  QString fileName = ExeDir + QStringLiteral("langs/") + UILanguage.LangCode + QStringLiteral(".lng");
  if (!QFileInfo(fileName).isFile())
    fileName = ExeDir + QStringLiteral("langs/en.lng");
  // Without any language file the form's own texts stay.
  if (!QFileInfo(fileName).isFile())
    return;
  const TLanguageFile file(fileName);

  for (const TKeyTarget& target : kKeyTargets) {
    const QString value = file.Read(target.Section, target.Key);
    const QString name = target.Name ? QString::fromLatin1(target.Name) : QString();
    switch (target.Target) {
      case TTarget::MenuCaption:
        if (TElMenuItem* item = FControls.MenuItem(name))
          item->SetCaption(value);
        break;
      case TTarget::ButtonHint:
        if (auto* button = FControls.Form->findChild<TElToolButton*>(name))
          button->SetHint(value);
        break;
      case TTarget::TabCaption:
        if (auto* sheet = FControls.Form->findChild<TElTabSheet*>(name))
          sheet->SetCaption(value);
        break;
      case TTarget::FolderButton:
        FControls.FolderDialog->SetCustomButtonCaption(value);
        break;
      case TTarget::FolderTitle:
        FControls.FolderDialog->SetDialogTitle(value);
        break;
      case TTarget::FolderPrompt:
        FControls.FolderDialog->SetPrompt(value);
        break;
    }
  }
  // The tool bars of the word list and the drill: keys 157 to 175.
  for (int n = 52; n <= 70; ++n)
    if (auto* button = FControls.Form->findChild<TElToolButton*>(QStringLiteral("ElToolButton%1").arg(n)))
      button->SetHint(file.Read("Toolbox", n + 105));
  FControls.SearchLabel->SetCaption(
      QStringLiteral("<html><img src=\"Image1\"><b><font name=\"Microsoft Sans Serif\" color=\"#00455C\" "
                     "size=\"14\">") +
      file.Read("Title", 36) + QStringLiteral("</font></b>"));
  for (int i = 0; i < 10; ++i) {
    FUITexts[static_cast<size_t>(i)] = file.Read("Hint", 41 + i);
    const QString message = file.Read("Hint", 51 + i);
    FMessageTexts[static_cast<size_t>(i)] = i == 2 ? AtSignsToLines(message) : message;
  }
  FControls.ReadingSheet->SetCaption(FUITexts[FControls.Redirect->ImageIndex() == 0 ? 0 : 1]);
  for (int n = 0; n < 8; ++n) {
    const QString prompt = file.Read("Dialog", 61 + n);
    FControls.PromptDialog->SetTexts(n, n == 1 ? AtSignsToLines(prompt) : prompt);
  }
  FControls.PromptDialog->SetTexts(10, file.Read("Dialog", 71));
  QStringList tipTexts;
  for (int key = 73; key <= 95; ++key)
    tipTexts.append(file.Read("DailyTip", key));
  if (FControls.OnDailyTipTexts)
    FControls.OnDailyTipTexts(tipTexts);
}
