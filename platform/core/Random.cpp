/*
 * Wraps one Mersenne Twister behind three calls; it starts from a fixed seed, so without Randomize
 * every run repeats the same sequence.
 */
#include "platform/core/Random.h"

#include <chrono>
#include <random>

namespace {

std::mt19937& Generator() {
  static std::mt19937 gen(5489u);
  return gen;
}

}  // namespace

void Randomize() {
  Generator().seed(static_cast<unsigned>(
      std::chrono::steady_clock::now().time_since_epoch().count()));
}

void RandSeed(unsigned seed) { Generator().seed(seed); }

int Random(int range) {
  // No number is drawn here, so the sequence does not advance.
  if (range <= 0) return 0;
  return std::uniform_int_distribution<int>(0, range - 1)(Generator());
}
