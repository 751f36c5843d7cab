/*
 * Reads which armies a map brings and decides from them who fights for each seat of a network
 * battle. The map's nation file gives the list of nations, and its objects file then fills a
 * parallel list of unit models. ArmiesForSeats takes that result with the seats' nations and
 * refuses, leaves the map's armies alone, or builds a set-up. In a built one, models are carried
 * from one nation to another by their number, whose hundreds are the nation and whose last two
 * digits the kind.
 */
#include "Shell/NetSeatArmies.h"

#include <algorithm>
#include <cstdint>
#include <regex>

#include "Rts/BattleObjectsFile.h"
#include "Rts/Mapa.h"

namespace {

constexpr int kLastPlayableNation = 6;
// Models 0 to 699 belong to the seven playable nations, a hundred each; those from 700 up are
// never translated or counted as part of a map army.
constexpr int kMinorModels = 700;

}  // namespace

// Keeps the last two digits and swaps the hundreds: model 312 for nation 5 becomes 512, and for
// nation 0 becomes 12. A model or nation out of range gives the model back unchanged.
int ModelForNation(int model, int nation) {
    if (model < 0 || model >= kMinorModels || nation < 0 || nation > kLastPlayableNation) return model;
    return nation * 100 + model % 100;
}

TMapArmies ReadMapArmies(int map) {
    TMapArmies armies;
    std::vector<std::uint8_t> bytes;
    if (!C_Mapa::ReadMapFile(map, "RTSInitialNations.xml", &bytes, true)) return armies;
    const std::string nations(bytes.begin(), bytes.end());
    static const std::regex faction("<faction\\b[^>]*\\bid=\"([0-9]+)\"");
    for (std::sregex_iterator it(nations.begin(), nations.end(), faction), end; it != end; ++it) {
        const int id = std::stoi((*it)[1].str());
        // A nation named twice keeps its first place, so each nation has one index, which the
        // model list shares.
        if (id > kLastPlayableNation || std::find(armies.nations.begin(), armies.nations.end(), id) != armies.nations.end())
            continue;
        armies.nations.push_back(id);
    }
    // Sized before the objects file is read, so that the early return below still leaves one,
    // possibly empty, model list per nation.
    armies.models.resize(armies.nations.size());
    bytes.clear();
    if (!C_Mapa::ReadMapFile(map, "Objects.fld", &bytes, true) || bytes.empty()) return armies;
    const T_ObjectsFile objects = ParseObjectsFile(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    for (const T_ObjectLine& line : objects.lines) {
        // Integer division gives the owner: model 312 goes to nation 3. Each matching line adds an
        // entry, so a model placed five times appears five times and the army keeps its size.
        if (line.kind != 0 || line.model < 0 || line.model >= kMinorModels) continue;
        const auto at = std::find(armies.nations.begin(), armies.nations.end(), line.model / 100);
        if (at != armies.nations.end()) armies.models[std::size_t(at - armies.nations.begin())].push_back(line.model);
    }
    return armies;
}

TSeatArmies ArmiesForSeats(const std::vector<int>& seatNations, const TMapArmies& map) {
    TSeatArmies result;
    bool allOwn = seatNations.size() <= map.nations.size();
    for (std::size_t i = 0; i < seatNations.size(); ++i) {
        const int nation = seatNations[i];
        if (nation < 0 || nation > kLastPlayableNation) {
            result.refused = true;
            result.why = "player " + std::to_string(i + 1) + " names no army (nation " + std::to_string(nation) + ")";
            return result;
        }
        // Only the seats before this one are searched; finding the nation there means that it was
        // already taken.
        if (std::find(seatNations.begin(), seatNations.begin() + static_cast<std::ptrdiff_t>(i), nation) !=
            seatNations.begin() + static_cast<std::ptrdiff_t>(i)) {
            result.refused = true;
            result.why = "players ask for one army twice (nation " + std::to_string(nation) + ")";
            return result;
        }
        if (std::find(map.nations.begin(), map.nations.end(), nation) == map.nations.end()) allOwn = false;
    }
    if (allOwn) return result;
    std::size_t withUnits = 0;
    // At least one army with units is required from here on: it keeps the divisor below from being
    // zero and lets the search for an army to borrow end.
    for (const std::vector<int>& models : map.models) withUnits += models.empty() ? 0 : 1;
    if (withUnits == 0) {
        result.refused = true;
        result.why = "the map has no army to give the players";
        return result;
    }
    result.ownArmies = false;
    std::vector<int> ordered = seatNations;
    std::sort(ordered.begin(), ordered.end());
    std::size_t borrowed = 0;
    for (const int nation : seatNations) {
        // The side follows the nation's place in sorted order, not the seat: seats 5, 2, 4 sort to
        // 2, 4, 5, so nations 2 and 5 get side 0 and nation 4 side 1.
        const int rank = static_cast<int>(std::find(ordered.begin(), ordered.end(), nation) - ordered.begin());
        result.setup.players.emplace_back(nation, rank % 2, 0);
        // A map army keeps its own units; any other player takes a map army's kinds in turn.
        const auto own = std::find(map.nations.begin(), map.nations.end(), nation);
        std::size_t source = own != map.nations.end() ? std::size_t(own - map.nations.begin()) : map.nations.size();
        if (source == map.nations.size() || map.models[source].empty()) {
            // The counter runs on across the seats, so borrowers take different armies while there
            // are some: with two map armies that both have units, three borrowers get the first,
            // the second and the first again. Armies without units are passed over.
            do source = borrowed++ % map.nations.size();
            while (map.models[source].empty());
        }
        for (const int model : map.models[source]) result.setup.units.emplace_back(nation, ModelForNation(model, nation), 0);
    }
    return result;
}
