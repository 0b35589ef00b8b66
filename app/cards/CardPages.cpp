// The card pages: showing the current card of the working dictionary with its sound,
// editing the dictionary card by card, the search box, the IPA keyboard and the word lists
// read when a dictionary opens.

#include "app/cards/CardPages.h"

#include <QFont>

#include "app/core/CPUtils.h"
#include "app/core/CardBlob.h"
#include "app/core/WideStrCore.h"
#include "app/base/AppState.h"
#include "app/base/MainServices.h"
#include "app/text/WideStrUtils.h"
#include "dictionary/DBQuarrin.h"
#include "dictionary/HelperRoutines.h"
#include "dictionary/md5.h"
#include "platform/core/WideConv.h"
#include "platform/richview/RVCodePage.h"
#include "platform/ui/ElBiProgressBar.h"
#include "platform/ui/ElEdit.h"
#include "platform/ui/ElFileNameEdit.h"
#include "platform/ui/ElHTMLPanel.h"
#include "platform/ui/ElPageControl.h"
#include "platform/ui/ElPromptDialog.h"
#include "platform/ui/ElToolbar.h"
#include "platform/ui/Timer.h"
#include "sound/AudioEngine.h"
#include "sound/DecodeSampleData.h"
#include "sound/WavFile.h"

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

// A key stream's UTF-16LE bytes as text up to the first zero code unit, without a leading
// byte-order mark.
QString StreamText(TMemoryStream& stream) {
  std::u16string units = Utf16LEToWide(StreamBytes(stream));
  if (const size_t zero = units.find(u'\0'); zero != std::u16string::npos) units.resize(zero);
  if (!units.empty() && units.front() == u'\uFEFF') units.erase(0, 1);
  return QString::fromStdU16String(units);
}

// Segment 0 converted from the code page the card gives for it.
QString CardTranslation(const std::string& blob, const TDataArray& offsets, const TDataArray& codePages) {
  const std::string bytes = CardSegment(blob, offsets, kSegTranslation);
  if (bytes.empty())
    return QString();
  return RVAnsiToUnicode(QByteArray::fromStdString(bytes), static_cast<unsigned>(codePages[0]) & 0xFFFF);
}

QString CardTranscriptionText(const std::string& blob, const TDataArray& offsets) {
  return QString::fromStdU16String(CardTranscription(blob, offsets));
}

QString ListEntry(QString text) { return CollapseSpaces(text.replace(QLatin1Char('@'), QLatin1Char(' '))); }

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

// The translation trimmed, in the code page its letters guess (1252 when empty), then the
// sound and the transcription: the card as the card pages store it.
TCard MakeCard(const QString& translation, const QString& transcription, const std::string& sound) {
  const std::u16string trimmed = TrimBlanks(translation).toStdU16String();
  const uint16_t codePage = trimmed.empty() ? uint16_t{1252} : DetectCodePage(trimmed).CodePage;
  return BuildCard(WideToAnsiCP(codePage, trimmed), codePage, sound, transcription.toStdU16String());
}

void WriteCard(const TCard& card, TMemoryStream& blob) { SetBytes(blob, card.Blob); }

// A channel of the audio library freed on every way out.
struct TChannelGuard {
  HSTREAM Handle = 0;
  ~TChannelGuard() {
    if (Handle != 0)
      BASS_StreamFree(Handle);
  }
};

}  // namespace

TCardPages::TCardPages(TAppState& State, TMainServices& Services, const TCardControls& Controls)
    : FState(State), FServices(Services), FControls(Controls) {}

TCardPages::~TCardPages() { StopSound(); }

// --- Showing ---

