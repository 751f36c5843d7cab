// The battle's test keys (configuration switch PRUEBAS): hurt or destroy what lies under the
// pointer, give a unit experience, blow up the ground, move a unit across the field; and the line
// that tells which unit waits to be moved.
#include <cstdio>
#include <string>

#include "Config/Config.h"
#include "Rts/BaseUnit.h"
#include "Rts/BattleKeyServices.h"
#include "Rts/BattleUnits.h"
#include "Rts/Building.h"
#include "Rts/Interface/InfoPanelView.h"
#include "Rts/Interface/InterfaceHolder.h"
#include "Rts/Interface/PointerState.h"
#include "Rts/Mapa.h"
#include "Rts/ScenarioElements.h"
#include "Rts/ScenarioObjects.h"
#include "Rts/UnitAIModel.h"
#include "Rts/VehicleEffects.h"
#include "Services/Log.h"

namespace {

// Negative because it is added to the unit's life. Three presses add up to -99.999, just short of
// 100.
constexpr float kDebugLifeStep = -33.333f;
constexpr float kDebugElementDamage = 1000.0f;
constexpr float kDebugBuildingDamage = 100.0f;
constexpr float kDebugExperience = 110.0f;
constexpr int kFirstDebugExplosion = 8;
constexpr int kDebugExplosionKinds = 7;  // kinds 8..14
constexpr float kDebugTextSize = 0.03f;

vector3<float> PositionOf(const CRTSBaseObject* object) {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    object->GetPosition(&x, &y, &z);
    return {x, y, z};
}

// The ground plane is x and z; the height y plays no part in the test.
bool TerrainPointOnMap(const vector3<float>& point) { return C_Mapa::GetInstancePtr()->IsInsideMap(point.x, point.z); }

}  // namespace

bool CRTSInputHandler::IsTestMode() {
    const C_Config* config = C_Config::GetInstancePtr();
    // A network game keeps every player's field the same: no test key acts there.
    return config->PRUEBAS && !config->NETCONNECT;
}

// The hovered object and the ground point are read once and shared by the keys. Each key has its
// own test, so several can act in the same frame.
void CRTSInputHandler::ProcessDebugKeys() {
    if (!IsTestMode()) return;
    IBattleKeyServices& keys = BattleKeyServices();
    CRTSBaseObject* hovered = CRTSInterfaceHolder::GetInstancePtr()->GetObjectUnderCursor();
    C_RTSBaseUnit* unit = RTSCasts::GetBaseUnit(hovered);
    const vector3<float> point = BattlePointer().cursorWorldPoint;
    // This key serves as a modifier: experience and teleport need it held, damage and explosion do
    // not.
    const bool attackHeld = keys.IsActionHeld(kActionAttackGround);

    // Only one branch runs, for a unit, a building or a scenario element in that order. The last
    // two take damage as an explosion placed at their own position.
    if (keys.IsActionPressed(kActionDebugDamage)) {
        if (unit) {
            unit->ModifyLife(kDebugLifeStep);
        } else if (C_RTSBuilding* building = RTSCasts::GetBuilding(hovered)) {
            building->ApplyExplosion(PositionOf(building), kDebugBuildingDamage, 0.0f, 1);
        } else if (C_RTSScenarioElement* element = RTSCasts::GetScenarioElement(hovered)) {
            element->ApplyExplosion(PositionOf(element), kDebugElementDamage, 0.0f, 1);
        }
    }
    if (keys.IsActionPressed(kActionDebugExperience) && attackHeld && unit) unit->AddExperience(kDebugExperience);
    if (keys.IsActionPressed(kActionDebugExplosion) && TerrainPointOnMap(point)) {
        T_ExplosionRequest request;
        request.position = point;
        // A linear congruential step that relies on unsigned wrap-around. The low bits of such a
        // generator repeat quickly, so the kind is drawn from the bits above 16: a shifted value
        // of 10 gives 10 % 7 = 3, kind 11.
        m_debugRandom = m_debugRandom * 1103515245u + 12345u;
        request.kind = kFirstDebugExplosion + static_cast<int>((m_debugRandom >> 16) % kDebugExplosionKinds);
        RTSVehicleEffects::Effects().CreateExplosion(request);
    }
    // Teleporting takes two presses: the first remembers the hovered ground unit, the second drops
    // it at the pointer. Both need a passable point, because this test encloses both branches. The
    // map test comes first so that the cell lookup gets coordinates on the map; the casts cut 12.7
    // to cell 12.
    if (keys.IsActionPressed(kActionDebugTeleport) && attackHeld && TerrainPointOnMap(point) &&
        C_Mapa::GetInstancePtr()->IsCellPassable(static_cast<int>(point.x), static_cast<int>(point.z), false, nullptr,
                                                 true, false, false)) {
        if (C_RTSBaseUnit* chosen = m_teleportUnit.GetUnit()) {
            chosen->SetPosition(point, true);
            AI::Order order(AI::Order::GOTO_POS);
            // The move order aims one unit along x from the new place, so a unit dropped at x 40
            // is sent to 41.
            order.pos3D = {point.x + 1.0f, point.y, point.z};
            chosen->SetOrder(order);
            // Forgetting the unit ends the pair of presses, so the next one chooses again, and it
            // also makes the text by the pointer vanish.
            m_teleportUnit.Reset();
        } else if (C_RTSBaseUnit* ground = RTSCasts::GetTerrainUnit(hovered)) {
            m_teleportUnit = ground;
        }
    }
}

// An empty string means there is nothing to draw. The name is the last label line, or the class
// name when there are no lines, since back() must not be called on an empty vector.
std::string CRTSInputHandler::DebugText() const {
    const C_RTSBaseUnit* unit = m_teleportUnit.GetUnit();
    if (!IsTestMode() || !unit) return {};
    const std::vector<std::string>& label = unit->GetLabelLines();
    const std::string name = label.empty() ? std::string(unit->GetClassName()) : label.back();
    return "Unit: " + name + " ready for teletransport =P";
}

void CRTSInputHandler::RenderDebugText(IRTSPanelCanvas& canvas) {
    const std::string text = DebugText();
    if (text.empty()) return;
    const T_BattlePointer& pointer = BattlePointer();
    const float x = static_cast<float>(pointer.x) / static_cast<float>(pointer.width > 0 ? pointer.width : 1);
    // Pixels become fractions of the screen, with the text 5 pixels below the pointer: y 379 on a
    // height of 768 gives 384 / 768 = 0.5. A size of zero is replaced by 1 to avoid dividing by
    // it.
    const float y = static_cast<float>(pointer.y + 5) / static_cast<float>(pointer.height > 0 ? pointer.height : 1);
    // Advances the same generator as the explosion key, so each drawn frame changes the colour and
    // also shifts which explosion kind comes next.
    m_debugRandom = m_debugRandom * 1103515245u + 12345u;
    // The shift binds tighter than the mask, so bits 8 to 31 fill the lower three bytes while the
    // top byte stays FF.
    const std::uint32_t colour = 0xFF000000u | (m_debugRandom >> 8 & 0xFFFFFFu);
    canvas.DrawText(x, y, text.c_str(), kDebugTextSize, colour);
}
