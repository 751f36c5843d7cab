/*
 * Takes a soldier through a building as a state machine held in m_state: to a door, through it, to
 * a window or a hidden place, from window to window and out again. StepEnterAction and
 * StepExitAction start a sequence and then advance it one frame per call, while ControlBuilding
 * runs the time spent inside. The slot in m_state mirrors a claim held by the building, so paths
 * that give up or finish hand it back with LeaveBuilding before forgetting it. Waits are measured
 * from the shared timerStart, which a state restarts before handing over to one that counts from
 * it. ChooseBuildingDeath and ControlWindowFall handle a death at the window.
 */
#include "Rts/BuildingWalk.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Rts/Mapa.h"
#include "Rts/Building.h"
#include "Rts/ScenarioObjects.h"
#include "Services/Log.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Depths at the window: machine-gunners stand further in, those of nation 3 further still.
constexpr float kWindowDepth = 0.5f;
constexpr float kWindowDepthMachinegunner = 0.9f;
constexpr float kWindowDepthMachinegunnerNation3 = 1.1f;
// Deeper than the 0.5 of a normal post: the soldier stands back here while he pulls a body out of
// the opening.
constexpr float kBodyRemovalDepth = 0.8f;
// A dead soldier sinks this far a millisecond once his fall pauses.
constexpr float kSinkPerMs = 0.0098f;
// The inverse of kSinkPerMs (1 / 0.0098), so a fall time computed from a height sinks the body by
// that same height. Change the two together.
constexpr float kFallMsPerMetre = 102.04082f;
// The fall animations are frozen once past this frame, while ControlWindowFall lowers the body.
constexpr int kFallPauseFrame = 51;

// Headings are measured from +z towards +x and kept in 0 to 2 pi: +x gives pi/2, while -x gives
// -pi/2 from atan2 and so becomes 3 pi/2.
float HeadingOf(const vector3<float>& v) {
    float h = std::atan2(v.x, v.z);
    if (h < 0.0f) h += 2.0f * kPi;
    return h;
}

// fmod keeps the sign of its input, so a negative heading needs one more turn added: -0.5 becomes
// about 5.78.
float Wrap(float h) {
    h = std::fmod(h, 2.0f * kPi);
    return h < 0.0f ? h + 2.0f * kPi : h;
}

// Ignores height, so a door point above or below the soldier's feet does not spoil the arrival
// tests.
float FlatDistance(const vector3<float>& a, const vector3<float>& b) { return std::hypot(a.x - b.x, a.z - b.z); }

vector3<float> Along(const vector3<float>& p, const vector3<float>& d, float s) {
    return {p.x + d.x * s, p.y + d.y * s, p.z + d.z * s};
}

// The unsigned subtraction stays right when the millisecond clock wraps: since 0xFFFFFFFB and now
// 5 gives 10 ms.
bool Elapsed(std::uint32_t now, std::uint32_t since, std::uint32_t ms) { return now - since >= ms; }

}  // namespace

int BuildingDeathAnimation(float b, float windowHeight, bool shooting, bool* bodyInSlot, bool* thrown) {
    using namespace buildinganim;
    bool inSlot = false, out = false;
    int animation;
    if (windowHeight < CRTSBuildingWalk::kGroundFloorHeight) {
        if (b < 0.33f) {
            animation = shooting ? kDeadAtWindowShooting : kDeadAtWindow;
            inSlot = true;
        } else if (b < 0.66f) {
            animation = shooting ? kDeadHangingShooting : kDeadHanging;
            inSlot = true;
        } else {
            animation = kDeadThrownGroundFloor;
            out = true;
        }
    } else if (b < 0.1f) {
        animation = shooting ? kDeadAtWindowShooting : kDeadAtWindow;
        inSlot = true;
    } else if (b < 0.2f) {
        animation = shooting ? kDeadHangingShooting : kDeadHanging;
        inSlot = true;
    } else if (b < 0.4f) {
        // The two falls leave both flags false: the body neither stays in the slot nor flies out,
        // and ControlWindowFall lowers it later.
        animation = shooting ? kDeadFallDown1Shooting : kDeadFallDown1;
    } else if (b < 0.6f) {
        animation = shooting ? kDeadFallDown2Shooting : kDeadFallDown2;
    } else {
        animation = b < 0.8f ? kDeadThrown : kDeadThrownFar;
        out = true;
    }
    if (bodyInSlot) *bodyInSlot = inSlot;
    if (thrown) *thrown = out;
    return animation;
}

// Moves the opacity towards the target by |rate| per second and returns true once it is there, so
// callers repeat it each frame and go on when it succeeds. The sign of the rate does not matter,
// as the direction comes from the target. With rate 0.5 a 100 ms frame moves it by 0.05.
bool CRTSBuildingWalk::Fade(IRTSBuildingWalker& soldier, float rate, float target, std::uint32_t frameMs) {
    if (soldier.FadesInstantly()) {
        soldier.SetOpacity(target);
        return true;
    }
    const float step = std::fabs(rate) * static_cast<float>(frameMs) * 0.001f;
    float opacity = soldier.GetOpacity();
    // Clamping to the target makes the exact float comparison below valid: from 0.98 with a step
    // of 0.05 the result is exactly 1.0, not 1.03.
    opacity = opacity < target ? std::min(target, opacity + step) : std::max(target, opacity - step);
    soldier.SetOpacity(opacity);
    return opacity == target;
}

