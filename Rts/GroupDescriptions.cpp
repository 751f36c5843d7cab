// The saved form of the battle's command structure: the unit group (id, ground units, aircraft,
// centre, AI model, army, the stale-centre flag), every group AI model (the common model part, the
// group, the units waiting for a carrier, the carriers), the carrier record and the two compound
// groups (facing, reference point, generals). The army is an identity only (ArmyDescription.cpp).
//
// Units are held by handle and generals by id here, so their lists travel through hand-written
// steps: only units still in the battle are written, and a read that changes who belongs to a
// group keeps both sides of the membership in step (the units list their groups).
#include <algorithm>

#include "Comun/MathDescriptors.h"
#include "Rts/BattleUnits.h"
#include "Rts/CompoundGroup.h"
#include "Rts/DescriptionSteps.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Rts/UnitGroup.h"

namespace {

C_RTSTerrainUnit* AsTerrainUnit(C_RTSBaseUnit* unit) { return dynamic_cast<C_RTSTerrainUnit*>(unit); }

C_RTSBaseUnit* UnitOfId(int id) {
    return RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr()->GetUnit(id) : nullptr;
}

template <class Unit>
bool Contains(const std::vector<Unit*>& units, const Unit* unit) {
    return std::find(units.begin(), units.end(), unit) != units.end();
}

}  // namespace

ZR_CLASS_DESCRIPTION(RTSUnitGroup) {
    using Group = RTSUnitGroup;
    SetClassName("RTSUnitGroup");
    AddMember(&Group::m_id);
    AddMemberDescriptor(std::make_unique<CFunctionStep<Group>>(
        [](const Group& group, CSerializer& archive) {
            std::vector<C_RTSBaseUnit*> units;
            for (const Group::Member& member : group.m_terrain)
                if (C_RTSBaseUnit* unit = Group::Resolve(member)) units.push_back(unit);
            WritePointerList(units, archive);
        },
        [](Group& group, CSerializer& archive) {
            std::vector<C_RTSTerrainUnit*> units;
            for (const Group::Member& member : group.m_terrain)
                if (C_RTSTerrainUnit* unit = AsTerrainUnit(Group::Resolve(member))) units.push_back(unit);
            if (!ReadPointerList(units, archive)) return;
            // The list read, each unit once, with the offsets of those that stay.
            std::vector<Group::Member> members;
            std::vector<C_RTSTerrainUnit*> kept;
            for (C_RTSTerrainUnit* unit : units) {
                if (!unit || Contains(kept, unit)) continue;
                kept.push_back(unit);
                const auto old = std::find_if(group.m_terrain.begin(), group.m_terrain.end(),
                                              [unit](const Group::Member& m) { return m.unit.Refers(unit); });
                if (old != group.m_terrain.end()) {
                    members.push_back(*old);
                } else {
                    members.push_back(Group::Member{RTSUnitHandle(unit), {}});
                    unit->AddGroup(&group);
                }
            }
            for (const Group::Member& member : group.m_terrain) {
                C_RTSTerrainUnit* unit = AsTerrainUnit(Group::Resolve(member));
                if (!unit || Contains(kept, unit)) continue;
                unit->RemoveGroup(&group);
                if (group.m_formation && unit->GetFormation() == group.m_formation.get()) group.m_formation->DropUnit(unit);
            }
            group.m_terrain = std::move(members);
        }));
    AddMemberDescriptor(std::make_unique<CFunctionStep<Group>>(
        [](const Group& group, CSerializer& archive) {
            std::vector<C_RTSBaseUnit*> units;
            for (const Group::Member& member : group.m_air)
                if (C_RTSBaseUnit* unit = Group::Resolve(member)) units.push_back(unit);
            WritePointerList(units, archive);
        },
        [](Group& group, CSerializer& archive) {
            std::vector<C_RTSAirUnit*> units;
            for (const Group::Member& member : group.m_air)
                if (auto* unit = dynamic_cast<C_RTSAirUnit*>(Group::Resolve(member))) units.push_back(unit);
            if (!ReadPointerList(units, archive)) return;
            // Aircraft are listed as often as they were added; nothing else knows of the list.
            group.m_air.clear();
            for (C_RTSAirUnit* unit : units)
                if (unit) group.m_air.push_back(Group::Member{RTSUnitHandle(unit), {}});
        }));
    AddMember(&Group::m_centre);
    AddMember(&Group::m_aiModel);
    AddMember(&Group::m_army);
    AddMember(&Group::m_changed);
}

