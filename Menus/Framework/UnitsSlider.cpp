/*
 * Maps slider positions to army sizes and back through one table, so both directions agree.
 */
#include "Menus/Framework/UnitsSlider.h"

namespace GameMenu {

namespace {
constexpr float kUnits[kUnitsSliderLastPosition + 1] = {0.5f, 1.0f, 2.0f, 3.0f};
}

int UnitsSliderPosition(float units) {
    for (int i = 0; i <= kUnitsSliderLastPosition; ++i)
        if (units == kUnits[i]) return i;
    return -1;
}

float UnitsOfSliderPosition(int position) {
    if (position < 0) position = 0;
    if (position > kUnitsSliderLastPosition) position = kUnitsSliderLastPosition;
    return kUnits[position];
}

}  // namespace GameMenu
