#include "Rts/Bridges.h"

#include <cmath>

#include "Engine/Scene/DynamicObject.h"

// ---- CRTSBridge

void CRTSBridge::ComputeDeckHeight() {
    // The deck node's top; without one the model's.
    if (m_model) {
        if (CDynamicObject* deck = m_model->FindChild(kDeckNode)) {
            vector3<float> hi, lo;
            deck->GetBoundingBox(hi, lo);
            if (std::isfinite(hi.y) && hi.y >= lo.y) {
                m_deckHeight = hi.y;
                return;
            }
        }
    }
    float hi[3], lo[3];
    m_deckHeight = GetWorldBounds(hi, lo) && std::isfinite(hi[1]) ? hi[1] : m_position.y;
}

namespace RTSCasts {

CRTSBridge* GetBridge(CRTSBaseObject* object) {
    return IsScenarioObject(object) && object->GetScenarioType() == SCO_TYPE_BRIDGE ? dynamic_cast<CRTSBridge*>(object)
                                                                                     : nullptr;
}

}  // namespace RTSCasts
