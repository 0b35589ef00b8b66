// The card pages: showing the current card of the working dictionary with its sound,
// editing the dictionary card by card, the search box and the IPA keyboard.

#include "app/cards/CardPages.h"



#include "app/base/CurrentCard.h"
#include "app/core/CardBlob.h"
#include "app/graphics/GraphicsConvert.h"
#include "app/graphics/uresource.h"
#include "app/base/AppState.h"
#include "app/base/CardEditor.h"
#include "app/base/MainServices.h"
#include "dictionary/DBQuarrin.h"
#include "platform/ui/DesignedForm.h"
#include "platform/ui/ElBiProgressBar.h"
#include "platform/ui/ElEdit.h"
#include "platform/ui/ElFileNameEdit.h"
#include "platform/ui/ElHTMLLabel.h"
#include "platform/ui/ElHTMLPanel.h"
#include "platform/ui/ElPanel.h"
#include "platform/ui/ElPageControl.h"
#include "platform/ui/ElPromptDialog.h"
#include "platform/ui/ElToolbar.h"
#include "platform/ui/Timer.h"
#include "ui_uorv_cardpanel.h"
#include "ui_uorv_cardtranscription.h"
#include "ui_uorv_cardword.h"

TCardPages::TCardPages(TAppState& State, TMainServices& Services, const TCardControls& Controls)
    : FState(State),
      FServices(Services),
      FControls(Controls),
      FPanel(std::make_unique<Ui::CardPanel>()),
      FWordPage(std::make_unique<Ui::CardWordPage>()),
      FTranscriptionPage(std::make_unique<Ui::CardTranscriptionPage>()),
      FEditor(State, Services, Controls.PromptDialog) {
  MakePages();
  // The level meter follows the card sound.
  ConnectControls();
}

void TCardPages::MakePages() {
  FPanel->setupUi(FControls.Panel);
  FWordPage->setupUi(FPanel->ElTabSheet1);
  FTranscriptionPage->setupUi(FPanel->ElTabSheet2);
  RunHandler([this] {
    FToolImages = LoadImageListResource("ImageList1");
    ApplyDesignedValues(FControls.Panel, {{{QStringLiteral("ImageList1"), FToolImages.Pixmaps()}}, {}});
    // Grey pictures for the disabled buttons.
    FPanel->ElToolbar2->SetDisabledImages(MakeGrayImageList(FToolImages, 1).Pixmaps());
  });
  FButtons = {FPanel->tbExtendDB, FPanel->tbNewRec,  FPanel->tbAddRec,    FPanel->tbFirstRec, FPanel->tbPriorRec,
              FPanel->tbNextRec,  FPanel->tbLastRec, FPanel->tbUpdateRec, FPanel->tbDelRec,   FPanel->tbDelAllRecs};
  const std::array<TElTabSheet*, 3> sheets = {FPanel->ElTabSheet1, FPanel->ElTabSheet2, FPanel->ElTabSheet3};
  for (size_t i = 0; i < sheets.size(); ++i)
    sheets[i]->SetTag(static_cast<int>(i));
  FPanel->ElTabSheet1->SetImageIndex(0);
  FPanel->ElHTMLLabel1->SetCaption(QStringLiteral(
      "<html><img src=\"Image1\"><b><font name=\"Microsoft Sans Serif\" color=\"#00455C\" size=\"14\">"
      "Dictionary search:</font></b>"));
  // The IPA keyboard: button 1 + i shows IpaSymbols[i].
  for (int i = 0; i < kSymbolCount; ++i)
    if (auto* button = FPanel->ElPageControl1->findChild<TElToolButton*>(QStringLiteral("ElToolButton%1").arg(1 + i))) {
      button->SetShadowedText(true);
      button->SetCaption(SymbolCaption(IpaSymbols[static_cast<size_t>(i)]));
    }
  // The card and search edits start empty.
  for (TElEdit* edit : {FWordPage->ElEdit1, FWordPage->ElEdit2, FPanel->ElEdit4}) {
    edit->SetSelection(0, 0);
    edit->Clear();
  }
}

TElEdit* TCardPages::HeadWordEdit() const { return FWordPage->ElEdit1; }
TElEdit* TCardPages::TranslationEdit() const { return FWordPage->ElEdit2; }
TElEdit* TCardPages::TranscriptionEdit() const { return FTranscriptionPage->ElEdit3; }
TElEdit* TCardPages::SearchEdit() const { return FPanel->ElEdit4; }
TElPageControl* TCardPages::Pages() const { return FPanel->ElPageControl1; }
TElTabSheet* TCardPages::WordSheet() const { return FPanel->ElTabSheet1; }
TElTabSheet* TCardPages::SoundSheet() const { return FPanel->ElTabSheet3; }
TElHTMLLabel* TCardPages::SearchLabel() const { return FPanel->ElHTMLLabel1; }
TElToolButton* TCardPages::Button(TCardButton Index) const { return FButtons[static_cast<size_t>(Index)]; }

