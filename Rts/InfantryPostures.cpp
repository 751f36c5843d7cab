// A soldier's posture requests and the transitions that carry them out, the clip switch, the
// speed of each posture, the choice of walk, run and crawl, and the death by the shot's bearing.
#include <cmath>

#include "Rts/InfantryUnit.h"
#include "Rts/UnitStatus.h"
#include "Services/Log.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// Transitions start with the blend out of the posture's own waiting clip at 0, else this.
constexpr std::int32_t kBlendMs = 250;
// A move clip of the same group is kept this long before another is chosen.
constexpr std::uint32_t kMoveClipHoldMs = 1500;

// The waiting clip of a posture: 0..5 their own, 6 the alert one.
int WaitingAnimationOf(int posture) {
    if (posture >= INFANTRY_PS_STANDING && posture <= INFANTRY_PS_SITTING_ON_GROUND) return posture;
    // Clip 7 is also the one ChooseTransition starts to bring a standing soldier on alert.
    if (posture == INFANTRY_PS_STANDING_ON_ALERT) return 7;
    return -1;
}

}  // namespace

// Only files a request: true means it was passed to the network or is now the pending one.
// ControlPosture changes the posture itself later.
bool C_RTSInfantryUnit::SetPosStatus(int posture, int maxDelayMs) {
    // Outside input reaches here from scripts and messages: a posture the tables do not know is
    // refused rather than stored.
    if (posture < INFANTRY_PS_STANDING || posture >= INFANTRY_PS_COUNT) {
        ZR_LOG(LOG_LEVEL_WARNING, "C_RTSInfantryUnit::SetPosStatus", "Unit %d: posture %d refused", GetId(), posture);
        return false;
    }
    if (!StateAllowsPostureChange() || IsGeneral()) return false;
    // Asking for the posture he already has cancels a pending one: a standing soldier told to
    // kneel and then to stand before he has begun stays standing.
    if (posture == GetPosture()) {
        requestedPosture = posture;
        return false;
    }
    // A machinegunner does not kneel and a mortar soldier does not lie down; each gets the nearest
    // posture up, without delay. The substitute can equal the pending request, which is why that
    // comparison comes afterwards.
    if (IsMachinegunner() && posture == INFANTRY_PS_KNEE_ON_GROUND) {
        posture = INFANTRY_PS_STANDING;
        maxDelayMs = 0;
    } else if (IsMortarUnit() && posture == INFANTRY_PS_BODY_ON_GROUND) {
        posture = INFANTRY_PS_KNEE_ON_GROUND;
        maxDelayMs = 0;
    }
    if (posture == requestedPosture) return false;
    // Once the network has taken the request, nothing is stored here.
    if (SendPostureToNetwork(posture)) return true;
    return RequestPosture(posture, maxDelayMs);
}

bool C_RTSInfantryUnit::RequestPosture(int posture, int maxDelayMs) {
    // A repeated request keeps its first delay and start time, so asking again each frame does not
    // put the change off.
    if (posture == requestedPosture) return true;
    requestedPosture = posture;
    // The random delay lets soldiers given the same order move at different moments.
    postureDelay = maxDelayMs > 0 ? RandomInt(0, maxDelayMs) : 0;
    postureRequestTime = ClockNow();
    return true;
}

