// The widget gallery as a player and a modder see it: its picture on the surfaceless device
// against the golden picture kept beside this test (also after a device reset), and its window on
// an X server of the test's own, driven with the mouse: it slides in, is dragged by its title,
// scrolls its list with the wheel and ticks its check box.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Image/ImageFile.h"
#include "ProcessSupport.h"
#include "TestSupport.h"
#include "XServerSupport.h"

namespace {

namespace fs = std::filesystem;

// The picture compared at a quarter of its size: what a widget looks like, not where an edge's
// anti-aliased pixel falls.
constexpr int kSmallWidth = 256;
constexpr int kSmallHeight = 192;

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // top row first
};

bool Decode(const std::string& bytes, Picture& out) {
    Platform::ImageData image;
    if (bytes.empty() || Platform::DecodeImageFromMemory(bytes.data(), bytes.size(), image) != Platform::ImageResult::Ok ||
        image.levels.empty())
        return false;
    const auto& level = image.levels[0];
    out.width = int(level.width);
    out.height = int(level.height);
    out.rgb.clear();
    for (std::size_t i = 0; i + 3 < level.bytes.size(); i += 4) {
        out.rgb.push_back(level.bytes[i + 2]);
        out.rgb.push_back(level.bytes[i + 1]);
        out.rgb.push_back(level.bytes[i]);
    }
    return out.width > 0 && out.height > 0;
}

Picture Shrink(const Picture& p) {
    Picture s;
    s.width = kSmallWidth;
    s.height = kSmallHeight;
    s.rgb.assign(std::size_t(kSmallWidth) * kSmallHeight * 3, 0);
    for (int y = 0; y < kSmallHeight; ++y)
        for (int x = 0; x < kSmallWidth; ++x) {
            const int x0 = x * p.width / kSmallWidth, x1 = std::max(x0 + 1, (x + 1) * p.width / kSmallWidth);
            const int y0 = y * p.height / kSmallHeight, y1 = std::max(y0 + 1, (y + 1) * p.height / kSmallHeight);
            for (int c = 0; c < 3; ++c) {
                long sum = 0;
                for (int yy = y0; yy < y1; ++yy)
                    for (int xx = x0; xx < x1; ++xx) sum += p.rgb[(std::size_t(yy) * p.width + xx) * 3 + c];
                s.rgb[(std::size_t(y) * kSmallWidth + x) * 3 + c] = std::uint8_t(sum / ((x1 - x0) * (y1 - y0)));
            }
        }
    return s;
}

std::string EncodeBmp(const Picture& p) {
    std::vector<std::uint8_t> bgra;
    for (std::size_t i = 0; i + 2 < p.rgb.size(); i += 3) {
        bgra.push_back(p.rgb[i + 2]);
        bgra.push_back(p.rgb[i + 1]);
        bgra.push_back(p.rgb[i]);
        bgra.push_back(0xFF);
    }
    std::vector<std::uint8_t> bytes;
    Platform::WriteBmp(bgra.data(), std::uint32_t(p.width), std::uint32_t(p.height), std::uint32_t(p.width) * 4, 24, bytes);
    return std::string(bytes.begin(), bytes.end());
}

// The game folder linked into a scratch folder, where the gallery's log goes.
class GalleryFolder {
public:
    GalleryFolder() {
        for (const auto& entry : fs::directory_iterator(ZRHAB_GAME_DIR)) {
            std::error_code ec;
            fs::create_symlink(entry.path(), m_dir.Path() / entry.path().filename(), ec);
        }
    }
    const fs::path& Path() const { return m_dir.Path(); }

private:
    testsupport::ScopedTempDir m_dir;
};

int RunGallery(const GalleryFolder& folder, const std::vector<std::string>& extra) {
    std::vector<std::string> args{ZRHAB_UIGALLERY, "--game", folder.Path().string()};
    args.insert(args.end(), extra.begin(), extra.end());
    const std::string out = (folder.Path() / "gallery-out.txt").string(), err = (folder.Path() / "gallery-err.txt").string();
    return testsupport::RunProgram(args, out.c_str(), err.c_str());
}

// Channel differences of the small pictures: the mean, and the share of pixels off by more than 24.
void ExpectLikeGolden(const Picture& shot, const char* what) {
    SCOPED_TRACE(what);
    const Picture small = Shrink(shot);
    const std::string goldenBytes = testsupport::ReadFile(ZRHAB_GALLERY_GOLDEN);
    if (const char* update = std::getenv("ZRHAB_UPDATE_GOLDEN"); update && *update == '1') {
        testsupport::WriteFile(ZRHAB_GALLERY_GOLDEN, EncodeBmp(small));
        GTEST_SKIP() << "golden picture written to " << ZRHAB_GALLERY_GOLDEN;
    }
    Picture golden;
    ASSERT_TRUE(Decode(goldenBytes, golden)) << "no golden picture at " << ZRHAB_GALLERY_GOLDEN
                                             << " (ZRHAB_UPDATE_GOLDEN=1 writes it)";
    ASSERT_EQ(golden.width, kSmallWidth);
    ASSERT_EQ(golden.height, kSmallHeight);
    long total = 0;
    std::size_t off = 0;
    for (std::size_t i = 0; i < small.rgb.size(); i += 3) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            const int d = std::abs(int(small.rgb[i + c]) - int(golden.rgb[i + c]));
            total += d;
            worst = std::max(worst, d);
        }
        if (worst > 24) ++off;
    }
    const double mean = double(total) / double(small.rgb.size());
    const std::string actual = (fs::temp_directory_path() / "gallery-actual.bmp").string();
    if (mean > 2.0 || off > small.rgb.size() / 3 / 100) testsupport::WriteFile(actual, EncodeBmp(small));
    EXPECT_LE(mean, 2.0) << "the picture drifted from the golden one; this run's is " << actual;
    EXPECT_LE(off, small.rgb.size() / 3 / 100) << "pixels far from the golden picture; this run's is " << actual;
}

