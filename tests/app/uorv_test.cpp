// The main window on a program folder of its own: start-up, documents and their
// dictionaries, the exit, and the form's controls.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

#include "app/core/CardBlob.h"
#include "app/documents/Documents.h"
#include "app/languages/Languages.h"
#include "app/desktop/BalloonHint.h"
#include "app/desktop/DesktopServices.h"
#include "app/dialogs/udailytip.h"
#include "app/reading/ReadingModes.h"
#include "app/documents/dmActions.h"
#include "app/graphics/uresource.h"
#include "app/reading/WordWalk.h"
#include "app/shell/uorv.h"
#include "app/start/UnitRecentList.h"
#include "platform/core/IniFiles.h"
#include "platform/core/Registry.h"
#include "platform/richview/RVPopupMenu.h"
#include "platform/ui/Application.h"
#include "platform/ui/CoolTrayIcon.h"
#include "platform/ui/ElEdit.h"
#include "platform/ui/HtmlHelp.h"
#include "platform/ui/ModalForm.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/richview/RichView.h"
#include "platform/ui/ElBiProgressBar.h"
#include "platform/ui/ElMenus.h"
#include "platform/ui/ElPageControl.h"
#include "platform/ui/ElStatusBar.h"
#include "platform/ui/ElToolbar.h"
#include "platform/ui/Timer.h"
#include "tests/app/app_fixtures.h"
#include "tests/app/window_fixture.h"
#include "tests/platform/ui_test_app.h"
#include "ui_udailytip.h"

using namespace uorv;

namespace {

// Fixture for the main window tests. On top of the base window setup, it gives each test a program
// folder whose store/en holds the sample text. A Start() with no stored last document therefore
// finds a default document to load.
class MainWindowTest : public WindowTest {
protected:
  // The base SetUp runs first because ExeDirPath is only usable after it. The sample text is
  // copied before any test calls Start(), so the first start already sees it in store/en.
  void SetUp() override {
    WindowTest::SetUp();
    QDir().mkpath(ExeDirPath + QStringLiteral("store/en"));
    QFile::copy(QStringLiteral(ORVANA_TEST_DATA "/../../resources/data/store/en/Collection of clever thoughts.txt"),
                ExeDirPath + QStringLiteral("store/en/Collection of clever thoughts.txt"));
  }
  // Panel 0 of the status bar holds the card number. After the first card is shown it reads "#1".
  QString Status0() const { return Control<TElStatusBar>("ElStatusBar1")->Panels(0).Text(); }
  // The registry value LastDoc/DirPath is what Start() reads to pick the document it opens. The
  // tests below set it before starting to choose which document comes up.
  static void SetLastDoc(const QString& path) { WriteRegString("LastDoc", "DirPath", path.toStdString()); }
  // value starts empty, so a missing registry entry reads as "". The cancelled-exit test relies on
  // that to prove nothing was stored.
  static std::string LastDoc() {
    std::string value;
    ReadRegString("LastDoc", "DirPath", value);
    return value;
  }

  // A dictionary of the program folder with the given cards (head word, cp1251 translation).
  void MakeDictionary(const char16_t* language, const std::vector<std::pair<std::u16string, std::string>>& cards) {
    // The language code names both the store folder and, upper-cased, the dictionary. For example,
    // u"ru" gives store/ru under the program folder and a dictionary named "Common (RU)".
    const QString folder = QString::fromStdU16String(language);
    TDBQuarrin dictionary;
    OpenStorePair(dictionary, ExeDirPath, folder, QStringLiteral("Common (%1)").arg(folder.toUpper()));
    // Every card gets u"[]" as its third text. That is the same bracket pair the transcription
    // edit shows for an empty dictionary.
    for (const auto& [key, translation] : cards)
      AddCard(dictionary, key, translation, u"[]");
  }

};

// A first start has no LastDoc, no misc.ini and no language files. Everything checked here is
// therefore a built-in default or something the start-up itself created.
TEST_F(MainWindowTest, FirstStartLoadsTheDefaultDocumentWithDefaults) {
  Start();
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Orvana - Collection of clever thoughts.txt"));
  EXPECT_EQ(frmorv, Form.get());
  EXPECT_EQ(Form->State().ExeDir, ExeDirPath);
  // DocDir keeps its trailing slash, while DictionaryPath is a base name without extension. The
  // .dbf checked below is derived from it.
  EXPECT_EQ(Form->State().DocDir, ExeDirPath + QStringLiteral("store/en/"));
  EXPECT_EQ(Form->State().DictionaryPath, ExeDirPath + QStringLiteral("store/en/Common (EN)"));
  EXPECT_TRUE(Form->State().TopEditor->GetDocumentText().startsWith(QStringLiteral("Collection of clever thoughts")));
  // The dictionary of the folder was created under the program folder, empty.
  EXPECT_TRUE(QFile::exists(ExeDirPath + QStringLiteral("store/en/Common (EN).dbf")));
  // Only store/en was made by SetUp, so the store/lao folder must have been created by the
  // start-up itself.
  EXPECT_TRUE(QDir(ExeDirPath + QStringLiteral("store/lao")).exists());
  EXPECT_EQ(Form->Quarrin1.RecordCount(), 0);
  EXPECT_EQ(Control<TElEdit>("ElEdit3")->Text(), QStringLiteral("[]"));
  // Defaults of a first start: English, charset of an English text, reading frame 0.
  EXPECT_EQ(Form->State().UILanguage.LangIndex, 3);
  EXPECT_EQ(Form->State().UILanguage.LangCode, QStringLiteral("en"));
  // An English text gives charset 1 for the text styles and code page 1252 for the document.
  EXPECT_EQ(Form->Charset(), 1);
  EXPECT_EQ(Form->Documents().DocCodePage(), 1252);
  // The frame menu ticks the frame in use.
  EXPECT_EQ(Form->Reading().ReadingFrame(), rfCurrentParagraph);
  EXPECT_TRUE(Form->MenuItem(QStringLiteral("miCurPara"))->Checked());
  EXPECT_FALSE(Form->MenuItem(QStringLiteral("miFullPage"))->Checked());
  EXPECT_TRUE(Form->State().StudyState.ShowHoverHints);
  EXPECT_EQ(Form->State().StudyState.ReadingMode, rmIdle);
  EXPECT_EQ(Form->Reading().Stepping().ExtraPause, 500);
  EXPECT_FALSE(Form->MenuItem(QStringLiteral("miFile"))->Enabled());
  // isVisibleTo is measured against the form, so it answers even though the form has not been
  // shown yet.
  EXPECT_FALSE(Control<QWidget>("ElPanel6")->isVisibleTo(Form.get()));
  EXPECT_FALSE(Control<TElToolButton>("tbAddRec")->isEnabled());
  EXPECT_FALSE(Control<TElToolButton>("ElToolButton53")->isEnabled());
  EXPECT_TRUE(Control<TElToolButton>("ElToolButton52")->isEnabled());
  // The language menu: 13 items in the order of the sorted names, English checked.
  TElMenuItem* lang = Form->MenuItem(QStringLiteral("smiLang"));
  // Thirteen languages, sorted by display name. That is why United Nations (UN) ends up last at
  // 12.
  ASSERT_EQ(lang->Count(), 13);
  EXPECT_EQ(lang->Items(0)->Caption(), QStringLiteral("Arabic"));
  EXPECT_EQ(lang->Items(12)->Caption(), QStringLiteral("United Nations (UN)"));
  // Portuguese (Brazil) sorts to index 9. Its object name is the one the saved-language test
  // checks.
  EXPECT_EQ(lang->Items(9)->objectName(), QStringLiteral("miPT_BR"));
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(lang->Items(i)->Checked(), i == 3) << i;
    EXPECT_EQ(lang->Items(i)->Default(), i == 3) << i;
    // Each language item carries a picture, including the ones that are not checked.
    EXPECT_FALSE(lang->Items(i)->Bitmap().isNull()) << i;
  }
  // AppVersion sits under the empty section name. rfind with position 0 only matches at the start,
  // so this is a prefix test on "1.0.3.".
  std::string version;
  ReadRegString("", "AppVersion", version);
  EXPECT_EQ(version.rfind("1.0.3.", 0), 0u);

