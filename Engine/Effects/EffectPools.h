// The small shared helpers of the effect builders: the cube bounds of an effect, the plane through a
// point, and the binding of a particle description to the atlas cell of its texture.
#pragma once

#include <string>

#include "Comun/Plane.h"
#include "Comun/Vector.h"
#include "Engine/Effects/ParticleParams.h"

// Centre, half size, then the maximum and minimum corners.
struct T_EffectBounds {
    T_EffectBounds() = default;
    T_EffectBounds(float x, float y, float z, float halfSize);

    vector3<float> centre{};
    float half = 0.0f;
    vector3<float> max{};
    vector3<float> min{};
};
static_assert(sizeof(T_EffectBounds) == 10 * sizeof(float));

// (n, -n . p); n is taken as it is, not normalised. Always true.
bool MakePlaneFromNormal(const vector3<float>& normal, const vector3<float>& point, plane3<float>* out);

// The atlas cell of the particle's texture (looked up by the file name after the last backslash)
// into the system's particle data; three zeros when no atlas holds it or there is no texture.
void BindParticleData(TParticleSystemParams& system, const TParticleParams& particle);
// The name BindParticleData looks up for a texture name.
std::string ParticleDataKey(const char* textureName);
