// The campaign constants that weigh the battle units' and weapons' values, handed to the fixed
// data of the battle tables before they are read.
#pragma once

#include "Comun/FixedDataManager.h"

// The 25 value factors as the campaign constants hold them now.
T_FixedDataValueFactors UnitValueFactorsFromConstants();
// Sets them on the fixed data (the tables read afterwards take them).
void ApplyUnitValueFactors(CFixedDataManager& fixedData);
