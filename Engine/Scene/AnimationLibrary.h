// Skeleton animations and the library that holds them. An animation file is a model-file container
// (1024-byte header with the frame count at 20 and the first object's offset at 24) holding one
// object per track: a 276-byte object record, a 573-byte node record (rest pose, track flags, key
// count) and the track's keys. The first tracks are the bone tracks, by bone index; any further
// tracks are kept as extra tracks. Time is in frames; keys sit at whole frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Comun/Quaternion.h"
#include "Comun/Vector.h"

class CDataFile;

namespace animfile {

inline constexpr int kHeaderSize = 1024;
inline constexpr int kVersionOffset = 7;
inline constexpr int kObjectCountOffset = 16;
inline constexpr int kFrameCountOffset = 20;
inline constexpr int kFirstObjectOffset = 24;
inline constexpr std::uint16_t kMaxVersion = 411;

inline constexpr int kObjectRecordSize = 276;
inline constexpr int kNodeRecordSize = 573;
inline constexpr int kNodeBoneCountOffset = 260;  // first object only: bone tracks minus 1
inline constexpr int kNodeRestPositionOffset = 376;
inline constexpr int kNodeRestRotationOffset = 388;
inline constexpr int kNodeTrackFlagsOffset = 504;
inline constexpr int kNodeKeyCountOffset = 505;
inline constexpr int kTrackHeadSize = kObjectRecordSize + kNodeRecordSize;

inline constexpr int kKeyHeadSize = 3;
inline constexpr std::uint32_t kMaxKeys = 65535;

}  // namespace animfile

// Channel bits of a track's flags and of a key's flags.
enum : std::uint8_t {
    ANIMCHANNEL_ROTATION = 1,
    ANIMCHANNEL_POSITION = 2,
};

// One key: its frame, its flags as the file has them, and where its values are kept in the
// track (only the channels the key has take storage).
struct AnimationKey {
    std::uint16_t frame = 0;
    std::uint8_t flags = 0;
    std::uint16_t rotation = 0;  // index into the track's rotations when flags has the rotation bit
    std::uint16_t position = 0;  // index into the track's positions when flags has the position bit

    bool HasRotation() const { return (flags & ANIMCHANNEL_ROTATION) != 0; }
    bool HasPosition() const { return (flags & ANIMCHANNEL_POSITION) != 0; }
};

struct AnimationTrack {
    std::uint8_t flags = 0;
    std::vector<AnimationKey> keys;  // in frame order, at most 65535
    std::vector<_TQUATERNION> rotations;
    std::vector<vector3<float>> positions;
    vector3<float> restPosition;
    _TQUATERNION restRotation;

    std::uint16_t GetKeyCount() const { return static_cast<std::uint16_t>(keys.size()); }
    // Appends a key with the given channels (null = absent); false when the track is full.
    bool AddKey(std::uint16_t frame, const _TQUATERNION* rotation, const vector3<float>* position,
                std::uint8_t extraFlags = 0);

    // The sampled value of the channel at a time; see CAnimation.
    _TQUATERNION SampleRotation(float time, bool interpolate) const;
    vector3<float> SamplePosition(float time, bool interpolate) const;
};

// Blends two quaternions component by component with weight w on b, taking b's opposite sign
// when the two point apart; not normalised.
_TQUATERNION BlendQuaternions(const _TQUATERNION& a, const _TQUATERNION& b, float w);

class CAnimation {
public:
    static constexpr std::uint16_t kMaxVersion = animfile::kMaxVersion;
    static constexpr std::int32_t kHeaderSize = animfile::kHeaderSize;

    CAnimation() = default;
    ~CAnimation() { Release(); }
    CAnimation(const CAnimation&) = delete;
    CAnimation& operator=(const CAnimation&) = delete;

    // Reads the stream's current file whole. False, with one log line, for a wrong magic, a version
    // above 411, or any count or offset that points outside the file; the animation is then empty.
    bool Load(CDataFile& stream, const char* name = nullptr);
    bool LoadFromMemory(const std::uint8_t* data, std::size_t size, const char* name);
    void Release();

