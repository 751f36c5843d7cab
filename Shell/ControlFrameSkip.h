// Frame skipping at battle speeds above 1: the simulation advances every frame, while drawing is
// dropped for frames that each move the battle clock by more than 200 ms on average, at most
// ceil(speed) - 1 of them in a row. The frame render asks once per battle frame.
#pragma once

#include <cstdint>

class CFrameSkip {
public:
    static CFrameSkip& GetInstance();

    // Whether this frame's drawing is dropped. speed is the game-speed factor, context the clock's
    // current context and battleTime the battle context's time (ms).
    bool ShouldSkip(float speed, int context, std::uint32_t battleTime);
    // The clock's values now.
    bool ShouldSkip();

    std::uint32_t GetReferenceTime() const { return m_referenceTime; }
    bool IsReferenceSet() const { return m_referenceSet; }
    float GetFrameCount() const { return m_frameCount; }

private:
    std::uint32_t m_referenceTime = 0;
    bool m_referenceSet = false;
    float m_frameCount = 0.0f;
};
