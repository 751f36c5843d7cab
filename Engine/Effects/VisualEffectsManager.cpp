#include "Engine/Effects/VisualEffectsManager.h"

void CVisualEffectsManager::Init() {
    if (m_initialised) return;
    m_effects.assign(kEffectSlots, nullptr);
    m_definitions.assign(kDefinitionSlots, nullptr);
    m_initialised = true;
    ++m_initCount;
}
