// The card pages: showing the current card of the working dictionary, the card number in
// the status bar, and the word lists read when a dictionary opens.

#include "app/core/CardBlob.h"
#include "app/text/WideStrUtils.h"
#include "app/shell/uorv.h"
#include "platform/core/WideConv.h"
#include "platform/richview/RVCodePage.h"
#include "ui_uorv.h"
#include "ui_uorv_cardsound.h"
#include "ui_uorv_cardtranscription.h"
#include "ui_uorv_cardword.h"
#include "ui_uorv_drill.h"
#include "ui_uorv_reading.h"
#include "ui_uorv_wordlist.h"

using namespace uorv;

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

void Tfrmorv::ShowCard(TCardPart Part) {
  try {
    TMemoryStream key;
    TMemoryStream blobStream;
    TDataArray offsets(kSegmentCount, 0);
    TDataArray codePages(kSegmentCount, 0);
    Quarrin1.ReadRecord(key, blobStream, &offsets, &codePages);
    const std::string blob = StreamBytes(blobStream);
    const bool headWord = Part == cpAll || Part == cpHeadWord || Part > cpTranscriptionSound;
    if (headWord) {
      QString text = StreamText(key);
      if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
      uiCardWord->ElEdit1->SetText(text);
    }
    if (Part == cpAll || Part == cpTranslation)
      uiCardWord->ElEdit2->SetText(CardTranslation(blob, offsets, codePages));
    if (Part == cpAll || Part == cpTranscription || Part == cpTranscriptionSound) {
      const bool present = offsets[14] - offsets[13] > 0;
      uiCardTranscription->ElEdit3->SetText(present ? CardTranscriptionText(blob, offsets) : QStringLiteral("[]"));
    }
  } catch (...) {
    ShowRecordNumber();
    throw;
  }
  ShowRecordNumber();
}

void Tfrmorv::ClearCard() {
  uiCardWord->ElEdit1->Clear();
  uiCardWord->ElEdit2->Clear();
  uiCardTranscription->ElEdit3->SetText(QStringLiteral("[]"));
}

void Tfrmorv::ShowRecordNumber() {
  const int count = Quarrin1.RecordCount();
  ui->ElStatusBar1->Panels(0).SetText(QStringLiteral("#%1").arg(count > 0 ? Quarrin1.RecNo() + 1 : 0));
}

void Tfrmorv::LoadWordLists() {
  for (QStringList& list : FWordLists)
    list.clear();
  const int count = Quarrin1.RecordCount();
  TMemoryStream key;
  TMemoryStream blobStream;
  TDataArray offsets(kSegmentCount, 0);
  TDataArray codePages(kSegmentCount, 0);
  for (int k = 0; k < count; ++k) {
    Quarrin1.MoveTo(k);
    key.SetSize(0);
    Quarrin1.ReadRecord(key, blobStream, &offsets, &codePages);
    const std::string blob = StreamBytes(blobStream);
    FWordLists[0].append(ListEntry(StreamText(key)));
    FWordLists[1].append(ListEntry(CardTranslation(blob, offsets, codePages)));
    FWordLists[2].append(ListEntry(CardTranscriptionText(blob, offsets)));
  }
}
