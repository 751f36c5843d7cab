/*
 * Keeps the unit roster icons and buttons of the battle interface as 3D models held in front of
 * the camera, with their faces painted into small render targets. A frame runs as Update, then
 * AddUnitIcon and SetButton for what is still wanted, then the pointer tests, then Render. Update
 * drops icons that were not handed in again and zeroes the per-category counts, which AddUnitIcon
 * builds up and Render reads. The pointer tests leave behind a ray and a flag, from which Render
 * decides which category is open. Pictures are repainted only when something they show has
 * changed, and each icon keeps its target through an id from a small pool.
 */
#include "Rts/Interface/WidgetSet.h"

#include <algorithm>
#include <cstdio>

#include "Comun/Primitives.h"
#include "Comun/Quaternion.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Sprite2D.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/Mesh.h"
#include "Engine/Scene/ModelShaders.h"
#include "Engine/Scene/SceneManager.h"
#include "Rts/BattleConstants.h"
#include "Rts/Interface/HudPanelModel.h"
#include "Rts/ModelMasters.h"
#include "Services/Log.h"

namespace {

constexpr const char* kFolder = "RTS\\Textures\\Interface\\Screen Interface\\";
constexpr const char* kModels = "RTS\\Models\\Interface\\Screen Interface\\";
constexpr std::int32_t kTargetFormat = 22;  // X8R8G8B8
constexpr int kTargetSide = 128;

// A category's texture base name and its button index. Init loads the plain name for the closed
// state and the name with "_pushed" for the open one.
struct SCategory {
    const char* texture;
    int button;
};
// The row number is the category number used throughout. Rows 0 to 4 form one column of buttons
// and rows 5 and 6 another, and code below tests for c <= 4, so reordering rows moves categories
// on screen.
constexpr SCategory kCategoryTable[CRTSWidgetSet::kCategories] = {
    {"IP_SPR2D_SHIPS", 29},   {"IP_SPR2D_TRANSPORTS", 28}, {"IP_SPR2D_BOMBERS", 27}, {"IP_SPR2D_TACTICALS", 26},
    {"IP_SPR2D_FIGHTERS", 25}, {"IP_SPR2D_GENERAL", 31},   {"IP_SPR2D_HEROES", 30},
};
// In the order of the BAR_ values below, which index m_bars. The two lists must change together.
constexpr const char* kBarNames[5] = {"barMSUI_white", "barMSUI_black", "barMSUI_blue", "barMSUI_green",
                                      "barMSUI_orange"};
enum { BAR_WHITE, BAR_BLACK, BAR_BLUE, BAR_GREEN, BAR_ORANGE };

// Null while there is no scene manager, so callers check it before they place or draw anything.
const C_Camera* CurrentCamera() {
    const korvex::ISceneManager* scene = GetCurrentSceneManager();
    return scene ? scene->GetCamera() : nullptr;
}

// The category's button index stays in the table; any other category has none.
int ClampCategory(int category) { return category >= 0 && category < CRTSWidgetSet::kCategories ? category : 5; }

void Scale(CDynamicObject* model, float s) {
    if (model) model->SetScale({s, s, s});
}

void MakeOverlay(CDynamicObject& model) {
    // Drawn by hand after the panel, never by the scene's opaque pass.
    model.SetPickable(false);
}

}  // namespace

// Hands out the lowest free id: with 0, 1 and 3 taken it returns 2. Returns -1 when all are in
// use.
int CRTSIconIdPool::Acquire() {
    for (std::size_t i = 0; i < m_used.size(); ++i)
        if (!m_used[i]) {
            m_used[i] = true;
            return static_cast<int>(i);
        }
    return -1;
}

// Ids outside the pool are ignored, so the -1 of a failed Acquire may be passed in.
void CRTSIconIdPool::Free(int id) {
    if (id >= 0 && id < static_cast<int>(m_used.size())) m_used[static_cast<std::size_t>(id)] = false;
}

int CRTSIconIdPool::InUse() const { return static_cast<int>(std::count(m_used.begin(), m_used.end(), true)); }

CRTSWidgetSet::CRTSWidgetSet() = default;
CRTSWidgetSet::~CRTSWidgetSet() { Release(); }

// Takes ownership of both models. When called before Init, the given masters are used and Init
// loads only one that is null. Release discards them, so they have to be set again before another
// Init.
void CRTSWidgetSet::SetMasters(std::unique_ptr<CDynamicObject> left, std::unique_ptr<CDynamicObject> right) {
    m_leftMaster = std::move(left);
    m_rightMaster = std::move(right);
}

