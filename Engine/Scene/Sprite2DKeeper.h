// A keeper of objects drawn in screen space: its RenderAll sets the 2D drawing state once and lets
// every kept object draw itself over it.
#pragma once

#include "Engine/Scene/ObjectKeeper.h"

class C_Sprite2DKeeper : public C_ObjectKeeper {
public:
    // No texture on any stage, blend preset 0, identity world matrix, the pre-transformed sprite
    // vertex layout; then every object from the newest: Render (-1, false).
    void RenderAll() override;
};
