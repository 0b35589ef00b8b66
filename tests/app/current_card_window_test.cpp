// The card on screen in the real main window, on a copy of the staged starter dictionary
// (205 cards with recorded MP3 pronunciations): plays on the word list, the drill and the
// sound page never change which card Update and Remove touch, nor its sound; new cards
// start without a sound; rows saved from the word list keep what the user did not edit;
// the drill's lists follow card changes; long commands keep their dictionary; a question
// answered late acts on the card it named; the views show the card on screen; the lists
// end with their dictionary.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <utility>

#include "app/documents/Documents.h"
#include "app/base/CurrentCard.h"
#include "app/cards/CardPages.h"
#include "app/dictimport/DictImport.h"
#include "app/drill/Drill.h"
#include "app/reading/ReadingModes.h"
#include "app/text/WideStrUtils.h"
#include "app/trees/TreeRows.h"
#include "app/wordlist/WordList.h"
#include "platform/ui/ElEdit.h"
#include "platform/ui/ElFileNameEdit.h"
#include "platform/ui/ElFolderDialog.h"
#include "platform/ui/ElMenus.h"
#include "platform/ui/ElPageControl.h"
#include "platform/ui/ElStatusBar.h"
#include "platform/ui/ElToolbar.h"
#include "platform/ui/ElXTree.h"
#include "platform/ui/EngineHooks.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Timer.h"
#include "tests/app/app_fixtures.h"
#include "tests/app/window_fixture.h"

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// A text as the word lists show it: "@" as a blank, runs of blanks as one.
QString ListEntryText(QString text) { return CollapseSpaces(text.replace(QLatin1Char('@'), QLatin1Char(' '))); }

QString Fixture(const char* name) { return QStringLiteral(ORVANA_TEST_DATA "/sound/") + QLatin1String(name); }

class CardWindowTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(CopyStarterDictionary());
  }
  // Cards added to the starter dictionary before the window opens it.
  void AddBeforeStart(const std::u16string& key, const TCard& card) {
    TDBQuarrin dictionary;
    OpenStorePair(dictionary, ExeDirPath, QStringLiteral("en"), QStringLiteral("Common (EN)"));
    ASSERT_TRUE(AddCardRecord(dictionary, key, card));
  }
  void StartShown() {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_GE(Form->Quarrin1.RecordCount(), 205);
    // As once the window has been shown: cards play their sounds.
    Form->State().Sound.AutoPlay = true;
  }

  TDBQuarrin& Dictionary() const { return Form->Quarrin1; }
  // The stored card of that key; an empty key when there is none.
  TCardContent Stored(const std::u16string& key) const {
    TCardContent card;
    const int index = FindCardByKey(Dictionary(), key);
    if (index >= 0)
      ReadCardContent(Dictionary(), index, card);
    return card;
  }
  bool Has(const std::u16string& key) const { return FindCardByKey(Dictionary(), key) >= 0; }

  TElEdit* Edit(const char* name) const { return Control<TElEdit>(name); }
  void ShowBySearch(const QString& text) const { Edit("ElEdit4")->SetText(text); }
  TElToolButton* Button(int n) const { return Control<TElToolButton>(QStringLiteral("ElToolButton%1").arg(n)); }
  TElXTree* WordTree() const { return Control<TElXTree>("ElXTree1"); }
  TElXTree* DrillTree() const { return Control<TElXTree>("ElXTree2"); }
  TElXTreeItem* CardRow(const QString& headWord) const {
    TElXTree* tree = WordTree();
    for (int i = 0; i < tree->ItemCount(); ++i)
      if (tree->Item(i)->Level() == 1 && HtmlToPlainText(tree->Item(i)->CellText(2)) == headWord)
        return tree->Item(i);
    return nullptr;
  }
  void EditCell(TElXTreeItem* row, int section, const QString& text, bool cancel = false) const {
    TElXTree* tree = WordTree();
    tree->SetItemFocused(row);
    tree->SetFocusedSection(section);
    ASSERT_TRUE(tree->EditItem(row, section));
    tree->InplaceEditor()->Editor()->setText(text);
    tree->EndEdit(cancel);
  }
  size_t Boxes() const { return TMessageBox::answered().size(); }
  QStringList BoxesSince(size_t from) const {
    QStringList texts;
    for (size_t i = from; i < TMessageBox::answered().size(); ++i)
      texts.append(TMessageBox::answered()[i].Text);
    return texts;
  }
};

// --- Plays never change the card that Update and Remove touch ---

enum class TPlay { WordList, Drill, SoundPage };
struct TPlayCase {
  TPlay Play;
  bool Remove;
};

std::string PlayCaseName(const ::testing::TestParamInfo<TPlayCase>& info) {
  static const char* const plays[] = {"WordList", "Drill", "SoundPage"};
  return std::string(plays[static_cast<int>(info.param.Play)]) + (info.param.Remove ? "ThenRemove" : "ThenUpdate");
}

class PlayThenChangeTest : public CardWindowTest, public ::testing::WithParamInterface<TPlayCase> {};