ZR_CLASS_DESCRIPTION(AI::UnitGroupAIModel) {
    using Model = AI::UnitGroupAIModel;
    SetClassName("AI::UnitGroupAIModel");
    SetTypeName("class AI::UnitGroupAIModel");
    // The common part of every model, on the model that holds it.
    AddMemberDescriptor(std::make_unique<CFunctionStep<Model>>(
        [](const Model& model, CSerializer& archive) {
            CClassDescriptor<AI::UnitAIModel>::GetInstancePtr()->Serialize(const_cast<Model&>(model).GetModelPart(),
                                                                           archive);
        },
        [](Model& model, CSerializer& archive) {
            CClassDescriptor<AI::UnitAIModel>::GetInstancePtr()->Unserialize(model.GetModelPart(), archive);
        }));
    // A model belongs to one group for its life: a stream that names another fails.
    AddMemberDescriptor(std::make_unique<CFunctionStep<Model>>(
        [](const Model& model, CSerializer& archive) {
            ISerializable* const group = model.GetSerializedGroup();
            archive.WritePointer(group);
        },
        [](Model& model, CSerializer& archive) {
            ISerializable* const own = model.GetSerializedGroup();
            ISerializable* read = own;
            archive.ReadPointer(read);
            if (!archive.Failed() && read != own) archive.Fail("a group model is read as the model of another group");
        }));
    AddMemberDescriptor(std::make_unique<CFunctionStep<Model>>(
        [](const Model& model, CSerializer& archive) {
            if (const std::vector<C_RTSBaseUnit*>* units = const_cast<Model&>(model).GetUnitsToCarry())
                WritePointerList(*units, archive);
            else
                WriteEmptyList(archive);
        },
        [](Model& model, CSerializer& archive) {
            if (std::vector<C_RTSBaseUnit*>* units = model.GetUnitsToCarry())
                ReadPointerList(*units, archive);
            else
                ReadEmptyList(archive, "a group model that plans no carriers is read with units to carry");
        }));
    AddMemberDescriptor(std::make_unique<CFunctionStep<Model>>(
        [](const Model& model, CSerializer& archive) {
            static const CSTLSequentialDataDescriptor<std::vector<Model::CarrierInfo>> descriptor;
            if (const std::vector<Model::CarrierInfo>* carriers = const_cast<Model&>(model).GetCarriers())
                descriptor.Serialize(*carriers, archive);
            else
                WriteEmptyList(archive);
        },
        [](Model& model, CSerializer& archive) {
            static const CSTLSequentialDataDescriptor<std::vector<Model::CarrierInfo>> descriptor;
            if (std::vector<Model::CarrierInfo>* carriers = model.GetCarriers())
                descriptor.Unserialize(*carriers, archive);
            else
                ReadEmptyList(archive, "a group model that plans no carriers is read with carriers");
        }));
}

ZR_CLASS_DESCRIPTION(AI::UnitGroupAIModel::CarrierInfo) {
    using Carrier = AI::UnitGroupAIModel::CarrierInfo;
    SetClassName("AI::UnitGroupAIModel::CarrierInfo");
    SetTypeName("struct AI::UnitGroupAIModel::CarrierInfo");
    AddMemberAt<C_RTSBaseUnit*>(+[](Carrier& c) -> C_RTSBaseUnit*& { return c.carrier; },
                                std::make_unique<CTypedPointerDescriptor<C_RTSCarrierVehicleUnit, C_RTSBaseUnit>>());
    AddMemberAt<C_RTSBaseUnit*>(+[](Carrier& c) -> C_RTSBaseUnit*& { return c.carriedGun; },
                                std::make_unique<CTypedPointerDescriptor<C_RTSStaticVehicleUnit, C_RTSBaseUnit>>());
    AddMember(&Carrier::orderPosition);
    AddMember(&Carrier::freePlaces);
}

