// Figures for soldiers in tests: clips that advance when the test says so, instead of a skeleton.
#pragma once

#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "Rts/InfantryFigure.h"

namespace figuredoubles {

// A figure whose clip advances by one whole frame on each Advance().
class StepFigure final : public IInfantryFigure {
public:
    bool HasAnimation(std::int32_t) const override { return true; }
    bool PlayAnimation(std::int32_t, std::int32_t, float) override {
        from = to = -1.0f;
        return true;
    }
    void SetMovementAnimation(bool) override {}
    bool HasAnimationEnded() const override { return false; }
    bool HasPassedFrame(float frame) const override { return frame > from && frame <= to; }
    void SetAnimationSpeed(float) override {}
    void Advance() {
        from = to;
        to += 1.0f;
    }
    float from = -1.0f, to = -1.0f;
};

// A figure whose clip runs on the battle's milliseconds: every clip is 30 frames long and wraps at
// its end, but the shooting clips (68..75) hold shootingFrames so that the frames the fire code acts
// on are passed.
class ClockFigure final : public IInfantryFigure {
public:
    explicit ClockFigure(float shootingFrames) : m_shootingFrames(shootingFrames) {}
    bool HasAnimation(std::int32_t) const override { return true; }
    bool PlayAnimation(std::int32_t id, std::int32_t, float fps) override {
        animation = id;
        speed = fps > 0.0f ? fps : 25.0f;
        previous = -1.0f;
        time = 0.0f;
        wrapped = passedEnd = false;
        return true;
    }
    void SetMovementAnimation(bool) override {}
    bool HasAnimationEnded() const override { return wrapped; }
    bool HasPassedFrame(float frame) const override {
        if (passedEnd) return frame > previous || frame <= time;
        return frame > previous && frame <= time;
    }
    void SetAnimationSpeed(float fps) override { speed = fps; }
    void Advance(std::uint32_t ms) {
        previous = time;
        time += speed * static_cast<float>(ms) * 0.001f;
        passedEnd = false;
        const float length = Length();
        if (time >= length) {
            time = std::fmod(time, length);
            wrapped = passedEnd = true;
        }
    }
    float Length() const { return animation >= 68 && animation <= 75 ? m_shootingFrames : 30.0f; }

    std::int32_t animation = -1;
    float speed = 25.0f, previous = -1.0f, time = 0.0f;
    bool wrapped = false, passedEnd = false;

private:
    float m_shootingFrames;
};

// A figure whose clips never start (a model without the clip asked for).
class RefusingFigure final : public IInfantryFigure {
public:
    bool HasAnimation(std::int32_t) const override { return true; }
    bool PlayAnimation(std::int32_t, std::int32_t, float) override { return false; }
    void SetMovementAnimation(bool) override {}
    bool HasAnimationEnded() const override { return false; }
    bool HasPassedFrame(float) const override { return false; }
    void SetAnimationSpeed(float) override {}
};

// A figure with every clip below 10000 that keeps what it played; the test tells which frames it
// passed and whether the clip ended.
class ToldFigure final : public IInfantryFigure {
public:
    bool HasAnimation(std::int32_t animation) const override { return animation >= 0 && animation < 10000; }
    bool PlayAnimation(std::int32_t animation, std::int32_t, float) override {
        played.push_back(animation);
        return true;
    }
    void SetMovementAnimation(bool) override {}
    bool HasAnimationEnded() const override { return ended; }
    bool HasPassedFrame(float frame) const override { return passed.count(frame) != 0; }
    void SetAnimationSpeed(float) override {}
    std::vector<int> played;
    std::set<float> passed;
    bool ended = false;
};

}  // namespace figuredoubles