// The canvas and the source are kept as plain pointers and not owned, so both must stay alive as
// long as Update and Render are called. Missing textures or models do not stop the set from
// becoming initialised; the methods that need them check for them.
void CRTSWidgetSet::Init(IRTSPanelCanvas& canvas, IRTSInfoPanelSource& source) {
    m_canvas = &canvas;
    m_source = &source;
    auto load = [](const char* name) -> std::unique_ptr<CDynamicObject> {
        char path[200];
        std::snprintf(path, sizeof path, "%s%s.E3D", kModels, name);
        std::unique_ptr<CDynamicObject> master = modelmasters::ReadModelFile(path, kFolder);
        if (!master) {
            ZR_LOG(LOG_LEVEL_ERROR, "CRTSInfoIconsManager::CreateParentObj", "RTSInfoIconsManager: Master Object not found.");
            return nullptr;
        }
        // Position and shaders are prepared on the master, before any clone is made from it.
        master->SetPosition({0.0f, 0.0f, 0.0f});
        SetupModelShaders(master.get(), 5, -1, nullptr);
        return master;
    };
    if (!m_leftMaster) m_leftMaster = load("Boton_Flotante_Izq");
    if (!m_rightMaster) m_rightMaster = load("Boton_Flotante_Dch");
    // Drops the render targets of an earlier run; AddUnitIcon creates them again when an id is
    // first used.
    for (SIconTarget& t : m_targets) t = SIconTarget{};
    // Gives null when the texture cannot be loaded. The order marker is then left out, while a
    // single missing bar turns off all the bars in RenderBars.
    auto sprite = [&](const char* name, float width) -> std::unique_ptr<C_Sprite2D> {
        TRefPtr<CTexture> texture = canvas.LoadTexture(std::string(kFolder) + name + ".dds");
        if (!texture) return nullptr;
        auto s = std::make_unique<C_Sprite2D>();
        s->Init(name, width, width, 0.0f, 0.0f, 1.0f, 1.0f, SPRITE2D_SIZE_AS_GIVEN, texture, 0, false);
        s->SetDiffuse(0xFFFFFFFFu);
        return s;
    };
    m_orderAircrafts = sprite("Order_Aircrafts", 0.5f);
    if (m_orderAircrafts) m_orderAircrafts->SetBlendMode(1);
    for (int b = 0; b < 5; ++b) m_bars[static_cast<std::size_t>(b)] = sprite(kBarNames[b], 0.065f);
    m_openCategory = -1;
    for (auto& list : m_icons) list.clear();
    m_added.fill(0);
    m_addedLastFrame.fill(0);
    // Render skips categories with a count of 0 or less, so -1 can never match a real count and
    // the first picture is always painted.
    m_drawnCount.fill(-1);
    m_drawnOpen.fill(false);
    m_ids.Clear();
    m_limitLogged = false;
    m_pointerFree = true;
    // The category buttons are added first and in category order, so m_buttons[b] is the button of
    // category b for b < kCategories. AddUnitIcon, ResetFrame and Render rely on this; buttons
    // made by SetButton come after them.
    m_buttons.clear();
    const float next = RTSConstants::IP_GENERAL_TYPES_ICON_NEXT_POS;
    for (int i = 0; i < kCategories; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        m_normal[k] = canvas.LoadTexture(std::string(kFolder) + kCategoryTable[i].texture + ".dds");
        m_pushed[k] = canvas.LoadTexture(std::string(kFolder) + kCategoryTable[i].texture + "_pushed.dds");
        auto button = std::make_unique<SWidgetButton>();
        button->code = 1;
        button->index = kCategoryTable[i].button;
        button->size = RTSConstants::IP_UNITS_TYPES_ICON_SIZE;
        button->active = true;
        // Starting rows with every category present: 0 to 4 lie 3 to 7 steps from their start
        // point, 5 and 6 lie 4 and 5 steps from theirs. Render uses the same offsets when it
        // closes the gaps.
        if (i <= 4) {
            button->x = RTSConstants::MSUI_START_POINT_X;
            button->y = RTSConstants::MSUI_START_POINT_Y - static_cast<float>(i + 3) * next;
        } else {
            button->x = RTSConstants::IP_GENERAL_TYPES_ICON_FIRST_POS_X;
            button->y = RTSConstants::IP_GENERAL_TYPES_ICON_FIRST_POS_Y - static_cast<float>(i - 1) * next;
        }
        if (m_rightMaster) {
            button->model = modelmasters::CloneModel(*m_rightMaster);
            if (button->model) {
                Scale(button->model.get(), button->size);
                MakeOverlay(*button->model);
                // The face belongs to the model and is valid only as long as the model is. It is
                // the part that later gets the painted picture as its material.
                button->face = button->model->FindChild("Boton_pulsable");
            }
        }
        char name[48];
        std::snprintf(name, sizeof name, "RTSWidgetCategory_RT%d", i);
        m_categoryTargets[k] = canvas.CreateTarget(kTargetSide, kTargetSide, kTargetFormat, name);
        m_buttons.push_back(std::move(button));
    }
    m_initialised = true;
}

