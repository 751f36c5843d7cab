// Character and unit names of a campaign, per playable nation (0..6), built from the text table
// when a campaign starts: general-and-hero names (kind 0: the nation's five historical characters,
// then generated first and last names), promoted-unit names (kind 1), a third list (kind 2) and
// fourteen numbered lists of unit names. Lists are shuffled by the manager's own generator, seeded
// from the campaign's runtime generator, so a campaign started with the same seed names its
// characters the same way; the whole state, shuffled orders and counters included, travels with the
// saved game.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Serialization/Descriptor.h"
#include "Services/Singleton.h"

class CMANNameManager : public CSerializable<CMANNameManager>, public ISingleton<CMANNameManager> {
public:
    static constexpr int kNations = 7;
    static constexpr int kKinds = 3;
    static constexpr int kUnitLists = 14;
    static constexpr int kHistoricalPerNation = 5;
    static constexpr int kPicturesPerNation = 5;
    static constexpr int kHistoricalTextBase = 15000;
    static constexpr int kUnitNameTextBase = 16000;
    static constexpr int kFirstNameTextBase = 17000;
    static constexpr int kLastNameTextBase = 18000;
    static constexpr int kPlaceholderText = 16970;
    static constexpr const char* kUnknownCharacter = "Unknown Character";

    using Names = std::vector<std::string>;
    using NationNames = std::vector<Names>;

    CMANNameManager();
    ~CMANNameManager();
    // Builds the lists from the text table; all also rebuilds the unit names. The shuffle seed is
    // drawn from the runtime generator, which the campaign start seeds, so each campaign gets its
    // own order and a start from the same seed the same one.
    void Init(bool all);
    void Init(bool all, std::uint32_t seed);
    // Empties the lists and counters; all also the unit names. The placeholder stays.
    void Clear(bool all);
    // New shuffled lists (the unit names excepted) with the counters kept. The order follows from
    // the counters alone, so a loaded campaign rebuilds as the saved one would have.
    void Rebuild();
    // The next name of the kind for the nation; "Unknown Character" outside the ranges.
    std::string GetCharacterName(int kind, int nation);
    // The last name of the numbered list, removed; a kind 1 name when the list is empty.
    std::string GetUnitName(int nation, int list);
    // The historical index 5n + k of the last kind 0 name when it was a historical one, else -1.
    int GetHistoricalIndex(int nation) const;
    // The picture of the nation's latest general: the n-th of its five for the n-th general named
    // (n 1..5); -1 otherwise.
    int GetGeneralPicture(int nation) const;
    int GetNamesGiven(int kind, int nation) const;
    // After a load: seven nations everywhere, fourteen unit groups of at most ten names, counters
    // not below 0 and not past their lists, historical indices of the right nation. An empty
    // (cleared) manager is well formed too.
    bool IsWellFormed() const;
    // The names of the kind in the order they are given; empty outside the ranges.
    const Names& GetCharacterNames(int kind, int nation) const;
    const Names& GetUnitNames(int nation, int list) const;
    const std::vector<std::int32_t>& GetHistoricalIndices() const { return m_historicalIndices; }
    const std::string& GetPlaceholder() const { return m_placeholder; }

private:
    friend class CClassDescriptor<CMANNameManager>;
    friend struct NameManagerTestAccess;
    NationNames& CharacterNames(int kind);
    std::vector<std::int32_t>& NextName(int kind);
    const NationNames& CharacterNames(int kind) const;
    const std::vector<std::int32_t>& NextName(int kind) const;

    // Saved, in this order.
    std::vector<NationNames> m_unitNames;
    NationNames m_firstNamesA;
    NationNames m_firstNamesB;
    NationNames m_firstNamesC;
    NationNames m_lastNamesA;
    NationNames m_lastNamesB;
    NationNames m_lastNamesC;
    NationNames m_characterNames0;
    NationNames m_characterNames1;
    NationNames m_characterNames2;
    std::vector<std::int32_t> m_historicalIndices;
    std::vector<std::int32_t> m_nextName0;
    std::vector<std::int32_t> m_nextName1;
    std::vector<std::int32_t> m_nextName2;
    std::string m_placeholder;
};

ZR_DECLARE_CLASS_DESCRIPTION(CMANNameManager);

namespace mancharacter {
// Characters of a name: code points when the text is well-formed UTF-8, else one per byte (the
// single-byte code page).
int CountCharacters(std::string_view text);
// The bonus entry that a name of the length raises to 1.2: below 10 -> 0, 10..11 -> 1, 12..13 -> 2,
// 14..15 -> 3, 16 and more -> 4.
int BonusIndexOfNameLength(int length);
// The numbered name list of a unit type, -1 for the general-and-hero list.
int NameListOfUnitType(int unitType);
}  // namespace mancharacter
