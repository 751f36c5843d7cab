// The running campaign's build-up, frame step and teardown. Least body until the campaign lands.
#pragma once

#include <cstdint>

#include "Comun/InputSteps.h"

class CMANSessionControl : public CInputSteps {
public:
    // The campaign's own drawing switches, always set by its scene render.
    static constexpr std::uint32_t kCampaignRenderFlags = 0x10007099u;

    static CMANSessionControl* GetInstancePtr();
    void LoadCampaign() { ++m_loads; }
    void Control(float /*seconds*/, int /*milliseconds*/) { ++m_frames; }
    void ReleaseCampaign() { ++m_releases; }
    int GetLoadCount() const { return m_loads; }
    int GetReleaseCount() const { return m_releases; }

    // Renders the campaign scene with the render-flag word; the campaign bits stay set.
    void RenderScene();
    std::uint32_t GetRenderFlags() const { return m_renderFlags; }
    void SetRenderFlags(std::uint32_t flags) { m_renderFlags = flags; }

    bool GetHelpFlag() const { return m_help; }
    void SetHelpFlag(bool on) { m_help = on; }
    int GetFrameCount() const { return m_frames; }

private:
    std::uint32_t m_renderFlags = 0;
    bool m_help = false;
    int m_frames = 0;
    int m_loads = 0;
    int m_releases = 0;
};