// A category outside the table yields the list of category 5, the same list AddUnitIcon files such
// units under.
const std::vector<std::unique_ptr<CRTSWidgetSet::SRosterIcon>>& CRTSWidgetSet::GetIcons(int category) const {
    return m_icons[static_cast<std::size_t>(ClampCategory(category))];
}

const CRTSWidgetSet::SIconTarget* CRTSWidgetSet::GetIconTarget(int id) const {
    return id >= 0 && id < kMaxIcons ? &m_targets[static_cast<std::size_t>(id)] : nullptr;
}

// Icons whose unit was not handed in during the last frame have left the roster: their target ids
// go back to the pool, so ids stay within the targets however many units come and go.
void CRTSWidgetSet::DropDepartedIcons() {
    for (auto& list : m_icons) {
        // The ids are freed before the erase, because the erase destroys the icons that hold them.
        for (auto& icon : list)
            if (!icon->handedIn) m_ids.Free(icon->iconId);
        list.erase(std::remove_if(list.begin(), list.end(), [](const auto& icon) { return !icon->handedIn; }), list.end());
        // Clears the mark on the survivors, so each must be handed in again before the next Update
        // or it is dropped then.
        for (auto& icon : list) icon->handedIn = false;
    }
}

// Turns everything inactive until it is asked for again. Category buttons are the exception: they
// stay active if their category had units, so m_added must be read here before it is zeroed below.
void CRTSWidgetSet::ResetFrame() {
    for (auto& list : m_icons)
        for (auto& icon : list) icon->active = false;
    for (std::size_t b = 0; b < m_buttons.size(); ++b) {
        if (b < static_cast<std::size_t>(kCategories)) {
            m_buttons[b]->active = m_added[b] > 0;
        } else {
            m_buttons[b]->active = false;
        }
    }
    m_addedLastFrame = m_added;
    m_added.fill(0);
}

// Departed icons go first, so neither the placing nor the repainting spends work on them. Placing
// uses the coordinates left by the previous frame's AddUnitIcon, SetButton and Render. Repainting
// the icons needs no camera and runs even without one.
void CRTSWidgetSet::Update() {
    if (!m_initialised) return;
    DropDepartedIcons();
    ResetFrame();
    if (CurrentCamera()) {
        for (auto& list : m_icons)
            for (auto& icon : list)
                if (icon->model) PlaceModelOnScreen(*icon->model, icon->x, icon->y);
        for (auto& button : m_buttons)
            if (button->model) PlaceModelOnScreen(*button->model, button->x, button->y);
    }
    RedrawUnitIcons();
}

