// Lasting traces of the battle on the ground, as terrain decals: the explosion craters of the
// whole battle (one keeper, at most 150, the oldest reused in a ring) and each vehicle's track
// prints (at most 125, reused and faded from newest to oldest).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Comun/RefPtr.h"
#include "Engine/Render/Texture.h"

namespace S3D {

class Terrain;
class TerrainSnippet;

class TerrainCraterMarks {
public:
    static constexpr std::size_t kMaxCraters = 150;
    static constexpr float kMaxInnerRadius = 20.0f;
    static constexpr float kMaxOuterRadius = 25.0f;
    static constexpr float kMaxSize = 5.0f;
    static constexpr float kDecalScale = 3.0f;

    struct Entry {
        std::unique_ptr<TerrainSnippet> decal;
        float x = 0.0f, z = 0.0f;
        float radius = 0.0f;    // inner radius after its cap
        float alpha = 1.0f;     // 1, or 0 when it lands on two or more others
        float overlaps = 0.0f;  // craters that overlap this one
        Entry();
        ~Entry();
    };

    static TerrainCraterMarks& GetInstance();

    // Kind 3 lays nothing; kind 1 also digs the terrain; others lay the decal only. A size of 0 or
    // less is refused. shading is not used.
    void AddCrater(Terrain* terrain, float x, float z, float innerRadius, float outerRadius, float depth,
                   float shading, float groundHeight, const TRefPtr<CTexture>& texture, float size, std::int32_t kind);
    void Clear();

    std::size_t GetCount() const { return m_craters.size(); }
    const Entry& GetEntry(std::size_t i) const { return *m_craters[i]; }
    std::int32_t GetWritePosition() const { return m_writePosition; }

    TerrainCraterMarks();
    ~TerrainCraterMarks();
    TerrainCraterMarks(const TerrainCraterMarks&) = delete;
    TerrainCraterMarks& operator=(const TerrainCraterMarks&) = delete;

private:
    void TestOverlap(std::size_t q);

    std::int32_t m_writePosition = 0;
    std::vector<std::unique_ptr<Entry>> m_craters;
};

class TerrainTrackMarks {
public:
    static constexpr std::size_t kMaxPrints = 125;
    static constexpr float kPrintStep = 0.375f;
    static constexpr float kPrintHalfSize = 0.25f;
    static constexpr float kMaxStep = 30.0f;
    static constexpr float kFadePerPrint = 0.8f / 125.0f;

    TerrainTrackMarks();
    ~TerrainTrackMarks();
    TerrainTrackMarks(const TerrainTrackMarks&) = delete;
    TerrainTrackMarks& operator=(const TerrainTrackMarks&) = delete;

    // Prints every 0.375 along a step of the vehicle from (fromX, fromZ) to (toX, toZ), their
    // angles turning from fromAngle towards toAngle. A step longer than 30 is a jump: nothing.
    void AddSegment(Terrain* terrain, float fromX, float fromZ, float fromAngle, float toX, float toZ, float toAngle,
                    const TRefPtr<CTexture>& texture);
    // One print of 2 * halfSize square; a half size of 0 or less is refused.
    void AddPrint(Terrain* terrain, float x, float z, float angle, const TRefPtr<CTexture>& texture, float halfSize);
    // Opacity from the newest print (1) down to the oldest.
    void Fade();
    void Clear();

    std::size_t GetCount() const { return m_prints.size(); }
    TerrainSnippet* GetPrint(std::size_t i) const { return m_prints[i].get(); }
    std::int32_t GetWriteIndex() const { return m_writeIndex; }

private:
    std::vector<std::unique_ptr<TerrainSnippet>> m_prints;
    std::int32_t m_writeIndex = 0;
    TRefPtr<CTexture> m_texture;
};

}  // namespace S3D