ZR_CLASS_DESCRIPTION(RTSBaseCompoundGroup) {
    using Group = RTSBaseCompoundGroup;
    // The name the other side knows it by, though the class is in no namespace.
    SetClassName("AI::RTSBaseCompoundGroup");
    SetTypeName("class RTSBaseCompoundGroup");
    AddParent<RTSUnitGroup>();
    // A facing never computed travels as (0, 0, 0); this side holds it as (0, 0, 1) and a flag.
    AddMemberDescriptor(std::make_unique<CFunctionStep<Group>>(
        [](const Group& group, CSerializer& archive) {
            static const CT_Vector3Descriptor descriptor;
            descriptor.Serialize(group.m_directionKnown ? group.m_direction : vector3<float>{0.0f, 0.0f, 0.0f}, archive);
        },
        [](Group& group, CSerializer& archive) {
            static const CT_Vector3Descriptor descriptor;
            vector3<float> direction{};
            descriptor.Unserialize(direction, archive);
            if (archive.Failed()) return;
            group.m_directionKnown = direction.x != 0.0f || direction.y != 0.0f || direction.z != 0.0f;
            group.m_direction = group.m_directionKnown ? direction : vector3<float>{0.0f, 0.0f, 1.0f};
        }));
    AddMember(&Group::m_anchor);
}

IDescriptorBase* RTSBaseCompoundGroup::GetClassDescription() const {
    return CClassDescriptor<RTSBaseCompoundGroup>::GetInstancePtr();
}

ZR_CLASS_DESCRIPTION(RTSCompoundGroup) {
    using Group = RTSCompoundGroup;
    SetClassName("RTSCompoundGroup");
    AddParent<RTSBaseCompoundGroup>();
    // The generals still in the battle, by pointer; a read that changes them links and unlinks
    // them as the group's own operations do, and keeps the offsets of those that stay.
    AddMemberDescriptor(std::make_unique<CFunctionStep<Group>>(
        [](const Group& group, CSerializer& archive) {
            std::vector<C_RTSGeneralUnit*> generals;
            for (int id : group.m_generals)
                if (C_RTSGeneralUnit* general = RTSCasts::GetGeneralUnit(UnitOfId(id))) generals.push_back(general);
            WritePointerList(generals, archive);
        },
        [](Group& group, CSerializer& archive) {
            std::vector<C_RTSGeneralUnit*> generals;
            for (int id : group.m_generals)
                if (auto* general = dynamic_cast<C_RTSGeneralUnit*>(UnitOfId(id))) generals.push_back(general);
            if (!ReadPointerList(generals, archive)) return;
            std::vector<int> ids;
            for (C_RTSGeneralUnit* general : generals)
                if (general && std::find(ids.begin(), ids.end(), general->GetId()) == ids.end())
                    ids.push_back(general->GetId());
            const std::vector<int> before = group.m_generals;
            for (int id : before)
                if (std::find(ids.begin(), ids.end(), id) == ids.end()) group.RTSBaseCompoundGroup::RemoveGeneral(id);
            for (int id : ids) group.RTSBaseCompoundGroup::AddGeneral(id);
            // In the stream's order.
            std::vector<vector3<float>> offsets;
            for (int id : ids) offsets.push_back(group.GetGeneralOffset(id));
            group.m_generals = ids;
            group.m_generalOffsets = std::move(offsets);
        }));
}

IDescriptorBase* RTSCompoundGroup::GetClassDescription() const {
    return CClassDescriptor<RTSCompoundGroup>::GetInstancePtr();
}