void CRTSWidgetSet::AddUnitIcon(float x, float y, const T_PanelUnit& unit, float size, TRefPtr<CTexture> picture,
                                bool hovered) {
    if (!m_initialised || !m_leftMaster) return;
    const int c = ClampCategory(unit.category);
    auto& list = m_icons[static_cast<std::size_t>(c)];
    SRosterIcon* icon = nullptr;
    // Units are matched by id within their category only. A unit that changes category gets a new
    // icon there, and the old one is dropped at the next Update.
    for (std::size_t i = 0; i < list.size() && i < static_cast<std::size_t>(kMaxIcons); ++i)
        if (list[i]->unit.id == unit.id) {
            icon = list[i].get();
            break;
        }
    if (icon) {
        icon->active = true;
        icon->handedIn = true;
        icon->unit = unit;
        SWidgetButton* button = static_cast<std::size_t>(c) < m_buttons.size() ? m_buttons[static_cast<std::size_t>(c)].get() : nullptr;
        if (button) {
            // n is the number of icons already placed in this category this frame, so the order of
            // the calls sets the order on screen. n = 0 lands one step from the button in row 0; n
            // = kIconsPerRow is again one step away, but in row 1. Categories 0 to 4 spread
            // towards larger x, the others towards smaller x.
            const int n = m_added[static_cast<std::size_t>(c)];
            const float k = static_cast<float>(n % kIconsPerRow + 1), r = static_cast<float>(n / kIconsPerRow);
            icon->x = c <= 4 ? button->x + k * RTSConstants::MSUI_INCREMENT_NEXT_POS
                             : button->x - k * RTSConstants::MSUI_INCREMENT_NEXT_POS;
            icon->y = button->y + r * RTSConstants::IP_GENERAL_TYPES_ICON_NEXT_POS;
        } else {
            icon->x = x, icon->y = y;
        }
        ++m_added[static_cast<std::size_t>(c)];
        if (picture.Get() != icon->picture.Get()) {
            icon->picture = picture;
            // The target still shows the old picture, so it is marked for repainting.
            if (icon->iconId >= 0) m_targets[static_cast<std::size_t>(icon->iconId)].dirty = true;
        }
        if (size != icon->size) {
            icon->size = size;
            Scale(icon->model.get(), size);
        }
        icon->hovered = hovered;
        return;
    }
    // With the pool empty the unit gets no icon. The warning is logged once and not again until
    // Init resets the flag, as this would otherwise repeat every frame.
    const int id = m_ids.Acquire();
    if (id < 0) {
        if (!m_limitLogged)
            ZR_LOG(LOG_LEVEL_WARNING, "CRTSWidgetSet::AddUnitIcon", "RTSWidgetSet: more than %d unit icons, the rest are not shown",
                   kMaxIcons);
        m_limitLogged = true;
        return;
    }
    auto made = std::make_unique<SRosterIcon>();
    made->x = x, made->y = y;
    made->unit = unit;
    made->size = size;
    made->hovered = true;
    made->active = true;
    made->handedIn = true;
    made->iconId = id;
    made->model = modelmasters::CloneModel(*m_leftMaster);
    if (made->model) {
        Scale(made->model.get(), size);
        MakeOverlay(*made->model);
        made->face = made->model->FindChild("Boton_pulsable");
        // The model's own bars are hidden; RenderBars draws the bars as sprites instead.
        if (CDynamicObject* v = made->model->FindChild("Barra_V")) v->SetVisible(false);
        made->bar = made->model->FindChild("Barra_H");
        if (made->bar) made->bar->SetVisible(false);
    }
    made->picture = picture;
    // The slot may have served a unit that has left. Its state is reset and a repaint forced, so
    // the old picture does not show, while the render target itself is reused. A count of -1
    // differs from any real number of commanded units.
    SIconTarget& target = m_targets[static_cast<std::size_t>(id)];
    target.dirty = true;
    target.count = -1;
    target.inMap = true;
    target.hasGoals = false;
    if (!target.target && m_canvas) {
        char name[48];
        std::snprintf(name, sizeof name, "RTSWidgetIcon_RT%d", id);
        target.target = m_canvas->CreateTarget(kTargetSide, kTargetSide, kTargetFormat, name);
    }
    list.push_back(std::move(made));
}

// Buttons are identified by code and index together. The category buttons have code 1 and the
// index from the table, so they can be found here as well. Null when there is no match.
CRTSWidgetSet::SWidgetButton* CRTSWidgetSet::FindButton(int code, int index) {
    for (std::size_t i = 0; i < m_buttons.size() && i < static_cast<std::size_t>(kMaxButtons); ++i)
        if (m_buttons[i]->code == code && m_buttons[i]->index == index) return m_buttons[i].get();
    return nullptr;
}