  // Each showing asks for the tip of the day once the event loop runs.
  Form->show();
  // Showing only queues the tip request. Nothing has been asked until the event loop runs once.
  EXPECT_EQ(Form->DailyTipRequests(), 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(Form->DailyTipRequests(), 1);
  // Back from hiding (the tray) it asks again.
  Form->hide();
  Form->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(Form->DailyTipRequests(), 2);
  // A first start with all defaults must raise no message box at all.
  EXPECT_TRUE(TMessageBox::answered().empty());
}

// The language file is applied when the window shows, not when it is created. Clicking a language
// item applies that language's file at once.
TEST_F(MainWindowTest, ShowingAppliesTheLanguageFileAndAMenuClickSwitchesIt) {
  QDir().mkpath(ExeDirPath + QStringLiteral("langs"));
  {
    // The English file carries only a few keys. Every other translatable text of the window reads
    // empty once it is applied.
    TMemIniFile en((ExeDirPath + QStringLiteral("langs/en.lng")).toStdString());
    en.WriteString("MainMenu", "0000", "&Document");
    en.WriteString("Hint", "0041", "Reading");
    // In Hint texts, '@' marks line ends: MessageText(2) comes out as "First\r\nSecond\r\n".
    en.WriteString("Hint", "0053", "First@Second");
    en.WriteString("Dialog", "0062", "A@B");
    en.WriteString("Dialog", "0071", "Leave?");
    // A Toolbox value has a short and a long part split by '|'. The button's tool tip takes only
    // the part before the bar.
    en.WriteString("Toolbox", "0157", "Build|Builds the list");
    en.UpdateFile();
    TMemIniFile ru((ExeDirPath + QStringLiteral("langs/ru.lng")).toStdString());
    ru.WriteString("MainMenu", "0000", "\xD0\xA4\xD0\xB0\xD0\xB9\xD0\xBB");
    ru.WriteString("Dialog", "0071", "\xC0\xC1");  // no UTF-8: reads empty
    ru.UpdateFile();
  }
  // Start() alone keeps the built-in captions, so "&File" is still there until show() applies the
  // file.
  Start();
  EXPECT_EQ(Form->MenuItem(QStringLiteral("miFile"))->Caption(), QStringLiteral("&File"));
  Form->show();
  EXPECT_EQ(Form->MenuItem(QStringLiteral("miFile"))->Caption(), QStringLiteral("&Document"));
  // A key the file lacks empties its text.
  EXPECT_EQ(Form->MenuItem(QStringLiteral("miEdit"))->Caption(), QString());
  EXPECT_EQ(Control<TElTabSheet>("ElTabSheet4")->Caption(), QStringLiteral("Reading"));
  EXPECT_EQ(Form->MessageText(2), QStringLiteral("First\r\nSecond\r\n"));
  EXPECT_EQ(Control<TElToolButton>("ElToolButton52")->toolTip(), QStringLiteral("Build"));
  // The exit question takes its text from Dialog 0071. Answering Cancel keeps the window open for
  // the rest of the test.
  TMessageBox::setNextAnswer(QMessageBox::Cancel);
  Form->close();
  EXPECT_EQ(TMessageBox::answered().back().Text, QStringLiteral("Leave?"));

  // Clicking the Russian item switches at once to index 10 and code "ru", without another showing,
  // and moves the check mark to it.
  Form->MenuItem(QStringLiteral("miRU"))->Click();
  EXPECT_EQ(Form->State().UILanguage.LangIndex, 10);
  EXPECT_EQ(Form->State().UILanguage.LangCode, QStringLiteral("ru"));
  EXPECT_EQ(Form->MenuItem(QStringLiteral("miFile"))->Caption(), QStringLiteral("\u0424\u0430\u0439\u043B"));
  TElMenuItem* lang = Form->MenuItem(QStringLiteral("smiLang"));
  for (int i = 0; i < lang->Count(); ++i)
    EXPECT_EQ(lang->Items(i)->Checked(), i == 10) << i;
  TMessageBox::setNextAnswer(QMessageBox::Cancel);
  Form->close();
  // The Russian file's Dialog 0071 is not UTF-8, so the exit question comes out with empty text.
  EXPECT_EQ(TMessageBox::answered().back().Text, QString());
}

// LangIndex follows the stored code "pt" (9), although 0002 holds 0. The integer under 0000, 204,
// becomes the first text style's charset.
TEST_F(MainWindowTest, SavedLanguageCodeChecksItsItem) {
  TMemIniFile ini((ExeDirPath + QStringLiteral("misc.ini")).toStdString());
  ini.WriteString("LANGUAGE", "0004", "pt");
  ini.WriteInteger("LANGUAGE", "0002", 0);
  ini.WriteInteger("LANGUAGE", "0000", 204);
  ini.UpdateFile();
  Start();
  EXPECT_EQ(Form->State().UILanguage.LangIndex, 9);
  EXPECT_TRUE(Form->MenuItem(QStringLiteral("miPT_BR"))->Checked());
  EXPECT_FALSE(Form->MenuItem(QStringLiteral("miEN"))->Checked());
  EXPECT_EQ(Form->RVStyle1.TextStyles[0].Charset, 204);
}

// The second argument of Create reports the sound library's version. This value fails the check,
// so Create returns null and the global form pointer stays null.
TEST_F(MainWindowTest, WrongSoundLibraryVersionEndsTheCreation) {
  Form = Tfrmorv::Create({ExeDirPath, [] { return DWORD{0x02040000}; }});
  EXPECT_EQ(Form, nullptr);
  EXPECT_EQ(frmorv, nullptr);
  ASSERT_EQ(TMessageBox::answered().size(), 1u);
  const TMessageBoxRecord& box = TMessageBox::answered()[0];
  EXPECT_EQ(box.Icon, QMessageBox::Critical);
  EXPECT_EQ(box.Caption, QStringLiteral("Orvana"));
  EXPECT_TRUE(box.Text.startsWith(QStringLiteral("The sound library is not version 2.3.\r\n(Error code: ")));
  // Nothing was kept that would stop the next start.
  EXPECT_FALSE(QFile::exists(ExeDirPath + QStringLiteral("misc.ini")));
  // A normal start right after the refused one proves no leftover state blocks it.
  Start();
}

// Before the window exists, the version error already reads its caption from Hint 0051 and its
// text from Hint 0052 of en.lng. Here '@' is kept as it is, not turned into line ends.
TEST_F(MainWindowTest, AudioTextsComeFromTheEnglishLanguageFile) {
  QDir().mkpath(ExeDirPath + QStringLiteral("langs"));
  TMemIniFile ini((ExeDirPath + QStringLiteral("langs/en.lng")).toStdString());
  ini.WriteString("Hint", "0051", "Sound");
  ini.WriteString("Hint", "0052", "Wrong@version");
  ini.UpdateFile();
  EXPECT_EQ(Tfrmorv::Create({ExeDirPath, [] { return DWORD{0x01000000}; }}), nullptr);
  ASSERT_EQ(TMessageBox::answered().size(), 1u);
  EXPECT_EQ(TMessageBox::answered()[0].Caption, QStringLiteral("Sound"));
  EXPECT_TRUE(TMessageBox::answered()[0].Text.startsWith(QStringLiteral("Wrong@version\r\n(Error code: ")));
}

// Each case loads a UTF-16 file and checks the guessed code page, the style charset, the Unicode
// flag of every text style and the text shown.
TEST_F(MainWindowTest, CodePageGuessSetsTheTextStyles) {
  struct TCase {
    const char* Name;
    QString Text;
    uint16_t CodePage;
    bool Unicode;
    uint8_t Charset;
    QString Shown;
  };
  // Cyrillic gives 1251 with non-Unicode styles and charset 204. German with umlauts, and the
  // empty text, give 1252 with Unicode styles and charset 1. A null Shown means the text is shown
  // unchanged.
  const TCase cases[] = {
      {"russian", QStringLiteral("Привет, мир!\r\nКак дела?"), 1251, false, 204, QString()},
      {"german", QStringLiteral("Grüße aus Köln, straße"), 1252, true, 1, QString()},
      {"empty", QString(), 1252, true, 1, QString()},
      // A zero unit shows as U+FFFD, and the text after it too.
      {"zero", QStringLiteral("ab") + QChar(u'\0') + QStringLiteral("где ёж"), 1251, false, 204,
       QStringLiteral("ab\uFFFDгде ёж")},
  };
  Start();
  for (const TCase& c : cases) {
    // The cases load one after another into the same editor. Each load must therefore replace the
    // previous guess rather than keep it.
    const QString path = ExeDirPath + QStringLiteral("texts/") + QString::fromLatin1(c.Name) + QStringLiteral(".txt");
    WriteUtf16(path, c.Text);
    Form->Documents().LoadTextDocument(Form->State().TopEditor, path);
    EXPECT_EQ(Form->Documents().DocCodePage(), c.CodePage) << c.Name;
    EXPECT_EQ(Form->Charset(), c.Charset) << c.Name;
    // Every text style, not just the first, must carry the Unicode flag of the current guess.
    for (int i = 0; i < Form->RVStyle1.TextStyles.Count(); ++i)
      EXPECT_EQ(Form->RVStyle1.TextStyles[i].Unicode, c.Unicode) << c.Name << " style " << i;
    EXPECT_EQ(Form->State().TopEditor->GetDocumentText(), c.Shown.isNull() ? c.Text : c.Shown) << c.Name;
  }
}

// Read-only access is enough to load a document. A missing file makes LoadTextDocument throw
// EInOutError with ENOENT rather than return quietly.
TEST_F(MainWindowTest, ReadOnlyDocumentLoadsAndMissingOneRaises) {
  Start();
  const QString path = ExeDirPath + QStringLiteral("texts/locked.txt");
  WriteUtf16(path, QStringLiteral("locked text"));
  // With owner-read as the only permission, the file can be read but not written.
  QFile::setPermissions(path, QFileDevice::ReadOwner);
  Form->Documents().LoadTextDocument(Form->State().TopEditor, path);
  EXPECT_EQ(Form->State().TopEditor->GetDocumentText(), QStringLiteral("locked text"));
  // FAIL() is reached only if no exception left LoadTextDocument.
  try {
    Form->Documents().LoadTextDocument(Form->State().TopEditor, ExeDirPath + QStringLiteral("texts/none.txt"));
    FAIL() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode, ENOENT);
  }
}

