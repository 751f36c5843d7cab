// Writes the sample sound effects: short synthesized sounds, 22050 Hz mono 16-bit PCM, each from a
// fixed seed so the same build makes the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>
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

// ---- The battle presentation's sounds ----------------------------------------------------------

// A sound of the given length: sample(t, noise) for every moment t, in order (the function keeps
// its filters' state), with one seeded noise source.
template <typename F>
Samples Synthesize(double seconds, std::uint32_t seed, F sample) {
    Samples s(Count(seconds));
    Noise noise(seed);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = sample(static_cast<double>(i) / kRate, noise);
    return s;
}

// A blast: low-passed noise with a falling cutoff over a thump of the given pitch.
Samples Blast(std::uint32_t seed, double seconds, double thumpHz, double decay) {
    double low = 0.0;
    return Synthesize(seconds, seed, [&](double t, Noise& noise) {
        const double cutoff = 0.015 + 0.35 * std::exp(-t * 5.0);
        low += cutoff * (noise.Next() - low);
        const double thump = std::sin(2 * kPi * thumpHz * t) * std::exp(-t * 7.0);
        return std::min(1.0, t / 0.004) * (0.9 * low * std::exp(-t * decay) + 0.55 * thump);
    });
}
Samples AirBlast() { return Blast(404, 1.4, 62.0, 2.8); }
Samples GroundBlastA() { return Blast(505, 1.8, 48.0, 2.2); }
Samples GroundBlastB() { return Blast(606, 1.8, 44.0, 2.0); }
// A grenade or a light shell landing.
Samples SmallBlast() { return Blast(303, 0.9, 85.0, 4.5); }

// A splash: a short blast, then the hiss of falling water.
Samples Splash(std::uint32_t seed) {
    double low = 0.0, previous = 0.0;
    return Synthesize(1.5, seed, [&](double t, Noise& noise) {
        low += 0.06 * (noise.Next() - low);
        const double white = noise.Next();
        const double high = white - previous;  // a first difference: the hiss's bright part
        previous = white;
        const double hiss = high * 0.35 * std::min(1.0, t / 0.15) * std::exp(-t * 2.4);
        return std::min(1.0, t / 0.003) * (1.1 * low * std::exp(-t * 9.0) + hiss);
    });
}
Samples SplashA() { return Splash(707); }
Samples SplashB() { return Splash(808); }

// A heavy gun: a sharp crack and a long rolling report.
Samples NavalGun(std::uint32_t seed, double pitch) {
    double low = 0.0;
    return Synthesize(1.2, seed, [&](double t, Noise& noise) {
        low += 0.05 * (noise.Next() - low);
        const double crack = noise.Next() * std::exp(-t * 90.0);
        return 0.5 * crack + 1.4 * low * std::exp(-t * 3.0) + 0.4 * std::sin(2 * kPi * pitch * t) * std::exp(-t * 5.0);
    });
}
Samples NavalGunA() { return NavalGun(909, 70.0); }
Samples NavalGunB() { return NavalGun(1010, 58.0); }
// The hollow cough of a mortar tube.
Samples MortarFired() { return NavalGun(3434, 110.0); }

// Flak: a dry crack high up, with little low end.
Samples Flak(std::uint32_t seed) {
    double low = 0.0;
    return Synthesize(0.7, seed, [&](double t, Noise& noise) {
        low += 0.2 * (noise.Next() - low);
        return std::min(1.0, t / 0.002) * (0.8 * low * std::exp(-t * 9.0) + 0.3 * noise.Next() * std::exp(-t * 60.0));
    });
}
Samples FlakA() { return Flak(1111); }
Samples FlakB() { return Flak(1212); }

// A machine-gun burst: eight shots, 70 ms apart.
Samples MachineGunBurst() {
    double low = 0.0;
    return Synthesize(0.6, 1313, [&](double t, Noise& noise) {
        const double shot = std::fmod(t, 0.07);
        low += 0.3 * (noise.Next() - low);
        return t < 0.56 ? 0.5 * noise.Next() * std::exp(-shot * 150.0) + 0.7 * low * std::exp(-shot * 40.0) : 0.0;
    });
}

// A falling aircraft: an engine whose pitch falls away over a rising wind.
Samples FallingWhine() {
    double phase = 0.0, low = 0.0;
    return Synthesize(3.0, 1414, [&](double t, Noise& noise) {
        phase += 2 * kPi * (900.0 * std::exp(-t * 0.45) + 120.0) / kRate;
        low += 0.1 * (noise.Next() - low);
        const double fade = std::min({1.0, t / 0.2, (3.0 - t) / 0.3});
        return fade * (0.3 * std::sin(phase) + 0.15 * std::sin(2 * phase) + 0.6 * low * (0.3 + t / 3.0));
    });
}

