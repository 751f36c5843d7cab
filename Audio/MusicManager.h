// The music player that runs on a thread of its own. Least body until audio lands: the thread
// loop, the running flag and the volume the configuration hands over.
#pragma once

#include <atomic>

#include "Platform/Win32/Win32.h"

class CMusicManager {
public:
    static CMusicManager* GetInstancePtr();
    static void DeleteInstance();

    static DWORD ThreadProc(void* param);
    bool IsRunning() const { return m_running.load(std::memory_order_acquire); }
    void StopRunning() { m_running.store(false, std::memory_order_release); }
    void Update() {}
    void SetVolume(float volume) { m_volume.store(volume, std::memory_order_relaxed); }
    float GetVolume() const { return m_volume.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> m_running{true};
    std::atomic<float> m_volume{1.0f};
};
