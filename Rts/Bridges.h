// Bridges: scenario elements whose deck is the ground of the cells they cover.
#pragma once

#include "Rts/ScenarioElements.h"

// A bridge: its deck is the ground of its cells.
class CRTSBridge : public C_RTSScenarioElement {
public:
    CRTSBridge() : C_RTSScenarioElement(SCO_TYPE_BRIDGE) {}
    float GetDeckHeight() const override { return m_deckHeight; }
    // The top of the deck node's box ("Tablero"), else of the model's, else the position's height.
    void ComputeDeckHeight();
    static constexpr const char* kDeckNode = "Tablero";
    void SetDeckHeight(float height) { m_deckHeight = height; }

private:
    float m_deckHeight = 0.0f;
};
