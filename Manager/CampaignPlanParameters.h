// Planner parameters that stand for campaign objects: an army (with the AI resource that stands
// for it in its faction's pool, when there is one) and a territory. Neither owns what it points at.
#pragma once

#include <string>

#include "Ai/Parameter.h"

class CMANArmy;
class C_MANTerritory;

namespace AI {

class AIResource;
class CMANArmyAIResource;

class CMANArmyParameter final : public CPointerParameter<CMANArmy> {
public:
    // How a parameter becomes a script global: the script bindings, a layer above, fill it in.
    using ScriptExport = void (*)(CMANArmyParameter* parameter);
    static void SetScriptExport(ScriptExport exporter);

    CMANArmyParameter(std::string name, CMANArmy* army);
    // A resource of another kind counts as none.
    CMANArmyParameter(std::string name, CMANArmy* army, AIResource* resource);
    CParameter* Clone() const override { return new CMANArmyParameter(*this); }
    void ExportToScript() override;
    void Print() const override;
    std::ostream& Write(std::ostream& stream) const override;
    bool HasResource() const override { return m_resource != nullptr; }
    void Lock() override;
    void Unlock() override;
    // Both stand for the army with the same id; false against another kind.
    bool Equals(const CParameter& other) const override;
    // With a resource: the army while the resource is valid. Without: the army while the faction
    // of the nation it had when the parameter was made still counts it among its armies.
    CMANArmy* GetPointer() override;

    CMANArmyAIResource* GetResource() const { return m_resource; }
    int GetArmyId() const { return m_armyId; }
    int GetNation() const { return m_nation; }

private:
    CMANArmyAIResource* m_resource = nullptr;
    // Kept when made: printing and comparing never read an army that may have gone.
    int m_armyId = -1;
    int m_nation = -1;
};

class CMANTerritoryParameter final : public CPointerParameter<C_MANTerritory> {
public:
    using ScriptExport = void (*)(CMANTerritoryParameter* parameter);
    static void SetScriptExport(ScriptExport exporter);

    CMANTerritoryParameter(std::string name, C_MANTerritory* territory);
    CParameter* Clone() const override { return new CMANTerritoryParameter(*this); }
    void ExportToScript() override;
    void Print() const override;
    std::ostream& Write(std::ostream& stream) const override;
    bool HasResource() const override { return false; }
    bool Equals(const CParameter& other) const override;
    C_MANTerritory* GetPointer() override { return m_pointer; }
    int GetTerritoryId() const { return m_territoryId; }

private:
    int m_territoryId = 0;
};

}  // namespace AI
