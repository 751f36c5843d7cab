// The running campaign's build-up, frame step and teardown. Least body until the campaign lands.
#pragma once

#include <cstdint>

class CMANSessionControl {
public:
    // The campaign's own drawing switches, always set by its scene render.
    static constexpr std::uint32_t kCampaignRenderFlags = 0x10007099u;

    static CMANSessionControl* GetInstancePtr();
    void LoadCampaign() { ++m_loads; }
    void Control(float /*seconds*/, int /*milliseconds*/) { ++m_frames; }
    void ReleaseCampaign() { ++m_releases; }
    bool OnKeyboard() {
        ++m_keyboardSteps;
        return false;
    }
    bool OnMouse() {
        ++m_mouseSteps;
        return false;
    }
    int GetLoadCount() const { return m_loads; }
    int GetReleaseCount() const { return m_releases; }
    int GetKeyboardCount() const { return m_keyboardSteps; }
    int GetMouseCount() const { return m_mouseSteps; }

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
    int m_keyboardSteps = 0;
    int m_mouseSteps = 0;
};
