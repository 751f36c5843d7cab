// The audio page: four volume sliders (general, sound effects, voices, music), each in its own
// framed row with a label. The music follows the general and music sliders while they move; Apply
// stores the volumes, writes the audio group of the configuration file and hands the volumes to
// the sound engine and the video player. Back with changes pending asks first. The page is built
// afresh on every entry, so each visit shows the configured values.
#pragma once

#include "Menus/Framework/Screen.h"

namespace GameMenu {

class CMenuSettingsAudio : public IScreen {
public:
    explicit CMenuSettingsAudio(IScreenManager* manager);
    ~CMenuSettingsAudio() override;

    void Release() override;
    bool Build() override;
    void Update() override;
    void Draw() override;
    void ApplyChanges() override;
    void Populate() override;
    void OnBack() override;
    void InitLayout() override;

    // The question's Yes: takes the live music volume back and leaves.
    void LeaveWithoutApplying();

    static constexpr const char* kName = "GameAudio";
    static constexpr const char* kHubName = "Settings";
    static constexpr int kTitleTextId = 11602;
    static constexpr int kBackTextId = 11510;
    static constexpr int kQuestionTextId = 11509;
    static constexpr int kWriteFailedTextId = 11634;
    // A row: the label's text and the tool-tip of label and slider.
    struct Row {
        int textId;
        int toolTipId;
    };
    static constexpr Row kRows[4] = {{11630, 21915}, {11631, 21916}, {11632, 21917}, {11633, 21918}};
    static constexpr int kMaximum = 100;
    static constexpr float kRowWidth = 0.1953125f;
    static constexpr float kRowHeight = 0.067708336f;

    CMenuButton* GetApplyButton() const { return m_applyButton; }
    CMenuScroll* GetGeneralVolume() const { return m_generalVolume; }
    CMenuScroll* GetSoundVolume() const { return m_soundVolume; }
    CMenuScroll* GetVoicesVolume() const { return m_voicesVolume; }
    CMenuScroll* GetMusicVolume() const { return m_musicVolume; }
    CMenuConfirmationWindow* GetConfirmWindow() const { return m_confirmWindow; }
    CMenuConfirmationWindow* GetFailureWindow() const { return m_failureWindow; }

private:
    // The page's pictures, in the order of its texture table.
    enum Picture {
        kPicBack, kPicBackHovered,
        kPicScrollTrack, kPicScrollTrackHovered, kPicScrollLeft, kPicScrollLeftHovered,
        kPicScrollRight, kPicScrollRightHovered, kPicScrollMarker, kPicScrollMarkerHovered,
        kPicApply, kPicApplyHovered,
        kPicTitleLeft, kPicTitleCentre, kPicTitleRight,
        kPicFrameTopLeft, kPicFrameLeft, kPicFrameBottomLeft, kPicFrameTopRight, kPicFrameRight,
        kPicFrameBottomRight, kPicFrameTop, kPicFrameBottom, kPicFrameCentre,
        kPicCheckEnabled, kPicCheckEnabledHovered, kPicCheckDisabled, kPicCheckDisabledHovered,
        kPicWindow, kPicWindowBackdrop,
        kPicYes, kPicYesHovered,
        kPicNo, kPicNoHovered,
        kPictureCount
    };
    static const char* const kPictureFiles[kPictureCount];

    TextureList Pictures(Picture first, int count) const;
    void DropTextures();
    void ShowWriteFailure();
    // The music at general x music, from the sliders.
    void FollowMusicSliders();

    TRefPtr<CTexture> m_textures[kPictureCount];
    CMenuButton* m_applyButton = nullptr;  // the element list owns the elements
    CMenuScroll* m_generalVolume = nullptr;
    CMenuScroll* m_soundVolume = nullptr;
    CMenuScroll* m_voicesVolume = nullptr;
    CMenuScroll* m_musicVolume = nullptr;
    CMenuConfirmationWindow* m_confirmWindow = nullptr;
    // Tells the player that Apply could not write the file.
    CMenuConfirmationWindow* m_failureWindow = nullptr;
};

}  // namespace GameMenu
