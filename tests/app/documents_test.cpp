// The documents unit on an editor, the card tabs and recording services, without the
// main window.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/cards/CardPages.h"
#include "app/documents/Documents.h"
#include "app/graphics/ImageList.h"
#include "app/graphics/uresource.h"
#include "app/base/AppState.h"
#include "platform/core/SysUtils.h"
#include "platform/richview/RVFileIO.h"
#include "platform/richview/RVPopupMenu.h"
#include "platform/richview/RVStyle.h"
#include "platform/richview/RichView.h"
#include "platform/ui/ElPageControl.h"
#include "tests/app/app_fixtures.h"
#include "tests/app/fake_services.h"
#include "tests/platform/ui_test_app.h"

namespace {

class DocumentsTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(FFolder.isValid());
    State.ExeDir = FFolder.path() + QLatin1Char('/');
    State.DocDir = State.ExeDir + QStringLiteral("store/en/");
    // The window's form makes the language folders of the store.
    QDir().mkpath(State.ExeDir + QStringLiteral("store/ru"));
    State.Quarrin1.SetRootDirStore(u"store/");
    Editor.SetStyle(&Style);
    State.TopEditor = &Editor;
    TDocumentControls controls;
    controls.Style = &Style;
    controls.EditorPopup = &Popup;
    Documents = std::make_unique<TDocuments>(State, Services, controls);
    // The card pages show the tab pictures, as the window wires them.
    TCardControls cards;
    cards.Panel = &CardPanel;
    Cards = std::make_unique<TCardPages>(State, Services, cards);
    Documents->OnCardTabPictures = [this](const TImageList& pictures) { Cards->SetTabPictures(pictures); };
    Documents->OnDictionaryOpened = [this] { ++Opened; };
  }

  QTemporaryDir FFolder;
  TAppState State;
  TRVStyle Style;
  TRichViewEdit Editor;
  QWidget CardPanel;
  TRVAPopupMenu Popup;
  TFakeServices Services;
  std::unique_ptr<TDocuments> Documents;
  std::unique_ptr<TCardPages> Cards;
  int Opened = 0;
};

TEST_F(DocumentsTest, OpeningATextGuessesItsCodePageAndOpensItsLanguagesDictionary) {
  const QString story = FFolder.path() + QStringLiteral("/texts/ru/story.txt");
  WriteUtf16(story, QStringLiteral("Дом и книга."));
  // What the editor actions' Open does before its event.
  ASSERT_TRUE(RVLoadDocumentFile(Editor, story, TRVOpenHint{}, GuessTextCodePage));
  Documents->rvActionOpen1OpenFile(&Editor, story, TRVFileFormat::rvffTextUnicode);
  EXPECT_EQ(Editor.GetDocumentText(), QStringLiteral("Дом и книга."));
  EXPECT_EQ(Documents->DocCodePage(), 1251);
  EXPECT_EQ(State.Charset, 204);
  EXPECT_EQ(Services.Caption, QStringLiteral("Orvana - story.txt"));
  EXPECT_EQ(State.StudyState.DocFileName, QStringLiteral("story.txt"));
  EXPECT_EQ(State.DocDir, FFolder.path() + QStringLiteral("/texts/ru/"));
  EXPECT_EQ(State.DictionaryPath, FFolder.path() + QStringLiteral("/texts/ru/Common (RU)"));
  // The dictionary itself lies under the program folder.
  EXPECT_TRUE(State.Quarrin1.Active());
  EXPECT_TRUE(QFile::exists(State.ExeDir + QStringLiteral("store/ru/Common (RU).dbf")));
  EXPECT_EQ(Opened, 1);
  EXPECT_EQ(Documents->CardTabPictures().Count(), 3);
  EXPECT_EQ(Cards->SoundSheet()->ImageIndex(), 2);

  // Saving under a new name marks the caption; New gives the style the document's charset.
  Documents->rvActionSave1DocumentFileChange(&Editor, FFolder.path() + QStringLiteral("/notes.rvf"), true);
  EXPECT_EQ(Services.Caption, QStringLiteral("Orvana - notes.rvf (*)"));
  Documents->rvActionNew1New();
  EXPECT_EQ(State.StudyState.DocFileName, QStringLiteral("Untitled.rvf (*)"));
  EXPECT_EQ(Style.TextStyles[0].Charset, 204);
  // A new document is stored nowhere yet.
  EXPECT_TRUE(State.DocPath.isEmpty());
}

