// What a soldier asks of his animated figure: the clip starts of the animation tables, and the
// questions about the clip playing now (ended, passed a frame) and its speed. The battle soldier
// wraps his model's skeleton; tests give a stand-in.
#pragma once

#include <cstdint>

#include "Rts/InfantryAnimations.h"

class CSkeleton;

class IInfantryFigure : public IAnimatedSkeleton {
public:
    // The clip playing now has reached its end at least once.
    virtual bool HasAnimationEnded() const = 0;
    // The clip passed the frame during the last step.
    virtual bool HasPassedFrame(float frame) const = 0;
    // Frames a second; 0 pauses the clip.
    virtual void SetAnimationSpeed(float fps) = 0;
};

class CSkeletonInfantryFigure final : public IInfantryFigure {
public:
    explicit CSkeletonInfantryFigure(CSkeleton& skeleton) : m_skeleton(skeleton) {}
    bool HasAnimation(std::int32_t animation) const override;
    bool PlayAnimation(std::int32_t animation, std::int32_t blendMs, float fps) override;
    void SetMovementAnimation(bool on) override;
    bool HasAnimationEnded() const override;
    bool HasPassedFrame(float frame) const override;
    void SetAnimationSpeed(float fps) override;

private:
    CSkeleton& m_skeleton;
};
