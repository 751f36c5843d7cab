/*
 * Turns a game path into a loose file path before Bink opens it; a null path is treated like a
 * missing file, and closing the track is left to the caller.
 */
#include "Audio/CodecFile.h"

#include <string>

#include "Comun/LoosePath.h"
#include "Services/Log.h"

HBINK OpenCodecFile(const char* gamePath, uint32_t flags) {
    std::string path;
    if (!gamePath || !ResolveLoosePath(gamePath, &path)) {
        ZR_LOG(LOG_LEVEL_WARNING, "OpenCodecFile", "Video file not found: %s", gamePath ? gamePath : "(null)");
        return nullptr;
    }
    HBINK track = BinkOpen(path.c_str(), flags);
    if (!track)
        ZR_LOG(LOG_LEVEL_WARNING, "OpenCodecFile", "Cannot open video %s: %s", gamePath, BinkGetError());
    return track;
}
