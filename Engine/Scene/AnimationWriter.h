// Writes animation files as CAnimation reads them: the 1024-byte header (object count, frame
// count, first object at 1024), then per track a zeroed object record, a node record with the
// rest pose, track flags and key count (the first one also holding the bone track count minus 1)
// and the keys. Bytes the reader does not use are zeros, so reading a written file and writing it
// again gives the same bytes. The model tool and the tests share this writer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

class CAnimation;
struct AnimationTrack;

class CAnimationWriter {
public:
    // The whole file of an animation; the version goes into the header (at most 411).
    static std::string GetBytes(const CAnimation& animation);
    // Through a temporary name, renamed into place; false (logged) on an I/O error or a version
    // above 411.
    static bool WriteFile(const CAnimation& animation, const std::filesystem::path& path);

    // One track's records and keys, for tests that build damaged files.
    static void AppendTrack(std::string& out, const AnimationTrack& track, std::int32_t boneCountField);
};
