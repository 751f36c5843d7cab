#include "Manager/Scene/GlobeExplosion.h"

#include <cmath>

#include "Manager/Scene/Globe.h"
#include "Manager/Scene/GlobeDecorations.h"
#include "Manager/Scene/MANScene.h"
#include "Services/Log.h"

namespace {

// Points closer than this to the centre give the effect no surface normal.
constexpr float kMinDistanceFromCentre = 1e-3f;

}  // namespace

CMANGlobeBomb* CMANGlobeExplosion::GetBomb() {
    // The scene is made by the campaign; asking for the effect never makes one.
    if (!CMANScene::IsCreated()) return nullptr;
    C_Globe* globe = CMANScene::GetInstancePtr()->GetGlobe();
    return globe ? globe->GetBomb() : nullptr;
}

bool CMANGlobeExplosion::Start(const vector3<float>& point) {
    CMANGlobeBomb* bomb = GetBomb();
    if (!bomb) {
        ZR_LOG(LOG_LEVEL_WARNING, "CMANGlobeExplosion::Start", "no globe to show the explosion on");
        return false;
    }
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z) ||
        !(point.Length() > kMinDistanceFromCentre)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANGlobeExplosion::Start", "explosion point (%g, %g, %g) is not on the globe",
               static_cast<double>(point.x), static_cast<double>(point.y), static_cast<double>(point.z));
        return false;
    }
    bomb->Start(point);
    return true;
}

void CMANGlobeExplosion::Stop() {
    if (CMANGlobeBomb* bomb = GetBomb()) bomb->Stop();
}

bool CMANGlobeExplosion::IsActive() {
    const CMANGlobeBomb* bomb = GetBomb();
    return bomb && bomb->IsActive();
}
