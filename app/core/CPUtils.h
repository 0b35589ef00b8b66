#pragma once
// The code-page guess: which Windows code page the letters of a UTF-16 text belong to, and
// whether they all agree on one. Plain routines without state and without Qt.
//
// Each code unit takes the code page of the Unicode 3.1 block it lies in (kCodePageBlocks);
// every unit outside those blocks, the two halves of a surrogate pair included, gives 1252.

#include <cstdint>
#include <span>
#include <string>

struct TCodePageGuess {
  uint16_t CodePage = 0;  // 1252 for an empty text, 0 for a text without letters
  bool Single = false;    // all remaining letters gave one code page, or the text was empty
};

struct TCodePageBlock {
  char16_t First, Last;
  uint16_t CodePage;
  const char* Name;
};

// The blocks of the Unicode 3.1 list that give a code page other than 1252, in code order.
extern const std::span<const TCodePageBlock> kCodePageBlocks;

// The code page of one code unit.
uint16_t CodePageOfUnit(char16_t unit);

// Empty text: (1252, true). Otherwise the text less StripNonLetters, lower-cased, gives one
// code page per code unit; one distinct code page gives (it, true), kana with ideographs
// count as 932 alone, and a mix gives (MostFrequentCodePage, false); no letters (0, false).
TCodePageGuess DetectCodePage(const std::u16string& Text);

// The most frequent entry; among equally frequent ones the one that occurs first. 0 for an
// empty array.
uint16_t MostFrequentCodePage(std::span<const uint16_t> CodePages);
