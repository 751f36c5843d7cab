// A private X server for window tests, and the X window dump (xwd) format that shows what it
// displays.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace xserver {

// A picture as rows of 0xRRGGBB, top row first.
struct Picture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint32_t> rgb;
};

// Reads an xwd file of a true-colour (or direct-colour) ZPixmap of 24 or 32 bits a pixel. False,
// with the reason in `error`, for anything else or anything cut short.
inline bool ReadXwd(const std::string& bytes, Picture& picture, std::string* error = nullptr) {
    const auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    constexpr std::size_t kHeaderFields = 25;
    if (bytes.size() < kHeaderFields * 4) return fail("shorter than the header");
    // The header is big-endian whatever the pixels are.
    const auto field = [&](std::size_t index) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + index * 4;
        return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
    };
    const std::uint32_t headerSize = field(0), version = field(1), format = field(2), width = field(4),
                        height = field(5), byteOrder = field(7), bitsPerPixel = field(11), bytesPerLine = field(12),
                        visualClass = field(13), redMask = field(14), greenMask = field(15), blueMask = field(16),
                        colours = field(19);
    if (version != 7) return fail("not version 7");
    if (headerSize < kHeaderFields * 4 || headerSize > bytes.size()) return fail("bad header size");
    if (format != 2) return fail("not a ZPixmap");
    if (visualClass != 4 && visualClass != 5) return fail("not a true-colour visual");
    if (bitsPerPixel != 24 && bitsPerPixel != 32) return fail("not 24 or 32 bits a pixel");
    if (width == 0 || height == 0 || width > 16384 || height > 16384) return fail("bad size");
    const std::uint64_t bytesPerPixel = bitsPerPixel / 8;
    if (std::uint64_t(bytesPerLine) < width * bytesPerPixel) return fail("rows shorter than the width");
    const std::uint64_t pixelsAt = std::uint64_t(headerSize) + std::uint64_t(colours) * 12;
    if (pixelsAt + std::uint64_t(bytesPerLine) * height > bytes.size()) return fail("pixels cut short");
    const auto channel = [](std::uint32_t value, std::uint32_t mask) -> std::uint32_t {
        if (!mask) return 0;
        unsigned shift = 0;
        while (!(mask >> shift & 1)) ++shift;
        const std::uint64_t top = mask >> shift;
        return std::uint32_t(std::uint64_t((value & mask) >> shift) * 255 / top);
    };
    picture.width = width, picture.height = height;
    picture.rgb.assign(std::size_t(width) * height, 0);
    const auto* pixels = reinterpret_cast<const unsigned char*>(bytes.data()) + pixelsAt;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const unsigned char* p = pixels + std::size_t(y) * bytesPerLine + x * bytesPerPixel;
            std::uint32_t value = 0;
            for (std::uint64_t b = 0; b < bytesPerPixel; ++b) {
                // Byte order 0: least significant byte first.
                const std::uint64_t shift = byteOrder == 0 ? b * 8 : (bytesPerPixel - 1 - b) * 8;
                value |= std::uint32_t(p[b]) << shift;
            }
            picture.rgb[std::size_t(y) * width + x] =
                channel(value, redMask) << 16 | channel(value, greenMask) << 8 | channel(value, blueMask);
        }
    }
    return true;
}

// An Xvfb server of its own on a free display, stopped with the object. Running() is false when
// Xvfb is not installed or did not come up.
class Xvfb {
public:
    explicit Xvfb(const std::string& program, const char* screen = "1280x1024x24") {
        if (program.empty()) return;
        int fds[2];
        if (pipe(fds) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            const int quiet = open("/dev/null", O_WRONLY);
            if (quiet >= 0) dup2(quiet, 1), dup2(quiet, 2);
            const std::string fd = std::to_string(fds[1]);
            execl(program.c_str(), program.c_str(), "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten",
                  "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // The server writes its display number once it accepts clients.
        std::string number;
        char c = 0;
        while (m_pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty() && number.find_first_not_of("0123456789") == std::string::npos) m_display = ":" + number;
    }
    ~Xvfb() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    bool Running() const { return !m_display.empty(); }
    const std::string& Display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

// Sets an environment variable while the object lives.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old, m_had = true;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (m_had)
            setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name, m_old;
    bool m_had = false;
};

}  // namespace xserver
