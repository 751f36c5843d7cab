// The closing screen: the outro picture over the whole screen until the first key or click, which
// ends the program. Entered only by name; the main menu's own quit does without it.
#pragma once

#include "Menus/Framework/Screen.h"

namespace GameMenu {

class CMenuExitDemo : public IScreen {
public:
    explicit CMenuExitDemo(IScreenManager* manager);
    ~CMenuExitDemo() override;

    void Release() override;
    bool Build() override { return true; }
    bool OnEnter() override;
    void Update() override;
    void Draw() override;
    bool OnKeyPressed(const char* key) override;
    // Escape is taken by OnKeyPressed first.
    void OnBack() override {}

    static constexpr const char* kPicture = "LoadScr\\SplashScreenOutro.tga";

    CTexture* GetPicture() const { return m_picture.Get(); }

private:
    void Quit();

    // The base keeps its background to itself; the picture and its quad live here.
    TRefPtr<CTexture> m_picture;
    C_Sprite2D m_sprite;
};

}  // namespace GameMenu
