// The plain three-float vector that both the graphics device and the sound layer take.
#pragma once

struct D3DVECTOR {
    float x, y, z;
};
