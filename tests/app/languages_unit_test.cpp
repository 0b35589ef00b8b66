// The languages unit without the main window: made as the window makes it, on a frame of
// the controls the window lends it, over a program folder of its own with the language
// files each test writes.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include "app/languages/LanguageKeys.h"
#include "app/languages/Languages.h"
#include "platform/core/IniFiles.h"
#include "platform/core/SysUtils.h"
#include "platform/richview/RVALocalization.h"
#include "tests/app/app_fixtures.h"
#include "tests/app/unit_frame.h"
#include "tests/platform/ui_test_app.h"

namespace {

using TValues = std::vector<std::tuple<const char*, const char*, std::string>>;

class LanguagesUnitTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(Folder.isValid());
    State.ExeDir = Folder.path() + QLatin1Char('/');
    QDir().mkpath(State.ExeDir + QStringLiteral("langs"));
    // The unit as the window makes it; the tip texts are recorded.
    Languages = TFeatureUnits::MakeLanguages(State, Frame.Parts());
    Languages->OnDailyTipTexts = [this](const TDailyTipTexts& texts) { Tips.push_back(texts); };
  }
  void TearDown() override {
    Languages.reset();
    UiTest::TearDown();
  }

  QString FileName(const char* code) const {
    return State.ExeDir + QStringLiteral("langs/") + QString::fromLatin1(code) + QStringLiteral(".lng");
  }
  void WriteLanguageFile(const char* code, const TValues& values) {
    TMemIniFile ini(FileName(code).toStdString());
    for (const auto& [section, key, value] : values)
      ini.WriteString(section, key, value);
    ini.UpdateFile();
  }
  // The named controls the key table sets that the frame lacks, as the window holds them:
  // tab sheets, and tool buttons on a page form of their own, as the card pages' are.
  void AddTableControls() {
    auto* page = new QWidget(Frame.ReadingSheet);
    auto* bar = new TElToolbar(page);
    for (const TLanguageKey& key : kLanguageKeys) {
      const QString name = QString::fromLatin1(key.Target.data(), static_cast<qsizetype>(key.Target.size()));
      if (key.Kind == TLanguageValue::Caption || key.Section == "AboutUs" || key.Section == "Language" ||
          name.contains(QLatin1Char('.')) || name.contains(QLatin1Char('[')) || Frame.Window.findChild<QWidget*>(name))
        continue;
      QWidget* control = name.startsWith(QLatin1String("ElTabSheet")) ? static_cast<QWidget*>(new TElTabSheet(Frame.Pages))
                                                                      : new TElToolButton(bar);
      control->setObjectName(name);
    }
  }
  // Chooses the language of that code for the next apply.
  void Choose(const char* code) {
    for (int i = 0; i < kLanguageCount; ++i)
      if (kLanguageFileCodes[i] == code)
        State.UILanguage.LangIndex = i;
  }
  TElMenuItem* LanguageMenu() { return Frame.MenuItem("smiLang"); }

  QTemporaryDir Folder;
  TAppState State;
  TUnitFrame Frame;
  std::unique_ptr<TLanguages> Languages;
  std::vector<TDailyTipTexts> Tips;
};

