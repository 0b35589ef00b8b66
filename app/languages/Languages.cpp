// The user-interface languages of the main window: the language menu, the start-up
// choice of the saved language, a click on a language, and the texts of the language file
// applied to the window's controls.

#include <QFileInfo>
#include <QStringDecoder>

#include <span>

#include "app/graphics/GraphicsConvert.h"
#include "app/text/WideStrUtils.h"
#include "app/shell/uorv.h"
#include "platform/core/IniFiles.h"
#include "platform/ui/ElFolderDialog.h"
#include "platform/ui/ElMenus.h"
#include "platform/ui/ElPromptDialog.h"
#include "ui_uorv.h"
#include "ui_uorv_cardsound.h"
#include "ui_uorv_cardtranscription.h"
#include "ui_uorv_cardword.h"
#include "ui_uorv_drill.h"
#include "ui_uorv_reading.h"
#include "ui_uorv_wordlist.h"

using namespace uorv;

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

QString Tfrmorv::AtSignsToLines(const QString& Text) {
  QString lines;
  for (const QString& piece : Text.split(QLatin1Char('@'), Qt::SkipEmptyParts))
    lines += piece + QStringLiteral("\r\n");
  return lines;
}

void Tfrmorv::BuildLanguageMenu() {
  SortWideStrings(std::span<QString>(LanguageDisplayNames), 0, kLanguageCount - 1);
  SortWideStrings(std::span<QString>(LanguageMenuEntries), 0, kLanguageCount - 1);
  // Service > Language..., found by its place.
  TElMenuItem* lang = ElMainMenu1->Items()->Items(7)->Items(7);
  lang->Clear();
  for (int i = 0; i < kLanguageCount; ++i) {
    const QString& entry = LanguageMenuEntries[static_cast<size_t>(i)];
    const QString code = LanguageCodeOfEntry(entry);
    TElMenuItem* item = lang->Add(LanguageCaptionOfEntry(entry));
    item->setObjectName(QStringLiteral("mi") + code);
    item->SetTag(i);
    connect(item, &TElMenuItem::Clicked, this, [this, item] { MenuItemOnClick(item); });
    QImage flag = IconResourceToBitmap(code.toStdString());
    GrayTinted(flag, 0);
    item->SetBitmap(QPixmap::fromImage(flag));
    FMenuItems.emplace_back(item->objectName(), item);
  }
}

void Tfrmorv::CheckStartupLanguage() {
  UILanguage.LangIndex = StartupLanguageIndex(UILanguage.LangCode);
  TElMenuItem* lang = ElMainMenu1->Items()->Items(7)->Items(7);
  if (UILanguage.LangIndex >= lang->Count())
    return;
  TElMenuItem* item = lang->Items(UILanguage.LangIndex);
  const QString code = LanguageCodeOfEntry(LanguageMenuEntries[static_cast<size_t>(UILanguage.LangIndex)]);
  item->SetBitmap(QPixmap::fromImage(IconResourceToBitmap(code.toStdString())));
  item->SetChecked(true);
  item->SetDefault(true);
}

void Tfrmorv::MenuItemOnClick(TElMenuItem* Sender) {
  if (FClosed)
    return;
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

void Tfrmorv::ApplyLanguage() {
  if (FClosed)
    return;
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
        if (TElMenuItem* item = MenuItem(name))
          item->SetCaption(value);
        break;
      case TTarget::ButtonHint:
        if (auto* button = findChild<TElToolButton*>(name))
          button->SetHint(value);
        break;
      case TTarget::TabCaption:
        if (auto* sheet = findChild<TElTabSheet*>(name))
          sheet->SetCaption(value);
        break;
      case TTarget::FolderButton:
        ElFolderDialog1->SetCustomButtonCaption(value);
        break;
      case TTarget::FolderTitle:
        ElFolderDialog1->SetDialogTitle(value);
        break;
      case TTarget::FolderPrompt:
        ElFolderDialog1->SetPrompt(value);
        break;
    }
  }
  // The tool bars of the word list and the drill: keys 157 to 175.
  for (int n = 52; n <= 70; ++n)
    if (TElToolButton* button = FToolButtons[static_cast<size_t>(n)])
      button->SetHint(file.Read("Toolbox", n + 105));
  uiReading->ElHTMLLabel1->SetCaption(
      QStringLiteral("<html><img src=\"Image1\"><b><font name=\"Microsoft Sans Serif\" color=\"#00455C\" "
                     "size=\"14\">") +
      file.Read("Title", 36) + QStringLiteral("</font></b>"));
  for (int i = 0; i < 10; ++i) {
    FUITexts[static_cast<size_t>(i)] = file.Read("Hint", 41 + i);
    const QString message = file.Read("Hint", 51 + i);
    FMessageTexts[static_cast<size_t>(i)] = i == 2 ? AtSignsToLines(message) : message;
  }
  ui->ElTabSheet4->SetCaption(FUITexts[ui->tbRedirect->ImageIndex() == 0 ? 0 : 1]);
  for (int n = 0; n < 8; ++n) {
    const QString prompt = file.Read("Dialog", 61 + n);
    ElPromptDialog1->SetTexts(n, n == 1 ? AtSignsToLines(prompt) : prompt);
  }
  ElPromptDialog1->SetTexts(10, file.Read("Dialog", 71));
}
