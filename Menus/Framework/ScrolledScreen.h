// A screen whose elements scroll vertically inside a fixed window: a vertical bar at the right of
// the window moves every element, and drawing is clipped to the window. A base for long pages:
// subclasses call its Build first, then add their elements, and give the back action.
#pragma once

#include "Menus/Framework/Screen.h"

namespace GameMenu {

class CScrolledScreen : public IScreen {
public:
    // The window, in fractions of the screen.
    static constexpr float kWindowX = 0.2f;
    static constexpr float kWindowY = 0.27f;
    static constexpr float kWindowWidth = 0.5f;
    static constexpr float kWindowHeight = 0.4f + 2.0f * 0.020833334f;
    // Each bar position moves the elements this far (fraction of the screen height).
    static constexpr float kStep = 0.01f;
    static constexpr float kFirstRowY = 0.33f;

    CScrolledScreen(const std::string& name, IScreenManager* manager);
    ~CScrolledScreen() override;

    void Release() override;
    bool Build() override;
    void OnLeave() override {}
    void Update() override;
    void Draw() override;
    void InitLayout() override;

    // A vertical bar that is not one of the screen's elements.
    CMenuScroll* CreateScroll(const TextureList& eight, int maximum, float x, float y);
    // Moves every element by the bar's last step.
    void ApplyScroll();

    CMenuScroll* GetScroll() const { return m_scroll; }
    const VideoRect& GetClipRect() const { return m_clip; }

private:
    void DeleteScroll();

    CMenuScroll* m_scroll = nullptr;
    VideoRect m_clip;
    TextureList m_scrollTextures;
};

}  // namespace GameMenu
