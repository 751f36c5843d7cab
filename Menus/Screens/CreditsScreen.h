// The credits: the credits video played as the screen's background video, a title and a back
// button to the main menu.
#pragma once

#include "Menus/Framework/Screen.h"

namespace GameMenu {

class CMenuCredits : public IScreen {
public:
    explicit CMenuCredits(IScreenManager* manager);
    ~CMenuCredits() override;

    void Release() override;
    bool Build() override;
    bool OnEnter() override;
    void Update() override { IScreen::Update(); }
    void Draw() override;
    void OnBack() override;

    static constexpr const char* kBackground = "MainMenu\\Textures\\MainMenu_Background2.tga";
    static constexpr const char* kVideo = "Videos\\Credits.bik";

    CMenuButton* GetBackButton() const { return m_backButton; }

private:
    TRefPtr<CTexture> m_backTexture;
    TRefPtr<CTexture> m_backHoveredTexture;
    CMenuButton* m_backButton = nullptr;  // owned by the element list
};

}  // namespace GameMenu