TEST_P(PlayThenChangeTest, TouchesTheCardOnScreenOnly) {
  ASSERT_NO_FATAL_FAILURE(StartShown());
  const TCardContent book = Stored(u"book");
  ASSERT_FALSE(book.Sound.empty());
  ShowBySearch(QStringLiteral("book"));
  ASSERT_EQ(Edit("ElEdit1")->Text(), QStringLiteral("book"));

  // Another card plays, which moves the dictionary's cursor.
  std::u16string played;
  switch (GetParam().Play) {
    case TPlay::WordList: {
      Button(52)->click();
      TElXTreeItem* row = CardRow(QStringLiteral("garden"));
      ASSERT_NE(row, nullptr);
      WordTree()->SetItemFocused(row);
      qobject_cast<TElCellButton*>(row->CellControl(5))->Click();
      played = u"garden";
      break;
    }
    case TPlay::Drill: {
      Button(64)->click();
      TElXTreeItem* top = DrillTree()->Item(0);
      ASSERT_NE(top, nullptr);
      for (int k = 0; k < top->Count() && played.empty(); ++k) {
        TElXTreeItem* row = top->Children(k);
        if (HtmlToPlainText(row->CellText(2)) == ListEntryText(book.Translation))
          continue;
        DrillTree()->SetItemFocused(row);
        qobject_cast<TElCellButton*>(row->CellControl(4))->Click();
        played = StoredKeyAt(Dictionary(), Dictionary().RecNo());
      }
      break;
    }
    case TPlay::SoundPage:
      Control<TElPageControl>("ElPageControl1")->SetActivePage(Control<TElTabSheet>("ElTabSheet3"));
      Edit("ElEdit1")->SetText(QStringLiteral("garden"));
      Click("tbSoundUp");
      Edit("ElEdit1")->SetText(QStringLiteral("book"));
      played = u"garden";
      break;
  }
  ASSERT_FALSE(played.empty());
  ASSERT_NE(played, u"book");
  const TCardContent other = Stored(played);
  ASSERT_FALSE(other.Key.empty());
  const int count = Dictionary().RecordCount();

  const size_t from = Boxes();
  TMessageBox::setNextAnswer(QMessageBox::Ok);
  if (GetParam().Remove) {
    Click("tbDelRec");
    EXPECT_EQ(BoxesSince(from), QStringList{QStringLiteral("Remove current record ''book''?")});
    EXPECT_FALSE(Has(u"book"));
    EXPECT_EQ(Dictionary().RecordCount(), count - 1);
  } else {
    Edit("ElEdit1")->SetText(QStringLiteral("books"));
    Click("tbUpdateRec");
    EXPECT_EQ(BoxesSince(from), QStringList{QStringLiteral("Update record ''books''?")});
    EXPECT_FALSE(Has(u"book"));
    const TCardContent books = Stored(u"books");
    EXPECT_EQ(books.Translation, book.Translation);
    EXPECT_TRUE(books.Sound == book.Sound) << "the renamed card keeps its own sound";
    EXPECT_EQ(Dictionary().RecordCount(), count);
  }
  // The card that played is as it was.
  const TCardContent after = Stored(played);
  EXPECT_EQ(after.Key, other.Key);
  EXPECT_EQ(after.Translation, other.Translation);
  EXPECT_TRUE(after.Sound == other.Sound);
}

INSTANTIATE_TEST_SUITE_P(Plays, PlayThenChangeTest,
                         ::testing::Values(TPlayCase{TPlay::WordList, true}, TPlayCase{TPlay::WordList, false},
                                           TPlayCase{TPlay::Drill, true}, TPlayCase{TPlay::Drill, false},
                                           TPlayCase{TPlay::SoundPage, true}, TPlayCase{TPlay::SoundPage, false}),
                         PlayCaseName);

// --- The code-page check and the new-card state ---

