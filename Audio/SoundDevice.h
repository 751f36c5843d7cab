// The program's DirectSound device and the pool of voices shared by every sound effect.
#pragma once

#include "Platform/Sound/DirectSound.h"

#include <cstdint>

class CDataFile;
class CWavLoader;
class CSoundBufferSet;

// Value meaning "leave unchanged" for a volume, pan or frequency.
constexpr long kSoundNoChange = -999999;

struct T_SoundVoice {
    std::uint8_t flags;
    std::uint32_t startTime;
    IDirectSoundBuffer* buffer;
    CSoundBufferSet* owner;
};

class CSoundDevice {
public:
    // Millisecond clock used for voice start times; replaceable so the take-over order is testable.
    using ClockFn = std::uint32_t (*)();
    static void SetClock(ClockFn clock);
    static std::uint32_t Now();
    // Options of the device made by Create (tests ask for a loopback device).
    static void SetDeviceOptions(const Platform::SoundDeviceOptions& options, bool use);
    // Makes the device of Create in place of DirectSound (tests wrap or refuse the device); none
    // restores the default.
    using DeviceFactory = HRESULT (*)(IDirectSound8** out);
    static void SetDeviceFactory(DeviceFactory factory);

    HRESULT Create(HWND window, int voiceCount);
    void Release();

    IDirectSound8* GetDevice() const { return m_device; }
    int GetVoiceCount() const { return m_voiceCount; }
    // The slot, or none for an index out of range.
    T_SoundVoice* GetVoice(int index) const;

private:
    IDirectSound8* m_device = nullptr;
    T_SoundVoice* m_voices = nullptr;
    int m_voiceCount = 0;
};

class CSoundBufferSet {
public:
    CSoundBufferSet() = default;
    ~CSoundBufferSet();
    CSoundBufferSet(const CSoundBufferSet&) = delete;
    CSoundBufferSet& operator=(const CSoundBufferSet&) = delete;

    void Attach(CSoundDevice* device, int id) { m_device = device; m_id = id; }
    HRESULT Load(const char* name, CDataFile* dataFile);
    HRESULT Fill();
    int Play(long volume, long pan, long frequency, std::uint32_t flags);
    int FindOldestVoice();
    int FindNewestVoice();
    void Release(int voice);
    void StopOldest() { Release(FindOldestVoice()); }
    void SetVolume(long volume);
    void SetPan(long pan);
    HRESULT RestoreVoice(int voice);
    void Destroy();

    bool HasBuffer() const { return m_source != nullptr; }
    int GetId() const { return m_id; }
    CSoundDevice* GetDevice() const { return m_device; }

private:
    int FindVoice(bool newest);

    CSoundDevice* m_device = nullptr;
    int m_id = 0;
    IDirectSoundBuffer* m_source = nullptr;
    CWavLoader* m_wave = nullptr;
    std::uint32_t m_bufferBytes = 0;
};
