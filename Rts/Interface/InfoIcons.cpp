/*
 * Turns plain views of units, buildings and mines into two per-frame lists, then shows them.
 * Layout empties m_draws and m_symbols and refills them through the Draw helpers. Submit then
 * renders the first list with one shared sprite per icon slot, and PlaceSymbols matches the second
 * to scene objects cloned from the masters. Init must have loaded sprites and masters before
 * anything appears, since empty slots are skipped. Update runs on its own clock and flips m_blink,
 * which the next Layout reads. PlaceSymbols needs the camera Layout stored, so it comes after it.
 */
#include "Rts/Interface/InfoIcons.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "Comun/Quaternion.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/ModelPackScope.h"
#include "Engine/Scene/ModelShaders.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Scene/Sprite3D.h"
#include "Rts/BaseUnit.h"
#include "Rts/ModelMasters.h"
#include "Rts/UnitGroundMark.h"
#include "Services/Log.h"

namespace {

// Indexed directly by the EInfoIcon value, so the order must follow the enum: entry 12 is
// INFO_ICON_ATTACK_BAR and gives "Barra_ataque".
constexpr const char* kBaseNames[INFO_ICON_NUMBER_FIRST] = {
    "Barra_Vida_Base", "Barra_Vida",    "Icon_Retreat",  "Icon_Camouflage", "Icon_No_Fuel",
    "Icon_No_Ammo",    "Icon_CapX5",    "Icon_CapX1to4", "Icon_CapX0",      "Icon_Cap1Full",
    "Icon_Cap1Empty",  "Icon_Mine",     "Barra_ataque",  "Barra_defensa",
};

// Indexed by the values in kTypeMap, not by unit type. Inserting or moving a name means
// renumbering that map as well.
constexpr const char* kTypeNames[CRTSInfoIconsManager::kTypeSlots] = {
    "SelUnit_INFANTRY_REGULAR",           "SelUnit_INFANTRY_ELITE",
    "SelUnit_INFANTRY_COMMANDO",          "SelUnit_INFANTRY_SNIPER",
    "SelUnit_INFANTRY_PARATROOPER",       "SelUnit_INFANTRY_ENGINEER",
    "SelUnit_INFANTRY_MEDICAL",           "SelUnit_INFANTRY_GENERAL",
    "SelUnit_INFANTRY_MACHINEGUN",        "SelUnit_INFANTRY_ANTITANK_WEAPON",
    "SelUnit_INFANTRY_MORTAR",            "SelUnit_VEHICLE_ANTIAIRCRAFT_STATIC",
    "SelUnit_VEHICLE_ANTITANK_STATIC",    "SelUnit_VEHICLE_ARTILLERY_STATIC",
    "SelUnit_VEHICLE_ANTIAIRCRAFT_PROPELLED", "SelUnit_VEHICLE_ANTITANK_PROPELLED",
    "SelUnit_VEHICLE_ARTILLERY_PROPELLED", "SelUnit_VEHICLE_RECONNAISSANCE",
    "SelUnit_VEHICLE_TANK",               "SelUnit_VEHICLE_AMPHIBIOUS",
    "SelUnit_VEHICLE_TRANSPORT",          "SelUnit_VEHICLE_SUPPLYING",
};

// Unit type -> type icon, -1 for none (the same map as the info panel's type selector).
constexpr int kTypeMap[] = {0, 1, 2, 3, 4, 5, 6, -1, -1, -1, -1, 7, 8, 9, 10, -1, 11, 14, 12,
                            15, 13, 16, 17, 18, 19, 20, 21};

// The pack of the battle interface's textures.
constexpr int kInterfaceTexturePack = 8;

constexpr int kNations = 8;
// The enum reserves 40 rank slots, eight rows of five. Slot numbers and texture names are both
// computed from this value, so changing it means changing the enum's 40 too.
constexpr int kRankLevels = 5;
// Ranks are drawn for the seven nations; any other takes the generic slot of nation 0.
constexpr int kRankNations = 7;

// The states in which Layout considers a unit at all; an unlisted state shows nothing. States 1
// and 2 have to stay in the list, because DrawUnitInfo shows the retreat icon for them.
bool UnitStateFlag1(int state) {
    switch (state) {
    case 0: case 1: case 2: case 10: case 11: case 12: case 13: case 17: case 18: return true;
    default: return false;
    }
}

// The folder's name with its low-detail twin.
std::string GameInterfaceFolder(const char* base) {
    return std::string(base) + (CRTSGroundMark::UsesLowDetailTextures() ? "Game Interface_Low\\" : "Game Interface\\");
}

vector3<float> TowardsCamera(const vector3<float>& from, const vector3<float>& camera) {
    vector3<float> d = camera - from;
    d.SafeNormalize();
    return d;
}

}  // namespace

