/*
 * Lays terrain decals for craters and vehicle tracks and recycles them once a fixed number exists.
 * AddCrater may dig the ground, then makes the decal, stores it and lets TestOverlap decide
 * whether the new one shows. AddSegment cuts one step of a vehicle into evenly spaced prints and
 * hands each to AddPrint. Both keepers append while there is room and afterwards overwrite slots
 * through a wrapping index. Fade is a separate call that spreads the opacity over the prints of
 * one keeper.
 */
#include "Engine/Terrain/TerrainMarks.h"

#include <algorithm>
#include <cmath>

#include "Comun/Randomizer.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainSnippet.h"
#include "Services/Log.h"

namespace S3D {

namespace {
constexpr float kTwoPi = 6.2831855f;

const char* NameOf(const TRefPtr<CTexture>& texture) { return texture ? texture->GetName() : nullptr; }
}  // namespace

// ---------------------------------------------------------------------------------------------
// Craters

TerrainCraterMarks::Entry::Entry() = default;
// Defined here, where TerrainSnippet is a complete type; the header only declares it, and the
// unique_ptr in Entry could not delete it there.
TerrainCraterMarks::Entry::~Entry() = default;

TerrainCraterMarks::TerrainCraterMarks() = default;
TerrainCraterMarks::~TerrainCraterMarks() { Clear(); }

TerrainCraterMarks& TerrainCraterMarks::GetInstance() {
    static TerrainCraterMarks instance;
    return instance;
}

void TerrainCraterMarks::AddCrater(Terrain* terrain, float x, float z, float innerRadius, float outerRadius,
                                   float depth, float /*shading*/, float groundHeight,
                                   const TRefPtr<CTexture>& texture, float size, std::int32_t kind) {
    if (kind == 3 || !terrain) return;
    // Written as a negation so that a NaN size is refused along with zero and negative ones.
    if (!(size > 0.0f)) {
        ZR_LOG(LOG_LEVEL_WARNING, "TerrainCraterMarks::AddCrater", "Crater size %g refused", size);
        return;
    }
    innerRadius = std::min(innerRadius, kMaxInnerRadius);
    outerRadius = std::min(outerRadius, kMaxOuterRadius);
    if (kind == 1) terrain->DeformCrater(x, groundHeight, z, innerRadius, outerRadius, depth, 0.0f);
    const float angle = GetRandomFloatGlobal(0.0f, kTwoPi);
    // With this cap and the scale of 3 a decal is at most 15 units a side: size 2 gives 6, size 8
    // is cut to 5 and gives 15.
    size = std::min(size, kMaxSize);

    auto entry = std::make_unique<Entry>();
    entry->decal = std::make_unique<TerrainSnippet>(terrain, x, z, size * kDecalScale, size * kDecalScale, angle,
                                                    NameOf(texture));
    entry->x = x;
    entry->z = z;
    entry->radius = innerRadius;
    entry->alpha = 1.0f;
    if (m_craters.size() < kMaxCraters) {
        m_craters.push_back(std::move(entry));
        TestOverlap(m_craters.size() - 1);
    } else {
        m_writePosition = (m_writePosition + 1) % std::int32_t(kMaxCraters);
        // Destroys the entry that held the slot together with its decal.
        m_craters[std::size_t(m_writePosition)] = std::move(entry);
        TestOverlap(std::size_t(m_writePosition));
    }
    for (const std::unique_ptr<Entry>& e : m_craters)
        if (e->decal) e->decal->SetAlpha(e->alpha);
}

// A crater landing on two or more others stays hidden, so craters never pile up more than two deep.
void TerrainCraterMarks::TestOverlap(std::size_t q) {
    Entry& e = *m_craters[q];
    e.alpha = 1.0f;
    e.overlaps = 0.0f;
    // Hidden craters count too, since the alpha of the others is not looked at, and the others'
    // own counts are not redone. Radii 4 and 3 with centres 6 apart overlap by 1 and count; 7
    // apart they only touch and do not.
    for (std::size_t i = 0; i < m_craters.size(); ++i) {
        if (i == q) continue;
        const Entry& o = *m_craters[i];
        const float distance = std::hypot(o.x - e.x, o.z - e.z);
        if (o.radius + e.radius - distance > 0.0f) e.overlaps += 1.0f;
    }
    if (e.overlaps > 1.0f) e.alpha = 0.0f;
}

void TerrainCraterMarks::Clear() {
    m_craters.clear();
    m_writePosition = 0;
}

// ---------------------------------------------------------------------------------------------
// Track prints

TerrainTrackMarks::TerrainTrackMarks() = default;
TerrainTrackMarks::~TerrainTrackMarks() { Clear(); }

void TerrainTrackMarks::AddSegment(Terrain* terrain, float fromX, float fromZ, float fromAngle, float toX, float toZ,
                                   float toAngle, const TRefPtr<CTexture>& texture) {
    // The small addition keeps the divisions below defined for a vehicle that stands still. Such a
    // step still lays one print at its start, as t = 0 is less than d.
    const float d = std::hypot(toX - fromX, toZ - fromZ) + 0.0001f;
    if (!(d <= kMaxStep)) return;
    const float dx = (toX - fromX) / d, dz = (toZ - fromZ) / d;
    float previous = 0.0f;
    for (int k = 0;; ++k) {
        const float t = kPrintStep * float(k);
        if (!(t < d)) break;
        // The turn follows the distance of the print before, so the first two prints both have
        // fromAngle. A step of 1.0 lays prints at 0, 0.375 and 0.75, the third turned by about
        // 37.5 percent.
        const float angle = k == 0 ? fromAngle : fromAngle + (toAngle - fromAngle) * previous / d;
        AddPrint(terrain, fromX + dx * t, fromZ + dz * t, angle, texture, kPrintHalfSize);
        previous = t;
    }
}

void TerrainTrackMarks::AddPrint(Terrain* terrain, float x, float z, float angle, const TRefPtr<CTexture>& texture,
                                 float halfSize) {
    if (!terrain) return;
    if (!(halfSize > 0.0f)) {
        ZR_LOG(LOG_LEVEL_WARNING, "TerrainTrackMarks::AddPrint", "Print size %g refused", halfSize);
        return;
    }
    m_texture = texture;
    if (m_prints.size() < kMaxPrints) {
        m_prints.push_back(std::make_unique<TerrainSnippet>(terrain, x, z, 2.0f * halfSize, 2.0f * halfSize, angle,
                                                            NameOf(texture)));
    } else {
        m_writeIndex = (m_writeIndex + 1) % std::int32_t(kMaxPrints);
        std::unique_ptr<TerrainSnippet>& print = m_prints[std::size_t(m_writeIndex)];
        if (print->GetTerrain() != terrain) {
            // A print of another ground (an earlier battle's) is not moved: its terrain may be gone.
            print = std::make_unique<TerrainSnippet>(terrain, x, z, 2.0f * halfSize, 2.0f * halfSize, angle,
                                                     NameOf(texture));
        } else {
            const float position[2] = {x, z};
            print->SetPosition2D(position, angle, 1.0f, 0.0f);
            print->SetTexture(texture);
        }
    }
    terrain->RemoveGrassInCircle(vector3<float>{x, 0.0f, z}, 2.0f * halfSize);
}

void TerrainTrackMarks::Fade() {
    const std::int32_t n = std::int32_t(m_prints.size());
    // Walks down from the write index and wraps from slot 0 to the last, taking off 0.0064 a step.
    // In a full ring the last print visited gets 1 - 124 * 0.0064 = 0.2064, so it stays faintly
    // visible.
    std::int32_t at = m_writeIndex;
    for (std::int32_t k = 0; k < n; ++k) {
        if (at < 0 || at >= n) at = n - 1;
        m_prints[std::size_t(at)]->SetAlpha(std::max(0.0f, 1.0f - float(k) * kFadePerPrint));
        --at;
    }
}

void TerrainTrackMarks::Clear() {
    m_prints.clear();
    m_writeIndex = 0;
    m_texture = nullptr;
}

}  // namespace S3D
