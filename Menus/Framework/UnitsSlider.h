// The army-size slider the rules pages share: its four positions stand for the configuration's
// NUMBER_OF_UNITS 0.5, 1, 2 and 3.
#pragma once

namespace GameMenu {

constexpr int kUnitsSliderLastPosition = 3;

// The slider's position for a NUMBER_OF_UNITS value; -1 for any other value (the slider stays).
int UnitsSliderPosition(float units);
// NUMBER_OF_UNITS of a slider position, clamped to 0..3.
float UnitsOfSliderPosition(int position);

}  // namespace GameMenu
