/*
 * Invents names by drawing and rejecting: a candidate is put together from syllable tables, tested
 * for sound, for real places and for repeats, and drawn again when it fails. One random stream
 * feeds each of these draws, so reordering the tables or the draws changes the names a seed gives.
 * The count only decides where the loop stops, so a larger count extends the same list.
 */
#include "tools/WorldGen/Names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <string_view>

#include "tools/WorldGen/ContentRandom.h"

namespace worldgen {

namespace {

constexpr std::array<std::string_view, 24> kOnsets = {"b", "d", "f", "g", "k", "l", "m", "n", "p", "r", "s", "t",
                                                     "v", "z", "br", "dr", "gr", "kr", "tr", "th", "sk", "vel", "sh", "kh"};
// "a" and "o" stand here twice to be drawn more often than the other vowels.
constexpr std::array<std::string_view, 9> kVowels = {"a", "e", "i", "o", "u", "a", "o", "ei", "au"};
constexpr std::array<std::string_view, 10> kCodas = {"", "", "", "n", "r", "l", "s", "m", "th", "rk"};
constexpr std::array<std::string_view, 10> kEndings = {"ia", "or", "an", "eth", "mar", "ovo", "esk", "und", "ara", "is"};

// Real places short syllable names could land on.
constexpr std::array<std::string_view, 40> kRefused = {
    "Paris", "Roma", "Rome", "Berlin", "Moscu", "Moskva", "Tokio", "Lima", "Oslo", "Bern", "Riga", "Baku",
    "Sana", "Doha", "Dili", "Male", "Apia", "Suva", "Nuku", "Kiev", "Kyiv", "Minsk", "Sofia", "Malta",
    "Bali", "Cuba", "Peru", "Chad", "Mali", "Togo", "Iran", "Iraq", "Oman", "Laos", "Niger", "Gabon",
    "Kenya", "Samoa", "Tonga", "Nauru"};

std::string MakeName(CContentRandom& random) {
    std::string name;
    const int syllables = random.Range(2, 3);
    for (int s = 0; s < syllables; ++s) {
        name += kOnsets[random.Range(0, static_cast<int>(kOnsets.size()) - 1)];
        name += kVowels[random.Range(0, static_cast<int>(kVowels.size()) - 1)];
        // Joins two syllables only; the last one ends in its vowel or takes an ending below.
        if (s + 1 < syllables) name += kCodas[random.Range(0, static_cast<int>(kCodas.size()) - 1)];
    }
    if (random.Chance(0.45)) name += kEndings[random.Range(0, static_cast<int>(kEndings.size()) - 1)];
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

// Three consonants in a row are hard to say.
bool Pronounceable(const std::string& name) {
    int run = 0;
    for (char c : name) {
        const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const bool vowel = l == 'a' || l == 'e' || l == 'i' || l == 'o' || l == 'u';
        run = vowel ? 0 : run + 1;
        // "rk" followed by "br" makes a run of four and is refused; "rk" followed by "b" makes
        // three and passes.
        if (run > 3) return false;
    }
    // The upper limit matters: three long syllables and an ending can reach 22 letters.
    return name.size() >= 4 && name.size() <= 14;
}

}  // namespace

bool IsRefusedName(const std::string& name) {
    // Compares the whole name, case included, so a longer name that merely contains a listed one
    // passes.
    return std::find(kRefused.begin(), kRefused.end(), std::string_view(name)) != kRefused.end();
}

std::vector<std::string> MakeTerritoryNames(std::uint64_t seed, int count) {
    CContentRandom random(seed, 0x4E414D45);
    std::vector<std::string> names;
    std::set<std::string> seen;
    while (static_cast<int>(names.size()) < count) {
        std::string name = MakeName(random);
        // The insert comes last, so that only names that passed the other tests are remembered;
        // its false result marks a repeat. Tries are not limited, so count must stay well below
        // what the tables can yield.
        if (!Pronounceable(name) || IsRefusedName(name) || !seen.insert(name).second) continue;
        names.push_back(std::move(name));
    }
    return names;
}

}  // namespace worldgen