// The stored last document lies in store/ru, so the start opens Common (RU) from that folder and
// shows the card at position 0.
TEST_F(MainWindowTest, LastDocumentInRuOpensCommonRuAndShowsTheFirstCard) {
  MakeDictionary(u"ru", {{u"книга", "\xEA\xED\xE8\xE3\xE0 book"}, {u"дом", "\xE4\xEE\xEC"}});
  WriteUtf16(ExeDirPath + QStringLiteral("store/ru/story.txt"), QStringLiteral("Дом и книга."));
  SetLastDoc(ExeDirPath + QStringLiteral("store/ru/story.txt"));
  Start();
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Orvana - story.txt"));
  EXPECT_EQ(Form->State().DictionaryPath, ExeDirPath + QStringLiteral("store/ru/Common (RU)"));
  EXPECT_EQ(Form->Quarrin1.DatabaseName(), u"Common (RU)");
  ASSERT_EQ(Form->Quarrin1.RecordCount(), 2);
  // The Cyrillic story gives code page 1251.
  EXPECT_EQ(Form->Documents().DocCodePage(), 1251);
  // Card 0 in key order: "дом" sorts before "книга".
  EXPECT_EQ(Control<TElEdit>("ElEdit1")->Text(), QStringLiteral("дом"));
  EXPECT_EQ(Control<TElEdit>("ElEdit2")->Text(), QStringLiteral("дом"));
  EXPECT_EQ(Status0(), QStringLiteral("#1"));
  // Word list 0 holds the head words in key order. List 1 is parallel to it, so index 1 is the
  // translation of the second head word.
  EXPECT_EQ(Form->State().CardLists.WordLists()[0], (QStringList{QStringLiteral("дом"), QStringLiteral("книга")}));
  EXPECT_EQ(Form->State().CardLists.WordLists()[1][1], QStringLiteral("книга book"));
  // The card page control keeps its three tab pictures once a dictionary is open.
  EXPECT_EQ(Form->findChild<TElPageControl*>(QStringLiteral("ElPageControl1"))->Images().size(), 3);
}

// A document outside the program's store still gets a dictionary path in its own folder. The
// dictionary files are made under the program folder's store/fr.
TEST_F(MainWindowTest, DocumentOutsideTheStoreUsesTheProgramsDictionary) {
  Start();
  const QString path = FConfig.path() + QStringLiteral("/texts/fr/story.txt");
  WriteUtf16(path, QStringLiteral("Bonjour"));
  Form->Documents().OpenRecentDocument(path);
  EXPECT_EQ(Form->State().DocDir, FConfig.path() + QStringLiteral("/texts/fr/"));
  EXPECT_EQ(Form->State().DictionaryPath, FConfig.path() + QStringLiteral("/texts/fr/Common (FR)"));
  EXPECT_TRUE(QFile::exists(ExeDirPath + QStringLiteral("store/fr/Common (FR).nav")));
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Orvana - story.txt"));
  EXPECT_EQ(Form->State().TopEditor->GetDocumentText(), QStringLiteral("Bonjour"));
  // The recent-files way keeps the guess of the document before.
  EXPECT_EQ(Form->Documents().DocCodePage(), 1252);
}

// A folder whose name is no language code opens its text without a dictionary, whichever
// way, and says so in the status bar, not in an error box.
TEST_F(MainWindowTest, FolderThatIsNoLanguageOpensWithoutADictionary) {
  // "docs" is not a language code. Loading the stored last document from there opens the text but
  // leaves the dictionary closed.
  const QString mine = ExeDirPath + QStringLiteral("store/docs/mydoc.txt");
  WriteBytes(mine, "My own text");
  SetLastDoc(mine);
  Start();
  EXPECT_EQ(Form->State().TopEditor->GetDocumentText(), QStringLiteral("My own text"));
  EXPECT_FALSE(Form->Quarrin1.Active());
  // Panel 1 of the status bar carries the reason, naming the folder. No error box is shown, as the
  // final check confirms.
  EXPECT_EQ(Control<TElStatusBar>("ElStatusBar1")->Panels(1).Text(),
            QStringLiteral("No dictionary: the folder \"docs\" is not a language code."));
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Orvana - mydoc.txt"));

  const QString fr = ExeDirPath + QStringLiteral("store/fr/one.txt");
  WriteBytes(fr, "Bonjour");
  // Opening a document in a language folder in between opens and activates its dictionary.
  Form->Documents().OpenRecentDocument(fr);
  EXPECT_EQ(Form->Quarrin1.DatabaseName(), u"Common (FR)");
  EXPECT_TRUE(Form->Quarrin1.Active());
  // Going back to the non-language folder closes that dictionary, empties the word lists and
  // DictionaryPath, and keeps the three card tab pictures.
  Form->Documents().OpenRecentDocument(mine);
  EXPECT_FALSE(Form->Quarrin1.Active());
  EXPECT_TRUE(Form->State().CardLists.WordLists()[0].isEmpty());
  EXPECT_EQ(Form->State().DocDir, ExeDirPath + QStringLiteral("store/docs/"));
  EXPECT_TRUE(Form->State().DictionaryPath.isEmpty());
  EXPECT_EQ(Form->Documents().CardTabPictures().Count(), 3);
  // OpenDictionaryFor reports a folder that is no language code by returning false, not by a
  // message box.
  EXPECT_FALSE(Form->Documents().OpenDictionaryFor(ExeDirPath + QStringLiteral("xx/none.txt")));
  EXPECT_TRUE(TMessageBox::answered().empty());
}

// The .rvf extension makes the start read this UTF-16 text as a RichView file, which fails. The
// error is shown in a box and the start-up carries on.
TEST_F(MainWindowTest, StartUpErrorIsShownAndTheWindowIsBuiltAnyway) {
  const QString broken = ExeDirPath + QStringLiteral("store/en/broken.rvf");
  WriteUtf16(broken, QStringLiteral("text"));
  SetLastDoc(broken);
  Start();
  ASSERT_EQ(TMessageBox::answered().size(), 1u);
  EXPECT_TRUE(TMessageBox::answered()[0].Text.startsWith(QStringLiteral("Cannot open the file ") + broken + ": "))
      << TMessageBox::answered()[0].Text.toStdString();
  EXPECT_TRUE(Form->State().TopEditor->GetDocumentText().isEmpty());
  // The steps after the failed one ran: dictionary, caption and button states.
  EXPECT_EQ(Form->Quarrin1.DatabaseName(), u"Common (EN)");
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Orvana - broken.rvf"));
  // Button image 2 is the state the start-up gives the step button at its end, so seeing it shows
  // the later steps ran.
  EXPECT_EQ(Control<TElToolButton>("tbReadStep")->ImageIndex(), 2);
}

// The damaged dictionary is refused with one box. The document still opens and the window stays
// usable for other dictionaries.
TEST_F(MainWindowTest, DamagedDictionaryOfTheLastDocumentIsRefusedAndTheWindowComesUp) {
  MakeDictionary(u"ru", {{u"книга", "\xEA\xED\xE8\xE3\xE0 book"}, {u"дом", "\xE4\xEE\xEC"}});
  // The index cut at a record boundary: it would read as one card, silently.
  const QString index = ExeDirPath + QStringLiteral("store/ru/Common (RU).nav");
  // Cutting the index to exactly one record leaves a file that still parses, so only the check
  // against the store's size can catch it.
  ASSERT_TRUE(QFile::resize(index, kIndexRecordSize));
  WriteUtf16(ExeDirPath + QStringLiteral("store/ru/story.txt"), QStringLiteral("Дом и книга."));
  SetLastDoc(ExeDirPath + QStringLiteral("store/ru/story.txt"));
  Start();
  ASSERT_EQ(TMessageBox::answered().size(), 1u);
  const QString text = TMessageBox::answered()[0].Text;
  // The message must name the damage, the index file's full path and the reason, all in one box.
  EXPECT_TRUE(text.contains(QStringLiteral("Damaged dictionary")) && text.contains(index) &&
              text.contains(QStringLiteral("more than the index accounts for")))
      << text.toStdString();
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Orvana - story.txt"));
  EXPECT_EQ(Form->State().TopEditor->GetDocumentText(), QStringLiteral("Дом и книга."));
  EXPECT_TRUE(Form->State().CardLists.WordLists()[0].isEmpty());
  EXPECT_FALSE(Form->Quarrin1.Active());
  EXPECT_TRUE(Control<TElStatusBar>("ElStatusBar1")->Panels(1).Text().startsWith(QStringLiteral("No dictionary: ")));
  EXPECT_EQ(QFileInfo(index).size(), kIndexRecordSize);  // nothing written to the damaged pair
  // The window works on: another document opens with its dictionary.
  const QString fr = ExeDirPath + QStringLiteral("store/fr/one.txt");
  WriteBytes(fr, "Bonjour");
  Form->Documents().OpenRecentDocument(fr);
  EXPECT_EQ(Form->Quarrin1.DatabaseName(), u"Common (FR)");
  // A dictionary opened after the refused one works normally, here a new empty Common (FR).
  EXPECT_EQ(Form->Quarrin1.RecordCount(), 0);
}

// Damage inside a card's packed data only shows up when that card is read. The error then reaches
// the box with the store's path in front.
TEST_F(MainWindowTest, DamagedCardBlockNamesItsDictionary) {
  MakeDictionary(u"ru", {{u"книга", "\xEA\xED\xE8\xE3\xE0 book"}, {u"дом", "\xE4\xEE\xEC"}});
  // Inside the first card's packed data: Open cannot see it, the card's read does.
  const QString store = ExeDirPath + QStringLiteral("store/ru/Common (RU).dbf");
  // DamageFirstCardData alters only the first card's data in the .dbf, leaving the structure Open
  // checks intact.
  DamageFirstCardData(store);
  WriteUtf16(ExeDirPath + QStringLiteral("store/ru/story.txt"), QStringLiteral("Дом и книга."));
  SetLastDoc(ExeDirPath + QStringLiteral("store/ru/story.txt"));
  Start();
  ASSERT_FALSE(TMessageBox::answered().empty());
  // The engine's own text, word for word, with the dictionary around it.
  EXPECT_EQ(TMessageBox::answered()[0].Text,
            QStringLiteral("The dictionary %1: Невозможно разархивировать данные").arg(store));
}

