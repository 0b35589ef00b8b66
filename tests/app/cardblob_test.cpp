/*
 * Checks how a card is packed into one blob and read back: BuildCard stores the translation bytes,
 * the sound and a UTF-16 transcription one after another, with 100 offsets and 100 code pages.
 * CardSegment and CardTranscription cut segments out by those offsets and give empty results when
 * the offsets do not fit the blob.
 */
#include <gtest/gtest.h>

#include "app/core/CardBlob.h"

namespace {

TEST(CardBlob, LaysOutTheSegmentsAsStored) {
  const std::string translation = "\xF1\xEB\xEE\xE2\xEE";  // "слово" in CP1251
  const std::string sound = "ID3-mp3-bytes";
  const TCard card = BuildCard(translation, 1251, sound, u"[wɜːd]");

  // Worked sizes: t is the 5 translation bytes and s the 13 sound bytes; x is a 2-byte BOM, plus
  // the six UTF-16 units of "[wɜːd]" at 2 bytes each, plus 4 bytes of CR LF, which makes 18.
  const int32_t t = 5, s = 13, x = 2 + 2 * 6 + 4;
  EXPECT_EQ(card.SegmentOffsets[0], 0);
  for (int k = 1; k <= 11; ++k) EXPECT_EQ(card.SegmentOffsets[k], t) << k;
  EXPECT_EQ(card.SegmentOffsets[12], t + s);
  EXPECT_EQ(card.SegmentOffsets[13], t + s);
  EXPECT_EQ(card.SegmentOffsets[14], t + s + x);
  for (int k = 15; k < 100; ++k) EXPECT_EQ(card.SegmentOffsets[k], 0) << k;
  EXPECT_EQ(card.SegmentCodePages[0], 1251);
  for (int k = 1; k < 100; ++k) EXPECT_EQ(card.SegmentCodePages[k], 0) << k;

  EXPECT_EQ(CardSegment(card.Blob, card.SegmentOffsets, kSegTranslation), translation);
  EXPECT_EQ(CardSegment(card.Blob, card.SegmentOffsets, kSegSound), sound);
  const std::string seg = CardSegment(card.Blob, card.SegmentOffsets, kSegTranscription);
  // The transcription is stored as UTF-16LE: a FF FE byte-order mark first, then CR LF as two
  // 16-bit units at the end.
  EXPECT_EQ(seg.substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(seg.substr(seg.size() - 4), std::string("\r\0\n\0", 4));
  EXPECT_EQ(CardTranscription(card.Blob, card.SegmentOffsets), u"[wɜːd]");
  // Segments whose neighbouring offsets are equal read empty, and so does segment 14, whose
  // following offset is zero.
  for (int k : {1, 5, 10, 12, 14, 50}) EXPECT_TRUE(CardSegment(card.Blob, card.SegmentOffsets, k).empty()) << k;
}

TEST(CardBlob, OffsetsThatDoNotFitTheBlobGiveEmptySegments) {
  TDataArray offsets(100, 0);
  offsets[0] = 2;
  offsets[1] = 100;  // past the end
  EXPECT_TRUE(CardSegment("abc", offsets, 0).empty());
  offsets[0] = -1;
  offsets[1] = 2;
  EXPECT_TRUE(CardSegment("abc", offsets, 0).empty());
  // Index 99 is the last offset, so it has no following offset to end the segment.
  EXPECT_TRUE(CardSegment("abc", offsets, 99).empty());
  // A card made from a text: an empty blob and zero offsets.
  EXPECT_TRUE(CardTranscription("", TDataArray(100, 0)).empty());
  // Read as a string list: a zero unit ends the text.
  const TCard cut = BuildCard("", 1252, "", std::u16string(u"[a]\0junk", 8));
  EXPECT_EQ(CardTranscription(cut.Blob, cut.SegmentOffsets), u"[a]");
}

}  // namespace