void CRTSBuildingWalk::FaceWindow(IRTSBuildingWalker& soldier, int slot) {
    if (m_state.building) soldier.SetWalkerHeading(HeadingOf(m_state.building->GetWindowDirection(slot)));
}

bool CRTSBuildingWalk::BuildingGone() const { return !m_state.building || m_state.building->IsDead(); }

// Chooses the door ahead of entering. It is refused once a sequence is under way, because the door
// index is then in use. StartEnterBuilding takes a door of 0 or more as given and skips its own
// search.
bool CRTSBuildingWalk::SetDoor(int door) {
    if (m_state.state != BUILDING_STATE_NONE) return false;
    m_state.door = door;
    return true;
}

bool CRTSBuildingWalk::IsInWindowArc(const vector3<float>& point) const {
    // Without a building there is no window to limit his fire, so every point passes.
    if (!m_state.building) return true;
    return m_state.building->IsInWindowFireArc(m_state.slot, point);
}

// Forgets the building on the soldier's side only. The building is not told, so a claimed slot has
// to be returned with LeaveBuilding first, while m_state.slot still holds it.
void CRTSBuildingWalk::ClearBuilding() {
    m_state.state = BUILDING_STATE_NONE;
    m_state.building = nullptr;
    m_state.slot = -1;
    m_state.door = -1;
    m_state.windowOrder = WINDOW_ORDER_NONE;
    m_state.entering = false;
    m_state.falling = false;
    m_state.fallTime = 0;
}

void CRTSBuildingWalk::ReleaseOnDeath(IRTSBuildingWalker& soldier) {
    // The test is against -1 and not for a negative slot, since the codes for a hidden soldier
    // (-2) and an attacker (-3) are claims to return as well. Setting the slot to -1 afterwards
    // makes a second call do nothing.
    if (m_state.building && m_state.slot != -1) m_state.building->LeaveBuilding(m_state.slot, soldier.GetWalkerId());
    m_state.slot = -1;
}

// ---- Entering

bool CRTSBuildingWalk::StartEnterBuilding(IRTSBuildingWalker& soldier, C_RTSBuilding* building) {
    // Claims a place first and looks for a door second, so both door failures below must give the
    // place back. Nothing about the soldier himself changes until both are settled, and false
    // leaves him without building or slot.
    if (!building) return false;
    m_state.doorDirection = {};
    m_state.building = building;
    m_state.slot = building->RequestEntry({soldier.GetWalkerId(), soldier.GetWalkerNation(), soldier.IsWalkerArmed(),
                                           soldier.IsWalkerMortar(), soldier.GetWalkerObject()});
    // Only -1 is a refusal. The other negative codes admit him without a window.
    if (m_state.slot == BUILDING_SLOT_NONE) {
        m_state.building = nullptr;
        return false;
    }
    vector3<float> doorPoint{};
    if (m_state.door < 0) {
        m_state.door = building->GetDoorToEnter(soldier.GetWalkerPosition(), soldier.GetWalkerObject(), nullptr, nullptr,
                                                &doorPoint, nullptr);
        if (m_state.door < 0) {
            building->LeaveBuilding(m_state.slot, soldier.GetWalkerId());
            m_state.slot = -1;
            m_state.building = nullptr;
            return false;
        }
    } else if (const T_BuildingDoor* door = building->GetDoor(m_state.door)) {
        doorPoint = door->point;
    } else {
        building->LeaveBuilding(m_state.slot, soldier.GetWalkerId());
        m_state.slot = -1;
        m_state.door = -1;
        m_state.building = nullptr;
        return false;
    }
    soldier.LeaveSelection();
    const vector3<float> from = soldier.GetWalkerPosition();
    vector3<float> d{doorPoint.x - from.x, 0.0f, doorPoint.z - from.z};
    const float length = std::hypot(d.x, d.z);
    // Standing on the door point gives no direction to normalise, so +z is used instead of
    // dividing by zero. The direction is fixed here and steers him through every later step of the
    // entry.
    d = length > 0.000001f ? vector3<float>{d.x / length, 0.0f, d.z / length} : vector3<float>{0.0f, 0.0f, 1.0f};
    m_state.doorDirection = d;
    soldier.SetWalkerHeading(HeadingOf(d));
    soldier.LeaveGrid();
    soldier.SetUnitState(WALK_UNIT_STATE_IN_TRANSIT);
    soldier.PlayAnimation(buildinganim::kRun, 250);
    soldier.SetGroundDecalVisible(false);
    m_state.state = BUILDING_STATE_GO_DOOR;
    return true;
}

