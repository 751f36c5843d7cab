#include <cmath>

#include "Comun/Randomizer.h"
#include "Rts/UnitShots.h"

vector3<float> ScatterShotPoint(const vector3<float>& aim, float distance, int experienceLevel, float bonus,
                                bool threeD, CRandomizer& randomizer) {
    float spread = distance * 0.3f / static_cast<float>(experienceLevel + 1);
    if (bonus > 0.0f) spread /= bonus;
    const float r = randomizer.GetRandomFloatAverage(-spread, spread, 5);
    vector3<float> direction{randomizer.GetRandomFloat(-1.0f, 1.0f), 0.0f, 0.0f};
    if (threeD) direction.y = randomizer.GetRandomFloat(-1.0f, 1.0f);
    direction.z = randomizer.GetRandomFloat(-1.0f, 1.0f);
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    direction = length < 0.000001f ? vector3<float>{0.0f, 0.0f, 1.0f} : direction * (1.0f / length);
    return aim + direction * r;
}
