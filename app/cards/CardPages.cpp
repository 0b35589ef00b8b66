// The card pages: showing the current card of the working dictionary with its sound,
// editing the dictionary card by card, the search box and the IPA keyboard.

#include "app/cards/CardPages.h"

#include <QFont>
#include <QFontMetrics>

#include <QVBoxLayout>

#include "app/base/CurrentCard.h"
#include "app/core/CPUtils.h"
#include "app/core/CardBlob.h"
#include "app/core/WideStrCore.h"
#include "app/graphics/GraphicsConvert.h"
#include "app/graphics/uresource.h"
#include "app/base/AppState.h"
#include "app/base/MainServices.h"
#include "dictionary/DBQuarrin.h"
#include "dictionary/HelperRoutines.h"
#include "dictionary/md5.h"
#include "platform/core/WideConv.h"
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
#include "sound/AudioEngine.h"
#include "sound/DecodeSampleData.h"
#include "sound/WavFile.h"
#include "ui_uorv_cardpanel.h"
#include "ui_uorv_cardtranscription.h"
#include "ui_uorv_cardword.h"

namespace {

constexpr int kLevelScale = 32768;

std::string StreamBytes(TMemoryStream& stream) {
  return std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

void SetBytes(TMemoryStream& stream, const std::string& bytes) {
  stream.Clear();
  if (!bytes.empty())
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream.SetPosition(0);
}

// Code units up to the blank go from both ends.
QString TrimBlanks(const QString& text) {
  qsizetype from = 0, to = text.size();
  while (from < to && text[from].unicode() <= 0x20) ++from;
  while (to > from && text[to - 1].unicode() <= 0x20) --to;
  return text.mid(from, to - from);
}

// The head word up to its first zero unit: the card's key.
std::u16string KeyOf(const QString& headWord) {
  std::u16string key = headWord.toStdU16String();
  if (const size_t zero = key.find(u'\0'); zero != std::u16string::npos) key.resize(zero);
  return key;
}

// The code-page guess of a trimmed translation. ASCII letters fit every code page, so the
// others decide; a text with no other letters is guessed whole.
TCodePageGuess TranslationCodePage(const std::u16string& trimmed) {
  std::u16string beyondAscii;
  for (const char16_t c : trimmed)
    if (c >= 0x80)
      beyondAscii += c;
  const TCodePageGuess guess = DetectCodePage(beyondAscii);
  return beyondAscii.empty() || guess.CodePage == 0 ? DetectCodePage(trimmed) : guess;
}

// The translation trimmed, in the code page its letters guess (1252 when empty), then the
// sound and the transcription: the card as the card pages store it.
TCard MakeCard(const QString& translation, const QString& transcription, const std::string& sound) {
  const std::u16string trimmed = TrimBlanks(translation).toStdU16String();
  const uint16_t codePage = trimmed.empty() ? uint16_t{1252} : TranslationCodePage(trimmed).CodePage;
  return BuildCard(WideToAnsiCP(codePage, trimmed), codePage, sound, transcription.toStdU16String());
}

void WriteCard(const TCard& card, TMemoryStream& blob) { SetBytes(blob, card.Blob); }

}  // namespace

TCardPages::TCardPages(TAppState& State, TMainServices& Services, const TCardControls& Controls)
    : FState(State),
      FServices(Services),
      FControls(Controls),
      FPanel(std::make_unique<Ui::CardPanel>()),
      FWordPage(std::make_unique<Ui::CardWordPage>()),
      FTranscriptionPage(std::make_unique<Ui::CardTranscriptionPage>()) {
  MakePages();
  // The level meter follows the card sound.
  QObject::connect(&FState.Player, &TCardPlayer::CardSoundUnloaded, &FContext, [this] { SetTimers(false); });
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
  // The sound page's form after the values of this one: it has values of its own.
  if (FControls.SoundPage) {
    auto* layout = new QVBoxLayout(FPanel->ElTabSheet3);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FControls.SoundPage);
  }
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

void TCardPages::ShowWordPage() {
  if (FControls.SoundInfo)
    FControls.SoundInfo->SetCaption(QString());
  if (FControls.LevelBar)
    FControls.LevelBar->SetValues(0, 0, 100, false);
  if (Pages()->ActivePage() != WordSheet())
    Pages()->SetActivePage(WordSheet());
}

void TCardPages::ConnectControls() {
  const TWindowLife& life = FState.Life;
  using Handler = void (TCardPages::*)();
  const std::pair<TCardButton, Handler> buttons[] = {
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
      if (Part != cpTranscriptionSound && FPanel->ElPageControl1 && FPanel->ElTabSheet3 &&
          FPanel->ElPageControl1->ActivePage() == FPanel->ElTabSheet3)
        ShowSoundInfo(FState.Player.CardSound());
    }
  } catch (...) {
    ShowRecordNumber();
    throw;
  }
  ShowRecordNumber();
  LogDigest("hashsum#4", FState.Player.CardSound());
}