TEST_F(DocumentsTest, RecentDocumentOpensInItsFormatAndBecomesTheEditorsFile) {
  const QString folder = FFolder.path() + QStringLiteral("/texts/fr/");
  // An .rvf written by the editor, a UTF-16 text without a mark, a UTF-8 text.
  TRVStyle otherStyle;
  TRichViewEdit other;
  other.SetStyle(&otherStyle);
  other.AddTextNLW(QStringLiteral("Très bien"), 0, 0, 0);
  other.Format();
  QDir().mkpath(folder);
  QDir().mkpath(State.ExeDir + QStringLiteral("store/fr"));
  ASSERT_TRUE(other.SaveRVF(folder + QStringLiteral("notes.rvf")));
  WriteUtf16(folder + QStringLiteral("wide.txt"), QStringLiteral("Très bien"));
  QFile utf8(folder + QStringLiteral("utf8.txt"));
  ASSERT_TRUE(utf8.open(QIODevice::WriteOnly));
  utf8.write(QStringLiteral("Très bien").toUtf8());
  utf8.close();

  const std::pair<const char*, TRVFileFormat> cases[] = {{"notes.rvf", TRVFileFormat::rvffRVF},
                                                         {"wide.txt", TRVFileFormat::rvffTextUnicode},
                                                         {"utf8.txt", TRVFileFormat::rvffTextAnsi}};
  for (const auto& [name, format] : cases) {
    const QString path = folder + QString::fromLatin1(name);
    Documents->OpenRecentDocument(path);
    EXPECT_EQ(Editor.GetDocumentText(), QStringLiteral("Très bien")) << name;
    EXPECT_EQ(Editor.DocumentFileName, path) << name;
    EXPECT_EQ(Editor.DocumentFileFormat, format) << name;
    EXPECT_FALSE(Editor.DocumentIsNew) << name;
    EXPECT_EQ(State.DocPath, path) << name;
    EXPECT_EQ(Services.Caption, QStringLiteral("Orvana - ") + QString::fromLatin1(name)) << name;
    EXPECT_EQ(State.DocDir, folder) << name;
  }
  // No new guess: the code page of the document before stays.
  EXPECT_EQ(Documents->DocCodePage(), 1252);
}

TEST_F(DocumentsTest, MissingOrBrokenFileChangesNothing) {
  const QString docDir = State.DocDir;
  EXPECT_FALSE(Documents->OpenDictionaryFor(FFolder.path() + QStringLiteral("/ru/none.txt")));
  Documents->OpenRecentDocument(FFolder.path() + QStringLiteral("/ru/none.txt"));
  // An .rvf that is none is refused before anything changes, with the reason.
  const QString broken = FFolder.path() + QStringLiteral("/ru/broken.rvf");
  WriteUtf16(broken, QStringLiteral("no document"));
  try {
    Documents->OpenRecentDocument(broken);
    FAIL() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_TRUE(QString::fromStdString(e.Message()).startsWith(QStringLiteral("Cannot open the file ") + broken + ": "))
        << e.Message();
  }
  EXPECT_TRUE(Editor.GetDocumentText().isEmpty());
  EXPECT_EQ(State.DocDir, docDir);
  EXPECT_TRUE(State.DictionaryPath.isEmpty());
  EXPECT_FALSE(State.Quarrin1.Active());
  EXPECT_EQ(Opened, 0);
  EXPECT_TRUE(Services.Caption.isEmpty());
}

// A folder whose name is no language code: the text opens, the dictionary before closes,
// and the status bar says why.
TEST_F(DocumentsTest, FolderThatIsNoLanguageOpensWithoutADictionary) {
  int closed = 0;
  Documents->OnDictionaryClosed = [&closed] { ++closed; };
  const QString ru = FFolder.path() + QStringLiteral("/texts/ru/story.txt");
  WriteUtf16(ru, QStringLiteral("Дом"));
  Documents->OpenRecentDocument(ru);
  ASSERT_TRUE(State.Quarrin1.Active());
  const QString mine = FFolder.path() + QStringLiteral("/docs/mydoc.txt");
  WriteUtf16(mine, QStringLiteral("My own text"));
  Documents->OpenRecentDocument(mine);
  EXPECT_EQ(Editor.GetDocumentText(), QStringLiteral("My own text"));
  EXPECT_FALSE(State.Quarrin1.Active());
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(State.DocDir, FFolder.path() + QStringLiteral("/docs/"));
  EXPECT_TRUE(State.DictionaryPath.isEmpty());
  EXPECT_EQ(Services.Status[1], QStringLiteral("No dictionary: the folder \"docs\" is not a language code."));
  EXPECT_EQ(Services.Caption, QStringLiteral("Orvana - mydoc.txt"));
  EXPECT_EQ(Documents->CardTabPictures().Count(), 3);
}

// Bytes that are neither UTF-16 nor UTF-8 are Cyrillic when their letters read so.
TEST(GuessTextCodePage, CyrillicElseWestern) {
  EXPECT_EQ(GuessTextCodePage(QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0")), 1251u);
  EXPECT_EQ(GuessTextCodePage(QByteArray("caf\xE9 au lait, na\xEFve")), 1252u);
  // Every letter counts: a Cyrillic text with a Latin word in it stays Cyrillic.
  EXPECT_EQ(GuessTextCodePage(QByteArray("\xC4\xEE\xEC \xE8 \xEA\xED\xE8\xE3\xE0 word")), 1251u);
}

}  // namespace