TEST_F(CardWindowTest, LatinLettersFitEveryCodePageAndARefusedCardStaysNew) {
  ASSERT_NO_FATAL_FAILURE(StartShown());
  ShowBySearch(QStringLiteral("book"));
  const TCardContent book = Stored(u"book");
  const int count = Dictionary().RecordCount();

  for (const QString& translation : {QStringLiteral("мир world"), QStringLiteral("остров Zanzibar")}) {
    Click("tbNewRec");
    Edit("ElEdit1")->SetText(QStringLiteral("flurbix ") + translation.left(3));
    Edit("ElEdit2")->SetText(translation);
    const size_t from = Boxes();
    Click("tbAddRec");
    EXPECT_EQ(BoxesSince(from), QStringList{}) << translation.toStdString();
    const std::u16string key = (QStringLiteral("flurbix ") + translation.left(3)).toStdU16String();
    ASSERT_TRUE(Has(key)) << translation.toStdString();
    EXPECT_EQ(Stored(key).Translation, translation);
    TMemoryStream k, blob;
    TDataArray offsets(kSegmentCount, 0), pages(kSegmentCount, 0);
    Dictionary().MoveTo(FindCardByKey(Dictionary(), key));
    Dictionary().ReadRecord(k, blob, &offsets, &pages);
    EXPECT_EQ(pages[0], 1251);
  }
  EXPECT_EQ(Dictionary().RecordCount(), count + 2);

  // Two scripts are refused: the pages stay in the new-card state with the user's fields,
  // and nothing replaces another card.
  ShowBySearch(QStringLiteral("book"));
  Click("tbNewRec");
  Edit("ElEdit1")->SetText(QStringLiteral("flurbix"));
  Edit("ElEdit2")->SetText(QStringLiteral("мир κόσμος"));
  size_t from = Boxes();
  Click("tbAddRec");
  EXPECT_EQ(BoxesSince(from), QStringList{QStringLiteral("Charset does not conform of codepage!")});
  EXPECT_TRUE(Control<TElToolButton>("tbAddRec")->isEnabled());
  EXPECT_FALSE(Control<TElToolButton>("tbUpdateRec")->isEnabled());
  EXPECT_EQ(Edit("ElEdit1")->Text(), QStringLiteral("flurbix"));
  EXPECT_EQ(Edit("ElEdit2")->Text(), QStringLiteral("мир κόσμος"));
  EXPECT_EQ(Dictionary().RecordCount(), count + 2);
  EXPECT_EQ(Stored(u"book").Translation, book.Translation);
  // Fixed, it is saved.
  Edit("ElEdit2")->SetText(QStringLiteral("мир"));
  Click("tbAddRec");
  EXPECT_TRUE(Has(u"flurbix"));
  EXPECT_EQ(Stored(u"book").Translation, book.Translation);
  EXPECT_FALSE(Control<TElToolButton>("tbAddRec")->isEnabled());
}

TEST_F(CardWindowTest, SoundPageInTheNewCardStateChangesNoStoredCard) {
  ASSERT_NO_FATAL_FAILURE(StartShown());
  ShowBySearch(QStringLiteral("book"));
  const TCardContent book = Stored(u"book");
  const int count = Dictionary().RecordCount();
  Click("tbNewRec");
  Edit("ElEdit1")->SetText(QStringLiteral("flurbix"));
  Edit("ElEdit2")->SetText(QStringLiteral("x"));

  const size_t from = Boxes();
  auto* field = Control<TElFileNameEdit>("ElFileNameEdit1");
  field->SetFileName(Fixture("wav_mono16_8k.wav"));
  Click("tbAddSound");
  Click("tbDelSound");
  field->SetFileName(Fixture("wav_mono16_8k.wav"));
  Click("tbAddSound");
  EXPECT_EQ(BoxesSince(from), QStringList{});
  EXPECT_EQ(Dictionary().RecordCount(), count);
  EXPECT_TRUE(Stored(u"book").Sound == book.Sound);
  EXPECT_FALSE(Has(u"flurbix"));

  // The sound chosen for the new card goes with it.
  Click("tbAddRec");
  ASSERT_TRUE(Has(u"flurbix"));
  const std::string sound = Stored(u"flurbix").Sound;
  EXPECT_GT(sound.size(), 100u);
  EXPECT_TRUE(sound != book.Sound);
  EXPECT_TRUE(Stored(u"book").Sound == book.Sound);
}

// --- New cards take no other card's pronunciation ---

TEST_F(CardWindowTest, NewCardsStartWithoutASound) {
  ASSERT_NO_FATAL_FAILURE(StartShown());
  ShowBySearch(QStringLiteral("word"));
  ASSERT_FALSE(Form->State().Player.CardSound().Size() == 0);
  Click("tbNewRec");
  Edit("ElEdit1")->SetText(QStringLiteral("flurbix"));
  Edit("ElEdit2")->SetText(QStringLiteral("x"));
  Click("tbAddRec");
  ASSERT_TRUE(Has(u"flurbix"));
  EXPECT_TRUE(Stored(u"flurbix").Sound.empty());

  // A refused sound import stores nothing and shows one message.
  const QString unknown = ExeDirPath + QStringLiteral("x.WAV");
  {
    QFile file(unknown);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("RIFF....WAVE");
  }
  const int count = Dictionary().RecordCount();
  Click("tbNewRec");
  Edit("ElEdit1")->SetText(QStringLiteral("word2"));
  Edit("ElEdit2")->SetText(QStringLiteral("x"));
  Control<TElFileNameEdit>("ElFileNameEdit1")->SetFileName(unknown);
  const size_t from = Boxes();
  Click("tbAddRec");
  EXPECT_EQ(BoxesSince(from), QStringList{QStringLiteral("Error : Unknown file type.")});
  EXPECT_EQ(Dictionary().RecordCount(), count);
  EXPECT_TRUE(Control<TElToolButton>("tbAddRec")->isEnabled());
}

