// The two flat bars at the top centre of the campaign screen, over the globe and outside the
// window system: the army units bar shows the units of the selected army (icon, life bar, repair
// or upgrade sign, rank stars) and the territory buildings bar the buildings of a selected
// territory of the local player. The buildings bar is drawn only while the units bar shows no
// army. A right click on an icon opens the unit or building details; the tool-tips ask the bars
// for the icon under the mouse. The campaign interface manager owns one of each.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Comun/RefPtr.h"
#include "Engine/Render/Sprite2D.h"
#include "Engine/Render/Texture.h"

class CMANArmy;
class C_MANTerritory;

// The background and its row layout, shared by both bars.
class CMANScreenBar {
public:
    static constexpr int kSlots = 16;
    static constexpr int kRowLength = 8;
    static constexpr float kBackgroundHeight = 1.0f / 6.0f;
    static constexpr float kBackgroundTop = 1.0f / 96.0f;
    static constexpr float kIconHeight = 1.0f / 16.0f;
    static constexpr float kRowGap = 1.0f / 96.0f;
    static constexpr const char* kFolder = "MAN\\Textures\\Interface\\Screen Interface\\";
    static constexpr const char* kIconFolder = "MAN\\Textures\\Interface\\Screen Interface\\Window\\";

    // Whether the two-row background is the one drawn for that many items.
    static bool UsesTwoRows(int count) { return count > kRowLength; }
    const C_Sprite2D& GetBackground(bool twoRows) const { return twoRows ? m_background2 : m_background; }

protected:
    CMANScreenBar();
    void ReleaseBackgrounds();
    // The top-left corner of the icon of slot i, with the heights of the icons before it.
    void PlaceSlot(int slot, float iconHeight, float* x, float* y, float previousWidth) const;
    bool MouseInBackground(int count) const;
    // A picture of the folder (null, quietly, when the game folder lacks it).
    static TRefPtr<CTexture> Picture(const std::string& folder, const std::string& file);
    // A quad of the height whose width follows the texture; fallbackAspect without a texture.
    static void SizeByHeight(C_Sprite2D& sprite, float height, float fallbackAspect);

    TRefPtr<CTexture> m_backgroundTexture;
    TRefPtr<CTexture> m_background2Texture;
    C_Sprite2D m_background;
    C_Sprite2D m_background2;
};

class CMANUnitsBar : public CMANScreenBar {
public:
    static constexpr int kMaxStars = 5;
    static constexpr float kLifeHeightShare = 0.05f;
    static constexpr std::uint32_t kRankBackgroundTint = 0x80808080u;
    static constexpr std::uint32_t kCharacterStarTint = 0xFF00FFFFu;
    static constexpr std::uint32_t kStarTint = 0xFFFFFFFFu;
    enum LifeColour : int { kLifeRed = 0, kLifeYellow = 1, kLifeGreen = 2 };

    CMANUnitsBar();
    ~CMANUnitsBar();
    CMANUnitsBar(const CMANUnitsBar&) = delete;
    CMANUnitsBar& operator=(const CMANUnitsBar&) = delete;

    // Shows the army; an empty or expired reference hides the bar. True when an army is shown.
    bool ShowArmy(const std::weak_ptr<CMANArmy>& army);
    // True when it drew an army.
    bool Render();
    // The frame's mouse step: true when it opened the unit details.
    bool OnMouse();
    bool IsMouseOver() const;
    bool GetToolTip(std::string& text) const;
    void ReleaseResources();

    // What the bar shows (tests and the drawing).
    bool HasArmy() const { return !m_army.expired(); }
    int GetCount() const { return m_count; }
    int GetSlotModel(int slot) const;
    int GetSlotLifeColour(int slot) const;
    int GetSlotStars(int slot) const;
    const C_Sprite2D* GetIcon(int slot) const;
    const C_Sprite2D* GetLifeBar(int slot) const;
    const C_Sprite2D* GetStar(int slot, int star) const;
    int GetHoveredModel() const { return m_hovered; }
    // The quads Render draws this frame, in order.
    std::vector<const C_Sprite2D*> GetDrawnSprites() const;
    // Stars of an experience, 0..5.
    static int StarsOf(float experience);
    static int LifeColourOf(float life);

private:
    struct Slot {
        int model = -1;
        int stars = 0;
        int lifeColour = kLifeGreen;
        TRefPtr<CTexture> iconTexture;
        C_Sprite2D icon;
        C_Sprite2D life;
        C_Sprite2D repair;
        C_Sprite2D upgrade;
        C_Sprite2D rankBackground;
        std::array<C_Sprite2D, kMaxStars> ranks;
    };
    int SlotUnderMouse() const;

    std::weak_ptr<CMANArmy> m_army;
    int m_count = 0;
    int m_hovered = -1;
    std::array<Slot, kSlots> m_slots;
    std::array<TRefPtr<CTexture>, 3> m_lifeTextures;
    TRefPtr<CTexture> m_repairTexture;
    TRefPtr<CTexture> m_upgradeTexture;
    TRefPtr<CTexture> m_rankBackgroundTexture;
    TRefPtr<CTexture> m_starTexture;
};

class CMANBuildingsBar : public CMANScreenBar {
public:
    static constexpr int kBarKinds = 16;

    CMANBuildingsBar();
    ~CMANBuildingsBar();
    CMANBuildingsBar(const CMANBuildingsBar&) = delete;
    CMANBuildingsBar& operator=(const CMANBuildingsBar&) = delete;

    // A territory of the local player shows its buildings; none or a foreign one hides the bar.
    void ShowTerritory(C_MANTerritory* territory);
    bool Render();
    void OnMouse();
    bool IsMouseOver() const;
    bool GetToolTip(std::string& text) const;
    void ReleaseResources();

    C_MANTerritory* GetTerritory() const { return m_territory; }
    int GetCount() const { return m_count; }
    int GetSlotKind(int slot) const;
    const C_Sprite2D* GetIcon(int slot) const;
    int GetHoveredKind() const { return m_hovered; }
    std::vector<const C_Sprite2D*> GetDrawnSprites() const;

private:
    struct Slot {
        int kind = -1;
        TRefPtr<CTexture> iconTexture;
        C_Sprite2D icon;
    };
    int SlotUnderMouse() const;

    C_MANTerritory* m_territory = nullptr;
    int m_count = 0;
    int m_hovered = -1;
    std::array<Slot, kSlots> m_slots;
};
