// A vehicle's trench: a scenario element dug in around the vehicle that owns it.
#pragma once

#include "Rts/ScenarioElements.h"

class CRTSTrench : public C_RTSScenarioElement {
public:
    explicit CRTSTrench(int trenchArgument) : C_RTSScenarioElement(SCO_TYPE_TRENCH), m_argument(trenchArgument) {}
    CRTSBaseObject* GetTrenchOwner() const override { return m_owner; }
    void SetTrenchOwner(CRTSBaseObject* owner) { m_owner = owner; }
    int GetTrenchArgument() const { return m_argument; }

private:
    int m_argument;
    CRTSBaseObject* m_owner = nullptr;
};
