// Fuzzes the animated cursor reader on arbitrary bytes. A file it takes must hold frames within the
// bounds, a sequence naming only those frames with a rate of at least one jiffy per step, and write
// back to a file that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "Platform/Win32/AniCursor.h"

namespace {

// The game folder's cursors (written by zrhab-cursorgen), whole, and a few with their chunk sizes
// lying so that the size checks are reached at once.
void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    for (const char* folder : {"RTS/Textures/Interface/Cursor Icons", "MAN/Textures/Interface/Cursor Icons"}) {
        int n = 0;
        for (const auto& path : seeds.Files(seeds.Game(), folder, {".ani"})) {
            const std::string bytes = fuzzsupport::SeedWriter::Read(path);
            seeds.Add(fuzzsupport::SeedWriter::NameOf(path), bytes);
            if (n++ % 8 == 0 && bytes.size() > 64) {
                std::string lying = bytes;
                lying[16] = static_cast<char>(0xFF);  // the "anih" chunk size
                seeds.Add("lying-" + fuzzsupport::SeedWriter::NameOf(path), lying);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::MuteLog();
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Platform::AniCursor cursor;
    std::string why;
    if (!Platform::ParseAniCursor(data, size, &cursor, &why)) {
        if (why.empty()) std::abort();
        return 0;
    }
    if (cursor.frames.empty() || cursor.frames.size() > Platform::kAniMaxFrames) std::abort();
    if (cursor.sequence.empty() || cursor.sequence.size() != cursor.rates.size()) std::abort();
    for (std::uint32_t f : cursor.sequence)
        if (f >= cursor.frames.size()) std::abort();
    for (std::uint32_t r : cursor.rates)
        if (r == 0) std::abort();
    for (const Platform::AniFrame& f : cursor.frames) {
        if (f.width <= 0 || f.height <= 0 || f.width > Platform::kAniMaxImageSide || f.height > Platform::kAniMaxImageSide)
            std::abort();
        if (f.pixels.size() != static_cast<std::size_t>(f.width) * static_cast<std::size_t>(f.height)) std::abort();
        if (f.hotX < 0 || f.hotY < 0 || f.hotX >= f.width || f.hotY >= f.height) std::abort();
    }
    if (cursor.FrameAt(static_cast<std::uint64_t>(size) * 7919u) >= cursor.frames.size()) std::abort();
    // Frames of different sizes cannot share one header; the rest must read back the same.
    bool sameSize = true;
    for (const Platform::AniFrame& f : cursor.frames)
        sameSize &= f.width == cursor.frames[0].width && f.height == cursor.frames[0].height;
    if (!sameSize) return 0;
    const std::vector<std::uint8_t> written = Platform::WriteAniCursor(cursor);
    Platform::AniCursor again;
    if (!Platform::ParseAniCursor(written.data(), written.size(), &again, &why)) std::abort();
    if (again.sequence != cursor.sequence || again.rates != cursor.rates || again.frames.size() != cursor.frames.size())
        std::abort();
    for (std::size_t i = 0; i < cursor.frames.size(); ++i)
        if (again.frames[i].pixels != cursor.frames[i].pixels) std::abort();
    return 0;
}