void TCardPages::ShowCard(TCardPart Part) {
  TDBQuarrin& dictionary = FState.Quarrin1;
  try {
    TMemoryStream key;
    TMemoryStream blobStream;
    TDataArray offsets(kSegmentCount, 0);
    TDataArray codePages(kSegmentCount, 0);
    dictionary.ReadRecord(key, blobStream, &offsets, &codePages);
    key.SetPosition(0);
    const std::string blob = StreamBytes(blobStream);
    const bool all = Part == cpAll;
    if (all || Part == cpHeadWord || Part > cpTranscriptionSound)
      FControls.HeadWord->SetText(StreamText(key));
    if (all || Part == cpTranslation)
      FControls.Translation->SetText(CardTranslation(blob, offsets, codePages));
    if (all || Part == cpTranscription || Part == cpTranscriptionSound) {
      const bool present = offsets[14] - offsets[13] > 0;
      FControls.Transcription->SetText(present ? CardTranscriptionText(blob, offsets) : QStringLiteral("[]"));
    }
    if (all || Part == cpSound || Part == cpTranscriptionSound) {
      LoadCardSound(CardSegment(blob, offsets, kSegSound));
      if (Part != cpTranscriptionSound && FControls.Pages && FControls.SoundSheet &&
          FControls.Pages->ActivePage() == FControls.SoundSheet)
        ShowSoundInfo(FCardSound);
    }
  } catch (...) {
    ShowRecordNumber();
    throw;
  }
  ShowRecordNumber();
  LogDigest("hashsum#4", FCardSound);
}

void TCardPages::ShowCardAt(int Index, TCardPart Part) {
  FState.Quarrin1.MoveTo(Index);
  ShowCard(Part);
}

void TCardPages::LoadCardSound(const std::string& Sound) {
  SetTimers(false);
  FCardSound.Clear();
  StopSound();
  FUnloadedSound.clear();
  if (Sound.empty())
    return;
  if (!FSound.AutoPlay) {
    FUnloadedSound = Sound;
    return;
  }
  // The channel reads this memory while it plays; it lives until the channel is freed.
  FPlayMemory = Sound;
  if (FState.DebugLevel == 1) {
    TBufferStream memory(FPlayMemory.data(), static_cast<int64_t>(FPlayMemory.size()));
    LogDigest("hashsum#3", memory);
  }
  FSoundChannel = BASS_StreamCreateFile(BASS_TRUE, FPlayMemory.data(), 0, FPlayMemory.size(), 0);
  BASS_ChannelSetFlags(FSoundChannel, 0);
  BASS_ChannelPlay(FSoundChannel, BASS_FALSE);
  if (FControls.WordListSheet && FControls.WordListSheet->isVisible())
    SetTimers(true);
  SetBytes(FCardSound, Sound);
}

void TCardPages::ClearCard() {
  FControls.HeadWord->Clear();
  FControls.Translation->Clear();
  FControls.Transcription->SetText(QStringLiteral("[]"));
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
      static_cast<int>(GetStreamBitRate(FSoundChannel)), format.nChannels == 1 ? "MONO" : "STEREO", FDuration);
  if (FControls.SoundInfo)
    FControls.SoundInfo->SetCaption(
        QStringLiteral("<html><p align=\"center\"><b><font name=\"Microsoft Sans Serif\" color=\"#00455C\" "
                       "size=\"14\"><img src=\"Image3\" width=\"16\" height=\"16\"> ") +
        line + QStringLiteral("<br>") + FControls.Transcription->Text().toLower().toHtmlEscaped() +
        QStringLiteral("</font></b></p>"));
  if (FControls.SoundFile)
    FControls.SoundFile->SetFileName(QString());
  if (FControls.LevelBar) {
    QFont font(QStringLiteral("Microsoft Sans Serif"));
    font.setBold(true);
    FControls.LevelBar->setFont(font);
    FControls.LevelBar->SetCaption(FControls.HeadWord->Text().toLower());
  }
}

// --- Editing ---

bool TCardPages::SetCardButtons(bool Normal) {
  for (int i = 0; i < kCardButtonCount; ++i)
    if (TElToolButton* button = FControls.Buttons[static_cast<size_t>(i)])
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
    return true;
  TDBQuarrin& dictionary = FState.Quarrin1;
  const int remembered = dictionary.RecNo();
  const int count = dictionary.RecordCount();
  if (count == 0 || !dictionary.KeyExists(key, count)) {
    blob.SetPosition(0);
    if (dictionary.AddRecord(key, blob, card.SegmentOffsets, card.SegmentCodePages))
      return true;
  }
  // The key search moved the cursor.
  dictionary.MoveTo(remembered);
  Notice(0, true);
  return true;
}

