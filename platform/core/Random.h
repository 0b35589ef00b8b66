#pragma once
// The one module-level random generator of the program.

// Seeds the generator from the clock.
void Randomize();
// Seeds the generator with a fixed value, for a repeatable sequence.
void RandSeed(unsigned seed);
// Uniform in 0..range-1; 0 when range <= 0.
int Random(int range);