bool CRTSBuildingWalk::EnterBuildingDirect(IRTSBuildingWalker& soldier, C_RTSBuilding* building, std::uint32_t now) {
    // Puts the soldier inside at once, with no door or walk. With a window he starts transparent
    // in the open-window state, and the entering flag makes ControlBuilding run
    // ControlEnterBuilding until ReachWindow clears it. Without one he is hidden and counts as
    // arrived immediately, with no InsideBuilding event.
    if (!building) return false;
    const int slot = building->RequestEntry({soldier.GetWalkerId(), soldier.GetWalkerNation(), soldier.IsWalkerArmed(),
                                            soldier.IsWalkerMortar(), soldier.GetWalkerObject()});
    if (slot == BUILDING_SLOT_NONE) return false;
    m_state.building = building;
    m_state.slot = slot;
    soldier.SetWalkerVisible(true);
    soldier.SetUnitState(WALK_UNIT_STATE_IN_TRANSIT);
    // PlaceAtWindow reads the building and slot from m_state, so both are set before this call.
    PlaceAtWindow(soldier);
    if (slot < 0) {
        if (slot == BUILDING_SLOT_ATTACKER)
            building->AddAttacker({soldier.GetWalkerId(), soldier.GetWalkerNation(), soldier.IsWalkerArmed(),
                                   soldier.IsWalkerMortar(), soldier.GetWalkerObject()});
        soldier.SetOpacity(0.0f);
        soldier.SetWalkerVisible(false);
        m_state.state = BUILDING_STATE_AT_WINDOW;
        return true;
    }
    FaceWindow(soldier, slot);
    soldier.SetOpacity(0.0f);
    soldier.PlayAnimation(buildinganim::kToWindow, 250);
    soldier.LeaveGrid();
    m_state.entering = true;
    m_state.timerStart = now;
    // A random delay of about 0.2 to 2.2 seconds before the window opens, so soldiers placed in
    // the same frame do not all appear together.
    m_state.wait = soldier.WalkRandom(200, 2200);
    m_state.state = BUILDING_STATE_OPEN_WINDOW;
    return true;
}

bool CRTSBuildingWalk::StepEnterAction(IRTSBuildingWalker& soldier, C_RTSBuilding* building, std::uint32_t now,
                                       std::uint32_t frameMs) {
    // One frame of the enter order; true means call again. A building that is no longer intact
    // ends the order with FinishedInteraction, while a refused entry reports CantEnterBuilding.
    if (!building || !building->IsIntact()) {
        soldier.PostWalkEvent(E_BuildingWalkEvent::FinishedInteraction, building, soldier.GetWalkerPosition());
        return false;
    }
    // Starts the entry on the first call only. Later calls find a running state, a door and the
    // same building, and skip StartEnterBuilding, which would otherwise claim a place again every
    // frame.
    const bool started = (m_state.state != BUILDING_STATE_NONE && m_state.door >= 0 && m_state.building == building) ||
                         StartEnterBuilding(soldier, building);
    if (!started) {
        soldier.PostWalkEvent(E_BuildingWalkEvent::CantEnterBuilding, building, soldier.GetWalkerPosition());
        return false;
    }
    ControlEnterBuilding(soldier, now, frameMs);
    // The building is null here if ControlEnterBuilding gave up because the door was gone, which
    // also ends the order.
    return m_state.building != nullptr && m_state.state != BUILDING_STATE_AT_WINDOW;
}

void CRTSBuildingWalk::PlaceAtWindow(IRTSBuildingWalker& soldier) {
    if (!m_state.building) return;
    float depth = kWindowDepth;
    if (soldier.IsWalkerMachinegunner())
        depth = soldier.GetWalkerNation() == 3 ? kWindowDepthMachinegunnerNation3 : kWindowDepthMachinegunner;
    soldier.PlaceWalker(m_state.building->GetWindowStandPoint(m_state.slot, depth), false);
}

