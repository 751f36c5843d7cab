// Animated cursor files: the generator's cursors read back and write the same bytes, malformed
// files are refused with a reason, frames step at the file's rates, and setting cursors with video
// up (offscreen: SDL may or may not make cursors) keeps going.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Win32/AniCursor.h"
#include "Platform/Win32/Win32.h"
#include "TestSupport.h"

namespace {

using Platform::AniCursor;
using Platform::AniFrame;

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A square frame in one ARGB colour, with the same value used for both hotspot coordinates.
AniFrame SolidFrame(int side, std::uint32_t argb, int hot) {
    AniFrame frame{side, side, hot, hot, std::vector<std::uint32_t>(static_cast<std::size_t>(side * side), argb)};
    frame.pixels[0] = 0;  // one transparent corner, so the mask has something to say
    return frame;
}

// Three frames shown as 0, 2, 1 for 3, 6 and 1 jiffies.
AniCursor Sample() {
    AniCursor c;
    // Colour and hotspot differ from frame to frame, so frames that were swapped on the way would
    // be noticed. The third has alpha 0x80, which checks that partial transparency survives the
    // round trip.
    c.frames = {SolidFrame(4, 0xFFFF0000u, 1), SolidFrame(4, 0xFF00FF00u, 2), SolidFrame(4, 0x800000FFu, 3)};
    // The order differs from the stored order of the frames, so a step number can't be mistaken
    // for a frame number.
    c.sequence = {0, 2, 1};
    c.rates = {3, 6, 1};
    c.defaultRate = 3;
    return c;
}

// Overwrites four bytes in place, lowest byte first, as RIFF files store numbers: 5000 (0x1388)
// becomes 88 13 00 00. The vector must already reach at + 4.
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}
// Offset of the first place where the id occurs. The string is built from the whole range, so zero
// bytes in the file don't end the search early; an id that is absent gives npos.
std::size_t Find(const std::vector<std::uint8_t>& b, const char* id) {
    const std::string text(b.begin(), b.end());
    return text.find(id);
}

TEST(AniCursorTest, GeneratorCursorsReadBackAndWriteTheSameBytes) {
    testsupport::ScopedTempDir dir;
    ASSERT_EQ(std::system((std::string("\"") + ZRHAB_CURSORGEN + "\" out > gen.txt").c_str()), 0);
    int count = 0;
    for (const char* folder : {"out/RTS/Textures/Interface/Cursor Icons", "out/MAN/Textures/Interface/Cursor Icons"}) {
        ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::vector<std::uint8_t> bytes = Bytes(testsupport::ReadFile(entry.path()));
            AniCursor cursor;
            std::string why;
            ASSERT_TRUE(Platform::ParseAniCursor(bytes.data(), bytes.size(), &cursor, &why)) << entry.path() << why;
            // Equality of the bytes, not just of the decoded frames, ties the writer to the same
            // chunk order and sizes that the generator uses.
            EXPECT_EQ(Platform::WriteAniCursor(cursor), bytes) << entry.path();
            // Without this, a file with no frames would pass, because the loop below would have
            // nothing to check.
            ASSERT_FALSE(cursor.frames.empty());
            for (const AniFrame& f : cursor.frames) {
                EXPECT_EQ(f.width, 32);
                EXPECT_EQ(f.height, 32);
                // Something shows and something is see-through.
                int opaque = 0;
                // Each comparison adds 0 or 1, so this counts the fully opaque pixels. Staying
                // below 1024 means that at least one pixel is not fully opaque.
                for (std::uint32_t p : f.pixels) opaque += (p >> 24) == 0xFF;
                EXPECT_GT(opaque, 20) << entry.path();
                EXPECT_LT(opaque, 32 * 32) << entry.path();
            }
            ++count;
        }
    }
    // The total over both folders, so a missing or extra cursor is noticed even when every file
    // that is there reads well.
    EXPECT_EQ(count, 47);
    // The same program writes the same bytes.
    ASSERT_EQ(std::system((std::string("\"") + ZRHAB_CURSORGEN + "\" again > gen.txt").c_str()), 0);
    // Each file below out is compared with the one at the same relative path below again,
    // subfolders included.
    for (const auto& entry : std::filesystem::recursive_directory_iterator("out")) {
        if (!entry.is_regular_file()) continue;
        EXPECT_EQ(testsupport::ReadFile(entry.path()),
                  testsupport::ReadFile("again" / std::filesystem::relative(entry.path(), "out")));
    }
}

