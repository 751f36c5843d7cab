// The saved form of formations: the formation (a unit group's layout over its own fields, then its
// description, levels and placement), the formation descriptions of "Formations.xml" and their
// levels, a formation's levels and their units with travel times.
//
// A formation description is shared by every formation of its type and by their levels: the
// stream carries it whole once and refers back to it after that, but reading never writes into it.
// What a snapshot says of it is read into a private copy, so a peer whose table differs cannot
// change the formations of every other group on this side.
#include <algorithm>
#include <set>

#include "Comun/MathDescriptors.h"
#include "Rts/Ai/Formation.h"
#include "Rts/Ai/FormationInfoManager.h"
#include "Rts/Ai/FormationLevel.h"
#include "Rts/DescriptionSteps.h"
#include "Rts/RTSArmy.h"
#include "Rts/TerrainUnit.h"
#include "Rts/UnitGroup.h"
#include "Services/Log.h"

namespace AI {

void CFormationLevelsDescriptor::Serialize(const std::vector<FormationLevel>& levels, CSerializer& archive) const {
    CContainerSize().Write(levels.size(), archive);
    for (const FormationLevel& level : levels) {
        if (archive.Failed()) return;
        CClassDescriptor<FormationLevel>::GetInstancePtr()->Serialize(level, archive);
    }
}

void CFormationLevelsDescriptor::Unserialize(std::vector<FormationLevel>& levels, CSerializer& archive) const {
    std::uint32_t count = 0;
    if (!CContainerSize().Read(count, archive)) return;
    if (!archive.AcceptCount(count, sizeof(FormationLevel))) return;
    levels.resize(count);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (archive.Failed()) return;
        CClassDescriptor<FormationLevel>::GetInstancePtr()->Unserialize(levels[i], archive);
        if (levels[i].GetIndex() < 0) levels[i].SetIndex(static_cast<int>(i));
    }
}

namespace {

constexpr const char* kSource = "Rts\\Ai\\FormationDescriptions";

// Unit types travel as enumeration codes: the value as an unsigned 32-bit number.
class CUnitTypeListDescriptor final : public IDataDescriptor<std::vector<TipoUnidad>> {
public:
    void Serialize(const std::vector<TipoUnidad>& types, CSerializer& archive) const override {
        m_size.Write(types.size(), archive);
        for (const TipoUnidad& type : types) m_type.Serialize(type, archive);
    }
    void Unserialize(std::vector<TipoUnidad>& types, CSerializer& archive) const override {
        std::uint32_t count = 0;
        if (!m_size.Read(count, archive)) return;
        if (!archive.AcceptCount(count, sizeof(TipoUnidad))) return;
        types.resize(count);
        for (TipoUnidad& type : types) m_type.Unserialize(type, archive);
    }
    using IDescriptor<std::vector<TipoUnidad>>::Serialize;
    using IDescriptor<std::vector<TipoUnidad>>::Unserialize;

private:
    CContainerSize m_size;
    CEnumCodedIntDescriptor m_type;
};

// A pointer to a description held as const: the reader never writes through it.
void WriteDescription(const FormationInfo* description, CSerializer& archive) { archive.WritePointer(description); }
void ReadDescription(const FormationInfo*& description, CSerializer& archive) {
    FormationInfo* read = const_cast<FormationInfo*>(description);
    archive.ReadPointer(read);
    if (!archive.Failed()) description = read;
}

bool SameLevels(const std::vector<FormationLevelInfo>& a, const std::vector<FormationLevelInfo>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const FormationLevelInfo& x, const FormationLevelInfo& y) {
        return x.GetAllowedTypes() == y.GetAllowedTypes() &&
               x.GetDistanceToNextLevel() == y.GetDistanceToNextLevel();
    });
}