// Advances the entry by one frame: go to the door, open and push it, cross while fading out, then
// appear at the window. The soldier is not walked through the interior. He waits unseen for as
// long as the walk would take and is then placed at his post.
void CRTSBuildingWalk::ControlEnterBuilding(IRTSBuildingWalker& soldier, std::uint32_t now, std::uint32_t frameMs) {
    C_RTSBuilding* b = m_state.building;
    if (!b) return;
    if (b->IsDead()) {
        soldier.DestroyWalker();
        return;
    }
    const T_BuildingDoor* door = b->GetDoor(m_state.door);
    // Walking uses a capped frame time so that one long frame cannot carry him far past the door.
    // Fades, doors and windows use the full frame time.
    const float step = static_cast<float>(std::min(frameMs, kMaxStepMs));
    switch (m_state.state) {
    case BUILDING_STATE_GO_DOOR: {
        if (!door) {
            soldier.PostWalkEvent(E_BuildingWalkEvent::CantEnterBuilding, b, soldier.GetWalkerPosition());
            b->LeaveBuilding(m_state.slot, soldier.GetWalkerId());
            ClearBuilding();
            return;
        }
        soldier.LeaveGrid();
        const vector3<float> at = soldier.GetWalkerPosition();
        vector3<float> p = Along(at, m_state.doorDirection, step * m_constants.speedGoDoor);
        float floor;
        const bool onFloor = b->GetFloorHeight(p, &floor);
        if (onFloor) p.y = floor;
        C_Mapa* map = C_Mapa::GetInstancePtr();
        const C_Mapa::T_Cell here = C_Mapa::CellOf(at.x, at.z), next = C_Mapa::CellOf(p.x, p.z);
        // He waits while the next cell holds other units.
        if (next == here || !map->IsValidCell(next.x, next.z) ||
            !map->FindOtherUnit(next.x, next.z, soldier.GetWalkerObject()))
            soldier.PlaceWalker(p, !onFloor);
        // Measured after the move, so a soldier held back by a unit in the next cell stays in this
        // state and tries again next frame.
        if (FlatDistance(soldier.GetWalkerPosition(), door->point) < m_constants.minimalDistDoor) {
            m_state.timerStart = now;
            if (b->IsDoorOpen(m_state.door)) {
                m_state.state = BUILDING_STATE_CROSS_DOOR;
            } else {
                soldier.PlayAnimation(buildinganim::kOpenBuildingDoor, 250);
                m_state.state = BUILDING_STATE_OPEN_DOOR;
            }
        }
        break;
    }
    case BUILDING_STATE_OPEN_DOOR:
        if (Elapsed(now, m_state.timerStart, m_constants.timeCoordinateOpenDoor)) m_state.state = BUILDING_STATE_PUSH_DOOR;
        break;
    case BUILDING_STATE_PUSH_DOOR:
        soldier.LeaveGrid();
        soldier.PlaceWalker(Along(soldier.GetWalkerPosition(), m_state.doorDirection, step * m_constants.speedOpenDoor),
                            true);
        if (b->OpenDoorStep(m_state.door, static_cast<float>(frameMs) * m_constants.speedActionDoor)) {
            soldier.PlayAnimation(buildinganim::kRun, 250);
            // The timer restarts so that the walk inside is counted from the moment the door is
            // open, not from the arrival at it.
            m_state.timerStart = now;
            m_state.state = BUILDING_STATE_CROSS_DOOR;
        }
        break;
    case BUILDING_STATE_CROSS_DOOR: {
        // He stops advancing once he is maxDistDoor from the door point, but goes on fading and
        // waiting where he stands.
        if (door && FlatDistance(soldier.GetWalkerPosition(), door->point) < m_constants.maxDistDoor)
            soldier.PlaceWalker(
                Along(soldier.GetWalkerPosition(), m_state.doorDirection, step * m_constants.speedCrossDoor), true);
        const bool invisible = Fade(soldier, m_constants.buildingFadeSpeed, 0.0f, frameMs);
        // The hidden walk counts one second per unit of distance: 4 units from door to window mean
        // 4000 ms. Both this time and the full fade must be over before he is placed.
        const float walkMs = b->GetDoorToWindowDistance(m_state.door, m_state.slot) * 1000.0f;
        if (!invisible || static_cast<float>(now - m_state.timerStart) < walkMs) break;
        soldier.LeaveGrid();
        PlaceAtWindow(soldier);
        if (m_state.slot == BUILDING_SLOT_INSIDE || m_state.slot == BUILDING_SLOT_ATTACKER) {
            // An enemy who got in fights the garrison hand to hand.
            if (m_state.slot == BUILDING_SLOT_ATTACKER)
                b->AddAttacker({soldier.GetWalkerId(), soldier.GetWalkerNation(), soldier.IsWalkerArmed(),
                                soldier.IsWalkerMortar(), soldier.GetWalkerObject()});
            soldier.SetOpacity(0.0f);
            soldier.SetWalkerVisible(false);
            ReachWindow(soldier);
        } else if (b->HasSlotBody(m_state.slot)) {
            soldier.PlayAnimation(buildinganim::kWaiting, 0);
            // The slot stays the same. This only enters the waiting state, from which
            // ControlWindowChange fades him, clears the body and lets him take the post.
            MoveToWindow(soldier, m_state.slot, now);
        } else {
            soldier.PlayAnimation(buildinganim::kToWindow, 250);
            FaceWindow(soldier, m_state.slot);
            soldier.LeaveGrid();
            m_state.state = BUILDING_STATE_OPEN_WINDOW;
        }
        break;
    }
    case BUILDING_STATE_OPEN_WINDOW:
        // Only soldiers with the entering flag, set by EnterBuildingDirect, wait here; one who
        // came through the door has already spent his walking time.
        if (m_state.entering && !Elapsed(now, m_state.timerStart, m_state.wait)) break;
        // The window must be fully open before the fade begins, so he does not appear behind
        // closed panes. Buildings that open no windows skip straight to the fade.
        if (!b->OpensNoWindows() &&
            !b->OpenWindowStep(m_state.slot, static_cast<float>(frameMs) * m_constants.speedActionWindow))
            break;
        if (!Fade(soldier, m_constants.buildingFadeSpeed, 1.0f, frameMs)) break;
        // The building's openings are ordered shut, so he takes up a step-back order, which
        // ControlBuilding carries out by closing the window again.
        if (b->AreOpeningsClosed()) m_state.windowOrder = WINDOW_ORDER_STEP_BACK;
        soldier.SetUnitState(WALK_UNIT_STATE_AT_WINDOW);
        m_state.timerStart = now;
        m_state.state = BUILDING_STATE_TURN_TO_WINDOW;
        break;
    case BUILDING_STATE_TURN_TO_WINDOW:
        if (Elapsed(now, m_state.timerStart, m_constants.timeTurnToWindow)) ReachWindow(soldier);
        break;
    default:
        break;
    }
}

// Ends the entry for hidden soldiers and window posts alike. Clearing entering stops
// ControlBuilding from running the entry steps.
void CRTSBuildingWalk::ReachWindow(IRTSBuildingWalker& soldier) {
    m_state.state = BUILDING_STATE_AT_WINDOW;
    soldier.PostWalkEvent(E_BuildingWalkEvent::InsideBuilding, m_state.building, soldier.GetWalkerPosition());
    m_state.entering = false;
    soldier.PlayAnimation(buildinganim::kAlert, 0);
}

// ---- Windows