// Cancel must leave everything as it was: window, Closed flag, misc.ini and LastDoc. Ok must write
// all of them, stop stepping and free the sound library.
TEST_F(MainWindowTest, ExitWritesSettingsOnOkAndCancelKeepsEverything) {
  Start();
  Form->show();
  QCoreApplication::processEvents();
  // close() returns false when the question is cancelled, and the window stays visible.
  TMessageBox::setNextAnswer(QMessageBox::Cancel);
  EXPECT_FALSE(Form->close());
  EXPECT_TRUE(Form->isVisible());
  EXPECT_FALSE(Form->Closed());
  EXPECT_FALSE(QFile::exists(ExeDirPath + QStringLiteral("misc.ini")));
  EXPECT_EQ(LastDoc(), "");
  ASSERT_EQ(TMessageBox::answered().size(), 1u);
  const TMessageBoxRecord& ask = TMessageBox::answered()[0];
  EXPECT_EQ(ask.Icon, QMessageBox::Question);
  EXPECT_EQ(ask.Caption, QStringLiteral("Orvana"));
  EXPECT_EQ(ask.Text, QStringLiteral("Exit the program Orvana?"));
  // The exit question offers exactly Ok and Cancel.
  EXPECT_EQ(ask.Buttons, QMessageBox::Ok | QMessageBox::Cancel);

  // Stepping runs when the exit is confirmed: the stored mode is idle.
  Form->State().StudyState.ReadingMode = rmUsual;
  // The step timer is switched on so the test can see the confirmed exit switch it off.
  Form->Reading().TimerStep().SetEnabled(true);
  TMessageBox::setNextAnswer(QMessageBox::Ok);
  EXPECT_TRUE(Form->close());
  EXPECT_FALSE(Form->isVisible());
  EXPECT_TRUE(Form->Closed());
  EXPECT_FALSE(Form->Reading().TimerStep().Enabled());
  const TMemIniFile ini((ExeDirPath + QStringLiteral("misc.ini")).toStdString());
  // The LANGUAGE and USPRIVATE sections each get six keys, whatever was stored before.
  EXPECT_EQ(ini.ReadSection("LANGUAGE").size(), 6u);
  EXPECT_EQ(ini.ReadSection("USPRIVATE").size(), 6u);
  EXPECT_EQ(ini.ReadString("LANGUAGE", "0004", "?"), "en");
  EXPECT_EQ(ini.ReadString("USPRIVATE", "0006", "?"), "0");
  // USPRIVATE 0009 keeps only the document's file name, while the registry's LastDoc gets the full
  // path.
  EXPECT_EQ(ini.ReadString("USPRIVATE", "0009", "?"), "Collection of clever thoughts.txt");
  EXPECT_EQ(ini.ReadString("USPRIVATE", "0010", "?"), "1");
  EXPECT_EQ(LastDoc(), (ExeDirPath + QStringLiteral("store/en/Collection of clever thoughts.txt")).toStdString());
  // The sound library was freed: it starts again.
  EXPECT_NE(BASS_RecordInit(-1), BASS_FALSE);
  BASS_RecordFree();
  // A late event finds the window closed and does nothing.
  Form->Reading().EditorMouseLeave();
  Form->FormShow();
  QCoreApplication::processEvents();
  EXPECT_EQ(Form->DailyTipRequests(), 1);
}

// The designed size is 704 by 484. The centre may differ from the screen's by up to two pixels in
// total, allowing for rounding.
TEST_F(MainWindowTest, WindowOpensAtItsDesignedSizeCentredOnTheScreen) {
  Start();
  EXPECT_EQ(Form->size(), QSize(704, 484));
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_LE((Form->geometry().center() - screen.center()).manhattanLength(), 2);
}

// A folder named misc.ini makes writing the settings fail. The registry's LastDoc is written
// anyway.
TEST_F(MainWindowTest, ExitKeepsTheLastDocumentWhenTheSettingsCannotBeWritten) {
  ASSERT_TRUE(QDir().mkpath(ExeDirPath + QStringLiteral("misc.ini")));
  Start();
  TMessageBox::setNextAnswer(QMessageBox::Ok);
  EXPECT_TRUE(Form->close());
  // The failure is shown; the document is still remembered.
  ASSERT_EQ(TMessageBox::answered().size(), 2u);
  EXPECT_EQ(TMessageBox::answered()[1].Icon, QMessageBox::Critical);
  EXPECT_EQ(LastDoc(), (ExeDirPath + QStringLiteral("store/en/Collection of clever thoughts.txt")).toStdString());
}

// The transcription edit keeps 16 pixels less than its page's width at every window size.
// processEvents lets each resize's layout run before measuring.
TEST_F(MainWindowTest, TranscriptionEditFollowsTheReadingPageWidth) {
  Start();
  Form->show();
  auto* page = Control<QWidget>("ElTabSheet4");
  auto* edit = Control<QWidget>("ElEdit3");
  for (const QSize size : {QSize(704, 484), QSize(1000, 700), QSize(760, 500)}) {
    Form->resize(size);
    QCoreApplication::processEvents();
    EXPECT_GT(page->width(), 100);
    EXPECT_EQ(edit->width(), page->width() - 16) << size.width();
  }
}

// In the narrowest window the search box's caption keeps its whole width beside the box.
TEST_F(MainWindowTest, SearchCaptionStaysWholeInTheNarrowestWindow) {
  // The caption's width must not fall below its size hint, and its right edge must not pass the
  // box's left edge. So the label is neither clipped nor overlapped.
  Start();
  Form->show();
  // The handler runs before the resize, so the search box and its caption are in the state the
  // handler leaves them.
  Form->Reading().tbRedirectClick();
  auto* label = Control<QWidget>("ElHTMLLabel1");
  auto* edit = Control<QWidget>("ElEdit4");
  Form->resize(100, 300);
  QCoreApplication::processEvents();
  EXPECT_GE(label->width(), label->sizeHint().width());
  EXPECT_LE(label->geometry().right(), edit->geometry().left());
}

// Keyboard captions show the case-folded form of their character (ß as "ss"). A click still types
// the table's own character into the transcription edit.
TEST_F(MainWindowTest, SymbolKeyboardsShowCaseFoldingAndTypeTheCharacter) {
  Start();
  // Index 7 of the IPA table is U+019F, index 10 of the Latin table is ß.
  EXPECT_EQ(Control<TElToolButton>("ElToolButton8")->Caption(), QStringLiteral("\u0275"));
  // A second keyboard holding the same character shows the same folded caption.
  EXPECT_EQ(Control<TElToolButton>("ElToolButton42")->Caption(), QStringLiteral("\u0275"));
  EXPECT_EQ(Control<TElToolButton>("ElToolButton28")->Caption(), QStringLiteral("ss"));
  EXPECT_EQ(Control<TElToolButton>("ElToolButton1")->Caption(), QStringLiteral("\u0254"));
  // The keyboards draw their captions shadowed; the tools after them do not.
  EXPECT_TRUE(Control<TElToolButton>("ElToolButton1")->ShadowedText());
  EXPECT_TRUE(Control<TElToolButton>("ElToolButton51")->ShadowedText());
  // ElToolButton51 is the last keyboard button checked with shadowed text, and ElToolButton52 the
  // first tool button checked without it.
  EXPECT_FALSE(Control<TElToolButton>("ElToolButton52")->ShadowedText());
  auto* edit = Control<TElEdit>("ElEdit3");
  edit->SetText(QStringLiteral("[]"));
  // The caret sits after "[" with nothing selected, so the click inserts between the brackets.
  edit->SetSelection(1, 0);
  Control<TElToolButton>("ElToolButton8")->click();
  // The typed character is the unfolded U+019F, not the lower-case form the caption shows.
  EXPECT_EQ(edit->Text(), QStringLiteral("[\u019F]"));
}