bool TCardPages::UpdateCard(const QString& HeadWord, const QString& Translation, const QString& Transcription,
                            TMemoryStream& Sound) {
  if (Sound.Size() > 0 && !KeyOf(HeadWord).empty())
    LogDigest("hashsum#2", Sound);
  std::u16string key;
  TCard card;
  TMemoryStream blob;
  if (!CardOfTexts(HeadWord, Translation, Transcription, Sound, key, card, blob))
    return true;
  TDBQuarrin& dictionary = FState.Quarrin1;
  const int remembered = dictionary.RecNo();
  const int count = dictionary.RecordCount();
  if (count > 0 && dictionary.KeyExists(key, count)) {
    // Nothing changed, or the head word is another card's key: replacing would lose the
    // current card, so nothing is stored.
    dictionary.MoveTo(remembered);  // the key search moved the cursor
    const bool unchanged = dictionary.SameData(blob);
    const bool otherCard = dictionary.FindInsertPos(key, count) != remembered;
    if (unchanged || otherCard) {
      dictionary.MoveTo(remembered);
      Notice(0, otherCard && !unchanged);
      dictionary.MoveTo(remembered);
      return true;
    }
  }
  if (Ask(4, true, HeadWord)) {
    dictionary.MoveTo(remembered);
    blob.SetPosition(0);
    if (!dictionary.UpdateRecord(key, blob, card.SegmentOffsets, card.SegmentCodePages) && count > 0) {
      dictionary.MoveTo(remembered);
      Notice(0, true);
    }
  }
  dictionary.MoveTo(remembered);
  return true;
}

bool TCardPages::TakeFields(QString& HeadWord, QString& Translation, QString& Transcription,
                            TMemoryStream& Sound, bool Adding) {
  const std::u16string trimmed = TrimBlanks(FControls.Translation->Text()).toStdU16String();
  if (!DetectCodePage(trimmed).Single) {
    if (Adding)
      SetCardButtons(true);
    Notice(5, true);
    FControls.Translation->SetSelection(0, 0);
    return false;
  }
  HeadWord = FControls.HeadWord->Text();
  Translation = FControls.Translation->Text();
  Transcription = FControls.Transcription->Text();
  Sound.Clear();
  if (FControls.SoundFile && !FControls.SoundFile->FileName().isEmpty() && FControls.ImportSoundFile) {
    const QString field = FControls.SoundFile->FileName();
    FSound.FileName = FControls.LongPathOf ? FControls.LongPathOf(field) : field;
    FControls.ImportSoundFile(FSound.FileName, false);
    FControls.SoundFile->SetFileName(QString());
  }
  // With card sounds off the shown card's sound was not loaded; an update keeps it.
  const bool keepStored = !Adding && FCardSound.Size() == 0 && !FUnloadedSound.empty();
  SetBytes(Sound, keepStored ? FUnloadedSound : StreamBytes(FCardSound));
  return true;
}

void TCardPages::tbNewRecClick() {
  // The head word is typed first, so its page comes to the front.
  if (FControls.Pages && FControls.WordSheet && FControls.Pages->ActivePage() != FControls.WordSheet)
    FControls.Pages->SetActivePage(FControls.WordSheet);
  SetCardButtons(false);
  ClearCard();
  for (TElEdit* edit : {FControls.HeadWord, FControls.Translation, FControls.Transcription})
    edit->SetSelection(0, 0);
  FControls.HeadWord->Editor()->setFocus();
}

void TCardPages::tbAddRecClick() {
  QString headWord, translation, transcription;
  TMemoryStream sound;
  if (!TakeFields(headWord, translation, transcription, sound, true))
    return;
  if (AddCard(headWord, translation, transcription, sound))
    ShowCard(cpAll);
  SetCardButtons(true);
}

void TCardPages::tbUpdateRecClick() {
  QString headWord, translation, transcription;
  TMemoryStream sound;
  if (!TakeFields(headWord, translation, transcription, sound, false))
    return;
  if (UpdateCard(headWord, translation, transcription, sound))
    ShowCard(cpAll);
}

void TCardPages::tbFirstRecClick() {
  if (FState.Quarrin1.First()) ShowCard(cpAll);
}
void TCardPages::tbPriorRecClick() {
  if (FState.Quarrin1.Prior()) ShowCard(cpAll);
}
void TCardPages::tbNextRecClick() {
  if (FState.Quarrin1.Next()) ShowCard(cpAll);
}
void TCardPages::tbLastRecClick() {
  if (FState.Quarrin1.Last()) ShowCard(cpAll);
}

void TCardPages::tbDelRecClick() {
  if (FState.Quarrin1.RecordCount() < 1) {
    Notice(1, true);
    return;
  }
  if (Ask(2, false, FControls.HeadWord->Text())) {
    FState.Quarrin1.DeleteRecord();
    ShowCard(cpAll);
  }
}

