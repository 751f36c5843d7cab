// What infantry units ask of the animation service and the scene beyond the model host: the
// skeleton of a soldier model, its bones, its animations and the scene's draw list. The default
// does nothing (no skeleton, no bones), so a headless run has soldiers without figures.
#pragma once

#include <string>

#include "Comun/Quaternion.h"
#include "Comun/Vector.h"

class IMANSkeletonHost {
public:
    virtual ~IMANSkeletonHost() = default;
    virtual void AttachSkeleton(int /*instance*/) {}
    virtual void AddToScene(int /*instance*/, int /*flagA*/, int /*flagB*/) {}
    virtual void RemoveFromDrawList(int /*instance*/) {}
    // The scene flag of this frame is cleared for the instance.
    virtual void ClearFrameFlag(int /*instance*/) {}
    virtual void RebuildBoneMatrices(int /*instance*/) {}
    // The bone's world position and rotation; false when the skeleton has no such bone.
    virtual bool GetBoneWorld(int /*instance*/, const std::string& /*bone*/, vector3<float>& /*position*/,
                              _TQUATERNION& /*rotation*/) const {
        return false;
    }
    virtual vector3<float> GetSkeletonPosition(int /*instance*/) const { return {}; }
    virtual void SetSkeletonPosition(int /*instance*/, const vector3<float>& /*position*/) {}
    // Starts the animation on the skeleton with the service's two parameters.
    virtual void StartAnimation(int /*instance*/, int /*animation*/, int /*first*/, float /*second*/) {}
    // The second value of the infantry class table entry: the hand-held figure index, 0 for none.
    virtual int GetHandItem(int /*category*/, int /*index*/) const { return 0; }
    // The campaign clock in milliseconds.
    virtual int GetClockMs() const { return 0; }
};

// The host every infantry unit uses; a do-nothing host when none is set. Not owned.
IMANSkeletonHost* GetMANSkeletonHost();
void SetMANSkeletonHost(IMANSkeletonHost* host);