TEST(UiGalleryTest, ThePictureMatchesTheGoldenOneAlsoAfterADeviceReset) {
    for (const bool reset : {false, true}) {
        GalleryFolder folder;
        const std::string out = (folder.Path() / "gallery.bmp").string();
        std::vector<std::string> args{"--out", out};
        if (reset) args.push_back("--reset");
        ASSERT_EQ(RunGallery(folder, args), 0) << testsupport::ReadFile(folder.Path() / "gallery-err.txt");
        Picture shot;
        ASSERT_TRUE(Decode(testsupport::ReadFile(out), shot));
        EXPECT_EQ(shot.width, 1024);
        EXPECT_EQ(shot.height, 768);
        // Nothing of the toolkit may fail to load from the shipped game folder.
        const std::string log = testsupport::ReadFile(folder.Path() / "UiGalleryLog.txt");
        EXPECT_EQ(log.find("HA HABIDO UN ERROR"), std::string::npos) << log;
        EXPECT_EQ(log.find("No se pudo cargar"), std::string::npos) << log;
        ExpectLikeGolden(shot, reset ? "after a device reset" : "first picture");
    }
}

TEST(UiGalleryTest, UnknownArgumentsAreRefused) {
    GalleryFolder folder;
    EXPECT_EQ(RunGallery(folder, {"--nonsense"}), 2);
    EXPECT_EQ(RunGallery(folder, {"--size", "12x3"}), 2);
}

// ---- The window on an X server, driven with xdotool

class RunningGallery {
public:
    RunningGallery(const GalleryFolder& folder, const std::string& display) : m_folder(folder) {
        std::vector<std::string> args{ZRHAB_UIGALLERY, "--game", folder.Path().string()};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env{"DISPLAY=" + display};
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "SDL_VIDEODRIVER=", 16) != 0) env.emplace_back(*e);
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string out = (folder.Path() / "window-out.txt").string();
        const std::string err = (folder.Path() / "window-err.txt").string();
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~RunningGallery() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
    RunningGallery(const RunningGallery&) = delete;
    RunningGallery& operator=(const RunningGallery&) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    std::string Output() const { return testsupport::ReadFile(m_folder.Path() / "window-out.txt"); }
    // Waits (a minute at the most) until the output has the line.
    bool WaitFor(const std::string& line) const {
        for (int i = 0; i < 600; ++i) {
            if (Output().find(line) != std::string::npos) return true;
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) return Output().find(line) != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // The pixel the gallery reported for a widget ("gallery: check 300 400").
    bool Point(const std::string& what, int* x, int* y) const {
        std::istringstream lines(Output());
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream words(line);
            std::string tag, name;
            if (words >> tag >> name && tag == "gallery:" && name == what && (words >> *x >> *y)) return true;
        }
        return false;
    }
    // The exit code once it ends by itself (half a minute at the most; then it is stopped, -1).
    int Wait() {
        for (int i = 0; i < 300; ++i) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return -1;
    }

private:
    const GalleryFolder& m_folder;
    pid_t m_pid = -1;
};

int Xdotool(const std::string& xdotool, const std::string& display, const std::vector<std::string>& steps) {
    std::string command = "DISPLAY=" + display + " " + xdotool;
    for (const std::string& s : steps) command += " " + s;
    return std::system((command + " >/dev/null 2>&1").c_str());
}

// The X screen as xwd dumps it (ZPixmap, 32 bits a pixel): the words of a row of pixels.
struct ScreenDump {
    int width = 0, height = 0, bytesPerLine = 0;
    std::string pixels;
};

