// The soldier who lays and sweeps mines and repairs friendly vehicles.
#pragma once

#include "Rts/InfantryUnit.h"

class C_RTSEngineerUnit : public C_RTSInfantryUnit {
public:
    const char* GetClassName() const override { return "C_RTSEngineerUnit"; }
};
