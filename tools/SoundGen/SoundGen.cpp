// Writes the sample sound effects: short synthesized sounds, 22050 Hz mono 16-bit PCM, each from a
// fixed seed so the same build makes the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "tools/Common/CommandLine.h"
#include "tools/Common/OutputFolder.h"
#include "tools/Common/WaveFile.h"

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// A small generator of our own: the standard distributions differ between libraries.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : m_state(seed ? seed : 1) {}
    // Uniform in [-1, 1).
    double Next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return static_cast<double>(m_state) / 2147483648.0 - 1.0;
    }

private:
    std::uint32_t m_state;
};

using Samples = std::vector<double>;

int Count(double seconds) { return static_cast<int>(seconds * kRate); }

Samples Click() {
    Samples s(Count(0.02));
    Noise noise(101);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        s[i] = std::exp(-t * 400.0) * (0.7 * std::sin(2 * kPi * 2000.0 * t) + 0.3 * noise.Next());
    }
    return s;
}

// Low-passed noise whose cutoff falls with the decay, over a short low thump.
Samples Explosion() {
    Samples s(Count(1.6));
    Noise noise(202);
    double low = 0.0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double cutoff = 0.02 + 0.3 * std::exp(-t * 4.0);
        low += cutoff * (noise.Next() - low);
        const double attack = std::min(1.0, t / 0.005);
        const double thump = std::sin(2 * kPi * 55.0 * t) * std::exp(-t * 6.0);
        s[i] = attack * (0.8 * low * std::exp(-t * 2.5) + 0.5 * thump);
    }
    return s;
}

Samples Gunshot() {
    Samples s(Count(0.3));
    Noise noise(303);
    double low = 0.0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        low += 0.35 * (noise.Next() - low);
        const double crack = noise.Next() * std::exp(-t * 120.0);
        s[i] = 0.6 * crack + 0.9 * low * std::exp(-t * 18.0);
    }
    return s;
}

// Whole periods of every component fit the length, so the sound loops without a seam.
Samples EngineLoop() {
    Samples s(Count(1.0));
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double pulse = 0.75 + 0.25 * std::sin(2 * kPi * 8.0 * t);
        double v = 0.0;
        const double harmonics[] = {1.0, 0.6, 0.35, 0.2, 0.1};
        for (int h = 0; h < 5; ++h) v += harmonics[h] * std::sin(2 * kPi * 45.0 * (h + 1) * t + h * 0.7);
        s[i] = 0.35 * pulse * v;
    }
    return s;
}

Samples Beep() {
    Samples s(Count(0.12));
    const double edge = 0.005;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double end = static_cast<double>(s.size()) / kRate;
        const double envelope = std::min({1.0, t / edge, (end - t) / edge});
        s[i] = 0.5 * envelope * std::sin(2 * kPi * 880.0 * t);
    }
    return s;
}

std::string WaveBytes(const Samples& samples) {
    std::vector<std::int16_t> pcm;
    pcm.reserve(samples.size());
    for (double v : samples) {
        const double clamped = std::max(-1.0, std::min(1.0, v));
        pcm.push_back(static_cast<std::int16_t>(std::lround(clamped * 32767.0)));
    }
    return toolwave::PcmWave16(pcm, kRate, 1);
}

using toolwave::WriteAtomically;

struct T_Sound {
    int id;
    const char* what;
    Samples (*make)();
};

const char kUsage[] =
    "usage: zrhab-soundgen [--force] FOLDER\n"
    "Writes the sample sound effects (snd<id>.wav) and the sound tables ess_fx.cfg and ess_sa.cfg\n"
    "into FOLDER. An existing file is kept unless --force is given, which replaces it. stdout gets a\n"
    "summary line and a line for each file replaced or kept.\n"
    "Exit codes: 0 done, 1 failed, 2 bad command line.\n";

}  // namespace

int main(int argc, char** argv) {
    const bool force = toolcli::TakeForce(&argc, argv);
    std::vector<std::string> args;
    if (const int code = toolcli::PlainArguments(argc, argv, "zrhab-soundgen", kUsage, 1, &args); code != toolcli::kGoOn) {
        return code;
    }
    toolcli::COutputFolder output("zrhab-soundgen", args[0], force);
    if (!output.Begin()) return 1;
    const std::filesystem::path folder = output.Stage();
    // Effects by sound id; 280 is the interface's selection sound.
    const T_Sound effects[] = {{0, "click", Click},
                               {1, "explosion", Explosion},
                               {2, "gunshot", Gunshot},
                               {3, "engine loop", EngineLoop}};
    const T_Sound interfaceSounds[] = {{280, "beep", Beep}};

    auto writeSet = [&](const T_Sound* sounds, std::size_t count, const char* table) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof(name), "snd%03d.wav", sounds[i].id);
            if (!WriteAtomically(folder / name, WaveBytes(sounds[i].make()))) {
                std::fprintf(stderr, "zrhab-soundgen: cannot write %s\n", name);
                return false;
            }
            text += std::to_string(sounds[i].id) + " " + name + " ; " + sounds[i].what + "\n";
        }
        if (!WriteAtomically(folder / table, text)) {
            std::fprintf(stderr, "zrhab-soundgen: cannot write %s\n", table);
            return false;
        }
        return true;
    };
    if (!writeSet(effects, std::size(effects), "ess_fx.cfg")) return 1;
    if (!writeSet(interfaceSounds, std::size(interfaceSounds), "ess_sa.cfg")) return 1;
    return output.Commit() ? 0 : 1;
}
