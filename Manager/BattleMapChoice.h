// The battle maps of the campaign: per environment (0..16) two lists of map numbers, the second
// for battles with ships. A list hands out its maps at random without repeating one until all of
// it has been used, then starts again. The lists are not saved; a campaign's release empties them,
// so the next campaign draws as a fresh process would.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class CRandomizer;

class CBattleMapChoice {
public:
    static constexpr int kEnvironments = 17;
    static constexpr int kFirstCapitalEnvironment = 10;

    // The process-wide lists.
    static CBattleMapChoice& Get();

    // The map for a battle: 0 for a naval battle off a coastless territory and for an
    // environment outside 0..16. The generator gives the variant of a battle without ships (its
    // lowest bit) and the position drawn.
    std::int32_t Choose(std::int32_t environment, bool naval, bool coast, CRandomizer& generator);
    // The fixed list of an environment and variant; empty outside the table.
    static const std::vector<std::int32_t>& GetMasterList(int environment, int variant);
    // What is left to draw from a list.
    const std::vector<std::int32_t>& GetWorkingList(int environment, int variant) const;
    // Every working list back to empty, as at process start.
    void Reset();

private:
    std::array<std::array<std::vector<std::int32_t>, 2>, kEnvironments> m_working;
};
