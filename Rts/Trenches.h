// Trenches: scenario elements of type 7, from the map's object list (owned by nobody) or dug by a
// vehicle that owns them. A trench follows the slope of the ground, takes no cell on water or on a
// cell its owner could not enter, fades in while its owner digs and out while it leaves, and once
// dug ignores blasts.
#pragma once

#include <cstdint>

#include "Rts/ScenarioElements.h"

class CRTSTrench : public C_RTSScenarioElement {
public:
    // The length of a fade in or out.
    static constexpr std::int32_t kFadeMs = 15000;

    // The argument the factory passes on; a vehicle's trench names its owner.
    explicit CRTSTrench(int trenchArgument, CRTSBaseObject* owner = nullptr);
    CRTSBaseObject* GetTrenchOwner() const override { return m_owner; }
    void SetTrenchOwner(CRTSBaseObject* owner) { m_owner = owner; }
    int GetTrenchArgument() const { return m_argument; }

    // The element's creation, tilted to the ground once more.
    bool Create(int id, int number, const T_ScenarioInitValues& values) override;
    // True (and remembered) on water or over a cell the owner could not enter; such a trench is
    // shown but takes no cell.
    bool IsPlacementBlocked() override;

    // ---- The fades, timed on the clock context active when they start
    // A fade from the start: 15000 ms to go from now.
    void RestartFade();
    // A frame of digging: the trench shows up to full over the fade; true once, when it is done.
    // A clock context other than the start's finishes the fade at once.
    bool DigStep();
    // A frame of filling on the battle clock (context 0): the trench fades out; true once, when
    // it is gone.
    bool FillStep();
    bool IsDug() const { return m_dug; }
    std::int32_t GetRemainingMs() const { return m_remaining; }
    int GetFadeContext() const { return m_startContext; }
    std::uint32_t GetFadeStart() const { return m_startTime; }

    // A dug trench takes no blast and throws no debris.
    void ApplyExplosion(const vector3<float>& point, float power, float distance, int radius) override;
    void ThrowDebris(const vector3<float>& point, const vector3<float>& direction, float unused, float power) override;

protected:
    // The model turned to the plane of the ground under three of its bottom corners.
    void AlignToTerrain() override;

private:
    int m_argument;
    CRTSBaseObject* m_owner = nullptr;
    std::int32_t m_remaining = kFadeMs;
    std::uint32_t m_startTime = 0;
    int m_startContext = 0;
    bool m_dug = false;
};