TEST_F(MainWindowTest, FileMenuOpenSaveAsAndNewKeepTheCaption) {
  Start();
  // The open action uses image 1 and the export action image 90 of the shared image list.
  EXPECT_EQ(Actions->rvActionOpen1->ImageIndex(), 1);
  EXPECT_EQ(Actions->rvActionExport1->ImageIndex(), 90);
  const QString story = ExeDirPath + QStringLiteral("store/ru/story.txt");
  WriteUtf16(story, QStringLiteral("Привет, мир"));
  // The second argument picks the dialog's filter. Index 1 is used for .rvf and 2 for ANSI text in
  // the tests below.
  TFileDialog::setNextFileName(story, 3);
  Form->MenuItem(QStringLiteral("smiOpen"))->Click();
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Orvana - story.txt"));
  EXPECT_EQ(Form->State().TopEditor->GetDocumentText(), QStringLiteral("Привет, мир"));
  EXPECT_EQ(Form->Documents().DocCodePage(), 1251);
  EXPECT_EQ(Form->Quarrin1.DatabaseName(), u"Common (RU)");
  EXPECT_EQ(Form->State().DocDir, ExeDirPath + QStringLiteral("store/ru/"));
  ASSERT_FALSE(Form->State().RecentList->Files().empty());
  // The newest opened file comes first in the recent list.
  EXPECT_EQ(Form->State().RecentList->Files().front(), story.toStdString());

  const QString notes = ExeDirPath + QStringLiteral("texts/notes.rvf");
  QDir().mkpath(ExeDirPath + QStringLiteral("texts"));
  TFileDialog::setNextFileName(notes, 1);
  // Saving as .rvf renames the document everywhere: the window title and the print action's title.
  Form->MenuItem(QStringLiteral("smiSaveAs"))->Click();
  EXPECT_TRUE(QFile::exists(notes));
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Orvana - notes.rvf"));
  EXPECT_EQ(Actions->rvActionPrint1->Title, QStringLiteral("notes.rvf"));

  // New keeps the charset and the dictionary of the document before. Only the file name changes,
  // to "Untitled.rvf (*)".
  Form->MenuItem(QStringLiteral("smiNew"))->Click();
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Orvana - Untitled.rvf (*)"));
  EXPECT_EQ(Form->State().StudyState.DocFileName, QStringLiteral("Untitled.rvf (*)"));
  EXPECT_EQ(Form->RVStyle1.TextStyles[0].Charset, 204);
  EXPECT_EQ(Form->Quarrin1.DatabaseName(), u"Common (RU)");
  EXPECT_TRUE(TMessageBox::answered().empty());

  // A folder without a flag: the file opens without a dictionary and joins the list.
  const QString other = ExeDirPath + QStringLiteral("xx/other.txt");
  WriteUtf16(other, QStringLiteral("other"));
  TFileDialog::setNextFileName(other, 3);
  Form->MenuItem(QStringLiteral("smiOpen"))->Click();
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Orvana - other.txt"));
  EXPECT_FALSE(Form->Quarrin1.Active());
  EXPECT_EQ(Form->State().DocDir, ExeDirPath + QStringLiteral("xx/"));
  EXPECT_TRUE(TMessageBox::answered().empty());
  // The file opened without a dictionary still joins the recent list, which now holds two files.
  EXPECT_EQ(Form->State().RecentList->Files().size(), 2u);
  EXPECT_EQ(Form->Documents().CardTabPictures().Count(), 3);

  // The File menu shows each recent document's full path as its tool tip.
  TElMenuItem* file = Form->MenuItem(QStringLiteral("miFile"));
  QMenu* menu = file->SubMenu();
  menu->popup(QPoint(0, 0));
  // Items 12 and 13 of the File menu are the recent files, newest first. A tool tip event at each
  // item's centre must show the full path.
  for (const auto& [index, path] : {std::pair{12, other}, std::pair{13, story}}) {
    QAction* action = file->Items(index)->Action();
    // Menu texts may carry '&' accelerator marks, so they are stripped before comparing with the
    // file name.
    EXPECT_EQ(action->text().remove(QLatin1Char('&')), QFileInfo(path).fileName());
    const QPoint at = menu->actionGeometry(action).center();
    // Sending a QHelpEvent of type ToolTip to the menu asks it for the tip the user would see on
    // hovering there.
    QHelpEvent help(QEvent::ToolTip, at, menu->mapToGlobal(at));
    QApplication::sendEvent(menu, &help);
    EXPECT_EQ(QToolTip::text(), path);
  }
  menu->hide();
}

// The document the start-up loaded is saved under its own name and format, and the file
// dialogs start in its folder; a new document's start in its language's store folder.
TEST_F(MainWindowTest, StartUpDocumentSavesUnderItsOwnNameAndDialogsStartInItsFolder) {
  // The start-up document is loaded from the stored or default path. Save must reuse that path and
  // its UTF-16 format without a dialog.
  Start();
  const QString story = ExeDirPath + QStringLiteral("store/en/Collection of clever thoughts.txt");
  TCustomRichView* TopEditor = Form->State().TopEditor;
  TopEditor->selectAll();
  // Selecting all and inserting replaces the whole document text with one word.
  static_cast<::TRichViewEdit*>(TopEditor)->InsertTextW(QStringLiteral("Rewritten"));
  // Every file dialog below is cancelled; Save must ask none.
  for (int i = 0; i < 3; ++i) TFileDialog::setNextFileName(QString());
  // Nine characters as UTF-16LE without a byte-order mark make the 18 bytes expected below.
  Form->MenuItem(QStringLiteral("smiSave"))->Click();
  EXPECT_TRUE(TFileDialog::answered().empty());
  EXPECT_FALSE(QFile::exists(ExeDirPath + QStringLiteral("store/en/Untitled.rvf")));
  QFile saved(story);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), QByteArray("R\0e\0w\0r\0i\0t\0t\0e\0n\0", 18));

  // Open and Save As ask for a file name, each cancelled by the queued empty answers, while New
  // asks nothing. Hence exactly two dialogs are recorded.
  Form->MenuItem(QStringLiteral("smiOpen"))->Click();
  Form->MenuItem(QStringLiteral("smiNew"))->Click();
  Form->MenuItem(QStringLiteral("smiSaveAs"))->Click();
  ASSERT_EQ(TFileDialog::answered().size(), 2u);
  // Open starts in the loaded document's folder without a trailing slash. Save As after New starts
  // at the new document's would-be path in that folder.
  EXPECT_EQ(TFileDialog::answered()[0].Dir, ExeDirPath + QStringLiteral("store/en"));
  EXPECT_EQ(TFileDialog::answered()[1].Dir, ExeDirPath + QStringLiteral("store/en/Untitled.rvf"));
}

// Rebuilding the editor's popup twice must leave the five items at its end once each, not appended
// again.
TEST_F(MainWindowTest, EditorPopupGetsItsFiveItemsOnce) {
  Start();
  for (int open = 0; open < 2; ++open) {
    Form->RVAPopupMenu1->Rebuild();
    const QList<QAction*> items = Form->RVAPopupMenu1->actions();
    ASSERT_GE(items.size(), 5);
    EXPECT_EQ(items[items.size() - 5], Actions->rvActionInsertHLine1);
    EXPECT_EQ(items[items.size() - 4], Actions->rvActionInsertSymbol1);
    EXPECT_EQ(items[items.size() - 3], Actions->rvActionInsertPicture1);
    EXPECT_TRUE(items[items.size() - 2]->isSeparator());
    EXPECT_EQ(items[items.size() - 1], Actions->rvActionSelectAll1);
    EXPECT_EQ(items.count(Actions->rvActionInsertHLine1), 1);
  }
}

