#include "Rts/Mapa.h"

#include "Engine/Render/Video.h"

C_Mapa* C_Mapa::GetInstancePtr() {
    static C_Mapa instance;
    return &instance;
}

void C_Mapa::DrawFlare() {
    // No map carries a flare yet; the device states are put back either way.
    C_Video::GetInstancePtr()->ResetRenderStates();
    C_Video::GetInstancePtr()->ResetRenderStates();
}
