#pragma once
// TReadingHost: what the reading modes need from the rest of the main window: the card
// pages (showing the current card, its sound), the documents (the paragraph jump, the
// document's code page). The window implements it by forwarding to those units.

#include <cstdint>

#include "app/base/CommonTypes.h"

class TReadingHost {
public:
  virtual ~TReadingHost() = default;

  // Shows Part of the working dictionary's current card on the card pages; cpSound and
  // cpTranscriptionSound also play the card's sound while card sounds are on.
  virtual void ShowCard(TCardPart Part) = 0;
  virtual bool CardSoundsOn() const = 0;
  virtual void SetCardSoundsOn(bool On) = 0;
  // Stops and frees the sound of the card shown last, when it holds one.
  virtual void ReleaseCardSound() = 0;
  // The length in ms of the sound of card RecNo, 0 when it has none or it does not decode.
  // Leaves the dictionary's cursor on RecNo.
  virtual int CardSoundMilliseconds(int RecNo) = 0;
  // Puts the document editor's caret at the start of paragraph N (from 0) and repaints;
  // with N at least the number of paragraphs the caret stays.
  virtual void GoToParagraph(int N) = 0;
  // The code page guessed for the current document.
  virtual uint16_t DocCodePage() const = 0;
};
