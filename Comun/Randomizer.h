// CRandomizer: the random generator of the game. Three 32-bit words advanced by Bob Jenkins'
// 96-bit mix (the mix step of his lookup2 hash); every output is the third word after one mix.
// Two global generators serve the free functions and the scripts; many objects own one, whose
// three words travel with them when they are serialized.
#pragma once

#include <cstdint>

#include "Serialization/Descriptor.h"

// The process's C-runtime-style generator of 15-bit values (0..32767). New generators draw their
// seeds from it and the noise tables are built from it. Main thread only.
void CrtSrand(std::uint32_t seed);
int CrtRand();
// Whether anything has seeded it yet; the first CRandomizer seeds it from the time.
bool IsCrtRandSeeded();

class CRandomizer : public CSerializable<CRandomizer> {
public:
    // Seeds from three values of the runtime generator, which the first generator of the
    // process seeds with the current time.
    CRandomizer();
    // A generator that continues from three stored words.
    CRandomizer(std::uint32_t wordA, std::uint32_t wordB, std::uint32_t wordC) : m_state{wordA, wordB, wordC} {}

    // Advances the state by one mix; returns the new output.
    std::uint32_t Mix();

    // min + output mod (max - min + 1). Reversed bounds are swapped; the full 32-bit range gives
    // the output itself.
    std::uint32_t GetRandomInt(std::uint32_t min, std::uint32_t max);
    // output / 2^32, in [0, 1).
    float GetNormalizedRandomFloat();
    // min + (max - min) * output / 2^32; reversed bounds give values between max and min.
    float GetRandomFloat(float min, float max);
    // min + (mean of count normalized draws) * (max - min): values bunch around the middle.
    // A count of 0 draws nothing and gives min.
    float GetRandomFloatAverage(float min, float max, std::uint32_t count);

    // The three state words, in the order they are serialized.
    std::uint32_t GetA() const { return m_state[0]; }
    std::uint32_t GetB() const { return m_state[1]; }
    std::uint32_t GetC() const { return m_state[2]; }
    void SetState(std::uint32_t newA, std::uint32_t newB, std::uint32_t newC) {
        m_state[0] = newA;
        m_state[1] = newB;
        m_state[2] = newC;
    }

private:
    friend class CClassDescriptor<CRandomizer>;

    // The words a, b and c, one array so that they serialize as one member of three words with
    // no count; owners of a generator describe it as a member and the words travel with them.
    std::uint32_t m_state[3];
};

ZR_DECLARE_CLASS_DESCRIPTION(CRandomizer);

// The generator behind the script function GetRandom (the game randomizer).
CRandomizer& GetGameRandomizer();
// The generator behind GetRandomInt and GetRandomFloatGlobal.
CRandomizer& GetGlobalRandomizer();
// The generator of the weather's particles (rain, snow, droplets). How many they draw follows the
// camera, which differs between the peers of a network battle, so they never draw from the game
// randomizer the battle's logic shares. Seeded by SeedRandomGenerators without touching the
// runtime generator.
CRandomizer& GetWeatherRandomizer();

// Seeds the runtime generator and rebuilds both global generators from it, in the order the
// process start builds them: afterwards every generator stands as in a fresh process whose
// runtime generator got this seed; the noise tables are built again on their next use, as a fresh
// process builds them. A campaign start and a battle load call it, so no draw of an earlier
// campaign or battle reaches the next. The weather's generator starts from words made of the seed.
void SeedRandomGenerators(std::uint32_t seed);

std::uint32_t GetRandom(std::uint32_t min, std::uint32_t max);
std::uint32_t GetRandomInt(std::uint32_t min, std::uint32_t max);
float GetRandomFloatGlobal(float min, float max);
