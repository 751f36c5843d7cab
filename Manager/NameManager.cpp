#include "Manager/NameManager.h"

#include <algorithm>
#include <random>

#include "Comun/Texto.h"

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

bool ValidNation(int nation) { return nation >= 0 && nation < CMANNameManager::kNations; }

}  // namespace

CMANNameManager::CMANNameManager() {
    Clear(true);
    m_placeholder = TextOf(kPlaceholderText);
}

void CMANNameManager::Clear(bool all) {
    if (all) m_unitNames.clear();
    for (auto& names : m_characterNames) names.clear();
    m_historicalIndices.clear();
    for (auto& next : m_nextName) next.clear();
}

void CMANNameManager::Init(bool all, std::uint32_t seed) {
    Clear(all);
    m_placeholder = TextOf(kPlaceholderText);
    std::mt19937 random(seed);
    const auto shuffle = [&random](auto first, auto last) {
        // Fisher-Yates over the generator's raw output, so every library shuffles alike.
        const auto count = last - first;
        for (auto i = count - 1; i > 0; --i) std::iter_swap(first + i, first + static_cast<decltype(i)>(random() % (i + 1)));
    };
    if (all) {
        m_unitNames.assign(kNations, std::vector<std::vector<std::string>>(kUnitLists));
        for (int n = 0; n < kNations; ++n) {
            for (int g = 0; g < kUnitLists; ++g) {
                auto& list = m_unitNames[static_cast<std::size_t>(n)][static_cast<std::size_t>(g)];
                for (int i = 0; i < 10; ++i) {
                    // Missing texts and the placeholder name no unit.
                    std::string name;
                    if (FindText(kUnitNameTextBase + 140 * n + 10 * g + i, name) && name != m_placeholder)
                        list.push_back(std::move(name));
                }
                shuffle(list.begin(), list.end());
            }
        }
    }
    const auto generated = [&](int nation) {
        std::vector<std::string> first;
        std::vector<std::string> last;
        for (int i = 0; i < 20; ++i) {
            first.push_back(TextOf(kFirstNameTextBase + 100 * nation + i));
            last.push_back(TextOf(kLastNameTextBase + 100 * nation + i));
        }
        shuffle(first.begin(), first.end());
        shuffle(last.begin(), last.end());
        std::vector<std::string> names;
        names.reserve(first.size() * last.size());
        for (const auto& f : first)
            for (const auto& l : last) names.push_back(f + " " + l);
        return names;
    };
    for (int kind = 0; kind < kKinds; ++kind) {
        auto& lists = m_characterNames[static_cast<std::size_t>(kind)];
        lists.assign(kNations, {});
        for (int n = 0; n < kNations; ++n) {
            auto& list = lists[static_cast<std::size_t>(n)];
            if (kind == 0) {
                std::vector<int> indices;
                for (int k = 0; k < kHistoricalPerNation; ++k) indices.push_back(kHistoricalPerNation * n + k);
                shuffle(indices.begin(), indices.end());
                for (int k : indices) {
                    m_historicalIndices.push_back(k);
                    std::string name;
                    if (FindText(kHistoricalTextBase + k, name) && name != m_placeholder) list.push_back(std::move(name));
                }
            }
            std::vector<std::string> names = generated(n);
            shuffle(names.begin(), names.end());
            list.insert(list.end(), names.begin(), names.end());
        }
        m_nextName[static_cast<std::size_t>(kind)].assign(kNations, 0);
    }
}

std::string CMANNameManager::GetCharacterName(int kind, int nation) {
    if (!ValidNation(nation) || kind < 0 || kind >= kKinds) return kUnknownCharacter;
    auto& next = m_nextName[static_cast<std::size_t>(kind)];
    const auto& lists = m_characterNames[static_cast<std::size_t>(kind)];
    if (next.size() != kNations || lists.size() != kNations) return kUnknownCharacter;
    const auto& list = lists[static_cast<std::size_t>(nation)];
    std::int32_t& counter = next[static_cast<std::size_t>(nation)];
    // A used-up list starts again from its first name.
    if (list.empty()) return kUnknownCharacter;
    const std::size_t at = static_cast<std::size_t>(counter) % list.size();
    ++counter;
    return list[at];
}

std::string CMANNameManager::GetUnitName(int nation, int list) {
    if (!ValidNation(nation) || list < 0 || list >= kUnitLists) return kUnknownCharacter;
    if (m_unitNames.size() == kNations) {
        auto& names = m_unitNames[static_cast<std::size_t>(nation)][static_cast<std::size_t>(list)];
        if (!names.empty()) {
            std::string name = std::move(names.back());
            names.pop_back();
            return name;
        }
    }
    return GetCharacterName(1, nation);
}

int CMANNameManager::GetNamesGiven(int kind, int nation) const {
    if (!ValidNation(nation) || kind < 0 || kind >= kKinds) return 0;
    const auto& next = m_nextName[static_cast<std::size_t>(kind)];
    return next.size() == kNations ? next[static_cast<std::size_t>(nation)] : 0;
}

int CMANNameManager::GetHistoricalIndex(int nation) const {
    const int given = GetNamesGiven(0, nation);
    if (given == 0 || given > kHistoricalPerNation || m_historicalIndices.empty()) return -1;
    const std::size_t at = static_cast<std::size_t>(kHistoricalPerNation * nation + given - 1);
    return at < m_historicalIndices.size() ? m_historicalIndices[at] : -1;
}

int CMANNameManager::GetGeneralPicture(int nation) const {
    const int given = GetNamesGiven(0, nation);
    if (!ValidNation(nation) || given == 0 || given > kPicturesPerNation) return -1;
    return kPicturesPerNation * nation + given - 1;
}

namespace mancharacter {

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
        if (i + length > text.size()) return static_cast<int>(text.size());
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return static_cast<int>(text.size());
        i += length;
        ++count;
    }
    return count;
}

int BonusIndexOfNameLength(int length) {
    if (length < 10) return 0;
    if (length < 12) return 1;
    if (length < 14) return 2;
    if (length < 16) return 3;
    return 4;
}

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
