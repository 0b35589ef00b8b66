// The user-interface languages in the real main window: the language menu and its flags,
// the start-up choice of the saved language, switching on a click, and every key of the
// language files reaching what it sets, in all 13 languages.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/documents/dmActions.h"
#include "app/graphics/GraphicsConvert.h"
#include "app/languages/LanguageKeys.h"
#include "app/languages/Languages.h"
#include "app/shell/uorv.h"
#include "platform/core/IniFiles.h"
#include "platform/richview/RVALocalization.h"
#include "platform/ui/ElFolderDialog.h"
#include "platform/ui/ElHTMLLabel.h"
#include "platform/ui/ElMenus.h"
#include "platform/ui/ElPageControl.h"
#include "platform/ui/ElPromptDialog.h"
#include "platform/ui/ElToolbar.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Screen.h"
#include "tests/app/app_fixtures.h"
#include "tests/app/window_fixture.h"

namespace {

QString Latin1(std::string_view text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

class LanguagesTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    QDir().mkpath(ExeDirPath + QStringLiteral("langs"));
  }

  // The shipped language files into the program folder.
  void CopyLanguageFiles() {
    for (std::string_view code : kLanguageFileCodes) {
      const QString name = Latin1(code) + QStringLiteral(".lng");
      ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANA_LANGS_DIR "/") + name, ExeDirPath + QStringLiteral("langs/") + name));
    }
  }
  void WriteLanguageFile(const char* code, const std::vector<std::tuple<const char*, const char*, std::string>>& values) {
    TMemIniFile ini((ExeDirPath + QStringLiteral("langs/") + QString::fromLatin1(code) + QStringLiteral(".lng")).toStdString());
    for (const auto& [section, key, value] : values)
      ini.WriteString(section, key, value);
    ini.UpdateFile();
  }
  void SaveLanguageCode(const char* code) {
    TMemIniFile ini((ExeDirPath + QStringLiteral("misc.ini")).toStdString());
    ini.WriteString("LANGUAGE", "0004", code);
    ini.UpdateFile();
  }
  TElMenuItem* LanguageMenu() const { return Form->MenuItem(QStringLiteral("smiLang")); }
  QString ExitQuestion() const { return Form->ElPromptDialog1->Texts(10); }

  // What the window shows for a key of the table now.
  QString Shown(const TLanguageKey& key) const {
    const std::string_view target = key.Target;
    const TLanguages& languages = Form->Languages();
    const auto indexAfter = [&](std::string_view prefix) {
      return std::stoi(std::string(target.substr(prefix.size() + 1, target.size() - prefix.size() - 2)));
    };
    if (target.starts_with("FUITexts"))
      return Form->UIText(indexAfter("FUITexts"));
    if (target.starts_with("FMessageTexts"))
      return Form->MessageText(indexAfter("FMessageTexts"));
    if (target.starts_with("ElPromptDialog1.Texts"))
      return Form->ElPromptDialog1->Texts(indexAfter("ElPromptDialog1.Texts"));
    if (target == "ElFolderDialog1.CustomButtonCaption")
      return Form->ElFolderDialog1->CustomButtonCaption();
    if (target == "ElFolderDialog1.DialogTitle")
      return Form->ElFolderDialog1->DialogTitle();
    if (target == "ElFolderDialog1.Prompt")
      return Form->ElFolderDialog1->Prompt();
    if (target.starts_with("frmDailyTip.FTips"))
      return languages.DailyTipTexts().Tips[static_cast<size_t>(indexAfter("frmDailyTip.FTips"))];
    if (target == "frmDailyTip.ElFormCaption1")
      return languages.DailyTipTexts().Caption;
    if (target == "frmDailyTip.ElHTMLLabel1")
      return languages.DailyTipTexts().Heading;
    if (target == "frmDailyTip.ckShowTips")
      return languages.DailyTipTexts().ShowTips;
    if (target == "frmDailyTip.gbNextTip")
      return languages.DailyTipTexts().NextTip;
    if (target == "frmDailyTip.gbClose")
      return languages.DailyTipTexts().Close;
    if (target == "ElHTMLLabel1")
      return Control<TElHTMLLabel>(target)->Caption();
    if (key.Kind == TLanguageValue::Caption)
      return Form->MenuItem(Latin1(target))->Caption();
    if (auto* button = Form->findChild<TElToolButton*>(Latin1(target)))
      return button->Hint();
    return Control<TElTabSheet>(target)->Caption();
  }

  // What a key's value of a language file must become in the window.
  static QString Expected(const TLanguageKey& key, const std::string& bytes) {
    const QString value = QString::fromUtf8(bytes);
    if (key.Kind == TLanguageValue::Lines)
      return value.split(QLatin1Char('@')).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    if (key.Target == "ElHTMLLabel1")
      return QStringLiteral("<html><img src=\"Image1\"><b><font name=\"Microsoft Sans Serif\" color=\"#00455C\" "
                            "size=\"14\">") + value + QStringLiteral("</font></b>");
    if (key.Target == "frmDailyTip.ElHTMLLabel1")
      return QStringLiteral("<html><img src=\"Image2\"><b><font name=\"Times New Roman\" color=\"#00455C\" "
                            "size=\"30\">") + value + QStringLiteral("</font></b>");
    return value;
  }

};