std::uint32_t BigEndian(const std::string& bytes, std::size_t at) {
    return (std::uint32_t(std::uint8_t(bytes[at])) << 24) | (std::uint32_t(std::uint8_t(bytes[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(bytes[at + 2])) << 8) | std::uint32_t(std::uint8_t(bytes[at + 3]));
}

ScreenDump DumpScreen(const std::string& xwd, const std::string& display, const fs::path& file) {
    ScreenDump dump;
    if (std::system((xwd + " -display " + display + " -root -silent > " + file.string() + " 2>/dev/null").c_str()) != 0)
        return dump;
    const std::string bytes = testsupport::ReadFile(file);
    if (bytes.size() < 100) return dump;
    const std::uint32_t header = BigEndian(bytes, 0), colours = BigEndian(bytes, 76);
    dump.width = int(BigEndian(bytes, 16));
    dump.height = int(BigEndian(bytes, 20));
    dump.bytesPerLine = int(BigEndian(bytes, 48));
    const std::size_t start = std::size_t(header) + std::size_t(colours) * 12;
    if (BigEndian(bytes, 44) != 32 || start + std::size_t(dump.bytesPerLine) * dump.height > bytes.size()) return {};
    dump.pixels = bytes.substr(start, std::size_t(dump.bytesPerLine) * dump.height);
    return dump;
}

// Pixels that differ between two dumps within `radius` of (x, y).
int ChangedAround(const ScreenDump& a, const ScreenDump& b, int x, int y, int radius) {
    if (a.pixels.empty() || a.pixels.size() != b.pixels.size()) return -1;
    int changed = 0;
    for (int py = std::max(0, y - radius); py < std::min(a.height, y + radius); ++py)
        for (int px = std::max(0, x - radius); px < std::min(a.width, x + radius); ++px) {
            const std::size_t at = std::size_t(py) * a.bytesPerLine + std::size_t(px) * 4;
            if (a.pixels.compare(at, 3, b.pixels, at, 3) != 0) ++changed;
        }
    return changed;
}

TEST(UiGalleryWindowTest, TheMouseDragsScrollsAndTicks) {
    const std::string server = testsupport::FindOnPath("Xvfb");
    if (server.empty()) GTEST_SKIP() << "Xvfb is not installed: no X server to open a window on";
    const std::string xdotool = testsupport::FindOnPath("xdotool");
    ASSERT_FALSE(xdotool.empty()) << "xdotool is missing; scripts/install-deps.sh installs it";
    xserver::Xvfb x(server, "1024x768x24");
    ASSERT_TRUE(x.Running()) << "Xvfb did not start";
    GalleryFolder folder;
    RunningGallery gallery(folder, x.Display());
    ASSERT_TRUE(gallery.Started());
    ASSERT_TRUE(gallery.WaitFor("gallery: open")) << gallery.Output()
                                                  << testsupport::ReadFile(folder.Path() / "window-err.txt");
    int tx = 0, ty = 0, cx = 0, cy = 0, lx = 0, ly = 0;
    ASSERT_TRUE(gallery.Point("title", &tx, &ty)) << gallery.Output();
    ASSERT_TRUE(gallery.Point("check", &cx, &cy));
    ASSERT_TRUE(gallery.Point("list", &lx, &ly));

    // The window's picture follows what is done to it: each step changes the pixels by the widget
    // (the dumps are taken half a second after the gallery said it saw the step).
    const std::string xwd = testsupport::FindOnPath("xwd");
    const auto dump = [&](const char* name) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return xwd.empty() ? ScreenDump{} : DumpScreen(xwd, x.Display(), folder.Path() / name);
    };
    const ScreenDump opened = dump("opened.xwd");
    // Ticking the check box by a click.
    ASSERT_EQ(Xdotool(xdotool, x.Display(), {"mousemove", std::to_string(cx), std::to_string(cy), "sleep", "0.2", "click", "1"}), 0);
    EXPECT_TRUE(gallery.WaitFor("gallery: check on")) << gallery.Output();
    const ScreenDump ticked = dump("ticked.xwd");
    // The list under the wheel.
    ASSERT_EQ(Xdotool(xdotool, x.Display(), {"mousemove", std::to_string(lx), std::to_string(ly), "sleep", "0.2", "click", "5"}), 0);
    EXPECT_TRUE(gallery.WaitFor("gallery: scrolled")) << gallery.Output();
    const ScreenDump scrolled = dump("scrolled.xwd");
    if (xwd.empty()) {
        std::printf("xwd is not installed: the window's pixels are not compared\n");
    } else {
        ASSERT_FALSE(opened.pixels.empty()) << "no dump of the X screen";
        EXPECT_GT(ChangedAround(opened, ticked, cx, cy, 12), 10) << "the tick shows in the box";
        EXPECT_EQ(ChangedAround(opened, ticked, lx, ly, 40), 0) << "nothing else moved";
        // The list's thumb moves down the bar at the list's right.
        EXPECT_GT(ChangedAround(ticked, scrolled, lx + 60, ly, 70), 50) << "the scrolled list's bar";
    }
    // Dragged by its title.
    ASSERT_EQ(Xdotool(xdotool, x.Display(),
                      {"mousemove", std::to_string(tx), std::to_string(ty), "sleep", "0.2", "mousedown", "1", "sleep",
                       "0.2", "mousemove", std::to_string(tx + 60), std::to_string(ty + 40), "sleep", "0.2",
                       "mousemove", std::to_string(tx + 120), std::to_string(ty + 80), "sleep", "0.2", "mouseup", "1"}),
              0);
    EXPECT_TRUE(gallery.WaitFor("gallery: moved")) << gallery.Output();
    // Still running after all of it (nothing crashed); the destructor ends it.
    int status = 0;
    EXPECT_EQ(waitpid(gallery.Pid(), &status, WNOHANG), 0) << gallery.Output();
}

}  // namespace