void CRTSBuildingWalk::SetWindowsOrder(IRTSBuildingWalker& soldier, int order, std::uint32_t now) {
    // Relies on WINDOW_ORDER_STEP_UP being the lowest order value and WINDOW_ORDER_NONE the
    // highest; anything outside is ignored.
    if (order < WINDOW_ORDER_STEP_UP || order > WINDOW_ORDER_NONE) return;
    if (order == WINDOW_ORDER_STEP_UP || order == WINDOW_ORDER_STEP_BACK) {
        soldier.SetUnitState(WALK_UNIT_STATE_IN_TRANSIT);
        soldier.PlayAnimation(buildinganim::kWalk, 250);
        // Each soldier gets his own delay of up to about a second, so a garrison does not step as
        // one. ControlBuilding does nothing for the order until then.
        m_state.windowOrderTime = now + soldier.WalkRandom(0, 1000);
    }
    m_state.windowOrder = order;
}

// Changes only the soldier's own slot and starts a wait of about 2 to 4 seconds. When the slot
// really changes, the building's record has to be moved separately, as ControlWindowChange does
// before calling this.
void CRTSBuildingWalk::MoveToWindow(IRTSBuildingWalker& soldier, int slot, std::uint32_t now) {
    m_state.slot = slot;
    soldier.SetUnitState(WALK_UNIT_STATE_IN_TRANSIT);
    m_state.timerStart = now;
    m_state.wait = soldier.WalkRandom(2000, 4000);
    m_state.state = BUILDING_STATE_WAIT_CHANGE;
}

// The per-frame work of a soldier inside. It carries out the pending window order, then a change
// of window, then the rest of a direct entry. A building that is no longer intact destroys him.
void CRTSBuildingWalk::ControlBuilding(IRTSBuildingWalker& soldier, std::uint32_t now, std::uint32_t frameMs) {
    C_RTSBuilding* b = m_state.building;
    if (!b) return;
    if (!b->IsIntact()) {
        soldier.DestroyWalker();
        return;
    }
    const float seconds = static_cast<float>(frameMs) * 0.001f;
    const vector3<float> out = b->GetWindowDirection(m_state.slot);
    switch (m_state.windowOrder) {
    case WINDOW_ORDER_STEP_UP:
        if (now < m_state.windowOrderTime) break;
        soldier.PlaceWalker(Along(soldier.GetWalkerPosition(), out, seconds), false);
        if (b->OpenWindowStep(m_state.slot, static_cast<float>(frameMs) * m_constants.speedActionWindow)) {
            // He walked forward for as long as the window took to open, which is not an exact
            // distance, so he is set on the stand point at the end.
            PlaceAtWindow(soldier);
            soldier.SetUnitState(WALK_UNIT_STATE_AT_WINDOW);
            m_state.windowOrder = WINDOW_ORDER_NONE;
        }
        break;
    case WINDOW_ORDER_STEP_BACK:
        if (now < m_state.windowOrderTime) break;
        soldier.PlaceWalker(Along(soldier.GetWalkerPosition(), out, -seconds), false);
        if (b->CloseWindowStep(m_state.slot, static_cast<float>(frameMs) * m_constants.speedActionWindow)) {
            soldier.PlayAnimation(buildinganim::kAlert, 0);
            soldier.SetUnitState(WALK_UNIT_STATE_AT_WINDOW);
            m_state.windowOrder = WINDOW_ORDER_NONE;
        }
        break;
    case WINDOW_ORDER_RETAKE:
        PlaceAtWindow(soldier);
        FaceWindow(soldier, m_state.slot);
        // He is put back at the post and turned to the window every frame until fully visible, and
        // only then is the order done.
        if (Fade(soldier, m_constants.buildingFadeSpeed, 1.0f, frameMs)) m_state.windowOrder = WINDOW_ORDER_NONE;
        break;
    case WINDOW_ORDER_FADE_OUT:
        soldier.PlaceWalker(Along(soldier.GetWalkerPosition(), out, -seconds), false);
        // Turns at one radian per second while backing off at one unit per second: a 40 ms frame
        // gives 0.04 of each.
        soldier.SetWalkerHeading(Wrap(soldier.GetWalkerHeading() + seconds));
        if (Fade(soldier, m_constants.buildingFadeSpeed, 0.0f, frameMs)) m_state.windowOrder = WINDOW_ORDER_NONE;
        break;
    default:
        break;
    }
    // Hidden soldiers have negative slots and never change windows, and nobody does while the
    // openings are ordered shut.
    if (m_state.slot >= 0 && !b->AreOpeningsClosed()) ControlWindowChange(soldier, now, frameMs);
    if (m_state.entering && m_state.building) ControlEnterBuilding(soldier, now, frameMs);
}

