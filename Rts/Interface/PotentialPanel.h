// The battle HUD's side-strength panel: a model of its own held at the top centre of the screen
// with two bars split between the sides (ground forces above, aircraft below), each share in the
// colour of its side's first army, drawn into a small render target that textures the bar part;
// the two side parts show the flags of the sides' first armies.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Comun/RefPtr.h"
#include "Rts/Interface/BaseInterfaceComponent.h"

class CDynamicObject;
class CTexture;

// One bar part of the render target: fractions of the target, the texture row (0 ground, 1 air).
struct T_PotentialBar {
    const char* name = "";  // "Attacker" or "Defender"
    int row = 0;
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    std::uint32_t colour = 0xFFFFFFFFu;
};

class CRTSPotentialPanel : public ZRBaseInterfaceComponent, public SPanelPointerReport {
public:
    static constexpr int kParts = 9;
    static constexpr int kTargetWidth = 256, kTargetHeight = 128;
    static constexpr std::uint32_t kUpdateIntervalMs = 1000;
    static constexpr std::uint32_t kTargetClear = 0xFF000000u;

    CRTSPotentialPanel();
    ~CRTSPotentialPanel();
    CRTSPotentialPanel(const CRTSPotentialPanel&) = delete;
    CRTSPotentialPanel& operator=(const CRTSPotentialPanel&) = delete;

    bool Init(CDynamicObject* parent) override;
    void Release() override;
    void Update() override;
    void Render() override;

    // B's share of a + b; -1 when neither side has any (or a sum that is no number).
    static float Share(float a, float b);
    // The sides' sums once more than a second has passed since the last; a changed share asks
    // for a redraw. now: the clock in ms.
    void UpdateStrengths(std::uint32_t now);
    // The shares of these sums, stored; a changed one asks for a redraw.
    void ApplyStrengths(float groundA, float groundB, float airA, float airB);
    // The bar parts of the current shares: side b (the next side with armies after a, else a)
    // takes the left part in its colour, side a the rest.
    std::vector<T_PotentialBar> LayoutBars() const;

    // Side lists by army id (looked up when used): side A holds the armies whose side flag is 0,
    // side B the others.
    void SetSides(std::vector<int> sideA, std::vector<int> sideB);
    const std::vector<int>& GetSide(int index) const { return index == 0 ? m_sideA : m_sideB; }

    bool IsInitialised() const { return m_initialised; }
    bool HasModel() const { return m_root != nullptr; }
    CDynamicObject* GetPart(int index) const {
        return index >= 0 && index < kParts ? m_parts[static_cast<std::size_t>(index)] : nullptr;
    }
    const std::vector<std::string>& GetPartLines(int index) const;
    float GetGroundShare() const { return m_groundShare; }
    float GetAirShare() const { return m_airShare; }
    bool IsRedrawPending() const { return m_redraw; }
    int GetTargetDrawCount() const { return m_targetDraws; }
    CTexture* GetTarget() const { return m_target.Get(); }

private:
    void BuildSides();
    void DrawBars();
    void UpdateHover();

    float m_x = 0.5f, m_y = 0.056f;
    bool m_initialised = false;
    std::unique_ptr<CDynamicObject> m_root;
    std::array<CDynamicObject*, kParts> m_parts{};
    std::array<std::vector<std::string>, kParts> m_lines;
    std::vector<int> m_sideA, m_sideB;
    float m_groundShare = 0.0f, m_airShare = 0.0f;
    std::uint32_t m_lastUpdate = 0;
    bool m_redraw = false;
    TRefPtr<CTexture> m_groundTexture, m_airTexture;
    TRefPtr<CTexture> m_target;
    int m_targetDraws = 0;
};
