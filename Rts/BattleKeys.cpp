// The battle control's own keys: selection by unit kind, the camera sequences of the tests and,
// in test mode, the switches of the drawing, the sun, the sky and the player's army.
#include <cstdint>

#include "Comun/Randomizer.h"
#include "Config/Config.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/EnvironmentSet.h"
#include "Engine/Scene/SceneManager.h"
#include "Rts/BattleKeyServices.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSControl.h"
#include "Rts/SelectionBox.h"
#include "Services/GameTimer.h"

namespace {

constexpr int kActionAdditive = 24;
constexpr int kActionSameType = 25;
constexpr int kActionSelectAll = 132;
constexpr int kActionSunUp = 26;
constexpr int kActionSunDown = 27;
constexpr int kActionNextArmy = 54;
constexpr int kActionNextArmyModifier = 57;
constexpr int kActionFieldOperation16 = 48;
constexpr int kActionFieldOperation12 = 47;
constexpr int kActionNextSky = 53;
// Also an entry of kRenderToggles: the two numbers must stay equal, or that toggle stops telling
// the services to show or hide the landscape objects.
constexpr int kActionLandscape = 39;

struct T_SelectionKey {
    int action;
    int types[12];
    // Only the first count types are valid. The unused rest is filled with 0, which is itself a
    // type (see action 135), so the zeros cannot serve as an end mark.
    int count;
};
// Vehicles; static guns; infantry without the crews; anti-tank; anti-aircraft; artillery;
// medics; engineers; supply.
constexpr T_SelectionKey kSelectionKeys[] = {
    {133, {17, 19, 21, 22, 23, 24, 25, 26}, 8},
    {134, {16, 18, 20}, 3},
    {135, {0, 1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 14}, 12},
    {136, {18, 19, 23}, 3},
    {137, {16, 17}, 2},
    {138, {20, 21}, 2},
    {139, {6}, 1},
    {140, {5}, 1},
    {141, {26}, 1},
};

// Render flag toggles of the test keys, in the order they are tested.
struct T_RenderToggle {
    int action;
    // All bits of an entry are flipped by one press. Action 37 has two, and each flips from its
    // own state, so bits that differed before still differ after.
    std::uint32_t bits;
};
constexpr T_RenderToggle kRenderToggles[] = {
    {32, 1u << 1}, {33, 1u << 0},  {34, 1u << 3},  {43, 1u << 15},           {35, 1u << 4}, {36, 1u << 28},
    {44, 1u << 16}, {37, (1u << 5) | (1u << 20)}, {39, 1u << 7}, {40, 1u << 6}, {46, 1u << 8}, {38, 1u << 10},
};

struct T_SkySet {
    const char* model;
    const char* folder;
    float hour;
    bool sun;
};
// Reached from the set before: 0 -> 1 dawn, 1 -> 2 night, 2 -> 0 day.
constexpr T_SkySet kSkySets[3] = {
    {"Data\\Summer\\Sky\\Sky.e3D", "Data\\Summer\\Sky\\", 12.0f, true},
    {"Data\\Summer\\SkyAmanecer\\Sky.e3D", "Data\\Summer\\SkyAmanecer\\", 7.0f, true},
    {"Data\\Summer\\SkyNoche\\Sky.e3D", "Data\\Summer\\SkyNoche\\", 3.0f, false},
};

}  // namespace

// With current 5 and only armies 0 and 5 present, 6 is tried and missed; a single-player game then
// wraps to 0 and returns it, while a network game returns -1.
int NextPlayerArmyId(int current, bool networkGame) {
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    // Seven ids are all there are: the search ends even when no army exists.
    int id = current;
    // Seven steps from a valid id end on that id again: from 3 the order is 4, 5, 6, 0, 1, 2, 3. A
    // single-player game with one army therefore gets the same army back.
    for (int tries = 0; tries <= kMaxArmyId; ++tries) {
        ++id;
        if (id > kMaxArmyId) {
            if (networkGame) return -1;
            id = 0;
        }
        if (manager->GetArmy(id)) return id;
    }
    return -1;
}