// Takes a soldier to another window without showing the walk: wait, fade out, jump to the new
// post, open it, fade in. If a body hangs there he appears further back and removes it first. The
// soldier must be fully transparent before he is placed, or the jump would be seen.
void CRTSBuildingWalk::ControlWindowChange(IRTSBuildingWalker& soldier, std::uint32_t now, std::uint32_t frameMs) {
    C_RTSBuilding* b = m_state.building;
    if (!b || m_state.slot < 0) return;
    switch (m_state.state) {
    case BUILDING_STATE_WAIT_CHANGE:
        if (Elapsed(now, m_state.timerStart, m_state.wait)) m_state.state = BUILDING_STATE_MOVE_WINDOW;
        break;
    case BUILDING_STATE_MOVE_WINDOW:
        if (!Fade(soldier, m_constants.buildingFadeSpeed, 0.0f, frameMs)) break;
        FaceWindow(soldier, m_state.slot);
        if (b->HasSlotBody(m_state.slot)) {
            soldier.PlaceWalker(b->GetWindowStandPoint(m_state.slot, kBodyRemovalDepth), false);
            m_state.state = BUILDING_STATE_REMOVE_BODY;
        } else {
            PlaceAtWindow(soldier);
            m_state.state = BUILDING_STATE_OPEN_OTHER_WINDOW;
        }
        break;
    case BUILDING_STATE_OPEN_OTHER_WINDOW:
        if (!b->OpensNoWindows() &&
            !b->OpenWindowStep(m_state.slot, static_cast<float>(frameMs) * m_constants.speedActionWindow))
            break;
        if (!Fade(soldier, m_constants.buildingFadeSpeed, 1.0f, frameMs)) break;
        soldier.SetUnitState(WALK_UNIT_STATE_AT_WINDOW);
        m_state.state = BUILDING_STATE_AT_WINDOW;
        break;
    case BUILDING_STATE_REMOVE_BODY: {
        if (!Fade(soldier, m_constants.buildingFadeSpeed, 1.0f, frameMs)) break;
        soldier.PlayAnimation(buildinganim::kRemoveDeadFromWindow, 0);
        const int body = b->GetSlotBody(m_state.slot);
        // Read before the removal animation is played on the body, since the way it died decides
        // which of the two removals fits.
        const int last = soldier.GetBodyAnimation(body);
        soldier.PlayBodyAnimation(body, last == 106 || last == 108 ? buildinganim::kBeRemovedFromWindow1
                                                                   : buildinganim::kBeRemovedFromWindow2);
        m_state.state = BUILDING_STATE_WAIT_REMOVAL;
        break;
    }
    case BUILDING_STATE_WAIT_REMOVAL: {
        const int body = b->GetSlotBody(m_state.slot);
        // The body and the soldier finish their animations separately. Once the slot's body is set
        // to -1 this test fails, so the body is hidden a single time.
        if (body >= 0 && soldier.IsBodyAnimationEnded(body)) {
            soldier.HideBody(body);
            b->SetSlotBody(m_state.slot, -1);
        }
        if (soldier.IsAnimationEnded()) {
            soldier.PlayAnimation(buildinganim::kAlert, 0);
            soldier.SetUnitState(WALK_UNIT_STATE_AT_WINDOW);
            m_state.state = BUILDING_STATE_AT_WINDOW;
        }
        break;
    }
    case BUILDING_STATE_AT_WINDOW: {
        // He looks for a better window only when there is nobody in range to fight and he is not
        // on his way out.
        if (soldier.HasEnemiesInRange() || IsLeavingBuilding()) break;
        const int better = b->FindBetterWindow(m_state.slot);
        if (better < 0 || better == m_state.slot) break;
        // The building must be told while m_state.slot still names the old window; MoveToWindow
        // overwrites it.
        b->MoveOccupantToWindow(m_state.slot, better);
        MoveToWindow(soldier, better, now);
        break;
    }
    default:
        break;
    }
}

// ---- Leaving

bool CRTSBuildingWalk::StartExitBuilding(IRTSBuildingWalker& soldier, const vector3<float>& towards, std::uint32_t now) {
    // Picks the door that suits the destination and turns the soldier away from his window. If
    // there is no door nothing is changed and he stays at his post.
    C_RTSBuilding* b = m_state.building;
    if (!b) return false;
    vector3<float> target, point, normal;
    const int door = b->GetDoorToExit(towards, &target, &point, &normal);
    if (door < 0) return false;
    m_state.door = door;
    m_state.doorDirection = normal;
    // Sends him a random 2 to 6 units further out along the door's normal, so soldiers leaving
    // together spread out: a draw of 35 gives 3.5.
    const float push = 0.1f * static_cast<float>(soldier.WalkRandom(20, 60));
    m_state.doorTarget = Along(target, normal, push);
    if (m_state.slot == BUILDING_SLOT_INSIDE) soldier.SetWalkerVisible(true);
    soldier.SetUnitState(WALK_UNIT_STATE_IN_TRANSIT);
    soldier.LeaveSelection();
    soldier.SetWalkerHeading(Wrap(soldier.GetWalkerHeading() + kPi));
    m_state.timerStart = now;
    m_state.state = BUILDING_STATE_LEAVE_WINDOW;
    return true;
}

bool CRTSBuildingWalk::StepExitAction(IRTSBuildingWalker& soldier, const vector3<float>& towards, std::uint32_t now,
                                      std::uint32_t frameMs) {
    C_RTSBuilding* b = m_state.building;
    // Relies on the leaving states being numbered above BUILDING_STATE_AT_WINDOW, so that a
    // running exit is not started again. A state of none also counts as going: with no building
    // the step below does nothing and the order ends without an error event.
    const bool going = m_state.state == BUILDING_STATE_NONE || m_state.state > BUILDING_STATE_AT_WINDOW ||
                       StartExitBuilding(soldier, towards, now);
    if (!going) {
        soldier.PostWalkEvent(E_BuildingWalkEvent::CantExitBuilding, b, soldier.GetWalkerPosition());
        return false;
    }
    ControlExitBuilding(soldier, now, frameMs);
    return m_state.building != nullptr;
}

