// The data-driven visual effects. Least body until the effects land: the one-time preparation of
// the two tables.
#pragma once

#include <vector>

#include "Services/Singleton.h"

class CVisualEffectsManager : public ISingleton<CVisualEffectsManager> {
public:
    static constexpr int kEffectSlots = 1500;
    static constexpr int kDefinitionSlots = 100;

    // The first call prepares the tables and runs the set-up; later calls do nothing.
    void Init();
    bool IsInitialised() const { return m_initialised; }
    int GetInitCount() const { return m_initCount; }
    // One frame of the battle effects.
    void Control(int /*milliseconds*/) { ++m_frames; }
    int GetFrameCount() const { return m_frames; }

private:
    bool m_initialised = false;
    int m_initCount = 0;
    int m_frames = 0;
    std::vector<void*> m_effects;
    std::vector<void*> m_definitions;
};
