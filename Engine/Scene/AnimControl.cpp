/*
 * Tracks the playback of one animation: Start selects it, Update counts down the blend and then
 * advances a time measured in frames, and HasPassedFrame asks what the last step crossed. Every
 * control links itself into one global list on construction and leaves it on destruction, which
 * lets UpdateAll step them all. The time is kept from 0 up to, but not including, the frame count
 * by wrapping at both ends.
 */
#include "Engine/Scene/AnimControl.h"

#include <cmath>

#include "Engine/Scene/AnimationLibrary.h"
#include "Engine/Scene/SceneManager.h"
#include "Services/Log.h"

namespace {

CAnimControl* g_first = nullptr;
int g_live = 0;

// A few subtractions cover every ordinary step; beyond that (a huge step or rate) the remainder
// is taken at once so that the wrap never spins.
constexpr int kMaxWrapSteps = 4;

}  // namespace

CAnimControl::CAnimControl() {
    // New controls go to the front, so UpdateAll visits the newest first.
    m_next = g_first;
    if (g_first) g_first->m_prev = this;
    g_first = this;
    ++g_live;
}

CAnimControl::~CAnimControl() {
    if (m_prev) m_prev->m_next = m_next;
    else g_first = m_next;
    if (m_next) m_next->m_prev = m_prev;
    --g_live;
}

int CAnimControl::GetLiveCount() { return g_live; }

TRefPtr<CAnimControl> CAnimControl::Create(std::uint32_t set, std::int32_t animation, std::uint32_t blendMs,
                                           float fps) {
    return Create(GetAnimationLibrary(), set, animation, blendMs, fps);
}

TRefPtr<CAnimControl> CAnimControl::Create(const CAnimationLibrary* library, std::uint32_t set,
                                           std::int32_t animation, std::uint32_t blendMs, float fps) {
    TRefPtr<CAnimControl> control(new CAnimControl());
    // The result of Start is not checked: the caller gets a control even when the animation was
    // not found.
    control->Start(library, set, animation, blendMs, fps);
    return control;
}

TRefPtr<CAnimControl> CAnimControl::Clone(const CAnimControl& other) {
    TRefPtr<CAnimControl> control(new CAnimControl());
    control->CopyState(other);
    return control;
}

std::int32_t CAnimControl::Start(std::uint32_t set, std::int32_t animation, std::uint32_t blendMs, float fps) {
    return Start(GetAnimationLibrary(), set, animation, blendMs, fps);
}

std::int32_t CAnimControl::Start(const CAnimationLibrary* library, std::uint32_t set, std::int32_t animation,
                                 std::uint32_t blendMs, float fps) {
    // Negative numbers are refused before the cast, which would turn -1 into 4294967295.
    const CAnimation* found =
        library && animation >= 0 ? library->GetAnimation(set, static_cast<std::uint32_t>(animation)) : nullptr;
    // A failed start leaves the current playback untouched and returns the animation still in use,
    // so callers can compare it with the one they asked for.
    if (!found) return m_animation;
    // The time wraps by the frame count: an animation without frames cannot be played.
    if (found->GetFrameCount() <= 0) {
        ZR_LOG(LOG_LEVEL_ERROR, "CAnimControl::Start", "La animacion %d del grupo %u no tiene fotogramas (%d)",
               animation, set, found->GetFrameCount());
        return m_animation;
    }
    // Must come before m_time is reset: during a blend this holds where the old animation stopped.
    // Without a blend it is set to 0 below.
    m_previousTime = m_time;
    m_wrapped = 0;
    m_blendTime = m_blendRemaining = blendMs;
    m_lastStep = 0;
    m_animation = animation;
    m_time = 0.0f;
    m_frameCount = found->GetFrameCount();
    m_rate = fps;
    if (blendMs > 0) {
        m_state = STATE_BLENDING;
    } else {
        m_state = STATE_PLAYING;
        m_previousTime = 0.0f;
    }
    return m_animation;
}

