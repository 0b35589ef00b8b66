// The sound page: importing a sound file as the card's pronunciation, removing and playing
// it, the import modes, the level meter and the end-of-sound watch.

#include "app/cardsound/CardSound.h"

#include <QFont>
#include <QFontMetrics>

#include <algorithm>

#include "app/cardsound/CardSoundEncoding.h"
#include "app/graphics/uresource.h"
#include "app/core/FileUtils.h"
#include "app/core/ScopedFlag.h"
#include "app/base/AppState.h"
#include "app/base/MainServices.h"
#include "dictionary/DBQuarrin.h"
#include "dictionary/md5.h"
#include "platform/core/WideConv.h"
#include "platform/ui/DesignedForm.h"
#include "platform/ui/ElBiProgressBar.h"
#include "platform/ui/ElEdit.h"
#include "platform/ui/ElFileNameEdit.h"
#include "platform/ui/ElToolbar.h"
#include "platform/ui/ElHTMLPanel.h"
#include "platform/ui/ElMenus.h"
#include "platform/ui/ElPageControl.h"
#include "platform/ui/ElPromptDialog.h"
#include "platform/ui/Timer.h"
#include "sound/AudioEngine.h"
#include "sound/WavFile.h"
#include "ui_uorv_cardsound.h"

const char* const kSoundFileFilter =
    "Windows PCM (*.wav)|*.wav|mp3PRO\xC2\xAE (FhG) (*.mp3)|*.mp3|Windows Media Audio (*.wma)|*.wma|"
    "Ogg (*.ogg) <OggFile>|*.ogg|All Files (*.*)|*.*";

namespace {

constexpr int kLevelScale = 32768;
const char* const kUnrecognizedFormat = "Error : Unrecognized Format.";
const char* const kUnknownFileType = "Error : Unknown file type.";

}  // namespace

TCardSound::TCardSound(TAppState& State, TMainServices& Services, const TCardSoundControls& Controls)
    : FState(State), FServices(Services), FControls(Controls), FPage(std::make_unique<Ui::CardSoundPage>()) {
  FPage->setupUi(FControls.Sheet);
  RunHandler([this] {
    if (!FControls.ToolImages)
      FOwnToolImages = LoadImageListResource("ImageList1");
    const TImageList& images = FControls.ToolImages ? *FControls.ToolImages : FOwnToolImages;
    TDesignedResources resources;
    resources.ImageLists = {{QStringLiteral("ImageList1"), images.Pixmaps()}};
    resources.PopupMenu = [this](const QString& name) {
      return FControls.ModeMenu && FControls.ModeMenu->objectName() == name ? FControls.ModeMenu : nullptr;
    };
    ApplyDesignedValues(FControls.Sheet, resources);
  });
  // Both lines of the sound's information show, smaller where the card pages are low.
  FPage->ElHTMLPanel3->SetShrinkToFit(true);
  FPage->ElBiProgressBar2->SetScale(kLevelScale);
  FPage->ElFileNameEdit1->SetFilter(QString::fromUtf8(kSoundFileFilter));
  FPage->ElFileNameEdit1->SetFileName(QString());
  // The original file's mode at every start.
  miWaveSter1Click(simOriginal);
  ConnectControls();
}

void TCardSound::ConnectControls() {
  const TWindowLife& life = FState.Life;
  life.ConnectClick(FPage->tbAddSound, &FContext, this, &TCardSound::tbAddSoundClick);
  life.ConnectClick(FPage->tbDelSound, &FContext, this, &TCardSound::tbDelSoundClick);
  life.ConnectClick(FPage->tbSoundUp, &FContext, this, &TCardSound::tbSoundUpClick);
  QObject::connect(FPage->ElFileNameEdit1, &TElFileNameEdit::DialogExecute, &FContext,
                   life.Handler([this] { ElFileNameEdit1DialogExecute(); }));
  for (int i = 0; i < 3; ++i)
    if (TElMenuItem* item = FControls.ModeItems[static_cast<size_t>(i)])
      QObject::connect(item, &TElMenuItem::Clicked, &FContext, life.Handler([this, i] { miWaveSter1Click(i); }));
  QObject::connect(&FTimerVU, &TTimer::Timer, &FContext, life.Handler([this] { TimerVUTimer(); }));
  QObject::connect(&FTimerPos, &TTimer::Timer, &FContext, life.Handler([this] { TimerPosTimer(); }));
  // The facts follow the card on screen shown with its sound (the card player, made before
  // every unit, has loaded it by then).
  QObject::connect(&FState.CurrentCard, &TCurrentCard::Changed, &FContext, life.Relay([this](TCardPart part) {
                     if (part == cpAll || part == cpSound)
                       ShowCardSoundInfo();
                   }));
  // The meter follows a card sound that starts while "Indexed data" shows, and ends when
  // the card sound is unloaded.
  TCardPlayer* player = &FState.Player;
  QObject::connect(player, &TCardPlayer::CardSoundUnloaded, &FContext, life.Relay([this] { StopLevelMeter(); }));
  QObject::connect(player, &TCardPlayer::CardSoundPlays, &FContext, life.Relay([this] {
                     if (FControls.MainSheets[1] && FControls.MainSheets[1]->isVisible())
                       SetTimers(true);
                   }));
}

