/*
 * Runs one periodic multimedia timer per object, or in manual mode records the object so that
 * FireManual calls its callback on the caller's thread. Start first stops a running timer, and
 * stores callback and object before the new one exists, since a tick can arrive from another
 * thread at once.
 */
#include "Audio/StreamedSoundTimer.h"

namespace {
bool g_manual = false;
CStreamTimer* g_manualTimer = nullptr;
} // namespace

void CStreamTimer::SetManual(bool manual) { g_manual = manual; }

bool CStreamTimer::FireManual() {
    CStreamTimer* timer = g_manualTimer;
    if (!timer || !timer->m_callback) return false;
    timer->m_callback(timer->m_object);
    return true;
}

void CStreamTimer::Adapter(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    auto* timer = reinterpret_cast<CStreamTimer*>(user);
    if (timer->m_callback) timer->m_callback(timer->m_object);
}

bool CStreamTimer::Start(unsigned period, unsigned resolution, void* object, Callback callback) {
    Stop();
    m_period = period;
    m_resolution = resolution;
    m_object = object;
    m_callback = callback;
    if (g_manual) {
        m_manual = true;
        // Stop treats id 0 as not running.
        m_id = 1;
        g_manualTimer = this;
        return true;
    }
    m_id = timeSetEvent(period, resolution, &CStreamTimer::Adapter, reinterpret_cast<DWORD_PTR>(this), TIME_PERIODIC);
    return m_id != 0;
}

void CStreamTimer::Stop() {
    if (m_id == 0) return;
    if (m_manual) {
        // A manual timer started later keeps its place.
        if (g_manualTimer == this) g_manualTimer = nullptr;
        m_manual = false;
    } else {
        timeKillEvent(m_id);
    }
    m_id = 0;
}
