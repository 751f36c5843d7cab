/*
 * Builds shuffled name lists per nation out of the text table and hands names out from them.
 * Character names are read through a counter per kind and nation, while unit names are taken out
 * of their list and fall back to character names once it is empty. When a character list runs out,
 * Rebuild makes new lists from a seed derived from the counters. The counters also tell which
 * historical index and picture go with the latest name of kind 0. Free functions at the end
 * measure names and map unit types to name lists.
 */
#include "Manager/NameManager.h"

#include <algorithm>
#include <random>

#include "Comun/Randomizer.h"
#include "Comun/Texto.h"
#include "Serialization/Serialization.h"

namespace {

std::string TextOf(int id) {
    const char* text = CTexto::GetInstancePtr()->GetText(id);
    return text ? text : "";
}

// A text the table holds, without the table's fallback; empty when missing.
bool FindText(int id, std::string& text) {
    const char* found = CTexto::GetInstancePtr()->Find(id);
    if (!found) return false;
    text = found;
    return true;
}

// Callers cast nation to size_t for indexing, so a negative value has to be stopped here first.
bool ValidNation(int nation) { return nation >= 0 && nation < CMANNameManager::kNations; }

}  // namespace

// Only the placeholder is set up by construction; the lists stay empty until Init, or until
// GetCharacterName finds them missing and calls Rebuild.
CMANNameManager::CMANNameManager() {
    Clear(true);
    m_placeholder = TextOf(kPlaceholderText);
}

CMANNameManager::~CMANNameManager() { Clear(true); }

CMANNameManager::NationNames& CMANNameManager::CharacterNames(int kind) {
    return kind == 0 ? m_characterNames0 : kind == 1 ? m_characterNames1 : m_characterNames2;
}
const CMANNameManager::NationNames& CMANNameManager::CharacterNames(int kind) const {
    return kind == 0 ? m_characterNames0 : kind == 1 ? m_characterNames1 : m_characterNames2;
}
std::vector<std::int32_t>& CMANNameManager::NextName(int kind) {
    return kind == 0 ? m_nextName0 : kind == 1 ? m_nextName1 : m_nextName2;
}
const std::vector<std::int32_t>& CMANNameManager::NextName(int kind) const {
    return kind == 0 ? m_nextName0 : kind == 1 ? m_nextName1 : m_nextName2;
}

void CMANNameManager::Clear(bool all) {
    // Unit names are used up as they are given out, so a rebuild with false must leave what
    // remains of them.
    if (all) m_unitNames.clear();
    for (NationNames* names : {&m_firstNamesA, &m_firstNamesB, &m_firstNamesC, &m_lastNamesA, &m_lastNamesB,
                               &m_lastNamesC, &m_characterNames0, &m_characterNames1, &m_characterNames2})
        names->clear();
    m_historicalIndices.clear();
    m_nextName0.clear();
    m_nextName1.clear();
    m_nextName2.clear();
}

void CMANNameManager::Init(bool all) {
    // Two 15-bit draws: enough seeds that campaigns rarely share an order.
    const std::uint32_t high = static_cast<std::uint32_t>(CrtRand());
    const std::uint32_t low = static_cast<std::uint32_t>(CrtRand());
    Init(all, (high << 15) | low);
}