// Runs the selection keys in any game and everything after them only in test mode. The key states
// come from the installed services.
void C_RTSControl::ControlBattleKeys() {
    IBattleKeyServices& keys = BattleKeyServices();
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    if (keys.IsActionPressed(kActionSelectAll)) SelectAll();
    for (const T_SelectionKey& key : kSelectionKeys) {
        if (!keys.IsActionPressed(key.action)) continue;
        // Cleared once per pressed key and not per type, so the types of one key are selected
        // together. If two of these keys are pressed in the same frame without the additive key,
        // the later table entry clears what the earlier one selected.
        if (!keys.IsActionHeld(kActionAdditive)) manager->UnselectAll();
        const int army = manager->GetPlayerArmyId();
        for (int i = 0; i < key.count; ++i) manager->SelectArmyUnitsOfType(army, key.types[i]);
    }

    const C_Config* config = C_Config::GetInstancePtr();
    if (!config->PRUEBAS) return;
    // Recording wins when both settings are on, so a sequence is not replayed while one is being
    // recorded.
    if (config->RECORD_CAM_SEQUENCE)
        RecordCameraSequenceStep();
    else if (config->USE_CAM_SEQUENCE)
        ReplayCameraSequenceStep();

    const float realFrame = static_cast<float>(GetFrameDelta());
    // The step grows with the frame delta, so the turning speed does not depend on the frame rate:
    // a delta of 20 turns the sun by 0.01 radians. The angle is read afresh for each key, so
    // holding both cancels out.
    if (keys.IsActionHeld(kActionSunUp)) keys.SetSunAngle(keys.GetSunAngle() + realFrame * 0.0005f);
    if (keys.IsActionHeld(kActionSunDown)) keys.SetSunAngle(keys.GetSunAngle() - realFrame * 0.0005f);
    for (const T_RenderToggle& toggle : kRenderToggles) {
        if (!keys.IsActionPressed(toggle.action)) continue;
        m_renderFlags ^= toggle.bits;
        // Tested after the flip: a set bit means hidden, so the first press from a clear flag
        // hides the objects.
        if (toggle.action == kActionLandscape) keys.SetLandscapeObjectsVisible((m_renderFlags & toggle.bits) == 0);
    }
    if (keys.IsActionPressed(kActionNextArmy) && keys.IsActionHeld(kActionNextArmyModifier)) {
        const int army = NextPlayerArmyId(manager->GetPlayerArmyId(), config->NETCONNECT);
        keys.SetPlayerArmy(army);
    }
    if (keys.IsActionPressed(kActionFieldOperation16)) keys.FieldOperation(16);
    if (keys.IsActionPressed(kActionFieldOperation12)) {
        keys.FieldOperation(12);
        CEnvironmentSetsManager::GetInstancePtr()->ActivateSet(C_Mapa::GetInstancePtr()->GetClimateName());
    }
    // Left out in network games and outside the battle's time context.
    if (keys.IsActionPressed(kActionNextSky) && !config->NETCONNECT && GetTimeContext() == TIME_CONTEXT_BATTLE) {
        // The index must stay within 0..2, as it picks the table row: 2 + 1 wraps to 0.
        m_skySet = (m_skySet + 1) % 3;
        const T_SkySet& sky = kSkySets[m_skySet];
        // Without a resource manager only the skybox is left as it was; the sky set, hour and sun
        // still change.
        if (korvex::IResourceManager* resources = GetResourceManager()) resources->LoadSkybox(sky.model, sky.folder);
        CRTSTimeOfDay::Get().SetSkySet(m_skySet);
        keys.SetDayHour(sky.hour);
        keys.SetMapSun(sky.sun);
    }
    if (config->DEBUG_INFLUENCE_MAPS) keys.InfluenceMapDebugStep();
}

// Selects through the same kind of box as a drag, with the map's four corners as the base and a
// point far above the origin in place of the camera.
void C_RTSControl::SelectAll() {
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    const float x = static_cast<float>(map->GetSizeX()), z = static_cast<float>(map->GetSizeZ());
    // The great height keeps the edges steep. On a 1000 x 1000 map, the line to the far corner has
    // moved in by only 0.1 on each axis at height 10.
    const vector3<float> apex{0.0f, 100000.0f, 0.0f};
    const vector3<float> corners[4] = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, z}, {x, 0.0f, z}, {x, 0.0f, 0.0f}};
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    manager->UnselectAll();
    manager->SelectUnitsInBox(MakeSelectionBox(apex, corners), false, false);
}

// Without a drag box or a camera position it returns early and leaves the selection as it is.
void C_RTSControl::SelectUnitsInDragBox() {
    IBattleKeyServices& keys = BattleKeyServices();
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!keys.GetDragBox(&x0, &y0, &x1, &y1)) return;
    vector3<float> eye{};
    if (!GetCameraPosition(&eye)) return;
    // The corners go round the rectangle, as they do in SelectAll; swapping two would cross its
    // sides.
    const int pixels[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    vector3<float> corners[4];
    // A corner whose ray finds no ground, such as one over the sky, takes a point 10000 along that
    // ray, so the box still gets four corners in the right directions.
    for (int i = 0; i < 4; ++i)
        if (!PickGroundPoint(pixels[i][0], pixels[i][1], &corners[i]))
            PointAlongRay(pixels[i][0], pixels[i][1], 10000.0f, &corners[i]);
    RTSObjectManager::GetInstancePtr()->SelectUnitsInBox(MakeSelectionBox(eye, corners),
                                                         keys.IsActionHeld(kActionAdditive),
                                                         keys.IsActionHeld(kActionSameType));
}