TEST_F(CardWindowTest, WordListRowTakesOnlyTheSoundChosenForIt) {
  ASSERT_NO_FATAL_FAILURE(StartShown());
  Button(52)->click();
  // A played card's sound does not go into a new row's card.
  TElXTreeItem* garden = CardRow(QStringLiteral("garden"));
  ASSERT_NE(garden, nullptr);
  WordTree()->SetItemFocused(garden);
  qobject_cast<TElCellButton*>(garden->CellControl(5))->Click();
  TElXTreeItem* letter = WordTree()->TopItem(0);
  WordTree()->SetItemFocused(letter);
  Button(54)->click();
  TElXTreeItem* fresh = letter->Children(letter->Count() - 1);
  ASSERT_NO_FATAL_FAILURE(EditCell(fresh, 2, QStringLiteral("abacus")));
  ASSERT_NO_FATAL_FAILURE(EditCell(fresh, 3, QStringLiteral("счёты")));
  WordTree()->SetItemFocused(fresh);
  Button(62)->click();
  ASSERT_TRUE(Has(u"abacus"));
  EXPECT_TRUE(Stored(u"abacus").Sound.empty());
  EXPECT_EQ(Stored(u"abacus").Translation, QStringLiteral("счёты"));

  // A file chosen for one row goes into that row's card once; later rows keep their own.
  const TCardContent book = Stored(u"book");
  WordTree()->SetItemFocused(garden);
  TFileDialog::setNextFileName(Fixture("wav_mono16_8k.wav"));
  qobject_cast<TElCellButton*>(garden->CellControl(6))->Click();
  TMessageBox::setNextAnswer(QMessageBox::Ok);
  Button(62)->click();
  const std::string chosen = Stored(u"garden").Sound;
  EXPECT_GT(chosen.size(), 100u);
  TElXTreeItem* bookRow = CardRow(QStringLiteral("book"));
  ASSERT_NE(bookRow, nullptr);
  ASSERT_NO_FATAL_FAILURE(EditCell(bookRow, 3, QStringLiteral("livre")));
  WordTree()->SetItemFocused(bookRow);
  TMessageBox::setNextAnswer(QMessageBox::Ok);
  Button(62)->click();
  EXPECT_EQ(Stored(u"book").Translation, QStringLiteral("livre"));
  EXPECT_TRUE(Stored(u"book").Sound == book.Sound);
  WordTree()->SetItemFocused(garden);
  TMessageBox::setNextAnswer(QMessageBox::Ok);
  Button(62)->click();
  EXPECT_TRUE(Stored(u"garden").Sound == chosen);
  ASSERT_EQ(Edit("ElEdit1")->Text(), QStringLiteral("garden"));

  // A letter row has no head word: refused, and the card on screen stays.
  WordTree()->SetItemFocused(WordTree()->TopItem(1));
  const size_t from = Boxes();
  Button(62)->click();
  EXPECT_EQ(BoxesSince(from), QStringList{QStringLiteral("Attention!\r\nKey field is empty!")});
  EXPECT_EQ(Edit("ElEdit1")->Text(), QStringLiteral("garden"));
  EXPECT_EQ(Form->State().CurrentCard.Key(), u"garden");
}

// --- Rows are saved as the user left them ---

TEST_F(CardWindowTest, WordListRowKeepsWhatWasNotEditedAndEscapeCancels) {
  ASSERT_NO_FATAL_FAILURE(AddBeforeStart(u"lt", BuildCard("a <b> &lt; c", 1252, "", u"[<]")));
  ASSERT_NO_FATAL_FAILURE(StartShown());
  Button(52)->click();
  const TCardContent about = Stored(u"about");
  ASSERT_TRUE(about.Translation.contains(QLatin1Char('@')));
  TElXTreeItem* row = CardRow(QStringLiteral("about"));
  ASSERT_NE(row, nullptr);
  // Escape leaves the cell as it was.
  const QString shown = row->CellText(3);
  ASSERT_NO_FATAL_FAILURE(EditCell(row, 3, QStringLiteral("changed"), true));
  EXPECT_EQ(row->CellText(3), shown);
  // Saved unedited, the card keeps its "@".
  WordTree()->SetItemFocused(row);
  TMessageBox::setNextAnswer(QMessageBox::Ok);
  Button(62)->click();
  EXPECT_EQ(Stored(u"about").Translation, about.Translation);
  EXPECT_TRUE(Stored(u"about").Sound == about.Sound);

  // Texts with "<", ">" and "&lt;" read back as they are, and are stored unchanged.
  TElXTreeItem* lt = CardRow(QStringLiteral("lt"));
  ASSERT_NE(lt, nullptr);
  EXPECT_EQ(HtmlToPlainText(lt->CellText(3)), QStringLiteral("a <b> &lt; c"));
  EXPECT_EQ(HtmlToPlainText(lt->CellText(4)), QStringLiteral("[<]"));
  ASSERT_NO_FATAL_FAILURE(EditCell(lt, 4, QStringLiteral("[<>]")));
  WordTree()->SetItemFocused(lt);
  TMessageBox::setNextAnswer(QMessageBox::Ok);
  Button(62)->click();
  EXPECT_EQ(Stored(u"lt").Translation, QStringLiteral("a <b> &lt; c"));
  EXPECT_EQ(Stored(u"lt").Transcription, QStringLiteral("[<>]"));

  // The drill shows the text whole and marks its right candidate right.
  Button(64)->click();
  for (int i = 0; i < 5000 && Form->Drill().DrillWord() != QStringLiteral("lt"); ++i)
    Form->Drill().NextDrillWord();
  ASSERT_EQ(Form->Drill().DrillWord(), QStringLiteral("lt"));
  TElXTreeItem* right = nullptr;
  for (int k = 0; k < DrillTree()->Item(0)->Count(); ++k)
    if (HtmlToPlainText(DrillTree()->Item(0)->Children(k)->CellText(2)) == QStringLiteral("a <b> &lt; c"))
      right = DrillTree()->Item(0)->Children(k);
  ASSERT_NE(right, nullptr);
  DrillTree()->SetItemFocused(right);
  EXPECT_EQ(right->ImageIndex(), 1);
}

