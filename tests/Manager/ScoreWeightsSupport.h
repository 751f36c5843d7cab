// The campaign constants that weigh each item of the score history, by item, for tests that set
// them and put them back.
#pragma once

#include "Manager/ScoreManager.h"
#include "Manager/Tables/ConstantsLoader.h"

namespace scoretest {

inline float* Weight(int item) {
    float* weights[CMANScoreManager::kItems] = {
        &MANConst::RECORD_VALUE_POTENTIAL,         &MANConst::RECORD_VALUE_SPECIFIC_POTENTIAL_TERRAIN,
        &MANConst::RECORD_VALUE_SPECIFIC_POTENTIAL_AIR, &MANConst::RECORD_VALUE_SPECIFIC_POTENTIAL_NAVAL,
        &MANConst::RECORD_VALUE_TOTAL_TERRITORIES, &MANConst::RECORD_VALUE_TERRITORIES_GAINED,
        &MANConst::RECORD_VALUE_TOTAL_TECHNOLOGIES, &MANConst::RECORD_VALUE_TECHNOLOGIES_GAINED,
        &MANConst::RECORD_VALUE_MONEY,             &MANConst::RECORD_VALUE_BUILDINGS,
        &MANConst::RECORD_VALUE_DISTRUST,          &MANConst::RECORD_VALUE_PETROLEUM,
    };
    return weights[item];
}

}  // namespace scoretest
