/*
 * Keeps one process-wide voice hook, which a new one replaces and null removes; throwing a carried
 * item does nothing.
 */
#include "Rts/ExplosionEffects.h"

namespace {
ExplosionVoiceHook g_voiceHook = nullptr;
}  // namespace

void SetExplosionVoiceHook(ExplosionVoiceHook hook) { g_voiceHook = hook; }

void PlayExplosionVoice(int voice, const vector3<float>& position) {
    if (g_voiceHook) g_voiceHook(voice, position);
}

void ThrowCarriedItem(C_RTSBaseUnit* soldier, const vector3<float>& blast) { (void)soldier, (void)blast; }