// Must be called every frame for a button that should stay, since Update turns off all but the
// category buttons. An existing button gets its model moved at the next Update; a new one is
// placed at once.
void CRTSWidgetSet::SetButton(float x, float y, int code, int index, float size, TRefPtr<CTexture> texture) {
    if (!m_initialised || !m_rightMaster) return;
    if (SWidgetButton* b = FindButton(code, index)) {
        b->active = true;
        b->x = x, b->y = y;
        // A new material is created only when the texture object changes, not on every call.
        if (texture.Get() != b->texture.Get()) {
            b->texture = texture;
            b->material = MakeMaterial(b->face, b->texture);
        }
        if (size != b->size) {
            b->size = size;
            Scale(b->model.get(), size);
        }
        return;
    }
    // At the limit a new button is silently ignored, while existing ones can still be changed.
    if (static_cast<int>(m_buttons.size()) >= kMaxButtons) return;
    auto b = std::make_unique<SWidgetButton>();
    b->x = x, b->y = y;
    b->code = code, b->index = index;
    b->size = size;
    b->active = true;
    b->model = modelmasters::CloneModel(*m_rightMaster);
    if (b->model) {
        Scale(b->model.get(), size);
        MakeOverlay(*b->model);
        b->face = b->model->FindChild("Boton_pulsable");
        if (CurrentCamera()) PlaceModelOnScreen(*b->model, x, y);
    }
    b->texture = texture;
    b->material = MakeMaterial(b->face, b->texture);
    m_buttons.push_back(std::move(b));
}

// A material of its own for a face, from the face's material with the picture in stage 0.
TRefPtr<CShader> CRTSWidgetSet::MakeMaterial(CDynamicObject* face, const TRefPtr<CTexture>& texture) {
    // Empty when the face is null or not a mesh object, or has no mesh, shader or texture. Callers
    // then skip drawing the item.
    auto* mesh = dynamic_cast<CDynamicMeshObject*>(face);
    if (!mesh || !mesh->GetMesh(0) || !texture) return {};
    TRefPtr<CShader> base = mesh->GetMesh(0)->GetShader();
    if (!base) return {};
    // A new shader is created from the base's description, so setting the picture leaves the
    // face's own shader untouched.
    TRefPtr<CShader> material = CShader::Create(base->GetDesc());
    material->SetTexture(0, texture.Get());
    return material;
}

// Puts a model on a plane at a fixed distance ahead of the camera, from screen fractions. (0.5,
// 0.5) is the centre; sx = 0.75 moves it right by a quarter of IIM_ICONS_FACTOR_X, and larger sy
// moves it down. It depends on the camera's current pose, so Update repeats it every frame.
void CRTSWidgetSet::PlaceModelOnScreen(CDynamicObject& model, float sx, float sy) {
    const C_Camera* camera = CurrentCamera();
    if (!camera) return;
    const float aspect = VideoPanelCanvas().GetScreenAspect();
    const vector3<float> F = camera->GetForward(), R = camera->GetRight(), U = camera->GetUpAxis();
    vector3<float> p = camera->GetPosition() + R * ((sx - 0.5f) * RTSConstants::IIM_ICONS_FACTOR_X) -
                       U * ((sy - 0.5f) * RTSConstants::IIM_ICONS_FACTOR_Y) + F * RTSConstants::IIM_RENDER_ICONS_DISTANCE;
    // Vertical correction for the screen shape. An aspect of 4/3 gives 0; 16/9 gives 0.385 * (1 -
    // 1.333), about -0.128, which moves the model up.
    p -= U * (0.385f * (1.0f - aspect * 0.75f));
    model.SetPosition(p);
    // Aligning the model with the camera's axes keeps it facing the viewer however the camera
    // turns.
    model.SetRotation(QuaternionFromAxes(R, U, F));
}

// Tests against the ray stored by the last pointer test. Without a ray nothing is hit, which also
// means that no category opens in Render.
bool CRTSWidgetSet::RayHits(CDynamicObject* model) const {
    if (!model || !m_hasRay) return false;
    T_Ray ray;
    ray.direction = m_rayDirection;
    ray.origin = m_rayOrigin;
    // The items carry no collision meshes, which the mesh ray test with mask 0 needs: their boxes answer.
    return hudpanel::RayHitsBox(model, ray);
}

namespace {
// The info panel is drawn through the HUD's lens, whatever the camera's zoom.
bool ScreenRay(float x, float y, T_Ray* ray) { return hudpanel::LensRay(x, y, ray); }
}  // namespace

bool CRTSWidgetSet::RayTestButton(float x, float y, int code, int index) {
    T_Ray ray;
    if (!ScreenRay(x, y, &ray)) {
        // Forgets the old ray, so that Render does not test the buttons against a pointer position
        // that no longer applies.
        m_hasRay = false;
        m_pointerFree = true;
        return false;
    }
    return RayTestButton(ray, code, index);
}

