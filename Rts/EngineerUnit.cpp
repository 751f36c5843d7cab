/*
 * Drives a soldier through laying mines, sweeping them and repairing a vehicle. LayMine, SweepMine
 * and RepairUnit read the top goal and either start the action or post its finishing event at
 * once. A mine action lives in actionState: LayStep and SweepStep move it on as animations end,
 * and FinishMineAction posts the event and returns it to idle. Repair uses the interaction kept by
 * the base class, and RepairStep adds life while a repair animation plays.
 * FindPositionsForMineField and FindMines both fill mineRoute, which BuildRoute orders.
 */
#include "Rts/EngineerUnit.h"

#include <algorithm>
#include <cmath>

#include "Comun/FixedDataManager.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/BattleUnits.h"
#include "Rts/InfantryKindRules.h"
#include "Rts/Mapa.h"
#include "Rts/MineActions.h"
#include "Rts/ScenarioObjects.h"
#include "Rts/UnitAIModel.h"
#include "Rts/UnitSounds.h"

namespace {

// Each voice base is passed on together with base + 2, so the pairs are 610/612, 613/615 and
// 616/618; moving one base must not make the pairs overlap.
constexpr int kLayVoice = 613;
constexpr int kSweepVoice = 616;
constexpr int kRepairedVoice = 610;
constexpr int kToolObject = 3;

// Height is left out, so a goal point with a different y still counts as reached on sloping
// ground.
float EngineerFlatDistance(const vector3<float>& a, const vector3<float>& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Guns hooked to their tractor, being limbered or unlimbered are left alone.
bool EngineerIsHookedState(int state) { return state == 11 || state == 12 || state == 13; }

// The one description of what this unit cares for. RepairStep, ApproachInteraction and
// GetUnitForInteraction all pass it on, so the search, the approach and the repair itself apply
// the same conditions.
const infantrykinds::T_CareKind kEngineerCare{UNIT_CLASS_VEHICLE, AI::Goal::REPAIR_UNIT, &EngineerIsHookedState,
                                              INFANTRY_PS_REPAIR, "MAX_RANGE_AUTO_REPAIR", "AUTO_REPAIR_FACTOR"};

}  // namespace

bool C_RTSEngineerUnit::Init(int id, int model, TF_RTSUnit* record, const vector3<float>& position,
                             const T_UnitInitValues& values, CDynamicObject* master) {
    actionState = EAS_IDLE;
    return C_RTSInfantryUnit::Init(id, model, record, position, values, master);
}

void C_RTSEngineerUnit::PostOwnEvent(int type) { PostEvent(AI::Event(type, this)); }

// Without a figure no frame is ever passed, so the tool and mine moments of the steps do not fire.
bool C_RTSEngineerUnit::PassedFrame(float frame) const {
    const IInfantryFigure* f = GetFigure();
    return f && f->HasPassedFrame(frame);
}

void C_RTSEngineerUnit::ShowTool(bool show) {
    if (CDynamicObject* tool = GetExternalObject(kToolObject)) tool->SetVisible(show);
}

// ---- Mines

void C_RTSEngineerUnit::LayMine() {
    const AI::Goal* goal = TopGoal();
    const vector3<float> p = goal ? goal->pos3D : AI::kNoPosition;
    // The casts truncate towards zero, so x = -0.4 would land in cell 0; that is why the test
    // below also checks the sign of the coordinates themselves.
    const T_MapCell* cell = goal ? C_Mapa::GetInstancePtr()->GetCell(static_cast<int>(p.x), static_cast<int>(p.z))
                                 : nullptr;
    // No goal, a point off the map, a cell with scenery or a point a metre away: reported as done.
    if (!cell || p.x < 0.0f || p.z < 0.0f || cell->Has(mapcell::kScenario) ||
        !(EngineerFlatDistance(GetPositionVector(), p) < 1.0f)) {
        PostOwnEvent(AI::Event::MINE_LAID);
        RTSUnitSounds::PlayLocalVoice(*this, kLayVoice, kLayVoice + 2);
        return;
    }
    // Kept for the later frames: LayStep lays at this point without reading the goal again, so a
    // change of top goal during the animation does not move the mine.
    actionPosition = p;
    SetState(kStateMineAction);
    // Standing and prone soldiers first need a transition animation, so they enter at the kneel
    // state; any other posture starts the laying animation directly.
    switch (GetPosture()) {
        case INFANTRY_PS_STANDING: ChangeAnimation(27, 250); actionState = EAS_LAY_KNEEL; break;
        case INFANTRY_PS_BODY_ON_GROUND: ChangeAnimation(36, 250); actionState = EAS_LAY_KNEEL; break;
        default: ChangeAnimation(260, 250); actionState = EAS_LAY; break;
    }
}

void C_RTSEngineerUnit::SweepMine() {
    const AI::Goal* goal = TopGoal();
    const vector3<float> p = goal ? goal->pos3D : AI::kNoPosition;
    const T_MapCell* cell = goal ? C_Mapa::GetInstancePtr()->GetCell(static_cast<int>(p.x), static_cast<int>(p.z))
                                 : nullptr;
    // Both the cell's mine flag and its mine object are required. If the mine is already gone,
    // MINE_SWEPT is still posted, so whoever waits for the event is not left waiting. The negated
    // comparison also turns away a NaN distance.
    if (!cell || p.x < 0.0f || p.z < 0.0f || !cell->Has(mapcell::kMine) || !cell->GetMine() ||
        !(EngineerFlatDistance(GetPositionVector(), p) < 1.0f)) {
        PostOwnEvent(AI::Event::MINE_SWEPT);
        RTSUnitSounds::PlayLocalVoice(*this, kSweepVoice, kSweepVoice + 2);
        return;
    }
    actionPosition = p;
    SetState(kStateMineAction);
    switch (GetPosture()) {
        case INFANTRY_PS_STANDING: ChangeAnimation(27, 250); actionState = EAS_SWEEP_KNEEL; break;
        case INFANTRY_PS_BODY_ON_GROUND: ChangeAnimation(36, 250); actionState = EAS_SWEEP_KNEEL; break;
        default: ChangeAnimation(259, 250); actionState = EAS_SWEEP; break;
    }
}

// The common end of both mine actions. Leaving actionState idle is what stops LayStep and
// SweepStep from running the ending again on the next frame.
void C_RTSEngineerUnit::FinishMineAction(int event, int firstVoice) {
    PostOwnEvent(event);
    RTSUnitSounds::PlayLocalVoice(*this, firstVoice, firstVoice + 2);
    SetState(0);
    actionState = EAS_IDLE;
}

// Advances at most one state per call. A state ends only when its animation does, and the next
// animation is started before actionState changes, so the following call tests the new animation.
void C_RTSEngineerUnit::LayStep() {
    switch (actionState) {
        case EAS_LAY_KNEEL:
            if (HasAnimationEnded()) {
                ChangeAnimation(260, 250);
                actionState = EAS_LAY;
            }
            break;
        case EAS_LAY: {
            if (PassedFrame(20.0f)) ShowTool(true);
            // The mine is laid during the animation, but MINE_LAID is posted only after the whole
            // action, including any standing up, is over.
            if (PassedFrame(112.0f)) RTSMines::Lay(actionPosition, GetArmyId());
            if (PassedFrame(110.0f)) ShowTool(false);
            if (!HasAnimationEnded()) break;
            const int posture = GetPosture();
            // Mirrors the choice in LayMine: a posture that needed no transition into the action
            // needs none out of it and finishes here.
            if (posture != INFANTRY_PS_STANDING && posture != INFANTRY_PS_BODY_ON_GROUND) {
                FinishMineAction(AI::Event::MINE_LAID, kLayVoice);
                break;
            }
            ChangeAnimation(posture == INFANTRY_PS_STANDING ? 28 : 35, 250);
            actionState = EAS_LAY_STAND;
            break;
        }
        case EAS_LAY_STAND:
            if (!HasAnimationEnded()) break;
            // Only the standing posture gets a further animation; a prone soldier stays as
            // animation 35 left him.
            if (GetPosture() == INFANTRY_PS_STANDING) ChangeAnimation(12, 250);
            FinishMineAction(AI::Event::MINE_LAID, kLayVoice);
            break;
        default: break;
    }
}

void C_RTSEngineerUnit::SweepStep() {
    switch (actionState) {
        case EAS_SWEEP_KNEEL:
            if (HasAnimationEnded()) {
                ChangeAnimation(259, 250);
                actionState = EAS_SWEEP;
            }
            break;
        case EAS_SWEEP: {
            if (PassedFrame(40.0f)) ShowTool(true);
            // The mine is looked up by position at this moment, so no pointer to it has to stay
            // valid through the kneeling and the first part of the sweep.
            if (PassedFrame(63.0f)) RTSMines::Sweep(RTSMines::MineAt(actionPosition));
            if (PassedFrame(117.0f)) ShowTool(false);
            if (!HasAnimationEnded()) break;
            const int posture = GetPosture();
            if (posture != INFANTRY_PS_STANDING && posture != INFANTRY_PS_BODY_ON_GROUND) {
                FinishMineAction(AI::Event::MINE_SWEPT, kSweepVoice);
                break;
            }
            ChangeAnimation(posture == INFANTRY_PS_STANDING ? 28 : 35, 250);
            actionState = EAS_SWEEP_STAND;
            break;
        }
        case EAS_SWEEP_STAND:
            if (!HasAnimationEnded()) break;
            if (GetPosture() == INFANTRY_PS_STANDING) ChangeAnimation(12, 250);
            FinishMineAction(AI::Event::MINE_SWEPT, kSweepVoice);
            break;
        default: break;
    }
}

// Greedy ordering: each pass fixes candidate k as the nearest one left, then measures the rest
// from it. With the engineer at x = 0 and candidates at 3, -4 and 5, the first pass picks 3; from
// there 5 is 2 away and -4 is 7 away, so the visit order is 3, 5, -4 and the stored route is -4,
// 5, 3. The distances passed in must already be measured from the starting point.
std::vector<vector3<float>> C_RTSEngineerUnit::BuildRoute(std::vector<T_MineCandidate> candidates) {
    const std::size_t n = candidates.size();
    const auto nearer = [](const T_MineCandidate& a, const T_MineCandidate& b) { return a.distance < b.distance; };
    // Written as k + 1 < n because n is unsigned: n - 1 would wrap round for an empty list.
    for (std::size_t k = 0; k + 1 < n; ++k) {
        // Stable: among equal distances the earlier candidate stays first.
        std::stable_sort(candidates.begin() + static_cast<std::ptrdiff_t>(k), candidates.end(), nearer);
        for (std::size_t j = k + 1; j < n; ++j)
            candidates[j].distance = EngineerFlatDistance(candidates[j].position, candidates[k].position);
    }
    std::vector<vector3<float>> route;
    route.reserve(n);
    for (std::size_t i = n; i-- > 0;) route.push_back(candidates[i].position);
    return route;
}

const std::vector<vector3<float>>& C_RTSEngineerUnit::FindPositionsForMineField(const vector3<float>& centre) {
    const int mines = static_cast<int>(ReadConstant("MINES_IN_MINE_FIELD", 5.0f));
    const int radius = std::max(0, static_cast<int>(ReadConstant("LAY_MINE_FIELD_RADIUS", 5.0f)));
    const int attempts = static_cast<int>(ReadConstant("MAX_ATTEMPTS_FOR_MINE_IN_FIELD", 10.0f));
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    const int cx = static_cast<int>(centre.x), cz = static_cast<int>(centre.z);
    // Offsets run over the whole square, edges included: radius 5 gives side 11, a remainder of
    // 0..10 and, less the radius, -5..5.
    const std::uint32_t side = static_cast<std::uint32_t>(2 * radius + 1);
    std::vector<T_MineCandidate> candidates;
    CRandomizer& random = GetRandomizer();
    for (int i = 0; i < mines; ++i) {
        bool placed = false;
        for (int attempt = 0; attempt < attempts && !placed; ++attempt) {
            const int x = cx + static_cast<int>(random.Mix() % side) - radius;
            const int z = cz + static_cast<int>(random.Mix() % side) - radius;
            const T_MapCell* cell = map->GetCell(x, z);
            if (!cell || cell->Has(mapcell::kMine) || cell->Has(mapcell::kScenario)) continue;
            if (!map->IsCellPassable(x, z, false, this, true, false, false)) continue;
            const vector3<float> p{static_cast<float>(x), 0.0f, static_cast<float>(z)};
            // Chosen cells carry no mine flag on the map yet, so repeats have to be caught here.
            // Exact comparison works because both coordinates were made from whole numbers.
            const bool taken = std::any_of(candidates.begin(), candidates.end(), [&p](const T_MineCandidate& c) {
                return c.position.x == p.x && c.position.z == p.z;
            });
            if (taken) continue;
            candidates.push_back({p, EngineerFlatDistance(GetPositionVector(), p)});
            placed = true;
        }
        // One mine that uses up its attempts ends the search, so a crowded area yields a shorter
        // route, possibly an empty one, rather than more tries.
        if (!placed) break;
    }
    // The returned reference is to the member that FindMines also overwrites; a caller that needs
    // the route beyond the next search must copy it.
    mineRoute = BuildRoute(std::move(candidates));
    return mineRoute;
}

// Scans the whole square instead of sampling it: radius 8 covers 17 x 17 cells. Cells without a
// mine object are passed over, and the route uses each mine's own position, not the cell's corner.
const std::vector<vector3<float>>& C_RTSEngineerUnit::FindMines(const vector3<float>& centre) {
    const int radius = std::max(0, static_cast<int>(ReadConstant("SWEEP_MINE_FIELD_RADIUS", 8.0f)));
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    const int cx = static_cast<int>(centre.x), cz = static_cast<int>(centre.z);
    std::vector<T_MineCandidate> candidates;
    for (int x = cx - radius; x <= cx + radius; ++x) {
        for (int z = cz - radius; z <= cz + radius; ++z) {
            const T_MapCell* cell = map->GetCell(x, z);
            if (!cell || !cell->Has(mapcell::kMine)) continue;
            const CRTSBaseObject* mine = cell->GetMine();
            if (!mine) continue;
            vector3<float> p;
            mine->GetPosition(&p.x, &p.y, &p.z);
            candidates.push_back({p, EngineerFlatDistance(GetPositionVector(), p)});
        }
    }
    mineRoute = BuildRoute(std::move(candidates));
    return mineRoute;
}

// ---- Repair

float C_RTSEngineerUnit::RepairRate(float experience) {
    // Experience counts in whole hundreds: 250 gives level 2 and (2 + 2) x 0.5 x 5 = 10 points a
    // second, while 0 gives 5.
    return (2.0f + std::trunc(experience / 100.0f)) * 0.5f * 5.0f;
}

void C_RTSEngineerUnit::RepairUnit() {
    const AI::Goal* goal = TopGoal();
    C_RTSTerrainUnit* target = goal ? dynamic_cast<C_RTSTerrainUnit*>(goal->object.Get()) : nullptr;
    // Both distances grow by half the target's dimz, so a long vehicle can be repaired from its
    // end. With dimz 6 and the fallback constants, start is 5 and finish is 7.
    const float half = target && target->GetRecord() ? target->GetRecord()->dimz * 0.5f : 0.0f;
    const float start = ReadConstant("MAX_DIST_REPAIR_START", 2.0f) + half;
    const float finish = ReadConstant("MAX_DIST_REPAIR_FINISH", 4.0f) + half;
    if (!StartInteraction(kInteractionRepair, target, start, finish))
        PostOwnEvent(AI::Event::FINISHED_INTERACTION);
}

void C_RTSEngineerUnit::RepairStep(std::uint32_t elapsedMs) {
    if (GetInteraction().kind != kInteractionRepair) return;
    C_RTSTerrainUnit* target = infantrykinds::CarePartner(UnitById(GetInteraction().partner), *this, kEngineerCare);
    if (!target) {
        PostOwnEvent(AI::Event::FINISHED_INTERACTION);
        return;
    }
    // False means no repair on this frame; the interaction itself is left as it is.
    if (!infantrykinds::CareRangeStep(*this, *target, GetInteraction().value, GetInteraction().value2, kEngineerCare))
        return;
    const vector3<float>& at = GetPositionVector();
    const int current = GetCurrentAnimation();
    // Life is added only while one of these two animations plays, so time spent in other
    // animations repairs nothing.
    if (current != 251 && current != 254) return;
    // Scaled by elapsed time, so the rate does not depend on the frame rate: at 5 points a second,
    // 40 ms adds 0.2 life and 0.02 experience.
    const float amount = RepairRate(GetExperience()) * static_cast<float>(elapsedMs) / 1000.0f;
    target->ModifyLife(amount, this, &at);
    AddExperience(amount * 0.1f);
    if (target->GetLife() >= 100.0f) RTSUnitSounds::PlayLocalVoice(*this, kRepairedVoice, kRepairedVoice + 2);
}

void C_RTSEngineerUnit::ApproachInteraction() {
    const AI::Goal* goal = TopGoal();
    // With no goal or no goal object nothing is posted; only a unit found out of reach ends the
    // interaction here, before the infantry approach runs.
    if (!goal || !goal->object.Get()) return;
    if (infantrykinds::IsGoalUnitOutOfReach(goal, kEngineerCare)) {
        PostOwnEvent(AI::Event::FINISHED_INTERACTION);
        return;
    }
    C_RTSInfantryUnit::ApproachInteraction();
}

C_RTSBaseUnit* C_RTSEngineerUnit::GetUnitForInteraction() const {
    // The constants' names come from the same description as the conditions; the range is cut to
    // whole cells.
    return infantrykinds::FindUnitToCare(*this, kEngineerCare,
                                         static_cast<int>(ReadConstant(kEngineerCare.rangeName, 20.0f)),
                                         ReadConstant(kEngineerCare.factorName, 0.7f));
}

// ---- Per frame

void C_RTSEngineerUnit::Control(std::uint32_t elapsedMs) {
    // The two steps handle separate sets of actionState values, and laying never passes into a
    // sweep state, so at most one of them acts in a frame.
    LayStep();
    SweepStep();
    C_RTSInfantryUnit::Control(elapsedMs);
    RepairStep(elapsedMs);
}
