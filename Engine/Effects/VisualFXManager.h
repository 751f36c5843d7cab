// The data-driven visual effects. Least body until they land: the frame control and the reset
// that ends a battle.
#pragma once

#include "Services/Singleton.h"

class CVisualFXManager : public ISingleton<CVisualFXManager> {
public:
    void Control(int /*milliseconds*/) { ++m_frames; }
    void Reset() { ++m_resets; }

    int GetFrameCount() const { return m_frames; }
    int GetResetCount() const { return m_resets; }

private:
    int m_frames = 0;
    int m_resets = 0;
};
