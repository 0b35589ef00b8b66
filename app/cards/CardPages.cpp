// The card pages: showing the current card of the working dictionary with its sound,
// editing the dictionary card by card, the search box and the IPA keyboard.

#include "app/cards/CardPages.h"

#include <algorithm>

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
  ConnectControls();
  // The pages are a view of the card on screen.
  QObject::connect(&State.CurrentCard, &TCurrentCard::Changed, &FContext, [this](TCardPart part) { CardChanged(part); });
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

void TCardPages::CardChanged(TCardPart Part) {
  const TCurrentCard& current = FState.CurrentCard;
  // The buttons fit the card on screen: a new card is only added.
  SetCardButtons(!current.IsNew());
  if (current.IsNew()) {
    ClearCard();
    return;
  }
  try {
    const TCardContent& card = current.Card();
    const bool all = Part == cpAll;
    if (all || Part == cpHeadWord || Part > cpTranscriptionSound)
      FWordPage->ElEdit1->SetText(current.HeadWord());
    if (all || Part == cpTranslation)
      FWordPage->ElEdit2->SetText(card.Translation);
    if (all || Part == cpTranscription || Part == cpTranscriptionSound)
      FTranscriptionPage->ElEdit3->SetText(current.IsStored() ? card.Transcription : QStringLiteral("[]"));
    // The card player has loaded the sound of a sound part.
    if ((all || Part == cpSound || Part == cpTranscriptionSound) && FState.Player.CardSound().Size() > 0)
      FEditor.LogDigest("hashsum#3", FState.Player.CardSound());
  } catch (...) {
    ShowRecordNumber();
    throw;
  }
  ShowRecordNumber();
  FEditor.LogDigest("hashsum#4", FState.Player.CardSound());
}


void TCardPages::ShowCardAt(int Index, TCardPart Part) {
  try {
    FState.CurrentCard.Show(Index, Part);
  } catch (...) {
    // The card that could not be read keeps its number on the status bar.
    FServices.SetStatusText(0, QStringLiteral("#%1").arg(Index + 1));
    throw;
  }
}

void TCardPages::ClearCard() {
  FWordPage->ElEdit1->Clear();
  FWordPage->ElEdit2->Clear();
  FTranscriptionPage->ElEdit3->SetText(QStringLiteral("[]"));
}

void TCardPages::ShowFirstCard() { FState.CurrentCard.DictionaryOpened(); }

void TCardPages::DictionaryClosed() { FState.CurrentCard.DictionaryClosed(); }

void TCardPages::ShowRecordNumber() {
  int count = 0;
  try {
    count = FState.Quarrin1.RecordCount();
  } catch (const EInOutError&) {
    // No dictionary open.
  }
  const int index = FState.CurrentCard.LastRecNo();
  FServices.SetStatusText(0, QStringLiteral("#%1").arg(count > 0 && index >= 0 ? index + 1 : 0));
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
  // The head word is typed first, so its page comes to the front.
  if (FPanel->ElPageControl1 && FPanel->ElTabSheet1 && FPanel->ElPageControl1->ActivePage() != FPanel->ElTabSheet1)
    FPanel->ElPageControl1->SetActivePage(FPanel->ElTabSheet1);
  // The pages follow: empty fields, only Add; a new card has no sound of its own until
  // one is chosen for it.
  FState.CurrentCard.BeginNew();
  for (TElEdit* edit : {FWordPage->ElEdit1, FWordPage->ElEdit2, FTranscriptionPage->ElEdit3})
    edit->SetSelection(0, 0);
  FWordPage->ElEdit1->Editor()->setFocus();
}

void TCardPages::tbAddRecClick() {
  QString headWord, translation, transcription;
  std::string sound;
  if (!TakeFields(headWord, translation, transcription, sound))
    return;
  // An added card becomes the card on screen, and the pages follow.
  FEditor.AddCard(headWord, translation, transcription, sound);
}

void TCardPages::tbUpdateRecClick() {
  // A new card is stored by Add only.
  TCurrentCard& current = FState.CurrentCard;
  if (current.IsNew())
    return;
  // The question names the card on screen as it is now.
  const TCardName target = current.Name();
  const int place = current.Find();
  QString headWord, translation, transcription;
  std::string sound;
  if (!TakeFields(headWord, translation, transcription, sound))
    return;
  if (FEditor.UpdateCard(target, headWord, translation, transcription, sound)) {
    // The card that now holds the updated card's place is shown.
    const int count = FState.Quarrin1.RecordCount();
    const int shown = count > 0 && place >= 0 ? std::min(place, count - 1) : current.LastRecNo();
    if (shown != current.LastRecNo())
      current.Show(shown, cpAll);
    return;
  }
  // Nothing stored: the card on screen shows as stored.
  current.ShowAgain(cpAll);
}

// The steps go from the card on screen, wherever plays have moved the cursor since.
void TCardPages::StepFromCard(int Step) {
  TCurrentCard& current = FState.CurrentCard;
  const int count = FState.Quarrin1.RecordCount();
  if (count == 0)
    return;
  const int at = current.Find();
  const int from = at >= 0 ? at : std::clamp(current.LastRecNo(), 0, count - 1);
  int to = from;
  switch (Step) {
    case kFirst: to = 0; break;
    case kLast: to = count - 1; break;
    default: to = std::clamp(from + Step, 0, count - 1); break;
  }
  if (to != from || at < 0)
    ShowCardAt(to, cpAll);
}
void TCardPages::tbFirstRecClick() { StepFromCard(kFirst); }
void TCardPages::tbPriorRecClick() { StepFromCard(-1); }
void TCardPages::tbNextRecClick() { StepFromCard(1); }
void TCardPages::tbLastRecClick() { StepFromCard(kLast); }

void TCardPages::tbDelRecClick() {
  if (FState.Quarrin1.RecordCount() < 1) {
    FEditor.Notice(1, true);
    return;
  }
  // The card on screen, by its own head word: the field may hold an edit not saved. The
  // answer removes that card, whatever came on screen meanwhile; the pages follow.
  const TCardName target = FState.CurrentCard.Name();
  if (!target.Key.empty())
    FEditor.RemoveCard(target);
}

void TCardPages::tbDelAllRecsClick() {
  if (FState.Quarrin1.RecordCount() < 1) {
    FEditor.Notice(1, true);
    return;
  }
  if (FEditor.Ask(3, false))
    FState.CurrentCard.RemoveAll();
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
  ShowCardAt(dictionary.FindNearest(text.toStdU16String(), dictionary.RecordCount()), cpAll);
}

// --- Helpers ---