TEST(AniCursorTest, WriterAndReaderAgreeOnFramesSequenceAndRates) {
    const AniCursor sample = Sample();
    const std::vector<std::uint8_t> bytes = Platform::WriteAniCursor(sample);
    AniCursor back;
    std::string why;
    ASSERT_TRUE(Platform::ParseAniCursor(bytes.data(), bytes.size(), &back, &why)) << why;
    EXPECT_EQ(back.sequence, sample.sequence);
    EXPECT_EQ(back.rates, sample.rates);
    ASSERT_EQ(back.frames.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back.frames[i].pixels, sample.frames[i].pixels);
        EXPECT_EQ(back.frames[i].hotX, sample.frames[i].hotX);
        EXPECT_EQ(back.frames[i].hotY, sample.frames[i].hotY);
    }
    // Writing the parsed cursor again also covers what is not compared field by field above.
    EXPECT_EQ(Platform::WriteAniCursor(back), bytes);
}

TEST(AniCursorTest, PalettedAndMaskOnlyFramesAreDecoded) {
    // A 1-bit cursor: palette black and white, top row white, the right half masked out.
    std::vector<std::uint8_t> cur = {0, 0, 2, 0, 1, 0, 8, 8, 0, 0, 3, 0, 4, 0, 0, 0, 0, 0, 22, 0, 0, 0};
    // The parts are a 40-byte bitmap header, two palette entries of 4 bytes, eight colour rows and
    // eight mask rows. A row of eight 1-bit pixels needs one byte but is padded to 4, so the total
    // is 40 + 8 + 32 + 32 = 112.
    std::vector<std::uint8_t> image(40 + 8 + 8 * 4 + 8 * 4, 0);
    Put32(image, 0, 40);
    Put32(image, 4, 8);
    // A cursor's bitmap header gives the height of colour and mask together, so 8 rows are stored
    // as 16.
    Put32(image, 8, 16);
    // One plane, and in the next line one bit per pixel.
    image[12] = 1;
    image[14] = 1;
    image[40 + 4] = 0xFF, image[40 + 5] = 0xFF, image[40 + 6] = 0xFF;  // colour 1 white
    image[48 + 7 * 4] = 0xFF;                                         // the top row is stored last
    // The mask starts at 40 + 8 + 32 = 80. The bits of 0x0F cover the right four pixels of every
    // row; a set bit means see-through.
    for (int row = 0; row < 8; ++row) image[80 + static_cast<std::size_t>(row) * 4] = 0x0F;
    // The size field of the directory entry is filled in now that the image is complete: 112
    // bytes, starting at offset 22, right after the directory.
    Put32(cur, 14, static_cast<std::uint32_t>(image.size()));
    cur.insert(cur.end(), image.begin(), image.end());
    // Into a one-frame .ani by hand.
    std::vector<std::uint8_t> ani = Platform::WriteAniCursor(AniCursor{{SolidFrame(8, 0xFFFFFFFFu, 0)}, {0}, {5}, 5});
    const std::size_t icon = Find(ani, "icon");
    // Everything from the icon chunk on is cut off, so the handmade cursor takes the place of the
    // only frame while the chunks before it stay as written.
    ani.resize(icon);
    ani.insert(ani.end(), {'i', 'c', 'o', 'n', 0, 0, 0, 0});
    // The chunk size counts the data alone, here 22 + 112 = 134. That is even, so no RIFF padding
    // byte has to follow.
    Put32(ani, icon + 4, static_cast<std::uint32_t>(cur.size()));
    ani.insert(ani.end(), cur.begin(), cur.end());
    // The list and the file each store a size without their own 8-byte header. Both have to be set
    // after the insertion, since they are worked out from the new end of the data.
    Put32(ani, Find(ani, "LIST") + 4, static_cast<std::uint32_t>(ani.size() - Find(ani, "LIST") - 8));
    Put32(ani, 4, static_cast<std::uint32_t>(ani.size() - 8));
    AniCursor back;
    std::string why;
    ASSERT_TRUE(Platform::ParseAniCursor(ani.data(), ani.size(), &back, &why)) << why;
    const AniFrame& f = back.frames[0];
    // The hotspot comes from the cursor's directory entry, where the handmade bytes hold 3 and 4.
    EXPECT_EQ(f.hotX, 3);
    EXPECT_EQ(f.hotY, 4);
    EXPECT_EQ(f.pixels[0], 0xFFFFFFFFu);          // top row, left: white, shown
    EXPECT_EQ(f.pixels[7], 0x00FFFFFFu);          // top row, right: masked
    EXPECT_EQ(f.pixels[8], 0xFF000000u);          // second row, left: black, shown
    EXPECT_EQ(f.pixels[8 * 8 - 1], 0x00000000u);  // bottom right: masked
}