// Picks the clip that leads out of the posture of the clip now playing, which may differ from
// GetPosture. Where no direct clip exists the answer leads to another posture first: a steady
// soldier gets 26 whatever is asked. ControlPosture compares again on later calls and goes on from
// there. -1 means no clip fits.
int C_RTSInfantryUnit::ChooseTransition(int request, std::int32_t* blendMs) {
    const int c = animationState.current;
    const int from = CZRInfantry::GetAnimationData(c).groupPos;
    const bool inOwnWait = c == WaitingAnimationOf(from);
    const bool movingClip = animationState.group == GANI_MOV;
    *blendMs = inOwnWait ? 0 : kBlendMs;
    switch (from) {
        case INFANTRY_PS_STANDING:
            switch (request) {
                case INFANTRY_PS_STEADY: return 25;
                // A soldier on the move goes straight into the crouched run, clip 54; mortar
                // soldiers and generals use 27 even then.
                case INFANTRY_PS_KNEE_ON_GROUND: return movingClip && !IsMortarUnit() && !IsGeneral() ? 54 : 27;
                case INFANTRY_PS_BODY_ON_GROUND:
                    if (GetCurrentSpeed() != 0.0f) {
                        *blendMs = 0;
                        return 29;
                    }
                    return 45;
                case INFANTRY_PS_SITTING_ON_GROUND: return 33;
                case INFANTRY_PS_STANDING_ON_ALERT: *blendMs = kBlendMs; return 7;
                case INFANTRY_PS_CURE: {
                    const int patient = GetPatientPosture();
                    // Without a patient there is no clip to play, and ControlPosture then adopts
                    // the posture directly.
                    if (patient < 0) return -1;
                    return patient == INFANTRY_PS_BODY_ON_GROUND || patient == INFANTRY_PS_SITTING_ON_GROUND ? 273 : 270;
                }
                case INFANTRY_PS_REPAIR: return RandomInt(0, 1) == 0 ? 253 : 250;
                case INFANTRY_PS_SPEAK: return 14;
                default: return -1;
            }
        case INFANTRY_PS_STEADY: return 26;
        case INFANTRY_PS_KNEE_ON_GROUND:
            if (request == INFANTRY_PS_STANDING) return movingClip ? 51 : 28;
            if (request == INFANTRY_PS_BODY_ON_GROUND) {
                if (movingClip) {
                    *blendMs = 0;
                    return 29;
                }
                return 35;
            }
            return 28;
        case INFANTRY_PS_BODY_ON_GROUND: return request == INFANTRY_PS_KNEE_ON_GROUND ? 36 : 30;
        case INFANTRY_PS_SITTING_ON_GROUND: return 34;
        case INFANTRY_PS_STANDING_ON_ALERT:
        case INFANTRY_PS_SPEAK: *blendMs = kBlendMs; return 0;
        // Clip 274 has its own way out, 275, and other curing clips leave by 272. Repairing
        // follows the same pattern with 254, 255 and 252.
        case INFANTRY_PS_CURE: *blendMs = kBlendMs; return c == 274 ? 275 : 272;
        case INFANTRY_PS_REPAIR: *blendMs = kBlendMs; return c == 254 ? 255 : 252;
        default: return -1;
    }
}

// Compares the playing clip's posture with the request and starts a transition while they differ.
// Speaking is given up as soon as the current action is no longer 3.
void C_RTSInfantryUnit::ControlPosture() {
    if (GetPosture() == INFANTRY_PS_SPEAK && GetCurrentAction() != 3) SetPosStatus(INFANTRY_PS_STANDING, 0);
    const int c = animationState.current;
    if (requestedPosture == CZRInfantry::GetAnimationData(c).groupPos) {
        SetPosture(requestedPosture);
        return;
    }
    const int group = animationState.group;
    // Transition, impact and death clips are not interrupted; the request waits until another
    // group plays.
    if (group == GANI_TRANS || group == GANI_IMPACT || group == GANI_DEAD) return;
    if (IsMortarUnit() && c >= 8 && c <= 11) return;
    if (IsEngineer() && (c == 259 || c == 260)) return;
    // With a delay of 300 and a request made at 1000, the transition starts at 1300 at the
    // earliest.
    if (ClockNow() - postureRequestTime < static_cast<std::uint32_t>(postureDelay)) return;
    std::int32_t blend = kBlendMs;
    const int transition = ChooseTransition(requestedPosture, &blend);
    // A figure that cannot start the transition keeps the soldier as he was; the request stays
    // and is tried again. Without a figure there is nothing to wait for.
    if (transition >= 0 && !ChangeAnimation(transition, blend, 25.0f) && figure) return;
    // The posture counts as changed when the transition starts, not when its clip ends.
    SetPosture(requestedPosture);
}

