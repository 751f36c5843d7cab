/*
 * Passes the battle units' effects and voice lines straight on, and keeps a record of looping
 * sounds so that their holders can move and stop them. Records are indexed by voice number, while
 * callers know a loop only by its handle. A voice can pass to another sound, so a move or stop
 * finds the record first and then checks that the voice still plays that loop.
 */
#include "Shell/UnitSoundServices.h"

#include <algorithm>

#include "Shell/Control.h"

namespace {

// Looping, positioned by the sound system, never taken over by another sound.
constexpr std::uint32_t kLoopMode = 3;

// Null for an index outside the voice table, so a start's result can be passed in unchecked.
T_SoundVoice* UnitLoopVoice(int voice) {
    return voice >= 0 && voice < kSoundVoiceCount ? CSoundSystem::GetDevice().GetVoice(voice) : nullptr;
}

}  // namespace

void CGameUnitSounds::PlaySound3D(int sound, const vector3<float>& position) {
    ::PlaySound3D(sound, &position, 0, 0, 1.0f);
}

void CGameUnitSounds::PlayVoice(int first, int last, const vector3<float>& position) {
    C_Control::GetInstancePtr()->PlayVoice(first, last, &position, 0, 0, 1.0f);
}

int CGameUnitSounds::StartLoop(int sound, const vector3<float>& position, float volume) {
    const int voice = ::PlaySound3D(sound, &position, 0, kLoopMode, volume);
    const T_SoundVoice* slot = UnitLoopVoice(voice);
    if (!slot || !slot->buffer) return 0;
    // Reusing a record drops its former handle, so a late stop for that one finds nothing and
    // leaves the new loop alone.
    T_Loop& loop = m_loops[voice];
    loop.handle = m_nextHandle;
    // Wraps to 1 because handles must stay positive: 0 reports a failed start and marks a free
    // record.
    m_nextHandle = m_nextHandle == 0x7FFFFFFF ? 1 : m_nextHandle + 1;
    loop.sound = sound;
    loop.buffer = slot->buffer;
    loop.startTime = slot->startTime;
    DWORD frequency = 0;
    loop.frequency = SUCCEEDED(slot->buffer->GetFrequency(&frequency)) ? frequency : 0;
    return loop.handle;
}

void CGameUnitSounds::MoveLoop(int handle, const vector3<float>& position, float volume, float pitch) {
    (void)volume;
    const int voice = FindLoop(handle);
    if (voice < 0) return;
    if (!StillOurs(voice)) {
        m_loops[voice] = T_Loop{};
        return;
    }
    CSoundSystem::SetVoicePosition(voice, position);
    const T_Loop& loop = m_loops[voice];
    if (pitch > 0.0f && loop.frequency > 0) {
        // A recorded 22050 Hz at pitch 1.5 becomes 33075 Hz; the clamp keeps the result within
        // DirectSound's limits.
        const double wanted = double(loop.frequency) * double(pitch);
        const double clamped = std::clamp(wanted, double(DSBFREQUENCY_MIN), double(DSBFREQUENCY_MAX));
        UnitLoopVoice(voice)->buffer->SetFrequency(static_cast<DWORD>(clamped));
    }
}

void CGameUnitSounds::StopLoop(int handle) {
    const int voice = FindLoop(handle);
    if (voice < 0) return;
    // Without the check this would cut off whatever sound has the voice now.
    if (StillOurs(voice)) UnitLoopVoice(voice)->owner->Release(voice);
    m_loops[voice] = T_Loop{};
}

int CGameUnitSounds::LoopCount() const {
    int count = 0;
    for (int voice = 0; voice < kSoundVoiceCount; ++voice)
        if (m_loops[voice].handle != 0 && StillOurs(voice)) ++count;
    return count;
}

int CGameUnitSounds::FindLoop(int handle) const {
    if (handle <= 0) return -1;
    for (int voice = 0; voice < kSoundVoiceCount; ++voice)
        if (m_loops[voice].handle == handle) return voice;
    return -1;
}

// The start time tells apart two runs of the same sound in the same buffer.
bool CGameUnitSounds::StillOurs(int voice) const {
    const T_SoundVoice* slot = UnitLoopVoice(voice);
    const T_Loop& loop = m_loops[voice];
    return slot && slot->buffer && slot->buffer == loop.buffer && slot->owner &&
           slot->owner->GetId() == loop.sound && slot->startTime == loop.startTime;
}

void InstallUnitSoundServices() {
    static CGameUnitSounds sounds;
    RTSUnitSounds::SetUnitSounds(&sounds);
}
