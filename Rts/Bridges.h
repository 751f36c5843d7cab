// Bridges: scenario elements whose deck is the ground of the cells it covers. The deck opens its
// cells to units, the two bands along its long sides are closed so that nobody walks off, and the
// height of every deck cell is the one deck height. Blasts leave a bridge standing.
#pragma once

#include <utility>
#include <vector>

#include "Rts/ScenarioElements.h"

class CRTSBridge : public C_RTSScenarioElement {
public:
    CRTSBridge() : C_RTSScenarioElement(SCO_TYPE_BRIDGE) {}
    // The bands' closed cells open again with the deck.
    ~CRTSBridge() override;
    void ReleaseFromWorld() override;
    // The child of the model where the road leaves the deck at its far end.
    static constexpr const char* kEndRampNode = "CaminoFinal";
    // Sampling step of the side bands, along and across the deck.
    static constexpr float kBandStep = 0.5f;

    // The element's creation, then the deck from the model and, in a battle, its cells.
    bool Create(int id, int number, const T_ScenarioInitValues& values) override;
    // Deck cells opened, side bands closed (add); both opened again (remove).
    void SetFootprint(bool add) override;
    // Blasts do not harm a bridge.
    void ApplyExplosion(const vector3<float>& point, float power, float distance, int radius) override {
        (void)point, (void)power, (void)distance, (void)radius;
    }
    // Chips off the deck where a shell struck: 1..5 to 1..10 pieces by the power, no shake.
    void ThrowDebris(const vector3<float>& point, const vector3<float>& direction, float unused, float power) override;
    void OnProjectileImpact(const vector3<float>& point, const vector3<float>& normal, int explosionKind,
                            float power) override;

    // The deck from the current model: its corners (the end ramp left off), length, centre,
    // height and direction.
    void ComputeDeckGeometry();
    // The deck again after the model changed (a scale): cells off, geometry, cells on.
    void RefreshDeck();
    float GetDeckHeight() const override { return m_deckHeight; }
    float GetDeckLength() const { return m_deckLength; }
    const vector3<float>& GetDeckCentre() const { return m_deckCentre; }
    const vector3<float>& GetNearEnd() const { return m_nearEnd; }
    const vector3<float>& GetAlongDeck() const { return m_alongDeck; }
    const scnelem::T_Corners& GetDeckCorners() const { return m_corners; }
    CDynamicObject* GetEndRamp() const { return m_endRamp; }
    bool HasDeck() const { return m_deckKnown; }
    // The cells the side bands closed.
    const std::vector<std::pair<int, int>>& GetBandCells() const { return m_bandCells; }

private:
    // The x-z length of the end ramp along the deck: its own box's extent in the bridge's frame.
    float EndRampLength() const;

    CDynamicObject* m_endRamp = nullptr;
    scnelem::T_Corners m_corners{};
    bool m_deckKnown = false;
    float m_deckHeight = 0.0f;
    float m_deckLength = 0.0f;
    vector3<float> m_deckCentre{};
    vector3<float> m_nearEnd{};
    vector3<float> m_alongDeck{};
    std::vector<std::pair<int, int>> m_bandCells;
};