bool SameDescription(const FormationInfo& a, const FormationInfo& b) {
    return a.GetType() == b.GetType() && SameLevels(a.GetLevels(), b.GetLevels()) &&
           a.GetExcludedTypes() == b.GetExcludedTypes() && a.GetSupportLevel() == b.GetSupportLevel() &&
           a.GetUnitsPerRowRatio() == b.GetUnitsPerRowRatio() &&
           a.GetInRowDistanceFactor() == b.GetInRowDistanceFactor() &&
           a.GetBetweenRowsDistanceFactor() == b.GetBetweenRowsDistanceFactor() &&
           a.GetRandomFactor() == b.GetRandomFactor();
}

}  // namespace

}  // namespace AI

ZR_CLASS_DESCRIPTION(AI::Formation) {
    using AI::Formation;
    SetClassName("AI::Formation");
    SetTypeName("class AI::Formation");
    // ---- The unit group's layout, over the formation's own fields.
    AddMember(&Formation::m_id);
    AddMemberDescriptor(std::make_unique<CFunctionStep<Formation>>(
        [](const Formation& formation, CSerializer& archive) { WritePointerList(formation.m_units, archive); },
        [](Formation& formation, CSerializer& archive) {
            std::vector<C_RTSTerrainUnit*> units = formation.m_units;
            if (!ReadPointerList(units, archive)) return;
            std::vector<C_RTSTerrainUnit*> kept;
            for (C_RTSTerrainUnit* unit : units)
                if (unit && std::find(kept.begin(), kept.end(), unit) == kept.end()) kept.push_back(unit);
            if (kept == formation.m_units) return;
            // Units the stream leaves out are released as the formation releases them when it goes;
            // the others name the formation and their level once the levels are read too.
            AI::IFormationUnits* access = AI::FormationServices::Units();
            for (C_RTSTerrainUnit* unit : formation.m_units) {
                if (std::find(kept.begin(), kept.end(), unit) != kept.end()) continue;
                access->SetFormation(unit, nullptr, -1);
                access->RestoreAutonomous(unit);
            }
            formation.m_units = std::move(kept);
            Formation* target = &formation;
            archive.AddDeferredAction([target] { target->RelinkUnits(); });
        }));
    AddMemberDescriptor(std::make_unique<CFunctionStep<Formation>>(
        [](const Formation&, CSerializer& archive) { WriteEmptyList(archive); },
        [](Formation&, CSerializer& archive) { ReadEmptyList(archive, "a formation is read with aircraft"); }));
    AddMember(&Formation::m_centre);
    // The formation's own model when it is a group model (ownership never moves on a read).
    AddMemberDescriptor(std::make_unique<CFunctionStep<Formation>>(
        [](const Formation& formation, CSerializer& archive) {
            AI::UnitGroupAIModel* const model = dynamic_cast<AI::UnitGroupAIModel*>(formation.m_model.get());
            archive.WritePointer(model);
        },
        [](Formation& formation, CSerializer& archive) {
            AI::UnitGroupAIModel* const own = dynamic_cast<AI::UnitGroupAIModel*>(formation.m_model.get());
            AI::UnitGroupAIModel* read = own;
            archive.ReadPointer(read);
            if (!archive.Failed() && read != own) archive.Fail("a formation's model is read as another object");
        }));
    AddMember(&Formation::m_army);
    AddMember(&Formation::m_mustRebuild);
    // ---- The formation's own members.
    AddMemberDescriptor(std::make_unique<CFunctionStep<Formation>>(
        [](const Formation& formation, CSerializer& archive) { AI::WriteDescription(formation.m_description, archive); },
        [](Formation& formation, CSerializer& archive) { AI::ReadDescription(formation.m_description, archive); }));
    AddMemberDescriptor(std::make_unique<CFunctionStep<Formation>>(
        [](const Formation& formation, CSerializer& archive) {
            std::vector<AI::FormationLevel>* const levels = formation.m_levels.get();
            archive.WritePointer(levels);
        },
        [](Formation& formation, CSerializer& archive) {
            std::vector<AI::FormationLevel>* const own = formation.m_levels.get();
            std::vector<AI::FormationLevel>* read = own;
            archive.ReadPointer(read);
            if (!archive.Failed() && read != own) archive.Fail("a formation's levels are read as another object");
        }));
    AddMember(&Formation::m_destCentre);
    AddMember(&Formation::m_facing);
    AddMember(&Formation::m_rearPoint);
    AddMember(&Formation::m_orientation);
    AddMember(&Formation::m_minSpeed);
    AddMember(&Formation::m_depth);
    AddMember(&Formation::m_averageProgress);
    // Its place in the compound group is the offset of the group that holds it (zero for a
    // formation that no group holds, which keeps nothing of what it reads).
    AddMemberDescriptor(std::make_unique<CFunctionStep<Formation>>(
        [](const Formation& formation, CSerializer& archive) {
            static const CT_Vector3Descriptor descriptor;
            descriptor.Serialize(formation.m_group ? formation.m_group->GetGroupOffset() : vector3<float>{}, archive);
        },
        [](Formation& formation, CSerializer& archive) {
            static const CT_Vector3Descriptor descriptor;
            vector3<float> offset{};
            descriptor.Unserialize(offset, archive);
            if (!archive.Failed() && formation.m_group) formation.m_group->SetGroupOffset(offset);
        }));
}

