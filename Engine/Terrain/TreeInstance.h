// One placed tree of the battle forest: its model, position, rotation about the vertical axis,
// scale and the level-of-detail state the cell culling computes each frame. The forest keeps the
// instances in one array and the cells point into it.
#pragma once

#include <cstdint>

class CSpeedTreeWrapper;

class CTreeInstance {
public:
    CTreeInstance() = default;

    void SetModel(CSpeedTreeWrapper* model) { m_model = model; }
    CSpeedTreeWrapper* GetModel() const { return m_model; }
    // With a model, the centre height follows: the middle of the scaled model box above y.
    void SetPosition(const float position[3]);
    void SetPosition(float x, float y, float z) {
        const float p[3] = {x, y, z};
        SetPosition(p);
    }
    const float* GetPosition() const { return m_position; }
    float GetCentreHeight() const { return m_centreHeight; }
    // A negative angle is brought into 0..2 pi; the rotation vector follows.
    void SetRotation(float radians);
    float GetRotation() const { return m_rotation; }
    // (sine, cosine, -sine, 0).
    const float* GetRotationVector() const { return m_rotationVector; }
    void SetScale(float scale) { m_scale = scale; }
    float GetScale() const { return m_scale; }
    bool IsCulled() const { return m_culled != 0; }
    void SetCulled(bool culled) { m_culled = culled ? 1 : 0; }
    // Keeps trunc(10 x value) within 0..9; the forest gives values in 0..1.
    void SetWindMatrixOffset(float value);
    float GetWindMatrixOffset() const { return m_windOffset; }

    // The culling's level of detail (1 nearest); 0 or below shows the billboard at full fade and
    // keeps the 3D levels; above 0 asks the model's runtime for the levels. Nothing without a model.
    void SetLod(float lod);
    float GetLod() const { return m_lod; }
    int GetBranchLevel() const { return m_branchLevel; }
    float GetBranchAlpha() const { return m_branchAlpha; }
    int GetFrondLevel() const { return m_frondLevel; }
    float GetFrondAlpha() const { return m_frondAlpha; }
    // 255 when the leaf level is not drawn.
    int GetLeafLevel(int which) const { return m_leafLevel[which & 1]; }
    float GetLeafAlpha(int which) const { return m_leafAlpha[which & 1]; }
    bool IsBillboardDrawn() const { return m_billboardDrawn != 0; }
    float GetBillboardFade() const { return m_billboardFade; }

    // Same model, position, scale and rotation.
    bool operator==(const CTreeInstance& other) const;

private:
    CSpeedTreeWrapper* m_model = nullptr;
    float m_position[3] = {0.0f, 0.0f, 0.0f};
    float m_centreHeight = 0.0f;
    float m_rotation = 0.0f;
    float m_rotationVector[4] = {0.0f, 1.0f, 0.0f, 0.0f};
    float m_scale = 1.0f;
    std::uint8_t m_culled = 0;
    float m_windOffset = 0.0f;
    float m_lod = 1.0f;
    std::uint8_t m_branchLevel = 0;
    float m_branchAlpha = 84.0f / 255.0f;
    std::uint8_t m_frondLevel = 0;
    float m_frondAlpha = 84.0f / 255.0f;
    std::uint8_t m_leafLevel[2] = {0, 0};
    float m_leafAlpha[2] = {84.0f / 255.0f, 84.0f / 255.0f};
    std::uint8_t m_billboardDrawn = 0;
    float m_billboardFade = 0.0f;
};