void TCardPages::ShowCardAt(int Index, TCardPart Part) {
  FState.Quarrin1.MoveTo(Index);
  ShowCard(Part);
}

void TCardPages::LoadCardSound(const std::string& Sound) {
  TCardPlayer& player = FState.Player;
  if (!player.LoadCardSound(Sound))
    return;
  LogDigest("hashsum#3", player.CardSound());
  if (FControls.WordListSheet && FControls.WordListSheet->isVisible())
    SetTimers(true);
}

void TCardPages::ClearCard() {
  FWordPage->ElEdit1->Clear();
  FWordPage->ElEdit2->Clear();
  FTranscriptionPage->ElEdit3->SetText(QStringLiteral("[]"));
}

void TCardPages::ShowRecordNumber() {
  const int count = FState.Quarrin1.RecordCount();
  FServices.SetStatusText(0, QStringLiteral("#%1").arg(count > 0 ? FState.Quarrin1.RecNo() + 1 : 0));
}

void TCardPages::ShowSoundInfo(TMemoryStream& Sound) {
  if (Sound.Size() == 0) {
    if (FControls.SoundInfo) FControls.SoundInfo->SetCaption(QString());
    if (FControls.LevelBar) {
      FControls.LevelBar->SetCaption(QString());
      FControls.LevelBar->SetValues(0, 0, kLevelScale, false);
    }
    return;
  }
  // The decoder lets window messages run, and they may change the card sound meanwhile.
  TMemoryStream copy;
  SetBytes(copy, StreamBytes(Sound));
  TMemoryStream wave;
  DecodeStreamToWave(wave, copy, simOriginal, 0);
  wave.SetPosition(0);
  PCMWAVEFORMAT format{};
  ReadWaveFormat(wave, format);
  FSampleCount = static_cast<int>(GetWaveSampleCount(wave));
  // A format without a rate has no length rather than an infinite one.
  FDuration = format.nSamplesPerSec ? static_cast<double>(FSampleCount) / format.nSamplesPerSec : 0.0;
  const QString line = QString::asprintf(
      "%d Samples; %d Hz, %d Bits, Bitrate %d Kbps, %s; %.2f s", FSampleCount,
      static_cast<int>(format.nSamplesPerSec), static_cast<int>(format.wBitsPerSample),
      static_cast<int>(GetStreamBitRate(FState.Player.SoundChannel())), format.nChannels == 1 ? "MONO" : "STEREO", FDuration);
  if (FControls.SoundInfo)
    FControls.SoundInfo->SetCaption(
        QStringLiteral("<html><p align=\"center\"><b><font name=\"Microsoft Sans Serif\" color=\"#00455C\" "
                       "size=\"14\"><img src=\"Image3\" width=\"16\" height=\"16\"> ") +
        line + QStringLiteral("<br>") + FTranscriptionPage->ElEdit3->Text().toLower().toHtmlEscaped() +
        QStringLiteral("</font></b></p>"));
  if (FControls.SoundFile)
    FControls.SoundFile->SetFileName(QString());
  if (FControls.LevelBar) {
    QFont font(QStringLiteral("Microsoft Sans Serif"));
    font.setBold(true);
    FControls.LevelBar->setFont(font);
    // The head word on the bar keeps what reaches below its line.
    FControls.LevelBar->setFixedHeight(std::max(FControls.LevelBar->height(), QFontMetrics(font).height() + 2));
    FControls.LevelBar->SetCaption(FWordPage->ElEdit1->Text().toLower());
  }
}

