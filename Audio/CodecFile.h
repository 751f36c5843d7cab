// Opens a video codec file by its game path (backslashes, any case) in the loose game folder.
#pragma once

#include "Platform/Video/BinkVideo.h"

// The open track, or nullptr with a log line naming the path and the reason.
HBINK OpenCodecFile(const char* gamePath, uint32_t flags);
