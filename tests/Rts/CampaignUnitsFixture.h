// A battle ready for units without any file: a free 128 x 128 grid (or the size asked), the unit
// table records the test names with empty master models, special points from text, a fresh object
// manager and hand-over record. Everything is put back when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Comun/FixedDataManager.h"
#include "Comun/MANRTSBattleData.h"
#include "Comun/Randomizer.h"
#include "Config/Config.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/MapPointsManager.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"

namespace campaignunitstest {

class CampaignUnitsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedConfig = *C_Config::GetInstancePtr();
        CMANRTSBattleData::GetInstancePtr()->Reset();
        RTSObjectManager::ReleaseInstance();
        manager = RTSObjectManager::GetInstancePtr();
        map = C_Mapa::GetInstancePtr();
        ASSERT_TRUE(map->CreateCellGrid(128, 128));
        CRTSMapSpecialPointsManager::GetInstancePtr()->Clear();
        SeedRandomGenerators(4242u);
    }
    void TearDown() override {
        manager->Reset();
        RTSObjectManager::ReleaseInstance();
        CRTSMapSpecialPointsManager::GetInstancePtr()->Clear();
        CMANRTSBattleData::GetInstancePtr()->Reset();
        for (int model : m_models) CFixedDataManager::GetInstancePtr()->DropUnitData(model);
        C_Mapa::GetInstancePtr()->CreateCellGrid(0, 0);
        *C_Config::GetInstancePtr() = m_savedConfig;
    }

    // A unit table record with an empty master model, so that units of it can be made.
    TF_RTSUnit* AddUnitModel(int model, int nation, int unitClass, int type, int footprint = 1) {
        TF_RTSUnit* record = CFixedDataManager::GetInstancePtr()->CreateUnitData(model);
        record->idnacion = nation;
        record->idclase = unitClass;
        record->idtipo = type;
        record->dimc = footprint;
        T_UnitMaster* master = manager->GetUnitMaster(model);
        if (!master->model) master->model = new CDynamicObject();
        m_models.push_back(model);
        return record;
    }
    // StartPoint / NavalPoint elements, e.g. {"<StartPoint type=\"0\" posX=\"20\" posY=\"0\" posZ=\"30\"/>"}.
    void SetPoints(const std::string& elements) {
        const std::string text = "<SpecialPoints>" + elements + "</SpecialPoints>";
        CRTSMapSpecialPointsManager::GetInstancePtr()->ResetFromText(text.c_str(), text.size(), 1);
    }
    // The manager's armies for the record's nations, as the set-up load makes them.
    void MakeArmies(int playerNation) {
        for (int nation = 0; nation <= CMANRTSBattleData::kGenericNation; ++nation)
            if (const auto* entry = CMANRTSBattleData::GetInstancePtr()->GetNation(nation))
                manager->NewArmy(nation, nation == playerNation, entry->fightingSide);
    }
    C_RTSBaseUnit* Unit(int id) const { return manager->GetUnit(id); }
    CMANRTSBattleData& Record() const { return *CMANRTSBattleData::GetInstancePtr(); }

    RTSObjectManager* manager = nullptr;
    C_Mapa* map = nullptr;

private:
    C_Config m_savedConfig;
    std::vector<int> m_models;
};

}  // namespace campaignunitstest
