// The first video page: the resolutions of battles and of the campaign map from the modes the
// display offers (standard or widescreen), multisampling from the device's levels, vertical
// sync, HDR, bloom and the display's gamma, which follows its slider at once.
#pragma once

#include <string>
#include <vector>

#include "Menus/Settings/SettingsVideo.h"
#include "Platform/D3D9/D3D9.h"

namespace GameMenu {

class CMenuCheckbox;
class CMenuScroll;

class CMenuSettingsVideoScreen : public CMenuSettingsVideo {
public:
    static constexpr const char* kScreenName = "SettingsVideoScreen";
    static constexpr int kGammaMaximum = 50;

    explicit CMenuSettingsVideoScreen(IScreenManager* manager);
    ~CMenuSettingsVideoScreen() override;

    void Release() override;
    bool Build() override;
    void Update() override;
    void ApplyChanges() override;
    void Populate() override;
    void InitLayout() override;
    void NextRow() override;

    // "<width>x<height>" for every offered mode of the aspect class, in the device's order. With
    // none, the one item is the configured resolution (fallback), which Apply then keeps.
    std::vector<std::string> BuildResolutionList(bool widescreen, int fallbackWidth, int fallbackHeight);
    std::vector<std::string> BuildMultisampleList();
    // The n-th offered mode of the class; false when there is none.
    bool GetFilteredMode(int n, bool widescreen, D3DDISPLAYMODE& mode) const;
    // The modes of the class among the first n records.
    int CountFilteredModes(int n, bool widescreen) const;
    static bool IsWidescreen(const D3DDISPLAYMODE& mode);
    static std::string FormatResolutionText(unsigned width, unsigned height);

    CMenuCheckbox* GetWidescreenBox() const { return m_widescreenBox; }
    CMenuCheckbox* GetWaitRetraceBox() const { return m_waitRetraceBox; }
    CMenuCheckbox* GetHdrBox() const { return m_hdrBox; }
    CMenuCheckbox* GetBloomBox() const { return m_bloomBox; }
    CMenuComboBox* GetCampaignResolutionCombo() const { return m_campaignResolutionCombo; }
    CMenuComboBox* GetBattleResolutionCombo() const { return m_battleResolutionCombo; }
    CMenuComboBox* GetMultisampleCombo() const { return m_multisampleCombo; }
    CMenuScroll* GetGammaScroll() const { return m_gammaScroll; }
    const std::vector<D3DDISPLAYMODE>& GetDisplayModes() const { return m_displayModes; }
    const std::vector<int>& GetMultisampleTypes() const { return m_multisampleTypes; }

private:
    void DropPageTextures();
    void RefillResolutionLists(bool widescreen);
    void SelectResolution(CMenuComboBox* combo, int width, int height, bool widescreen);
    void AddCheckBoxRow(CMenuCheckbox*& box, int labelId, int toolTipId);
    void AddListRow(CMenuComboBox*& combo, const std::vector<std::string>& items, int labelId, int toolTipId);

    // The row pictures, by role.
    TextureList m_checkTextures;    // unchecked, checked, unchecked hovered, checked hovered
    TextureList m_heldTextures;     // button and back pictures, slider ticks: loaded, unused
    TextureList m_listTextures;     // head, head hovered, row, row hovered, arrow, arrow hovered
    TextureList m_labelTextures;    // left, centre, right
    TextureList m_sliderFrame;      // the nine frame pieces
    TextureList m_sliderTextures;   // track, arrows, thumb, each with its hovered picture

    std::vector<D3DDISPLAYMODE> m_displayModes;
    std::vector<int> m_multisampleTypes;  // samples per pixel, ascending
    CMenuCheckbox* m_widescreenBox = nullptr;
    CMenuCheckbox* m_waitRetraceBox = nullptr;
    CMenuCheckbox* m_hdrBox = nullptr;
    CMenuCheckbox* m_bloomBox = nullptr;
    CMenuComboBox* m_campaignResolutionCombo = nullptr;
    CMenuComboBox* m_battleResolutionCombo = nullptr;
    CMenuComboBox* m_multisampleCombo = nullptr;
    CMenuScroll* m_gammaScroll = nullptr;
};

}  // namespace GameMenu