// The ray is stored even if the button does not exist or is inactive, because Render uses it
// afterwards to find the category under the pointer.
bool CRTSWidgetSet::RayTestButton(const T_Ray& ray, int code, int index) {
    m_hasRay = true;
    m_rayOrigin = ray.origin, m_rayDirection = ray.direction;
    SWidgetButton* b = FindButton(code, index);
    if (!b || !b->active) {
        m_pointerFree = true;
        return false;
    }
    return RayHits(b->model.get());
}

int CRTSWidgetSet::PickUnit(float x, float y) {
    T_Ray ray;
    if (!ScreenRay(x, y, &ray)) {
        m_hasRay = false;
        m_pointerFree = true;
        return -1;
    }
    return PickUnit(ray);
}

// Only icons of the open category can be picked, and only those handed in since the last Update.
// Returns the unit's id, or -1 for none.
int CRTSWidgetSet::PickUnit(const T_Ray& ray) {
    m_hasRay = true;
    m_rayOrigin = ray.origin, m_rayDirection = ray.direction;
    if (m_openCategory >= 0 && m_openCategory < kCategories) {
        const auto& list = m_icons[static_cast<std::size_t>(m_openCategory)];
        for (std::size_t i = 0; i < list.size() && i < static_cast<std::size_t>(kMaxIcons); ++i)
            if (list[i]->active && RayHits(list[i]->model.get())) {
                // While the pointer is on an icon, Render leaves the open category alone.
                // Otherwise the list would close as soon as the pointer left its button for the
                // icons.
                m_pointerFree = false;
                return list[i]->unit.id;
            }
    }
    m_pointerFree = true;
    return -1;
}

// Draws into whatever target is current, so the caller must have set one and must have checked
// m_canvas. 16 characters hold any 32-bit int with its sign.
void CRTSWidgetSet::DrawCount(int count) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", count);
    m_canvas->DrawText(0.01f, 0.01f, text, RTSConstants::IP_NUMBER_OF_UNITS_SIZE, PanelNumberColour());
}

// Repaints the icons whose picture is out of date. The target record keeps what was last painted
// (count, inMap, hasGoals), and a difference from the unit's present state marks it dirty.
void CRTSWidgetSet::RedrawUnitIcons() {
    if (!m_initialised || !m_canvas || !m_source) return;
    const std::uint32_t now = m_source->GetBattleTime();
    for (auto& list : m_icons) {
        for (std::size_t i = 0; i < list.size() && i < static_cast<std::size_t>(kMaxIcons); ++i) {
            SRosterIcon& icon = *list[i];
            if (icon.iconId < 0) continue;
            SIconTarget& t = m_targets[static_cast<std::size_t>(icon.iconId)];
            const T_PanelUnit& u = icon.unit;
            // A destroyed unit is painted once in its dark tint, which clears the dirty flag;
            // after that it is skipped.
            if (u.destroyed && !t.dirty) continue;
            const bool flashing = u.HitWithin(now, kHitFlashMs);
            if (icon.hovered || flashing || (u.general && u.commanded != t.count) || (u.IsAir() && u.inMap != t.inMap) ||
                (u.IsAir() && u.hasGoals != t.hasGoals))
                t.dirty = true;
            if (!t.dirty || !t.target) continue;
            // If the target cannot be set, the dirty flag stays and the icon is tried again in the
            // next Update.
            if (!m_canvas->SetTarget(t.target)) continue;
            t.inMap = true;
            t.hasGoals = false;
            m_canvas->Clear(0);
            // The tints below are in order of priority: destroyed, aircraft off the map, just hit,
            // hovered, plain. The hit and hover cases leave the icon dirty, so once they end it is
            // painted one more time and returns to the plain tint.
            std::uint32_t tint = 0xFFBEBEBEu;
            if (u.destroyed) {
                tint = 0xFF373737u;
                t.dirty = false;
            } else if (u.IsAir() && !u.inMap) {
                tint = 0xFF737373u;
                t.dirty = false;
                t.inMap = false;
            } else if (flashing) {
                tint = PanelHitColour(now - u.lastHit);
            } else if (icon.hovered) {
                tint = 0xFFFFFFFFu;
            } else {
                t.dirty = false;
            }
            if (icon.picture) {
                C_Sprite2D picture;
                // Infantry pictures use only the part up to 0.9 across and 0.8 down, stretched
                // over the whole icon.
                const float v1 = u.IsInfantry() ? 0.8f : 1.0f, u1 = u.IsInfantry() ? 0.9f : 1.0f;
                picture.Init("icon", 1.0f, 1.0f, 0.0f, 0.0f, u1, v1, SPRITE2D_SIZE_AS_GIVEN, icon.picture, 0, false);
                picture.SetDiffuse(tint);
                m_canvas->Draw(picture);
            }
            if (m_orderAircrafts && u.IsAir() && u.hasGoals) {
                m_orderAircrafts->SetPosition(0.5f, 0.0f);
                m_canvas->Draw(*m_orderAircrafts);
                t.hasGoals = true;
            }
            if (u.general) {
                // Remembers the painted number, so a general's icon is repainted only when the
                // number of units commanded changes.
                t.count = u.commanded;
                DrawCount(u.commanded);
            }
            m_canvas->RestoreTarget();
            // Made once per icon. The material refers to the target texture, so later repaints
            // show without a new one. Until it exists, Render does not draw the icon.
            if (!icon.material) icon.material = MakeMaterial(icon.face, t.target);
        }
    }
}

