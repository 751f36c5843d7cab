/*
 * Heals wounded soldiers a little each frame, by two routes that share one rate. HealUnit opens a
 * heal interaction with the top goal's unit. Control then runs HealStep, which treats that
 * partner, and BuildingHealStep, which works through the assigned building. Both turn elapsed time
 * into life points with HealAmount and pay experience for them, and more experience raises the
 * rate. The heal interaction's early exits post FINISHED_INTERACTION to the medic himself.
 */
#include "Rts/MedicalUnit.h"

#include <cmath>

#include "Rts/BattleUnits.h"
#include "Rts/Building.h"
#include "Rts/InfantryKindRules.h"
#include "Rts/ObjectManager.h"
#include "Rts/UnitAIModel.h"
#include "Rts/UnitSounds.h"

namespace {

constexpr int kHealedVoice = 622;

// Inside or entering a building, aboard or boarding a vehicle.
bool MedicOutOfReachState(int state) { return state >= 6 && state <= 9; }

// Shared by the target search, the approach and the heal step, so that all three apply the same
// rules about whom a medic may treat.
const infantrykinds::T_CareKind kMedicCare{UNIT_CLASS_INFANTRY, AI::Goal::HEAL_UNIT, &MedicOutOfReachState,
                                           INFANTRY_PS_CURE, "MAX_RANGE_AUTO_HEAL", "AUTO_HEAL_FACTOR"};

// Zero stands for no experience at all, so callers must test for a positive value before dividing.
// With the default of 10, healing 5 points earns 0.5 experience.
float MedicExperienceFactor() {
    const float factor = RTSObjectManager::IsCreated()
                             ? RTSObjectManager::GetInstancePtr()->GetConstants().Get("EXP_FOR_HEALING", 10.0f)
                             : 10.0f;
    // Experience is amount / factor: a factor that is no positive number gives none.
    return std::isfinite(factor) && factor > 0.0f ? factor : 0.0f;
}

}  // namespace

void C_RTSMedicalUnit::PostOwnEvent(int type) { PostEvent(AI::Event(type, this)); }

// Only whole hundreds of experience count: 250 truncates to level 2, and with a healing factor of
// 1 that gives (2 + 2) * 0.5 = 2 points a second.
float C_RTSMedicalUnit::HealRate(float experience, float healingFactor) {
    return (2.0f + std::trunc(experience / 100.0f)) * 0.5f * healingFactor;
}

void C_RTSMedicalUnit::HealUnit() {
    const AI::Goal* goal = TopGoal();
    // The cast leaves null when the goal's object is not a terrain unit.
    C_RTSTerrainUnit* target = goal ? dynamic_cast<C_RTSTerrainUnit*>(goal->object.Get()) : nullptr;
    // Never himself.
    if (target == this) target = nullptr;
    if (!StartInteraction(kInteractionHeal, target, ReadConstant("MAX_DIST_HEAL_START", 2.0f),
                          ReadConstant("MAX_DIST_HEAL_FINISH", 4.0f)))
        PostOwnEvent(AI::Event::FINISHED_INTERACTION);
}

void C_RTSMedicalUnit::HealStep(std::uint32_t elapsedMs) {
    if (GetInteraction().kind != kInteractionHeal) return;
    // The partner is held as an id and looked up again on each step, so no unit pointer is kept
    // between frames.
    C_RTSTerrainUnit* target = infantrykinds::CarePartner(UnitById(GetInteraction().partner), *this, kMedicCare);
    if (!target) {
        PostOwnEvent(AI::Event::FINISHED_INTERACTION);
        return;
    }
    // Out of reach heals nobody.
    if (!infantrykinds::CareRangeStep(*this, *target, GetInteraction().value, GetInteraction().value2, kMedicCare))
        return;
    const vector3<float>& at = GetPositionVector();
    const int current = GetCurrentAnimation();
    // Life is given only while one of these two animations plays; in any other the interaction
    // stays open but heals nothing.
    if (current != 271 && current != 274) return;
    const float amount = HealAmount(elapsedMs);
    target->ModifyLife(amount, this, &at);
    if (const float factor = MedicExperienceFactor(); factor > 0.0f) AddExperience(amount / factor);
    if (target->GetLife() >= 100.0f) RTSUnitSounds::PlayLocalVoice(*this, kHealedVoice, kHealedVoice + 2);
}

// Scales by the frame's milliseconds, so healing doesn't depend on frame rate: 2 points a second
// over 500 ms gives 1 point.
float C_RTSMedicalUnit::HealAmount(std::uint32_t elapsedMs) const {
    return HealRate(GetExperience(), ReadConstant("HEALING_FACTOR", 1.0f)) * static_cast<float>(elapsedMs) / 1000.0f;
}

void C_RTSMedicalUnit::BuildingHealStep(std::uint32_t elapsedMs) {
    if (!IsInBuilding() || !RTSObjectManager::IsCreated()) return;
    C_RTSBuilding* place = GetAssignedBuilding();
    if (!place) return;
    // The building picks the most wounded of its occupants.
    const float amount = HealAmount(elapsedMs);
    // Experience is earned only when the building reports that it healed somebody.
    if (!place->HealMostWounded(amount, this)) return;
    if (const float factor = MedicExperienceFactor(); factor > 0.0f) AddExperience(amount / factor);
}

void C_RTSMedicalUnit::ApproachInteraction() {
    const AI::Goal* goal = TopGoal();
    if (!goal || !goal->object.Get()) return;
    // Ends the interaction rather than letting the infantry code walk towards a unit that can't be
    // treated where it is.
    if (infantrykinds::IsGoalUnitOutOfReach(goal, kMedicCare)) {
        PostOwnEvent(AI::Event::FINISHED_INTERACTION);
        return;
    }
    C_RTSInfantryUnit::ApproachInteraction();
}

C_RTSBaseUnit* C_RTSMedicalUnit::GetUnitForInteraction() const {
    return infantrykinds::FindUnitToCare(*this, kMedicCare, static_cast<int>(ReadConstant(kMedicCare.rangeName, 20.0f)),
                                         ReadConstant(kMedicCare.factorName, 0.7f));
}

void C_RTSMedicalUnit::Control(std::uint32_t elapsedMs) {
    C_RTSInfantryUnit::Control(elapsedMs);
    HealStep(elapsedMs);
    BuildingHealStep(elapsedMs);
}