// Every language, chosen from the menu in turn: each key of the table reaches what it
// sets, the editor actions and the menu and hint fonts follow, and nothing fails.
TEST_F(LanguagesTest, EveryLanguageSetsEveryKeyOfTheTable) {
  struct TLanguage {
    const char* Item;
    const char* Code;
    const char* EditorLanguage;
    int Charset;
  };
  // In the order of the menu; the next one always differs from the one before.
  const TLanguage languages[] = {
      {"miAR", "ar", "Farsi", 178},
      {"miBG", "bg", "Bulgaria", 204},
      {"miZH", "zh", "Chinese (Simplified)", 134},
      {"miEN", "en", "English (US)", 0},
      {"miFR", "fr", "Francais", 0},
      {"miDE", "de", "German", 0},
      {"miHE", "he", "English (US)", 0},
      {"miIT", "it", "Italian", 0},
      {"miJA", "ja", "Chinese (Big5)", 136},
      {"miPT_BR", "pt_br", "Portuguese (Brazilian)", 0},
      {"miRU", "ru", "Russian", 204},
      {"miES", "es", "Spanish", 0},
      {"miUN", "un", "United Nations (UN)", 0},
  };
  CopyLanguageFiles();
  Start();
  Form->show();
  // The File menu's items in English (the recent documents' items are empty yet).
  TElMenuItem* fileMenu = Form->MenuItem(QStringLiteral("miFile"));
  QStringList englishFile;
  for (int i = 0; i < fileMenu->Count(); ++i)
    englishFile << fileMenu->Items(i)->Caption();
  for (int index = 0; index < kLanguageCount; ++index) {
    const TLanguage& language = languages[index];
    SCOPED_TRACE(language.Code);
    Form->MenuItem(QString::fromLatin1(language.Item))->Click();
    EXPECT_EQ(Form->State().UILanguage.LangIndex, index);
    EXPECT_EQ(Form->State().UILanguage.LangCode, QString::fromLatin1(language.Code));
    EXPECT_EQ(RVA_GetLanguageName(), QString::fromLatin1(language.EditorLanguage));
    EXPECT_EQ(Screen().HintFont().Charset(), language.Charset);
    EXPECT_EQ(Screen().MenuFont().Charset(), language.Charset);
    EXPECT_EQ(Actions->rvActionOpen1->text(), RVA_GetCaption(QString::fromLatin1(language.EditorLanguage),
                                                             QStringLiteral("rvActionOpen1")));

    const TMemIniFile file((ExeDirPath + QStringLiteral("langs/") + QString::fromLatin1(language.Code) +
                            QStringLiteral(".lng")).toStdString());
    for (const TLanguageKey& key : kLanguageKeys) {
      if (key.Section == "AboutUs" || key.Section == "Language")
        continue;
      EXPECT_EQ(Shown(key), Expected(key, file.ReadString(key.Section, key.Key, "")))
          << key.Section << "/" << key.Key << " " << key.Target;
    }
    // The reading page shows the reading-mode text just read; the tip title is the caption.
    EXPECT_EQ(Control<TElTabSheet>("ElTabSheet4")->Caption(), Form->UIText(0));
    EXPECT_EQ(Form->Languages().DailyTipTexts().TipTitle, Form->Languages().DailyTipTexts().Caption);
    // A language of the editor actions of its own translates every item of the File menu.
    if (language.EditorLanguage != std::string_view("English (US)") &&
        language.EditorLanguage != std::string_view("United Nations (UN)")) {
      for (int i = 0; i < englishFile.size(); ++i) {
        if (englishFile[i] != QStringLiteral("-") && !englishFile[i].isEmpty()) {
          EXPECT_NE(fileMenu->Items(i)->Caption(), englishFile[i]) << i;
        }
      }
    }
    // The Service menu keeps its English captions.
    EXPECT_EQ(LanguageMenu()->Caption(), QStringLiteral("Language..."));
  }
  EXPECT_TRUE(TMessageBox::answered().empty());
}