// Engines of a formation: four propellers a little out of tune, beating; each is rounded to whole
// cycles in the length, so it loops without a seam.
Samples EngineDrone(double base) {
    const double tunings[] = {1.0, 1.01, 0.99, 1.02};
    return Synthesize(2.0, 1, [&](double t, Noise&) {
        double v = 0.0;
        for (int e = 0; e < 4; ++e) {
            const double f = std::round(base * tunings[e] * 2.0) / 2.0;
            v += std::sin(2 * kPi * f * t + e) + 0.5 * std::sin(2 * kPi * 2 * f * t + 0.3 * e) +
                 0.25 * std::sin(2 * kPi * 3 * f * t + 0.7 * e);
        }
        return 0.14 * v;
    });
}
Samples EngineDroneA() { return EngineDrone(62.0); }
Samples EngineDroneB() { return EngineDrone(74.0); }

// A bomb leaving its rack and whistling down.
Samples BombWhistle() {
    double phase = 0.0;
    return Synthesize(1.2, 1, [&](double t, Noise&) {
        phase += 2 * kPi * (1400.0 - 700.0 * t / 1.2) / kRate;
        return 0.3 * std::min({1.0, t / 0.1, (1.2 - t) / 0.1}) * std::sin(phase);
    });
}

// The atomic detonation: a very long, very low roar that swells before it dies.
Samples AtomicBlast() {
    double low = 0.0, lower = 0.0;
    return Synthesize(5.0, 1515, [&](double t, Noise& noise) {
        low += 0.03 * (noise.Next() - low);
        lower += 0.2 * (low - lower);
        const double swell =
            std::min(1.0, t / 0.05) * (0.6 + 0.4 * std::exp(-std::pow((t - 0.8) / 0.6, 2.0))) * std::exp(-t * 0.6);
        return swell * (3.0 * lower + 0.5 * std::sin(2 * kPi * 32.0 * t) * std::exp(-t * 1.5));
    });
}

// A pulse jet: a buzzing train of 45 pulses a second.
Samples PulseJet() {
    double low = 0.0;
    return Synthesize(2.0, 1616, [&](double t, Noise& noise) {
        low += 0.25 * (noise.Next() - low);
        const double pulse = std::exp(-std::fmod(t * 45.0, 1.0) * 6.0);
        return std::min({1.0, t / 0.05, (2.0 - t) / 0.05}) *
               (0.55 * pulse * std::sin(2 * kPi * 90.0 * t) + 0.45 * pulse * low);
    });
}