// Constructor and destructor are defined here because the header only forward-declares the sprite
// and model classes, and unique_ptr needs the complete type to delete them.
CRTSInfoIconsManager::CRTSInfoIconsManager() = default;
CRTSInfoIconsManager::~CRTSInfoIconsManager() { Release(); }

// The ranges are tested in enum order and together cover every slot from 0 to INFO_ICON_COUNT - 1;
// anything else gives an empty string. Group id 0 is named "Icon_Number_1", since the textures
// count from 1.
std::string CRTSInfoIconsManager::IconTextureName(int icon) {
    char name[64];
    if (icon >= 0 && icon < INFO_ICON_NUMBER_FIRST) return kBaseNames[icon];
    if (icon >= INFO_ICON_NUMBER_FIRST && icon < INFO_ICON_UNIT_LIFE) {
        std::snprintf(name, sizeof(name), "Icon_Number_%d", icon - INFO_ICON_NUMBER_FIRST + 1);
        return name;
    }
    if (icon == INFO_ICON_UNIT_LIFE) return "BarraVida";
    if (icon >= INFO_ICON_RANK_FIRST && icon < INFO_ICON_FRAME_FIRST) {
        // Undoes the arithmetic of RankSlot: nation 3 at level 2 is slot 16 of the block, and 16 /
        // 5 = 3 with 16 % 5 + 1 = 2 gives "rango_3_2".
        const int slot = icon - INFO_ICON_RANK_FIRST;
        std::snprintf(name, sizeof(name), "rango_%01d_%01d", slot / kRankLevels, slot % kRankLevels + 1);
        return name;
    }
    if (icon >= INFO_ICON_FRAME_FIRST && icon < INFO_ICON_TYPE_FIRST) {
        std::snprintf(name, sizeof(name), "SelUnit_%01d", icon - INFO_ICON_FRAME_FIRST);
        return name;
    }
    if (icon >= INFO_ICON_TYPE_FIRST && icon < INFO_ICON_COUNT) return kTypeNames[icon - INFO_ICON_TYPE_FIRST];
    return {};
}

// Out-of-range nations take the generic slot 0 and levels stay within 1..5, so a bad value never
// reads past the table.
int CRTSInfoIconsManager::RankSlot(int nation, int level) {
    if (nation < 0 || nation >= kRankNations) nation = 0;
    level = std::clamp(level, 1, kRankLevels);
    return INFO_ICON_RANK_FIRST + nation * kRankLevels + level - 1;
}

// The result is relative to INFO_ICON_TYPE_FIRST, so callers add that themselves. Type 17 gives
// 14, the self-propelled anti-aircraft icon; types 7 to 10 and 15 give -1, as does any number past
// the end of the map.
int CRTSInfoIconsManager::TypeSlot(int unitType) {
    if (unitType < 0 || unitType >= static_cast<int>(std::size(kTypeMap))) return -1;
    return kTypeMap[unitType];
}

// The listed unit types are decided first, so they keep their category even if their class is
// naval. Of the rest, naval units give 0, and a unit without a character falls to 5 just like one
// whose kind is not 1.
int CRTSInfoIconsManager::GetMSUICategory(const C_RTSBaseUnit& unit) {
    switch (unit.GetUnitType()) {
    case 27: return 4;
    case 28: return 3;
    case 29: return 2;
    case 31: return 1;
    default: break;
    }
    if (unit.GetUnitClass() == UNIT_CLASS_NAVAL) return 0;
    const CRTSUnitCharacter* character = unit.GetCharacter();
    return character && character->GetKind() == 1 ? 6 : 5;
}

C_Sprite3D* CRTSInfoIconsManager::GetSprite(int icon) const {
    return icon >= 0 && icon < INFO_ICON_COUNT ? m_sprites[static_cast<std::size_t>(icon)].get() : nullptr;
}

void CRTSInfoIconsManager::SetSprite(int icon, std::unique_ptr<C_Sprite3D> sprite) {
    if (icon >= 0 && icon < INFO_ICON_COUNT) m_sprites[static_cast<std::size_t>(icon)] = std::move(sprite);
}

