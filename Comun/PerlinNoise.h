// Classic gradient noise in one, two and three dimensions and fractal sums of its octaves. The
// tables are process-wide, built from the runtime generator (CrtRand) on the first noise call or
// whenever PerlinInit runs. Main thread only.
#pragma once

// Rebuilds the tables from the next random numbers. It leaves the first-use flag alone: the first
// noise call of the process builds the tables once more even after an explicit PerlinInit.
void PerlinInit();
// Sets the first-use flag again: the next noise call builds the tables as the first call of a
// process does. Reseeding the random generators calls it, so that a reseeded run draws as a fresh
// process would.
void ResetPerlinFirstUse();

float PerlinNoise1(float x);
float PerlinNoise2(const float vec[2]);
float PerlinNoise3(const float vec[3]);

// Sums of n octaves: each octave's amplitude is divided by alpha and its frequency multiplied by
// beta. PerlinNoise2D mode 1 sums absolute values, mode 2 gives 0.5 * sum^2, mode 3 1.2 * sum;
// other modes give the plain sum.
float PerlinNoise1D(float x, float alpha, float beta, int n);
float PerlinNoise2D(float x, float y, float alpha, float beta, int n, int mode);
float PerlinNoise3D(float x, float y, float z, float alpha, float beta, int n);
