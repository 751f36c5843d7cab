// The soldier's per-frame animation choice: dying, finishing clips, moving, aiming, waiting,
// turning in place, idle life and attention near a general.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Comun/Geometry.h"
#include "Rts/InfantryUnit.h"
#include "Rts/MapCell.h"
#include "Rts/Mapa.h"
#include "Rts/UnitSounds.h"
#include "Rts/UnitStatus.h"
#include "Services/Profiler.h"
#include "Rts/SingledOutIds.h"

namespace {

// Picks the clip a soldier's figure plays each frame from his posture, speed, targets, orders and
// surroundings. SelectAnimation works as a ladder: death and unfinished clips come first and can
// end the frame, then moving, aiming or waiting, and last the small corrections and idle life.
// ChooseDeathAnimation, ChooseMoveAnimation and ChooseIdleLife fill in single rungs, and the fence
// tests can replace a stride with a jump. The rungs share animationState and the posture, which an
// earlier rung may just have changed, so later ones read them again.
constexpr std::int32_t kBlendMs = 250;
// Sitting down and standing up again wait this long.
constexpr std::uint32_t kSitAfterMs = 40000;
// Attention is paid to a general nearer than this.
constexpr float kGeneralAttentionDistance = 10.0f;

// Both ends of the range count, here and in the two tests below. For a dead soldier, a clip in
// this range or in the death poses means his death is already chosen.
bool IsBuildingDeath(int id) { return id >= 105 && id <= 124; }
bool IsDeathPose(int id) { return id >= 99 && id <= 102; }
bool IsRunVariation(int id) { return id >= 59 && id <= 64; }

// The element's box top, and whether the ray from origin along the horizontal direction meets its
// box within reach (a slab test on x and z).
bool InfantryFenceHit(const CRTSBaseObject& element, const vector3<float>& origin, const vector3<float>& direction,
                      float reach, float* top) {
    float hi[3], lo[3];
    // The upper corner comes first in this call. Without bounds there is no hit and top keeps the
    // caller's value; with bounds, top is written even if the ray then misses.
    if (!element.GetWorldBounds(hi, lo)) return false;
    *top = hi[1];
    // The stretch of the ray still inside both slabs, in lengths of direction. Starting at 0 and
    // reach drops boxes behind the origin or too far off. Along x from 0 with reach 2, a box from
    // 1 to 1.2 leaves 1..1.2 and is hit; one from 3 to 3.2 gives enter 3 against leave 2 and is
    // not.
    float enter = 0.0f, leave = reach;
    const float o[2] = {origin.x, origin.z}, d[2] = {direction.x, direction.z};
    const float bmin[2] = {lo[0], lo[2]}, bmax[2] = {hi[0], hi[2]};
    for (int axis = 0; axis < 2; ++axis) {
        // A ray running parallel to this slab would divide by almost zero. It stays inside or
        // outside for its whole length, so the origin alone decides.
        if (std::fabs(d[axis]) < 1e-6f) {
            if (o[axis] < bmin[axis] || o[axis] > bmax[axis]) return false;
            continue;
        }
        float t0 = (bmin[axis] - o[axis]) / d[axis], t1 = (bmax[axis] - o[axis]) / d[axis];
        // With a negative direction the far face is met first in the arithmetic, so the two are
        // put in order.
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    // The box decides: a path that meets the box but not the mid-plane within reach (running along
    // a fence) would otherwise walk into it without a jump and stay there. Where to jump comes from
    // the crossing plane (C_Mapa::GetJumpPlaneDistance).
    return true;
}

}  // namespace

// Without a figure the answer is false, so SelectAnimation treats the clip as still playing.
bool C_RTSInfantryUnit::HasAnimationEnded() const { return figure && figure->HasAnimationEnded(); }

void C_RTSInfantryUnit::SetAnimationSpeed(float fps) {
    if (figure) figure->SetAnimationSpeed(fps);
}

int C_RTSInfantryUnit::GetFamilyAnimation(int id) const {
    if (!figure) return id;
    // The empty profile has family base 0, so a soldier without a profile gets the generic id
    // back.
    static const T_InfantryModelProfile kNoProfile{};
    return CZRInfantry::GetInstancePtr()->ChooseAnimationVariant(id, *figure, modelProfile ? *modelProfile : kNoProfile);
}

void C_RTSInfantryUnit::ChooseDeathAnimation() {
    // One cry a death: when the death clip cannot start, the choice comes round every frame.
    if (!deathCried) {
        deathCried = true;
        PlayUnitSound(unitsound::kDeathCryFirst + RandomInt(0, unitsound::kDeathCryCount - 1));
    }
    // The window case comes before the postures, because a soldier in a building slot has death
    // clips of his own.
    if (buildingState == EBS_AT_WINDOW && buildingSlot >= 0) {
        ChooseBuildingDeath();
        return;
    }
    int death;
    // The kneeling death needs a soldier at rest; one hit while moving on his knees falls through
    // to the death chosen by the shot.
    if (IsKneeling() && GetCurrentSpeed() == 0.0f)
        death = 103;
    else if (IsLying())
        death = ANI_DEAD_FROM_BODY_ON_GROUND;
    else
        death = GetShotDeathAnimation();
    ChangeAnimation(death, kBlendMs, 25.0f);
}

// Steps 1 to 3 can return early, and then nothing below runs, the fire frames included. Steps 4 to
// 6 exclude one another. Steps 7 to 13 follow in the same frame and can replace the clip just
// chosen. The copies of current, group and ended describe the clip as the frame began.
void C_RTSInfantryUnit::SelectAnimation() {
    CProfileScope scope("Control Infanteria: Animaciones");
    const int current = animationState.current;
    const int group = animationState.group;
    const bool ended = HasAnimationEnded();

    // 1. Dying.
    if (IsDead()) {
        // A building death runs through several clips, each started when the one before has ended.
        // A clip that names itself as next is the last and stays.
        if (IsBuildingDeath(current) && ended) {
            const int next = CZRInfantry::GetAnimationData(current).nextAni;
            if (next != current) ChangeAnimation(next, 0, 25.0f);
        }
        ControlWindowFall();
        // Read afresh, since the chain above or the window fall may have switched the clip.
        const int now = animationState.current;
        const int nowGroup = animationState.group;
        // A soldier already in a death or impact clip skips the choice and goes on to steps 2 and
        // 3, which let it play out and follow its chain. Without this test a new death would be
        // picked each frame.
        if (!IsDeathPose(now) && !IsBuildingDeath(now) && nowGroup != GANI_IMPACT && nowGroup != GANI_DEAD) {
            ChooseDeathAnimation();
            return;
        }
    }

    // 2. A clip that must play out.
    if (!ended) {
        if (IsBuildingDeath(current) || group == GANI_IMPACT || group == GANI_DEAD) return;
        // Transitions play to their end, except 25, the clip in which a soldier at attention keeps
        // facing the general and which has to give way at once.
        if (group == GANI_TRANS && current != 25) return;
    }

    // 3. The end of a clip that does not loop: its next one.
    if (ended && (!CZRInfantry::GetAnimationData(current).cycle || group == GANI_DEAD)) {
        // The record read is that of the variant the figure plays, so a family can have its own
        // chain. With family 900 and a skeleton that has clip 910, current 10 takes its successor
        // from record 910, not 10.
        const int played = GetFamilyAnimation(current);
        const int next = CZRInfantry::GetAnimationData(played).nextAni;
        ChangeAnimation(next, 0, 25.0f);
        // The tests use the clip that has just ended, not the one started above. These clips need
        // a quarter turn of the soldier himself as they hand over, without a blend, to the next.
        if (current == 85 || current == 86) RotateY(geometry::HALF_PI, 0);
        if (current == ANI_DEAD_FROM_BODY_ON_GROUND) RotateY(-geometry::HALF_PI, 0);
        // The clip that follows 43 runs at 5 frames a second instead of the 25 asked for above, so
        // the speed must be set after the switch.
        if (current == 43) SetAnimationSpeed(5.0f);
        return;
    }
    if (IsDead()) return;

    const int posture = GetPosture();
    const bool canShoot = GetWeaponCount() > 0 && CanShootAnyTarget();
    if (GetCurrentSpeed() != 0.0f) {
        // 4. Moving.
        ChooseMoveAnimation();
    } else if (canShoot && (group == GANI_WAITING || group == GANI_MOV || ended)) {
        // 5. A target to shoot.
        const bool grenade = FirstTargetIsGrenade();
        // Machine gunners outside buildings lie down before they aim, and mortar crews kneel; the
        // others aim from the posture they are in. A posture without an aiming clip goes back to
        // standing first.
        switch (posture) {
            case INFANTRY_PS_STANDING:
                if (IsMachinegunner() && !IsInBuilding())
                    SetPosStatus(INFANTRY_PS_BODY_ON_GROUND, 0);
                else if (IsMortarUnit())
                    SetPosStatus(INFANTRY_PS_KNEE_ON_GROUND, 0);
                else
                    ChangeAnimation(grenade ? 71 : 37, kBlendMs, 25.0f);
                break;
            case INFANTRY_PS_KNEE_ON_GROUND: ChangeAnimation(grenade ? 72 : 39, kBlendMs, 25.0f); break;
            case INFANTRY_PS_BODY_ON_GROUND: ChangeAnimation(grenade ? 73 : 41, kBlendMs, 25.0f); break;
            default: SetPosStatus(INFANTRY_PS_STANDING, 500); break;
        }
    } else if (!canShoot && group != GANI_WAITING && group != GANI_TRANS && (group != GANI_IMPACT || ended) &&
               current != 56 && current != 57) {
        // 6. Nothing to shoot: the posture's waiting clip (a soldier who can shoot keeps aiming).
        const int wait = posture == INFANTRY_PS_STANDING_ON_ALERT ? 7 : posture;
        if (posture >= INFANTRY_PS_STANDING && posture <= INFANTRY_PS_STANDING_ON_ALERT)
            ChangeAnimation(wait, kBlendMs, 25.0f);
    }

    // 7. Aiming low.
    if (HasWeaponTarget(0) && !IsMachinegunner() && !IsMortarUnit()) {
        // Clips 65 and 74 are the level and the low form of the same aim. They swap as the target
        // crosses the muzzle's height, and the id is read again because step 5 may have changed
        // it.
        if (animationState.current == 65 && IsTargetBelowMuzzle())
            ChangeAnimation(74, kBlendMs, 25.0f);
        else if (animationState.current == 74 && !IsTargetBelowMuzzle())
            ChangeAnimation(65, kBlendMs, 25.0f);
    }

    // 8. Turning in place.
    const float turn = InfantryWrapPi(GetHeading() - GetDesiredHeading());
    if (std::fabs(turn) < 0.00001f) {
        // The heading has been reached, so the turning clip gives way to the standing wait. Step 6
        // leaves 56 and 57 alone for this reason.
        if (animationState.current == 56 || animationState.current == 57) ChangeAnimation(0, kBlendMs, 25.0f);
    } else if (animationState.current == 0 && GetCurrentSpeed() == 0.0f && GetPosture() == INFANTRY_PS_STANDING) {
        ChangeAnimation(turn > 0.0f ? 56 : 57, kBlendMs, 25.0f);
    }

    // 9..12. Idle life, attention, sitting, back on one's feet for a goal.
    ChooseIdleLife();

    // 13. Shots and throws at their frames.
    ControlFireFrames();
}

// Collects one choice and its blend time, then starts it at the end. A choice of -1 leaves the
// present clip running.
void C_RTSInfantryUnit::ChooseMoveAnimation() {
    const int current = animationState.current;
    const bool ended = HasAnimationEnded();
    int choice = -1;
    std::int32_t blend = kBlendMs;
    switch (GetPosture()) {
        case INFANTRY_PS_STANDING: {
            // Fence jumps are never cut short.
            if ((current == 150 || current == 151) && !ended) return;
            if (InFormation()) {
                const int move = SelectMoveAnimation(INFANTRY_PS_STANDING);
                if (move != current) choice = move;
            } else if (IsRunFast()) {
                choice = 52;
            } else if ((current == ANI_MOV_WALK || current == ANI_MOV_RUN) && !ended) {
                choice = -1;
            } else {
                // Any one of these reasons makes him run; he walks only when none holds. The
                // branch above keeps a walk or run clip going until it ends, so the gait is not
                // weighed again in mid-stride.
                const bool run = GetCurrentGoalType() == 22 || RemainingPathMeasure() >= tuning.maxDistToWalkAll ||
                                 IsNearestEnemyInRange() ||
                                 WasInCombatWithin(static_cast<std::uint32_t>(tuning.maxTimeWaitBeforeCombatToWalk)) ||
                                 GetMaxSpeed() <= GetCurrentSpeed();
                choice = run ? ANI_MOV_RUN : ANI_MOV_WALK;
                blend = 0;
            }
            if (choice == ANI_MOV_RUN && !IsGeneral()) {
                // A run variation is not a plain run clip, so the test above does not protect it.
                // It is held here until it has ended.
                if (IsRunVariation(current) && !ended) {
                    choice = -1;
                } else if (IsRunVariation(current) || current == ANI_MOV_RUN) {
                    // Variety comes in once he is already running; the first stride is the plain
                    // run. A draw of 61 or more gives the plain run, 21 to 60 clip 59, 1 to 20 one
                    // of 60 to 62, and 0 one of 63 or 64.
                    const int r = RandomInt(0, 100);
                    if (r >= 61)
                        choice = ANI_MOV_RUN;
                    else if (r >= 21)
                        choice = 59;
                    else if (r >= 1)
                        choice = RandomInt(60, 62);
                    else
                        choice = RandomInt(63, 64);
                }
            }
            const int jump = ChooseFenceJump();
            // Tested last so that a jump overrides any gait, formation included, and starts
            // without a blend.
            if (jump >= 0) {
                choice = jump;
                blend = 0;
            }
            break;
        }
        case INFANTRY_PS_KNEE_ON_GROUND:
            // A mortar crew does not move on its knees: it stands up, and the moving clip is
            // chosen once the posture has changed.
            if (IsMortarUnit()) {
                SetPosStatus(INFANTRY_PS_STANDING, 0);
                return;
            }
            if (InFormation()) {
                if (ended) choice = SelectMoveAnimation(INFANTRY_PS_KNEE_ON_GROUND);
            } else if (current == 53 || current == 54) {
                // With 0.34 or more of the path left the crouched movement goes on; nearer the end
                // clip 44 closes it. A remainder of 0.3 switches, 0.5 does not.
                if (RemainingPathMeasure() < 0.34f) {
                    choice = 44;
                    blend = 0;
                }
            } else {
                choice = 43;
                blend = current == 2 ? 0 : kBlendMs;
            }
            break;
        case INFANTRY_PS_BODY_ON_GROUND: choice = 55; break;
        default: SetPosStatus(INFANTRY_PS_STANDING, 500); return;
    }
    if (choice >= 0) ChangeAnimation(choice, blend, 25.0f);
}

// Steps 9 to 12 in order. Steps 9 and 10 use the posture read here, while the later ones ask
// again, because a step before them may have changed it.
void C_RTSInfantryUnit::ChooseIdleLife() {
    const CRTSFrameTicks& ticks = GetFrameTicks();
    const int type = GetUnitType();
    const bool special = type == UNIT_TYPE_GENERAL || type == UNIT_TYPE_MACHINEGUNNER || type == UNIT_TYPE_ANTITANK ||
                         type == UNIT_TYPE_MORTAR;
    const int posture = GetPosture();
    const int current = animationState.current;
    const std::uint32_t now = ClockNow();
    // Unsigned subtraction keeps the interval right when the clock wraps round.
    const std::uint32_t sinceRequest = now - postureRequestTime;

    // 9. Fidgets, a mortar crew's replay, sitting down.
    if (posture == INFANTRY_PS_STANDING && animationState.group == GANI_WAITING) {
        // The tick test thins out the draws, so a fidget stays rare and depends less on the frame
        // rate.
        if (current == 0 && !IsMortarUnit() && ticks.IsTenthTick() && RandomInt(0, 250) == 0) {
            const int fidget = ChooseFidget();
            if (fidget >= 0) ChangeAnimation(fidget, kBlendMs, 25.0f);
        }
        if (IsMortarUnit() && HasAnimationEnded()) {
            // The same clip again: the switch refuses the current id, so it is forgotten first.
            const int saved = animationState.current;
            animationState.current = -1;
            // If the clip cannot start, the saved id is put back; otherwise the state would stay
            // at -1 while the old clip is still shown.
            if (!ChangeAnimation(0, kBlendMs, 25.0f)) animationState.current = saved;
        }
        // Both clocks must pass 40 seconds: the last posture request and the time spent in the
        // waiting group. A soldier who has just stopped walking does not sit down, however old his
        // posture request is.
        if (!special && !IsSittingForbiddenHere() && sinceRequest > kSitAfterMs &&
            now - static_cast<std::uint32_t>(animationState.groupStartTime) > kSitAfterMs && ticks.IsTenthTick() &&
            RandomInt(0, 2400) == 0)
            SetPosStatus(INFANTRY_PS_SITTING_ON_GROUND, 0);
    }

    // 10. Attention near a general.
    const C_RTSInfantryUnit* general = GetClosestGeneral();
    // The pointer is tested first, so the distance counts only while there is a general.
    const bool nearGeneral = general && closestGeneralDistance < kGeneralAttentionDistance;
    if (!HasAIGoals() && !InFormation() && !special &&
        ((posture == INFANTRY_PS_STANDING && animationState.group == GANI_WAITING) ||
         posture == INFANTRY_PS_SITTING_ON_GROUND || posture == INFANTRY_PS_SPEAK) &&
        ticks.IsSecondTick() && nearGeneral)
        SetPosStatus(INFANTRY_PS_STEADY, 0);
    if (GetPosture() == INFANTRY_PS_STEADY) {
        // Attention ends as soon as the general is 10 or more away. While he is near, the soldier
        // keeps turning towards him, but only in clip 25.
        if (!nearGeneral)
            SetPosStatus(INFANTRY_PS_STANDING, 0);
        else if (animationState.current == 25)
            FacePoint(general->GetPositionVector());
    }

    // 11. Standing up after a long sit.
    if (GetPosture() == INFANTRY_PS_SITTING_ON_GROUND && sinceRequest > kSitAfterMs && ticks.IsTenthTick() &&
        RandomInt(0, 800) == 0)
        SetPosStatus(INFANTRY_PS_STANDING, 0);

    // 12. A goal to follow.
    const int p = GetPosture();
    // Step 10 asks for a soldier without goals, so it does not bring him back to attention while
    // he has one to follow.
    if ((p == INFANTRY_PS_STEADY || p == INFANTRY_PS_SITTING_ON_GROUND || p == INFANTRY_PS_STANDING_ON_ALERT ||
         p == INFANTRY_PS_SPEAK) &&
        HasAIGoals())
        SetPosStatus(INFANTRY_PS_STANDING, 500);
}

// Returns the jump clip, or -1 for none. A fence rising 1.2 above the soldier gives 150, one
// rising 0.6 gives 151. The two tests have their own reach, and the full jump wins if both find a
// fence.
int C_RTSInfantryUnit::ChooseFenceJump() {
    vector3<float> d;
    if (!GetWaypointDirection(&d)) return -1;
    // A fence of a metre and more takes the full jump; a lower one the small jump.
    if (HasFenceAhead(d, fenceReach, 1.0f, std::nextafter(1000.0f, 2000.0f))) return 150;
    if (HasFenceAhead(d, smallFenceReach, -FLT_MAX, 1.0f)) return 151;
    return -1;
}

bool C_RTSInfantryUnit::HasFenceAhead(const vector3<float>& direction, float reach, float low, float high) const {
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    const vector3<float>& p = GetPositionVector();
    // Only the map cell at the far end of the reach is searched, so the reach decides when a fence
    // is first noticed.
    const float x = p.x + direction.x * reach, z = p.z + direction.z * reach;
    if (map->GetSizeX() <= 0 || !map->IsInsideMap(x, z)) return false;
    const T_MapCell* cell = map->GetCell(static_cast<int>(x), static_cast<int>(z));
    if (!cell || !cell->HasJumpableElement()) return false;
    for (const CRTSBaseObject* object : cell->objects) {
        CRTSBaseObject::T_ElementEntry entry;
        // Objects without an element entry, those infantry may not jump and those already fallen
        // do not count as fences.
        if (!object || !object->GetElementEntry(&entry) || !entry.saltableInfanteria || object->IsFallen()) continue;
        float top = 0.0f;
        if (!InfantryFenceHit(*object, p, direction, reach, &top)) continue;
        // The height is measured from the soldier's own position, not from the ground at the
        // fence: a top at 3.2 with him at 2.0 gives 1.2. The lower limit is included, the upper is
        // not.
        const float rise = top - p.y;
        if (rise >= low && rise < high) return true;
    }
    return false;
}

// Returns an id with the family base already in it, such as 308 for base 300, or -1 when this draw
// gives no fidget. The caller then leaves the waiting clip alone.
int C_RTSInfantryUnit::ChooseFidget() {
    const int family = modelProfile ? modelProfile->animationFamily : 0;
    int first = 8, last = 17;
    switch (family) {
        case ANI_FAMILY_WWMA: first = 308, last = 311; break;
        case ANI_FAMILY_WWE: first = 608, last = 611; break;
        case ANI_FAMILY_SG: first = 908, last = 917; break;
        case ANI_FAMILY_GEN: first = 3008, last = GetModelNumber() == unit_ids::kBareGeneralModel ? 3016 : 3017; break;
        case ANI_FAMILY_MG: first = 5008, last = 5011; break;
        case ANI_FAMILY_BAZ: first = 7008, last = 7011; break;
        case ANI_FAMILY_PF: first = 8008, last = 8011; break;
        default: break;
    }
    int fidget = RandomInt(first, last);
    // Lighting a cigar and the two halves of a talk need a partner or a prop: never chosen here.
    if (fidget == 10 || fidget == 14 || fidget == 15 || fidget == 910 || fidget == 914 || fidget == 915 ||
        fidget == 3010)
        return -1;
    if (fidget == 3014 && GetModelNumber() == unit_ids::kBareGeneralModel) fidget -= RandomInt(1, 5);
    return fidget;
}

// Fighters have reasons of their own, such as a target or a recent hit. They share the state and
// goal tests below with regulars, engineers and medics; other types do not run fast.
bool C_RTSInfantryUnit::IsRunFast() const {
    const int type = GetUnitType();
    const bool fighter = (type >= 1 && type <= 4) || type == UNIT_TYPE_SPECIAL;
    if (fighter) {
        if (AnyWeaponHasTarget()) return true;
        if (WasHitByForeignerWithin(static_cast<std::uint32_t>(tuning.maxTimeWaitBeforeWoundToRunFast))) return true;
        if (GetCurrentGoalType() == 22 && IsNearestEnemyInRange()) return true;
    }
    if (fighter || type == UNIT_TYPE_INFANTRY_REGULAR || type == UNIT_TYPE_ENGINEER || type == UNIT_TYPE_MEDIC) {
        // States 1 and 2 are enough by themselves; otherwise the current goal must be 4 or 13.
        const int state = GetState();
        if (state == 1 || state == 2) return true;
        const int goal = GetCurrentGoalType();
        return goal == 4 || goal == 13;
    }
    return false;
}