void TCardPages::SetTabPictures(const TImageList& Pictures) {
  Pages()->SetImages(Pictures.Pixmaps());
  for (int i = 0; i < Pages()->count(); ++i)
    if (auto* sheet = qobject_cast<TElTabSheet*>(Pages()->widget(i)))
      sheet->SetImageIndex(i);
}

void TCardPages::FitToReadingPage(int Width) {
  TElEdit* transcription = FTranscriptionPage->ElEdit3;
  transcription->resize(Width - 16, transcription->height());
}

void TCardPages::ShowWordPage() {
  if (Pages()->ActivePage() != WordSheet())
    Pages()->SetActivePage(WordSheet());
}

void TCardPages::ConnectControls() {
  const TWindowLife& life = FState.Life;
  using Handler = void (TCardPages::*)();
  const std::pair<TCardButton, Handler> buttons[] = {
      {cbExtendDB, &TCardPages::ExtendRequested},
      {cbNewRec, &TCardPages::tbNewRecClick},       {cbAddRec, &TCardPages::tbAddRecClick},
      {cbFirstRec, &TCardPages::tbFirstRecClick},   {cbPriorRec, &TCardPages::tbPriorRecClick},
      {cbNextRec, &TCardPages::tbNextRecClick},     {cbLastRec, &TCardPages::tbLastRecClick},
      {cbUpdateRec, &TCardPages::tbUpdateRecClick}, {cbDelRec, &TCardPages::tbDelRecClick},
      {cbDelAllRecs, &TCardPages::tbDelAllRecsClick},
  };
  for (const auto& [index, handler] : buttons)
    life.ConnectClick(FButtons[static_cast<size_t>(index)], &FContext, this, handler);
  if (FPanel->ElEdit4)
    QObject::connect(FPanel->ElEdit4, &TElEdit::Change, &FContext, life.Handler([this] { ElEdit4Change(); }));
  // The transcription page's keyboard: button 1 + i types IpaSymbols[i].
  for (int i = 0; FPanel->ElPageControl1 && i < kSymbolCount; ++i)
    if (auto* button = FPanel->ElPageControl1->findChild<TElToolButton*>(QStringLiteral("ElToolButton%1").arg(1 + i)))
      QObject::connect(button, &QAbstractButton::clicked, &FContext, life.Handler([this, i] { ElToolButton1Click(i); }));
}

TCardPages::~TCardPages() { FState.Player.StopSound(); }

// --- Showing ---

void TCardPages::ShowCard(TCardPart Part) {
  TCurrentCard& current = FState.CurrentCard;
  try {
    current.TakeCursorCard();
    const TCardContent& card = current.Card();
    const bool all = Part == cpAll;
    if (all || Part == cpHeadWord || Part > cpTranscriptionSound)
      FWordPage->ElEdit1->SetText(current.HeadWord());
    if (all || Part == cpTranslation)
      FWordPage->ElEdit2->SetText(card.Translation);
    if (all || Part == cpTranscription || Part == cpTranscriptionSound)
      FTranscriptionPage->ElEdit3->SetText(current.IsStored() ? card.Transcription : QStringLiteral("[]"));
    if (all || Part == cpSound || Part == cpTranscriptionSound) {
      LoadCardSound(card.Sound);
      if (Part != cpTranscriptionSound)
        emit CardSoundShown();
    }
  } catch (...) {
    ShowRecordNumber();
    throw;
  }
  ShowRecordNumber();
  FEditor.LogDigest("hashsum#4", FState.Player.CardSound());
}

void TCardPages::ShowCardAt(int Index, TCardPart Part) {
  FState.Quarrin1.MoveTo(Index);
  ShowCard(Part);
}

void TCardPages::LoadCardSound(const std::string& Sound) {
  TCardPlayer& player = FState.Player;
  if (!player.LoadCardSound(Sound))
    return;
  FEditor.LogDigest("hashsum#3", player.CardSound());
}

void TCardPages::ClearCard() {
  FWordPage->ElEdit1->Clear();
  FWordPage->ElEdit2->Clear();
  FTranscriptionPage->ElEdit3->SetText(QStringLiteral("[]"));
}

void TCardPages::ShowFirstCard() {
  FState.CardLists.LoadWordLists();
  if (FState.Quarrin1.RecordCount() > 0) {
    FState.Quarrin1.MoveTo(0);
    ShowCard(cpAll);
  } else {
    FState.CurrentCard.Clear();
    ClearCard();
  }
}

void TCardPages::DictionaryClosed() {
  FState.CardLists.ClearWordLists();
  ClearCard();
}

void TCardPages::ShowRecordNumber() {
  const int count = FState.Quarrin1.RecordCount();
  FServices.SetStatusText(0, QStringLiteral("#%1").arg(count > 0 ? FState.Quarrin1.RecNo() + 1 : 0));
}

// --- Editing ---

bool TCardPages::SetCardButtons(bool Normal) {
  for (int i = 0; i < kCardButtonCount; ++i)
    if (TElToolButton* button = FButtons[static_cast<size_t>(i)])
      button->setEnabled((i == cbAddRec) != Normal);
  return true;
}

