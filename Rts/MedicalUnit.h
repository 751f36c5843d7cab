// The soldier who heals wounded friendly soldiers.
#pragma once

#include "Rts/InfantryUnit.h"

class C_RTSMedicalUnit : public C_RTSInfantryUnit {
public:
    const char* GetClassName() const override { return "C_RTSMedicalUnit"; }
};
