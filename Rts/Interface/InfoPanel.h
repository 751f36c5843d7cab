// The unit info panel of the battle HUD. Placeholder body: built on the model, draws nothing yet.
#pragma once

#include "Rts/Interface/BaseInterfaceComponent.h"

class C_RTSBaseUnit;

// The selection's unit-type tabs and buttons on the info panel.
class CRTSUnitTypeSelector {
public:
    // Screen fractions; 0..2 a tab, 3..24 a type button, 25..31 a neighbouring item, -1 nothing.
    int HitTest(float x, float y) {
        (void)x, (void)y;
        return -1;
    }
    // Acts on what the last hit test found.
    void ApplyClick() {}
};

// The info panel's widgets (roster icons by category and the rest).
class CRTSWidgetSet {
public:
    // Redraws the category targets whose icons changed.
    void RedrawUnitIcons() {}
};

class CRTSInfoPanel : public ZRBaseInterfaceComponent {
public:
    // The unit of the selection cell / of the roster icon under a point in screen fractions, or
    // null; both record the hovered unit.
    C_RTSBaseUnit* PickCellUnit(float x, float y) {
        (void)x, (void)y;
        return nullptr;
    }
    C_RTSBaseUnit* PickRosterUnit(float x, float y) {
        (void)x, (void)y;
        return nullptr;
    }
    CRTSUnitTypeSelector& GetUnitTypeSelector() { return m_selector; }
    CRTSWidgetSet& GetWidgetSet() { return m_widgets; }

    bool Init(CDynamicObject* parent) override {
        (void)parent;
        return true;
    }
    void Release() override {}
    void Update() override {}
    void Render() override {}

private:
    CRTSUnitTypeSelector m_selector;
    CRTSWidgetSet m_widgets;
};