TCardSound::~TCardSound() {
  // The prepared channel reads FChannelImage.
  if (FChannel != 0 && FState.Player.SoundChannel() == FChannel)
    FState.Player.SetSoundChannel(0);
}

bool TCardSound::ImportSoundFile(const QString& Path, bool ShowInfo) {
  std::string mp3;
  return Import(Path, ShowInfo, true, mp3);
}

bool TCardSound::DecodeSoundFile(const QString& Path, std::string& Mp3) { return Import(Path, false, false, Mp3); }

bool TCardSound::Import(const QString& Path, bool ShowInfo, bool ToCard, std::string& Mp3) {
  if (Path.isEmpty() || FImporting)
    return false;
  TScopedFlag busy(FImporting);
  // The decoder lets messages run: the sound is for the card on screen when it began.
  const TCurrentCard& card = FState.CurrentCard;
  const TCurrentCard::TKind kind = card.Kind();
  const std::u16string key = card.Key();
  const std::string path = Path.toStdString();
  if (GetFileSizeByName(path) == 0) {
    Notice(QString::fromLatin1(kUnrecognizedFormat));
    return false;
  }
  FRateDivisor = 0;
  FImportedWave.Clear();
  switch (GetSoundFileKind(path)) {
    case sfkBass:
      DecodeFileToWave(FImportedWave, path, FImportMode, FRateDivisor);
      break;
    case sfkWma:
      DecodeWmaFileToWave(FImportedWave, path);
      break;
    default:
      Notice(QString::fromLatin1(kUnknownFileType));
      return false;
  }
  FImportedWave.SetPosition(0);
  PCMWAVEFORMAT format{};
  ReadWaveFormat(FImportedWave, format);
  FSampleCount = static_cast<int>(GetWaveSampleCount(FImportedWave));
  // An image without a rate has no length rather than an infinite one.
  FDuration = format.nSamplesPerSec ? static_cast<double>(FSampleCount) / format.nSamplesPerSec : 0.0;

  SetCardSoundEncoding(FLameCoder, format);

  TMemoryStream cardSound;
  FLameCoder.EncodeStream(FImportedWave, cardSound);
  Mp3 = cardSound.Bytes();
  // Another card came on screen meanwhile: the sound goes to none.
  if (ToCard && (card.Kind() != kind || card.Key() != key))
    return false;
  // Either frees the channel of the previous import before its image goes.
  if (ToCard)
    FState.Player.SetCardSound(Mp3);
  else
    FState.Player.SetSoundChannel(0);
  FChannel = 0;

  FChannelImage.Clear();
  FImportedWave.SetPosition(0);
  FChannelImage.LoadFromStream(FImportedWave);
  FChannel = BASS_StreamCreateFile(BASS_TRUE, FChannelImage.Memory(), 0, static_cast<QWORD>(FChannelImage.Size()), 0);
  FState.Player.SetSoundChannel(FChannel);

  if (FState.DebugLevel == 1) {
    MD5Digest digest{};
    StreamMD5(cardSound, digest);
    FServices.LogLine(QStringLiteral("hashsum#1 = ") + QString::fromStdString(MD5ToHex(digest)));
  }
  if (ShowInfo) {
    const QString line = QString::asprintf(
        "%d Samples; %d Hz, %d Bits, Bitrate %d Kbps, %s; %.2f s", FSampleCount,
        static_cast<int>(format.nSamplesPerSec), static_cast<int>(format.wBitsPerSample),
        static_cast<int>(GetStreamBitRate(FChannel)), format.nChannels == 1 ? "MONO" : "STEREO", FDuration);
    FPage->ElHTMLPanel3->SetCaption(
        QStringLiteral("<html><p><b><font name=\"Microsoft Sans Serif\" color=\"#00455C\" size=\"14\">"
                       "<img src=\"Image3\" width=\"16\" height=\"16\"> ") +
        line + QStringLiteral("</font></b></p>"));
  }
  return true;
}

