#pragma once
// General routines of the dictionary engine: ANSI string helpers, zero-filled memory
// blocks, path helpers, float-to-integer conversion and raw memory operations.
//
// ANSI strings are std::string (UTF-8 here); positions count from 1.
// Paths use "/" as the folder separator.

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

// A set of 8-bit characters: bit c stands for character c.
using TCharSet = std::bitset<256>;

// The set holding every byte of chars.
TCharSet MakeCharSet(std::string_view chars);

// The position of the first character of S that is in Chars, looking from Start backwards
// when Direction < 0, else forwards; 0 when S is empty, none is found, or Start lies
// outside 1..Length(S).
int ScanCharSet(const std::string& S, const TCharSet& Chars, int Start, int Direction);

// S without its leading / trailing run of C; TrimChar trims both ends.
std::string TrimCharLeft(const std::string& S, char C);
std::string TrimCharRight(const std::string& S, char C);
std::string TrimChar(const std::string& S, char C);

// Cuts S at its first NUL character.
void SyncStrLength(std::string& S);
// SyncStrLength, then, when Trim, trims blanks at both ends.
void SyncStrLengthTrim(std::string& S, bool Trim);

// The characters From to To of S (To - From + 1 characters from From), clipped to S.
std::string CopyRange(const std::string& S, int From, int To);

// Zero-filled memory blocks. A block remembers its size, so ReallocBlock can zero the
// bytes it adds. Pointers that did not come from AllocBlock/ReallocBlock are left alone.
// Null when Count <= 0, Size <= 0 or the memory is not there; else a zero-filled block
// of Count * Size bytes.
void* AllocBlock(int Count, int Size);
// Resizes P's block to Count * Size bytes, the new bytes zeroed; P may move.
// AllocBlock when P is null. A size of 0 or less releases the block (P becomes null).
// When the memory is not there, or P is not a block of ours, P stays as it was.
void ReallocBlock(void*& P, int Count, int Size);
// Releases P's block; P becomes null in every case.
void FreeBlock(void*& P);

// The name of the folder that directly holds Path's last element:
// "/app/store/en/" and "/app/store/en/text.txt" give "en", "/app/store/en" gives "store".
// A Path without "/" gives Path less its last character.
std::string LastFolderName(const std::string& Path);
// FileName with the part after its last dot replaced by Ext (blanks and leading dots of
// Ext removed); a FileName without a dot gets a dot and Ext appended.
std::string ReplaceExtension(const std::string& FileName, const std::string& Ext);

// X truncated toward zero / rounded to nearest with halves to even. A value outside the
// 32-bit range, or NaN, gives -2147483648. The caller's rounding mode is restored.
// Not re-entrant.
int32_t TruncFloat(long double X);
int32_t RoundFloat(long double X);

// X shifted right by 16 bits.
uint32_t HighWord(uint32_t X);

// Copies Count bytes, also between overlapping areas; nothing for Count < 0. Returns Count.
int MoveMem(const void* Source, void* Dest, int Count);
// REQUIRES: Count >= 0 (a negative Count does nothing).
void FillMem(void* Dest, int Count, uint8_t Value);
void ZeroMem(void* Dest, int Count);
// The number of bytes before the first NUL; 0 for a null P.
int StrLength(const void* P);
