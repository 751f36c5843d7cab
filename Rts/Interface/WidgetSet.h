// The floating 3D buttons beside the battle info panel: the roster of the player's army as unit
// icons in seven categories, each opened by hovering its count button, and any button the panel
// places (the unit-type selector's tabs and type buttons). Every item is a clone of a small button
// model kept in front of the camera; its face shows a small render target holding its picture,
// redrawn only when something shown on it changed.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Comun/RefPtr.h"
#include "Comun/Vector.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/Texture.h"
#include "Rts/Interface/InfoPanelView.h"

class CDynamicObject;
class C_Sprite2D;
struct T_Ray;

// Ids of the icons' render targets: the lowest free one is taken, one given back is taken again.
class CRTSIconIdPool {
public:
    explicit CRTSIconIdPool(int size) : m_used(static_cast<std::size_t>(size), false) {}
    // -1 when every id is taken.
    int Acquire();
    void Free(int id);
    void Clear() { m_used.assign(m_used.size(), false); }
    int InUse() const;

private:
    std::vector<bool> m_used;
};

class CRTSWidgetSet {
public:
    static constexpr int kCategories = 7;
    static constexpr int kMaxIcons = 150;
    static constexpr int kMaxButtons = 150;
    static constexpr int kIconsPerRow = 15;
    static constexpr std::uint32_t kHitFlashMs = 1200;

    struct SWidgetButton {
        float x = 0.0f, y = 0.0f;
        int code = 0, index = 0;
        float size = 1.0f;
        bool active = false;
        std::unique_ptr<CDynamicObject> model;
        CDynamicObject* face = nullptr;
        TRefPtr<CTexture> texture;
        TRefPtr<CShader> material;
    };
    struct SRosterIcon {
        float x = 0.0f, y = 0.0f;
        T_PanelUnit unit;
        bool hovered = false;
        float size = 1.0f;
        bool active = false;
        bool handedIn = false;  // in the current frame
        std::unique_ptr<CDynamicObject> model;
        CDynamicObject* face = nullptr;
        CDynamicObject* bar = nullptr;
        TRefPtr<CTexture> picture;
        TRefPtr<CShader> material;
        int iconId = -1;
    };
    struct SIconTarget {
        TRefPtr<CTexture> target;
        bool dirty = false;
        int count = -1;
        bool inMap = true;
        bool hasGoals = false;
    };

    CRTSWidgetSet();
    ~CRTSWidgetSet();
    CRTSWidgetSet(const CRTSWidgetSet&) = delete;
    CRTSWidgetSet& operator=(const CRTSWidgetSet&) = delete;

    void Init(IRTSPanelCanvas& canvas, IRTSInfoPanelSource& source);
    // Masters put in by hand (tests, or a model found elsewhere); Init loads them from files.
    void SetMasters(std::unique_ptr<CDynamicObject> left, std::unique_ptr<CDynamicObject> right);
    void Update();
    void AddUnitIcon(float x, float y, const T_PanelUnit& unit, float size, TRefPtr<CTexture> picture, bool hovered);
    void SetButton(float x, float y, int code, int index, float size, TRefPtr<CTexture> texture);
    void Render();
    void Release();

    // The pointer tests (screen fractions); both remember the ray for the next Render.
    bool RayTestButton(float x, float y, int code, int index);
    bool RayTestButton(const T_Ray& ray, int code, int index);
    // The unit id of the open category's icon under the point, or -1.
    int PickUnit(float x, float y);
    int PickUnit(const T_Ray& ray);
    // Redraws the icon targets whose pictures changed (the holder calls this from its draw too).
    void RedrawUnitIcons();

    int GetOpenCategory() const { return m_openCategory; }
    void SetOpenCategory(int category) { m_openCategory = category; }
    const std::vector<std::unique_ptr<SRosterIcon>>& GetIcons(int category) const;
    const std::vector<std::unique_ptr<SWidgetButton>>& GetButtons() const { return m_buttons; }
    const SIconTarget* GetIconTarget(int id) const;
    int GetIconIdsInUse() const { return m_ids.InUse(); }
    bool IsPointerFree() const { return m_pointerFree; }

    // Places a model so that it shows at a screen point in front of the camera.
    static void PlaceModelOnScreen(CDynamicObject& model, float x, float y);

private:
    SWidgetButton* FindButton(int code, int index);
    void ResetFrame();
    void DropDepartedIcons();
    void DrawCount(int count);
    bool RayHits(CDynamicObject* model) const;
    static TRefPtr<CShader> MakeMaterial(CDynamicObject* face, const TRefPtr<CTexture>& texture);
    void RenderBars();

    IRTSPanelCanvas* m_canvas = nullptr;
    IRTSInfoPanelSource* m_source = nullptr;
    std::unique_ptr<CDynamicObject> m_leftMaster, m_rightMaster;
    std::vector<std::unique_ptr<SWidgetButton>> m_buttons;
    int m_openCategory = -1;
    bool m_pointerFree = true;
    std::array<std::vector<std::unique_ptr<SRosterIcon>>, kCategories> m_icons;
    std::array<int, kCategories> m_added{};
    std::array<int, kCategories> m_addedLastFrame{};
    std::array<int, kCategories> m_drawnCount{};
    std::array<bool, kCategories> m_drawnOpen{};
    CRTSIconIdPool m_ids{kMaxIcons};
    bool m_limitLogged = false;
    bool m_hasRay = false;
    vector3<float> m_rayOrigin{}, m_rayDirection{};
    std::array<TRefPtr<CTexture>, kCategories> m_normal, m_pushed, m_categoryTargets;
    std::array<SIconTarget, kMaxIcons> m_targets;
    std::unique_ptr<C_Sprite2D> m_orderAircrafts;
    std::array<std::unique_ptr<C_Sprite2D>, 5> m_bars;  // white, black, blue, green, orange
    bool m_initialised = false;
};
