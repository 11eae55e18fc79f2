// The program's one pseudo-random generator, the runtime library's classic
// linear congruential one. Whoever needs a repeatable sequence seeds it first
// (the noise dithering with 17386 before every picture).
#pragma once

void SeedSharedRandom(unsigned int seed);
// Next value, 0 to 32767.
int NextSharedRandom();
// Seeds the generator and moves it on by that many values, as that many
// calls of NextSharedRandom would, in a few steps.
void SeedAndSkipSharedRandom(unsigned int seed, unsigned long long count);
