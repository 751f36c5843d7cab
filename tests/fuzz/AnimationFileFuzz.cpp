// Fuzzes the animation file reader on whole files from memory: header, track records and keys.
// What is checked is that a file is refused or read whole, that every key's values are where the
// key says, that sampling any track at any time stays defined, that what was read writes and reads
// back to the same bytes, and that a control over the animation ends every step.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Engine/Scene/AnimControl.h"
#include "Engine/Scene/AnimationLibrary.h"
#include "Engine/Scene/AnimationWriter.h"
#include "EngineScene/AnimationTestSupport.h"
#include "FuzzSupport.h"

namespace {

// Files from the project's own writer, of every version the reader takes and several shapes.
void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    for (int version : {300, 409, 410, 411}) {
        const auto sample = animtest::Sample(24, static_cast<std::uint16_t>(version));
        seeds.Add("sample-" + std::to_string(version), CAnimationWriter::GetBytes(*sample));
    }
    CAnimation empty;
    empty.SetVersion(411);
    empty.SetFrameCount(10);
    seeds.Add("empty", CAnimationWriter::GetBytes(empty));
    CAnimation extras;
    extras.SetVersion(411);
    extras.SetFrameCount(0);
    extras.ExtraTracks().push_back(animtest::PositionTrack({0, 1, 2, 7}));
    seeds.Add("extras-only", CAnimationWriter::GetBytes(extras));
    CAnimation many;
    many.SetVersion(411);
    many.SetFrameCount(-4);
    for (int i = 0; i < 6; ++i) many.BoneTracks().push_back(animtest::PositionTrack({0, 1, 3, 4, 9}));
    seeds.Add("many-bones", CAnimationWriter::GetBytes(many));
}

void CheckTrack(const AnimationTrack& track) {
    for (const AnimationKey& key : track.keys) {
        if (key.HasRotation() && key.rotation >= track.rotations.size()) std::abort();
        if (key.HasPosition() && key.position >= track.positions.size()) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::MuteLog();
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto animation = std::make_unique<CAnimation>();
    if (!animation->LoadFromMemory(data, size, "fuzz.E3D")) {
        if (animation->GetBoneTrackCount() != 0 || animation->GetExtraTrackCount() != 0) std::abort();
        return 0;
    }
    if (size < std::size_t{animfile::kHeaderSize}) std::abort();
    static const float kTimes[] = {-1.5f, 0.0f, 0.5f, 1.0f, 2.25f, 100.0f, 65535.5f, 1e30f, NAN};
    _TQUATERNION r;
    vector3<float> p;
    for (std::int32_t t = 0; t < animation->GetBoneTrackCount(); ++t) {
        CheckTrack(*animation->GetBoneTrack(static_cast<std::uint32_t>(t)));
        for (float time : kTimes)
            if (!animation->GetBoneRotation(t, time, &r, true) || !animation->GetBonePosition(t, time, &p, true))
                std::abort();
    }
    for (std::int32_t t = 0; t < animation->GetExtraTrackCount(); ++t) {
        CheckTrack(*animation->GetExtraTrack(static_cast<std::uint32_t>(t)));
        for (float time : kTimes)
            if (!animation->GetExtraRotation(t, time, &r, false) || !animation->GetExtraPosition(t, time, &p, false))
                std::abort();
    }
    if (animation->GetBonePosition(static_cast<std::uint32_t>(animation->GetBoneTrackCount()), 0.0f, &p, true))
        std::abort();

    // What was read writes and reads back to the same bytes.
    const std::string bytes = CAnimationWriter::GetBytes(*animation);
    CAnimation again;
    if (!again.LoadFromMemory(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), "again") ||
        CAnimationWriter::GetBytes(again) != bytes)
        std::abort();

    // A control over it: every step ends, and the time stays inside the animation.
    std::int32_t rate = 0;
    std::memcpy(&rate, data + 9, sizeof rate);  // unread header bytes steer the rate
    CAnimationLibrary library(1, 1);
    const std::int32_t frames = animation->GetFrameCount();
    library.SetAnimation(0, 0, std::move(animation));
    {
        TRefPtr<CAnimControl> control = CAnimControl::Create(&library, 0, 0, 0, static_cast<float>(rate));
        for (std::uint32_t step : {0u, 16u, 33u, 1000u, 0xFFFFFFFFu}) {
            control->Update(step);
            if (frames > 0 && control->m_animation == 0 &&
                !(control->m_time >= 0.0f && control->m_time < static_cast<float>(frames)))
                std::abort();
        }
    }
    if (CAnimControl::GetLiveCount() != 0) std::abort();
    return 0;
}
