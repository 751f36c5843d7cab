// The side-strength panel of the battle HUD. Placeholder body: built on the model, draws nothing yet.
#pragma once

#include "Rts/Interface/BaseInterfaceComponent.h"

class CRTSPotentialPanel : public ZRBaseInterfaceComponent, public SPanelPointerReport {
public:
    bool Init(CDynamicObject* parent) override {
        (void)parent;
        return true;
    }
    void Release() override {}
    void Update() override {}
    void Render() override {}
};
