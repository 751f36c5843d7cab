// A fake world for the advisor: a clock the test moves, a screen size, a mouse and the sounds and
// texts the advisor asked for. Installs itself and puts the defaults back when it goes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Manager/AdvisorManager.h"
#include "Config/Config.h"

namespace advisortest {

// Stands in for the clock, screen, mouse, sound and text output the advisor uses, with public
// fields that a test sets or reads directly. It registers itself with the manager for its whole
// lifetime, so it must be created before an advisor and outlive it.
class FakeEnvironment : public IAdvisorEnvironment {
public:
    explicit FakeEnvironment(bool realScreen = false) : m_realScreen(realScreen) {
        CAdvisorManager::SetEnvironment(this);
        // Default timings, so that values set by an earlier test do not carry over.
        CAdvisorManager::SetTimings(TAdvisorTimings{});
        C_Config* config = C_Config::GetInstancePtr();
        m_savedActive = config->ACTIVE_ADVISOR;
        m_savedAmount = config->ADVICES_AMOUNT;
    }
    ~FakeEnvironment() override {
        // Advisors go first, while the environment they work with is still registered and alive.
        CAdvisorManager::GetInstance().DestroyAll();
        CAdvisorManager::SetEnvironment(nullptr);
        CAdvisorManager::SetTimings(TAdvisorTimings{});
        C_Config* config = C_Config::GetInstancePtr();
        config->ACTIVE_ADVISOR = m_savedActive;
        config->ADVICES_AMOUNT = m_savedAmount;
    }

    std::uint32_t GetClockMs(int context) const override {
        // Recorded even though the method is const, hence the mutable vector.
        contexts.push_back(context);
        return now;
    }
    int GetScreenWidth() const override { return m_realScreen ? IAdvisorEnvironment::GetScreenWidth() : width; }
    int GetScreenHeight() const override { return m_realScreen ? IAdvisorEnvironment::GetScreenHeight() : height; }
    void GetMouse(float& x, float& y, bool& down, bool& pressed) const override {
        x = mouseX;
        y = mouseY;
        down = mouseDown;
        pressed = mousePressed;
    }
    void PlaySound2D(int soundId, float volume) override { sounds.emplace_back(soundId, volume); }
    void DrawText(float, float, float, std::uint32_t argb, const std::string& text) override {
        texts.push_back(text);
        colours.push_back(argb);
    }

    // The mouse over a point given in pixels.
    void PointAtPixel(int px, int py, bool pressed) {
        const int w = GetScreenWidth(), h = GetScreenHeight();
        // Mouse positions are fractions of the screen. The half pixel aims at the pixel's centre:
        // 512 of 1024 gives about 0.5005, which cannot round down into pixel 511.
        mouseX = (static_cast<float>(px) + 0.5f) / static_cast<float>(w);
        mouseY = (static_cast<float>(py) + 0.5f) / static_cast<float>(h);
        mouseDown = mousePressed = pressed;
    }

    std::uint32_t now = 1000000;
    int width = 1024;
    int height = 768;
    // Negative, so the pointer is off the screen until a test places it.
    float mouseX = -1.0f, mouseY = -1.0f;
    bool mouseDown = false, mousePressed = false;
    std::vector<std::pair<int, float>> sounds;
    std::vector<std::string> texts;
    std::vector<std::uint32_t> colours;
    mutable std::vector<int> contexts;

private:
    bool m_realScreen;
    bool m_savedActive = true;
    std::int32_t m_savedAmount = 1;
};

}  // namespace advisortest