// A click checks its item alone and gives it the coloured flag; the others are grey.
// Captions, hints, prompts and tips change with it, and the code is kept at exit.
TEST_F(LanguagesTest, ClickSwitchesTextsAndFlags) {
  CopyLanguageFiles();
  Start();
  Form->show();
  TElMenuItem* file = Form->MenuItem(QStringLiteral("miFile"));
  auto* exitButton = Control<TElToolButton>("tbExit");
  EXPECT_EQ(file->Caption(), QStringLiteral("&File"));
  EXPECT_EQ(exitButton->Hint(), QStringLiteral("Exit the program"));
  EXPECT_EQ(ExitQuestion(), QStringLiteral("Exit Orvana?"));
  const QString englishTip = Form->Languages().DailyTipTexts().Tips[0];
  EXPECT_TRUE(englishTip.startsWith(QStringLiteral("Point at a word")));

  Form->MenuItem(QStringLiteral("miDE"))->Click();
  EXPECT_EQ(file->Caption(), QStringLiteral("&Datei"));
  EXPECT_NE(exitButton->Hint(), QStringLiteral("Exit the program"));
  EXPECT_NE(ExitQuestion(), QStringLiteral("Exit Orvana?"));
  EXPECT_NE(Form->Languages().DailyTipTexts().Tips[0], englishTip);
  EXPECT_FALSE(Form->Languages().DailyTipTexts().Tips[0].isEmpty());

  Form->MenuItem(QStringLiteral("miPT_BR"))->Click();
  TElMenuItem* lang = LanguageMenu();
  for (int i = 0; i < lang->Count(); ++i) {
    const bool chosen = i == 9;
    QImage flag = IconResourceToBitmap(LanguageCodeOfEntry(LanguageMenuEntries[static_cast<size_t>(i)]).toStdString());
    if (!chosen)
      GrayTinted(flag, 0);
    EXPECT_EQ(lang->Items(i)->Bitmap().toImage().convertToFormat(QImage::Format_RGB32),
              flag.convertToFormat(QImage::Format_RGB32)) << i;
    EXPECT_EQ(lang->Items(i)->Checked(), chosen) << i;
    EXPECT_EQ(lang->Items(i)->Default(), chosen) << i;
  }
  // The exit asks in the language chosen and keeps its code for the next start.
  TMessageBox::setNextAnswer(QMessageBox::Ok);
  EXPECT_TRUE(Form->close());
  EXPECT_EQ(TMessageBox::answered().back().Text, QStringLiteral("Sair do Orvana?"));
  const TMemIniFile ini((ExeDirPath + QStringLiteral("misc.ini")).toStdString());
  EXPECT_EQ(ini.ReadString("LANGUAGE", "0004", ""), "pt_br");
}

// The saved code picks the checked item at start; the first showing reads its file and
// writes the code of the index back.
TEST_F(LanguagesTest, StartUpMapsTheSavedCodeToItsLanguage) {
  struct TCase {
    const char* Saved;
    const char* Item;
    const char* Code;
  };
  const TCase cases[] = {
      {"pt", "miPT_BR", "pt_br"}, {"ptbr", "miPT_BR", "pt_br"}, {"tw", "miZH", "zh"}, {"cn", "miZH", "zh"},
      {"he", "miHE", "he"},       {"EN", "miUN", "un"},         {"", "miUN", "un"},  {"xx", "miUN", "un"},
  };
  CopyLanguageFiles();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Saved);
    SaveLanguageCode(c.Saved);
    Start();
    TElMenuItem* lang = LanguageMenu();
    for (int i = 0; i < lang->Count(); ++i)
      EXPECT_EQ(lang->Items(i)->Checked(), lang->Items(i)->objectName() == QLatin1String(c.Item)) << i;
    EXPECT_EQ(Form->State().UILanguage.LangCode, QString::fromLatin1(c.Saved));
    Form->show();
    EXPECT_EQ(Form->State().UILanguage.LangCode, QString::fromLatin1(c.Code));
    const TMemIniFile file((ExeDirPath + QStringLiteral("langs/") + QString::fromLatin1(c.Code) +
                            QStringLiteral(".lng")).toStdString());
    EXPECT_EQ(ExitQuestion(), QString::fromStdString(file.ReadString("Dialog", "0071", "?")));
    Form.reset();
  }
}

