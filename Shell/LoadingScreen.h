// The loading screen every mode change shows: a background, a picture and a progress bar drawn
// straight through the device, with the two loading texts the scene manager chose.
#pragma once

#include <string>

#include "Comun/RefPtr.h"
#include "Engine/Render/Texture.h"

constexpr const char* kLoadingBackground = "LoadScr\\LS_BackGround.tga";
constexpr const char* kLoadingBar = "LoadScr\\LS_Bar.dds";
constexpr const char* kLoadingMenusPicture = "LoadScr\\LS_MGR.tga";
// Screen fractions of the picture's and the bar's top-left corners.
constexpr float kLoadingPicturePlace[2] = {0.0f, 0.2866667f};
constexpr float kLoadingBarPlace[2] = {0.0f, 0.6241667f};
// The bar grows from the last progress to a new one by a frame per hundredth, at most this many.
constexpr int kLoadingBarSteps = 17;

class CLoadingScreen {
public:
    static CLoadingScreen& GetInstance();

    // Loads the three images (counted textures).
    void SetLoadingScreen(const char* background, const char* bar, const char* picture);
    void SetLoadingPicturePlace(float x, float y) { m_picturePlace[0] = x, m_picturePlace[1] = y; }
    void SetLoadingBarPlace(float x, float y) { m_barPlace[0] = x, m_barPlace[1] = y; }
    // Draws and presents the screen, the bar growing from the last progress to this one; progress 0
    // restarts the bar. Returns the number of frames presented.
    int Draw(float progress);
    // Releases the three images.
    void Release();

    // Picks a tip, its title and a caption for a campaign or a battle load; seeds the runtime
    // generator from the tick count as the scene managers do.
    void ChooseLoadingTexts(bool campaign);
    const std::string& GetText(int index) const { return m_texts[index & 3]; }
    void SetText(int index, const std::string& text) { m_texts[index & 3] = text; }
    int GetTextId(int index) const { return m_textIds[index & 3]; }

    float GetProgress() const { return m_progress; }
    const std::string& GetPictureName() const { return m_pictureName; }
    bool HasImages() const { return m_background || m_bar || m_picture; }
    int GetDrawCount() const { return m_draws; }

private:
    void DrawFrame(float progress);

    TRefPtr<CTexture> m_background;
    TRefPtr<CTexture> m_bar;
    TRefPtr<CTexture> m_picture;
    std::string m_pictureName;
    float m_picturePlace[2] = {kLoadingPicturePlace[0], kLoadingPicturePlace[1]};
    float m_barPlace[2] = {kLoadingBarPlace[0], kLoadingBarPlace[1]};
    float m_progress = 0.0f;
    int m_draws = 0;
    std::string m_texts[4];
    int m_textIds[4] = {-1, -1, -1, -1};
};
