// Six of the video pages: camera, campaign map, effects, environment, models and textures. Each
// adds a block of rows (a label with a check box, a list or a slider) to the video frame, shows
// the configuration's values and, when the frame's Apply asks it, writes its own key group.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "Menus/Settings/SettingsVideo.h"

namespace GameMenu {

class CMenuCheckbox;
class CMenuComboBox;
class CMenuScroll;

// What the six pages share: their pictures, the three row kinds, the column rule and the guard
// that keeps the player's widgets under the custom preset.
class CMenuSettingsVideoDetail : public CMenuSettingsVideo {
public:
    // Which of the page pictures a page loads: all, all but the frame's centre, or only what the
    // check-box rows need.
    enum class PictureSet { All, NoFrameCentre, CheckRowsOnly };

    struct PageLayout {
        float rowFactor = 1.3f;  // row height = 1/24 of the screen height times this
        int firstBreak = -1;     // element count after which the rows go on at x 0.53
        int secondBreak = -1;    // ... at x 0.77
    };

    static constexpr float kRowsX = 0.19f, kRowsY = 0.41f;
    static constexpr float kSecondColumnX = 0.53f, kThirdColumnX = 0.77f;
    static constexpr float kSliderLabelWidth = 0.13671875f;

    CMenuSettingsVideoDetail(const std::string& name, IScreenManager* manager, PictureSet pictures,
                             PageLayout layout);
    ~CMenuSettingsVideoDetail() override;

    void Release() override;
    void InitLayout() override;
    void NextRow() override;

protected:
    // The frame's Build, then the page's pictures and the layout cursor at the first row.
    void BuildFrame();
    // A row: widget, label, box (the slider row's box is framed and draws under the two).
    CMenuCheckbox* AddCheckRow(int labelId, int toolTipId);
    CMenuComboBox* AddListRow(std::vector<std::string> items, int labelId, int toolTipId);
    CMenuComboBox* AddListRow(std::initializer_list<int> itemIds, int labelId, int toolTipId);
    CMenuScroll* AddSliderRow(int maximum, int labelId, int toolTipId);
    // Shows the preset; true when the detail widgets are to be set from the configuration (a
    // preset is chosen, or the page was told to reload), which also clears the reload flag.
    // False before the page's widgets exist.
    bool BeginPopulate(bool widgetsBuilt);
    // After a group writer: a failed write is logged and shown by the frame.
    void AfterWrite(bool written);
    // True when an open window or the open preset list must have the mouse before the page's own
    // widgets; the frame's Update then runs alone.
    bool FrameWantsMouse();
    // The page's widget pointers go with the elements on Release.
    virtual void ForgetWidgets() = 0;

    // The page pictures, in the order they are loaded.
    TRefPtr<CTexture> m_checkedTexture, m_checkedHoveredTexture, m_uncheckedTexture, m_uncheckedHoveredTexture;
    TRefPtr<CTexture> m_pageButtonTexture, m_pageButtonHoveredTexture, m_pageBackTexture, m_pageBackHoveredTexture;
    TextureList m_listTextures;    // head, head hovered, row, row hovered, arrow, arrow hovered
    TextureList m_labelTextures;   // left, centre, right
    TextureList m_sliderFrame;     // the nine frame pieces (the centre may stay empty)
    TextureList m_sliderTextures;  // track, hovered, first arrow, hovered, second arrow, hovered, thumb, hovered
    TRefPtr<CTexture> m_ticksTexture, m_ticksHoveredTexture;

private:
    void LoadPagePictures();
    void DropPagePictures();

    PictureSet m_pictures;
    PageLayout m_layout;
};

class CMenuSettingsVideoCamera : public CMenuSettingsVideoDetail {
public:
    explicit CMenuSettingsVideoCamera(IScreenManager* manager);
    static constexpr const char* kName = "SettingsVideoCamera";
    static constexpr int kSliderMaximum = 24;

    bool Build() override;
    void Update() override;
    void ApplyChanges() override;
    void Populate() override;

