#pragma once
// TDictImportHost: what the dictionary import and the extension need of the other parts
// of the window. The main window implements it; a test gives the unit its own.

#include <cstdint>

#include "app/base/CommonTypes.h"

class TDictImportHost {
public:
  virtual ~TDictImportHost() = default;

  // Shows a part of the card at the working dictionary's cursor (the card pages).
  virtual void ShowCardPart(TCardPart Part) = 0;
  // The code page of the open document's text.
  virtual uint16_t DocumentCodePage() const = 0;
};