void TCardSound::ElFileNameEdit1DialogExecute() {
  TElFileNameEdit* field = FPage->ElFileNameEdit1;
  field->SetFileName(QString::fromStdString(ShortPathOf(field->FileName().toStdString())));
}

bool TCardSound::ImportChosen(bool ShowInfo) {
  TElFileNameEdit* field = FPage->ElFileNameEdit1;
  const QString fileName = QString::fromStdString(LongPathOf(field->FileName().toStdString()));
  FState.Sound.FileName = fileName;
  const bool imported = ImportSoundFile(fileName, ShowInfo);
  field->SetFileName(QString());
  return imported;
}

bool TCardSound::ImportChosenFile() { return FPage->ElFileNameEdit1->FileName().isEmpty() || ImportChosen(false); }

void TCardSound::tbAddSoundClick() {
  if (FImporting || FPage->ElFileNameEdit1->FileName().isEmpty())
    return;
  // A refused import has said why; nothing is stored.
  if (ImportChosen(true))
    emit UpdateCardFromFields();
}

void TCardSound::tbDelSoundClick() {
  // Also a stored sound that was not loaded (card sounds off) goes, so the update removes it.
  FState.Player.ClearCardSound();
  FState.Sound.FileName.clear();
  emit UpdateCardFromFields();
}

void TCardSound::tbSoundUpClick() {
  const QString text = FControls.HeadWord ? FControls.HeadWord() : QString();
  if (text.isEmpty())
    return;
  // The files of the dictionary that is open: its data file's name followed by "*.dbf".
  TDBQuarrin& dictionary = FState.Quarrin1;
  const std::string store = WideToAnsi(dictionary.StorePath());
  const std::string ext = WideToAnsi(dictionary.DefaultStoreExt());
  if (store.size() <= ext.size())
    return;
  if (!FileExistsIn(std::string(), store.substr(0, store.size() - ext.size()) + "*.dbf"))
    return;
  const int count = dictionary.RecordCount();
  if (count == 0)
    return;
  const int index = dictionary.FindSimilar(text.toStdU16String(), count);
  if (index == -1)
    return;
  FState.Player.PlayCard(index);
  SetTimers(true);
}

void TCardSound::StartLevelMeter(int Column, int Row) {
  // A row whose sound another play cut short starts from empty again.
  if (FTimerPos.Enabled() && (Column != FPlayColumn || Row != FPlayRow))
    emit RowSoundEnded(FPlayColumn, FPlayRow);
  FPlayColumn = Column;
  FPlayRow = Row;
  SetTimers(true);
}

void TCardSound::miWaveSter1Click(int Index) {
  if (Index < 0 || Index >= static_cast<int>(FControls.ModeItems.size()))
    return;
  for (size_t i = 0; i < FControls.ModeItems.size(); ++i)
    if (TElMenuItem* item = FControls.ModeItems[i])
      item->SetChecked(static_cast<int>(i) == Index);
  FImportMode = static_cast<TSoundImportMode>(Index);
}

void TCardSound::TimerVUTimer() {
  int right = 0, left = 0;
  GetChannelLevels(FState.Player.SoundChannel(), right, left);
  for (TElTabSheet* sheet : LockedSheets())
    if (sheet && sheet->PageControl() && !sheet->isVisible())
      sheet->PageControl()->setTabEnabled(sheet->PageIndex(), false);
  if (SoundPageActive())
    FPage->ElBiProgressBar2->SetValues(left, right, kLevelScale, false);
  emit RowLevel(FPlayColumn, FPlayRow, (left + right) / 2);
}

