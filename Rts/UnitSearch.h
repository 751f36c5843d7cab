// The camera keys' walk through the units: the next or previous unit of the object manager's
// unit list that the camera may jump to.
#pragma once

// start -1 walks from the first unit and stops at the end; any other start wraps round and stops
// when back at it. A filter of -1 matches anything. The index, or -1 when no other unit matches.
int FindNextUnit(int start, int army, int unitClass, int unitType, int model);
// Downwards from start - 1, wrapping to the last unit below 0.
int FindPreviousUnit(int start, int army, int unitClass, int unitType, int model);