TEST(AniCursorTest, MalformedFilesAreRefusedWithAReason) {
    const std::vector<std::uint8_t> good = Platform::WriteAniCursor(Sample());
    // For anih and seq the offsets point at the chunk's data, 8 bytes past its id; for LIST and
    // icon they point at the id itself. The changes below count from these different bases.
    const std::size_t anih = Find(good, "anih") + 8;
    const std::size_t list = Find(good, "LIST");
    const std::size_t icon = Find(good, "icon");
    const std::size_t seq = Find(good, "seq ") + 8;
    // Offsets in the table add up from the format: i + 8 + 22 skips the icon's chunk header and
    // the cursor directory and lands on the bitmap header, whose width is at 4, height at 8 and
    // bit count at 14. In the anih data the frame count is at 4, the step count at 8 and the flags
    // at 32.
    const struct {
        const char* name;
        void (*change)(std::vector<std::uint8_t>&, std::size_t, std::size_t, std::size_t, std::size_t);
        const char* reason;
    } cases[] = {
        {"riff size past the file", [](auto& b, auto, auto, auto, auto) { Put32(b, 4, static_cast<std::uint32_t>(b.size())); }, "RIFF size"},
        {"not ACON", [](auto& b, auto, auto, auto, auto) { b[8] = 'W'; }, "ACON"},
        {"list past its parent", [](auto& b, auto, auto l, auto, auto) { Put32(b, l + 4, static_cast<std::uint32_t>(b.size())); }, "past its parent"},
        {"icon past the list", [](auto& b, auto, auto, auto i, auto) { Put32(b, i + 4, 0x7FFFFFF0u); }, "past its parent"},
        {"zero frames", [](auto& b, auto a, auto, auto, auto) { Put32(b, a + 4, 0); }, "no frames"},
        {"absurd frame count", [](auto& b, auto a, auto, auto, auto) { Put32(b, a + 4, 100000); }, "absurd"},
        {"absurd step count", [](auto& b, auto a, auto, auto, auto) { Put32(b, a + 8, 100000); }, "absurd"},
        {"more frames announced", [](auto& b, auto a, auto, auto, auto) { Put32(b, a + 4, 4); }, "announces 4 frames"},
        {"raw frames", [](auto& b, auto a, auto, auto, auto) { Put32(b, a + 32, 2); }, "raw"},
        {"missing header", [](auto& b, auto a, auto, auto, auto) { b[a - 8] = 'x'; }, "missing"},
        {"sequence names a missing frame", [](auto& b, auto, auto, auto, auto s) { Put32(b, s, 7); }, "missing frame"},
        {"image width absurd", [](auto& b, auto, auto, auto i, auto) { Put32(b, i + 8 + 22 + 4, 5000); }, "absurd"},
        {"image height zero", [](auto& b, auto, auto, auto i, auto) { Put32(b, i + 8 + 22 + 8, 0); }, "absurd"},
        {"image past its frame", [](auto& b, auto, auto, auto i, auto) { Put32(b, i + 8 + 14, 0x10000); }, "past the frame"},
        {"pixel format", [](auto& b, auto, auto, auto i, auto) { b[i + 8 + 22 + 14] = 16; }, "pixel format"},
        {"short file", [](auto& b, auto, auto, auto, auto) { b.resize(10); }, "too short"},
        {"absurdly large", [](auto& b, auto, auto, auto, auto) { b.resize(Platform::kAniMaxFileSize + 1); }, "absurdly large"},
    };
    for (const auto& c : cases) {
        // Each case starts from an intact copy, so exactly one change is responsible for the
        // refusal.
        std::vector<std::uint8_t> bytes = good;
        c.change(bytes, anih, list, icon, seq);
        AniCursor out;
        std::string why;
        EXPECT_FALSE(Platform::ParseAniCursor(bytes.data(), bytes.size(), &out, &why)) << c.name;
        // Only a part of the message is compared. Together with the refusal this shows that the
        // intended check fired and not some other one.
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    }
}

TEST(AniCursorTest, FramesStepAtTheFileRates) {
    const AniCursor c = Sample();  // 0 for 3 jiffies, 2 for 6, 1 for 1: a cycle of 10 (166.7 ms)
    EXPECT_EQ(c.CycleJiffies(), 10u);
    // A jiffy is 1/60 second, so the steps change at 50 ms and 150 ms and the cycle ends at 166.7
    // ms: 166 still shows frame 1, 167 is back at frame 0. The last time, 1000000150 ms, is a
    // whole number of cycles plus 9 jiffies, and its product with 60 no longer fits in 32 bits.
    const struct {
        std::uint64_t ms;
        std::uint32_t frame;
    } cases[] = {{0, 0}, {49, 0}, {50, 2}, {149, 2}, {150, 1}, {166, 1}, {167, 0}, {1000, 0}, {1050, 2}, {1000000150, 1}};
    for (const auto& t : cases) EXPECT_EQ(c.FrameAt(t.ms), t.frame) << t.ms;
}