void TCardSound::TimerPosTimer() {
  if (BASS_ChannelIsActive(FState.Player.SoundChannel()) == BASS_ACTIVE_PLAYING)
    return;
  StopLevelMeter();
}

void TCardSound::StopLevelMeter() {
  // Whatever ended the sound (its end, another card shown, the reading stopped), the tabs
  // it locked open again. Tabs are locked only while the meter runs: a reading step that
  // unloads a card sound without it costs nothing here.
  if (!FTimerPos.Enabled() && !FTimerVU.Enabled())
    return;
  SetTimers(false);
  for (TElTabSheet* sheet : LockedSheets())
    if (sheet && sheet->PageControl())
      sheet->PageControl()->setTabEnabled(sheet->PageIndex(), true);
  if (SoundPageActive())
    FPage->ElBiProgressBar2->SetValues(0, 0, kLevelScale, false);
  emit RowSoundEnded(FPlayColumn, FPlayRow);
}

void TCardSound::Notice(const QString& Text) {
  TElPromptDialog* dialog = FControls.PromptDialog;
  if (!dialog)
    return;
  dialog->SetButtons(QMessageBox::Ok);
  dialog->SetMessage(Text);
  dialog->Execute();
}

bool TCardSound::SoundPageActive() const {
  const TElTabSheet* sheet = FControls.Sheet;
  return sheet && sheet->PageControl() && sheet->PageControl()->ActivePage() == sheet;
}

std::array<TElTabSheet*, 4> TCardSound::LockedSheets() const {
  return {FControls.Sheet, FControls.MainSheets[0], FControls.MainSheets[1], FControls.MainSheets[2]};
}

TElFileNameEdit* TCardSound::SoundFileEdit() const { return FPage->ElFileNameEdit1; }
TElHTMLPanel* TCardSound::SoundInfo() const { return FPage->ElHTMLPanel3; }
TElBiProgressBar* TCardSound::LevelBar() const { return FPage->ElBiProgressBar2; }

void TCardSound::ShowCardSoundInfo() {
  // Facts left from an earlier card would name that card: off the page they go.
  if (SoundPageActive())
    ShowSoundInfo(FState.Player.CardSound());
  else
    ClearSoundInfo();
}

void TCardSound::ClearSoundInfo() {
  FPage->ElHTMLPanel3->SetCaption(QString());
  FPage->ElBiProgressBar2->SetCaption(QString());
  FPage->ElBiProgressBar2->SetValues(0, 0, 100, false);
}

void TCardSound::ShowSoundInfo(TMemoryStream& Sound) {
  TElHTMLPanel* info = FPage->ElHTMLPanel3;
  TElBiProgressBar* level = FPage->ElBiProgressBar2;
  if (Sound.Size() == 0) {
    info->SetCaption(QString());
    level->SetCaption(QString());
    level->SetValues(0, 0, kLevelScale, false);
    return;
  }
  // The decoder lets window messages run, and they may change the card sound meanwhile.
  TMemoryStream copy;
  copy.SetBytes(Sound.Bytes());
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
      static_cast<int>(GetStreamBitRate(FState.Player.SoundChannel())), format.nChannels == 1 ? "MONO" : "STEREO",
      FDuration);
  // The card on screen's texts, as the card pages show them.
  const TCurrentCard& card = FState.CurrentCard;
  const QString transcription = card.IsStored() ? card.Card().Transcription : QStringLiteral("[]");
  info->SetCaption(QStringLiteral("<html><p align=\"center\"><b><font name=\"Microsoft Sans Serif\" color=\"#00455C\" "
                                  "size=\"14\"><img src=\"Image3\" width=\"16\" height=\"16\"> ") +
                   line + QStringLiteral("<br>") + transcription.toLower().toHtmlEscaped() +
                   QStringLiteral("</font></b></p>"));
  FPage->ElFileNameEdit1->SetFileName(QString());
  QFont font(QStringLiteral("Microsoft Sans Serif"));
  font.setBold(true);
  level->setFont(font);
  // The head word on the bar keeps what reaches below its line.
  level->setFixedHeight(std::max(level->height(), QFontMetrics(font).height() + 2));
  level->SetCaption(card.HeadWord().toLower());
}

void TCardSound::SetTimers(bool On) {
  for (TTimer* timer : {&FTimerVU, &FTimerPos})
    timer->SetEnabled(On);
}
