// The nation flag above an army on the globe, owned by the globe army markers. The flag's
// animation gets a random value from the presentation's own generator, never the game's, so
// drawing never changes what the rules draw.
#pragma once

#include <cstdint>
#include <string>

#include "Comun/Quaternion.h"
#include "Comun/Vector.h"

class CMANNationFlagMarker {
public:
    static constexpr float kEnlargeFactor = 1.75f;
    static constexpr const char* kFlagFile = "MAN\\Models\\Interface\\Game Interface\\NationFlag%02d.e3d";
    static constexpr const char* kFlagTextures = "MAN\\Textures\\Interface\\Game Interface\\";
    static constexpr int kFallbackNation = 7;
    static constexpr int kPlayerAnimation = 2;
    static constexpr int kOtherAnimation = 0;
    static constexpr float kAnimationSpeed = 16.5f;
    // The flag animations' set in the animation library.
    static constexpr int kAnimationSet = 1;
    // The span the random start frame is drawn from when the first flag animation is missing;
    // otherwise its frame count.
    static constexpr float kAnimationSpan = 1.0f;

    // Loads the nation's flag (the fallback flag when it is missing).
    explicit CMANNationFlagMarker(int nation);
    ~CMANNationFlagMarker();
    CMANNationFlagMarker(const CMANNationFlagMarker&) = delete;
    CMANNationFlagMarker& operator=(const CMANNationFlagMarker&) = delete;

    void SetEnlarged(bool enlarged);
    void SetAlpha(float alpha);
    void Show(bool show);
    // Places the flag above the point: 0.02 along the first axis, -0.07 (enlarged) or -0.12
    // along the second.
    void PlaceAbove(const vector3<float>& point, const vector3<float>& firstAxis, const vector3<float>& secondAxis);
    // Stands the flag at the point, turned by the rotation; its skeleton keeps that height.
    void PlaceAt(const vector3<float>& point, const _TQUATERNION& rotation);

    int GetObjectId() const { return m_objectId; }
    bool IsEnlarged() const { return m_enlarged != 0; }
    float GetAnimationValue() const { return m_animationValue; }
    float GetScale() const { return m_scale; }
    float GetHeightValue() const { return m_heightValue; }
    int GetAnimation() const { return m_animation; }
    static std::string FlagFile(int nation);
    // The presentation's generator (fixed seed); tests reseed it, and each campaign's release
    // puts it back to the seed a fresh process starts from.
    static constexpr std::uint32_t kGeneratorSeed = 0x464C4147u;
    static void SeedGenerator(std::uint32_t seed);

private:
    int m_objectId = -1;
    int m_enlarged = 0;
    float m_animationValue = 0.0f;
    float m_scale = 1.0f;
    float m_heightValue = 0.0f;
    int m_animation = 0;
};