    // FAR_PLANE and FAR_PLANE_OBJECTS: 680 + 180 per position; the reverse in single precision.
    static float DistanceOfPosition(int position);
    static int PositionOfDistance(float distance);

    CMenuScroll* GetFarPlaneScroll() const { return m_farPlaneScroll; }
    CMenuScroll* GetFarPlaneObjectsScroll() const { return m_farPlaneObjectsScroll; }

protected:
    void ForgetWidgets() override;

private:
    CMenuScroll* m_farPlaneScroll = nullptr;
    CMenuScroll* m_farPlaneObjectsScroll = nullptr;
};

class CMenuSettingsVideoCampaign : public CMenuSettingsVideoDetail {
public:
    explicit CMenuSettingsVideoCampaign(IScreenManager* manager);
    static constexpr const char* kName = "SettingsVideoCampaign";

    bool Build() override;
    void ApplyChanges() override;
    void Populate() override;

    CMenuCheckbox* GetCoastsBox() const { return m_coastsBox; }
    CMenuCheckbox* GetRawMaterialsBox() const { return m_rawMaterialsBox; }
    CMenuCheckbox* GetMapTreesBox() const { return m_mapTreesBox; }
    CMenuCheckbox* GetMapShadowsBox() const { return m_mapShadowsBox; }

protected:
    void ForgetWidgets() override;

private:
    CMenuCheckbox* m_coastsBox = nullptr;
    CMenuCheckbox* m_rawMaterialsBox = nullptr;
    CMenuCheckbox* m_mapTreesBox = nullptr;
    CMenuCheckbox* m_mapShadowsBox = nullptr;
};

class CMenuSettingsVideoEffects : public CMenuSettingsVideoDetail {
public:
    explicit CMenuSettingsVideoEffects(IScreenManager* manager);
    static constexpr const char* kName = "SettingsVideoEffects";

    bool Build() override;
    void Update() override;
    void ApplyChanges() override;
    void Populate() override;

    CMenuCheckbox* GetShotTracesBox() const { return m_shotTracesBox; }
    CMenuCheckbox* GetVehicleTracesBox() const { return m_vehicleTracesBox; }
    CMenuCheckbox* GetDustBox() const { return m_dustBox; }
    CMenuCheckbox* GetEnvironmentBox() const { return m_environmentBox; }
    CMenuComboBox* GetEffectsQualityCombo() const { return m_effectsQualityCombo; }

protected:
    void ForgetWidgets() override;

private:
    CMenuCheckbox* m_shotTracesBox = nullptr;
    CMenuCheckbox* m_vehicleTracesBox = nullptr;
    CMenuCheckbox* m_dustBox = nullptr;
    CMenuCheckbox* m_environmentBox = nullptr;
    CMenuComboBox* m_effectsQualityCombo = nullptr;
};

class CMenuSettingsVideoEnviron : public CMenuSettingsVideoDetail {
public:
    explicit CMenuSettingsVideoEnviron(IScreenManager* manager);
    static constexpr const char* kName = "SettingsVideoEnvironment";

    bool Build() override;
    void Update() override;
    void ApplyChanges() override;
    void Populate() override;

