// The building objects (one per kind, ids 250..279, shared by every territory where the kind
// stands) and the building table records. Least form until the factions-and-armies issue.
#pragma once

#include <array>
#include <memory>

#include "Comun/Primitives.h"
#include "Manager/Tables/BuildingFixedData.h"
#include "Comun/Vector.h"
#include "Shell/Services/Singleton.h"

// The globe model of one building kind. Least form until the factions-and-armies issue.
class CMANBuilding {
public:
    static constexpr int kFirstCapitalKind = 23;
    static constexpr int kLastCapitalKind = 29;

    explicit CMANBuilding(int kind) : m_kind(kind) {}
    virtual ~CMANBuilding() = default;

    virtual int GetKind() const { return m_kind; }
    bool IsCapitalMonument() const { return m_kind >= kFirstCapitalKind && m_kind <= kLastCapitalKind; }

    const vector3<float>& GetPosition() const { return m_position; }
    void SetPosition(const vector3<float>& position) { m_position = position; }
    // Puts the model where the position says; counted until models are drawn.
    void Refresh() { ++m_refreshes; }
    int GetRefreshCount() const { return m_refreshes; }
    // Half the edge of the model's cube around its position.
    void SetHalfSize(float halfSize) { m_halfSize = halfSize; }
    float GetHalfSize() const { return m_halfSize; }
    // The model's axis-aligned box around its position, scaled by the factor.
    T_BBox8 GetBoundingBox(float scale) const;

private:
    int m_kind;
    vector3<float> m_position{};
    float m_halfSize = 0.05f;
    int m_refreshes = 0;
};

class CMANBuildingManager : public ISingleton<CMANBuildingManager>, public IMANBuildingFixedDataStore {
public:
    static constexpr int kFirstBuildingId = 250;
    static constexpr int kBuildingKinds = 30;

    CMANBuildingManager();
    ~CMANBuildingManager() override;

    // The building object of id 250..279; null with a log line otherwise.
    CMANBuilding* GetBuildingPtr(int buildingId);
    // A zeroed record for id 250..279 stored in slot id - 250 (replacing the one before); null
    // with the log line "ERROR:Indice de edificio en datos fijos fuera de rango" otherwise.
    TF_MANBuilding* CreateMANBuildingFixedDataRecord(std::int32_t buildingId) override;
    // The record of kind 0..29; null outside or before it was made.
    TF_MANBuilding* GetBuildingFixedData(int kind) const;
    // Drops every record.
    void ClearFixedData();

private:
    std::array<std::unique_ptr<CMANBuilding>, kBuildingKinds> m_buildings;
    CMANBuildingFixedDataSlots m_fixedData;
};