// --- The drill follows card changes ---

TEST_F(CardWindowTest, DrillPlaysTheCardOfItsCandidateAfterACardIsAdded) {
  ASSERT_NO_FATAL_FAILURE(StartShown());
  Click("tbNewRec");
  Edit("ElEdit1")->SetText(QStringLiteral("aaaa"));
  Edit("ElEdit2")->SetText(QStringLiteral("zzz"));
  Click("tbAddRec");
  ASSERT_TRUE(Has(u"aaaa"));
  EXPECT_TRUE(Form->State().CardLists.WordLists()[0].contains(QStringLiteral("aaaa")));
  ShowBySearch(QStringLiteral("book"));

  Button(64)->click();
  for (int round = 0; round < 5; ++round) {
    if (round > 0)
      Form->Drill().NextDrillWord();
    TElXTreeItem* top = DrillTree()->Item(0);
    ASSERT_NE(top, nullptr);
    for (int k = 0; k < top->Count(); ++k) {
      TElXTreeItem* row = top->Children(k);
      DrillTree()->SetItemFocused(row);
      qobject_cast<TElCellButton*>(row->CellControl(4))->Click();
      TCardContent played;
      ASSERT_TRUE(ReadCardContent(Dictionary(), Dictionary().RecNo(), played));
      EXPECT_EQ(ListEntryText(played.Translation), HtmlToPlainText(row->CellText(2)));
    }
  }
  // The card on screen is still the one shown.
  EXPECT_EQ(Form->State().CurrentCard.Key(), u"book");
}

// --- Long commands keep their dictionary ---

// Another language's document and a source dictionary of 40 cards for the import.
class LongCommandTest : public CardWindowTest {
protected:
  void SetUp() override {
    CardWindowTest::SetUp();
    French = ExeDirPath + QStringLiteral("store/fr/une.txt");
    WriteUtf16(French, QStringLiteral("Bonjour le monde"));
    TDBQuarrin source;
    OpenStorePair(source, ExeDirPath + QStringLiteral("other/"), QStringLiteral("en"), QStringLiteral("Src"));
    for (int i = 0; i < 40; ++i)
      ASSERT_TRUE(AddCardRecord(source, QStringLiteral("zz%1").arg(i, 2, 10, QLatin1Char('0')).toStdU16String(),
                                BuildCard("x", 1252, "", u"[]")));
    ASSERT_NO_FATAL_FAILURE(StartShown());
    // The bulk commands belong to the editing mode.
    Click("tbRedirect");
    ASSERT_TRUE(Control<TElToolButton>("ConvBtn")->isEnabled());
  }
  // Runs Command, which lets messages run; the first message run tries Interrupt.
  void During(const std::function<void()>& Command, const std::function<void()>& Interrupt) {
    bool tried = false;
    QTimer::singleShot(0, Form.get(), [&] {
      tried = true;
      Interrupt();
    });
    Command();
    EXPECT_TRUE(tried);
  }
  int FrenchCards() {
    TDBQuarrin french;
    OpenStorePair(french, ExeDirPath, QStringLiteral("fr"), QStringLiteral("Common (FR)"));
    return french.RecordCount();
  }
  QString StatusWord() const { return Control<TElStatusBar>("ElStatusBar1")->Panels(1).Text(); }

  QString French;
  // As in the program: the engines' long loops let window messages run.
  TEngineHooks Hooks;
};

TEST_F(LongCommandTest, OpenAndRecentFilesWaitForTheImport) {
  const int count = Dictionary().RecordCount();
  TFileDialog::setNextFileName(ExeDirPath + QStringLiteral("other/store/en"));
  During([&] { Click("ConvBtn"); },
         [&] {
           TFileDialog::setNextFileName(French, 3);
           Form->MenuItem(QStringLiteral("smiOpen"))->Click();
           Form->Documents().OpenRecentDocument(French);
         });
  EXPECT_EQ(Dictionary().DatabaseName(), u"Common (EN)");
  EXPECT_EQ(Dictionary().RecordCount(), count + 40);
  EXPECT_EQ(FrenchCards(), 0);
  EXPECT_FALSE(StatusWord().isEmpty());
  // Once it has ended, the document opens.
  TFileDialog::setNextFileName(French, 3);
  Form->MenuItem(QStringLiteral("smiOpen"))->Click();
  EXPECT_EQ(Dictionary().DatabaseName(), u"Common (FR)");
}