// The slot is written without a range check, so the caller must pass an icon below
// INFO_ICON_COUNT. When the texture can't be had the slot keeps what it held, which after Release
// is null.
bool CRTSInfoIconsManager::LoadSprite(int icon, float width) {
    const std::string path = GameInterfaceFolder("RTS\\Textures\\Interface\\") + IconTextureName(icon) + ".dds";
    TRefPtr<CTexture> texture = CTexture::GetTexture(path.c_str(), 0);
    if (!texture) return false;
    auto sprite = std::make_unique<C_Sprite3D>();
    sprite->Init(width, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 2, texture.Get(), 1);
    sprite->SetColor(0xFFFFFFFFu);
    m_sprites[static_cast<std::size_t>(icon)] = std::move(sprite);
    return true;
}

// Masters are templates and are not put in the scene themselves. Their shaders are set up here,
// before PlaceSymbols clones them. A nation or supply kind whose master is null simply shows no
// symbol.
void CRTSInfoIconsManager::LoadSymbolMasters() {
    const std::string textures = GameInterfaceFolder("RTS\\Textures\\Interface\\");
    auto load = [&](const char* pattern, int number) -> std::unique_ptr<CDynamicObject> {
        char path[160];
        std::snprintf(path, sizeof(path), pattern, number);
        std::unique_ptr<CDynamicObject> master = modelmasters::ReadModelFile(path, textures.c_str());
        if (!master) return nullptr;
        master->SetPosition({0.0f, 0.0f, 0.0f});
        SetupModelShaders(master.get(), 5, -1, nullptr);
        return master;
    };
    // The loop below fills only slots 0 and 3, so the others are cleared here. The supply slots
    // need no such step because all four are overwritten, with null where a model fails to load.
    for (auto& master : m_nationMasters) master.reset();
    for (int nation : {0, 3})
        m_nationMasters[static_cast<std::size_t>(nation)] =
            load("RTS\\Models\\Interface\\Game Interface\\NationSymbol%02d.e3D", nation);
    for (int k = 0; k < 4; ++k)
        m_supplyMasters[static_cast<std::size_t>(k)] = load("RTS\\Models\\Interface\\Game Interface\\InterSymbol%02d.e3D", k);
}

void CRTSInfoIconsManager::Init() {
    ZR_LOG(LOG_LEVEL_NORMAL, "CRTSInfoIconsManager::Init", "RTSInfoIconsManager Initializing");
    // Release clears m_initialised, so the flag is set after it. Starting from a release also lets
    // Init be called again without keeping old sprites or scene objects.
    Release();
    m_initialised = true;
    // The scope object lives to the end of Init, so it covers every texture and model load below,
    // including the last sprite loop.
    const CModelPackScope packs(kInterfaceTexturePack, -1);
    // The widths given at loading are only starting values: Submit sets the size again for each
    // draw. A failed load is not reported here and leaves an empty slot.
    for (int icon : {INFO_ICON_LIFE_BASE, INFO_ICON_LIFE, INFO_ICON_ATTACK_BAR, INFO_ICON_DEFENCE_BAR}) LoadSprite(icon, 3.0f);
    for (int icon = INFO_ICON_RETREAT; icon <= INFO_ICON_MINE; ++icon) LoadSprite(icon, 1.0f);
    for (int icon = INFO_ICON_NUMBER_FIRST; icon < INFO_ICON_UNIT_LIFE; ++icon) LoadSprite(icon, 1.0f);
    LoadSymbolMasters();
    m_blink = false;
    m_blinkTime = 0;
    for (int icon = INFO_ICON_UNIT_LIFE; icon < INFO_ICON_COUNT; ++icon) LoadSprite(icon, 1.0f);
    ReleaseGroundDisplays();
    ZR_LOG(LOG_LEVEL_NORMAL, "CRTSInfoIconsManager::Init", "RTSInfoIconsManager Initialized Ok");
}

void CRTSInfoIconsManager::Release() {
    m_initialised = false;
    HideSymbols();
    korvex::ISceneManager* scene = GetCurrentSceneManager();
    // Objects must leave the scene before m_symbolObjects is cleared, because clearing destroys
    // them. The last argument, 0 for supply symbols and 1 for badges, has to match the one
    // PlaceSymbols passed to AddObject.
    for (T_SymbolObject& s : m_symbolObjects)
        if (s.inScene && scene) scene->RemoveObject(s.object.get(), s.kind == T_InfoSymbolDraw::SUPPLY ? 0 : 1);
    m_symbolObjects.clear();
    for (auto& sprite : m_sprites) sprite.reset();
    for (auto& master : m_nationMasters) master.reset();
    for (auto& master : m_supplyMasters) master.reset();
    m_draws.clear();
    m_symbols.clear();
    ReleaseGroundDisplays();
}

