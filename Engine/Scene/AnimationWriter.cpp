/*
 * Turns an animation into the byte layout that CAnimation::LoadFromMemory reads, and saves it to
 * disk. GetBytes lays out the header and then has AppendTrack add each track, bone tracks before
 * extra ones, because the reader tells them apart by position alone. WriteFile writes those bytes
 * to a temporary file and renames it over the target, so a failed write leaves the previous file
 * in place. Any change to the layout must be made on the reading side too.
 */
#include "Engine/Scene/AnimationWriter.h"

#include <cstring>
#include <fstream>
#include <system_error>

#include "Engine/Scene/AnimationLibrary.h"
#include "Engine/Scene/ModelFile.h"
#include "Services/Log.h"

namespace {

// Overwrites bytes that must already exist: out has to reach at least at + 4. The low byte goes
// first on any host, so 1024 becomes 00 04 00 00.
void Put32(std::string& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>(v >> (8 * i) & 0xFF);
}
void PutF(std::string& out, std::size_t at, float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    Put32(out, at, bits);
}
// Unlike Put32 this grows the string, which suits the keys, whose length varies.
void Append32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
}
void AppendF(std::string& out, float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    Append32(out, bits);
}

}  // namespace

// A track without keys takes 849 bytes; each key adds 3, plus 16 for a rotation and 12 for a
// position.
void CAnimationWriter::AppendTrack(std::string& out, const AnimationTrack& track, std::int32_t boneCountField) {
    out.append(animfile::kObjectRecordSize, '\0');
    // Kept as an offset, not a pointer, because later appends may move the string's storage.
    const std::size_t node = out.size();
    out.append(animfile::kNodeRecordSize, '\0');
    Put32(out, node + animfile::kNodeBoneCountOffset, static_cast<std::uint32_t>(boneCountField));
    const std::size_t t = node + animfile::kNodeRestPositionOffset;
    PutF(out, t, track.restPosition.x);
    PutF(out, t + 4, track.restPosition.y);
    PutF(out, t + 8, track.restPosition.z);
    const std::size_t q = node + animfile::kNodeRestRotationOffset;
    PutF(out, q, track.restRotation.x);
    PutF(out, q + 4, track.restRotation.y);
    PutF(out, q + 8, track.restRotation.z);
    PutF(out, q + 12, track.restRotation.w);
    out[node + animfile::kNodeTrackFlagsOffset] = static_cast<char>(track.flags);
    Put32(out, node + animfile::kNodeKeyCountOffset, static_cast<std::uint32_t>(track.keys.size()));
    for (const AnimationKey& key : track.keys) {
        out.push_back(static_cast<char>(key.frame & 0xFF));
        out.push_back(static_cast<char>(key.frame >> 8));
        out.push_back(static_cast<char>(key.flags));
        // The order must match ReadTrack: rotation, then position. The key's index is not checked
        // here, so a set bit needs a stored value behind it, as AddKey and ReadTrack ensure.
        if (key.HasRotation()) {
            const _TQUATERNION& r = track.rotations[key.rotation];
            AppendF(out, r.x), AppendF(out, r.y), AppendF(out, r.z), AppendF(out, r.w);
        }
        if (key.HasPosition()) {
            const vector3<float>& p = track.positions[key.position];
            AppendF(out, p.x), AppendF(out, p.y), AppendF(out, p.z);
        }
    }
}

std::string CAnimationWriter::GetBytes(const CAnimation& animation) {
    // Starts zeroed, so header bytes not set below stay 0. One bone track without keys gives 1024
    // + 849 = 1873 bytes in all.
    std::string out(animfile::kHeaderSize, '\0');
    std::memcpy(out.data(), modelfile::kMagic, sizeof modelfile::kMagic);
    out[animfile::kVersionOffset] = static_cast<char>(animation.GetVersion() & 0xFF);
    out[animfile::kVersionOffset + 1] = static_cast<char>(animation.GetVersion() >> 8);
    const auto& bones = animation.BoneTracks();
    const auto& extras = animation.ExtraTracks();
    const std::size_t objects = bones.size() + extras.size();
    Put32(out, animfile::kObjectCountOffset, static_cast<std::uint32_t>(objects));
    Put32(out, animfile::kFrameCountOffset, static_cast<std::uint32_t>(animation.GetFrameCount()));
    // No objects: the offset stays 0, as the reader takes such a file without looking further.
    if (objects == 0) return out;
    Put32(out, animfile::kFirstObjectOffset, animfile::kHeaderSize);
    // The first object carries the bone track count minus 1 (-1: extra tracks only).
    const std::int32_t boneField = static_cast<std::int32_t>(bones.size()) - 1;
    bool first = true;
    for (const auto* list : {&bones, &extras})
        for (const AnimationTrack& track : *list) {
            AppendTrack(out, track, first ? boneField : 0);
            first = false;
        }
    return out;
}

bool CAnimationWriter::WriteFile(const CAnimation& animation, const std::filesystem::path& path) {
    // Refused up front, since the loader rejects versions above this limit.
    if (animation.GetVersion() > animfile::kMaxVersion) {
        ZR_LOG(LOG_LEVEL_ERROR, "CAnimationWriter::WriteFile", "Version %u no soportada: %s",
               unsigned(animation.GetVersion()), path.c_str());
        return false;
    }
    const std::string bytes = GetBytes(animation);
    std::filesystem::path temporary = path;
    // Appends to the file name itself, so the temporary sits in the target's directory and the
    // rename need not cross file systems.
    temporary += ".tmp";
    {
        // The inner scope closes the file before the rename. Truncating discards whatever an
        // earlier temporary held.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // One test covers the open, the write and the flush, because an earlier failure stays set
        // in the stream.
        if (!file.flush()) {
            ZR_LOG(LOG_LEVEL_ERROR, "CAnimationWriter::WriteFile", "No se pudo escribir %s", temporary.c_str());
            return false;
        }
    }
    std::error_code ec;
    // The error_code overload reports failure without throwing, so the temporary can be removed
    // and false returned.
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        ZR_LOG(LOG_LEVEL_ERROR, "CAnimationWriter::WriteFile", "No se pudo renombrar %s", temporary.c_str());
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}
