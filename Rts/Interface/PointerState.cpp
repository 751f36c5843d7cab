/*
 * Keeps the shared pointer record in a function-local static, built on first use.
 */
#include "Rts/Interface/PointerState.h"

T_BattlePointer& BattlePointer() {
    static T_BattlePointer pointer;
    return pointer;
}
