// A video in a container the game does not play is refused with a log line naming the file and
// the reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Audio/CodecFile.h"
#include "LogCapture.h"
#include "Platform/Video/VideoWriter.h"

namespace {

TEST(CodecFileRefusalTest, AnotherContainerIsRefusedWithALogLine) {
    testsupport::LogCapture log;
    std::filesystem::create_directories(log.Dir() / "Videos");
    VideoWriterParams params;
    params.width = 16;
    params.height = 16;
    params.frames = 4;
    params.container = "avi";
    params.videoCodec = "mjpeg";
    std::string error;
    if (!WriteSyntheticVideo((log.Dir() / "Videos" / "Other.bik").string(), params, &error)) GTEST_SKIP() << error;
    EXPECT_EQ(OpenCodecFile("Videos\\Other.bik", 0), nullptr);
    EXPECT_EQ(log.Count("Cannot open video Videos\\Other.bik: not a Matroska video"), 1u) << log.Text();
}

}  // namespace