TEST_F(LongCommandTest, OpenAndNewWaitForTheExtension) {
  const int count = Dictionary().RecordCount();
  const QString text = Form->State().TopEditor->GetDocumentText();
  ASSERT_FALSE(text.isEmpty());
  During([&] { Click("tbExtendDB"); },
         [&] {
           TFileDialog::setNextFileName(French, 3);
           Form->MenuItem(QStringLiteral("smiOpen"))->Click();
           Form->MenuItem(QStringLiteral("smiNew"))->Click();
         });
  EXPECT_EQ(Dictionary().DatabaseName(), u"Common (EN)");
  EXPECT_GE(Dictionary().RecordCount(), count);
  EXPECT_EQ(FrenchCards(), 0);
  EXPECT_EQ(Form->State().TopEditor->GetDocumentText(), text);
  EXPECT_FALSE(StatusWord().isEmpty());
}

TEST_F(LongCommandTest, OpenWaitsForASoundDecode) {
  ShowBySearch(QStringLiteral("book"));
  Control<TElFileNameEdit>("ElFileNameEdit1")->SetFileName(Fixture("tone_22k.ogg"));
  TMessageBox::setNextAnswer(QMessageBox::Ok);
  During([&] { Click("tbAddSound"); },
         [&] {
           TFileDialog::setNextFileName(French, 3);
           Form->MenuItem(QStringLiteral("smiOpen"))->Click();
         });
  EXPECT_EQ(Dictionary().DatabaseName(), u"Common (EN)");
  EXPECT_EQ(FrenchCards(), 0);
  EXPECT_FALSE(StatusWord().isEmpty());
  // The decoded sound went to the card it was chosen for.
  EXPECT_GT(Stored(u"book").Sound.size(), 100u);
  EXPECT_EQ(Form->State().CurrentCard.Key(), u"book");
}

}  // namespace

namespace {

// --- Every view shows the card on screen; a question acts on the card it named ---

// Answers the prompt dialog's boxes as a user who takes a while: the boxes really open,
// and while the first one is open Meanwhile runs (timer ticks, other handlers); then each
// box is answered with Answer (or its only button), its text kept.
class TLateAnswers {
public:
  TLateAnswers(QMessageBox::StandardButton Answer, std::function<void()> Meanwhile)
      : FAnswer(Answer), FMeanwhile(std::move(Meanwhile)) {
    // The boxes open for real, not answered by the seam's default.
    TMessageBox::setDefaultAnswer(QMessageBox::NoButton);
    QObject::connect(&FPoll, &QTimer::timeout, [this] { Poll(); });
    FPoll.start(5);
  }
  ~TLateAnswers() { TMessageBox::setDefaultAnswer(QMessageBox::Cancel); }
  TLateAnswers(const TLateAnswers&) = delete;
  TLateAnswers& operator=(const TLateAnswers&) = delete;
  QStringList Texts;

private:
  void Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || FBusy)
      return;
    FBusy = true;
    Texts.append(box->text());
    if (FMeanwhile)
      std::exchange(FMeanwhile, nullptr)();
    QAbstractButton* button = box->button(FAnswer) ? box->button(FAnswer) : box->buttons().value(0);
    button->click();
    FBusy = false;
  }
  QMessageBox::StandardButton FAnswer;
  std::function<void()> FMeanwhile;
  QTimer FPoll;
  bool FBusy = false;
};

// A text whose words are cards of the starter dictionary, to step through.
class OnScreenTest : public CardWindowTest {
protected:
  void SetUp() override {
    CardWindowTest::SetUp();
    WriteUtf16(ExeDirPath + QStringLiteral("store/en/Collection of clever thoughts.txt"),
               QStringLiteral("garden water house window"));
    ASSERT_NO_FATAL_FAILURE(StartShown());
  }
  TCurrentCard& OnScreen() const { return Form->State().CurrentCard; }
  // Stepping ticks, as the running timer gives them; the card on screen follows the words.
  void Steps(int n) const {
    for (int i = 0; i < n; ++i)
      emit Form->Reading().TimerStep().Timer();
  }
  bool Enabled(const char* button) const { return Control<TElToolButton>(button)->isEnabled(); }
  // The card pages' tool bar fits a stored card (or none): everything but Add.
  void ExpectButtonsOfAStoredCard() const {
    for (const char* button : {"tbNewRec", "tbFirstRec", "tbNextRec", "tbUpdateRec", "tbDelRec"})
      EXPECT_TRUE(Enabled(button)) << button;
    EXPECT_FALSE(Enabled("tbAddRec"));
  }
  QString Document(const char* folder, const char* name, const QString& text) const {
    const QString path = ExeDirPath + QStringLiteral("store/") + QLatin1String(folder) + QLatin1Char('/') +
                         QLatin1String(name);
    QDir().mkpath(QFileInfo(path).path());
    WriteUtf16(path, text);
    return path;
  }
  int GermanCards() const {
    TDBQuarrin german;
    OpenStorePair(german, ExeDirPath, QStringLiteral("de"), QStringLiteral("Common (DE)"));
    return german.RecordCount();
  }
  TCardContent English(const std::u16string& key) const {
    TDBQuarrin english;
    OpenStorePair(english, ExeDirPath, QStringLiteral("en"), QStringLiteral("Common (EN)"));
    TCardContent card;
    const int index = FindCardByKey(english, key);
    if (index >= 0)
      ReadCardContent(english, index, card);
    return card;
  }
};

