// The card pages: showing the current card of the working dictionary, the card number in
// the status bar, and the word lists read when a dictionary opens.

#include "app/cards/CardPages.h"

#include "app/core/CardBlob.h"
#include "app/shell/MainServices.h"
#include "app/text/WideStrUtils.h"
#include "dictionary/DBQuarrin.h"
#include "platform/core/WideConv.h"
#include "platform/richview/RVCodePage.h"
#include "platform/ui/ElEdit.h"

namespace {

std::string StreamBytes(TMemoryStream& stream) {
  return std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

// A key stream's UTF-16LE bytes as text up to the first zero code unit.
QString StreamText(TMemoryStream& stream) {
  std::u16string units = Utf16LEToWide(StreamBytes(stream));
  if (const size_t zero = units.find(u'\0'); zero != std::u16string::npos) units.resize(zero);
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

}  // namespace

TCardPages::TCardPages(TDBQuarrin& Dictionary, TMainServices& Services, const TCardControls& Controls)
    : FDictionary(Dictionary), FServices(Services), FControls(Controls) {}

void TCardPages::ShowCard(TCardPart Part) {
  try {
    TMemoryStream key;
    TMemoryStream blobStream;
    TDataArray offsets(kSegmentCount, 0);
    TDataArray codePages(kSegmentCount, 0);
    FDictionary.ReadRecord(key, blobStream, &offsets, &codePages);
    const std::string blob = StreamBytes(blobStream);
    const bool headWord = Part == cpAll || Part == cpHeadWord || Part > cpTranscriptionSound;
    if (headWord) {
      QString text = StreamText(key);
      if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
      FControls.HeadWord->SetText(text);
    }
    if (Part == cpAll || Part == cpTranslation)
      FControls.Translation->SetText(CardTranslation(blob, offsets, codePages));
    if (Part == cpAll || Part == cpTranscription || Part == cpTranscriptionSound) {
      const bool present = offsets[14] - offsets[13] > 0;
      FControls.Transcription->SetText(present ? CardTranscriptionText(blob, offsets) : QStringLiteral("[]"));
    }
  } catch (...) {
    ShowRecordNumber();
    throw;
  }
  ShowRecordNumber();
}

void TCardPages::ClearCard() {
  FControls.HeadWord->Clear();
  FControls.Translation->Clear();
  FControls.Transcription->SetText(QStringLiteral("[]"));
}

void TCardPages::ShowRecordNumber() {
  const int count = FDictionary.RecordCount();
  FServices.SetStatusText(0, QStringLiteral("#%1").arg(count > 0 ? FDictionary.RecNo() + 1 : 0));
}

void TCardPages::ClearWordLists() {
  for (QStringList& list : FWordLists)
    list.clear();
}

void TCardPages::LoadWordLists() {
  ClearWordLists();
  const int count = FDictionary.RecordCount();
  TMemoryStream key;
  TMemoryStream blobStream;
  TDataArray offsets(kSegmentCount, 0);
  TDataArray codePages(kSegmentCount, 0);
  for (int k = 0; k < count; ++k) {
    FDictionary.MoveTo(k);
    key.SetSize(0);
    FDictionary.ReadRecord(key, blobStream, &offsets, &codePages);
    const std::string blob = StreamBytes(blobStream);
    FWordLists[0].append(ListEntry(StreamText(key)));
    FWordLists[1].append(ListEntry(CardTranslation(blob, offsets, codePages)));
    FWordLists[2].append(ListEntry(CardTranscriptionText(blob, offsets)));
  }
}