ZR_CLASS_DESCRIPTION(AI::FormationInfo) {
    using AI::FormationInfo;
    SetClassName("AI::FormationInfo");
    SetTypeName("class AI::FormationInfo");
    // The members in stream order, written from the description and read into a private copy.
    struct Fields {
        static void Serialize(const FormationInfo& info, CSerializer& archive) {
            static const CEnumCodedIntDescriptor type;
            static const CSTLSequentialDataDescriptor<std::vector<AI::FormationLevelInfo>> levels;
            static const AI::CUnitTypeListDescriptor excluded;
            static const CIntegralDataDescriptor<unsigned int> support;
            static const CFloatingDataDescriptor factor;
            type.Serialize(info.m_type, archive);
            levels.Serialize(info.m_levels, archive);
            excluded.Serialize(info.m_excludedTypes, archive);
            support.Serialize(info.m_supportLevel, archive);
            factor.Serialize(info.m_unitsPerRowRatio, archive);
            factor.Serialize(info.m_inRowDistanceFactor, archive);
            factor.Serialize(info.m_betweenRowsDistanceFactor, archive);
            factor.Serialize(info.m_randomFactor, archive);
        }
        static void Unserialize(FormationInfo& info, CSerializer& archive) {
            static const CEnumCodedIntDescriptor type;
            static const CSTLSequentialDataDescriptor<std::vector<AI::FormationLevelInfo>> levels;
            static const AI::CUnitTypeListDescriptor excluded;
            static const CIntegralDataDescriptor<unsigned int> support;
            static const CFloatingDataDescriptor factor;
            type.Unserialize(info.m_type, archive);
            levels.Unserialize(info.m_levels, archive);
            excluded.Unserialize(info.m_excludedTypes, archive);
            support.Unserialize(info.m_supportLevel, archive);
            factor.Unserialize(info.m_unitsPerRowRatio, archive);
            factor.Unserialize(info.m_inRowDistanceFactor, archive);
            factor.Unserialize(info.m_betweenRowsDistanceFactor, archive);
            factor.Unserialize(info.m_randomFactor, archive);
        }
    };
    AddMemberDescriptor(std::make_unique<CFunctionStep<FormationInfo>>(
        [](const FormationInfo& info, CSerializer& archive) { Fields::Serialize(info, archive); },
        [](FormationInfo& info, CSerializer& archive) {
            FormationInfo copy;
            Fields::Unserialize(copy, archive);
            if (archive.Failed() || AI::SameDescription(copy, info)) return;
            // Once for each description: a peer whose table differs differs in every snapshot.
            static std::set<std::uint64_t> told;
            if (told.insert(info.GetSerialId()).second) {
                ZR_LOG_SRC(LOG_LEVEL_WARNING, AI::kSource, "CClassDescriptor<AI::FormationInfo>::Unserialize",
                           "The formation description \"%s\" read differs from this side's \"%s%s\"; this side's "
                           "is kept",
                           info.GetName().c_str(), AI::FormationInfoManager::kFolder,
                           AI::FormationInfoManager::kFileName);
            }
        }));
}