enum class TAsked { WordListRow, CardPagesUpdate, CardPagesRemove };

std::string AskedName(const ::testing::TestParamInfo<TAsked>& info) {
  static const char* const names[] = {"WordListRow", "CardPagesUpdate", "CardPagesRemove"};
  return names[static_cast<int>(info.param)];
}

class LateAnswerTest : public OnScreenTest, public ::testing::WithParamInterface<TAsked> {};

// The question stays open while the reading steps on and changes the card on screen; the
// answer acts on the card the question named.
TEST_P(LateAnswerTest, ActsOnTheCardItNamed) {
  const TCardContent book = Stored(u"book");
  const TCardContent garden = Stored(u"garden");
  const int count = Dictionary().RecordCount();
  Click("tbReadStep");
  Steps(1);
  ASSERT_EQ(OnScreen().Key(), u"garden");
  QStringList seen;
  const auto meanwhile = [&] {
    Steps(2);
    seen.append(QString::fromStdU16String(OnScreen().Key()));
    RunUntil([] { return false; }, 50);
  };
  QStringList boxes;
  if (GetParam() == TAsked::WordListRow) {
    // The reading steps on while the list is edited.
    Button(52)->click();
    TElXTreeItem* row = CardRow(QStringLiteral("book"));
    ASSERT_NE(row, nullptr);
    ASSERT_NO_FATAL_FAILURE(EditCell(row, 3, QStringLiteral("livre")));
    WordTree()->SetItemFocused(row);
    TLateAnswers answers(QMessageBox::Ok, meanwhile);
    Button(62)->click();
    boxes = answers.Texts;
  } else {
    Click("tbRedirect");
    ShowBySearch(QStringLiteral("book"));
    ASSERT_EQ(Edit("ElEdit1")->Text(), QStringLiteral("book"));
    TLateAnswers answers(QMessageBox::Ok, meanwhile);
    if (GetParam() == TAsked::CardPagesUpdate) {
      Edit("ElEdit2")->SetText(QStringLiteral("livre"));
      Click("tbUpdateRec");
    } else {
      Click("tbDelRec");
    }
    boxes = answers.Texts;
  }
  ASSERT_FALSE(seen.isEmpty());
  EXPECT_NE(seen[0], QStringLiteral("book")) << "another card came on screen meanwhile";
  if (GetParam() == TAsked::CardPagesRemove) {
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Remove current record ''book''?")});
    EXPECT_FALSE(Has(u"book"));
    EXPECT_EQ(Dictionary().RecordCount(), count - 1);
  } else {
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Update record ''book''?")});
    EXPECT_EQ(Stored(u"book").Translation, QStringLiteral("livre"));
    EXPECT_TRUE(Stored(u"book").Sound == book.Sound);
    EXPECT_EQ(Dictionary().RecordCount(), count);
  }
  // The cards the reading showed meanwhile are as they were.
  for (const std::u16string key : {u"garden", u"water", u"house"})
    EXPECT_TRUE(Has(key)) << QString::fromStdU16String(key).toStdString();
  EXPECT_EQ(Stored(u"garden").Translation, garden.Translation);
}

INSTANTIATE_TEST_SUITE_P(Questions, LateAnswerTest,
                         ::testing::Values(TAsked::WordListRow, TAsked::CardPagesUpdate, TAsked::CardPagesRemove),
                         AskedName);

// Entering editing shows the card on screen, not the drill's word that played last.
TEST_F(OnScreenTest, EditingShowsTheCardOnScreenAfterTheDrillPlayedAWord) {
  Click("tbRedirect");
  ShowBySearch(QStringLiteral("book"));
  Click("tbRedirect");
  Button(64)->click();
  for (int i = 0; i < 100 && Form->Drill().DrillWord() == QStringLiteral("book"); ++i)
    Form->Drill().NextDrillWord();
  ASSERT_NE(Form->Drill().DrillWord(), QStringLiteral("book"));
  Button(66)->click();
  Click("tbRedirect");
  EXPECT_EQ(Edit("ElEdit1")->Text(), QStringLiteral("book"));
  EXPECT_EQ(OnScreen().Key(), u"book");
  EXPECT_EQ(Control<TElStatusBar>("ElStatusBar1")->Panels(0).Text(),
            QStringLiteral("#%1").arg(FindCardByKey(Dictionary(), u"book") + 1));
}

// The new-card state ends when another card or another dictionary comes on screen; the
// buttons fit the card on screen.
enum class TLeaveNew { ReadingAndBack, AnotherDocument };

