// The dictionary import and the extension on real dictionary files in folders of their
// own, a real editor and recording services; the folder dialog answers through its seam.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include "app/core/CardBlob.h"
#include "app/dictimport/DictImport.h"
#include "app/dictimport/FileIcons.h"
#include "app/base/AppState.h"
#include "platform/core/MessageHook.h"
#include "platform/core/WideConv.h"
#include "platform/richview/RichView.h"
#include "platform/ui/ElFolderDialog.h"
#include "tests/app/app_fixtures.h"
#include "tests/app/fake_services.h"
#include "tests/platform/ui_test_app.h"

namespace {

void Add(TDBQuarrin& dictionary, const std::u16string& key, const TCard& card) {
  ASSERT_TRUE(AddCardRecord(dictionary, key, card));
}

// Services that keep every status text and progress value in order.
class TRecordingServices : public TFakeServices {
public:
  void SetStatusText(int Panel, const QString& Text) override {
    TFakeServices::SetStatusText(Panel, Text);
    if (Panel == 0) StatusTexts.append(Text);
  }
  void SetProgress(int Percent) override {
    TFakeServices::SetProgress(Percent);
    Percents.push_back(Percent);
  }
  QStringList StatusTexts;
  std::vector<int> Percents;
};

// What the card on screen was made to show.
class THost {
public:
  explicit THost(TAppState& state) : FState(state) {}
  void ShowCardPart(TCardPart Part) {
    Shown.push_back(Part);
    ShownKey = FState.CurrentCard.Key();
  }

  std::vector<TCardPart> Shown;
  std::u16string ShownKey;

private:
  TAppState& FState;
};

class DictImportTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(FFolder.isValid());
    Base = FFolder.path() + QLatin1Char('/');
    // The document lies in a folder named FR; its dictionary under the program's store.
    State.DocDir = Base + QStringLiteral("docs/FR/");
    QDir().mkpath(State.DocDir);
    OpenStorePair(State.Quarrin1, Base + QStringLiteral("program/"), QStringLiteral("fr"), QStringLiteral("Common (FR)"));
    State.Quarrin1.SetAutoBackUp(true);
    TDictImportControls controls;
    controls.FolderDialog = &Dialog;
    State.TopEditor = &Editor;
    State.DocCodePage = 1251;
    Import = std::make_unique<TDictImport>(State, Services, controls);
    QObject::connect(&State.CurrentCard, &TCurrentCard::Changed, [this](TCardPart part) { Host.ShowCardPart(part); });
  }
  void TearDown() override {
    ProcessMessagesHook = FSavedHook;
    UiTest::TearDown();
  }

  // A source dictionary in Other + "store/fr/".
  void MakeSource(const QString& name, const std::vector<std::pair<std::u16string, TCard>>& cards) {
    TDBQuarrin source;
    OpenStorePair(source, Other(), QStringLiteral("fr"), name);
    for (const auto& [key, card] : cards) Add(source, key, card);
  }
  QString Other() const { return Base + QStringLiteral("other/"); }
  QString SourceFolder() const { return Other() + QStringLiteral("store/fr"); }

  void Choose(const QString& folder) {
    TFileDialog::setNextFileName(folder);
    Import->ConvBtnClick();
  }

  QTemporaryDir FFolder;
  QString Base;
  TProcessMessagesHook FSavedHook = ProcessMessagesHook;
  TAppState State;
  TRecordingServices Services;
  THost Host{State};
  TElFolderDialog Dialog;
  TRichViewEdit Editor;
  std::unique_ptr<TDictImport> Import;
};

