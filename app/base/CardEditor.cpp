// Storing a card made from its texts, with the card pages' prompts.

#include "app/base/CardEditor.h"

#include "app/base/AppState.h"
#include "app/base/CurrentCard.h"
#include "app/base/MainServices.h"
#include "app/core/CPUtils.h"
#include "app/core/CardBlob.h"
#include "app/core/WideStrCore.h"
#include "dictionary/DBQuarrin.h"
#include "dictionary/md5.h"
#include "platform/core/WideConv.h"
#include "platform/ui/ElPromptDialog.h"

namespace {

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

}  // namespace

TCardEditor::TCardEditor(TAppState& State, TMainServices& Services, TElPromptDialog* PromptDialog)
    : FState(State), FServices(Services), FPromptDialog(PromptDialog) {}

bool TCardEditor::FitsOneCodePage(const QString& Translation) {
  return TranslationCodePage(TrimBlanks(Translation).toStdU16String()).Single;
}

bool TCardEditor::AddCard(const QString& HeadWord, const QString& Translation, const QString& Transcription,
                          const std::string& Sound) {
  const std::u16string key = KeyOf(HeadWord);
  if (key.empty()) {
    Notice(1, false);
    return false;
  }
  if (FState.CurrentCard.Add(key, MakeCard(Translation, Transcription, Sound)))
    return true;
  Notice(0, true);
  return false;
}

bool TCardEditor::UpdateCard(const TCardName& Target, const QString& HeadWord, const QString& Translation,
                             const QString& Transcription, const std::string& Sound) {
  const std::u16string key = KeyOf(HeadWord);
  if (!Sound.empty() && !key.empty()) {
    TBufferStream sound(Sound.data(), static_cast<int64_t>(Sound.size()));
    LogDigest("hashsum#2", sound);
  }
  if (key.empty()) {
    Notice(1, false);
    return false;
  }
  const TCard card = MakeCard(Translation, Transcription, Sound);
  TCurrentCard& current = FState.CurrentCard;
  TDBQuarrin& dictionary = FState.Quarrin1;
  const int held = Target.Dictionary == current.DictionaryNo() && !Target.Key.empty()
                       ? FindCardByKey(dictionary, Target.Key)
                       : -1;
  if (held >= 0) {
    const int other = FindCardByForm(dictionary, key);
    dictionary.MoveTo(held);
    // Nothing changed, or the head word is another card's key: replacing would lose the
    // card, so nothing is stored.
    TBufferStream blob(card.Blob.data(), static_cast<int64_t>(card.Blob.size()));
    const bool unchanged = other == held && dictionary.SameData(blob);
    if (unchanged || (other >= 0 && other != held)) {
      Notice(0, !unchanged);
      return false;
    }
  }
  if (!Ask(4, true, HeadWord))
    return false;
  // The question let other handlers run: the card it named is found again by its key.
  switch (current.Replace(Target, key, card)) {
    case TCurrentCard::rrStored:
      return true;
    case TCurrentCard::rrKeyTaken:
      Notice(0, true);
      return false;
    case TCurrentCard::rrGone:
      // Nothing was held while the dictionary was empty: there was no card to replace.
      if (!Target.Key.empty())
        NoticeGone(Target);
      return false;
  }
  return false;
}

bool TCardEditor::RemoveCard(const TCardName& Target) {
  if (!Ask(2, false, QString::fromStdU16String(Target.Key)))
    return false;
  if (FState.CurrentCard.Remove(Target))
    return true;
  NoticeGone(Target);
  return false;
}

void TCardEditor::NoticeGone(const TCardName& Target) {
  TElPromptDialog* dialog = FPromptDialog;
  if (!dialog)
    return;
  dialog->SetDlgType(TMsgDlgType::mtWarning);
  dialog->SetButtons(QMessageBox::Ok);
  dialog->SetMessage(QStringLiteral("The record ''%1'' has changed or is gone meanwhile: nothing was changed.")
                         .arg(QString::fromStdU16String(Target.Key)));
  dialog->Execute();
}

QString TCardEditor::PromptText(int Index) const { return FPromptDialog ? FPromptDialog->Texts(Index) : QString(); }

void TCardEditor::Notice(int Index, bool Warning, const QString& Arg) {
  TElPromptDialog* dialog = FPromptDialog;
  if (!dialog)
    return;
  if (Warning)
    dialog->SetDlgType(TMsgDlgType::mtWarning);
  dialog->SetButtons(QMessageBox::Ok);
  dialog->SetMessage(QString(PromptText(Index)).replace(QStringLiteral("%s"), Arg));
  dialog->Execute();
}

bool TCardEditor::Ask(int Index, bool Warning, const QString& Arg) {
  TElPromptDialog* dialog = FPromptDialog;
  if (!dialog)
    return false;
  if (Warning)
    dialog->SetDlgType(TMsgDlgType::mtWarning);
  dialog->SetButtons(QMessageBox::Ok | QMessageBox::Cancel);
  dialog->SetMessage(QString(PromptText(Index)).replace(QStringLiteral("%s"), Arg));
  return dialog->Execute() == QMessageBox::Ok;
}

void TCardEditor::LogDigest(const char* Name, TStream& Stream) {
  if (FState.DebugLevel != 1)
    return;
  MD5Digest digest{};
  StreamMD5(Stream, digest);
  FServices.LogLine(QString::fromLatin1(Name) + QStringLiteral(" = ") + QString::fromStdString(MD5ToHex(digest)));
}