void CRTSInfoIconsManager::Update(std::uint32_t now) {
    if (!m_initialised) return;
    // Unsigned subtraction keeps the interval right when the millisecond stamp wraps round. The
    // test is strict, so exactly 200 ms is not yet enough. However long the gap, one call flips
    // the blink once.
    if (now - m_blinkTime > kBlinkMs) {
        m_blink = !m_blink;
        m_blinkTime = now;
    }
    UpdateRangeRing(now);
    DrawPlacementZone();
}

// Leaves height, size mode and texture rectangle at the defaults of T_InfoIconDraw. A caller that
// needs something else changes m_draws.back() straight afterwards, as DrawUnitInfo does for the
// life bar.
void CRTSInfoIconsManager::Push(int icon, const vector3<float>& at, float width, bool culled, std::uint32_t colour) {
    T_InfoIconDraw d;
    d.icon = icon;
    d.position = at;
    d.width = width;
    d.culled = culled;
    d.colour = colour;
    m_draws.push_back(d);
}

// Units are taken as non-const because the supply flags may be consumed on the way. Draw order is
// list order: units first, then buildings, then mines.
void CRTSInfoIconsManager::Layout(const T_InfoIconFrame& frame, std::vector<T_InfoUnitView>& units,
                                  const std::vector<T_InfoBuildingView>& buildings) {
    m_draws.clear();
    m_symbols.clear();
    m_camera = frame.camera;
    const T_InfoIconCamera& cam = frame.camera;
    for (T_InfoUnitView& u : units) {
        const bool qualifies = UnitStateFlag1(u.state) && (u.unitClass == 0 || u.unitClass == 1) && u.modelSeen;
        if (!qualifies) {
            // A unit that can't be shown loses a raised flag only once the value is back at 100.
            // Below that the flag stays up, so the symbol can still appear when the unit comes
            // into view.
            if (u.fuelRaised && u.fuel >= 100.0f) *u.fuelRaised = false;
            if (u.lifeRaised && u.life >= 100.0f) *u.lifeRaised = false;
            if (u.ammoRaised && u.ammunition >= 100.0f) *u.ammoRaised = false;
            continue;
        }
        const vector3<float> anchor = u.position + vector3<float>{0.0f, u.unitClass == 0 ? 2.2f : 4.0f, 0.0f};
        const float d = (anchor - cam.position).Length();
        // Size grows with distance so the icons keep roughly the same size on screen. At distance
        // 100 the factor is 5.33; below 18.75 it stays at 1.
        const float s = std::clamp(d * 0.06666667f * 0.8f, 1.0f, 1000.0f);
        const bool far = d > 7.0f;
        const bool shown = !u.destroyed && (u.selected || u.underPointer || frame.showAll);
        if (shown && far) {
            DrawUnitInfo(cam, anchor, s, u);
            DrawGroupNumbers(cam, u);
        }
        // Supply symbols don't depend on selection. They sit higher, 0.8 instead of 0.2 of the
        // scale, when the unit's own icons are shown, so as to clear them. Within distance 7 this
        // call is skipped and the flags stay raised.
        if (far) DrawSupplySymbols(frame, anchor + vector3<float>{0.0f, (shown ? 0.8f : 0.2f) * s, 0.0f}, s, u);
    }
    for (const T_InfoBuildingView& b : buildings) DrawBuildingInfo(frame, b);
    for (const vector3<float>& mine : frame.playerMines)
        Push(INFO_ICON_MINE, mine + vector3<float>{0.0f, 1.0f, 0.0f}, 1.0f, true);
}

