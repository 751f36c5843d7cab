// The battle HUD's game-speed panel and start button. Placeholder bodies: built on the model,
// draw nothing yet.
#pragma once

#include "Rts/Interface/BaseInterfaceComponent.h"

class CRTSTimeControlPanel : public ZRBaseInterfaceComponent, public SPanelPointerReport {
public:
    bool Init(CDynamicObject* parent) override {
        (void)parent;
        return true;
    }
    void Release() override {}
    void Update() override {}
    void Render() override {}
    // In a network game the speed cannot be changed.
    void DisableSpeedControl() { m_speedControl = false; }
    bool HasSpeedControl() const { return m_speedControl; }

private:
    bool m_speedControl = true;
};

class CRTSStartButton : public ZRBaseInterfaceComponent, public SPanelPointerReport {
public:
    bool Init(CDynamicObject* parent) override {
        (void)parent;
        return true;
    }
    void Release() override {}
    void Update() override {}
    void Render() override {}
};
