// The cards and icons the card lists borrow instead of making their own: made once per campaign,
// hidden until a list shows them.
#include <new>

#include "Comun/FixedDataManager.h"
#include "Interface3D/Composed.h"
#include "Manager/Interface/CampaignCardWidgets.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/MANArmy.h"
#include "Manager/MANFactionManager.h"

namespace {

constexpr int kBuildingIcons = 30;
constexpr int kUnitCardSlots = 1000;
constexpr int kBuildingCards = 23;

// Battle types the campaign never builds or shows as cards.
bool IsSkippedBattleType(int type) { return type == 7 || type == 8 || type == 9; }

// Ships and rockets are shown to every nation.
bool IsSharedArmyGroup(int unitType) {
    int group = -1;
    return GetArmyTypeOfUnitType(unitType, group) && (group == UNIT_GROUP_SHIPS || group == UNIT_GROUP_ROCKETS);
}

int PlayerNation() {
    if (!CMANFactionManager::IsCreated()) return -1;
    return CMANFactionManager::GetInstancePtr()->GetPlayerFactionIndex();
}

}  // namespace

void MANInterfaceManager::CreateCardPools() {
    // A second initialisation makes the pools afresh rather than leaking or doubling them.
    ReleaseCardPools();

    // Pools are indexed by kind: a card that could not be made leaves its slot empty.
    m_buildingIcons.resize(kBuildingIcons);
    for (int kind = 0; kind < kBuildingIcons; ++kind)
        m_buildingIcons[static_cast<std::size_t>(kind)].reset(
            new (std::nothrow) uInterface::CBuildingIcon(nullptr, "building", kind, 1.0f, 1.0f));

    m_unitCards.resize(kUnitCardSlots);
    const CFixedDataManager* table = CFixedDataManager::GetInstancePtr();
    const int nation = PlayerNation();
    for (int unitType = 0; table && unitType < kUnitCardSlots; ++unitType) {
        const TF_RTSUnit* record = table->GetUnitData(unitType);
        if (!record || IsSkippedBattleType(record->idtipo)) continue;
        if (record->idnacion != nation && !IsSharedArmyGroup(record->idtipo)) continue;
        auto* card = new (std::nothrow) uInterface::FichaUnidad(nullptr, "unidad", unitType, {0.0f, 0.0f}, 1.0f);
        if (!card) continue;
        card->BuildIcon();
        card->SetVisible(false);
        m_unitCards[static_cast<std::size_t>(unitType)].reset(card);
    }

    m_buildingCards.resize(kBuildingCards);
    for (int kind = 0; kind < kBuildingCards; ++kind) {
        auto* card = new (std::nothrow) uInterface::FichaEdificio(nullptr, "edificio", kind, {0.0f, 0.0f}, 1.0f);
        if (!card) continue;
        card->BuildIcon();
        card->SetVisible(false);
        m_buildingCards[static_cast<std::size_t>(kind)].reset(card);
    }
}

void MANInterfaceManager::ReleaseCardPools() {
    // A card still lent to a list leaves that list first, so the list never keeps a freed child.
    const auto release = [](std::vector<std::unique_ptr<Component>>& pool) {
        for (auto& card : pool) {
            if (!card) continue;
            if (Composed* parent = card->GetParent()) parent->DetachChild(card.get());
            card.reset();
        }
        pool.clear();
    };
    release(m_buildingIcons);
    release(m_unitCards);
    release(m_buildingCards);
}

uInterface::CBuildingIcon* MANInterfaceManager::GetBuildingIcon(int kind) const {
    if (kind < 0 || kind >= static_cast<int>(m_buildingIcons.size())) return nullptr;
    return static_cast<uInterface::CBuildingIcon*>(m_buildingIcons[static_cast<std::size_t>(kind)].get());
}

uInterface::FichaUnidad* MANInterfaceManager::GetUnitCard(int unitType) const {
    if (unitType < 0 || unitType >= static_cast<int>(m_unitCards.size())) return nullptr;
    return static_cast<uInterface::FichaUnidad*>(m_unitCards[static_cast<std::size_t>(unitType)].get());
}

uInterface::FichaEdificio* MANInterfaceManager::GetBuildingCard(int kind) const {
    if (kind < 0 || kind >= static_cast<int>(m_buildingCards.size())) return nullptr;
    return static_cast<uInterface::FichaEdificio*>(m_buildingCards[static_cast<std::size_t>(kind)].get());
}