void CRTSInfoIconsManager::DrawUnitInfo(const T_InfoIconCamera& cam, const vector3<float>& a, float s,
                                        const T_InfoUnitView& u) {
    const vector3<float> R = cam.right * s, U = cam.up * s;
    // Frame, rank and type icon share this one position and size and are layered by the order of
    // the pushes: the frame goes first and lies beneath.
    vector3<float> P = a - 0.38f * R + 0.67f * U;
    const int nation = u.nation >= 0 && u.nation < kNations ? u.nation : 0;
    Push(INFO_ICON_FRAME_FIRST + nation, P, 0.8f * s, true);
    // One level per 100 points of experience: 250 gives level 2, and below 100 no rank is drawn.
    // Levels above 5 are held at 5 by RankSlot.
    const int level = static_cast<int>(u.experience * 0.01f);
    if (level > 0) Push(RankSlot(u.nation, level), P, 0.8f * s, true, u.hero ? 0xFF00FFFFu : 0xFFFFFFFFu);
    const int type = TypeSlot(u.unitType);
    if (type >= 0) Push(INFO_ICON_TYPE_FIRST + type, P, 0.8f * s, true);
    const float f = std::clamp(u.life * 0.01f, 0.0f, 1.0f);
    // A shortened bar is moved slightly towards the camera so that it doesn't lie in the same
    // plane as the icons at P.
    if (f != 1.0f) P += 0.05f * TowardsCamera(P, cam.position);
    Push(INFO_ICON_UNIT_LIFE, P, f * s * 0.8f, true);
    // Cuts the texture to the same fraction as the width, so the bar is cropped instead of
    // squeezed. At life 60 the width is 0.48 of the scale and the texture runs from 0 to 0.6.
    m_draws.back().u1 = f;

    vector3<float> C = a + 0.3f * R + 0.35f * U;
    const float n = s * 0.45454544f;
    const vector3<float> step = 0.5f * R;
    if (u.state == 1 || u.state == 2) {
        if (m_blink) Push(INFO_ICON_RETREAT, C, n, true);
        // The step is taken in the dark phase of the blink too, so the icons that follow don't
        // jump sideways.
        C += step;
    }
    if (u.unitClass == 0 && u.camouflaged) {
        if (m_blink) Push(INFO_ICON_CAMOUFLAGE, C, n, true);
        C += step;
    }
    // Between 0 and 10 the warning blinks; at exactly 0 it stays lit. Ammunition follows the same
    // rule.
    if (u.fuel < 10.0f && (u.fuel == 0.0f || m_blink)) {
        Push(INFO_ICON_NO_FUEL, C, n, true);
        C += step;
    }
    if (u.ammunition < 10.0f && (u.ammunition == 0.0f || m_blink)) Push(INFO_ICON_NO_AMMO, C, n, true);
    DrawTransportCapacity(cam, a, s, u);
}

// Occupants fill the groups of five first, then the single seats. With 7 seats and 6 occupants
// this gives one full group, one full single and one empty single. With 12 seats and 7 occupants
// the second group shows "1 to 4" and uses up the remaining 2, so both singles are empty. A
// negative capacity draws nothing.
void CRTSInfoIconsManager::DrawSeats(int capacity, int occupants, vector3<float> at, const vector3<float>& step,
                                     float size, bool culled, const vector3<float>& singleStep,
                                     const vector3<float>* singleShift) {
    int n = occupants;
    const int groups = std::max(capacity, 0) / 5;
    for (int g = 0; g < groups; ++g) {
        int icon = INFO_ICON_CAP_X0;
        if (n >= 5) icon = INFO_ICON_CAP_X5, n -= 5;
        else if (n >= 1) icon = INFO_ICON_CAP_X1TO4, n = 0;
        Push(icon, at, size, culled);
        at += step;
    }
    if (singleShift) at -= *singleShift;
    for (int k = 0; k < std::max(capacity, 0) % 5; ++k) {
        int icon = INFO_ICON_CAP1_EMPTY;
        if (n >= 1) icon = INFO_ICON_CAP1_FULL, n -= 1;
        Push(icon, at, size, culled);
        at += singleStep;
    }
}

void CRTSInfoIconsManager::DrawTransportCapacity(const T_InfoIconCamera& cam, const vector3<float>& a, float s,
                                                 const T_InfoUnitView& u) {
    if (!u.transport) return;
    const vector3<float> R = cam.right * s, U = cam.up * s;
    DrawSeats(u.seats, u.occupants, a - 0.25f * R + 0.89f * U, 0.25f * R, 0.25f * s, false, 0.22f * R, nullptr);
}

// Places the row on the camera's side of the unit, half its length plus 1 away from the centre,
// and q above the ground. q is both the height and the digit size, so the row grows with distance:
// an infantry unit at 150 gets 2.1.
void CRTSInfoIconsManager::DrawGroupNumbers(const T_InfoIconCamera& cam, const T_InfoUnitView& u) {
    if (!u.player) return;
    vector3<float> dir = cam.position - u.position;
    dir.y = 0.0f;
    dir.SafeNormalize();
    const float r = u.length * 0.5f + 1.0f;
    const float d = (cam.position - u.position).Length();
    if (d > 500.0f) return;
    const float q = d * 0.013333334f + (u.unitClass == 0 ? 0.1f : 0.5f);
    vector3<float> B = u.position + dir * r;
    B.y = u.groundHeight + q;
    // The set drops repeated ids and puts them in ascending order. Ids outside 0..8 are left out
    // because there are only nine number icons.
    std::set<int> ids;
    for (int id : u.groups)
        if (id >= 0 && id <= 8) ids.insert(id);
    // Moves the start left so that the row spreads to both sides: three ids begin one digit to the
    // left and end one to the right.
    if (ids.size() >= 2) B -= cam.right * (static_cast<float>(ids.size()) / 3.0f * q);
    for (int id : ids) {
        Push(INFO_ICON_NUMBER_FIRST + id, B, q, true);
        B += cam.right * q;
    }
}

