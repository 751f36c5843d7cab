/*
 * Parses skeleton animation files into tracks of keys, samples those tracks at a time in frames,
 * and keeps the results in a growable table of sets and slots. A load runs from LoadAnimation
 * through CAnimation::Load and LoadFromMemory, which walks the file with a bounded Reader and lets
 * ReadTrack take one object at a time. Objects carry no offsets of their own, so tracks must be
 * read strictly in file order. Sampling goes from the Get calls to the track's Sample methods,
 * which use FindKeys to pick the key that holds and the one to blend towards. The table owns the
 * animations, so a pointer from GetAnimation dies when its slot is replaced, unloaded or cleared.
 */
#include "Engine/Scene/AnimationLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Comun/DataFile.h"
#include "Engine/Scene/ModelFile.h"
#include "Services/Log.h"

namespace {

// Past this the table would not fit in memory anyway: a slot or set index from a bad caller.
constexpr std::uint32_t kMaxIndex = 1u << 20;

// Builds the value byte by byte, low byte first, so it works at any alignment and on any host byte
// order. Alignment matters here: the key count sits at the odd offset 505, and 3-byte key heads
// shift whatever follows them. Each byte is widened before its shift, because a promoted int could
// overflow at << 24.
std::uint32_t U32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::int32_t S32(const std::uint8_t* p) { return static_cast<std::int32_t>(U32(p)); }
// The bits are copied with memcpy, since reading them through a cast pointer would break the
// aliasing rules.
float F32(const std::uint8_t* p) {
    const std::uint32_t bits = U32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Bounded reads over the file in memory.
class Reader {
public:
    // Borrows the buffer without copying it, so the bytes must outlive the reader and the pointers
    // that Take returns.
    Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool Seek(std::size_t at) {
        // Seeking exactly to the end is allowed and leaves nothing to take. Refusing anything
        // beyond it keeps m_at <= m_size, which the subtractions in Take and Left rely on not to
        // wrap.
        if (at > m_size) return false;
        m_at = at;
        return true;
    }
    const std::uint8_t* Take(std::size_t count) {
        // Comparing with what is left, instead of adding count to m_at, cannot overflow. A refused
        // Take leaves the position where it was.
        if (count > m_size - m_at) return nullptr;
        const std::uint8_t* here = m_data + m_at;
        m_at += count;
        return here;
    }
    std::size_t Left() const { return m_size - m_at; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// One track: object record, node record and keys. Null on success, else what was wrong.
const char* ReadTrack(Reader& in, AnimationTrack& track) {
    // The object record is stepped over unread; what a track needs is in the node record after it.
    if (!in.Take(animfile::kObjectRecordSize)) return "registro de objeto incompleto";
    const std::uint8_t* node = in.Take(animfile::kNodeRecordSize);
    if (!node) return "registro de nodo incompleto";
    const std::uint8_t* t = node + animfile::kNodeRestPositionOffset;
    track.restPosition = {F32(t), F32(t + 4), F32(t + 8)};
    const std::uint8_t* q = node + animfile::kNodeRestRotationOffset;
    track.restRotation.x = F32(q);
    track.restRotation.y = F32(q + 4);
    track.restRotation.z = F32(q + 8);
    track.restRotation.w = F32(q + 12);
    track.flags = node[animfile::kNodeTrackFlagsOffset];
    const std::uint32_t keys = U32(node + animfile::kNodeKeyCountOffset);
    // Every key takes at least its head: a count the rest of the file cannot hold is damage.
    if (keys > animfile::kMaxKeys) return "demasiadas claves";
    // Done before the reserve, so a damaged count cannot ask for memory the file could not fill:
    // 100 keys need at least 300 bytes left. The values that follow each head are checked again as
    // they are taken.
    if (std::size_t{keys} * animfile::kKeyHeadSize > in.Left()) return "claves incompletas";
    track.keys.reserve(keys);
    for (std::uint32_t k = 0; k < keys; ++k) {
        const std::uint8_t* head = in.Take(animfile::kKeyHeadSize);
        if (!head) return "claves incompletas";
        AnimationKey key;
        key.frame = static_cast<std::uint16_t>(head[0] | head[1] << 8);
        // Kept whole, bits outside the two channels included, so that a writer can put them back.
        key.flags = head[2];
        // Rotation comes before position in the file, and each is there only when its bit is set.
        // A key therefore takes 3, 15, 19 or 31 bytes, and reading a channel wrongly would
        // misplace all that follows.
        if (key.HasRotation()) {
            const std::uint8_t* r = in.Take(16);
            if (!r) return "claves incompletas";
            // The index is the size before the push. With at most 65535 keys it never passes
            // 65534, so it fits 16 bits.
            key.rotation = static_cast<std::uint16_t>(track.rotations.size());
            track.rotations.push_back({F32(r), F32(r + 4), F32(r + 8), F32(r + 12)});
        }
        if (key.HasPosition()) {
            const std::uint8_t* p = in.Take(12);
            if (!p) return "claves incompletas";
            key.position = static_cast<std::uint16_t>(track.positions.size());
            track.positions.push_back({F32(p), F32(p + 4), F32(p + 8)});
        }
        track.keys.push_back(key);
    }
    return nullptr;
}

// The key whose value holds at a time and the next key to blend with (or -1), for one channel.
template <class Has>
void FindKeys(const std::vector<AnimationKey>& keys, float time, Has has, int& d, int& n) {
    // Keys sit at whole frames, so the fraction of the time plays no part in choosing them.
    // Example with rotation keys at 0 and 5 and a position-only key at 4: for rotation at 4.25,
    // the scan stops on the key at 4, steps back to the one at 0, and n becomes the key at 5.
    const float f = std::trunc(time);
    const int count = static_cast<int>(keys.size());
    d = 0;
    // Relies on keys in frame order, as it stops at the first later one. When several share a
    // frame the last wins; before the first key, d stays 0. The caller must still test keys[d] for
    // the channel, because the walk back ends at 0 either way.
    for (int k = 0; k < count && float(keys[k].frame) <= f; ++k) d = k;
    while (d > 0 && !has(keys[d])) --d;
    n = -1;
    for (int k = d + 1; k < count; ++k)
        if (has(keys[k])) {
            n = k;
            break;
        }
}

}  // namespace

// Appends without sorting, so the caller must add keys in frame order for FindKeys to work. The
// track's own flags are not touched: until they have the channel bit, sampling gives the rest
// value whatever the keys hold.
bool AnimationTrack::AddKey(std::uint16_t frame, const _TQUATERNION* rotation, const vector3<float>* position,
                            std::uint8_t extraFlags) {
    if (keys.size() >= animfile::kMaxKeys) return false;
    AnimationKey key;
    key.frame = frame;
    // The channel bits come from the pointers alone, so a key cannot claim a value that was not
    // stored. With extraFlags 7 and just a rotation, 7 becomes 4 and then 5.
    key.flags = static_cast<std::uint8_t>(extraFlags & ~(ANIMCHANNEL_ROTATION | ANIMCHANNEL_POSITION));
    if (rotation) {
        key.flags |= ANIMCHANNEL_ROTATION;
        key.rotation = static_cast<std::uint16_t>(rotations.size());
        rotations.push_back(*rotation);
    }
    if (position) {
        key.flags |= ANIMCHANNEL_POSITION;
        key.position = static_cast<std::uint16_t>(positions.size());
        positions.push_back(*position);
    }
    keys.push_back(key);
    return true;
}

_TQUATERNION BlendQuaternions(const _TQUATERNION& a, const _TQUATERNION& b, float w) {
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // A quaternion and its negative are the same rotation, so flipping b when the dot product is
    // negative blends along the shorter way. With w 0.25 the result is then 0.75a - 0.25b.
    const float sb = dot < 0.0f ? -w : w;
    const float sa = 1.0f - w;
    return {a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb};
}

_TQUATERNION AnimationTrack::SampleRotation(float time, bool interpolate) const {
    // The track's flag decides first: without it, values stored in the keys are ignored.
    if (keys.empty() || !(flags & ANIMCHANNEL_ROTATION)) return restRotation;
    int d, n;
    FindKeys(keys, time, [](const AnimationKey& k) { return k.HasRotation(); }, d, n);
    // Not even the first key has a rotation: the rest pose stands in.
    if (!keys[d].HasRotation()) return restRotation;
    const _TQUATERNION& a = rotations[keys[d].rotation];
    // Blending happens only in the last frame before the next key; until then the earlier value
    // holds, however wide the gap. At a whole frame the weight is 0 and the result equals a.
    if (interpolate && n >= 0 && float(keys[n].frame) == std::trunc(time) + 1.0f)
        return BlendQuaternions(a, rotations[keys[n].rotation], 1.0f - (float(keys[n].frame) - time));
    return a;
}

vector3<float> AnimationTrack::SamplePosition(float time, bool interpolate) const {
    if (keys.empty() || !(flags & ANIMCHANNEL_POSITION)) return restPosition;
    int d, n;
    FindKeys(keys, time, [](const AnimationKey& k) { return k.HasPosition(); }, d, n);
    if (!keys[d].HasPosition()) return restPosition;
    const vector3<float>& a = positions[keys[d].position];
    // With keys at 10 and 14, time 12.5 gives key 10 unchanged, since 14 is not 13. At 13.25 the
    // test passes and w is 1 - (14 - 13.25) = 0.25.
    if (interpolate && n >= 0 && float(keys[n].frame) == std::trunc(time) + 1.0f) {
        const vector3<float>& b = positions[keys[n].position];
        const float w = 1.0f - (float(keys[n].frame) - time);
        return {a.x * (1.0f - w) + b.x * w, a.y * (1.0f - w) + b.y * w, a.z * (1.0f - w) + b.z * w};
    }
    return a;
}

// The stream must already have its file open; LoadAnimation does that before calling here.
bool CAnimation::Load(CDataFile& stream, const char* name) {
    Release();
    const char* label = name ? name : stream.GetName();
    const std::int32_t size = stream.GetSize();
    // A size of 0 or less gives an empty buffer and skips the read; LoadFromMemory then rejects it
    // as an incomplete header.
    std::vector<std::uint8_t> bytes(size > 0 ? static_cast<std::size_t>(size) : 0);
    if (!stream.Seek(0, SEEK_SET) || (size > 0 && !stream.Read(bytes.data(), size))) {
        ZR_LOG(LOG_LEVEL_ERROR, "CAnimation::Load", "No se pudo leer la animacion %s", label);
        return false;
    }
    return LoadFromMemory(bytes.data(), bytes.size(), label);
}

bool CAnimation::LoadFromMemory(const std::uint8_t* data, std::size_t size, const char* name) {
    Release();
    const char* label = name ? name : "";
    // Logs, drops any tracks read so far and returns false, so that each check below can leave in
    // one statement.
    auto fail = [&](const char* what) {
        ZR_LOG(LOG_LEVEL_ERROR, "CAnimation::Load", "Animacion %s no valida: %s", label, what);
        Release();
        return false;
    };
    // Covers all the fixed header offsets read below, which lie within the first 1024 bytes.
    if (!data || size < std::size_t{animfile::kHeaderSize}) return fail("cabecera incompleta");
    if (std::memcmp(data, modelfile::kMagic, sizeof modelfile::kMagic) != 0) return fail("no es un fichero HVTMAX");
    const std::uint16_t version = static_cast<std::uint16_t>(data[7] | data[8] << 8);
    if (version > animfile::kMaxVersion) return fail("version no soportada");
    modelfile::SetCurrentVersion(version);
    const std::int32_t objects = S32(data + animfile::kObjectCountOffset);
    const std::int32_t frames = S32(data + animfile::kFrameCountOffset);
    const std::int32_t first = S32(data + animfile::kFirstObjectOffset);
    // Stored before the object test, so an animation without tracks still reports its version and
    // frame count.
    m_version = version;
    m_frameCount = frames;
    // A file that declares no objects is an animation without tracks.
    if (objects <= 0) return true;

    Reader in(data, size);
    if (first < 0 || !in.Seek(static_cast<std::size_t>(first))) return fail("desplazamiento fuera del fichero");
    // Must come before the bone count is read, because that field lies 536 bytes into the first
    // object.
    if (in.Left() < std::size_t{animfile::kTrackHeadSize}) return fail("primer objeto incompleto");
    // Widened to 64 bits before adding 1, so the largest field value cannot overflow. A field of 5
    // with 8 objects gives 6 bone tracks and 2 extra ones; a field of -1 gives no bone tracks.
    const std::int64_t bones =
        std::int64_t{S32(data + first + animfile::kObjectRecordSize + animfile::kNodeBoneCountOffset)} + 1;
    const std::int64_t extras = objects > bones ? objects - bones : 0;
    // Each track takes at least its two records: counts the file cannot hold are damage.
    if (bones < 0 || (bones + extras) * animfile::kTrackHeadSize > static_cast<std::int64_t>(in.Left()))
        return fail("numero de pistas fuera del fichero");
    m_boneTracks.resize(static_cast<std::size_t>(bones));
    for (AnimationTrack& track : m_boneTracks)
        if (const char* what = ReadTrack(in, track)) return fail(what);
    m_extraTracks.resize(static_cast<std::size_t>(extras));
    for (AnimationTrack& track : m_extraTracks)
        if (const char* what = ReadTrack(in, track)) return fail(what);
    return true;
}

// Pointers from GetBoneTrack and GetExtraTrack are invalid after this. Clearing alone would keep
// the vectors' capacity, hence the shrink requests.
void CAnimation::Release() {
    m_boneTracks.clear();
    m_boneTracks.shrink_to_fit();
    m_extraTracks.clear();
    m_extraTracks.shrink_to_fit();
}

const AnimationTrack* CAnimation::GetBoneTrack(std::uint32_t track) const {
    return track < m_boneTracks.size() ? &m_boneTracks[track] : nullptr;
}

// Counts from the first extra track, not from the first object: with 6 bone tracks, the file's
// seventh object is extra track 0.
const AnimationTrack* CAnimation::GetExtraTrack(std::uint32_t track) const {
    return track < m_extraTracks.size() ? &m_extraTracks[track] : nullptr;
}

bool CAnimation::GetBoneRotation(std::uint32_t track, float time, _TQUATERNION* out, bool interpolate) const {
    const AnimationTrack* t = GetBoneTrack(track);
    if (!out || !t) return false;
    *out = t->SampleRotation(time, interpolate);
    return true;
}

bool CAnimation::GetBonePosition(std::uint32_t track, float time, vector3<float>* out, bool interpolate) const {
    const AnimationTrack* t = GetBoneTrack(track);
    if (!out || !t) return false;
    *out = t->SamplePosition(time, interpolate);
    return true;
}

bool CAnimation::GetExtraRotation(std::uint32_t track, float time, _TQUATERNION* out, bool interpolate) const {
    const AnimationTrack* t = GetExtraTrack(track);
    if (!out || !t) return false;
    *out = t->SampleRotation(time, interpolate);
    return true;
}

bool CAnimation::GetExtraPosition(std::uint32_t track, float time, vector3<float>* out, bool interpolate) const {
    const AnimationTrack* t = GetExtraTrack(track);
    if (!out || !t) return false;
    *out = t->SamplePosition(time, interpolate);
    return true;
}

CAnimationLibrary::CAnimationLibrary(std::uint32_t sets, std::uint32_t slotsPerSet)
    : m_sets(std::min(sets, kMaxIndex)) {
    // These slots start empty. Sets added later by SetAnimation have no slots at first and grow on
    // their own.
    for (auto& set : m_sets) set.resize(std::min(slotsPerSet, kMaxIndex));
}

bool CAnimationLibrary::LoadAnimation(CDataFile& stream, const char* name, std::uint32_t set, std::uint32_t slot,
                                      std::int32_t flags) {
    if (!name) return false;
    if (set >= kMaxIndex || slot >= kMaxIndex) {
        ZR_LOG(LOG_LEVEL_ERROR, "CAnimationLibrary::LoadAnimation", "%s: hueco %u,%u fuera de rango", name, set, slot);
        return false;
    }
    // The set is tested first, as m_sets[set] may only be indexed once it is known to exist.
    const bool exists = set < m_sets.size() && slot < m_sets[set].size();
    if ((flags & ANIMLOAD_EXISTING_SLOT_ONLY) && !exists) return false;
    if (!stream.Open(name)) return false;
    if (!(flags & ANIMLOAD_REPLACE) && exists && m_sets[set][slot]) return false;
    // Read first: a file that does not read leaves the table and the slot's animation as they were.
    auto animation = std::make_unique<CAnimation>();
    if (!animation->Load(stream, name)) return false;
    return SetAnimation(set, slot, std::move(animation));
}

bool CAnimationLibrary::SetAnimation(std::uint32_t set, std::uint32_t slot, std::unique_ptr<CAnimation> animation) {
    if (!animation || set >= kMaxIndex || slot >= kMaxIndex) return false;
    // Doubling 0 would loop for ever, so an empty table starts at 1; the same holds for the slots
    // below. Slot 5 in a new set grows it 1, 2, 4, 8. Growth moves the owning pointers and not the
    // animations, so pointers handed out earlier stay good.
    if (m_sets.empty()) m_sets.resize(1);
    while (set >= m_sets.size()) m_sets.resize(m_sets.size() * 2);
    // Taken only after the sets have grown, since a resize could leave the reference dangling.
    auto& slots = m_sets[set];
    if (slots.empty()) slots.resize(1);
    while (slot >= slots.size()) slots.resize(slots.size() * 2);
    slots[slot] = std::move(animation);
    return true;
}

CAnimation* CAnimationLibrary::GetAnimation(std::uint32_t set, std::uint32_t slot) const {
    if (set >= m_sets.size() || slot >= m_sets[set].size()) return nullptr;
    return m_sets[set][slot].get();
}

// Deletes the animation but keeps the slot, so a later load with ANIMLOAD_EXISTING_SLOT_ONLY can
// still fill it.
void CAnimationLibrary::UnloadAnimation(std::uint32_t set, std::uint32_t slot) {
    if (set < m_sets.size() && slot < m_sets[set].size()) m_sets[set][slot].reset();
}

void CAnimationLibrary::Clear() {
    m_sets.clear();
    m_sets.shrink_to_fit();
}

std::size_t CAnimationLibrary::GetLoadedCount() const {
    std::size_t count = 0;
    for (const auto& set : m_sets)
        for (const auto& slot : set) count += slot ? 1 : 0;
    return count;
}