// Each page's controls come from a form of their own and keep their names, under the
// page they belong to.
TEST_F(MainWindowTest, PageFormsPutTheirControlsUnderTheirSheets) {
  // Each control is looked up by its name in the whole form. There must be exactly one of that
  // name, with the named sheet among its ancestors.
  Start();
  const std::pair<const char*, const char*> cases[] = {
      {"ElEdit1", "ElTabSheet1"},        {"ElEdit2", "ElTabSheet1"},
      {"ElToolButton17", "ElTabSheet2"}, {"ElEdit3", "ElTabSheet2"},
      {"tbSoundUp", "ElTabSheet3"},      {"ElHTMLPanel3", "ElTabSheet3"},
      {"ElPageControl1", "ElTabSheet4"}, {"RichViewEdit1", "ElTabSheet4"},
      {"ElEdit4", "ElTabSheet4"},        {"ElToolButton34", "ElTabSheet5"},
      {"ElXTree1", "ElTabSheet5"},       {"ElToolButton70", "ElTabSheet6"},
      {"ElXTree2", "ElTabSheet6"},
  };
  for (const auto& [name, sheet] : cases) {
    const QWidget* control = Control<QWidget>(name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(Form->findChildren<QWidget*>(QString::fromLatin1(name)).size(), 1) << name;
    const QWidget* page = control->parentWidget();
    // Walking up through parentWidget() reaches null when the sheet is not an ancestor, which
    // fails the check below.
    while (page && page->objectName() != QLatin1String(sheet))
      page = page->parentWidget();
    EXPECT_NE(page, nullptr) << name << " not under " << sheet;
  }
  // The card pages and the main pages are still tabs of their page controls, in order.
  const auto* cards = Control<TElPageControl>("ElPageControl1");
  // The card page control has three tabs, with ElTabSheet2 in the middle. The main page control
  // also has three.
  ASSERT_EQ(cards->PageCount(), 3);
  EXPECT_EQ(cards->widget(1)->objectName(), QStringLiteral("ElTabSheet2"));
  EXPECT_EQ(Control<TElPageControl>("ElPageControl2")->PageCount(), 3);
}

TEST_F(MainWindowTest, EditorRoutines) {
  Start();
  Form->State().TopEditor->Clear();
  // The CRLF breaks make three paragraphs, items 0 to 2.
  Form->State().TopEditor->AddTextNLW(QStringLiteral("one\r\ntwo\r\nthree"), 0, 0, 0);
  // GoToParagraph puts the caret at the item's start, which is offset 1 in RichView's offsets.
  GoToParagraph(Form->State().TopEditor, 2);
  EXPECT_EQ(Form->State().TopEditor->CurItemNo(), 2);
  EXPECT_EQ(Form->State().TopEditor->OffsetInCurItem(), 1);
  // A paragraph number past the last stays at the last item, 2.
  GoToParagraph(Form->State().TopEditor, 7);
  EXPECT_EQ(Form->State().TopEditor->CurItemNo(), 2);
  GoToParagraph(Form->State().TopEditor, 0);
  EXPECT_EQ(Form->State().TopEditor->CurItemNo(), 0);

  // The walk reaches the text of table cells; the text itself stays.
  const TRVTableItemInfo table = Form->State().TopEditor->AddTable(1, 2, 0);
  table.Cells(0, 0).AddNLW(QStringLiteral("cell"), 0, 0);
  table.Cells(0, 1).AddNLW(QStringLiteral("\u0436"), 0, 0);
  SetDocumentUnicode(Form->State().TopEditor, false);
  // Turning Unicode off leaves text items to convert: 3 paragraphs + 2 cells = 5. The styles
  // themselves stay non-Unicode.
  EXPECT_EQ(ConvertItemsToUnicode(Form->State().TopEditor->RVData()), 5);
  EXPECT_FALSE(Form->RVStyle1.TextStyles[0].Unicode);
  EXPECT_EQ(table.Cells(0, 1).GetItemText(0), QStringLiteral("\u0436"));
  SetDocumentUnicode(Form->State().TopEditor, true);
  // Once the document is Unicode again, no item is left to convert.
  EXPECT_EQ(ConvertItemsToUnicode(Form->State().TopEditor->RVData()), 0);
}

// A debug.txt in the program folder sets the debug level. The spaces and newline around the number
// are tolerated. The log starts with a line naming the program folder.
TEST_F(MainWindowTest, DebugSwitchStartsTheLog) {
  QFile debug(ExeDirPath + QStringLiteral("debug.txt"));
  ASSERT_TRUE(debug.open(QIODevice::WriteOnly));
  debug.write(" 2\n");
  debug.close();
  Start();
  EXPECT_EQ(Form->State().DebugLevel, 2);
  ASSERT_NE(Form->State().DebugLog, nullptr);
  QFile log(ExeDirPath + QStringLiteral("log.txt"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_EQ(log.readAll(), (QStringLiteral("0 : ") + ExeDirPath + QStringLiteral("\r\n")).toUtf8());
}

// Unknown codes, the empty code and the upper-case "EN" all fall to index 12. "tw" and "cn" share
// 2, and three spellings of Portuguese share 9.
TEST(CommonTypes, StartupLanguageMapping) {
  const std::pair<const char*, int> cases[] = {
      {"ar", 0}, {"tw", 2}, {"cn", 2}, {"en", 3}, {"pt_br", 9}, {"ptbr", 9}, {"pt", 9},
      {"ru", 10}, {"es", 11}, {"EN", 12}, {"xx", 12}, {"", 12}, {"un", 12},
  };
  for (const auto& [code, index] : cases)
    EXPECT_EQ(StartupLanguageIndex(QString::fromLatin1(code)), index) << code;
  // The tables are built sorted, so index i of both names one language.
  EXPECT_TRUE(std::is_sorted(LanguageDisplayNames.begin(), LanguageDisplayNames.end()));
  for (int i = 0; i < kLanguageCount; ++i)
    EXPECT_EQ(LanguageCaptionOfEntry(LanguageMenuEntries[static_cast<size_t>(i)]),
              LanguageDisplayNames[static_cast<size_t>(i)]) << i;
  // The code held by an entry is upper-case, which is why "EN" is not what StartupLanguageIndex
  // maps to English.
  EXPECT_EQ(LanguageCodeOfEntry(LanguageMenuEntries[3]), QStringLiteral("EN"));
  // Each '@' ends a line with CRLF and empty parts are dropped: "@@a@" gives "a\r\n", and "@"
  // alone gives nothing.
  EXPECT_EQ(TLanguages::AtSignsToLines(QStringLiteral("First@Second")), QStringLiteral("First\r\nSecond\r\n"));
  EXPECT_EQ(TLanguages::AtSignsToLines(QStringLiteral("@@a@")), QStringLiteral("a\r\n"));
  EXPECT_EQ(TLanguages::AtSignsToLines(QStringLiteral("@")), QString());
}

// A walk that lets messages run after every word.
class TEveryWordPump : public TWordCounter {
public:
  // One word per pump makes the walk let queued events run after every word. The timer that tries
  // to close the window therefore fires in the middle of the walk.
  TEveryWordPump() { FWordsPerPump = 1; }
};

TEST_F(MainWindowTest, ExitIsRefusedWithoutAskingWhileAWordWalkRuns) {
  Start();
  Form->show();
  QCoreApplication::processEvents();
  auto* editor = Control<::TCustomRichView>("RichViewEdit1");
  ASSERT_GT(editor->ItemCount(), 0);
  bool refused = false;
  // The zero-delay timer fires inside the walk's first pump. refused becomes true only if close()
  // returns false and the window is still visible.
  QTimer::singleShot(0, [&] { refused = !Form->close() && Form->isVisible(); });
  TEveryWordPump walk;
  EXPECT_GT(walk.CountWords(*editor), 0);
  EXPECT_TRUE(refused);
  // The running walk refuses the exit before any question is asked.
  EXPECT_TRUE(TMessageBox::answered().empty());
  EXPECT_FALSE(Form->Closed());
  // After the walk the window asks again.
  TMessageBox::setNextAnswer(QMessageBox::Cancel);
  EXPECT_FALSE(Form->close());
  EXPECT_EQ(TMessageBox::answered().size(), 1u);
}

// File > Open reads a file in the format its bytes give, whatever the filter; Save then
// writes the file's own bytes back.
TEST_F(MainWindowTest, OpenReadsTheFilesOwnFormatAndSaveKeepsTheBytes) {
  // The UTF-8 file is opened through the ANSI filter (2), yet it is read as UTF-8, and Save writes
  // identical bytes.
  Start();
  const QString utf8 = ExeDirPath + QStringLiteral("store/fr/utf8.txt");
  WriteBytes(utf8, QStringLiteral("Très bien, ça va.\r\nÀ demain.").toUtf8());
  TFileDialog::setNextFileName(utf8, 2);
  Form->MenuItem(QStringLiteral("smiOpen"))->Click();
  EXPECT_EQ(Form->State().TopEditor->GetDocumentText(), QStringLiteral("Très bien, ça va.\r\nÀ demain."));
  const QByteArray utf8Bytes = FileBytes(utf8);
  Form->MenuItem(QStringLiteral("smiSave"))->Click();
  EXPECT_EQ(FileBytes(utf8), utf8Bytes);

  // An .rvf written by the program opens as itself, and saving it changes nothing.
  const QString rvf = ExeDirPath + QStringLiteral("store/fr/notes.rvf");
  TFileDialog::setNextFileName(rvf, 1);
  // Saving as .rvf writes the document in RichView format. Reopening it after New must give the
  // same text, and saving it again the same bytes.
  Form->MenuItem(QStringLiteral("smiSaveAs"))->Click();
  const QByteArray rvfBytes = FileBytes(rvf);
  ASSERT_FALSE(rvfBytes.isEmpty());
  Form->MenuItem(QStringLiteral("smiNew"))->Click();
  TFileDialog::setNextFileName(rvf, 1);
  Form->MenuItem(QStringLiteral("smiOpen"))->Click();
  EXPECT_EQ(Form->State().TopEditor->GetDocumentText(), QStringLiteral("Très bien, ça va.\r\nÀ demain."));
  Form->MenuItem(QStringLiteral("smiSave"))->Click();
  EXPECT_EQ(FileBytes(rvf), rvfBytes);
  // Opening the .rvf leaves the document code page at 1252.
  EXPECT_EQ(Form->Documents().DocCodePage(), 1252);

  // UTF-16 with a byte-order mark, through the ANSI filter, with its guess.
  const QString marked = ExeDirPath + QStringLiteral("store/ru/marked.txt");
  // The first character is the byte-order mark. Only the end of the text is compared, since the
  // mark may stay in the text.
  WriteUtf16(marked, QStringLiteral("\uFEFFДом"));
  TFileDialog::setNextFileName(marked, 2);
  Form->MenuItem(QStringLiteral("smiOpen"))->Click();
  EXPECT_TRUE(Form->State().TopEditor->GetDocumentText().endsWith(QStringLiteral("Дом")));
  // The Cyrillic text still gives the 1251 guess, even when read with its mark.
  EXPECT_EQ(Form->Documents().DocCodePage(), 1251);
  EXPECT_TRUE(TMessageBox::answered().empty());
}

// Counts a widget's paintings while a flag is up.
class TPaintings : public QObject {
public:
  // The filter only holds a reference to the flag, so the flag must outlive the filter. Counting
  // follows the flag's current value at each event.
  TPaintings(QWidget* widget, const bool& counting) : FCounting(counting) { widget->installEventFilter(this); }
  int Count = 0;

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && FCounting) ++Count;
    // Returning false lets every paint event through; the filter only counts.
    return false;
  }

private:
  const bool& FCounting;
};

// A large text shows its opening in the status bar's bar, and the window paints while
// the text goes in: a button marked for painting as the opening starts (as if uncovered)
// is painted before the opening ends.
TEST_F(MainWindowTest, LargeTextOpensWithItsProgressShownAndTheWindowPainting) {
  // The window must paint while a large text loads, and the progress bar must show and clear the
  // loading percentage.
  Start();
  Form->show();
  QApplication::processEvents();
  const QString path = ExeDirPath + QStringLiteral("store/en/long.txt");
  // Each line is 49 bytes with its newline. The 30000 lines make 1,470,000 bytes and 30001 blocks,
  // the last one empty.
  WriteBytes(path, QByteArray("A line of a long book, in which the words go on.\n").repeated(30000));
  auto* bar = Control<TElBiProgressBar>("ElBiProgressBar1");
  auto* button = Control<QWidget>("tbReadStep");
  TCustomRichView* editor = Form->State().TopEditor;
  // The editor's own progress handler is kept and called from the wrapper, so the status bar still
  // updates.
  const auto shown = editor->OnProgress;
  std::vector<int> values;
  std::vector<QString> captions;
  bool opening = false;
  TPaintings paintings(button, opening);
  // At 0 the wrapper marks the button for repainting and starts counting paints. After the
  // original handler runs, it records the bar's value and caption. At 100 counting stops.
  editor->OnProgress = [&](int percent) {
    if (percent == 0) {
      opening = true;
      button->update();
    }
    shown(percent);
    values.push_back(bar->LightValue());
    captions.push_back(bar->Caption());
    if (percent == 100) opening = false;
  };
  TFileDialog::setNextFileName(path, 4);
  Form->MenuItem(QStringLiteral("smiOpen"))->Click();
  EXPECT_EQ(Form->State().DocPath, path);
  EXPECT_GT(paintings.Count, 0);
  // At least 50 progress steps are needed so the middle one falls inside the load, not at its
  // ends.
  ASSERT_GE(values.size(), 50u);
  const size_t middle = values.size() / 2;
  EXPECT_GT(values[middle], 0);
  EXPECT_EQ(captions[middle].toStdString(), QStringLiteral("Opening the text... %1 %").arg(values[middle]).toStdString());
  // The values must be sorted apart from the last, because the final step resets the bar to 0.
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end() - 1));
  EXPECT_EQ(values.back(), 0);  // empty again when done
  EXPECT_TRUE(captions.back().isEmpty());
  EXPECT_EQ(editor->document()->blockCount(), 30001);
}

