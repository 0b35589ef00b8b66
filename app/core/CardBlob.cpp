/*
 * Packs a card's translation, MP3 sound and transcription into one blob with segment offsets, and
 * reads segments and the transcription back out of it.
 */
#include "app/core/CardBlob.h"

#include "platform/core/WideConv.h"

namespace {

std::string TranscriptionSegment(const std::u16string& text) {
  return WideToUtf16LE(u"\uFEFF" + text + u"\r\n");
}

}  // namespace

TCard BuildCard(const std::string& translation, uint16_t codePage, const std::string& sound,
                const std::u16string& transcription) {
  TCard card;
  const std::string x = TranscriptionSegment(transcription);
  const auto t = static_cast<int32_t>(translation.size());
  const auto s = static_cast<int32_t>(sound.size());
  const auto xs = static_cast<int32_t>(x.size());
  card.Blob = translation + sound + x;
  // Offsets 1..11 equal t, so segments 1 to 10 are empty and segment 11 starts where the
  // translation ends. E.g. 5 translation bytes, 100 sound bytes and transcription "ab" (10 bytes
  // with mark and CRLF) give offsets 1..11 = 5, offsets 12 and 13 = 105, and offset 14 = 115.
  for (int k = 1; k <= 11; ++k) card.SegmentOffsets[k] = t;
  card.SegmentOffsets[12] = card.SegmentOffsets[13] = t + s;
  card.SegmentOffsets[14] = t + s + xs;
  card.SegmentCodePages[0] = codePage;
  return card;
}

std::string CardSegment(const std::string& blob, const TDataArray& offsets, int k) {
  if (k < 0 || k + 1 >= static_cast<int>(offsets.size())) return {};
  const int64_t from = offsets[k], to = offsets[k + 1];
  // Rejects a negative start, an empty or reversed range, and an end past the blob.
  if (from < 0 || to <= from || to > static_cast<int64_t>(blob.size())) return {};
  return blob.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
}

std::u16string Utf16LEText(const std::string& bytes) {
  std::u16string text = Utf16LEToWide(bytes);
  if (const size_t zero = text.find(u'\0'); zero != std::u16string::npos) text.resize(zero);
  if (!text.empty() && text.front() == u'\uFEFF') text.erase(0, 1);
  return text;
}

std::u16string CardTranscription(const std::string& blob, const TDataArray& offsets) {
  std::u16string text = Utf16LEText(CardSegment(blob, offsets, kSegTranscription));
  while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r')) text.pop_back();
  return text;
}