// --- Editing ---

bool TCardPages::SetCardButtons(bool Normal) {
  for (int i = 0; i < kCardButtonCount; ++i)
    if (TElToolButton* button = FButtons[static_cast<size_t>(i)])
      button->setEnabled((i == cbAddRec) != Normal);
  return true;
}

bool TCardPages::CardOfTexts(const QString& HeadWord, const QString& Translation, const QString& Transcription,
                             TMemoryStream& Sound, std::u16string& Key, TCard& Card, TMemoryStream& Blob) {
  Key = KeyOf(HeadWord);
  if (Key.empty()) {
    Notice(1, false);
    return false;
  }
  Card = MakeCard(Translation, Transcription, StreamBytes(Sound));
  WriteCard(Card, Blob);
  return true;
}

bool TCardPages::AddCard(const QString& HeadWord, const QString& Translation, const QString& Transcription,
                         TMemoryStream& Sound) {
  std::u16string key;
  TCard card;
  TMemoryStream blob;
  if (!CardOfTexts(HeadWord, Translation, Transcription, Sound, key, card, blob))
    return false;
  if (FState.CurrentCard.Add(key, card))
    return true;
  Notice(0, true);
  return false;
}

bool TCardPages::UpdateCard(const QString& HeadWord, const QString& Translation, const QString& Transcription,
                            TMemoryStream& Sound) {
  if (Sound.Size() > 0 && !KeyOf(HeadWord).empty())
    LogDigest("hashsum#2", Sound);
  std::u16string key;
  TCard card;
  TMemoryStream blob;
  if (!CardOfTexts(HeadWord, Translation, Transcription, Sound, key, card, blob))
    return false;
  TCurrentCard& current = FState.CurrentCard;
  TDBQuarrin& dictionary = FState.Quarrin1;
  if (current.Locate()) {
    const int held = dictionary.RecNo();
    const int other = FindCardByForm(dictionary, key);
    dictionary.MoveTo(held);
    // Nothing changed, or the head word is another card's key: replacing would lose the
    // card on screen, so nothing is stored.
    const bool unchanged = other == held && dictionary.SameData(blob);
    if (unchanged || (other >= 0 && other != held)) {
      Notice(0, !unchanged);
      return false;
    }
  }
  if (!Ask(4, true, HeadWord))
    return false;
  // Nothing is held while the dictionary is empty: there is no card to replace.
  switch (current.Replace(key, card)) {
    case TCurrentCard::rrStored:
      return true;
    case TCurrentCard::rrKeyTaken:
      Notice(0, true);
      return false;
    case TCurrentCard::rrGone:
      return false;
  }
  return false;
}

bool TCardPages::TakeFields(QString& HeadWord, QString& Translation, QString& Transcription,
                            TMemoryStream& Sound) {
  // A refused new card stays in the new-card state, with the fields as typed.
  const std::u16string trimmed = TrimBlanks(FWordPage->ElEdit2->Text()).toStdU16String();
  if (!TranslationCodePage(trimmed).Single) {
    Notice(5, true);
    FWordPage->ElEdit2->SetSelection(0, 0);
    return false;
  }
  HeadWord = FWordPage->ElEdit1->Text();
  Translation = FWordPage->ElEdit2->Text();
  Transcription = FTranscriptionPage->ElEdit3->Text();
  Sound.Clear();
  if (FControls.SoundFile && !FControls.SoundFile->FileName().isEmpty() && FControls.ImportSoundFile) {
    const QString field = FControls.SoundFile->FileName();
    QString& fileName = FState.Sound.FileName;
    fileName = FControls.LongPathOf ? FControls.LongPathOf(field) : field;
    // The import gives the card on screen its sound; a refused one has shown why.
    const bool imported = FControls.ImportSoundFile(fileName, false);
    FControls.SoundFile->SetFileName(QString());
    if (!imported)
      return false;
  }
  // The card's own sound, also when card sounds were off and it was not loaded; a new
  // card has only the sound chosen for it.
  SetBytes(Sound, FState.CurrentCard.Sound());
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
  TMemoryStream sound;
  if (!TakeFields(headWord, translation, transcription, sound))
    return;
  if (!AddCard(headWord, translation, transcription, sound))
    return;
  ShowCard(cpAll);
  SetCardButtons(true);
}