// Chooses the open category, draws its icons, then the buttons and the bars, and finally moves the
// buttons. It needs the counts from this frame's AddUnitIcon calls: a category with a count of 0
// is neither opened nor drawn.
void CRTSWidgetSet::Render() {
    if (!m_initialised) return;
    int previous = -1;
    // With the pointer off the icons, the choice is made afresh: the first non-empty category
    // whose button the ray hits opens, and if there is none the list closes.
    if (m_pointerFree) {
        previous = m_openCategory;
        m_openCategory = -1;
        for (int i = 0; i < kCategories; ++i)
            if (m_added[static_cast<std::size_t>(i)] > 0 && static_cast<std::size_t>(i) < m_buttons.size() &&
                RayHits(m_buttons[static_cast<std::size_t>(i)]->model.get())) {
                m_openCategory = i;
                break;
            }
    }
    (void)previous;
    if (m_openCategory >= 0) {
        const auto& list = m_icons[static_cast<std::size_t>(m_openCategory)];
        for (std::size_t i = 0; i < list.size() && i < static_cast<std::size_t>(kMaxIcons); ++i) {
            SRosterIcon& icon = *list[i];
            if (!icon.active || !icon.material || !icon.model) continue;
            // The face is hidden while the rest of the model is drawn and shown again afterwards,
            // so that it appears with the icon's own material.
            if (icon.face) icon.face->SetVisible(false);
            if (icon.bar) icon.bar->SetVisible(false);
            icon.model->RenderShadow(2);
            if (icon.face) {
                icon.face->SetVisible(true);
                RenderObjectTreeWithShader(*icon.face, icon.material.Get(), false);
            }
        }
    }
    for (std::size_t b = 0; b < m_buttons.size(); ++b) {
        SWidgetButton& button = *m_buttons[b];
        if (b < static_cast<std::size_t>(kCategories)) {
            const int count = m_added[b];
            if (count <= 0) continue;
            const bool open = m_openCategory == static_cast<int>(b);
            // Only a change of the count or of the open state redraws the button's picture.
            if ((count != m_drawnCount[b] || open != m_drawnOpen[b]) && m_canvas && m_categoryTargets[b] &&
                m_canvas->SetTarget(m_categoryTargets[b])) {
                // Recorded only after the target was set; a failed attempt leaves the old values
                // and is repeated next frame.
                m_drawnCount[b] = count;
                m_drawnOpen[b] = open;
                m_canvas->Clear(0xFF000000u);
                if (const TRefPtr<CTexture>& face = open ? m_pushed[b] : m_normal[b]) {
                    C_Sprite2D picture;
                    picture.Init("category", 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, SPRITE2D_SIZE_AS_GIVEN, face, 0, false);
                    m_canvas->Draw(picture);
                }
                DrawCount(count);
                m_canvas->RestoreTarget();
                button.material = MakeMaterial(button.face, m_categoryTargets[b]);
            }
            if (button.face && button.material) RenderObjectTreeWithShader(*button.face, button.material.Get(), false);
        } else if (button.active && button.face && button.material) {
            RenderObjectTreeWithShader(*button.face, button.material.Get(), false);
        }
    }
    RenderBars();
    // The buttons close up over the empty categories for the next frame.
    const float next = RTSConstants::IP_GENERAL_TYPES_ICON_NEXT_POS;
    // k counts only the categories with units. If only 0 and 3 have any, they move to steps 3 and
    // 4. Empty ones keep their old y, and the models follow at the next Update.
    int k = 0;
    for (std::size_t i = 0; i < 5 && i < m_buttons.size(); ++i)
        if (m_added[i] > 0) m_buttons[i]->y = RTSConstants::MSUI_START_POINT_Y - static_cast<float>(k++ + 3) * next;
    if (m_buttons.size() >= 7) {
        if (m_added[5] > 0) m_buttons[5]->y = RTSConstants::IP_GENERAL_TYPES_ICON_FIRST_POS_Y - 4.0f * next;
        // Category 6 takes step 5 below category 5, or step 4 when that one is empty.
        if (m_added[6] > 0)
            m_buttons[6]->y = RTSConstants::IP_GENERAL_TYPES_ICON_FIRST_POS_Y - static_cast<float>(4 + (m_added[5] > 0 ? 1 : 0)) * next;
    }
}

