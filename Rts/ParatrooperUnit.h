// The soldier carried by a transport aircraft who jumps and lands under a parachute.
#pragma once

#include "Rts/InfantryUnit.h"

class C_RTSParatrooperUnit : public C_RTSInfantryUnit {
public:
    const char* GetClassName() const override { return "C_RTSParatrooperUnit"; }
};
