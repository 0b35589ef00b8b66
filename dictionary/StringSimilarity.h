#pragma once
// String measures of the dictionary's similarity search: n-gram similarity, a phonetic
// code and the edit distance. Strings are UTF-16, compared by code unit unless said.
//
// Every routine here is safe to call from several threads at once.

#include <cstdint>
#include <string>

// Counts S1's N-unit pieces (Total, low 16 bits) and how many of them occur in S2
// without regard to case (Matches, high 16 bits). Both strings first make a round trip
// through the ANSI code page. N < 1 gives 0.
uint32_t NGramCount(const std::u16string& S1, const std::u16string& S2, int N);

// Matches / Total as a percentage truncated toward zero, the quotient taken first in
// extended precision; 0 when Total is 0.
int NGramPercent(uint16_t Matches, uint16_t Total);

// A percentage 0..100 from the n-gram counts of sizes 1..N in both directions;
// 0 when N < 1 or either string is empty.
int NGramSimilarity(int N, const std::u16string& S1, const std::u16string& S2);

// The upper-cased first character followed by the digits of the later letters,
// with runs of equal characters collapsed ("Robert" gives "R163"). Empty S gives "".
std::u16string PhoneticCode(const std::u16string& S);

// True when both are empty, false when one is, else whether the phonetic codes are equal.
bool PhoneticEqual(const std::u16string& S1, const std::u16string& S2);

int Min3(int A, int B, int C);

// The edit distance of the first 99 code units of each string, case counting.
int LevenshteinDistance(const std::u16string& S1, const std::u16string& S2);