// A rocket's arrival: a rising shriek, cut off by its impact.
Samples RocketShriek() {
    double phase = 0.0, low = 0.0;
    return Synthesize(2.0, 1717, [&](double t, Noise& noise) {
        phase += 2 * kPi * (500.0 + 900.0 * t / 1.6) / kRate;
        low += 0.15 * (noise.Next() - low);
        if (t >= 1.6) return std::exp(-(t - 1.6) * 6.0) * low * 2.0;
        return 0.35 * std::min(1.0, t / 1.6) * (std::sin(phase) + 0.6 * low);
    });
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

// ---- The infantry's sounds -----------------------------------------------------------------------

// A rifle or sub-machine-gun shot: a sharp crack and the report rolling away; the variant moves
// the pitch and the length.
Samples SmallArmsShot(std::uint32_t seed, double weight) {
    double low = 0.0, lower = 0.0;
    const double roll = 10.0 + 6.0 * (seed % 5);
    return Synthesize(0.45 + 0.05 * weight, seed, [&](double t, Noise& noise) {
        low += (0.45 - 0.1 * weight) * (noise.Next() - low);
        lower += 0.05 * (low - lower);
        const double crack = noise.Next() * std::exp(-t * 160.0);
        return std::min(1.0, t / 0.0008) * (0.7 * crack + 0.8 * low * std::exp(-t * 30.0) +
                                             1.4 * weight * lower * std::exp(-t * roll));
    });
}

// A bullet passing close: a short falling whine over a hiss.
Samples BulletWhizz(std::uint32_t seed) {
    double phase = 0.0;
    const double from = 2600.0 + 120.0 * (seed % 7), to = 900.0 + 60.0 * (seed % 5);
    return Synthesize(0.35, seed, [&](double t, Noise& noise) {
        phase += 2 * kPi * (to + (from - to) * std::exp(-t * 9.0)) / kRate;
        const double env = std::min(1.0, t / 0.03) * std::exp(-t * 9.0);
        return env * (0.35 * std::sin(phase) + 0.12 * noise.Next());
    });
}

// A bullet striking the ground: a dull thud of earth; every third a ricochet sings off.
Samples BulletImpact(std::uint32_t seed, bool ricochet) {
    double low = 0.0, phase = 0.0;
    const double sing = 1800.0 + 90.0 * (seed % 9);
    return Synthesize(ricochet ? 0.5 : 0.25, seed, [&](double t, Noise& noise) {
        low += (0.12 + 0.01 * (seed % 4)) * (noise.Next() - low);
        double v = 0.9 * low * std::exp(-t * 40.0) + 0.3 * noise.Next() * std::exp(-t * 300.0);
        if (ricochet) {
            phase += 2 * kPi * sing * (1.0 - 0.45 * t) / kRate;
            v += 0.3 * std::sin(phase) * std::min(1.0, t / 0.01) * std::exp(-t * 6.0);
        }
        return v;
    });
}

// A voice: a glottal pulse train (and breath) through two vowel resonances, second-order
// resonators of radius r.
class CVoiceTract {
public:
    explicit CVoiceTract(double r) : m_r(r) {}
    // One sample; phase counts glottal periods, duty is the pulse's share of one.
    double Step(double phase, double duty, double breath, double f1, double f2, double second, Noise& noise) {
        const double c1 = 2 * m_r * std::cos(2 * kPi * f1 / kRate), c2 = 2 * m_r * std::cos(2 * kPi * f2 / kRate);
        const double in = (phase - std::floor(phase) < duty ? 1.0 : 0.0) + breath * noise.Next();
        const double y1 = in + c1 * m_a1 - m_r * m_r * m_b1;
        m_b1 = m_a1, m_a1 = y1;
        const double y2 = in + c2 * m_a2 - m_r * m_r * m_b2;
        m_b2 = m_a2, m_a2 = y2;
        return y1 + second * y2;
    }

private:
    double m_r;
    double m_a1 = 0.0, m_b1 = 0.0, m_a2 = 0.0, m_b2 = 0.0;
};

// A man's cry: a voiced tone with a falling pitch through two vowel resonances, breath on top.
Samples DeathCry(std::uint32_t seed) {
    const double pitch = 120.0 + 9.0 * (seed % 11);
    const double length = 0.45 + 0.04 * (seed % 8);
    const double f1 = 600.0 + 40.0 * (seed % 5), f2 = 1100.0 + 80.0 * (seed % 6);
    double phase = 0.0;
    CVoiceTract tract(0.985);
    return Synthesize(length, seed, [&](double t, Noise& noise) {
        phase += pitch * (1.15 - 0.45 * t / length) / kRate;
        const double env = std::min(1.0, t / 0.04) * std::min(1.0, (length - t) / 0.12);
        return 0.012 * env * tract.Step(phase, 0.08, 0.15, f1, f2, 0.6, noise);
    });
}

// A soldier's spoken answer: syllables of a voiced tone, each its own vowel, the pitch rising on
// the last for a call and falling for a report.
Samples Speech(std::uint32_t seed, int syllables, bool rising) {
    const double pitch = 105.0 + 7.0 * (seed % 9);
    const double syllable = 0.16 + 0.01 * (seed % 5), gap = 0.05;
    const double length = syllables * (syllable + gap);
    double phase = 0.0;
    CVoiceTract tract(0.98);
    return Synthesize(length, seed, [&](double t, Noise& noise) {
        const int k = static_cast<int>(t / (syllable + gap));
        const double within = t - k * (syllable + gap);
        if (within > syllable) return 0.0;
        const double f1 = 500.0 + 120.0 * ((seed + 3u * static_cast<std::uint32_t>(k)) % 4);
        const double f2 = 1000.0 + 250.0 * ((seed + 5u * static_cast<std::uint32_t>(k)) % 5);
        const bool last = k == syllables - 1;
        const double bend = last ? (rising ? 1.0 + 0.35 * within / syllable : 1.0 - 0.25 * within / syllable) : 1.0;
        phase += pitch * bend / kRate;
        const double env = std::min(1.0, within / 0.02) * std::min(1.0, (syllable - within) / 0.03);
        return 0.015 * env * tract.Step(phase, 0.1, 0.1, f1, f2, 0.5, noise);
    });
}

// Metal on metal: short bright rings at the given moments.
Samples MetalClicks(std::uint32_t seed, double seconds, std::initializer_list<double> at, double hz) {
    std::vector<double> hits(at);
    return Synthesize(seconds, seed, [&](double t, Noise& noise) {
        double v = 0.0;
        for (std::size_t k = 0; k < hits.size(); ++k) {
            const double d = t - hits[k];
            if (d < 0.0) continue;
            const double ring = hz * (1.0 + 0.13 * static_cast<double>(k));
            v += (0.35 * std::sin(2 * kPi * ring * d) + 0.2 * noise.Next()) * std::exp(-d * 70.0) / (1.0 + 0.5 * k);
        }
        return v;
    });
}
// A switch thrown: a hard snap of the lever, its spring's short ring and the softer catch 28 ms
// later. Dry and short, so that a quick run of clicks stays distinct.
Samples MenuClick() {
    return Synthesize(0.09, 2200, [](double t, Noise& noise) {
        double v = 0.0;
        const double snap = t;
        v += (0.55 * noise.Next() + 0.45 * std::sin(2 * kPi * 3400.0 * snap)) * std::exp(-snap * 260.0);
        v += 0.18 * std::sin(2 * kPi * 1250.0 * snap) * std::exp(-snap * 90.0);
        const double catchAt = t - 0.028;
        if (catchAt >= 0.0) v += (0.3 * noise.Next() + 0.25 * std::sin(2 * kPi * 2600.0 * catchAt)) * std::exp(-catchAt * 320.0);
        return 0.9 * v;
    });
}
// ---- The campaign interface's sounds ------------------------------------------------------------

// A window's wooden flap folding open: a soft rush of air ending on a dull knock.
Samples FlapOpen() {
    double low = 0.0;
    return Synthesize(0.32, 20000, [&](double t, Noise& noise) {
        low += 0.06 * (noise.Next() - low);
        const double rush = std::sin(kPi * std::min(1.0, t / 0.24)) * (t < 0.24 ? 1.0 : 0.0);
        const double knock = t >= 0.24 ? std::sin(2 * kPi * 140.0 * (t - 0.24)) * std::exp(-(t - 0.24) * 60.0) : 0.0;
        return 1.6 * low * rush + 0.5 * knock;
    });
}

// A window shown: paper sliding over a desk, then a short brass tick.
Samples WindowShown() {
    double previous = 0.0;
    return Synthesize(0.22, 20100, [&](double t, Noise& noise) {
        const double n = noise.Next();
        const double slide = (n - previous) * std::sin(kPi * std::min(1.0, t / 0.16)) * (t < 0.16 ? 1.0 : 0.0);
        previous = n;
        const double d = t - 0.17;
        const double tick = d >= 0.0 ? std::sin(2 * kPi * 2900.0 * d) * std::exp(-d * 150.0) : 0.0;
        return 0.25 * slide + 0.3 * tick;
    });
}

// An answer to a proposal: two notes of a small bell, rising for yes, falling for no.
Samples Answer(bool yes) {
    const double first = yes ? 660.0 : 784.0, second = yes ? 880.0 : 523.25;
    return Synthesize(0.5, yes ? 21000u : 21100u, [=](double t, Noise&) {
        const double a = std::sin(2 * kPi * first * t) * std::exp(-t * 9.0);
        const double d = t - 0.16;
        const double b = d >= 0.0 ? std::sin(2 * kPi * second * d) * std::exp(-d * 7.0) : 0.0;
        return 0.35 * (a + b + 0.3 * (d >= 0.0 ? std::sin(4 * kPi * second * d) * std::exp(-d * 12.0) : 0.0));
    });
}

// The end of a turn: a low gong swelling under a fading chord.
Samples TurnGong(std::uint32_t seed, double base) {
    return Synthesize(1.4, seed, [=](double t, Noise& noise) {
        const double env = std::min(1.0, t / 0.01) * std::exp(-t * 2.4);
        const double gong = std::sin(2 * kPi * base * t) + 0.5 * std::sin(2 * kPi * base * 2.76 * t) * std::exp(-t * 3.0) +
                            0.25 * std::sin(2 * kPi * base * 5.4 * t) * std::exp(-t * 6.0);
        return 0.3 * env * (gong + 0.05 * noise.Next());
    });
}

// A campaign window of a ministry or a panel opening: a drawer sliding out and a click, pitched by
// the window so each is told apart.
Samples DrawerOpen(std::uint32_t seed, double pitch) {
    double low = 0.0;
    return Synthesize(0.26, seed, [&, pitch](double t, Noise& noise) {
        low += 0.1 * (noise.Next() - low);
        const double slide = t < 0.18 ? std::sin(kPi * t / 0.18) : 0.0;
        const double d = t - 0.19;
        const double click = d >= 0.0 ? std::sin(2 * kPi * pitch * d) * std::exp(-d * 120.0) : 0.0;
        return 0.9 * low * slide + 0.35 * click;
    });
}

Samples RifleBolt() { return MetalClicks(1480, 0.4, {0.0, 0.16}, 2300.0); }
Samples CasingFalls() { return MetalClicks(1490, 0.45, {0.0, 0.11, 0.19, 0.24}, 5200.0); }

// ---- The battle kinds' sounds: vehicles, guns, aircraft, the ambience -------------------------------

// A looping sound: made 0.1 s longer than its loop and started 0.1 s in; its last 0.1 s fades
// from the run on into the skipped start, so the last sample leads into the first.
template <typename F>
Samples Loop(double seconds, std::uint32_t seed, F sample) {
    const int length = Count(seconds), overlap = Count(0.1);
    // Counted in samples: the length and the overhang must add up exactly.
    Samples made(static_cast<std::size_t>(length + overlap));
    Noise noise(seed);
    for (std::size_t i = 0; i < made.size(); ++i) made[i] = sample(static_cast<double>(i) / kRate, noise);
    Samples s(made.begin() + overlap, made.begin() + overlap + length);
    for (int i = 0; i < overlap; ++i) {
        const double w = static_cast<double>(i) / overlap;
        s[static_cast<std::size_t>(length - overlap + i)] =
            made[static_cast<std::size_t>(length + i)] * (1.0 - w) + made[static_cast<std::size_t>(i)] * w;
    }
    return s;
}

// An engine running: firing pulses at its beat over the harmonics of its note, each a whole number
// of cycles in the loop; clank adds the tracks' links striking the sprockets.
Samples EngineRunning(std::uint32_t seed, double note, double beat, double clank) {
    double low = 0.0;
    return Loop(1.0, seed, [&](double t, Noise& noise) {
        const double f = std::round(note), b = std::round(beat);
        double v = 0.0;
        const double harmonics[] = {1.0, 0.55, 0.35, 0.2};
        for (int h = 0; h < 4; ++h) v += harmonics[h] * std::sin(2 * kPi * f * (h + 1) * t + 0.9 * h);
        const double pulse = 0.7 + 0.3 * std::sin(2 * kPi * b * t);
        low += 0.08 * (noise.Next() - low);
        const double link = std::fmod(t * std::round(clank), 1.0);
        return 0.25 * pulse * v + 0.5 * low + (clank > 0 ? 0.25 * noise.Next() * std::exp(-link * 25.0) : 0.0);
    });
}

// An engine dying away after the last stop: its note falls and fades.
Samples EngineStopping() {
    double phase = 0.0;
    return Synthesize(1.2, 4141, [&](double t, Noise& noise) {
        phase += 2 * kPi * (50.0 - 25.0 * t) / kRate;
        return std::exp(-t * 2.5) * (0.35 * std::sin(phase) + 0.2 * std::sin(2 * phase) + 0.05 * noise.Next());
    });
}

// A gun of a vehicle or a gun team: the naval gun's boom, shorter and higher for the lighter guns.
Samples FieldGunShot(std::uint32_t seed, double pitch) { return NavalGun(seed, pitch); }

// Automatic flak: cracks at a steady rate.
Samples FlakBurst(std::uint32_t seed, int shots, double apart) {
    double low = 0.0;
    return Synthesize(shots * apart + 0.4, seed, [&](double t, Noise& noise) {
        const int k = static_cast<int>(t / apart);
        const double since = k < shots ? t - k * apart : t - (shots - 1) * apart;
        low += 0.25 * (noise.Next() - low);
        return std::min(1.0, since / 0.002) * (0.8 * low * std::exp(-since * 14.0) + 0.35 * noise.Next() * std::exp(-since * 80.0));
    });
}

// An aircraft's guns: a rattle at the cadence of its guns.
Samples AircraftGuns(std::uint32_t seed, double cadence, double weight) {
    double low = 0.0;
    return Synthesize(0.8, seed, [&](double t, Noise& noise) {
        const double shot = std::fmod(t, cadence);
        low += (0.2 + 0.1 * weight) * (noise.Next() - low);
        return t < 0.7 ? 0.45 * noise.Next() * std::exp(-shot * 180.0) + (0.5 + 0.3 * weight) * low * std::exp(-shot * 35.0) : 0.0;
    });
}

// Fire crackling in a burning wreck, over the roar of the flames.
Samples FireCrackle(std::uint32_t seed) {
    double roar = 0.0, pop = 0.0;
    return Loop(2.0, seed, [&](double, Noise& noise) {
        roar += 0.02 * (noise.Next() - roar);
        if (noise.Next() > 0.9993) pop = 1.0;
        pop *= 0.993;
        return 1.2 * roar + 0.4 * pop * noise.Next();
    });
}

// An aircraft striking the ground: the blast and the wreckage tearing and rolling on.
Samples AircraftCrash(std::uint32_t seed) {
    const Samples blast = Blast(seed, 2.2, 42.0, 1.6);
    Samples s = blast;
    Noise noise(seed + 1);
    double low = 0.0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        low += 0.3 * (noise.Next() - low);
        s[i] += 0.3 * low * std::exp(-t * 1.5) * (0.5 + 0.5 * std::sin(2 * kPi * 7.0 * t));
    }
    return s;
}

