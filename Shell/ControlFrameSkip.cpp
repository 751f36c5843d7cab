#include "Shell/ControlFrameSkip.h"

#include "Shell/GameTimer.h"

namespace {
// Frames that each advance the battle by more than this on average may go undrawn.
constexpr float kSkipAverageMs = 200.0f;
}  // namespace

CFrameSkip& CFrameSkip::GetInstance() {
    static CFrameSkip skip;
    return skip;
}

bool CFrameSkip::ShouldSkip(float speed, int context, std::uint32_t battleTime) {
    if (!(speed > 1.0f)) return false;
    if (!m_referenceSet) {
        m_referenceTime = battleTime;
        m_referenceSet = true;
    }
    if (context != TIME_CONTEXT_BATTLE) return false;
    m_frameCount += 1.0f;
    if (speed > m_frameCount) {
        const float average = static_cast<float>(battleTime - m_referenceTime) / m_frameCount;
        if (average > kSkipAverageMs) return true;
    }
    m_referenceTime = battleTime;
    m_frameCount = 0.0f;
    return false;
}

bool CFrameSkip::ShouldSkip() {
    return ShouldSkip(GetGameSpeed(), GetTimeContext(), static_cast<std::uint32_t>(GetContextTime(TIME_CONTEXT_BATTLE)));
}
