// The tutorial list: ten tutorial videos as two framed columns of five buttons. A button chooses
// its video (handed over in the configuration's TutorialVideoName) and opens the player.
#pragma once

#include "Menus/Framework/Screen.h"

namespace GameMenu {

class CMenuTutorials : public IScreen {
public:
    explicit CMenuTutorials(IScreenManager* manager);
    ~CMenuTutorials() override;

    void Release() override;
    bool Build() override;
    void OnLeave() override;
    void Draw() override;
    void OnBack() override;
    void InitLayout() override;

    CMenuButton* AddTutorialButton(int textId, int index, float width);
    void SelectTutorial(int index);

    static constexpr int kTutorialCount = 10;
    // The video file of a tutorial (no folder); null outside 0 ... 9.
    static const char* VideoOf(int index);

private:
    static constexpr int kTextureCount = 16;
    void DropTextures();

    TRefPtr<CTexture> m_textures[kTextureCount];
};

}  // namespace GameMenu
