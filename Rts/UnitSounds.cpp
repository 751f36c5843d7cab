/*
 * Forwards unit sounds to one shared, replaceable receiver, or to a do-nothing object when none is
 * set, so callers need no null test.
 */
#include "Rts/UnitSounds.h"

#include "Rts/BaseUnit.h"
#include "Rts/UnitNetwork.h"

namespace {
IRTSUnitSounds g_silent;
IRTSUnitSounds* g_sounds = nullptr;
}  // namespace

namespace RTSUnitSounds {

// A receiver must be replaced, or cleared with null, before it is destroyed.
void SetUnitSounds(IRTSUnitSounds* sounds) { g_sounds = sounds; }
IRTSUnitSounds& Sounds() { return g_sounds ? *g_sounds : g_silent; }

void PlayAtUnit(const C_RTSBaseUnit& unit, int sound) { Sounds().PlaySound3D(sound, unit.GetPositionVector()); }

void PlayLocalVoice(const C_RTSBaseUnit& unit, int first, int last) {
    if (RTSUnitNetwork::IsLocalArmyUnit(unit)) Sounds().PlayVoice(first, last, unit.GetPositionVector());
}

}  // namespace RTSUnitSounds