// The menu lists all 13 languages whatever files the folder holds; a click makes its
// language the UI language and applies its file, or English where it has none.
TEST_F(LanguagesUnitTest, TheMenuListsEveryLanguageAndAClickAppliesItsFile) {
  AddTableControls();
  WriteLanguageFile("de", {{"MainMenu", "0000", "&Datei"}});
  WriteLanguageFile("en", {{"MainMenu", "0000", "&File"}});
  Languages->BuildLanguageMenu();
  Languages->BuildLanguageMenu();
  ASSERT_EQ(LanguageMenu()->Count(), kLanguageCount);
  for (int i = 0; i < kLanguageCount; ++i) {
    const QString name = QStringLiteral("mi") + QString::fromLatin1(kLanguageFileCodes[i].data()).toUpper();
    EXPECT_EQ(LanguageMenu()->Items(i)->objectName(), name) << i;
    EXPECT_EQ(LanguageMenu()->Items(i)->Tag(), i);
    EXPECT_EQ(Languages->LanguageItem(name), LanguageMenu()->Items(i));
  }
  EXPECT_EQ(Languages->LanguageItem(QStringLiteral("miXX")), nullptr);

  struct TCase {
    const char* Item;
    int Index;
    const char* Code;
    const char* File;
  };
  const TCase cases[] = {{"miDE", 5, "de", "&Datei"}, {"miIT", 7, "it", "&File"}, {"miDE", 5, "de", "&Datei"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Item);
    Languages->LanguageItem(QString::fromLatin1(c.Item))->Click();
    EXPECT_EQ(State.UILanguage.LangIndex, c.Index);
    EXPECT_EQ(State.UILanguage.LangCode, QString::fromLatin1(c.Code));
    EXPECT_EQ(Frame.MenuItem("miFile")->Caption(), QString::fromLatin1(c.File));
    for (int i = 0; i < kLanguageCount; ++i) {
      EXPECT_EQ(LanguageMenu()->Items(i)->Checked(), i == c.Index) << i;
      EXPECT_EQ(LanguageMenu()->Items(i)->Default(), i == c.Index) << i;
    }
  }
  EXPECT_EQ(Tips.size(), std::size(cases));
  // After the close a click does nothing.
  State.Life.Close();
  Languages->LanguageItem(QStringLiteral("miIT"))->Click();
  EXPECT_EQ(State.UILanguage.LangCode, QStringLiteral("de"));
  EXPECT_TRUE(TMessageBox::answered().empty());
}

// A value reaches the control of its key found by name anywhere in the form: menu
// captions, button hints, tab captions; the reading sheet's caption is the UI text of the
// mode tbRedirect shows. A control the form lacks ends the apply with an error naming it.
TEST_F(LanguagesUnitTest, AFileSetsTheControlsItNamesFoundByName) {
  WriteLanguageFile("de", {{"MainMenu", "0000", "&Datei"},
                           {"Toolbox", "0016", "Schritt"},
                           {"Toolbox", "0025", "Neu"},
                           {"Title", "0039", "Wort"},
                           {"PopMenu", "0152", "Schnell"},
                           {"Hint", "0041", "Lesen"},
                           {"Hint", "0042", "Bearbeiten"},
                           {"DailyTip", "0078", "Tipp"}});
  Choose("de");
  try {
    Languages->ApplyLanguage();
    ADD_FAILURE() << "no error";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "The language key Toolbox/0020 names no control: ConvBtn");
  }
  // The keys before it were set.
  EXPECT_EQ(Frame.MenuItem("miFile")->Caption(), QStringLiteral("&Datei"));
  EXPECT_EQ(Frame.ReadStep->Hint(), QStringLiteral("Schritt"));
  EXPECT_TRUE(Tips.empty());

  AddTableControls();
  for (const std::pair<int, const char*>& mode : {std::pair{0, "Lesen"}, std::pair{1, "Bearbeiten"}}) {
    SCOPED_TRACE(mode.second);
    Frame.Redirect->SetImageIndex(mode.first);
    Languages->ApplyLanguage();
    EXPECT_EQ(Frame.ReadingSheet->Caption(), QString::fromLatin1(mode.second));
  }
  EXPECT_EQ(Frame.Window.findChild<TElToolButton*>(QStringLiteral("tbNewRec"))->Hint(), QStringLiteral("Neu"));
  EXPECT_EQ(Frame.Window.findChild<TElTabSheet*>(QStringLiteral("ElTabSheet1"))->Caption(), QStringLiteral("Wort"));
  EXPECT_EQ(Frame.MenuItem("smiQuick")->Caption(), QStringLiteral("Schnell"));
  // File > Exit speaks the editor actions' language.
  EXPECT_EQ(Frame.MenuItem("smiExit")->Caption(), RVA_GetExitCaption());
  EXPECT_EQ(RVA_GetLanguageName(), QStringLiteral("German"));
  ASSERT_EQ(Tips.size(), 2u);
  EXPECT_EQ(Tips.back().Tips[0], QStringLiteral("Tipp"));
  EXPECT_EQ(Languages->DailyTipTexts().Tips[0], QStringLiteral("Tipp"));
}

