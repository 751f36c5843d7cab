// The colour an object is drawn with: for the length of its draw the device's shader colour
// vector carries the object's opacity in its alpha (the materials fade the object by it) and its
// light scaled by the object's tint (1 unless it blinks). The
// opacity multiplies the alpha already there, so a layer its caller fades as a whole fades its
// objects too; an object at opacity 1 leaves the vector as it is.
#pragma once

#include <algorithm>

#include "Engine/Render/Video.h"
#include "Engine/Scene/DynamicObject.h"

class CObjectColourScope {
public:
    explicit CObjectColourScope(const CDynamicObject& object) {
        C_Video* video = C_Video::PeekInstance();
        if (!video) return;
        m_colour = video->GetShaderColor();
        std::copy(m_colour, m_colour + 4, m_saved);
        m_colour[3] = m_saved[3] * std::clamp(object.GetOpacity(), 0.0f, 1.0f);
        // A highlighted object's tint scales the light it is drawn with.
        const float* tint = object.GetColour();
        for (int i = 0; i < 3; ++i) m_colour[i] = m_saved[i] * tint[i];
    }
    ~CObjectColourScope() {
        if (m_colour) std::copy(m_saved, m_saved + 4, m_colour);
    }
    CObjectColourScope(const CObjectColourScope&) = delete;
    CObjectColourScope& operator=(const CObjectColourScope&) = delete;

private:
    float* m_colour = nullptr;
    float m_saved[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};
