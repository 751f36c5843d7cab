// The campaign buildings: one building object per kind (ids 250..279, shared by every territory
// where the kind stands), the building table records, the capital monuments on their territories
// and the small tests the interface and the scripts ask of a kind.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "Comun/Primitives.h"
#include "Comun/Vector.h"
#include "Manager/Tables/BuildingFixedData.h"
#include "Services/Singleton.h"

// The globe object of one building kind. Headless: its model is a cube around its position, so the
// placement, the squares it covers and the picking work without a renderer. Its description holds
// the fixed-data record alone; the globe object itself is not described.
class CMANBuilding : public CSerializable<CMANBuilding> {
public:
    static constexpr int kFirstHeadquartersKind = 16;
    static constexpr int kLastHeadquartersKind = 22;
    static constexpr int kFirstCapitalKind = 23;
    static constexpr int kLastCapitalKind = 29;
    static constexpr float kModelScale = 0.012f;

    explicit CMANBuilding(int kind) : CMANBuilding(250 + kind, kind) {}
    CMANBuilding(int modelNumber, int kind) : m_modelNumber(modelNumber), m_kind(kind) {}
    virtual ~CMANBuilding() = default;
    CMANBuilding(const CMANBuilding&) = delete;
    CMANBuilding& operator=(const CMANBuilding&) = delete;

    virtual int GetKind() const { return m_kind; }
    virtual void SetFixedRecord(TF_MANBuilding* record) { m_fixedRecord = record; }
    // The plain draw; a monument draws its base as well.
    virtual void DrawBase() { ++m_draws; }
    void Draw() { DrawBase(); }

    TF_MANBuilding* GetFixedRecord() const { return m_fixedRecord; }
    int GetModelNumber() const { return m_modelNumber; }
    bool IsHeadquarters() const { return m_kind >= kFirstHeadquartersKind && m_kind <= kLastHeadquartersKind; }
    bool IsCapitalMonument() const { return m_kind >= kFirstCapitalKind && m_kind <= kLastCapitalKind; }

    const vector3<float>& GetPosition() const { return m_position; }
    void SetPosition(const vector3<float>& position) { m_position = position; }
    // The scene object's move: shifts the position by the offset.
    void Move(const vector3<float>& offset);
    // Puts the model where the position says; counted until models are drawn.
    void Refresh() { ++m_refreshes; }
    int GetRefreshCount() const { return m_refreshes; }
    int GetDrawCount() const { return m_draws; }
    // Half the edge of the model's cube around its position.
    void SetHalfSize(float halfSize) { m_halfSize = halfSize; }
    float GetHalfSize() const { return m_halfSize; }
    void SetModelScale(float scale) { m_modelScale = scale; }
    float GetModelScale() const { return m_modelScale; }
    // The model's axis-aligned box around its position, scaled by the factor.
    T_BBox8 GetBoundingBox(float scale) const;
    // The ray against the model's box; the hit point goes to *point.
    bool IntersectRay(const T_Ray& ray, vector3<float>* point) const;

protected:
    int m_draws = 0;

private:
    friend class CClassDescriptor<CMANBuilding>;

    int m_modelNumber;
    int m_kind;
    TF_MANBuilding* m_fixedRecord = nullptr;  // the manager's record of the kind, not owned
    vector3<float> m_position{};
    float m_halfSize = 0.05f;
    float m_modelScale = kModelScale;
    int m_refreshes = 0;
};

ZR_DECLARE_CLASS_DESCRIPTION(CMANBuilding);

// A capital monument: the monument on its base is drawn in a pass of its own.
class CMANCapitalBuilding : public CMANBuilding {
public:
    CMANCapitalBuilding(int modelNumber, int kind) : CMANBuilding(modelNumber, kind) {}
    void DrawBase() override;
    int GetBaseDrawCount() const { return m_baseDraws; }
    bool HasBaseModel() const { return m_hasBase; }

private:
    bool m_hasBase = true;
    int m_baseDraws = 0;
};

class CMANBuildingManager : public ISingleton<CMANBuildingManager>, public IMANBuildingFixedDataStore {
public:
    static constexpr int kFirstBuildingId = 250;
    static constexpr int kBuildingKinds = 30;
    static constexpr int kOrdinaryKinds = 23;  // 0..22; 23..29 are the capital monuments
    static constexpr int kNoMonument = 31;
    static constexpr float kMonumentScale = 0.008f;
    static constexpr float kGlobeScale = 12.5f;

    // One capital monument: its nation, territory, model number and kind.
    struct T_MonumentPlace {
        int nation;
        int territoryId;
        int modelNumber;
        int kind;
    };
    static const std::array<T_MonumentPlace, 7> kMonumentPlaces;

    CMANBuildingManager();
    ~CMANBuildingManager() override;

    // The building object of id 250..279; null with a log line otherwise.
    CMANBuilding* GetBuildingPtr(int buildingId);
    // A zeroed record for id 250..279 stored in slot id - 250 (replacing the one before); null
    // with the log line "ERROR:Indice de edificio en datos fijos fuera de rango" otherwise.
    TF_MANBuilding* CreateMANBuildingFixedDataRecord(std::int32_t buildingId) override;
    // The record of kind 0..29 (null when no table filled it); null with a log line outside.
    TF_MANBuilding* GetBuildingFixedData(int kind) const;
    // Drops every record.
    void ClearFixedData();

    // Reads the thirty building tables and hands each building object its record; the number of
    // tables read.
    int LoadBuildingFixedData();
    // Places the seven capital monuments on their territories; a territory that does not exist is
    // skipped with a log line. The number placed.
    int CreateCapitalBuildings();
    // Whether the monument of the kind stands on its territory.
    bool IsMonumentPlaced(int kind) const;
    // Draws every placed monument.
    void DrawCapitalBuildings();
    // The kind of the placed monument the ray hits nearest the point (lower kind on a tie); 31
    // when none is hit.
    int PickCapitalBuilding(const vector3<float>& point, const T_Ray& ray) const;

    // Kind tests and the construction cost, as the scripts see them.
    static bool IsFactory(int kind);
    static bool IsAirfield(int kind) { return kind == 11; }
    static bool IsResearchCentre(int kind) { return kind == 15; }
    // The kind's table cost; -1 (logged) for a kind outside 0..29 or without a record.
    std::int32_t GetBuildingtConstructionCost(int kind) const;

private:
    std::array<std::unique_ptr<CMANBuilding>, kBuildingKinds> m_buildings;
    std::array<bool, kBuildingKinds> m_placed{};
    CMANBuildingFixedDataSlots m_fixedData;
    CFixedDataMANBuildingLoader m_loader;
};
