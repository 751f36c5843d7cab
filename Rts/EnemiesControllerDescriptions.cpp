// The saved form of a unit's multiple-enemies controller: its unit, one target record per weapon,
// the weapon count (the weapon records themselves stay the reader's), the enemies in range, one
// flag per unit and the nearest entry. The unit, the number of weapons and the flags' extent are
// the reader's own set-up: a stream that says otherwise is refused before anything is resized. The
// entries travel without the unit each stands for; the read restores it from the flags.
#include "Comun/MathDescriptors.h"
#include "Rts/BaseUnit.h"
#include "Rts/EnemiesController.h"
#include "Rts/ModelDescriptorParts.h"

namespace {

using Controller = CRTSMultipleEnemysController;
using modeldesc::CBoundedSequenceDescriptor;
using modeldesc::CMemberStep;
using modeldesc::CObjectHandleDescriptor;

template <class S>
std::unique_ptr<IDataDescriptor<S>> SameCountAsHeld(const char* what) {
    return std::make_unique<CBoundedSequenceDescriptor<S>>(0xFFFFFFFFu, what,
                                                           CBoundedSequenceDescriptor<S>::EBound::SameAsHeld);
}

}  // namespace

ZR_CLASS_DESCRIPTION(CRTSMultipleEnemysController::MECtargetData) {
    SetClassName("RTSMultipleEnemysController::MECtargetData");
    SetTypeName("struct CRTSMultipleEnemysController::MECtargetData");
    AddMemberAt<RTSObjectHandle>(+[](Controller::MECtargetData& t) -> RTSObjectHandle& { return t.target; },
                                 std::make_unique<CObjectHandleDescriptor>());
    AddMember(&Controller::MECtargetData::position);
    AddMember(&Controller::MECtargetData::distance);
    AddMember(&Controller::MECtargetData::assigned);
    AddMember(&Controller::MECtargetData::canShoot);
}

ZR_CLASS_DESCRIPTION(CRTSMultipleEnemysController::MECenemyInRangeData) {
    SetClassName("CRTSMultipleEnemysController::MECenemyInRangeData");
    SetTypeName("struct CRTSMultipleEnemysController::MECenemyInRangeData");
    AddMemberAt<RTSObjectHandle>(+[](Controller::MECenemyInRangeData& e) -> RTSObjectHandle& { return e.enemy; },
                                 std::make_unique<CObjectHandleDescriptor>());
    AddMember(&Controller::MECenemyInRangeData::distance);
    AddMember(&Controller::MECenemyInRangeData::attackable);
}

// The weapon's id and last shot time stay the reader's.
ZR_CLASS_DESCRIPTION(CRTSMultipleEnemysController::MECweaponData) {
    SetClassName("RTSMultipleEnemysController::MECweaponData");
    SetTypeName("struct CRTSMultipleEnemysController::MECweaponData");
}

ZR_CLASS_DESCRIPTION(CRTSMultipleEnemysController) {
    SetClassName("CRTSMultipleEnemysController");
    SetTypeName("class CRTSMultipleEnemysController");
    AddMemberDescriptor(std::make_unique<CMemberStep<Controller>>(
        +[](const Controller& c, CSerializer& archive) { archive.WritePointer(c.owner); },
        +[](Controller& c, CSerializer& archive) {
            modeldesc::ReadSameObject(c.owner, archive, "an enemies controller is read as another unit's");
        }));
    // Both are indexed by weapon: their length is the unit's weapon count.
    AddMemberAt<std::vector<Controller::MECtargetData>>(
        +[](Controller& c) -> std::vector<Controller::MECtargetData>& { return c.targets; },
        SameCountAsHeld<std::vector<Controller::MECtargetData>>("the weapons' targets"));
    AddMemberAt<std::vector<Controller::MECweaponData>>(
        +[](Controller& c) -> std::vector<Controller::MECweaponData>& { return c.weapons; },
        SameCountAsHeld<std::vector<Controller::MECweaponData>>("the weapons"));
    AddMemberAt<std::vector<Controller::MECenemyInRangeData>>(
        +[](Controller& c) -> std::vector<Controller::MECenemyInRangeData>& { return c.enemiesInRange; },
        std::make_unique<CBoundedSequenceDescriptor<std::vector<Controller::MECenemyInRangeData>>>(
            Controller::kMaxSavedFlags, "the enemies in range"));
    AddMemberDescriptor(std::make_unique<CMemberStep<Controller>>(
        nullptr, +[](Controller& c, CSerializer&) { c.MendAfterEntriesRead(); }));
    AddMemberAt<std::vector<bool>>(+[](Controller& c) -> std::vector<bool>& { return c.enemyFlags; },
                                   std::make_unique<CBoundedSequenceDescriptor<std::vector<bool>>>(
                                       Controller::kMaxSavedFlags, "the units' in-range flags"));
    // An index the list does not reach reads as none.
    AddMemberDescriptor(std::make_unique<CMemberStep<Controller>>(
        +[](const Controller& c, CSerializer& archive) { archive.WriteValue(c.nearestEnemyIndex, 0xFFFFFFFFu); },
        +[](Controller& c, CSerializer& archive) {
            std::uint32_t code = 0;
            if (archive.ReadValue(code, 0xFFFFFFFFu)) c.nearestEnemyIndex = code < c.enemiesInRange.size() ? code : Controller::kNoEnemy;
            if (!archive.Failed()) c.RestoreEntrySources();
        }));
}
