// The clock of one playing animation: which animation of which set, the time in frames, the rate
// in frames per second, the blend-in from the previous pose and whether the last step wrapped.
// Every live control is in one list; the scene advances them all once per frame (UpdateAll), drawn
// or not. Counted: held through TRefPtr, the last release deletes it. Main thread only.
#pragma once

#include <cstdint>

#include "Comun/RefPtr.h"
#include "Engine/Render/ResourceObject.h"

class CAnimationLibrary;

class CAnimControl : public CMMObject {
public:
    enum : std::int32_t {
        STATE_IDLE = 1,
        STATE_PAUSED = 2,
        STATE_PLAYING = 3,
        STATE_BLENDING = 4,
    };

    // Animation -1, time 0, frame count 0, rate 30, state idle; joins the list of live controls.
    CAnimControl();

    // A new control started on (set, animation) of the engine's library; the caller holds the only
    // reference. The control stays idle when the library has no such animation.
    static TRefPtr<CAnimControl> Create(std::uint32_t set, std::int32_t animation, std::uint32_t blendMs, float fps);
    static TRefPtr<CAnimControl> Create(const CAnimationLibrary* library, std::uint32_t set, std::int32_t animation,
                                        std::uint32_t blendMs, float fps);
    static TRefPtr<CAnimControl> Clone(const CAnimControl& other);

    // Switches to an animation of the engine's library (or the given one); returns the index now
    // playing. An animation the library lacks, or one of 0 or fewer frames (it cannot wrap), changes
    // nothing and gives back the current index.
    std::int32_t Start(std::uint32_t set, std::int32_t animation, std::uint32_t blendMs, float fps);
    std::int32_t Start(const CAnimationLibrary* library, std::uint32_t set, std::int32_t animation,
                       std::uint32_t blendMs, float fps);
    // Advances by a step in milliseconds: first through what is left of the blend, then the time.
    bool Update(std::uint32_t stepMs);
    static void UpdateAll(std::uint32_t stepMs);
    bool Pause();
    // False when the control was not paused.
    bool Resume();
    // Whether the frame lies in the stretch the last step covered (playing forwards only).
    bool HasPassedFrame(float frame) const;
    void CopyState(const CAnimControl& other);

    // Live controls, for leak checks.
    static int GetLiveCount();

    std::int32_t GetAnimation() const { return m_animation; }
    float GetTime() const { return m_time; }
    std::int32_t GetFrameCount() const { return m_frameCount; }
    float GetRate() const { return m_rate; }
    float GetPreviousTime() const { return m_previousTime; }
    bool HasWrapped() const { return m_wrapped != 0; }
    std::int32_t GetState() const { return m_state; }
    std::uint32_t GetBlendTime() const { return m_blendTime; }
    std::uint32_t GetBlendRemaining() const { return m_blendRemaining; }
    std::uint32_t GetLastStep() const { return m_lastStep; }
    // The bone tree's set-speed and set-time: set-time moves both times, so no frame counts as passed.
    void SetRate(float fps) { m_rate = fps; }
    void SetTime(float time) { m_time = m_previousTime = time; }

    // Read directly by the bone tree and the skeleton; the rate and time are also written by them.
    std::int32_t m_animation = -1;
    float m_time = 0.0f;
    std::int32_t m_frameCount = 0;
    float m_rate = 30.0f;
    float m_previousTime = 0.0f;
    std::uint8_t m_wrapped = 0;
    std::int32_t m_state = STATE_IDLE;
    std::uint32_t m_blendTime = 0;
    std::uint32_t m_blendRemaining = 0;
    std::uint32_t m_lastStep = 0;

protected:
    ~CAnimControl() override;

private:
    CAnimControl* m_prev = nullptr;
    CAnimControl* m_next = nullptr;
};