// The time that TestClock reports. The test sets it by hand, so the frame shown doesn't depend on
// how fast the test runs.
DWORD g_now = 0;
DWORD TestClock() { return g_now; }

TEST(AniCursorTest, SetCursorStepsTheFramesAndSurvivesWithoutCursors) {
    testsupport::ScopedTempDir dir;
    testsupport::WriteFile("sample.ani", [] {
        const auto b = Platform::WriteAniCursor(Sample());
        return std::string(b.begin(), b.end());
    }());
    // A well-formed RIFF of 12 bytes with nothing after ACON, so it passes the size check and
    // fails for its missing header. The length is given because the text contains zero bytes.
    testsupport::WriteFile("broken.ani", std::string("RIFF\x04\0\0\0ACON", 12));
    // Offscreen video: SDL may or may not make colour cursors; either way the calls go on.
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "AniCursorTest";
    RegisterClassExA(&wc);
    HWND window = CreateWindowExA(0, "AniCursorTest", "cursor", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);

    Platform::SetTimeSourceForTesting(TestClock);
    EXPECT_EQ(LoadCursorFromFileA("nothing.ani"), nullptr);
    // The two failures must stay distinguishable: a file that isn't there is Missing, one that
    // can't be parsed is Refused and comes with a reason.
    EXPECT_EQ(Platform::LastCursorLoadFailure(nullptr), Platform::CursorLoadFailure::Missing);
    EXPECT_EQ(LoadCursorFromFileA("broken.ani"), nullptr);
    const char* reason = nullptr;
    EXPECT_EQ(Platform::LastCursorLoadFailure(&reason), Platform::CursorLoadFailure::Refused);
    EXPECT_NE(std::string(reason).find("header"), std::string::npos) << reason;

    HCURSOR cursor = LoadCursorFromFileA("sample.ani");
    ASSERT_NE(cursor, nullptr);
    // The clock is set before the first SetCursor, since the animation counts from that moment.
    // The times in the table below are therefore 1000 ms plus the time into the cycle.
    g_now = 1000;
    SetCursor(cursor);
    EXPECT_EQ(GetCursor(), cursor);
    EXPECT_EQ(Platform::GetCursorFrameForTesting(), 0u);
    const struct {
        DWORD at;
        unsigned frame;
    } steps[] = {{1049, 0}, {1050, 2}, {1150, 1}, {1167, 0}, {1217, 2}};
    for (const auto& s : steps) {
        g_now = s.at;
        // Setting the cursor that is already current moves the animation on and does not restart
        // it: at 1217 ms, 217 ms have passed, which is 13 jiffies, 3 into the second cycle, so
        // frame 2.
        SetCursor(cursor);
        EXPECT_EQ(Platform::GetCursorFrameForTesting(), s.frame) << s.at;
    }
    // Another cursor and back starts the animation again.
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    EXPECT_EQ(SetCursor(arrow), cursor);
    g_now = 5000;
    SetCursor(cursor);
    EXPECT_EQ(Platform::GetCursorFrameForTesting(), 0u);
    EXPECT_EQ(SetCursor(nullptr), cursor);
    EXPECT_EQ(GetCursor(), nullptr);
    // A failure to make the system cursors is told once at most.
    int warnings = 0;
    // Each true adds one. None at all is also fine, as the cursors may well have been created.
    for (int i = 0; i < 3; ++i) warnings += Platform::TakeCursorCreationWarning(nullptr);
    EXPECT_LE(warnings, 1);

    SetCursor(cursor);
    // Destroying the cursor in use also clears the current cursor. A second call on the same
    // handle must report failure, and so must a call on the system arrow.
    EXPECT_TRUE(DestroyCursor(cursor));
    EXPECT_EQ(GetCursor(), nullptr);
    EXPECT_FALSE(DestroyCursor(cursor));
    EXPECT_FALSE(DestroyCursor(arrow));
    // The time source outlives the test, so the default has to come back; otherwise later code
    // would keep reading the frozen g_now.
    Platform::SetTimeSourceForTesting(nullptr);
    if (window) DestroyWindow(window);
}

}  // namespace
