// Small codec files written by the tests into their temp folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Platform/Video/VideoWriter.h"

// Creates the parent folder, then writes a 16 by 16 clip; 100 frames at the default rate last four
// seconds. A failed ASSERT_TRUE ends only this helper, not the calling test.
inline void WriteTestVideo(const std::string& path, uint32_t frames, uint32_t frameRate = 25) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    VideoWriterParams params;
    params.width = 16;
    params.height = 16;
    params.frames = frames;
    params.frameRate = frameRate;
    params.colours = {0x102030, 0xC0A080};
    std::string error;
    ASSERT_TRUE(WriteSyntheticVideo(path, params, &error)) << error;
}