bool TCardPages::TakeFields(QString& HeadWord, QString& Translation, QString& Transcription, std::string& Sound) {
  // A refused new card stays in the new-card state, with the fields as typed.
  if (!TCardEditor::FitsOneCodePage(FWordPage->ElEdit2->Text())) {
    FEditor.Notice(5, true);
    FWordPage->ElEdit2->SetSelection(0, 0);
    return false;
  }
  HeadWord = FWordPage->ElEdit1->Text();
  Translation = FWordPage->ElEdit2->Text();
  Transcription = FTranscriptionPage->ElEdit3->Text();
  Sound.clear();
  // The import of a chosen file gives the card on screen its sound.
  if (FControls.ImportChosenSound && !FControls.ImportChosenSound())
    return false;
  // The card's own sound, also when card sounds were off and it was not loaded; a new
  // card has only the sound chosen for it.
  Sound = FState.CurrentCard.Sound();
  return true;
}

void TCardPages::tbNewRecClick() {
  // A new card has no sound of its own until one is chosen for it.
  FState.Player.UnloadCardSound(false);
  FState.CurrentCard.BeginNew();
  // The head word is typed first, so its page comes to the front.
  if (FPanel->ElPageControl1 && FPanel->ElTabSheet1 && FPanel->ElPageControl1->ActivePage() != FPanel->ElTabSheet1)
    FPanel->ElPageControl1->SetActivePage(FPanel->ElTabSheet1);
  SetCardButtons(false);
  ClearCard();
  for (TElEdit* edit : {FWordPage->ElEdit1, FWordPage->ElEdit2, FTranscriptionPage->ElEdit3})
    edit->SetSelection(0, 0);
  FWordPage->ElEdit1->Editor()->setFocus();
}

void TCardPages::tbAddRecClick() {
  QString headWord, translation, transcription;
  std::string sound;
  if (!TakeFields(headWord, translation, transcription, sound))
    return;
  if (!FEditor.AddCard(headWord, translation, transcription, sound))
    return;
  ShowCard(cpAll);
  SetCardButtons(true);
}

void TCardPages::tbUpdateRecClick() {
  // A new card is stored by Add only.
  if (FState.CurrentCard.IsNew())
    return;
  QString headWord, translation, transcription;
  std::string sound;
  if (!TakeFields(headWord, translation, transcription, sound))
    return;
  TCurrentCard& current = FState.CurrentCard;
  const int place = current.Locate() ? FState.Quarrin1.RecNo() : -1;
  if (FEditor.UpdateCard(headWord, translation, transcription, sound) && place >= 0) {
    // The card that now holds the updated card's place is shown.
    FState.Quarrin1.MoveTo(std::min(place, FState.Quarrin1.RecordCount() - 1));
    ShowCard(cpAll);
    return;
  }
  // Nothing stored: the card on screen shows as stored.
  if (current.Locate() || FState.Quarrin1.RecordCount() == 0)
    ShowCard(cpAll);
}

// The steps go from the card on screen, wherever plays have moved the cursor since.
void TCardPages::tbFirstRecClick() {
  FState.CurrentCard.Locate();
  if (FState.Quarrin1.First()) ShowCard(cpAll);
}
void TCardPages::tbPriorRecClick() {
  FState.CurrentCard.Locate();
  if (FState.Quarrin1.Prior()) ShowCard(cpAll);
}
void TCardPages::tbNextRecClick() {
  FState.CurrentCard.Locate();
  if (FState.Quarrin1.Next()) ShowCard(cpAll);
}
void TCardPages::tbLastRecClick() {
  FState.CurrentCard.Locate();
  if (FState.Quarrin1.Last()) ShowCard(cpAll);
}

void TCardPages::tbDelRecClick() {
  if (FState.Quarrin1.RecordCount() < 1) {
    FEditor.Notice(1, true);
    return;
  }
  // The card on screen, by its own head word: the field may hold an edit not saved.
  TCurrentCard& current = FState.CurrentCard;
  if (!current.IsStored())
    return;
  if (FEditor.Ask(2, false, current.HeadWord()) && current.Remove())
    ShowCard(cpAll);
}

void TCardPages::tbDelAllRecsClick() {
  if (FState.Quarrin1.RecordCount() < 1) {
    FEditor.Notice(1, true);
    return;
  }
  if (FEditor.Ask(3, false)) {
    FState.CurrentCard.RemoveAll();
    ShowCard(cpAll);
  }
}

void TCardPages::ElToolButton1Click(int Index) {
  if (Index >= 0 && Index < kSymbolCount)
    FTranscriptionPage->ElEdit3->InsertText(QString(QChar(IpaSymbols[static_cast<size_t>(Index)])));
}

void TCardPages::ElEdit4Change() {
  const QString text = FPanel->ElEdit4->Text();
  TDBQuarrin& dictionary = FState.Quarrin1;
  if (text.isEmpty() || dictionary.RecordCount() == 0)
    return;
  dictionary.MoveTo(dictionary.FindNearest(text.toStdU16String(), dictionary.RecordCount()));
  ShowCard(cpAll);
}

// --- Helpers ---

