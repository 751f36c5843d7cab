// The tutorial player: the chosen tutorial video over the whole screen with a row of five small
// controls (rewind, play, pause, stop, forward) that hide while the mouse rests. It is built afresh
// on every entry; the end of the video, the stop button and Escape return to the tutorial list.
#pragma once

#include "Menus/Framework/Screen.h"

namespace GameMenu {

class CMenuTutorialPlay : public IScreen {
public:
    explicit CMenuTutorialPlay(IScreenManager* manager);
    ~CMenuTutorialPlay() override;

    void Release() override;
    bool Build() override;
    bool OnEnter() override;
    void OnLeave() override;
    void Update() override;
    void Draw() override;
    void OnBack() override;

    void OnRewind();
    void OnPlay();
    void OnPause();
    void OnStop();
    void OnForward();

    // The controls vanish after the mouse has rested this long (milliseconds).
    static constexpr unsigned kControlsHideDelay = 1000;

    bool AreControlsShown() const { return m_controlsShown; }
    int GetVideoIndex() const { return m_videoIndex; }
    CMenuButton* GetPlayButton() const { return m_playButton; }
    CMenuButton* GetStopButton() const { return m_stopButton; }
    CMenuButton* GetPauseButton() const { return m_pauseButton; }
    CMenuButton* GetRewindButton() const { return m_rewindButton; }
    CMenuButton* GetForwardButton() const { return m_forwardButton; }
    const C_Sprite2D& GetPictureSprite() const { return m_pictureSprite; }

private:
    enum Texture {
        kPlay, kPlayHovered, kPause, kPauseHovered, kRewind, kRewindHovered,
        kStop, kStopHovered, kForward, kForwardHovered, kTextureCount
    };
    void DropTextures();
    // Deletes the video (when there is one) and goes back to the list.
    void LeaveVideo();
    void SampleMouse(float x, float y);

    TRefPtr<CTexture> m_textures[kTextureCount];
    CMenuButton* m_playButton = nullptr;
    CMenuButton* m_stopButton = nullptr;
    CMenuButton* m_pauseButton = nullptr;
    CMenuButton* m_rewindButton = nullptr;
    CMenuButton* m_forwardButton = nullptr;
    bool m_controlsShown = false;
    unsigned m_lastMouseTime = 0;
    float m_lastMouseX = 0.0f;
    float m_lastMouseY = 0.0f;
    // The picture behind the video and the video's slot in the player: this screen sets both up
    // itself on every entry rather than through the standard background.
    TRefPtr<CTexture> m_picture;
    C_Sprite2D m_pictureSprite;
    int m_videoIndex = -1;
};

}  // namespace GameMenu