// Mirrors the entry: back away and fade out, wait out the hidden walk, reappear behind the door,
// open it and walk out while fading in. When the soldier is out, the part after the switch gives
// up the slot and returns him to the map.
void CRTSBuildingWalk::ControlExitBuilding(IRTSBuildingWalker& soldier, std::uint32_t now, std::uint32_t frameMs) {
    C_RTSBuilding* b = m_state.building;
    if (!b) return;
    if (b->IsDead()) {
        soldier.DestroyWalker();
        return;
    }
    const float step = static_cast<float>(std::min(frameMs, kMaxStepMs));
    C_Mapa* map = C_Mapa::GetInstancePtr();
    switch (m_state.state) {
    case BUILDING_STATE_LEAVE_WINDOW: {
        soldier.LeaveGrid();
        if (m_state.slot >= 0)
            soldier.PlaceWalker(Along(soldier.GetWalkerPosition(), b->GetWindowDirection(m_state.slot),
                                      -static_cast<float>(frameMs) * 0.001f),
                                false);
        const bool invisible = Fade(soldier, m_constants.buildingFadeSpeed, 0.0f, frameMs);
        const float walkMs = b->GetDoorToWindowDistance(m_state.door, m_state.slot) * 1000.0f;
        if (!invisible || static_cast<float>(now - m_state.timerStart) < walkMs) break;
        soldier.PlayAnimation(buildinganim::kRun, 250);
        const T_BuildingDoor* door = b->GetDoor(m_state.door);
        // He is placed 2 units behind the door point, on the inner side, while still transparent,
        // so that he comes out through the opening. Without a door record his own position is
        // used.
        soldier.PlaceWalker(Along(door ? door->point : soldier.GetWalkerPosition(), m_state.doorDirection, -2.0f), true);
        soldier.SetWalkerHeading(HeadingOf(m_state.doorDirection));
        m_state.state = b->IsDoorOpen(m_state.door) ? BUILDING_STATE_WALK_OUT : BUILDING_STATE_OPEN_DOOR_OUT;
        break;
    }
    case BUILDING_STATE_OPEN_DOOR_OUT:
        if (b->OpenDoorStep(m_state.door, static_cast<float>(frameMs) * m_constants.speedActionDoor))
            m_state.state = BUILDING_STATE_WALK_OUT;
        break;
    case BUILDING_STATE_WALK_OUT: {
        // Tested before this frame's step. Arrival and the end of the fade may come in either
        // order, and he is out only when both hold.
        const bool there = FlatDistance(soldier.GetWalkerPosition(), m_state.doorTarget) <= m_constants.minimalDistOutsidePoint;
        if (!there) {
            vector3<float> p = Along(soldier.GetWalkerPosition(), m_state.doorDirection, step * m_constants.speedCrossDoor);
            float floor;
            const bool onFloor = b->GetFloorHeight(p, &floor);
            if (onFloor) p.y = floor;
            soldier.PlaceWalker(p, !onFloor);
            soldier.EnterGrid();
        }
        ZR_LOG(LOG_LEVEL_NORMAL, "C_RTSInfantryUnit::ControlExitBuilding", "Alpha actual = %f",
               static_cast<double>(soldier.GetOpacity()));
        // A camouflaged soldier stops at 0.2, so the fade has to aim at that value or it would
        // never match the one he ends with.
        const bool shown = Fade(soldier, m_constants.buildingFadeSpeed, soldier.IsWalkerCamouflaged() ? 0.2f : 1.0f, frameMs);
        if (shown && there) {
            soldier.LeaveGrid();
            soldier.HideEngineerObjects();
            m_state.state = BUILDING_STATE_OUT;
        }
        break;
    }
    case BUILDING_STATE_WAIT_WALK_OUT:
        if (Elapsed(now, m_state.timerStart, m_state.wait)) {
            soldier.PlayAnimation(buildinganim::kRun, 250);
            m_state.state = BUILDING_STATE_WALK_OUT;
        }
        break;
    default:
        break;
    }
    if (m_state.state != BUILDING_STATE_OUT) return;
    // This has to come before ClearBuilding, which resets the slot being returned here. The local
    // b stays usable for the event further down.
    b->LeaveBuilding(m_state.slot, soldier.GetWalkerId());
    soldier.SetUnitState(WALK_UNIT_STATE_IDLE);
    const vector3<float> own = soldier.GetWalkerPosition();
    vector3<float> goal = own;
    vector3<float> orderPos;
    if (soldier.GetOrderPosition(&orderPos)) {
        goal = orderPos;
        // Not all of them on one spot.
        goal.x += static_cast<float>(soldier.WalkRandom(0, 600)) * 0.01f - 3.0f;
        goal.z += static_cast<float>(soldier.WalkRandom(0, 600)) * 0.01f - 3.0f;
        C_Mapa::T_Cell cell;
        const C_Mapa::T_Footprint footprint{1, true, false};
        // The cell found is not used as the goal. The search only decides whether the shifted goal
        // stands or he stays where he came out.
        if (!map->FindNearestPassableCell(C_Mapa::CellOf(goal.x, goal.z), footprint, 30, &cell, true)) goal = own;
    }
    soldier.EnterGrid();
    const bool reselect = soldier.BelongsToSelection();
    ClearBuilding();
    soldier.PostWalkEvent(E_BuildingWalkEvent::OutsideBuilding, b, goal);
    if (reselect) soldier.Reselect();
}