// A diving aircraft: the engine's note climbing to a scream.
Samples DiveScream() {
    double phase = 0.0, low = 0.0;
    return Synthesize(3.0, 6464, [&](double t, Noise& noise) {
        phase += 2 * kPi * (180.0 + 140.0 * t * t) / kRate;
        low += 0.12 * (noise.Next() - low);
        const double swell = std::min({1.0, t / 0.3, (3.0 - t) / 0.2});
        return swell * (0.25 * std::sin(phase) + 0.12 * std::sin(2 * phase + 0.4) + 0.35 * low * (0.4 + t / 3.0));
    });
}

// A shell passing high over on its arc: a falling whistle.
Samples ShellWhistle(std::uint32_t seed) {
    double phase = 0.0;
    const double from = 1500.0 + 80.0 * (seed % 5), to = 500.0 + 40.0 * (seed % 3);
    return Synthesize(1.0, seed, [&](double t, Noise& noise) {
        phase += 2 * kPi * (from + (to - from) * t) / kRate;
        return 0.25 * std::min({1.0, t / 0.15, (1.0 - t) / 0.1}) * (std::sin(phase) + 0.1 * noise.Next());
    });
}

// Water lapping at a shore: low noise swelling in slow waves.
Samples WaterLapping() {
    double low = 0.0, lower = 0.0;
    return Loop(4.0, 15000, [&](double t, Noise& noise) {
        low += 0.05 * (noise.Next() - low);
        lower += 0.3 * (low - lower);
        return 1.4 * lower * (0.55 + 0.45 * std::sin(2 * kPi * 0.5 * t));
    });
}