void CRTSInfoIconsManager::DrawSupplySymbols(const T_InfoIconFrame& frame, const vector3<float>& p, float s,
                                             T_InfoUnitView& u) {
    const T_InfoIconCamera& cam = frame.camera;
    // Compares squared lengths, so the limit is a distance of 150. Beyond it the flags are treated
    // as for a unit that can't be shown.
    if ((cam.position - p).LengthSq() > kSupplyRangeSq) {
        if (u.fuelRaised && u.fuel >= 100.0f) *u.fuelRaised = false;
        if (u.lifeRaised && u.life >= 100.0f) *u.lifeRaised = false;
        if (u.ammoRaised && u.ammunition >= 100.0f) *u.ammoRaised = false;
        return;
    }
    bool chosen[4] = {false, false, false, false};
    // Showing a symbol lowers its flag, so it appears again only if the unit raises the flag anew.
    // Infantry takes symbol 0 and any other class symbol 1.
    if (u.lifeRaised && *u.lifeRaised) {
        chosen[u.unitClass == 0 ? 0 : 1] = true;
        *u.lifeRaised = false;
    }
    if (u.fuelRaised && *u.fuelRaised) chosen[2] = true, *u.fuelRaised = false;
    if (u.ammoRaised && *u.ammoRaised) chosen[3] = true, *u.ammoRaised = false;
    const int m = chosen[0] + chosen[1] + chosen[2] + chosen[3];
    if (m == 0) return;
    const float h = 0.5f * s, w = h * 1.3f;
    // Centres the row on p. Two symbols at scale 1 are 0.65 apart and stand at -0.325 and +0.325.
    const vector3<float> start = p - cam.right * ((static_cast<float>(m) - 1.0f) * w * 0.5f);
    int i = 0;
    for (int j = 0; j < 4; ++j) {
        if (!chosen[j]) continue;
        T_InfoSymbolDraw sym;
        sym.kind = T_InfoSymbolDraw::SUPPLY;
        sym.symbol = j;
        sym.owner = u.id;
        sym.position = start + cam.right * (w * static_cast<float>(i++));
        sym.scale = h;
        sym.spin = 6.2831855f * frame.frameSeconds;
        m_symbols.push_back(sym);
    }
}

// A bar split at fraction f: the rest of it (f..1) first, then the lit part from the origin.
void CRTSInfoIconsManager::PushSplitBar(int lit, int rest, const vector3<float>& origin, const vector3<float>& right,
                                        float length, float height, float f) {
    // One draw is filled and pushed twice, so what the first part sets carries over unless
    // changed. With f = 0.6 and length 10 the rest starts at 6, is 4 wide and shows texture 0.6 to
    // 1; the lit part starts at 0, is 6 wide and shows 0 to 0.6.
    T_InfoIconDraw d;
    d.icon = rest;
    d.position = origin + length * f * right;
    d.width = (1.0f - f) * length;
    d.height = height;
    d.sizeMode = 0;
    d.u0 = f;
    d.culled = false;
    m_draws.push_back(d);
    d.icon = lit;
    d.position = origin;
    d.width = length * f;
    d.u0 = 0.0f;
    d.u1 = f;
    m_draws.push_back(d);
}

