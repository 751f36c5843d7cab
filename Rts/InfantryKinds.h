// The infantry kinds the factory chooses by unit type besides the rifleman; the crews, the engineer,
// the medic, the paratrooper and the general have headers of their own.
#pragma once

#include "Rts/InfantryUnit.h"

class C_RTSEliteUnit : public C_RTSInfantryUnit {
public:
    const char* GetClassName() const override { return "C_RTSEliteUnit"; }
};

class C_RTSCommandoUnit : public C_RTSInfantryUnit {
public:
    const char* GetClassName() const override { return "C_RTSCommandoUnit"; }
};

class C_RTSSniperUnit : public C_RTSInfantryUnit {
public:
    const char* GetClassName() const override { return "C_RTSSniperUnit"; }
};

class C_RTSSpecialUnit : public C_RTSInfantryUnit {
public:
    const char* GetClassName() const override { return "C_RTSSpecialUnit"; }
};

class C_RTSMachinegunnerUnit : public C_RTSInfantryUnit {
public:
    const char* GetClassName() const override { return "C_RTSMachinegunnerUnit"; }
};

class C_RTSAntitankUnit : public C_RTSInfantryUnit {
public:
    const char* GetClassName() const override { return "C_RTSAntitankUnit"; }
};

class C_RTSMortarUnit : public C_RTSInfantryUnit {
public:
    const char* GetClassName() const override { return "C_RTSMortarUnit"; }
};