// A language file that is no language file gives way to English, and English that is none
// to the texts the controls have; the error names the file and says which texts show. A
// folder without the files keeps the texts silently.
TEST_F(LanguagesUnitTest, AFileThatIsNoLanguageFileFallsBackWithAMessage) {
  AddTableControls();
  const QByteArray garbage = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(500, '\xff');
  struct TCase {
    const char* What;
    const char* Language;
    QByteArray French;  // langs/fr.lng, none when empty
    QByteArray English;  // langs/en.lng, none when empty
    const char* Caption;  // miFile's afterwards
    const char* Error;  // the error's end, none when empty
  };
  const QByteArray english = "[MainMenu]\n0000=&Document\n";
  const TCase cases[] = {
      {"French garbage", "fr", garbage, english, "&Document",
       "fr.lng cannot be read as a language file: the English texts are shown where it is not."},
      {"English garbage", "en", {}, garbage, "own", "en.lng cannot be read as a language file: the window keeps the texts it has."},
      {"both garbage", "fr", garbage, garbage, "own",
       "fr.lng, %1en.lng cannot be read as a language file: the window keeps the texts it has."},
      {"no French file", "fr", {}, english, "&Document", ""},
      {"no file", "fr", {}, {}, "own", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    for (const char* code : {"fr", "en"})
      QFile::remove(FileName(code));
    if (!c.French.isEmpty())
      WriteBytes(FileName("fr"), c.French);
    if (!c.English.isEmpty())
      WriteBytes(FileName("en"), c.English);
    Frame.MenuItem("miFile")->SetCaption(QStringLiteral("own"));
    Choose(c.Language);
    std::string error;
    try {
      Languages->ApplyLanguage();
    } catch (const Exception& e) {
      error = e.Message();
    }
    EXPECT_EQ(Frame.MenuItem("miFile")->Caption(), QString::fromLatin1(c.Caption));
    const QString expected = QString::fromLatin1(c.Error).replace(QStringLiteral("%1"), State.ExeDir + QStringLiteral("langs/"));
    if (expected.isEmpty())
      EXPECT_EQ(error, "");
    else
      EXPECT_EQ(QString::fromStdString(error),
                QStringLiteral("The language file ") + State.ExeDir + QStringLiteral("langs/") + expected);
  }
}

// The UI and message texts by index, as the applied file gave them; an index outside the
// table or a key the file lacks gives "". Before any language the first three message
// texts come from the English file, each one it lacks in plain English.
TEST_F(LanguagesUnitTest, TheTextsByIndex) {
  struct TStartup {
    const char* What;
    TValues English;
    QStringList Messages;
  };
  const TStartup startups[] = {
      {"no English file", {}, {"Orvana", "The sound library is not version 2.3.", "The sound devices could not be started."}},
      {"English file",
       {{"Hint", "0051", "Orvana EN"}, {"Hint", "0053", "No sound@at all"}},
       {"Orvana EN", "The sound library is not version 2.3.", "No sound\r\nat all\r\n"}},
  };
  for (const TStartup& s : startups) {
    SCOPED_TRACE(s.What);
    if (!s.English.empty())
      WriteLanguageFile("en", s.English);
    Languages->LoadStartupMessageTexts();
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(Languages->MessageText(i), s.Messages[i]) << i;
  }

  AddTableControls();
  WriteLanguageFile("de", {{"Hint", "0041", "Lesen"},
                           {"Hint", "0044", "Pause: %d ms"},
                           {"Hint", "0050", "Neun"},
                           {"Hint", "0051", "Orvana DE"},
                           {"Hint", "0053", "Kein Ton@hier"}});
  Choose("de");
  Languages->ApplyLanguage();
  const std::pair<int, const char*> uiTexts[] = {{0, "Lesen"}, {1, ""}, {3, "Pause: %d ms"}, {9, "Neun"},
                                                 {-1, ""},     {99, ""}, {100, ""}};
  for (const auto& [index, text] : uiTexts)
    EXPECT_EQ(Languages->UIText(index), QString::fromLatin1(text)) << index;
  const std::pair<int, const char*> messages[] = {{0, "Orvana DE"}, {1, ""}, {2, "Kein Ton\r\nhier\r\n"}, {100, ""}};
  for (const auto& [index, text] : messages)
    EXPECT_EQ(Languages->MessageText(index), QString::fromLatin1(text)) << index;
}

}  // namespace