ZR_CLASS_DESCRIPTION(AI::FormationLevelInfo) {
    using AI::FormationLevelInfo;
    SetClassName("AI::FormationLevelInfo");
    SetTypeName("class AI::FormationLevelInfo");
    AddMemberAt<std::vector<AI::TipoUnidad>>(
        +[](FormationLevelInfo& level) -> std::vector<AI::TipoUnidad>& { return level.m_allowedTypes; },
        std::make_unique<AI::CUnitTypeListDescriptor>());
    AddMember(&FormationLevelInfo::m_distanceToNextLevel);
}

ZR_CLASS_DESCRIPTION(AI::FormationLevel) {
    using AI::FormationLevel;
    SetClassName("AI::FormationLevel");
    SetTypeName("class AI::FormationLevel");
    // The state as an enumeration code; one beyond the four states fails the read.
    AddMemberDescriptor(std::make_unique<CFunctionStep<FormationLevel>>(
        [](const FormationLevel& level, CSerializer& archive) {
            const std::uint32_t code = TDefaultQuantizer<FormationLevel::State>::Quantize(level.m_state);
            archive.CountEnumCode(code);
            archive.WriteValue(code, TDefaultQuantizer<FormationLevel::State>::kMaxCode);
        },
        [](FormationLevel& level, CSerializer& archive) {
            std::uint32_t code = 0;
            if (!archive.ReadValue(code, TDefaultQuantizer<FormationLevel::State>::kMaxCode)) return;
            if (code > FormationLevel::FORMED) {
                archive.Fail("a formation level's state is out of range");
                return;
            }
            level.m_state = static_cast<FormationLevel::State>(code);
        }));
    AddMember(&FormationLevel::m_units);
    AddMember(&FormationLevel::m_slots);
    AddMember(&FormationLevel::m_slotOfUnit);
    AddMember(&FormationLevel::m_arrival);
    AddMemberDescriptor(std::make_unique<CFunctionStep<FormationLevel>>(
        [](const FormationLevel& level, CSerializer& archive) { AI::WriteDescription(level.m_description, archive); },
        [](FormationLevel& level, CSerializer& archive) { AI::ReadDescription(level.m_description, archive); }));
    AddMember(&FormationLevel::m_widest);
    AddMember(&FormationLevel::m_longest);
    AddMember(&FormationLevel::m_randomizer);
    // Nothing written: what the level's operations rely on is checked once it is read. Every unit
    // is one, and every arrival entry names a unit and a place in the unit list (slot choices
    // index it).
    AddMemberDescriptor(std::make_unique<CFunctionStep<FormationLevel>>(
        [](const FormationLevel&, CSerializer&) {},
        [](FormationLevel& level, CSerializer& archive) {
            if (archive.Failed()) return;
            if (std::find(level.m_units.begin(), level.m_units.end(), nullptr) != level.m_units.end()) {
                archive.Fail("a formation level is read with a unit that is none");
                return;
            }
            for (const FormationLevel::UnitAndTime& entry : level.m_arrival) {
                if (entry.unit == nullptr || entry.index >= level.m_units.size()) {
                    archive.Fail("a formation level's arrival entry names no unit of the level");
                    return;
                }
            }
        }));
}

ZR_CLASS_DESCRIPTION(AI::FormationLevel::UnitAndTime) {
    using Entry = AI::FormationLevel::UnitAndTime;
    SetClassName("AI::FormationLevel::UnitAndTime");
    SetTypeName("struct AI::FormationLevel::UnitAndTime");
    AddMember(&Entry::unit);
    AddMember(&Entry::index);
    AddMember(&Entry::time);
}
