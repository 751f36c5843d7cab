/*
 * Copies headerless samples from a data file straight into the caller's buffer, and joins strings
 * by way of text streams.
 */
#include "Comun/RawImage.h"

#include <sstream>

#include "Comun/DataFile.h"
#include "Services/Log.h"

bool ImportRaw(const char* path, int width, int height, int bytesPerSample, void* destination, CDataFile* dataFile) {
    // The file is opened before the format is looked at, so a call refused for its sample size or
    // dimensions has already opened it on dataFile.
    if (!dataFile || !dataFile->Open(path)) return false;
    if (bytesPerSample != 1 && bytesPerSample != 2) {
        C_Log::GetInstancePtr()->Log(LOG_OUT_FILE, LOG_LEVEL_WARNING, "Comun\\Raw", 35, "ImportRaw", "Raw format wrong");
        return false;
    }
    // Width is widened first so that the product is formed in 64 bits: 40000 x 40000 x 2 gives
    // 3200000000, which the limit below refuses, where 32 bits would wrap to a negative count.
    const std::int64_t bytes = std::int64_t{width} * height * bytesPerSample;
    if (width < 0 || height < 0 || bytes > 0x7FFFFFFF || (bytes > 0 && !destination)) {
        C_Log::GetInstancePtr()->Log(LOG_OUT_FILE, LOG_LEVEL_WARNING, "Comun\\Raw", 35, "ImportRaw", "Raw format wrong");
        return false;
    }
    const std::int32_t count = static_cast<std::int32_t>(bytes);
    if (dataFile->ReadPartial(destination, count) != count) {
        // The image would be left partly stale: a failure, not a success.
        C_Log::GetInstancePtr()->Log(LOG_OUT_FILE, LOG_LEVEL_NORMAL, "", 68, "ImportRaw",
                                     "Couldn't import correctly the raw file");
        return false;
    }
    return true;
}

std::string StringStreamFormat(const std::string& text) {
    std::ostringstream stream;
    stream << text;
    return stream.str();
}

std::string StringStreamConcat(const T_TextPair& texts) {
    std::ostringstream stream;
    stream << texts.second << texts.first;
    return stream.str();
}