    std::uint16_t GetVersion() const { return m_version; }
    std::int32_t GetFrameCount() const { return m_frameCount; }
    std::int32_t GetBoneTrackCount() const { return static_cast<std::int32_t>(m_boneTracks.size()); }
    std::int32_t GetExtraTrackCount() const { return static_cast<std::int32_t>(m_extraTracks.size()); }
    const AnimationTrack* GetBoneTrack(std::uint32_t track) const;
    const AnimationTrack* GetExtraTrack(std::uint32_t track) const;

    // The value of a track at a time in frames: between keys one frame apart the two are blended by
    // the fraction of the time (when interpolate); otherwise the last key at or before the time
    // holds; a track without the channel gives its rest value. False when out is null or the track
    // index is not below the count (out untouched).
    bool GetBoneRotation(std::uint32_t track, float time, _TQUATERNION* out, bool interpolate) const;
    bool GetBonePosition(std::uint32_t track, float time, vector3<float>* out, bool interpolate) const;
    bool GetExtraRotation(std::uint32_t track, float time, _TQUATERNION* out, bool interpolate) const;
    bool GetExtraPosition(std::uint32_t track, float time, vector3<float>* out, bool interpolate) const;

    // For writers and tests that build an animation in memory.
    void SetFrameCount(std::int32_t frames) { m_frameCount = frames; }
    void SetVersion(std::uint16_t version) { m_version = version; }
    std::vector<AnimationTrack>& BoneTracks() { return m_boneTracks; }
    std::vector<AnimationTrack>& ExtraTracks() { return m_extraTracks; }
    const std::vector<AnimationTrack>& BoneTracks() const { return m_boneTracks; }
    const std::vector<AnimationTrack>& ExtraTracks() const { return m_extraTracks; }

private:
    std::uint16_t m_version = 0;
    std::int32_t m_frameCount = 0;
    std::vector<AnimationTrack> m_boneTracks;   // index = bone index
    std::vector<AnimationTrack> m_extraTracks;  // empty when the file holds only bone tracks
};

// Load flags.
enum : std::int32_t {
    ANIMLOAD_EXISTING_SLOT_ONLY = 1,  // only into a slot the table already has
    ANIMLOAD_REPLACE = 2,             // replace an animation already in the slot
};

// The table of loaded animations: sets (rows) of slots, each empty or owning one animation.
class CAnimationLibrary {
public:
    CAnimationLibrary(std::uint32_t sets, std::uint32_t slotsPerSet);
    ~CAnimationLibrary() { Clear(); }

    // Opens name in the stream and reads it into (set, slot), growing the table by doubling to hold
    // it. False, with the table and the slot as they were, for no name, a slot outside the table
    // with ANIMLOAD_EXISTING_SLOT_ONLY, a file that cannot be opened, an occupied slot without
    // ANIMLOAD_REPLACE, or a file that does not read (the animation already there stays).
    bool LoadAnimation(CDataFile& stream, const char* name, std::uint32_t set, std::uint32_t slot, std::int32_t flags);
    // Puts an animation built in memory into (set, slot), growing the table as a load does and
    // replacing what was there; false (nothing changes) for a null animation or an absurd index.
    bool SetAnimation(std::uint32_t set, std::uint32_t slot, std::unique_ptr<CAnimation> animation);
    // Null when the set or the slot is outside the table or the slot is empty.
    CAnimation* GetAnimation(std::uint32_t set, std::uint32_t slot) const;
    void UnloadAnimation(std::uint32_t set, std::uint32_t slot);
    void Clear();

    std::size_t GetSetCount() const { return m_sets.size(); }
    std::size_t GetSlotCount(std::uint32_t set) const { return set < m_sets.size() ? m_sets[set].size() : 0; }
    // Animations loaded in every set.
    std::size_t GetLoadedCount() const;

private:
    std::vector<std::vector<std::unique_ptr<CAnimation>>> m_sets;
};
