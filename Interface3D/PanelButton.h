// A push button of a 3D screen panel: a scene object that sinks to its pressed height when pressed
// and rises back to its rest height when released, moving at a fixed speed as frames pass. The
// panels decide from its height when a press has gone all the way down.
#pragma once

#include <vector>

#include "Comun/Vector.h"

class CDynamicObject;
class CTexture;

struct SInterface_Panel_Button {
    // Units of height per millisecond: a press of 0.015 takes 75 ms.
    static constexpr float kSpeed = 0.0002f;

    SInterface_Panel_Button() = default;
    // Bound to the object: current and target positions at its local position, rest height its
    // local y, pressed height `depth` below it.
    SInterface_Panel_Button(CDynamicObject* object, float depth);
    virtual ~SInterface_Panel_Button() = default;

    // The current y is at or below the pressed height.
    virtual bool IsFullyPressed() const;
    // When enabled: keeps the latched flag and starts moving down to the pressed height.
    virtual void Press(bool latched);
    // Starts moving up to the rest height.
    virtual void Release();
    // Moves the current y towards the target y by the frame's share, stopping on the target, and
    // places the object there.
    virtual void Update(float frameMs);
    // Puts the texture on every material of the object's meshes when it differs from the last one.
    void SetTexture(CTexture* texture);

    // True while the button goes (or rests) down rather than up.
    bool IsGoingDown() const { return target.y == pressedHeight; }

    CDynamicObject* object = nullptr;
    vector3<float> position;
    vector3<float> target;
    float pressedHeight = 0.0f;
    float restHeight = 0.0f;
    bool enabled = true;
    bool latched = false;
    bool moving = false;
    std::vector<CTexture*> textures;
    CTexture* currentTexture = nullptr;
};
