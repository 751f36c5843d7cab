#include "Manager/NationFlagMarker.h"

#include <cstdio>

#include "Comun/Randomizer.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANUnit.h"

namespace {

constexpr float kForwardOffset = 0.02f;
constexpr float kEnlargedRise = -0.07f;
constexpr float kNormalRise = -0.12f;
constexpr int kLoadMode = 2;

// The presentation's own generator: drawing from it never moves the game's.
CRandomizer& Generator() {
    static CRandomizer generator(CMANNationFlagMarker::kGeneratorSeed, 0x00000001u, 0x9E3779B9u);
    return generator;
}

IMANModelHost& Host() { return *GetMANModelHost(); }

}  // namespace

void CMANNationFlagMarker::SeedGenerator(std::uint32_t seed) { Generator() = CRandomizer(seed, 0x00000001u, 0x9E3779B9u); }

std::string CMANNationFlagMarker::FlagFile(int nation) {
    char name[128];
    std::snprintf(name, sizeof name, kFlagFile, nation);
    return name;
}

CMANNationFlagMarker::CMANNationFlagMarker(int nation) {
    // An interface model: the host reads it through the interface model pack. The nations past the
    // fallback's need not have a flag of their own; theirs is asked for before it is loaded.
    if (nation <= kFallbackNation || Host().FileExists(FlagFile(nation)))
        m_objectId = Host().LoadModel(FlagFile(nation), kFlagTextures, kLoadMode);
    if (m_objectId < 0) m_objectId = Host().LoadModel(FlagFile(kFallbackNation), kFlagTextures, kLoadMode);
    m_heightValue = 0.0f;
    const int player = CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr()->GetPlayerFactionIndex() : -1;
    m_animation = nation == player ? kPlayerAnimation : kOtherAnimation;
    // The flags of one screen start at different frames, so they do not wave in step.
    const int frames = Host().GetAnimationFrameCount(kAnimationSet, 0);
    m_animationValue = Generator().GetRandomFloat(0.0f, frames > 0 ? static_cast<float>(frames) : kAnimationSpan);
    if (m_objectId < 0) return;
    m_scale = Host().GetScale(m_objectId).x;
    Host().SetSkeletonHeight(m_objectId, m_heightValue);
    Host().PlaySkeletonAnimation(m_objectId, kAnimationSet, m_animation, kAnimationSpeed, m_animationValue);
}

CMANNationFlagMarker::~CMANNationFlagMarker() {
    if (m_objectId >= 0) Host().DeleteInstance(m_objectId);
    m_objectId = -1;
}

void CMANNationFlagMarker::SetEnlarged(bool enlarged) {
    if (enlarged == IsEnlarged()) return;
    m_enlarged = enlarged ? 1 : 0;
    m_scale = enlarged ? m_scale * kEnlargeFactor : m_scale / kEnlargeFactor;
    if (m_objectId >= 0) Host().SetScale(m_objectId, vector3<float>{m_scale, m_scale, m_scale});
}

void CMANNationFlagMarker::SetAlpha(float alpha) {
    if (m_objectId >= 0) Host().SetAlpha(m_objectId, alpha);
}

void CMANNationFlagMarker::Show(bool show) {
    if (m_objectId >= 0) Host().SetVisible(m_objectId, show);
}

void CMANNationFlagMarker::PlaceAbove(const vector3<float>& point, const vector3<float>& firstAxis,
                                      const vector3<float>& secondAxis) {
    const float rise = IsEnlarged() ? kEnlargedRise : kNormalRise;
    const vector3<float> a = firstAxis * kForwardOffset;
    const vector3<float> b = secondAxis * rise;
    m_heightValue = point.y + a.y + b.y;
    if (m_objectId < 0) return;
    Host().SetPosition(m_objectId, point + a + b);
    Host().MarkTransformStale(m_objectId);
    Host().SetSkeletonHeight(m_objectId, m_heightValue);
}

void CMANNationFlagMarker::PlaceAt(const vector3<float>& point, const _TQUATERNION& rotation) {
    // The skeleton stands its root at its height value: the point's own height keeps it there.
    m_heightValue = point.y;
    if (m_objectId < 0) return;
    Host().SetRotation(m_objectId, rotation);
    Host().SetPosition(m_objectId, point);
    Host().SetSkeletonHeight(m_objectId, m_heightValue);
}