// One generator feeds all shuffles in turn, so the seed, the value of all, the list sizes and the
// order of the steps below together decide the result; moving a step changes the names a given
// seed produces.
void CMANNameManager::Init(bool all, std::uint32_t seed) {
    Clear(all);
    m_placeholder = TextOf(kPlaceholderText);
    std::mt19937 random(seed);
    const auto shuffle = [&random](auto first, auto last) {
        // Fisher-Yates over the generator's raw output, so every library shuffles alike.
        const auto count = last - first;
        // Position i swaps with one from 0 to i; an empty range starts at -1 and does nothing.
        for (auto i = count - 1; i > 0; --i) std::iter_swap(first + i, first + static_cast<decltype(i)>(random() % (i + 1)));
    };
    if (all) {
        m_unitNames.assign(kNations, NationNames(kUnitLists));
        for (int n = 0; n < kNations; ++n) {
            for (int g = 0; g < kUnitLists; ++g) {
                auto& list = m_unitNames[static_cast<std::size_t>(n)][static_cast<std::size_t>(g)];
                for (int i = 0; i < 10; ++i) {
                    // A missing text reads as the table's fallback, which the placeholder equals.
                    std::string name;
                    // Each nation spans 140 ids, ten per list: nation 2, list 3, entry 4 reads
                    // offset 280 + 30 + 4 = 314.
                    if (FindText(kUnitNameTextBase + 140 * n + 10 * g + i, name) && name != m_placeholder)
                        list.push_back(std::move(name));
                }
                shuffle(list.begin(), list.end());
            }
        }
    }
    // First and last names take the fallback text when missing: a name is always made.
    const auto nameLists = [&](NationNames& first, NationNames& last) {
        first.assign(kNations, {});
        last.assign(kNations, {});
        for (int n = 0; n < kNations; ++n) {
            auto& f = first[static_cast<std::size_t>(n)];
            auto& l = last[static_cast<std::size_t>(n)];
            for (int i = 0; i < 20; ++i) {
                // Nations lie 100 ids apart but only 20 are read, so nation 1 uses offsets 100 to
                // 119.
                f.push_back(TextOf(kFirstNameTextBase + 100 * n + i));
                l.push_back(TextOf(kLastNameTextBase + 100 * n + i));
            }
            shuffle(f.begin(), f.end());
            shuffle(l.begin(), l.end());
        }
    };
    const auto combine = [](const Names& first, const Names& last, Names& into) {
        into.reserve(into.size() + first.size() * last.size());
        for (const auto& f : first)
            for (const auto& l : last) into.push_back(f + " " + l);
    };
    nameLists(m_firstNamesA, m_lastNamesA);
    m_characterNames0.assign(kNations, {});
    for (int n = 0; n < kNations; ++n) {
        auto& list = m_characterNames0[static_cast<std::size_t>(n)];
        std::vector<int> indices;
        for (int k = 0; k < kHistoricalPerNation; ++k) indices.push_back(kHistoricalPerNation * n + k);
        shuffle(indices.begin(), indices.end());
        for (int k : indices) {
            // Recorded even when the text is missing, so that each nation's block keeps
            // kHistoricalPerNation entries and later blocks stay at their computed position.
            m_historicalIndices.push_back(k);
            std::string name;
            if (FindText(kHistoricalTextBase + k, name) && name != m_placeholder) list.push_back(std::move(name));
        }
        combine(m_firstNamesA[static_cast<std::size_t>(n)], m_lastNamesA[static_cast<std::size_t>(n)], list);
        // Only the generated part is mixed; the historical characters come first.
        const auto generatedFrom = std::min<std::size_t>(list.size(), kHistoricalPerNation);
        shuffle(list.begin() + static_cast<std::ptrdiff_t>(generatedFrom), list.end());
    }
    const auto generatedKind = [&](NationNames& first, NationNames& last, NationNames& names) {
        nameLists(first, last);
        names.assign(kNations, {});
        for (int n = 0; n < kNations; ++n) {
            auto& list = names[static_cast<std::size_t>(n)];
            combine(first[static_cast<std::size_t>(n)], last[static_cast<std::size_t>(n)], list);
            shuffle(list.begin(), list.end());
        }
    };
    generatedKind(m_firstNamesB, m_lastNamesB, m_characterNames1);
    generatedKind(m_firstNamesC, m_lastNamesC, m_characterNames2);
    m_nextName0.assign(kNations, 0);
    m_nextName1.assign(kNations, 0);
    m_nextName2.assign(kNations, 0);
}

void CMANNameManager::Rebuild() {
    // Init zeroes the counters, so they are copied first and put back afterwards.
    std::vector<std::int32_t> next0 = m_nextName0;
    std::vector<std::int32_t> next1 = m_nextName1;
    std::vector<std::int32_t> next2 = m_nextName2;
    std::uint32_t seed = 2166136261u;
    // The seed comes from the counters alone, with unsigned wrap-around, so equal counters lead to
    // equal seeds and a rebuild draws nothing from CrtRand.
    for (const auto* counters : {&next0, &next1, &next2})
        for (std::int32_t c : *counters) seed = (seed ^ static_cast<std::uint32_t>(c)) * 16777619u;
    Init(false, seed);
    m_nextName0 = std::move(next0);
    m_nextName1 = std::move(next1);
    m_nextName2 = std::move(next2);
}