// Leaves in the wind and now and then a bird: high rustling noise swelling slowly, short chirps.
Samples ForestRustle() {
    double previous = 0.0, phase = 0.0, chirp = 0.0;
    return Loop(4.0, 15100, [&](double t, Noise& noise) {
        const double n = noise.Next();
        const double rustle = n - previous;  // the highs of the noise
        previous = n;
        if (noise.Next() > 0.99995) chirp = 1.0;
        chirp *= 0.9995;
        phase += 2 * kPi * (3200.0 + 600.0 * std::sin(2 * kPi * 12.0 * t)) / kRate;
        return 0.12 * rustle * (0.6 + 0.4 * std::sin(2 * kPi * 0.25 * t)) + 0.15 * chirp * std::sin(phase);
    });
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
    std::function<Samples()> make;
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
    // Effects by sound id; 280 is the interface's selection sound. 0 and 1 are the two explosions
    // the battle and the campaign's battle presentation draw between; 4 a grenade landing, 34 a
    // mortar fired; 5..8 the big blasts on land and the splashes, 10/11 ship guns, 32/33 flak, 55 aircraft guns, 60 a falling aircraft,
    // 61/62 a formation's engines, 65 a bomb released, 295..297 the atomic bomb and the V-weapons.
    const T_Sound effects[] = {{0, "air explosion", AirBlast},
                               {1, "explosion", Explosion},
                               {2, "gunshot", Gunshot},
                               {3, "engine loop", EngineLoop},
                               {4, "small explosion", SmallBlast},
                               {5, "big explosion", GroundBlastA},
                               {6, "big explosion", GroundBlastB},
                               {7, "splash", SplashA},
                               {8, "splash", SplashB},
                               {10, "naval gun", NavalGunA},
                               {11, "naval gun", NavalGunB},
                               {32, "flak", FlakA},
                               {33, "flak", FlakB},
                               {34, "mortar fired", MortarFired},
                               {55, "aircraft guns", MachineGunBurst},
                               {60, "falling aircraft", FallingWhine},
                               {61, "engines drone", EngineDroneA},
                               {62, "engines drone", EngineDroneB},
                               {65, "bomb released", BombWhistle},
                               {295, "atomic detonation", AtomicBlast},
                               {296, "pulse jet", PulseJet},
                               {297, "rocket", RocketShriek}};
    std::vector<T_Sound> infantry;
    // 70..96 bullets striking near a target, 110..125 soldiers' death cries, 130..135 bullets
    // passing, 136..138 the shots of most nations' rifles, 139..146 those of nation 0, 148 a
    // rifle's bolt worked and 149 its spent case falling.
    for (int i = 0; i < 27; ++i)
        infantry.push_back({70 + i, "bullet impact",
                            [i] { return BulletImpact(7000u + static_cast<std::uint32_t>(i), i % 3 == 2); }});
    for (int i = 0; i < 16; ++i)
        infantry.push_back({110 + i, "death cry", [i] { return DeathCry(11000u + static_cast<std::uint32_t>(i)); }});
    for (int i = 0; i < 6; ++i)
        infantry.push_back({130 + i, "bullet passing", [i] { return BulletWhizz(13000u + static_cast<std::uint32_t>(i)); }});
    for (int i = 0; i < 3; ++i)
        infantry.push_back({136 + i, "rifle shot",
                            [i] { return SmallArmsShot(13600u + static_cast<std::uint32_t>(i), 0.5 + 0.2 * i); }});
    for (int i = 0; i < 8; ++i)
        infantry.push_back({139 + i, "rifle shot",
                            [i] { return SmallArmsShot(13900u + static_cast<std::uint32_t>(i), 0.4 + 0.1 * i); }});
    // 419..423 the battle's end called out by degree, 450..452 soldiers answering their selection.
    for (int i = 0; i < 5; ++i)
        infantry.push_back({419 + i, "voice: battle over",
                            [i] { return Speech(41900u + static_cast<std::uint32_t>(i), 4, i % 2 == 0); }});
    for (int i = 0; i < 3; ++i)
        infantry.push_back({450 + i, "voice: selected",
                            [i] { return Speech(45000u + static_cast<std::uint32_t>(i), 2, i == 1); }});
    // 424 and 425 a hero's and a general's death called out, 559 a soldier thrown down by a blast,
    // 667/668 a unit out of ammunition, 671/672 one out of fuel.
    infantry.push_back({424, "voice: hero fallen", [] { return Speech(42400u, 3, false); }});
    infantry.push_back({425, "voice: general fallen", [] { return Speech(42500u, 4, false); }});
    infantry.push_back({559, "voice: thrown down", [] { return DeathCry(55900u); }});
    for (int i = 0; i < 2; ++i)
        infantry.push_back({667 + i, "voice: out of ammunition",
                            [i] { return Speech(66700u + static_cast<std::uint32_t>(i), 3, i == 1); }});
    for (int i = 0; i < 2; ++i)
        infantry.push_back({671 + i, "voice: out of fuel",
                            [i] { return Speech(67100u + static_cast<std::uint32_t>(i), 3, i == 0); }});
    // The player's orders answered: 490 a group made, 491..493 a formation, 500..507 assigned to a
    // general, move, defend and attack, 546 and 549..551 the postures, 558 a building hidden,
    // 600..603 camouflage on and off, 704..707 into and out of a transport, 710/711 a gun
    // unhooked, 760..795 the support calls (fighters, bombers, paratroopers, the navy). The
    // repair and heal answers are among the kinds' soldiers below.
    const std::pair<int, int> orderVoices[] = {{490, 493}, {500, 507}, {546, 546}, {549, 551}, {558, 558},
                                               {600, 603}, {704, 707}, {710, 711}, {760, 761}, {768, 769},
                                               {772, 773}, {776, 777}, {790, 795}};
    for (const auto& [first, last] : orderVoices)
        for (int id = first; id <= last; ++id)
            infantry.push_back({id, "voice: order answered",
                                [id] { return Speech(static_cast<std::uint32_t>(id) * 100u, 2 + id % 2, id % 3 == 0); }});
    // 400/401 five minutes left (the attacker told to hurry, the defender to hold on), 402..406 the
    // game speed called out: pause, half, normal, double, quadruple.
    for (int i = 0; i < 2; ++i)
        infantry.push_back({400 + i, "voice: five minutes left",
                            [i] { return Speech(40000u + static_cast<std::uint32_t>(i), 4, i == 0); }});
    for (int i = 0; i < 5; ++i)
        infantry.push_back({402 + i, "voice: game speed",
                            [i] { return Speech(40200u + static_cast<std::uint32_t>(i), 2, i >= 3); }});
    infantry.push_back({148, "rifle bolt", RifleBolt});
    infantry.push_back({149, "spent case", CasingFalls});
    // The battle kinds: 12/13 a tank gun, 14..16 field artillery, 17..19 flak (quadruple, twin, heavy),
    // 20/21 an aircraft's guns, 22..25 bullets striking an aircraft, 30/31 a wreck burning, 40 a
    // vehicle blown up, 41 an engine stopping, 42..46 running engines (tracks, lorry, car, an
    // aircraft's engine, several), 50..52 an aircraft crashing, 64 a dive, 97..99 a shell passing
    // over, 150/151 water and forest nearby; voices 605..632 the kinds' soldiers (a parachute
    // opening, a repair done, a mine laid, a mine swept, a wounded man healed, a gun ordered to fire).
    std::vector<T_Sound> kinds = {
        {12, "tank gun", [] { return FieldGunShot(1212u, 95.0); }},
        {13, "tank gun", [] { return FieldGunShot(1313u, 105.0); }},
        {14, "field gun", [] { return FieldGunShot(1414u, 52.0); }},
        {15, "field gun", [] { return FieldGunShot(1515u, 48.0); }},
        {16, "field gun", [] { return FieldGunShot(1616u, 56.0); }},
        {17, "quadruple flak", [] { return FlakBurst(1717u, 4, 0.11); }},
        {18, "twin flak", [] { return FlakBurst(1818u, 2, 0.15); }},
        {19, "heavy flak", [] { return Flak(1919u); }},
        {20, "aircraft guns", [] { return AircraftGuns(2020u, 0.05, 0.0); }},
        {21, "aircraft cannon", [] { return AircraftGuns(2121u, 0.09, 1.0); }},
        {30, "wreck burning", [] { return FireCrackle(3030u); }},
        {31, "wreck burning", [] { return FireCrackle(3131u); }},
        {40, "vehicle blown up", [] { return Blast(4040u, 1.8, 52.0, 2.0); }},
        {41, "engine stopping", EngineStopping},
        {42, "tracks running", [] { return EngineRunning(4242u, 38.0, 6.0, 9.0); }},
        {43, "lorry engine", [] { return EngineRunning(4343u, 55.0, 9.0, 0.0); }},
        {44, "car engine", [] { return EngineRunning(4444u, 78.0, 13.0, 0.0); }},
        {45, "aircraft engine", [] { return EngineRunning(4545u, 92.0, 23.0, 0.0); }},
        {46, "aircraft engines", [] { return EngineDrone(68.0); }},
        {64, "diving aircraft", DiveScream},
        {150, "water nearby", WaterLapping},
        {151, "forest nearby", ForestRustle},
    };
    for (int i = 0; i < 4; ++i)
        kinds.push_back({22 + i, "bullet striking an aircraft",
                         [i] { return MetalClicks(2200u + static_cast<std::uint32_t>(i), 0.3, {0.0}, 1700.0 + 350.0 * i); }});
    for (int i = 0; i < 3; ++i)
        kinds.push_back({50 + i, "aircraft crashing", [i] { return AircraftCrash(5000u + static_cast<std::uint32_t>(i)); }});
    for (int i = 0; i < 3; ++i)
        kinds.push_back({97 + i, "shell passing over", [i] { return ShellWhistle(9700u + static_cast<std::uint32_t>(i)); }});
    for (int i = 0; i < 28; ++i)
        kinds.push_back({605 + i, "voice: soldier of a kind",
                         [i] { return Speech(60500u + static_cast<std::uint32_t>(i), 2 + i % 3, i % 4 == 1); }});
    std::vector<T_Sound> all(std::begin(effects), std::end(effects));
    all.insert(all.end(), kinds.begin(), kinds.end());
    all.insert(all.end(), infantry.begin(), infantry.end());
    std::sort(all.begin(), all.end(), [](const T_Sound& a, const T_Sound& b) { return a.id < b.id; });
    // 220 the menus' button click; the campaign interface: 200 a window's flap, 201 a window shown,
    // 210/211 a proposal accepted or refused, 270 the end of a turn and 272 the start of the next,
    // 285..290 the info panel's windows (economy, science, the three ministries, statistics).
    const T_Sound interfaceSounds[] = {{200, "window flap", FlapOpen},
                                       {201, "window shown", WindowShown},
                                       {210, "proposal accepted", [] { return Answer(true); }},
                                       {211, "proposal refused", [] { return Answer(false); }},
                                       {220, "menu click", MenuClick},
                                       {270, "end of turn", [] { return TurnGong(27000u, 98.0); }},
                                       {272, "turn starts", [] { return TurnGong(27200u, 131.0); }},
                                       {280, "beep", Beep},
                                       {285, "economy window", [] { return DrawerOpen(28500u, 1900.0); }},
                                       {286, "science window", [] { return DrawerOpen(28600u, 2100.0); }},
                                       {287, "internal affairs window", [] { return DrawerOpen(28700u, 2300.0); }},
                                       {288, "external affairs window", [] { return DrawerOpen(28800u, 2500.0); }},
                                       {289, "war ministry window", [] { return DrawerOpen(28900u, 1700.0); }},
                                       {290, "statistics window", [] { return DrawerOpen(29000u, 2700.0); }}};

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
    if (!writeSet(all.data(), all.size(), "ess_fx.cfg")) return 1;
    if (!writeSet(interfaceSounds, std::size(interfaceSounds), "ess_sa.cfg")) return 1;
    return output.Commit() ? 0 : 1;
}