// A language without its file reads English; without any file the window keeps its own
// texts. Values are cut at 2047 bytes before they are decoded.
TEST_F(LanguagesTest, MissingFilesAndLongValues) {
  Start();
  Form->MenuItem(QStringLiteral("miJA"))->Click();
  EXPECT_EQ(Form->MenuItem(QStringLiteral("miFile"))->Caption(), QStringLiteral("&File"));
  EXPECT_EQ(ExitQuestion(), QStringLiteral("Exit the program Orvana?"));
  EXPECT_EQ(Form->State().UILanguage.LangCode, QStringLiteral("ja"));
  EXPECT_EQ(RVA_GetLanguageName(), QStringLiteral("Chinese (Big5)"));

  // "é" is two bytes: cut after its first, the whole value reads empty.
  const std::string cutInHalf = std::string(2046, 'a') + "\xC3\xA9";
  const std::string tooLong = std::string(2047, 'b') + "tail";
  WriteLanguageFile("en", {{"MainMenu", "0000", "&Document"},
                           {"Dialog", "0071", cutInHalf},
                           {"DailyTip", "0078", tooLong},
                           {"Hint", "0041", "Reading"}});
  Form->MenuItem(QStringLiteral("miJA"))->Click();
  EXPECT_EQ(Form->MenuItem(QStringLiteral("miFile"))->Caption(), QStringLiteral("&Document"));
  EXPECT_EQ(Form->MenuItem(QStringLiteral("miEdit"))->Caption(), QString());
  EXPECT_EQ(ExitQuestion(), QString());
  EXPECT_EQ(Form->Languages().DailyTipTexts().Tips[0], QString(2047, QLatin1Char('b')));
  EXPECT_EQ(Control<TElTabSheet>("ElTabSheet4")->Caption(), QStringLiteral("Reading"));
  EXPECT_TRUE(TMessageBox::answered().empty());
}

TEST_F(LanguagesTest, FileThatIsNoLanguageFileFallsBackWithAMessage) {
  Start();
  const QString ownFile = Form->MenuItem(QStringLiteral("miFile"))->Caption();
  const QString ownExit = ExitQuestion();
  ASSERT_FALSE(ownFile.isEmpty());
  const QString en = ExeDirPath + QStringLiteral("langs/en.lng");
  struct Case {
    const char* what;
    std::function<void()> write;
  };
  const Case cases[] = {
      {"garbage", [&] { WriteBytes(en, QByteArray("\x89PNG\r\n\x1a\n\0\0garbage=\xff\xfe", 19) + QByteArray(3000, '\x01')); }},
      {"over-long", [&] {
         WriteBytes(en, "[MainMenu]\n0000=&Huge\n");
         QFile::resize(en, static_cast<qint64>(TMemIniFile::kMaxFileSize) + 1);
       }},
  };
  for (const Case& c : cases) {
    c.write();
    const size_t before = TMessageBox::answered().size();
    Form->MenuItem(QStringLiteral("miEN"))->Click();
    EXPECT_EQ(Form->MenuItem(QStringLiteral("miFile"))->Caption(), ownFile) << c.what;
    EXPECT_EQ(ExitQuestion(), ownExit) << c.what;
    ASSERT_EQ(TMessageBox::answered().size(), before + 1) << c.what;
    EXPECT_TRUE(TMessageBox::answered().back().Text.contains(en)) << TMessageBox::answered().back().Text.toStdString();
  }
  // A language's own file that is no language file gives way to English, by its keys.
  WriteBytes(ExeDirPath + QStringLiteral("langs/fr.lng"), QByteArray(500, '\xff'));
  WriteLanguageFile("en", {{"MainMenu", "0000", "&Document"}});
  const size_t before = TMessageBox::answered().size();
  Form->MenuItem(QStringLiteral("miFR"))->Click();
  EXPECT_EQ(Form->MenuItem(QStringLiteral("miFile"))->Caption(), QStringLiteral("&Document"));
  EXPECT_EQ(ExitQuestion(), QString());  // the per-key rule: a key English lacks is empty
  ASSERT_EQ(TMessageBox::answered().size(), before + 1);
  EXPECT_TRUE(TMessageBox::answered().back().Text.contains(QStringLiteral("fr.lng")));
}

TEST(LanguagesUnit, EditorActionsLanguageOfEveryIndex) {
  // Every name the window can ask for is one the editor actions know.
  const QStringList known = RVA_GetLanguageList();
  for (int i = 0; i < kLanguageCount; ++i)
    EXPECT_TRUE(known.contains(TLanguages::EditorActionsLanguage(i))) << i;
  EXPECT_EQ(TLanguages::EditorActionsLanguage(0), QStringLiteral("Farsi"));
  EXPECT_EQ(TLanguages::EditorActionsLanguage(6), QStringLiteral("English (US)"));
  EXPECT_EQ(TLanguages::EditorActionsLanguage(8), QStringLiteral("Chinese (Big5)"));
  EXPECT_EQ(TLanguages::EditorActionsLanguage(12), QStringLiteral("United Nations (UN)"));
}

}  // namespace
