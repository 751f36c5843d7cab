// The game camera that follows an aircraft leaving the battle (flown off, or destroyed) goes on
// to the next aircraft of the unit list, or back to the camera the battle had before.
#pragma once

class C_RTSBaseUnit;

// Nothing unless the camera follows this aircraft in its follow mode (3).
void SwitchCameraFromLeavingAircraft(const C_RTSBaseUnit& aircraft);
