#include "Manager/MANGlobeTerritories.h"

#include "Comun/Functors.h"
#include "Manager/MANTerritory.h"
#include "Serialization/Serialization.h"
#include "Shell/Services/Log.h"

CMANGlobeTerritories::CMANGlobeTerritories() {}

CMANGlobeTerritories::~CMANGlobeTerritories() {
    ReleaseTerritories();
    ReleaseDisplayModeCallbacks();
    ReleaseDataRecords();
}

void CMANGlobeTerritories::ReleaseTerritories() {
    for (int n = 1; n <= kTerritoryCount; ++n) {
        delete m_territories[n];
        m_territories[n] = nullptr;
    }
}

void CMANGlobeTerritories::ReleaseDisplayModeCallbacks() {
    for (auto*& callback : m_displayModeCallbacks) {
        delete callback;
        callback = nullptr;
    }
}

void CMANGlobeTerritories::ReleaseDataRecords() {}

C_MANTerritory* CMANGlobeTerritories::GetTerritPtr(int number) const {
    if (number < 1 || number > kTerritoryCount) return nullptr;
    return m_territories[number];
}

TF_MANTerritory* CMANGlobeTerritories::GetTerritoryData(int id) const {
    if (id < 0 || id > kTerritoryCount) return nullptr;
    return m_data[id];
}

TF_MANTerritory* CMANGlobeTerritories::CreateTerritoryData(int id) {
    (void)id;
    return nullptr;
}

void CMANGlobeTerritories::SetTerritoryOwner(int id, std::int32_t owner, bool forced) {
    if (C_MANTerritory* territory = GetTerritPtr(id)) territory->SetOwner(owner, forced);
}

bool CMANGlobeTerritories::HasEnemyNeighbourTerritory(int number, bool armiesRequired) const {
    (void)number;
    (void)armiesRequired;
    return false;
}

void CMANGlobeTerritories::LoadTerritories() {
    ReleaseDisplayModeCallbacks();
    m_selectedTerritory = -1;
    for (int n = 1; n <= kTerritoryCount; ++n) {
        delete m_territories[n];
        m_territories[n] = new C_MANTerritory(n);
    }
}

void CMANGlobeTerritories::RecalculateCenters() {}
void CMANGlobeTerritories::InitializeInitialArmies() {}
void CMANGlobeTerritories::SetOwnersAffinity(float value) { (void)value; }
void CMANGlobeTerritories::RebuildArmyIndexes() {}
void CMANGlobeTerritories::CheckRepeatedUnits(int lists) { (void)lists; }
void CMANGlobeTerritories::ReleaseTerritoriesOffGlobe() {}

TSpecificFunctor<CMANGlobeTerritories>* CMANGlobeTerritories::GetDisplayModeCallback(int mode) const {
    if (mode < 0 || mode >= kDisplayModes) return nullptr;
    return m_displayModeCallbacks[mode];
}

// The globe drawing of the display modes comes with the globe rendering.
void CMANGlobeTerritories::DisplayOwnerColours() {}
void CMANGlobeTerritories::DisplayNothing() {}
void CMANGlobeTerritories::DisplayInfluenceMap() {}
void CMANGlobeTerritories::DisplayDebugOverlay() {}

ZR_CLASS_DESCRIPTION(CMANGlobeTerritories) {
    SetClassName("CMANGlobeTerritories");
    AddMember(&CMANGlobeTerritories::m_territories);
}

void CMANGlobeTerritories::CalculateNeighbours() {}
void CMANGlobeTerritories::CalculateSquares() {}
void CMANGlobeTerritories::FilterSquares() {}
