// Animated cursor files (".ani"): a RIFF "ACON" form with an "anih" header, optional "rate" and
// "seq " tables and a LIST "fram" of "icon" chunks, each a whole .cur/.ico file. The reader checks
// every size against its parent before use and turns each frame into 32-bit BGRA pixels; the writer
// is the one the cursor generator uses, so the two are tested against each other.
// No SDL here: the system cursors made from the frames live in Cursor.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

// Bounds on what a cursor file may ask for; beyond them the file is refused as absurd.
constexpr std::size_t kAniMaxFileSize = 4u << 20;
constexpr std::uint32_t kAniMaxFrames = 256;
constexpr std::uint32_t kAniMaxSteps = 1024;
constexpr int kAniMaxImageSide = 256;
// One display-rate unit ("jiffy") is 1/60 s.
constexpr std::uint32_t kAniJiffiesPerSecond = 60;

struct AniFrame {
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, top row first
};

struct AniCursor {
    std::vector<AniFrame> frames;
    // One entry per step: the frame shown and for how many jiffies (at least 1).
    std::vector<std::uint32_t> sequence;
    std::vector<std::uint32_t> rates;
    std::uint32_t defaultRate = 1;  // the header's display rate

    // The length of one pass over the steps, in jiffies.
    std::uint64_t CycleJiffies() const;
    // The frame shown after elapsedMs milliseconds from the start, repeating forever.
    std::uint32_t FrameAt(std::uint64_t elapsedMs) const;
};

// Parses an animated cursor from memory. False, with the reason in *error, when the form is not
// "RIFF"/"ACON", a chunk runs past its parent, the header is missing or short, the frame count is
// zero or does not match the frames present, a table or image is larger than the bounds above,
// a sequence entry names a missing frame, or an image cannot be decoded.
bool ParseAniCursor(const std::uint8_t* data, std::size_t size, AniCursor* out, std::string* error);

// One .cur image (ICONDIR with a single 32-bit BITMAPINFO entry and its AND mask) from a frame.
std::vector<std::uint8_t> WriteCurImage(const AniFrame& frame);
// A whole .ani file: "anih", "rate" and "seq " when they carry anything beyond the defaults, and
// the frames as "icon" chunks. Frames must share one size.
std::vector<std::uint8_t> WriteAniCursor(const AniCursor& cursor);

}  // namespace Platform
