// The pointer as the battle interface sees it during one frame: the application's mouse step
// fills the buttons and the position before the battle input runs; the interface's parts write
// the flags that tell each other where the pointer is.
#pragma once

#include "Comun/Vector.h"
#include "Rts/UnitHandle.h"

struct T_BattlePointer {
    // Client-area pixels and the client area's size.
    int x = 0;
    int y = 0;
    int width = 1024;
    int height = 768;
    bool primaryDown = false;
    bool primaryPressed = false;   // this frame
    bool primaryReleased = false;  // this frame
    bool secondaryDown = false;
    bool secondaryPressed = false;
    bool secondaryReleased = false;
    int secondaryHeldMs = 0;
    bool doubleClick = false;
    // Where the primary press began.
    int pressX = 0;
    int pressY = 0;
    int wheel = 0;  // this frame's wheel delta

    // Over the screen interface's panels (or a roster icon); published by the screen interface.
    bool pointerOverInterface = false;
    bool pressBeganOnInterface = false;
    // A selection rectangle is being dragged.
    bool selectionBoxActive = false;
    // The terrain point under the pointer.
    vector3<float> cursorWorldPoint{};
    // The battle object under the pointer, refreshed by the picking before the orders run.
    RTSObjectHandle objectUnderCursor;
};

// The one record of the running battle.
T_BattlePointer& BattlePointer();
