/*
 * Passes each question and order about the soldier's clip on to his skeleton, which it holds by
 * reference and does not own, so the skeleton must outlive the figure.
 */
#include "Rts/InfantryFigure.h"

#include "Engine/Scene/Skeleton.h"

bool CSkeletonInfantryFigure::HasAnimation(std::int32_t animation) const { return m_skeleton.HasAnimation(animation); }

bool CSkeletonInfantryFigure::PlayAnimation(std::int32_t animation, std::int32_t blendMs, float fps) {
    // A negative blend time would turn into an enormous one when cast to unsigned, so it becomes
    // 0.
    return m_skeleton.PlayAnimation(animation, static_cast<std::uint32_t>(blendMs < 0 ? 0 : blendMs), fps);
}

void CSkeletonInfantryFigure::SetMovementAnimation(bool on) { m_skeleton.SetHorizontalRootMotion(on); }

// Every bone shares the clip's control: the root bone answers for the figure.
bool CSkeletonInfantryFigure::HasAnimationEnded() const { return m_skeleton.HasBoneAnimationWrapped(0); }

bool CSkeletonInfantryFigure::HasPassedFrame(float frame) const { return m_skeleton.HasBonePassedFrame(0, frame); }

void CSkeletonInfantryFigure::SetAnimationSpeed(float fps) { m_skeleton.SetAnimationSpeed(fps); }