// ---- Deaths at a window

T_BuildingDeath CRTSBuildingWalk::ChooseBuildingDeath(IRTSBuildingWalker& soldier, int currentAnimation) {
    (void)currentAnimation;
    // Picks and starts the death animation and settles what becomes of the body: left in the slot,
    // thrown out, or sinking later through ControlWindowFall. A soldier who is hidden, fully
    // transparent or without a building gets the hidden death and no flight.
    T_BuildingDeath death;
    C_RTSBuilding* b = m_state.building;
    if (!soldier.IsWalkerVisible() || soldier.GetOpacity() <= 0.0f || !b) {
        death.animation = buildinganim::kDeadHidden;
        soldier.PlayAnimation(death.animation, 0);
        return death;
    }
    float draw = soldier.WalkRandomUnit();
    // A ruined building squeezes the draw into 0.6 to 1.0, so 0.5 becomes 0.8. On upper floors
    // each such draw throws him out.
    if (!b->IsIntact()) draw = 0.6f + draw * 0.4f;
    // Moves a machine-gunner's draw out of the band of the two upper-floor falls: 0.3 becomes 0.7,
    // so upstairs he is thrown instead.
    if (soldier.IsWalkerMachinegunner() && draw >= 0.2f && draw < 0.6f) draw += 0.4f;
    const float height = b->GetWindowHeight(m_state.slot);
    death.animation = BuildingDeathAnimation(draw, height, soldier.IsShooting(), &death.bodyInSlot, &death.thrown);
    if (death.bodyInSlot) b->SetSlotBody(m_state.slot, soldier.GetWalkerId());
    if (death.thrown) {
        const vector3<float> out = b->GetWindowDirection(m_state.slot);
        // Between 5 and 10 units per second out of the window.
        const float speed = 5.0f + 5.0f * soldier.WalkRandomUnit();
        death.velocity = {out.x * speed, out.y * speed, out.z * speed};
        b->LeaveBuilding(m_state.slot, soldier.GetWalkerId());
        soldier.HideHandObject();
        vector3<float> p = soldier.GetWalkerPosition();
        p.y += 1.5f;
        // The body is raised by 1.5 before ThrowBody, so that its flight starts from the higher
        // position.
        soldier.PlaceWalker(p, false);
        const std::uint32_t flightMs = soldier.ThrowBody(death.velocity);
        // Stretches the animation over the flight: 1050 ms keeps the rate of 25, 2100 ms halves it
        // to 12.5. The test for a flight time above zero also prevents a division by zero. Deaths
        // on the ground floor keep the default rate.
        if (height >= kGroundFloorHeight && flightMs > 0) death.rate = 1050.0f / static_cast<float>(flightMs) * 25.0f;
    }
    // Zero means the fall has not happened yet, which is what ControlWindowFall needs to start
    // one; it writes -1 when the fall is over.
    m_state.fallTime = 0;
    m_state.falling = false;
    soldier.PlayAnimation(death.animation, 0, death.rate);
    return death;
}

// Lowers a soldier who dies falling from an upper window. His animation runs to the pause frame,
// is frozen while the body sinks, and then resumes. fallTime is 0 before the fall, the
// milliseconds left during it and -1 afterwards, so a death falls once.
void CRTSBuildingWalk::ControlWindowFall(IRTSBuildingWalker& soldier, int currentAnimation, std::uint32_t frameMs) {
    using namespace buildinganim;
    if (m_state.falling) {
        // The last step is cut to the time left, so a long frame cannot sink the body below its
        // mark: with 24 ms left, a 30 ms frame counts as 24.
        const int ms = std::min(static_cast<int>(frameMs), m_state.fallTime);
        vector3<float> p = soldier.GetWalkerPosition();
        p.y -= static_cast<float>(ms) * kSinkPerMs;
        soldier.PlaceWalker(p, false);
        m_state.fallTime -= ms;
        if (m_state.fallTime <= 0) {
            m_state.falling = false;
            m_state.fallTime = -1;
            soldier.SetAnimationRate(25.0f);
        }
        return;
    }
    const bool falls = currentAnimation == kDeadFallDown1 || currentAnimation == kDeadFallDown1Shooting ||
                       currentAnimation == kDeadFallDown2 || currentAnimation == kDeadFallDown2Shooting;
    if (!falls || m_state.fallTime != 0 || !soldier.HasAnimationPassedFrame(static_cast<float>(kFallPauseFrame))) return;
    const float height = m_state.building ? m_state.building->GetWindowHeight(m_state.slot) : 0.0f;
    // Only the height above kGroundFloorHeight is sunk. With 2 metres above it the fall lasts 204
    // ms and lowers him by 204 * 0.0098, just under 2 metres.
    m_state.fallTime = static_cast<int>(std::lround(std::max(0.0f, height - kGroundFloorHeight) * kFallMsPerMetre));
    // Nothing to sink from the ground floor.
    if (m_state.fallTime <= 0) {
        m_state.fallTime = -1;
        return;
    }
    m_state.falling = true;
    soldier.SetAnimationRate(0.0f);
}