bool C_RTSInfantryUnit::ChangeAnimation(int id, std::int32_t blendMs, float rate) {
    // False here also covers a missing figure, so ControlPosture checks the figure separately
    // before it decides to wait.
    if (!figure) return false;
    static const T_InfantryModelProfile kNoProfile{};
    const T_InfantryModelProfile& profile = modelProfile ? *modelProfile : kNoProfile;
    return CZRInfantry::GetInstancePtr()->ChangeAnimation(id, blendMs, rate, *figure, animationState, profile);
}

// Speed is a share of the maximum that depends on the clip as well: standing, clip 52 is the fast
// run; crouched, 53 is the walk and any other clip counts as the run.
float C_RTSInfantryUnit::GetPostureSpeed(int posture, int animation) const {
    const float base = GetMaxSpeed();
    switch (posture) {
        case INFANTRY_PS_STANDING:
            if (animation == ANI_MOV_WALK) return tuning.factorWalk * base;
            if (animation == 52) return tuning.factorRunFast * base;
            return base;
        case INFANTRY_PS_KNEE_ON_GROUND:
            return (animation == 53 ? tuning.factorWalkCrouched : tuning.factorRunCrouched) * base;
        case INFANTRY_PS_BODY_ON_GROUND: return tuning.factorMovBodyOnGround * base;
        default: return base;
    }
}

int C_RTSInfantryUnit::SelectMoveAnimation(int kind) const {
    const float v = GetCurrentSpeed();
    const float m = GetMaxSpeed();
    int choice = animationState.current;
    switch (kind) {
        case INFANTRY_PS_STANDING:
            if (v == 0.0f)
                choice = ANI_WAITING_STANDING_BY_DEFAULT;
            else if (std::fabs(m - v) > std::fabs(tuning.factorWalk * m - v))
                choice = ANI_MOV_WALK;
            else if (std::fabs(m - v) < std::fabs(tuning.factorRunFast * m - v))
                choice = ANI_MOV_RUN;
            else
                choice = 52;
            break;
        case INFANTRY_PS_KNEE_ON_GROUND:
            if (v == 0.0f)
                choice = 2;
            else
                choice = std::fabs(tuning.factorRunCrouched * m - v) > std::fabs(tuning.factorWalkCrouched * m - v) ? 53
                                                                                                                     : 54;
            break;
        case INFANTRY_PS_BODY_ON_GROUND: choice = v == 0.0f ? 3 : 55; break;
        default: return animationState.current;
    }
    if (choice == animationState.current) return choice;
    // The hold keeps a speed near a boundary from flipping between clips. A choice from another
    // group takes effect at once.
    if (GetAnimationGroupOf(choice) == animationState.group &&
        ClockNow() - static_cast<std::uint32_t>(animationState.startTime) <= kMoveClipHoldMs)
        return animationState.current;
    return choice;
}

int C_RTSInfantryUnit::GetShotDeathAnimation() const {
    vector3<float> source{};
    if (!GetLastHitPoint(&source)) return 95;
    const vector3<float>& p = GetPositionVector();
    // The angle is measured from +z towards +x, like the heading. Facing 0 with the source at +x
    // gives 1.57, which lies between 45 and 135 degrees and is positive, so clip 97; at -x it is
    // 96. Front, rear and each side cover 90 degrees, and an unknown source counts as the front.
    const float bearing = std::atan2(source.x - p.x, source.z - p.z);
    const float d = InfantryWrapPi(bearing - GetHeading());
    if (std::fabs(d) < kPi * 0.25f) return 95;
    if (std::fabs(d) < 2.3561945f) return d < 0.0f ? 96 : 97;
    return ANI_DEAD_DUE_TO_REAR_SHOT;
}