    CMenuCheckbox* GetDetailTexturesBox() const { return m_detailTexturesBox; }
    CMenuCheckbox* GetExteriorsBox() const { return m_exteriorsBox; }
    CMenuCheckbox* GetExteriorObjectsBox() const { return m_exteriorObjectsBox; }
    CMenuCheckbox* GetCloudsBox() const { return m_cloudsBox; }
    CMenuCheckbox* GetAtmosphericsBox() const { return m_atmosphericsBox; }
    CMenuCheckbox* GetWindBox() const { return m_windBox; }
    CMenuCheckbox* GetShadowMapsBox() const { return m_shadowMapsBox; }
    CMenuComboBox* GetWaterCombo() const { return m_waterCombo; }
    CMenuComboBox* GetGrassCombo() const { return m_grassCombo; }
    CMenuComboBox* GetTreesCombo() const { return m_treesCombo; }
    CMenuComboBox* GetGroundHolesCombo() const { return m_groundHolesCombo; }

protected:
    void ForgetWidgets() override;

private:
    CMenuCheckbox* m_detailTexturesBox = nullptr;
    CMenuCheckbox* m_exteriorsBox = nullptr;
    CMenuCheckbox* m_exteriorObjectsBox = nullptr;
    CMenuCheckbox* m_cloudsBox = nullptr;
    CMenuCheckbox* m_atmosphericsBox = nullptr;
    CMenuCheckbox* m_windBox = nullptr;
    CMenuCheckbox* m_shadowMapsBox = nullptr;
    CMenuComboBox* m_waterCombo = nullptr;
    CMenuComboBox* m_grassCombo = nullptr;
    CMenuComboBox* m_treesCombo = nullptr;
    CMenuComboBox* m_groundHolesCombo = nullptr;
};

class CMenuSettingsVideoModels : public CMenuSettingsVideoDetail {
public:
    explicit CMenuSettingsVideoModels(IScreenManager* manager);
    static constexpr const char* kName = "SettingsVideoModels";
    static constexpr int kDetailMaximum = 25;

    bool Build() override;
    void Update() override;
    void ApplyChanges() override;
    void Populate() override;

    CMenuCheckbox* GetInfantryExtrasBox() const { return m_infantryExtrasBox; }
    CMenuCheckbox* GetDestroyedVehiclesBox() const { return m_destroyedVehiclesBox; }
    CMenuCheckbox* GetDeadSoldiersBox() const { return m_deadSoldiersBox; }
    CMenuCheckbox* GetPhysicElementsBox() const { return m_physicElementsBox; }
    CMenuComboBox* GetModelQualityCombo() const { return m_modelQualityCombo; }
    CMenuScroll* GetLevelOfDetailScroll() const { return m_levelOfDetailScroll; }

protected:
    void ForgetWidgets() override;

private:
    CMenuCheckbox* m_infantryExtrasBox = nullptr;
    CMenuCheckbox* m_destroyedVehiclesBox = nullptr;
    CMenuCheckbox* m_deadSoldiersBox = nullptr;
    CMenuCheckbox* m_physicElementsBox = nullptr;
    CMenuComboBox* m_modelQualityCombo = nullptr;
    CMenuScroll* m_levelOfDetailScroll = nullptr;
};

class CMenuSettingsVideoTxtr : public CMenuSettingsVideoDetail {
public:
    explicit CMenuSettingsVideoTxtr(IScreenManager* manager);
    ~CMenuSettingsVideoTxtr() override;
    static constexpr const char* kName = "SettingsVideoTextures";

    bool Build() override;
    void Update() override;
    void ApplyChanges() override;
    void Populate() override;

    // The filtering items: none, bilinear and trilinear, then one per anisotropy level kept (the
    // device's even levels from 2 below its maximum).
    std::vector<std::string> BuildFilteringList();
    void ShowFiltering();

    const std::vector<int>& GetAnisotropyLevels() const { return m_anisotropyLevels; }
    CMenuCheckbox* GetNormalMappingBox() const { return m_normalMappingBox; }
    CMenuCheckbox* GetSpecularMappingBox() const { return m_specularMappingBox; }
    CMenuComboBox* GetFilteringCombo() const { return m_filteringCombo; }
    CMenuComboBox* GetTextureQualityCombo() const { return m_textureQualityCombo; }

protected:
    void ForgetWidgets() override;

private:
    std::vector<int> m_anisotropyLevels;
    CMenuCheckbox* m_normalMappingBox = nullptr;
    CMenuCheckbox* m_specularMappingBox = nullptr;
    CMenuComboBox* m_filteringCombo = nullptr;
    CMenuComboBox* m_textureQualityCombo = nullptr;
};

}  // namespace GameMenu