void CRTSInfoIconsManager::DrawBuildingInfo(const T_InfoIconFrame& frame, const T_InfoBuildingView& b) {
    const vector3<float>& R = frame.camera.right;
    const vector3<float>& U = frame.camera.up;
    const float T = b.top;
    // A building without seats counts as full as well. Garrison symbol and seats depend on this,
    // while the life bar is drawn in any case.
    const bool full = b.occupants >= b.seats;
    const bool hidden = b.camouflaged && b.nation != frame.playerArmy;
    // Another army's camouflaged building keeps its garrison symbol back until it is under
    // assault.
    if (full && !(hidden && !b.underAssault)) {
        const float F = b.underAssault ? 3.75f : 4.75f;
        if (b.occupants > 0 && b.occupantNation >= 0) {
            const vector3<float> P0 =
                vector3<float>{b.position.x, T + (b.underAssault ? 2.2f : 0.8f), b.position.z} - 0.5263158f * F * R;
            // Under assault this puts the garrison symbol about 4 to the left of the centre and
            // the attackers' symbol below about 4 to the right, at equal height and size, one
            // beyond each end of the balance bar.
            const float k = b.underAssault ? 0.041666668f : 0.25f;
            T_InfoSymbolDraw sym;
            sym.kind = T_InfoSymbolDraw::GARRISON;
            sym.symbol = b.occupantNation;
            sym.owner = b.index;
            sym.position = P0 - F * (0.5f + k) * R + 0.2f * F * U;
            sym.scale = 0.4f * F;
            m_symbols.push_back(sym);
        }
    }
    const float f = std::clamp(b.life * 0.01f, 0.0f, 1.0f);
    const vector3<float> P = vector3<float>{b.position.x, T + 2.0f, b.position.z} - 5.0f * R;
    PushSplitBar(INFO_ICON_LIFE, INFO_ICON_LIFE_BASE, P, R, 10.0f, 0.6666667f, f);
    if (full && !b.underAssault) {
        // For a building that hides its garrison the seats are drawn as if nobody were inside.
        const int shownOccupants = hidden ? 0 : b.occupants;
        const vector3<float> shift = 0.15f * R + 0.15f * U;
        DrawSeats(b.seats, shownOccupants, P - 0.03f * R + 1.35f * U, 1.05f * R, 1.111111f, false, 0.75f * R, &shift);
    }
    if (!b.underAssault) return;
    // Without any strength on either side the bar stands at the middle.
    const float total = b.attackers + b.defenders;
    // 30 defenders against 10 attackers give 0.75, so the defence part takes 4.5 of the bar's 6
    // units from the left and the attack part the other 1.5.
    const float v = total > 0.0f ? std::clamp(b.defenders / total, 0.0f, 1.0f) : 0.5f;
    PushSplitBar(INFO_ICON_DEFENCE_BAR, INFO_ICON_ATTACK_BAR, vector3<float>{b.position.x, T + 3.0f, b.position.z} - 3.0f * R,
                 R, 6.0f, 0.4f, v);
    if (b.attackerNation >= 0) {
        const vector3<float> P1 = vector3<float>{b.position.x, T + 2.2f, b.position.z} - 3.75f * 0.5263158f * R;
        T_InfoSymbolDraw sym;
        sym.kind = T_InfoSymbolDraw::ATTACKERS;
        sym.symbol = b.attackerNation;
        sym.owner = b.index;
        sym.position = P1 + 3.75f * 2.1f * R - 1.875f * R + 0.75f * U;
        sym.scale = 1.5f;
        m_symbols.push_back(sym);
    }
}

// Units and buildings share one sprite per icon, so rectangle, size, position and colour must be
// set anew before each Render call. The list can be submitted again, as nothing in it is changed.
void CRTSInfoIconsManager::Submit() {
    if (C_Video* video = C_Video::PeekInstance(); video && video->IsCreated()) video->SetAlphaTest(true);
    for (const T_InfoIconDraw& d : m_draws) {
        C_Sprite3D* sprite = GetSprite(d.icon);
        if (!sprite) continue;
        sprite->SetTextureRect(d.u0, d.v0, d.u1, d.v1);
        sprite->SetSize(d.width, d.height, d.sizeMode);
        sprite->SetPosition(d.position);
        sprite->SetColor(d.colour);
        sprite->Render(d.culled);
        // Takes the tint off again, so a hero's rank colour doesn't stay on a sprite that
        // GetSprite also hands out.
        if (d.colour != 0xFFFFFFFFu) sprite->SetColor(0xFFFFFFFFu);
    }
}

void CRTSInfoIconsManager::HideSymbols() {
    for (T_SymbolObject& s : m_symbolObjects)
        if (s.object) s.object->SetVisible(false);
}