void TCardPages::tbUpdateRecClick() {
  // A new card is stored by Add only.
  if (FState.CurrentCard.IsNew())
    return;
  QString headWord, translation, transcription;
  TMemoryStream sound;
  if (!TakeFields(headWord, translation, transcription, sound))
    return;
  TCurrentCard& current = FState.CurrentCard;
  const int place = current.Locate() ? FState.Quarrin1.RecNo() : -1;
  if (UpdateCard(headWord, translation, transcription, sound) && place >= 0) {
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
    Notice(1, true);
    return;
  }
  // The card on screen, by its own head word: the field may hold an edit not saved.
  TCurrentCard& current = FState.CurrentCard;
  if (!current.IsStored())
    return;
  if (Ask(2, false, current.HeadWord()) && current.Remove())
    ShowCard(cpAll);
}

void TCardPages::tbDelAllRecsClick() {
  if (FState.Quarrin1.RecordCount() < 1) {
    Notice(1, true);
    return;
  }
  if (Ask(3, false)) {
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

// --- The card sound ---

int TCardPages::CardSoundMilliseconds(int Index) {
  TDBQuarrin& dictionary = FState.Quarrin1;
  dictionary.MoveTo(Index);
  TMemoryStream key, blobStream;
  TDataArray offsets(kSegmentCount, 0), codePages(kSegmentCount, 0);
  dictionary.ReadRecord(key, blobStream, &offsets, &codePages);
  const std::string sound = CardSegment(StreamBytes(blobStream), offsets, kSegSound);
  const double seconds = SoundSeconds(sound);
  if (seconds < 0) {
    FServices.LogLine(QStringLiteral("Card %1 has a sound that does not play (error %2)")
                          .arg(Index)
                          .arg(BASS_ErrorGetCode()));
    return 0;
  }
  return seconds > 0 ? RoundFloat(static_cast<long double>(seconds) * 1000) : 0;
}

// --- Helpers ---

QString TCardPages::PromptText(int Index) const {
  return FControls.PromptDialog ? FControls.PromptDialog->Texts(Index) : QString();
}

void TCardPages::Notice(int Index, bool Warning, const QString& Arg) {
  TElPromptDialog* dialog = FControls.PromptDialog;
  if (!dialog)
    return;
  if (Warning)
    dialog->SetDlgType(TMsgDlgType::mtWarning);
  dialog->SetButtons(QMessageBox::Ok);
  dialog->SetMessage(QString(PromptText(Index)).replace(QStringLiteral("%s"), Arg));
  dialog->Execute();
}

bool TCardPages::Ask(int Index, bool Warning, const QString& Arg) {
  TElPromptDialog* dialog = FControls.PromptDialog;
  if (!dialog)
    return false;
  if (Warning)
    dialog->SetDlgType(TMsgDlgType::mtWarning);
  dialog->SetButtons(QMessageBox::Ok | QMessageBox::Cancel);
  dialog->SetMessage(QString(PromptText(Index)).replace(QStringLiteral("%s"), Arg));
  return dialog->Execute() == QMessageBox::Ok;
}

void TCardPages::LogDigest(const char* Name, TStream& Stream) {
  if (FState.DebugLevel != 1)
    return;
  MD5Digest digest{};
  StreamMD5(Stream, digest);
  FServices.LogLine(QString::fromLatin1(Name) + QStringLiteral(" = ") + QString::fromStdString(MD5ToHex(digest)));
}

void TCardPages::SetTimers(bool On) {
  for (TTimer* timer : {FControls.TimerVU, FControls.TimerPos})
    if (timer)
      timer->SetEnabled(On);
}
