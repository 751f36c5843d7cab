#include "Rts/SupplyPoints.h"

// ---- C_RTSSupplyPoint

void C_RTSSupplyPoint::Control(std::uint32_t elapsedMs) {
    (void)elapsedMs;
    ++m_steps;
}

namespace RTSCasts {

C_RTSSpecialControlObject* GetSpecialControlObject(CRTSBaseObject* object) {
    if (!IsScenarioObject(object)) return nullptr;
    const int type = object->GetScenarioType();
    return type == SCO_TYPE_SPECIAL || type == SCO_TYPE_SUPPLY_POINT ? dynamic_cast<C_RTSSpecialControlObject*>(object)
                                                                      : nullptr;
}
}  // namespace RTSCasts
