#include "Comun/Randomizer.h"

#include <ctime>
#include <utility>

#include "Comun/PerlinNoise.h"
#include "Serialization/Serialization.h"

namespace {

// The classic 15-bit linear congruential generator.
std::uint32_t g_crtState = 1;
bool g_crtSeeded = false;

// 2^32 as a single-precision constant, and the largest float below 1 for outputs that would
// round up to exactly 1.
constexpr float kTwoPow32 = 4294967296.0f;
constexpr float kBelowOne = 0x1.fffffep-1f;

}  // namespace

void CrtSrand(std::uint32_t seed) {
    g_crtState = seed;
    g_crtSeeded = true;
}

int CrtRand() {
    g_crtState = g_crtState * 214013u + 2531011u;
    return static_cast<int>((g_crtState >> 16) & 0x7fffu);
}

bool IsCrtRandSeeded() { return g_crtSeeded; }

CRandomizer::CRandomizer() {
    if (!g_crtSeeded) CrtSrand(static_cast<std::uint32_t>(std::time(nullptr)));
    const std::uint32_t r1 = static_cast<std::uint32_t>(CrtRand());
    const std::uint32_t r2 = static_cast<std::uint32_t>(CrtRand());
    const std::uint32_t r3 = static_cast<std::uint32_t>(CrtRand());
    m_state[2] = r3 ^ 0xBEBECAFEu;
    m_state[1] = r2 ^ m_state[2];
    m_state[0] = r1 ^ m_state[1];
    Mix();
}

std::uint32_t CRandomizer::Mix() {
    std::uint32_t a = m_state[0];
    std::uint32_t b = m_state[1];
    std::uint32_t c = m_state[2];
    a -= b; a -= c; a ^= c >> 13;
    b -= c; b -= a; b ^= a << 8;
    c -= a; c -= b; c ^= b >> 13;
    a -= b; a -= c; a ^= c >> 12;
    b -= c; b -= a; b ^= a << 16;
    c -= a; c -= b; c ^= b >> 5;
    a -= b; a -= c; a ^= c >> 3;
    b -= c; b -= a; b ^= a << 10;
    c -= a; c -= b; c ^= b >> 15;
    m_state[0] = a;
    m_state[1] = b;
    m_state[2] = c;
    return c;
}

std::uint32_t CRandomizer::GetRandomInt(std::uint32_t min, std::uint32_t max) {
    if (max < min) std::swap(min, max);
    const std::uint32_t span = max - min + 1u;  // 0 only for the full 32-bit range
    const std::uint32_t output = Mix();
    return span == 0 ? output : min + output % span;
}

float CRandomizer::GetNormalizedRandomFloat() {
    const float value = static_cast<float>(Mix()) / kTwoPow32;
    return value < 1.0f ? value : kBelowOne;
}

float CRandomizer::GetRandomFloat(float min, float max) {
    const float range = max - min;
    return min + range * GetNormalizedRandomFloat();
}

float CRandomizer::GetRandomFloatAverage(float min, float max, std::uint32_t count) {
    if (count == 0) return min;
    float sum = 0.0f;
    for (std::uint32_t i = 0; i < count; ++i) sum += GetNormalizedRandomFloat();
    return min + (sum / static_cast<float>(count)) * (max - min);
}

// One member: the three words as an array, each a full 32-bit code, no count.
ZR_CLASS_DESCRIPTION(CRandomizer) {
    SetClassName("CRandomizer");
    AddMember(&CRandomizer::m_state);
}

CRandomizer& GetGameRandomizer() {
    static CRandomizer generator;
    return generator;
}

CRandomizer& GetGlobalRandomizer() {
    static CRandomizer generator;
    return generator;
}

namespace {
// Three words from a seed (a 32-bit finaliser per word), none of them zero.
CRandomizer WeatherGeneratorFor(std::uint32_t seed) {
    std::uint32_t words[3];
    for (std::uint32_t i = 0; i < 3; ++i) {
        std::uint32_t z = seed + 0x9E3779B9u * (i + 1);
        z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
        z = (z ^ (z >> 13)) * 0xC2B2AE35u;
        z ^= z >> 16;
        words[i] = z != 0 ? z : 0x6A09E667u;
    }
    return CRandomizer(words[0], words[1], words[2]);
}
}  // namespace

CRandomizer& GetWeatherRandomizer() {
    static CRandomizer generator = WeatherGeneratorFor(0);
    return generator;
}

namespace {
// Both global generators are built during static initialisation, the game one first, so the
// first of them seeds the runtime generator before anything else draws from it.
[[maybe_unused]] const bool g_globalsBuilt = (GetGameRandomizer(), GetGlobalRandomizer(), true);
}  // namespace

void SeedRandomGenerators(std::uint32_t seed) {
    CrtSrand(seed);
    ResetPerlinFirstUse();
    GetGameRandomizer() = CRandomizer();
    GetGlobalRandomizer() = CRandomizer();
    GetWeatherRandomizer() = WeatherGeneratorFor(seed);
}

std::uint32_t GetRandom(std::uint32_t min, std::uint32_t max) { return GetGameRandomizer().GetRandomInt(min, max); }

std::uint32_t GetRandomInt(std::uint32_t min, std::uint32_t max) {
    return GetGlobalRandomizer().GetRandomInt(min, max);
}

float GetRandomFloatGlobal(float min, float max) { return GetGlobalRandomizer().GetRandomFloat(min, max); }