// Draws the status bars over the icons of the open category. All five bar sprites must have been
// loaded, or none is drawn.
void CRTSWidgetSet::RenderBars() {
    for (const auto& bar : m_bars)
        if (!bar) return;
    if (m_openCategory < 0 || !m_canvas) return;
    const C_Camera* camera = CurrentCamera();
    if (!camera) return;
    auto draw = [&](int bar, float x, float y, float w) {
        C_Sprite2D& s = *m_bars[static_cast<std::size_t>(bar)];
        // Each bar sprite is shared by all icons, so size and position are set anew before every
        // draw. The white bar at full length goes first and the coloured one over it.
        s.SetSize(w, RTSConstants::IIM_BARS_YSIZE, SPRITE2D_SIZE_AS_GIVEN);
        s.SetPosition(x, y);
        m_canvas->Draw(s);
    };
    const float full = RTSConstants::IIM_BARS_XSIZE;
    const auto& list = m_icons[static_cast<std::size_t>(m_openCategory)];
    for (std::size_t i = 0; i < list.size() && i < static_cast<std::size_t>(kMaxIcons); ++i) {
        SRosterIcon& icon = *list[i];
        if (!icon.active || !icon.model) continue;
        const vector3<float> at = icon.model->GetPosition();
        float x = 0.0f, y = 0.0f;
        // The icons are drawn through the HUD's lens, and so are their bars placed.
        if (!hudpanel::LensScreenFraction(at, &x, &y)) continue;
        const T_PanelUnit& u = icon.unit;
        if (u.IsNaval()) {
            x += RTSConstants::IIM_BARS_XCORRECT, y += RTSConstants::IIM_BARS_YCORRECT;
            draw(BAR_WHITE, x, y, full);
            // Naval units show only their reload, which is already a fraction from 0 to 1.
            draw(BAR_ORANGE, x, y, full * std::clamp(u.reload, 0.0f, 1.0f));
            continue;
        }
        x += u.IsInfantry() ? RTSConstants::IIM_BARS_XCORRECT2 : RTSConstants::IIM_BARS_XCORRECT;
        y += u.IsInfantry() ? RTSConstants::IIM_BARS_YCORRECT2 : RTSConstants::IIM_BARS_YCORRECT;
        draw(BAR_WHITE, x, y, full);
        // Life and fuel are percentages: 40 gives 0.4 of the full length, and values outside 0 to
        // 100 are clamped so that the bar never leaves its white background.
        draw(BAR_GREEN, x, y, full * std::clamp(u.life * 0.01f, 0.0f, 1.0f));
        if (u.IsAir()) {
            y += RTSConstants::IIM_BARS_YNEXTBARDIST;
            draw(BAR_WHITE, x, y, full);
            draw(BAR_BLUE, x, y, full * std::clamp(u.fuel * 0.01f, 0.0f, 1.0f));
        }
    }
}

// Also run by the destructor. It drops models, textures, targets and ids, and clearing
// m_initialised makes Update, AddUnitIcon, SetButton and Render return at once until the next
// Init.
void CRTSWidgetSet::Release() {
    for (auto& list : m_icons) list.clear();
    m_buttons.clear();
    m_leftMaster.reset();
    m_rightMaster.reset();
    m_orderAircrafts.reset();
    for (auto& bar : m_bars) bar.reset();
    for (SIconTarget& t : m_targets) t = SIconTarget{};
    for (std::size_t i = 0; i < static_cast<std::size_t>(kCategories); ++i) {
        m_normal[i] = nullptr;
        m_pushed[i] = nullptr;
        m_categoryTargets[i] = nullptr;
    }
    m_ids.Clear();
    m_openCategory = -1;
    m_initialised = false;
}