bool CAnimControl::Update(std::uint32_t stepMs) {
    if (m_state == STATE_PAUSED) return true;
    std::uint32_t step = stepMs;
    if (m_blendRemaining > 0) {
        // The time stands still until the blend ends, and the step that ends it is cut to what was
        // left. With 30 ms remaining, a step of 50 becomes 30, and those 30 ms also advance the
        // time below.
        if (step > m_blendRemaining) step = m_blendRemaining;
        m_blendRemaining -= step;
        m_state = STATE_BLENDING;
        if (m_blendRemaining > 0) {
            m_lastStep = step;
            return true;
        }
    }
    if (m_animation == -1) {
        m_state = STATE_IDLE;
        m_lastStep = step;
        return true;
    }
    m_previousTime = m_time;
    // The rate is in frames per second and the step in milliseconds: 30 fps over 50 ms adds 1.5
    // frames.
    m_time = m_time + m_rate * static_cast<float>(step) * 0.001f;
    const float frames = static_cast<float>(m_frameCount);
    if (m_frameCount <= 0 || !std::isfinite(m_time)) {
        // Nothing to wrap by (fields copied or written from outside): the time holds at the start.
        m_time = 0.0f;
        m_wrapped = 0;
    } else if (m_time >= m_previousTime) {
        // With 10 frames, 11.5 wraps to 1.5. A time of 57 is still 17 after four subtractions, and
        // fmod brings it to 7. m_wrapped only records that a wrap happened, not how many.
        int wraps = 0;
        while (m_time >= frames && wraps < kMaxWrapSteps) m_time -= frames, ++wraps;
        if (m_time >= frames) m_time = std::fmod(m_time, frames);
        m_wrapped = wraps > 0 ? 1 : 0;
    } else if (m_time < 0.0f) {
        int wraps = 0;
        while (m_time <= 0.0f && wraps < kMaxWrapSteps) m_time += frames, ++wraps;
        if (m_time <= 0.0f) {
            // fmod keeps the sign of the time, hence the added frame count: with 10 frames, -53
            // reaches -13 in the loop, then -3, then 7.
            m_time = std::fmod(m_time, frames) + frames;
            if (m_time <= 0.0f) m_time += frames;
        }
        // A time a hair below 0 rounds up to the frame count itself.
        if (m_time >= frames) m_time = 0.0f;
        m_wrapped = 1;
    } else {
        m_wrapped = 0;
    }
    m_state = STATE_PLAYING;
    m_lastStep = step;
    return true;
}

void CAnimControl::UpdateAll(std::uint32_t stepMs) {
    // The next link is read after Update returns, so Update must not destroy its control.
    for (CAnimControl* control = g_first; control; control = control->m_next) control->Update(stepMs);
}

bool CAnimControl::Pause() {
    m_state = STATE_PAUSED;
    return true;
}

bool CAnimControl::Resume() {
    if (m_state != STATE_PAUSED) return false;
    // Pause overwrites the state, so the remaining blend time tells which one to return to. A
    // control without an animation becomes STATE_IDLE again at its next Update.
    if (m_blendRemaining > 0) {
        m_state = STATE_BLENDING;
    } else {
        m_state = STATE_PLAYING;
        m_previousTime = 0.0f;
    }
    return true;
}

bool CAnimControl::HasPassedFrame(float frame) const {
    if (m_time == m_previousTime || m_state != STATE_PLAYING || !(m_rate > 0.0f)) return false;
    // The interval includes its start but not its end, so consecutive steps do not report a frame
    // twice: 4 to 5 covers frame 4, and 5 to 6 covers frame 5.
    if (m_time > m_previousTime) return m_previousTime <= frame && frame < m_time;
    return frame < m_previousTime && frame <= m_time;
}

void CAnimControl::CopyState(const CAnimControl& other) {
    // The list links are left out on purpose: they belong to this object's own place in the list,
    // and copying them would corrupt it.
    m_animation = other.m_animation;
    m_time = other.m_time;
    m_frameCount = other.m_frameCount;
    m_rate = other.m_rate;
    m_previousTime = other.m_previousTime;
    m_wrapped = other.m_wrapped;
    m_state = other.m_state;
    m_blendTime = other.m_blendTime;
    m_blendRemaining = other.m_blendRemaining;
    m_lastStep = other.m_lastStep;
}