class LeaveNewCardTest : public OnScreenTest, public ::testing::WithParamInterface<TLeaveNew> {};

TEST_P(LeaveNewCardTest, ButtonsFitTheCardOnScreen) {
  const QString other = Document("en", "other.txt", QStringLiteral("book"));
  Click("tbRedirect");
  ShowBySearch(QStringLiteral("book"));
  Click("tbNewRec");
  Edit("ElEdit1")->SetText(QStringLiteral("flurbix"));
  ASSERT_TRUE(Enabled("tbAddRec"));
  if (GetParam() == TLeaveNew::ReadingAndBack) {
    Click("tbRedirect");
    Click("tbRedirect");
  } else {
    Form->Documents().OpenRecentDocument(other);
  }
  EXPECT_TRUE(OnScreen().IsStored());
  EXPECT_EQ(Edit("ElEdit1")->Text(), OnScreen().HeadWord());
  ExpectButtonsOfAStoredCard();
  // Update stores the card shown, and nothing else.
  const int count = Dictionary().RecordCount();
  const std::u16string key = OnScreen().Key();
  Edit("ElEdit2")->SetText(QStringLiteral("changed"));
  TMessageBox::setNextAnswer(QMessageBox::Ok);
  Click("tbUpdateRec");
  EXPECT_EQ(Stored(key).Translation, QStringLiteral("changed"));
  EXPECT_EQ(Dictionary().RecordCount(), count);
  EXPECT_FALSE(Has(u"flurbix"));
}

INSTANTIATE_TEST_SUITE_P(Leave, LeaveNewCardTest,
                         ::testing::Values(TLeaveNew::ReadingAndBack, TLeaveNew::AnotherDocument),
                         [](const ::testing::TestParamInfo<TLeaveNew>& leave) {
                           return std::string(leave.param == TLeaveNew::ReadingAndBack ? "ReadingAndBack"
                                                                                       : "AnotherDocument");
                         });

// The word list and the drill are snapshots of one dictionary: another dictionary (or none)
// empties them, and a row never goes into another dictionary.
TEST_F(OnScreenTest, AnotherDictionaryEmptiesTheListsAndNoRowGoesIntoIt) {
  const QString english = ExeDirPath + QStringLiteral("store/en/Collection of clever thoughts.txt");
  const QString german = Document("de", "eins.txt", QStringLiteral("Garten Wasser"));
  const QString none = Document("xx", "none.txt", QStringLiteral("garden"));
  const auto build = [&] {
    Button(52)->click();
    Button(64)->click();
    ASSERT_NE(CardRow(QStringLiteral("book")), nullptr);
    ASSERT_GT(DrillTree()->ItemCount(), 1);
  };
  ASSERT_NO_FATAL_FAILURE(build());
  Form->Documents().OpenRecentDocument(german);
  ASSERT_EQ(Dictionary().DatabaseName(), u"Common (DE)");
  EXPECT_EQ(WordTree()->ItemCount(), 0);
  EXPECT_EQ(DrillTree()->ItemCount(), 0);
  EXPECT_TRUE(Button(52)->isEnabled());
  EXPECT_TRUE(Button(64)->isEnabled());
  Button(62)->click();
  EXPECT_EQ(GermanCards(), 0);

  // A row's question answered after another dictionary opened: nothing goes anywhere.
  Form->Documents().OpenRecentDocument(english);
  ASSERT_NO_FATAL_FAILURE(build());
  const TCardContent book = Stored(u"book");
  TElXTreeItem* row = CardRow(QStringLiteral("book"));
  ASSERT_NO_FATAL_FAILURE(EditCell(row, 3, QStringLiteral("Buch")));
  WordTree()->SetItemFocused(row);
  {
    TLateAnswers answers(QMessageBox::Ok, [&] { Form->Documents().OpenRecentDocument(german); });
    Button(62)->click();
    EXPECT_EQ(answers.Texts,
              (QStringList{QStringLiteral("Update record ''book''?"),
                           QStringLiteral("The record ''book'' has changed or is gone meanwhile: nothing was changed.")}));
  }
  EXPECT_EQ(GermanCards(), 0);
  EXPECT_EQ(English(u"book").Translation, book.Translation);
  EXPECT_EQ(WordTree()->ItemCount(), 0);

  // A folder of no language closes the dictionary: no card on screen, empty lists.
  Form->Documents().OpenRecentDocument(english);
  ASSERT_NO_FATAL_FAILURE(build());
  Form->Documents().OpenRecentDocument(none);
  EXPECT_EQ(OnScreen().Kind(), TCurrentCard::ckNone);
  EXPECT_EQ(Edit("ElEdit1")->Text(), QString());
  EXPECT_EQ(Edit("ElEdit2")->Text(), QString());
  EXPECT_EQ(WordTree()->ItemCount(), 0);
  EXPECT_EQ(DrillTree()->ItemCount(), 0);
  Button(64)->click();
  EXPECT_EQ(DrillTree()->ItemCount(), 0);
}

}  // namespace