void TCardPages::tbDelAllRecsClick() {
  if (FState.Quarrin1.RecordCount() < 1) {
    Notice(1, true);
    return;
  }
  if (Ask(3, false)) {
    FState.Quarrin1.DeleteAll();
    ShowCard(cpAll);
  }
}

void TCardPages::ElToolButton1Click(int Index) {
  if (Index >= 0 && Index < kSymbolCount)
    FControls.Transcription->InsertText(QString(QChar(IpaSymbols[static_cast<size_t>(Index)])));
}

void TCardPages::ElEdit4Change() {
  const QString text = FControls.Search->Text();
  TDBQuarrin& dictionary = FState.Quarrin1;
  if (text.isEmpty() || dictionary.RecordCount() == 0)
    return;
  dictionary.MoveTo(dictionary.FindNearest(text.toStdU16String(), dictionary.RecordCount()));
  ShowCard(cpAll);
}

// --- The card sound ---

void TCardPages::StopSound() {
  if (FSoundChannel != 0)
    BASS_StreamFree(FSoundChannel);
  FSoundChannel = 0;
  FPlayMemory.clear();
}

void TCardPages::ClearCardSound() {
  StopSound();
  FCardSound.Clear();
  FUnloadedSound.clear();
}

TMemoryStream& TCardPages::ReplaceCardSound() {
  ClearCardSound();
  return FCardSound;
}

void TCardPages::PlaySound(const std::string& Mp3) {
  // The channel reads its memory while it plays: the one before goes first.
  StopSound();
  FPlayMemory = Mp3;
  FSoundChannel = BASS_StreamCreateFile(BASS_TRUE, FPlayMemory.data(), 0, FPlayMemory.size(), 0);
  if (FSoundChannel != 0)
    BASS_ChannelPlay(FSoundChannel, BASS_FALSE);
}

void TCardPages::SetSoundChannel(HSTREAM Channel) {
  StopSound();
  FSoundChannel = Channel;
}

bool TCardPages::SoundPlaying() const {
  return FSoundChannel != 0 && BASS_ChannelIsActive(FSoundChannel) == BASS_ACTIVE_PLAYING;
}

int TCardPages::CardSoundMilliseconds(int Index) {
  TDBQuarrin& dictionary = FState.Quarrin1;
  dictionary.MoveTo(Index);
  TMemoryStream key, blobStream;
  TDataArray offsets(kSegmentCount, 0), codePages(kSegmentCount, 0);
  dictionary.ReadRecord(key, blobStream, &offsets, &codePages);
  const std::string sound = CardSegment(StreamBytes(blobStream), offsets, kSegSound);
  if (sound.empty())
    return 0;
  TChannelGuard channel{BASS_StreamCreateFile(BASS_TRUE, sound.data(), 0, sound.size(), 0)};
  if (channel.Handle == 0) {
    FServices.LogLine(QStringLiteral("Card %1 has a sound that does not play (error %2)")
                          .arg(Index)
                          .arg(BASS_ErrorGetCode()));
    return 0;
  }
  const double seconds = BASS_ChannelBytes2Seconds(channel.Handle, BASS_ChannelGetLength(channel.Handle));
  return seconds > 0 ? RoundFloat(static_cast<long double>(seconds) * 1000) : 0;
}

// --- Word lists ---

void TCardPages::ClearWordLists() {
  for (QStringList& list : FWordLists)
    list.clear();
}

void TCardPages::LoadWordLists() {
  ClearWordLists();
  TDBQuarrin& dictionary = FState.Quarrin1;
  const int count = dictionary.RecordCount();
  TMemoryStream key;
  TMemoryStream blobStream;
  TDataArray offsets(kSegmentCount, 0);
  TDataArray codePages(kSegmentCount, 0);
  for (int k = 0; k < count; ++k) {
    dictionary.MoveTo(k);
    key.SetSize(0);
    dictionary.ReadRecord(key, blobStream, &offsets, &codePages);
    const std::string blob = StreamBytes(blobStream);
    FWordLists[0].append(ListEntry(StreamText(key)));
    FWordLists[1].append(ListEntry(CardTranslation(blob, offsets, codePages)));
    FWordLists[2].append(ListEntry(CardTranscriptionText(blob, offsets)));
  }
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