// The symbols of this frame take the objects they had last frame; an object whose owner shows
// nothing is hidden, and one whose unit has left is given to another.
void CRTSInfoIconsManager::PlaceSymbols() {
    // Everything is hidden first and only objects matched below are shown again, so symbols that
    // are gone from m_symbols vanish without a separate search.
    HideSymbols();
    korvex::ISceneManager* scene = GetCurrentSceneManager();
    // Runs parallel to m_symbolObjects and keeps two symbols of one frame from taking the same
    // object. It must grow with each object added below.
    std::vector<bool> used(m_symbolObjects.size(), false);
    for (const T_InfoSymbolDraw& sym : m_symbols) {
        const bool supply = sym.kind == T_InfoSymbolDraw::SUPPLY;
        const CDynamicObject* master = nullptr;
        if (supply && sym.symbol >= 0 && sym.symbol < 4) master = m_supplyMasters[static_cast<std::size_t>(sym.symbol)].get();
        if (!supply && sym.symbol >= 0 && sym.symbol < 7) master = m_nationMasters[static_cast<std::size_t>(sym.symbol)].get();
        if (!master) continue;
        int found = -1, spare = -1;
        for (std::size_t i = 0; i < m_symbolObjects.size(); ++i) {
            if (used[i]) continue;
            const T_SymbolObject& s = m_symbolObjects[i];
            // Kind, symbol and owner together are the key. An exact match wins; otherwise the
            // first unused object of the same kind and symbol changes owner. Kind and symbol are
            // never changed on an object, since its model was cloned for them.
            if (s.kind == sym.kind && s.symbol == sym.symbol && s.owner == sym.owner) {
                found = static_cast<int>(i);
                break;
            }
            if (spare < 0 && s.kind == sym.kind && s.symbol == sym.symbol) spare = static_cast<int>(i);
        }
        if (found < 0 && spare >= 0) {
            found = spare;
            m_symbolObjects[static_cast<std::size_t>(found)].owner = sym.owner;
        }
        if (found < 0) {
            // The limit counts objects kept, hidden ones included, and blocks only new clones.
            // Symbols that find an object are still shown, and the warning is logged once.
            if (static_cast<int>(m_symbolObjects.size()) >= kMaxSymbols) {
                if (!m_symbolLimitLogged)
                    ZR_LOG(LOG_LEVEL_WARNING, "CRTSInfoIconsManager::Render", "RTSInfoIconsManager: more than %d symbols, the rest are not shown",
                           kMaxSymbols);
                m_symbolLimitLogged = true;
                continue;
            }
            T_SymbolObject s;
            s.kind = sym.kind;
            s.symbol = sym.symbol;
            s.owner = sym.owner;
            s.object = modelmasters::CloneModel(*master);
            if (!s.object) {
                ZR_LOG(LOG_LEVEL_ERROR, "CRTSInfoIconsManager::CloneMaster", "Error cloning on CRTSInfoIconsManager.");
                continue;
            }
            s.object->SetPosition({0.0f, 0.0f, 0.0f});
            s.object->SetVisible(false);
            // A symbol is no target for the pointer.
            s.object->SetPickable(false);
            if (scene) s.inScene = scene->AddObject(s.object.get(), supply ? 0 : 1, 1);
            m_symbolObjects.push_back(std::move(s));
            used.push_back(false);
            found = static_cast<int>(m_symbolObjects.size()) - 1;
        }
        used[static_cast<std::size_t>(found)] = true;
        CDynamicObject* object = m_symbolObjects[static_cast<std::size_t>(found)].object.get();
        object->SetVisible(true);
        object->SetScale({sym.scale, sym.scale, sym.scale});
        object->SetPosition(sym.position);
        _TQUATERNION turn;
        if (supply) {
            // One turn a second.
            turn.FromAxisAngle({0.0f, 1.0f, 0.0f}, sym.spin);
            // The spin is only this frame's share, 0.314 radians for a frame of 0.05 s, so it is
            // added to the object's present rotation. Keeping the same object for an owner
            // therefore keeps the turning smooth.
            object->Rotate(turn);
        } else {
            // The badge is modelled lying flat: stood up a quarter turn, then turned as the camera.
            turn.FromAxisAngle({1.0f, 0.0f, 0.0f}, 1.5707964f);
            object->SetRotation(QuaternionMultiply(turn, QuaternionFromAxes(m_camera.right, m_camera.up, m_camera.forward)));
        }
    }
}

// Any kind other than SUPPLY goes to the nation table, which garrison and attackers share. With an
// index out of range the master is destroyed on return. Symbol objects already cloned are left as
// they are.
void CRTSInfoIconsManager::SetSymbolMaster(int kind, int index, std::unique_ptr<CDynamicObject> master) {
    if (kind == T_InfoSymbolDraw::SUPPLY && index >= 0 && index < 4)
        m_supplyMasters[static_cast<std::size_t>(index)] = std::move(master);
    else if (kind != T_InfoSymbolDraw::SUPPLY && index >= 0 && index < 7)
        m_nationMasters[static_cast<std::size_t>(index)] = std::move(master);
}
