// Small functions the battle code uses everywhere: a 4 x 4 inverse, the signed difference of two
// angles, and a unit's top speed and hero test from its table speed and character.
#pragma once

#include <string>

#include "Comun/Matrix.h"

// The inverse of m into out, and its determinant when asked. False (out untouched, the
// determinant still given) for a singular matrix. Each caller has its own result.
bool InverseMatrix(const T_Matrix44& m, T_Matrix44* out, float* determinant = nullptr);
// a - b the shorter way round, in radians: for inputs in [0, 2 pi) within [-pi, pi].
float AngleDifference(float a, float b);

// The character a battle unit may carry: its kind (1 hero) and five bonuses; bonus 3 scales speed.
struct T_UnitCharacter {
    std::string name;
    int kind = 0;
    float bonus[5] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
};
constexpr int kHeroCharacterKind = 1;
constexpr float kKmhToMetresPerSecond = 0.2777778f;
bool HasHeroCharacter(const T_UnitCharacter* character);
// The table's top speed (km/h) in metres per second, scaled by a hero's speed bonus.
float UnitMaxSpeed(float velmaxKmh, const T_UnitCharacter* character);