// A recent document becomes the editor's file; switching asks about unsaved edits, and
// two documents of one name in different folders stay apart.
TEST_F(MainWindowTest, RecentDocumentBecomesTheEditorsFileAndAsksToSaveEdits) {
  // Switching from an edited document asks to save it. Cancel keeps everything; Yes saves it in
  // its own format and opens the other one with its folder and dictionary.
  Start();
  const QString en = ExeDirPath + QStringLiteral("store/en/one.txt");
  const QString fr = ExeDirPath + QStringLiteral("store/fr/one.txt");
  WriteUtf16(en, QStringLiteral("Hello"));
  WriteUtf16(fr, QStringLiteral("Bonjour"));
  const QByteArray frBytes = FileBytes(fr);
  TFileDialog::setNextFileName(en, 3);
  Form->MenuItem(QStringLiteral("smiOpen"))->Click();
  // Adding the French file makes it the newest recent entry, ahead of the English one opened just
  // before.
  Form->State().RecentList->AddFile(fr.toStdString());
  auto* editor = Control<::TRichViewEdit>("RichViewEdit1");
  // The test makes the editor writable before typing into it.
  editor->setReadOnly(false);
  editor->textCursor().insertText(QStringLiteral("Edited "));
  // The File menu's recent items start at 12, the newest first: fr, then en.
  TElMenuItem* frItem = Form->ElMainMenu1->Items()->Items(0)->Items(12);

  // Cancel at the save question aborts the switch. The text, including the edit, and the folder
  // stay those of the English document.
  TMessageBox::setNextAnswer(QMessageBox::Cancel);
  frItem->Click();
  ASSERT_EQ(TMessageBox::answered().size(), 1u);
  EXPECT_EQ(TMessageBox::answered()[0].Text, QStringLiteral("Save changes to one.txt?"));
  EXPECT_EQ(editor->GetDocumentText(), QStringLiteral("Edited Hello"));
  EXPECT_EQ(Form->State().DocDir, ExeDirPath + QStringLiteral("store/en/"));

  // Yes saves the English document first, as UTF-16 with 12 characters in 24 bytes, and only then
  // loads the French one.
  TMessageBox::setNextAnswer(QMessageBox::Yes);
  frItem->Click();
  EXPECT_EQ(FileBytes(en), QByteArray("E\0d\0i\0t\0e\0d\0 \0H\0e\0l\0l\0o\0", 24));
  EXPECT_EQ(editor->GetDocumentText(), QStringLiteral("Bonjour"));
  EXPECT_EQ(Form->State().DocDir, ExeDirPath + QStringLiteral("store/fr/"));
  EXPECT_EQ(Form->Quarrin1.DatabaseName(), u"Common (FR)");
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Orvana - one.txt"));

  // Save writes the recent document, in its own format, and leaves the one before.
  const QByteArray enBytes = FileBytes(en);
  // Save now writes the French document unchanged in its own format and leaves the English file
  // alone. No new box is asked.
  Form->MenuItem(QStringLiteral("smiSave"))->Click();
  EXPECT_EQ(FileBytes(fr), frBytes);
  EXPECT_EQ(FileBytes(en), enBytes);
  EXPECT_EQ(TMessageBox::answered().size(), 2u);
}

// "LastDoc" names the document on screen by its full path; a new unsaved one stores
// nothing.
TEST_F(MainWindowTest, ExitStoresTheDocumentOnScreen) {
  const QString start = ExeDirPath + QStringLiteral("store/en/Collection of clever thoughts.txt");
  // Each run starts a fresh window, acts, confirms the exit with Ok and destroys the form, so the
  // next run starts anew.
  const auto exitAfter = [this](const std::function<void()>& act) {
    Start();
    act();
    TMessageBox::setNextAnswer(QMessageBox::Ok);
    EXPECT_TRUE(Form->close());
    Form.reset();
  };
  SetLastDoc(start);
  // The new unsaved document stores nothing, so LastDoc keeps the path set before the start.
  exitAfter([this] { Form->MenuItem(QStringLiteral("smiNew"))->Click(); });
  EXPECT_EQ(LastDoc(), start.toStdString());

  const QString saved = ExeDirPath + QStringLiteral("texts/de/saved.txt");
  QDir().mkpath(ExeDirPath + QStringLiteral("texts/de"));
  // After Save As, the document on screen is the saved file, and LastDoc names it.
  exitAfter([&saved, this] {
    TFileDialog::setNextFileName(saved, 3);
    Form->MenuItem(QStringLiteral("smiSaveAs"))->Click();
  });
  EXPECT_EQ(LastDoc(), saved.toStdString());

  // Opened without a dictionary: the text on screen is still that file.
  const QString refused = ExeDirPath + QStringLiteral("xx/other.txt");
  WriteUtf16(refused, QStringLiteral("other"));
  // The file opened without a dictionary is still the document on screen, and LastDoc names it.
  exitAfter([&refused, this] {
    TFileDialog::setNextFileName(refused, 3);
    Form->MenuItem(QStringLiteral("smiOpen"))->Click();
  });
  EXPECT_EQ(LastDoc(), refused.toStdString());
}

TEST_F(MainWindowTest, ExitWithUnsavedEditsOffersToSaveThem) {
  Start();
  const QString mine = ExeDirPath + QStringLiteral("store/en/mine.txt");
  WriteUtf16(mine, QStringLiteral("Mine"));
  Form->Documents().OpenRecentDocument(mine);
  auto* editor = Control<::TRichViewEdit>("RichViewEdit1");
  editor->setReadOnly(false);
  editor->textCursor().insertText(QStringLiteral("New "));

  // Two answers are queued in asking order: Ok to the exit question, then Cancel to the save
  // question. Cancelling the save cancels the exit, and nothing is written.
  TMessageBox::setNextAnswer(QMessageBox::Ok);
  TMessageBox::setNextAnswer(QMessageBox::Cancel);
  EXPECT_FALSE(Form->close());
  ASSERT_EQ(TMessageBox::answered().size(), 2u);
  EXPECT_EQ(TMessageBox::answered()[1].Text, QStringLiteral("Save changes to mine.txt?"));
  EXPECT_FALSE(Form->Closed());
  EXPECT_FALSE(QFile::exists(ExeDirPath + QStringLiteral("misc.ini")));
  EXPECT_EQ(editor->GetDocumentText(), QStringLiteral("New Mine"));

  // Ok then Yes saves the edited text as UTF-16, 8 characters in 16 bytes, closes the window and
  // stores the document as LastDoc.
  TMessageBox::setNextAnswer(QMessageBox::Ok);
  TMessageBox::setNextAnswer(QMessageBox::Yes);
  EXPECT_TRUE(Form->close());
  EXPECT_TRUE(Form->Closed());
  EXPECT_EQ(FileBytes(mine), QByteArray("N\0e\0w\0 \0M\0i\0n\0e\0", 16));
  EXPECT_EQ(LastDoc(), mine.toStdString());
}

// The last document opens in its own format, and Save writes it back in that format.
TEST_F(MainWindowTest, LastDocumentOpensInItsOwnFormat) {
  const QString text = QStringLiteral("Très bien, ça va.");
  const QString rvf = ExeDirPath + QStringLiteral("store/fr/notes.rvf");
  {
    // The scope ends the writer and its style before any start, so the file is complete on disk
    // when the window reads it.
    TRVStyle style;
    ::TRichViewEdit writer;
    writer.SetStyle(&style);
    writer.AddTextNLW(text, 0, 0, 0);
    QDir().mkpath(ExeDirPath + QStringLiteral("store/fr"));
    ASSERT_TRUE(writer.SaveRVF(rvf));
  }
  const QString utf8 = ExeDirPath + QStringLiteral("store/fr/utf8.txt");
  WriteBytes(utf8, text.toUtf8());
  // Each format is started as the last document, saved without a dialog, and the form is destroyed
  // before the next one.
  for (const QString& path : {rvf, utf8}) {
    SetLastDoc(path);
    Start();
    EXPECT_EQ(Form->State().TopEditor->GetDocumentText(), text) << path.toStdString();
    Form->MenuItem(QStringLiteral("smiSave"))->Click();
    Form.reset();
  }
  // The UTF-8 file keeps its bytes and the .rvf still reads back as the same text. No box and no
  // dialog was needed for either save.
  EXPECT_EQ(FileBytes(utf8), text.toUtf8());
  TRVStyle style;
  ::TRichViewEdit reader;
  reader.SetStyle(&style);
  ASSERT_TRUE(reader.LoadRVF(rvf));
  EXPECT_EQ(reader.GetDocumentText(), text);
  EXPECT_TRUE(TMessageBox::answered().empty());
  EXPECT_TRUE(TFileDialog::answered().empty());
}

TEST_F(MainWindowTest, StoredFullPageFrameIsTicked) {
  QFile ini(ExeDirPath + QStringLiteral("misc.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  // A raw ini with only USPRIVATE 0007=1 is enough to bring up the full-page frame with its menu
  // item ticked.
  ini.write("[USPRIVATE]\n0007=1\n");
  ini.close();
  Start();
  EXPECT_EQ(Form->Reading().ReadingFrame(), rfFullPage);
  EXPECT_TRUE(Form->MenuItem(QStringLiteral("miFullPage"))->Checked());
  EXPECT_FALSE(Form->MenuItem(QStringLiteral("miCurPara"))->Checked());
}

}  // namespace

namespace {

// The program folder's language file of English and the help file.
void CopyEnglishAndHelp(const QString& exeDir) {
  // An ASSERT in this void helper returns only from the helper, as gtest allows.
  QDir().mkpath(exeDir + QStringLiteral("langs"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANA_TEST_DATA "/../../resources/data/langs/en.lng"),
                          exeDir + QStringLiteral("langs/en.lng")));
  ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANA_TEST_DATA "/../../resources/help/orvhelp.chm"),
                          exeDir + QStringLiteral("orvhelp.chm")));
}

