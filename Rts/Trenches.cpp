#include "Rts/Trenches.h"

namespace RTSCasts {

CRTSTrench* GetTrench(CRTSBaseObject* object) {
    return IsScenarioObject(object) && object->GetScenarioType() == SCO_TYPE_TRENCH ? dynamic_cast<CRTSTrench*>(object)
                                                                                     : nullptr;
}

}  // namespace RTSCasts
