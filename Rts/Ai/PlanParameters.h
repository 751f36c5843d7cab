// Planner parameters that stand for battle objects: a formation, an order, a building, a unit
// group, a unit, an AI group request, a zone connection. Ids are kept when the parameter is made,
// so printing and comparing never read an object that may have gone.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Ai/Parameter.h"
#include "Rts/Ai/AIGroups.h"

class C_RTSBaseUnit;
class C_RTSBuilding;
class RTSArmy;
class RTSUnitGroup;
struct lua_State;

namespace AI {

class CRTSUnitAIResource;
class CZoneConnection;
class Formation;
struct Order;

class CFormationParameter final : public CPointerParameter<Formation> {
public:
    CFormationParameter(std::string name, Formation* formation);
    CParameter* Clone() const override { return new CFormationParameter(*this); }
    void ExportToScript() override;
    void Print() const override;
    std::ostream& Write(std::ostream& stream) const override;
    bool HasResource() const override { return false; }
    // The two formations hold the same units.
    bool Equals(const CParameter& other) const override;
    // The formation while its army still holds it in one of its compound groups.
    Formation* GetPointer() override;

private:
    Formation* Live() const;
    RTSArmy* m_army;
    int m_formationId;
};

class COrderParameter final : public CPointerParameter<Order> {
public:
    COrderParameter(std::string name, Order* order) : CPointerParameter(std::move(name), order) {}
    CParameter* Clone() const override { return new COrderParameter(*this); }
    void ExportToScript() override;
    void Print() const override;
    // Orders write nothing.
    std::ostream& Write(std::ostream& stream) const override { return stream; }
    bool HasResource() const override { return false; }
    bool Equals(const CParameter& other) const override;
    // Null (with a trace) for an order whose type is out of range.
    Order* GetPointer() override;
};

class CRTSBuildingParameter final : public CPointerParameter<C_RTSBuilding> {
public:
    CRTSBuildingParameter(std::string name, C_RTSBuilding* building);
    CParameter* Clone() const override { return new CRTSBuildingParameter(*this); }
    void ExportToScript() override;
    void Print() const override;
    std::ostream& Write(std::ostream& stream) const override;
    bool HasResource() const override { return false; }
    bool Equals(const CParameter& other) const override;
    C_RTSBuilding* GetPointer() override { return m_pointer; }

private:
    int m_buildingId;
};

// Owns its group; clones share it, and the last one deletes it.
class CRTSUnitGroupParameter final : public CPointerParameter<RTSUnitGroup> {
public:
    CRTSUnitGroupParameter(std::string name, RTSUnitGroup* group);
    // A copy of the group (what scripts hand in stays theirs).
    CRTSUnitGroupParameter(std::string name, const RTSUnitGroup& group);
    CParameter* Clone() const override { return new CRTSUnitGroupParameter(*this); }
    void ExportToScript() override;
    void Print() const override;
    std::ostream& Write(std::ostream& stream) const override;
    bool HasResource() const override { return !m_resources.empty(); }
    void Lock() override;
    void Unlock() override;
    bool Equals(const CParameter& other) const override;
    RTSUnitGroup* GetPointer() override { return m_pointer; }
    void AddUnit(C_RTSBaseUnit* unit, CRTSUnitAIResource* resource);
    const std::vector<CRTSUnitAIResource*>& GetResources() const { return m_resources; }

private:
    std::shared_ptr<RTSUnitGroup> m_group;
    std::vector<CRTSUnitAIResource*> m_resources;
};

class CRTSUnitParameter final : public CPointerParameter<C_RTSBaseUnit> {
public:
    CRTSUnitParameter(std::string name, C_RTSBaseUnit* unit, CRTSUnitAIResource* resource = nullptr);
    CParameter* Clone() const override { return new CRTSUnitParameter(*this); }
    void ExportToScript() override;
    void Print() const override;
    std::ostream& Write(std::ostream& stream) const override;
    bool HasResource() const override { return m_resource != nullptr; }
    void Lock() override;
    void Unlock() override;
    bool Equals(const CParameter& other) const override;
    // With a resource: the unit while the resource is valid. Without: while the army of the
    // nation it had still lists it.
    C_RTSBaseUnit* GetPointer() override;
    int GetUnitId() const { return m_unitId; }

private:
    CRTSUnitAIResource* m_resource;
    int m_nation;
    int m_unitId;
};

// Holds a copy of the group it is given (the script's object may go first), and each clone a copy
// of its own: every group is freed once, by the parameter holding it.
class CRTSAIGroupParameter final : public CPointerParameter<RTSAIGroup> {
public:
    CRTSAIGroupParameter(std::string name, const RTSAIGroup* group);
    CRTSAIGroupParameter(const CRTSAIGroupParameter& other);
    CRTSAIGroupParameter& operator=(const CRTSAIGroupParameter&) = delete;
    ~CRTSAIGroupParameter() override;
    CParameter* Clone() const override { return new CRTSAIGroupParameter(*this); }
    void ExportToScript() override;
    void Print() const override;
    std::ostream& Write(std::ostream& stream) const override;
    bool HasResource() const override { return false; }
    // Equal unit-type tables, entry by entry.
    bool Equals(const CParameter& other) const override;
    RTSAIGroup* GetPointer() override { return m_pointer; }
};

class CZoneConnectionParameter final : public CPointerParameter<CZoneConnection> {
public:
    CZoneConnectionParameter(std::string name, CZoneConnection* connection)
        : CPointerParameter(std::move(name), connection) {}
    CParameter* Clone() const override { return new CZoneConnectionParameter(*this); }
    void ExportToScript() override;
    void Print() const override;
    std::ostream& Write(std::ostream& stream) const override;
    bool HasResource() const override { return false; }
    bool Equals(const CParameter& other) const override;
    CZoneConnection* GetPointer() override { return m_pointer; }
};

// The script classes of every battle kind with their pointer bases (and the value kinds' when
// not bound yet). Once per state, after the battle objects' classes.
void RegisterPlanParameterScriptBindings(lua_State* state);

}  // namespace AI
