// Animations built in memory for the animation tests and the fuzz target.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Engine/Scene/AnimationLibrary.h"
#include "Engine/Scene/AnimationWriter.h"

namespace animtest {

inline _TQUATERNION Q(float x, float y, float z, float w) {
    _TQUATERNION q;
    q.x = x, q.y = y, q.z = z, q.w = w;
    return q;
}
inline vector3<float> V(float x, float y, float z) { return {x, y, z}; }

// Two bone tracks and one extra track, with keys of every shape.
inline std::unique_ptr<CAnimation> Sample(std::int32_t frames = 24, std::uint16_t version = 411) {
    auto animation = std::make_unique<CAnimation>();
    animation->SetVersion(version);
    animation->SetFrameCount(frames);
    AnimationTrack root;
    root.flags = ANIMCHANNEL_ROTATION | ANIMCHANNEL_POSITION;
    root.restPosition = V(1, 2, 3);
    root.restRotation = Q(0, 0, 0, 1);
    const _TQUATERNION r0 = Q(0, 0, 0, 1), r1 = Q(0, 0.6f, 0, 0.8f);
    const vector3<float> p0 = V(0, 0, 0), p1 = V(10, 0, -4), p5 = V(50, 5, 0);
    root.AddKey(0, &r0, &p0);
    root.AddKey(1, &r1, &p1);
    root.AddKey(3, &r0, nullptr);
    root.AddKey(5, nullptr, &p5);
    root.AddKey(7, nullptr, nullptr, 0x80);  // a key with neither channel; its unknown bit is kept
    AnimationTrack arm;
    arm.flags = ANIMCHANNEL_ROTATION;
    arm.restPosition = V(0, 1, 0);
    arm.restRotation = Q(0.6f, 0, 0, 0.8f);
    arm.AddKey(2, &r1, nullptr);
    AnimationTrack extra;
    extra.flags = ANIMCHANNEL_POSITION;
    extra.AddKey(0, nullptr, &p1);
    extra.AddKey(1, nullptr, &p5);
    animation->BoneTracks().push_back(std::move(root));
    animation->BoneTracks().push_back(std::move(arm));
    animation->ExtraTracks().push_back(std::move(extra));
    return animation;
}

// A track of position keys at the given frames, x = 10 * frame.
inline AnimationTrack PositionTrack(std::initializer_list<std::uint16_t> frames) {
    AnimationTrack track;
    track.flags = ANIMCHANNEL_POSITION | ANIMCHANNEL_ROTATION;
    track.restPosition = V(-1, -1, -1);
    for (std::uint16_t frame : frames) {
        const vector3<float> p = V(10.0f * frame, 0, 0);
        const _TQUATERNION r = Q(0, 0, 0, 1);
        track.AddKey(frame, &r, &p);
    }
    return track;
}

}  // namespace animtest
