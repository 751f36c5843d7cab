/*
 * Computes an effect's cube bounds and plane coefficients, and turns a particle's texture name
 * into the atlas cell stored in its system's parameters.
 */
#include "Engine/Effects/EffectPools.h"

#include <cctype>
#include <string>

#include "Engine/Effects/ParticleDataManager.h"

T_EffectBounds::T_EffectBounds(float x, float y, float z, float halfSize)
    : centre{x, y, z}, half(halfSize), max{x + halfSize, y + halfSize, z + halfSize}, min{x - halfSize, y - halfSize, z - halfSize} {}

bool MakePlaneFromNormal(const vector3<float>& normal, const vector3<float>& point, plane3<float>* out) {
    // The last term puts the point on the plane: normal (0, 1, 0) through (5, 2, 7) gives (0, 1,
    // 0, -2). A null out is skipped and still returns true.
    if (out) *out = {normal.x, normal.y, normal.z, -(normal.x * point.x + normal.y * point.y + normal.z * point.z)};
    return true;
}

std::string ParticleDataKey(const char* textureName) {
    std::string file = textureName ? textureName : "";
    const std::size_t slash = file.find_last_of('\\');
    // A name without a backslash is kept whole; "fx\smoke.tga" ends up as "SMOKE.TGA".
    if (slash != std::string::npos) file.erase(0, slash + 1);
    // The atlas keeps its names upper-cased.
    for (char& ch : file) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return file;
}

void BindParticleData(TParticleSystemParams& system, const TParticleParams& particle) {
    TAtlasTextureEntry entry;
    const CParticleDataManager* manager = CParticleDataManager::GetInstance();
    const char* name = particle.Texture ? particle.Texture.Get()->GetName() : nullptr;
    if (manager && name) manager->FindTexture(ParticleDataKey(name), &entry);
    system.ParticleData[0] = entry.u;
    system.ParticleData[1] = entry.v;
    system.ParticleData[2] = entry.atlasValue;
}