std::string CMANNameManager::GetCharacterName(int kind, int nation) {
    if (!ValidNation(nation) || kind < 0 || kind >= kKinds) return kUnknownCharacter;
    // A manager used before its lists were built (or a damaged state) gets them now.
    if (NextName(kind).size() != kNations || CharacterNames(kind).size() != kNations) Rebuild();
    auto& next = NextName(kind);
    // Rebuild puts back the counters it found, so a vector of the wrong size is still wrong here
    // and is replaced with zeros.
    if (next.size() != kNations) next.assign(kNations, 0);
    const auto& list = CharacterNames(kind)[static_cast<std::size_t>(nation)];
    if (list.empty()) return kUnknownCharacter;
    std::int32_t& counter = next[static_cast<std::size_t>(nation)];
    if (counter < 0 || static_cast<std::size_t>(counter) >= list.size()) {
        // Used up: new shuffled lists with the counters kept, then this list starts over. Once,
        // so an exhausted list cannot send the request round again.
        Rebuild();
        // Rebuild replaced the storage that list and counter refer to, so both are looked up again
        // instead of reused.
        auto& rebuilt = NextName(kind);
        const auto& fresh = CharacterNames(kind)[static_cast<std::size_t>(nation)];
        if (rebuilt.size() != kNations || fresh.empty()) return kUnknownCharacter;
        std::int32_t& again = rebuilt[static_cast<std::size_t>(nation)];
        // The historical characters are not handed out a second time.
        again = (kind == 0 && fresh.size() > kHistoricalPerNation) ? kHistoricalPerNation : 0;
        // The counter moves past the name returned: after a restart it is 1, or
        // kHistoricalPerNation + 1 for kind 0, which GetHistoricalIndex answers with -1.
        return fresh[static_cast<std::size_t>(again++)];
    }
    return list[static_cast<std::size_t>(counter++)];
}

// An invalid nation or list gives kUnknownCharacter at once; the fallback to character names of
// kind 1 serves valid requests whose list is empty or was never built.
std::string CMANNameManager::GetUnitName(int nation, int list) {
    if (!ValidNation(nation) || list < 0 || list >= kUnitLists) return kUnknownCharacter;
    if (m_unitNames.size() == kNations && m_unitNames[static_cast<std::size_t>(nation)].size() == kUnitLists) {
        auto& names = m_unitNames[static_cast<std::size_t>(nation)][static_cast<std::size_t>(list)];
        if (!names.empty()) {
            // The list was shuffled, so its end serves as well as any place; a name taken is gone
            // until Init with true refills the lists.
            std::string name = std::move(names.back());
            names.pop_back();
            return name;
        }
    }
    return GetCharacterName(1, nation);
}

int CMANNameManager::GetNamesGiven(int kind, int nation) const {
    if (!ValidNation(nation) || kind < 0 || kind >= kKinds) return 0;
    const auto& next = NextName(kind);
    return next.size() == kNations ? next[static_cast<std::size_t>(nation)] : 0;
}

bool CMANNameManager::IsWellFormed() const {
    const auto nations = [](std::size_t size) { return size == 0 || size == kNations; };
    if (!nations(m_unitNames.size())) return false;
    for (const auto& groups : m_unitNames) {
        if (groups.size() != kUnitLists) return false;
        for (const auto& names : groups)
            if (names.size() > 10) return false;
    }
    for (const NationNames* lists : {&m_firstNamesA, &m_firstNamesB, &m_firstNamesC, &m_lastNamesA, &m_lastNamesB,
                                     &m_lastNamesC, &m_characterNames0, &m_characterNames1, &m_characterNames2})
        if (!nations(lists->size())) return false;
    for (int kind = 0; kind < kKinds; ++kind) {
        const auto& next = NextName(kind);
        const auto& lists = CharacterNames(kind);
        if (!nations(next.size())) return false;
        for (std::size_t n = 0; n < next.size(); ++n) {
            const std::size_t size = n < lists.size() ? lists[n].size() : 0;
            // A counter equal to the list size is valid and means used up: with 400 names, 400
            // passes and 401 fails.
            if (next[n] < 0 || static_cast<std::size_t>(next[n]) > size) return false;
        }
    }
    if (!m_historicalIndices.empty()) {
        if (m_historicalIndices.size() != static_cast<std::size_t>(kNations * kHistoricalPerNation)) return false;
        // Position and stored index have to fall into the same nation's block. Negatives need
        // their own test because, with blocks larger than 1, -1 divided by kHistoricalPerNation
        // truncates to 0 and would match the first block.
        for (std::size_t i = 0; i < m_historicalIndices.size(); ++i)
            if (m_historicalIndices[i] / kHistoricalPerNation != static_cast<std::int32_t>(i) / kHistoricalPerNation ||
                m_historicalIndices[i] < 0)
                return false;
    }
    return true;
}