TEST_F(MainWindowTest, TipOfTheDayOpensOnEachShowingUntilItsCheckBoxIsCleared) {
  CopyEnglishAndHelp(ExeDirPath);
  // Forcing the tray to be available makes hiding go to the tray. Passing nullopt at the end gives
  // the real detection back to later tests.
  TCoolTrayIcon::SetTrayAvailableForTest(true);
  Start();
  QStringList titles;
  // The modal seam records each dialog's title and rejects it, so no dialog waits for a user.
  TModalSeam::setHandler([&](QDialog& form) {
    titles.append(form.windowTitle());
    return static_cast<int>(QDialog::Rejected);
  });
  Form->show();
  QCoreApplication::processEvents();
  // The language's texts reached the tip window before it opened.
  ASSERT_EQ(titles.size(), 1);
  EXPECT_TRUE(titles[0].startsWith(QStringLiteral("Tip of the Day #"))) << titles[0].toStdString();
  EXPECT_TRUE(Form->DailyTipWindow().Tip(0).startsWith(QStringLiteral("Point at a word")));
  // Back from the tray it opens again; with the check box cleared it does not.
  Form->Desktop().miHideWindowClick();
  QCoreApplication::processEvents();
  EXPECT_FALSE(Form->isVisible());
  Form->Desktop().CoolTrayIcon1Click();
  QCoreApplication::processEvents();
  EXPECT_EQ(titles.size(), 2);
  // This handler clears the show-at-start check box, then rejects. The menu opens the tip
  // directly, and the setting turns off.
  TModalSeam::setHandler([&](QDialog& form) {
    static_cast<TfrmDailyTip&>(form).Form().ckShowTips->click();
    return static_cast<int>(QDialog::Rejected);
  });
  Form->MenuItem(QStringLiteral("smiDailyTip"))->Click();
  EXPECT_FALSE(Form->State().ShowTipsAtStart);
  Form->Desktop().miHideWindowClick();
  QCoreApplication::processEvents();
  // Coming back from the tray now opens no tip: three dialogs in all, two showings and one menu
  // call.
  Form->MenuItem(QStringLiteral("miShowWindow"))->Click();
  QCoreApplication::processEvents();
  EXPECT_TRUE(Form->isVisible());
  EXPECT_EQ(TModalSeam::shown().size(), 3);

  // "Exit the program!" from the tray menu while the window is in the tray ends the program.
  Form->Desktop().miHideWindowClick();
  QCoreApplication::processEvents();
  ASSERT_FALSE(Form->isVisible());
  TMessageBox::setNextAnswer(QMessageBox::Ok);
  // The exit click runs inside exec(). If the 3000 ms fallback exited, exec would return 7, so 0
  // shows the exit ended the event loop itself. Both timers are parented to the form.
  QTimer::singleShot(0, Form.get(), [this] { Form->MenuItem(QStringLiteral("miExit"))->Click(); });
  QTimer::singleShot(3000, Form.get(), [] { QCoreApplication::exit(7); });
  EXPECT_EQ(QCoreApplication::exec(), 0);
  EXPECT_TRUE(Form->Closed());
  TCoolTrayIcon::SetTrayAvailableForTest(std::nullopt);
}

// With a notification area, minimising hides the window into the tray and nothing touches
// the hidden window's state until it comes back: a state change on a hidden window maps it
// on X11 unpainted, the flying rectangle's trails on it. Back from the tray it is whole.
TEST_F(MainWindowTest, MinimisingWithATrayHidesTheWindowUntouchedAndBringsItBackWhole) {
  CopyEnglishAndHelp(ExeDirPath);
  TCoolTrayIcon::SetTrayAvailableForTest(true);
  Start();
  TModalSeam::setHandler([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
  Form->show();
  QCoreApplication::processEvents();
  // Counts window state changes that reach the form while it is hidden. There must be none while
  // the window sits in the tray.
  struct TStateWatch : QObject {
    int Changes = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::WindowStateChange && !static_cast<QWidget*>(watched)->isVisible())
        ++Changes;
      return false;
    }
  } watch;
  Form->installEventFilter(&watch);
  // Two rounds show that the second trip to the tray and back behaves like the first.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    watch.Changes = 0;
    // With a tray, minimising hides the window instead of leaving it minimised.
    Form->showMinimized();
    QCoreApplication::processEvents();
    EXPECT_FALSE(Form->isVisible());
    EXPECT_TRUE(Form->Desktop().Hidden());
    EXPECT_EQ(watch.Changes, 0);
    Form->Desktop().CoolTrayIcon1Click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Form->isVisible());
    EXPECT_FALSE(Form->isMinimized());
    EXPECT_FALSE(Form->Desktop().Hidden());
    // Painted whole: the window's picture holds more than one colour.
    const QImage picture = Form->grab().toImage();
    // A corner pixel differing from the centre pixel shows the window was painted, not left a
    // single flat colour.
    EXPECT_NE(picture.pixel(5, 5), picture.pixel(picture.width() / 2, picture.height() / 2));
  }
  Form->removeEventFilter(&watch);
  TCoolTrayIcon::SetTrayAvailableForTest(std::nullopt);
}

// Help topics, the balloon, the about box and the application hint are reached from menus, tool
// bars and the tray menu. Closing the window also closes help.
TEST_F(MainWindowTest, ServiceAndTrayMenusReachHelpBalloonAboutBoxAndHints) {
  CopyEnglishAndHelp(ExeDirPath);
  Start();
  Form->show();
  QCoreApplication::processEvents();
  // Help from the menu, the tool bars and the tray menu.
  Form->MenuItem(QStringLiteral("smiTopics"))->Click();
  ASSERT_EQ(HtmlHelpWindows().size(), 1);
  THelpWindow* help = HtmlHelpWindows()[0];
  EXPECT_EQ(help->CurrentTopic(), QStringLiteral("/tovik.htm"));
  Control<TElToolButton>("ElToolButton63")->click();
  EXPECT_EQ(help->CurrentTopic(), QStringLiteral("/edit.htm"));
  Control<TElToolButton>("ElToolButton70")->click();
  EXPECT_EQ(help->CurrentTopic(), QStringLiteral("/card.htm"));
  Form->MenuItem(QStringLiteral("miHelp"))->Click();
  EXPECT_EQ(help->CurrentTopic(), QStringLiteral("/tovik.htm"));

  // The balloon: "Orvana! " + UI text 9 + " #" + the tip's number, and that tip.
  Form->MenuItem(QStringLiteral("miShowBalloonHint"))->Click();
  TBalloon* balloon = Form->Desktop().Balloon();
  ASSERT_NE(balloon, nullptr);
  ASSERT_TRUE(balloon->Title().startsWith(QStringLiteral("Orvana! Tip #")));
  // "Orvana! Tip #" is 13 characters ("Orvana! " is 8, "Tip #" is 5), so mid(13) is the number. It
  // counts from 1, hence Tip(number - 1).
  const int number = balloon->Title().mid(13).toInt();
  EXPECT_EQ(balloon->Text(), BalloonDisplayText(Form->DailyTipWindow().Tip(number - 1)));
  EXPECT_FALSE(balloon->Text().isEmpty());
  balloon->close();

  // Without its documents the about box does not open: the error box says why.
  Form->MenuItem(QStringLiteral("smiAboutUs"))->Click();
  ASSERT_EQ(TMessageBox::answered().size(), 1u);
  EXPECT_EQ(TMessageBox::answered()[0].Icon, QMessageBox::Critical);
  EXPECT_TRUE(TMessageBox::answered()[0].Text.contains(QStringLiteral("license_en.rvf")))
      << TMessageBox::answered()[0].Text.toStdString();
  // The about box from the tray menu, with the documents of the program folder.
  QDir().mkpath(ExeDirPath + QStringLiteral("info"));
  // Each document holds its own name as text. Its content does not matter, only that the file
  // exists and loads.
  for (const char* name : {"license_en.rvf", "readme_en.rvf"}) {
    TRichView doc;
    doc.AddNLW(QString::fromLatin1(name), 0, 0);
    ASSERT_TRUE(doc.SaveRVF(ExeDirPath + QStringLiteral("info/") + QString::fromLatin1(name)));
  }
  // The tray menu item and the tool button both open the about box. The first showing's tip window
  // was recorded before them.
  Form->MenuItem(QStringLiteral("miAbout"))->Click();
  Control<TElToolButton>("tbAboutUs")->click();
  EXPECT_EQ(TModalSeam::shown(), QStringList({QStringLiteral("frmDailyTip"), QStringLiteral("frmAboutUs"),
                                               QStringLiteral("frmAboutUs")}));

  // The application's hint shows its long part in the status bar.
  emit TApplication::Instance()->Hint(QStringLiteral("Exit|Exit the program"));
  EXPECT_EQ(Control<TElStatusBar>("ElStatusBar1")->Panels(1).Text(), QStringLiteral("Exit the program"));
  // The exit closes the help window.
  TMessageBox::setNextAnswer(QMessageBox::Ok);
  // A confirmed exit leaves no help window open.
  EXPECT_TRUE(Form->close());
  EXPECT_TRUE(HtmlHelpWindows().isEmpty());
}

}  // namespace