// Two dictionaries, one after the other in name order; a name with two dots opens the
// dictionary before its first dot; head words with a space, "/" or "@", and keys the
// working dictionary holds, are not copied; a copied card keeps its segments byte for byte.
TEST_F(DictImportTest, ImportsEveryDictionaryOfTheChosenFolder) {
  const TCard chat = BuildCard("\xE3\xE0\xF2 chat", 1251, std::string("\xFF\xFB\x90\x00sound", 8), u"[\u0283a]");
  const TCard zebre = BuildCard("z\xE8" "bre", 1252, "", u"[zebr]");
  const TCard chien = BuildCard("chien", 1252, "MP3 bytes", u"");
  MakeSource(QStringLiteral("A"), {{u"le chat", chien}, {u"a/b", chien}, {u"x@y", chien}, {u"chat", chat}, {u"z\u00E8bre", zebre}});
  MakeSource(QStringLiteral("B"), {{u"chien", chien}, {u"maison", chat}});
  QFile::copy(SourceFolder() + QStringLiteral("/B.dbf"), SourceFolder() + QStringLiteral("/B.old.dbf"));
  // The working dictionary holds "maison" already, with its own card.
  const TCard house = BuildCard("house", 1252, "", u"[mez\u0254\u0303]");
  Add(State.Quarrin1, u"maison", house);

  Choose(SourceFolder());
  EXPECT_EQ(StoredKeys(State.Quarrin1), (std::vector<std::u16string>{u"chat", u"chien", u"maison", u"z\u00E8bre"}));
  // A's cards, then B's twice (as B and as B.old): each copied card shows its key.
  EXPECT_EQ(Services.StatusTexts, (QStringList{QStringLiteral("chat"), QStringLiteral("zèbre"), QStringLiteral("chien"),
                                               QStringLiteral("maison"), QStringLiteral("chien"),
                                               QStringLiteral("maison")}));
  // Progress j * 100 / (count - 1) in key order (chat is A's second card), 100 shown as 0.
  EXPECT_EQ(Services.Percents, (std::vector<int>{25, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Host.Shown, std::vector<TCardPart>{cpAll});
  EXPECT_EQ(Host.ShownKey, u"chat");
  // Three head words passed over, three keys held already (maison, then B.old's two).
  EXPECT_EQ(Services.Status[1], QStringLiteral("3 cards added, 6 keys skipped."));

  const TStoredCard copied = ReadStoredCard(State.Quarrin1, 0);
  EXPECT_EQ(CardSegment(copied.Blob, copied.Offsets, kSegTranslation), CardSegment(chat.Blob, chat.SegmentOffsets, 0));
  EXPECT_EQ(copied.CodePages[0], 1251);
  EXPECT_EQ(CardSegment(copied.Blob, copied.Offsets, kSegSound), std::string("\xFF\xFB\x90\x00sound", 8));
  EXPECT_EQ(CardSegment(copied.Blob, copied.Offsets, kSegTranscription),
            CardSegment(chat.Blob, chat.SegmentOffsets, kSegTranscription));
  EXPECT_EQ(copied.Offsets[15], copied.Offsets[14]);
  EXPECT_EQ(copied.Offsets[14], static_cast<int32_t>(copied.Blob.size()));
  EXPECT_EQ(CardTranscription(copied.Blob, copied.Offsets), u"[\u0283a]");
  // A card without a sound keeps an empty segment 11.
  const TStoredCard noSound = ReadStoredCard(State.Quarrin1, 3);
  EXPECT_EQ(CardSegment(noSound.Blob, noSound.Offsets, kSegSound), "");
  EXPECT_EQ(noSound.CodePages[0], 1252);
  // The working card that was there stays as it was.
  EXPECT_EQ(ReadStoredCard(State.Quarrin1, 2).Blob, house.Blob);
}

// Imports nothing, saying why: a folder named otherwise, a folder without dictionaries,
// and a folder that does not lie in a store folder (nothing is created there); a cancelled
// dialog says nothing.
TEST_F(DictImportTest, FoldersThatDoNotQualifyImportNothing) {
  MakeSource(QStringLiteral("A"), {{u"chat", BuildCard("chat", 1252, "", u"")}});
  const QString stray = Base + QStringLiteral("loose/fr");
  QDir().mkpath(stray);
  QFile::copy(SourceFolder() + QStringLiteral("/A.dbf"), stray + QStringLiteral("/A.dbf"));
  QFile::copy(SourceFolder() + QStringLiteral("/A.nav"), stray + QStringLiteral("/A.nav"));
  for (const QString& folder : {Other() + QStringLiteral("store/fr2"), Other() + QStringLiteral("store"),
                                Other() + QStringLiteral("store/fr/empty")}) {
    QDir().mkpath(folder);
    Services.Status[1].clear();
    Choose(folder);
    EXPECT_TRUE(Services.Status[1].startsWith(QStringLiteral("Nothing imported from \"") + folder)) << folder.toStdString();
  }
  Services.Status[1].clear();
  TFileDialog::setNextFileName(QString());
  Import->ConvBtnClick();
  EXPECT_TRUE(Host.Shown.empty());
  EXPECT_TRUE(Services.Status[1].isEmpty());
  Choose(stray);
  EXPECT_TRUE(Services.Status[1].contains(QStringLiteral("lie in a folder \".../store/fr/\""))) << Services.Status[1].toStdString();
  EXPECT_EQ(Host.Shown.size(), 1u) << "the first card shows again once the names were read";
  EXPECT_FALSE(QDir(Base + QStringLiteral("store")).exists());
  EXPECT_EQ(State.Quarrin1.RecordCount(), 0);
  EXPECT_TRUE(Services.StatusTexts.isEmpty());
}

// An empty source ends the import: the dictionaries after it are not read. A source
// that cannot be opened ends it with the engine's error after the first card shows again.
TEST_F(DictImportTest, EmptyOrBrokenSourceEndsTheImport) {
  MakeSource(QStringLiteral("A"), {{u"chat", BuildCard("chat", 1252, "", u"")}});
  MakeSource(QStringLiteral("B"), {});
  MakeSource(QStringLiteral("C"), {{u"chien", BuildCard("chien", 1252, "", u"")}});
  Choose(SourceFolder());
  EXPECT_EQ(StoredKeys(State.Quarrin1), std::vector<std::u16string>{u"chat"});
  EXPECT_EQ(Services.Percents, std::vector<int>{0}) << "one card: no steps, 0 shown";

  QFile::remove(SourceFolder() + QStringLiteral("/B.dbf"));
  QFile::remove(SourceFolder() + QStringLiteral("/B.nav"));
  QFile(SourceFolder() + QStringLiteral("/B.dbf")).open(QIODevice::WriteOnly);
  QFile broken(SourceFolder() + QStringLiteral("/B.nav"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not an index");
  broken.close();
  TFileDialog::setNextFileName(SourceFolder());
  EXPECT_ANY_THROW(Import->ConvBtnClick());
  EXPECT_EQ(Host.Shown, (std::vector<TCardPart>{cpAll, cpAll}));
  EXPECT_FALSE(Import->Running());
  EXPECT_EQ(StoredKeys(State.Quarrin1), std::vector<std::u16string>{u"chat"});
}

TEST_F(DictImportTest, DamagedSourceCardNamesTheSourceDictionary) {
  MakeSource(QStringLiteral("A"), {{u"chat", BuildCard("chat", 1252, "", u"")}});
  DamageFirstCardData(SourceFolder() + QStringLiteral("/A.dbf"));
  TFileDialog::setNextFileName(SourceFolder());
  try {
    Import->ConvBtnClick();
    ADD_FAILURE() << "imported a damaged card";
  } catch (const EDBQuarrinError& e) {
    // The engine's own text, with the source's name: not the working dictionary's.
    EXPECT_EQ(QString::fromStdString(e.Message()),
              QStringLiteral("The dictionary ") + SourceFolder() + QStringLiteral("/A.dbf: Невозможно разархивировать данные"));
  }
  EXPECT_TRUE(StoredKeys(State.Quarrin1).empty());
}

// Every word of the text, lower-cased, becomes an empty card in the document's code page.
TEST_F(DictImportTest, ExtensionMakesACardOfEveryWord) {
  Editor.AddTextNLW(QStringLiteral("The the THE cat, dog."), 0, 0, 0);
  Import->tbExtendDBClick();
  EXPECT_EQ(StoredKeys(State.Quarrin1), (std::vector<std::u16string>{u"cat", u"dog", u"the"}));
  EXPECT_EQ(Services.Percents, (std::vector<int>{0, 25, 50, 75, 0}));
  EXPECT_EQ(Host.Shown, std::vector<TCardPart>{cpAll});
  EXPECT_EQ(Host.ShownKey, u"cat");
  EXPECT_EQ(Services.Status[1], QStringLiteral("3 cards added, 2 keys skipped."));
  const TStoredCard card = ReadStoredCard(State.Quarrin1, 0);
  EXPECT_TRUE(card.Blob.empty());
  EXPECT_EQ(card.Offsets, TDataArray(kSegmentCount, 0));
  TDataArray codePages(kSegmentCount, 0);
  codePages[0] = 1251;
  EXPECT_EQ(card.CodePages, codePages);
}

TEST_F(DictImportTest, ExtensionOfAnEmptyOrOneWordText) {
  Import->tbExtendDBClick();
  EXPECT_EQ(State.Quarrin1.RecordCount(), 0);
  EXPECT_TRUE(Host.Shown.empty());
  Editor.AddTextNLW(QStringLiteral("Word"), 0, 0, 0);
  Import->tbExtendDBClick();
  EXPECT_EQ(StoredKeys(State.Quarrin1), std::vector<std::u16string>{u"word"});
  EXPECT_EQ(Services.Percents, std::vector<int>{0});
}

// While one command lets messages run, neither command starts again.
TEST_F(DictImportTest, SecondCommandWhileOneRunsIsRefused) {
  static TDictImport* import = nullptr;
  static int calls = 0;
  import = Import.get();
  calls = 0;
  MakeSource(QStringLiteral("A"), {{u"chat", BuildCard("chat", 1252, "", u"")}});
  Editor.AddTextNLW(QStringLiteral("one two three"), 0, 0, 0);
  TFileDialog::setNextFileName(SourceFolder());
  ProcessMessagesHook = [] {
    ++calls;
    import->ConvBtnClick();
    import->tbExtendDBClick();
  };
  Import->tbExtendDBClick();
  ProcessMessagesHook = FSavedHook;
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(StoredKeys(State.Quarrin1), (std::vector<std::u16string>{u"one", u"three", u"two"}));
  EXPECT_TRUE(TFileDialog::hasNextFileName()) << "the import's dialog never opened";
}

TEST_F(DictImportTest, ListFilesWithIconsInItsFourModes) {
  MakeSource(QStringLiteral("A"), {});
  QFile::copy(SourceFolder() + QStringLiteral("/A.dbf"), SourceFolder() + QStringLiteral("/x.old.dbf"));
  const QString folder = SourceFolder() + QLatin1Char('/');
  const struct {
    int Mode;
    QStringList Texts;
    bool Icons;
  } cases[] = {
      {0, {QStringLiteral("A.dbf"), QStringLiteral("x.old.dbf")}, true},
      {1, {QStringLiteral("A.dbf"), QStringLiteral("x.old.dbf")}, false},
      {2, {QStringLiteral("A"), QStringLiteral("x")}, true},
      {3, {QStringLiteral("A"), QStringLiteral("x")}, false},
      {4, {}, false},
  };
  for (const auto& c : cases) {
    QStringList texts;
    for (const TFileIconEntry& entry : ListFilesWithIcons(folder, QStringLiteral("*.dbf"), c.Mode)) {
      texts.append(entry.Text);
      EXPECT_EQ(!entry.Icon.isNull(), c.Icons) << c.Mode;
    }
    EXPECT_EQ(texts, c.Texts) << c.Mode;
  }
}

}  // namespace