// A static empty list lets failing requests return a reference too. References to real lists last
// only until Init or Rebuild replaces them.
const CMANNameManager::Names& CMANNameManager::GetCharacterNames(int kind, int nation) const {
    static const Names kNone;
    if (!ValidNation(nation) || kind < 0 || kind >= kKinds) return kNone;
    const auto& lists = CharacterNames(kind);
    return lists.size() == kNations ? lists[static_cast<std::size_t>(nation)] : kNone;
}

const CMANNameManager::Names& CMANNameManager::GetUnitNames(int nation, int list) const {
    static const Names kNone;
    if (!ValidNation(nation) || list < 0 || list >= kUnitLists || m_unitNames.size() != kNations) return kNone;
    const auto& groups = m_unitNames[static_cast<std::size_t>(nation)];
    return groups.size() == kUnitLists ? groups[static_cast<std::size_t>(list)] : kNone;
}

int CMANNameManager::GetHistoricalIndex(int nation) const {
    if (!ValidNation(nation)) return -1;
    // The count points at the last name of kind 0 given to the nation: for nation 2 with 3 given,
    // the position is 2 * kHistoricalPerNation + 2.
    const int given = GetNamesGiven(0, nation);
    if (given <= 0 || given > kHistoricalPerNation || m_historicalIndices.empty()) return -1;
    const std::size_t at = static_cast<std::size_t>(kHistoricalPerNation * nation + given - 1);
    return at < m_historicalIndices.size() ? m_historicalIndices[at] : -1;
}

int CMANNameManager::GetGeneralPicture(int nation) const {
    const int given = GetNamesGiven(0, nation);
    if (!ValidNation(nation) || given == 0 || given > kPicturesPerNation) return -1;
    return kPicturesPerNation * nation + given - 1;
}

ZR_CLASS_DESCRIPTION(CMANNameManager) {
    SetClassName("CMANNameManager");
    using N = CMANNameManager;
    // A counter has meaning only with the exact list order it indexes, so the shuffled lists and
    // the counters are registered together.
    AddMember(&N::m_unitNames);
    AddMember(&N::m_firstNamesA);
    AddMember(&N::m_firstNamesB);
    AddMember(&N::m_firstNamesC);
    AddMember(&N::m_lastNamesA);
    AddMember(&N::m_lastNamesB);
    AddMember(&N::m_lastNamesC);
    AddMember(&N::m_characterNames0);
    AddMember(&N::m_characterNames1);
    AddMember(&N::m_characterNames2);
    AddMember(&N::m_historicalIndices);
    AddMember(&N::m_nextName0);
    AddMember(&N::m_nextName1);
    AddMember(&N::m_nextName2);
    AddMember(&N::m_placeholder);
}

namespace mancharacter {

// Counts UTF-8 characters, but one malformed sequence makes the whole text count by bytes. The
// bytes C3 91 75 give 2; D1 75 also gives 2, because 75 cannot continue the sequence that D1
// opens.
int CountCharacters(std::string_view text) {
    int count = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        if (lead < 0x80) {
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
        } else {
            return static_cast<int>(text.size());  // not UTF-8: one character per byte
        }
        // A sequence cut off at the end of the text must be caught before the loop reads its
        // missing bytes.
        if (i + length > text.size()) return static_cast<int>(text.size());
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return static_cast<int>(text.size());
        i += length;
        ++count;
    }
    return count;
}

// Each limit belongs to the higher step: 9 gives 0, 10 and 11 give 1, 15 gives 3, and 16 or more
// gives 4.
int BonusIndexOfNameLength(int length) {
    if (length < 10) return 0;
    if (length < 12) return 1;
    if (length < 14) return 2;
    if (length < 16) return 3;
    return 4;
}

// Types sharing a case draw on the same list, so they use up its names together. The results 0 to
// 13 match the 14 blocks of ten ids per nation in Init. Types without a case, such as 11, 25 and
// 26, give -1, which GetUnitName answers with kUnknownCharacter.
int NameListOfUnitType(int unitType) {
    switch (unitType) {
        case 0: case 7: case 8: case 9: case 12: case 13: case 14: case 15: return 0;
        case 23: case 24: return 1;
        case 18: case 19: return 2;
        case 27: return 3;
        case 4: return 4;
        case 6: return 5;
        case 1: case 10: return 6;
        case 5: return 7;
        case 3: return 8;
        case 28: return 9;
        case 2: return 10;
        case 20: case 21: return 11;
        case 22: return 12;
        case 16: case 17: return 13;
        default: return -1;
    }
}

}  // namespace mancharacter
