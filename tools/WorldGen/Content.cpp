/*
 * Builds the data of a generated world, from territories, raw materials and populations to
 * buildings, armies, units, colours and constants, out of a finished world shape and a seed.
 * BuildContent drives it: it settles nations and owners, fills the land and sea territories,
 * copies their start state into each date and then runs the table makers. The steps hand results
 * on through the shared T_WorldContent, so owners must be set before armies are placed and raw
 * materials before sites are. Random draws come from numbered streams of the seed, so the order of
 * draws within a stream is part of the result.
 */
#include "tools/WorldGen/Content.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "tools/WorldGen/ContentRandom.h"
#include "tools/WorldGen/Names.h"
#include "tools/WorldGen/Nations.h"

namespace worldgen {

const std::array<const char*, kDateCount> kDateSuffixes = {"1939", "1940", "1941_6", "1941_12"};

namespace {

// The tables give areas in square kilometres of a globe the size of the earth.
constexpr double kSquareKilometresPerArea = 510.0e6 / (4.0 * std::numbers::pi * kGlobeRadius * kGlobeRadius);

// Streams of the content's random numbers, one per purpose.
enum : std::uint64_t {
    // These numbers go into the random generators together with the seed. Inserting a purpose in
    // the middle renumbers those after it and changes what an existing seed produces, so new ones
    // belong at the end.
    kStreamNations = 1,
    kStreamTerrain,
    kStreamRaw,
    kStreamPeople,
    kStreamBuildings,
    kStreamArmies,
    kStreamFactions,
    kStreamSites,
    kStreamColours,
};

// Environment keyword ids.
enum { kHumid = 0, kDesert = 1, kJungle = 2, kSnowy = 3, kHumidUsa = 4, kHumidAsia = 5, kDesertUsa = 6,
       kPlains = 7, kJungleAsia = 8, kHumidGeneric = 9 };

// Picks the environment by distance from the equator, then by longitude. How many draws it takes
// from the stream depends on the branch, so a changed threshold also shifts the results of the
// territories that follow.
int EnvironmentFor(const T_Territory& t, CContentRandom& random) {
    // The stored latitude is an angle from the pole in radians: 0 gives 90 degrees, pi/2 gives 0,
    // and the southern half comes out negative.
    const double latitude = 90.0 - t.latitude * 180.0 / std::numbers::pi;
    // The jitter of up to 4 degrees keeps the belts from ending on a straight line. A territory at
    // 60 degrees becomes snowy with +3 (63) but not with -4 (56).
    const double a = std::fabs(latitude) + random.Range(-4, 4);
    // Longitude bands give the regional variants: the first third "the Americas", the last "Asia".
    const double band = t.longitude / (2.0 * std::numbers::pi);
    // The tests run from the poles to the equator, and each relies on the ones before having
    // returned; in another order the wider belts would swallow the colder ones.
    if (a >= 62.0) return kSnowy;
    if (a >= 46.0) return random.Chance(0.5) ? kPlains : (band < 0.33 ? kHumidUsa : kHumid);
    if (a >= 24.0) {
        if (random.Chance(0.4)) return band < 0.33 ? kDesertUsa : kDesert;
        return band < 0.33 ? kHumidUsa : band > 0.66 ? kHumidAsia : (random.Chance(0.5) ? kHumid : kHumidGeneric);
    }
    return band > 0.66 ? kJungleAsia : kJungle;
}

// Chance, out of a thousand, that a land territory holds each raw material.
constexpr std::array<int, kRawCount> kRawChance = {160, 50, 50, 30, 100, 50, 60, 40, 80, 100, 60, 40, 30, 50, 30};

// True when the whole 3 by 3 block round the cell belongs to the territory. Cells of the top and
// bottom rows are never interior, since part of their block falls off the map.
bool IsInterior(const T_World& shape, int x, int y, int id) {
    for (int dy = -1; dy <= 1; ++dy) {
        const int yy = y + dy;
        if (yy < 0 || yy >= shape.height) return false;
        for (int dx = -1; dx <= 1; ++dx) {
            // Columns wrap round the globe. Adding the width first keeps the remainder from going
            // negative: x = 0 with dx = -1 gives width - 1.
            const int xx = (x + dx + shape.width) % shape.width;
            if (shape.IdAt(xx, yy) != id) return false;
        }
    }
    return true;
}

// Gives a position on the globe to each raw material a territory holds in an amount above 1. It
// reads the raw amounts, so the territories must be filled first; a territory without a cell on
// the map gets no site.
void MakeSites(const T_World& shape, std::uint64_t seed, T_WorldContent& content) {
    // Cells by territory, interior ones first: a site there reads back inside its territory even
    // after the position's rounding.
    std::vector<std::vector<int>> interior(kTerritoryCount + 1), edge(kTerritoryCount + 1);
    for (int y = 0; y < shape.height; ++y) {
        for (int x = 0; x < shape.width; ++x) {
            const int id = shape.IdAt(x, y);
            if (id < 1 || id > kTerritoryCount) continue;
            // Cells are gathered just for territories that will need a site, which keeps the lists
            // short. The id test above must come first, because the id indexes the territories
            // here.
            const bool wantsSite = std::any_of(content.territories[id].raw.begin(), content.territories[id].raw.end(),
                                               [](int r) { return r > 1; });
            if (!wantsSite) continue;
            (IsInterior(shape, x, y, id) ? interior[id] : edge[id]).push_back(y * shape.width + x);
        }
    }
    CContentRandom random(seed, kStreamSites);
    for (int id = 1; id <= kTerritoryCount; ++id) {
        // A territory too thin to have an interior cell falls back to its edge cells.
        const std::vector<int>& cells = interior[id].empty() ? edge[id] : interior[id];
        for (int r = 0; r < kRawCount; ++r) {
            if (content.territories[id].raw[r] <= 1 || cells.empty()) continue;
            // A cell is packed as y * width + x and unpacked by remainder and quotient: with a
            // width of 100, cell 250 is column 50 of row 2. Two materials of one territory may
            // draw the same cell.
            const int cell = cells[random.Range(0, static_cast<int>(cells.size()) - 1)];
            const vector3<float> d = TexelDirection(shape.width, shape.height, cell % shape.width, cell / shape.width);
            content.sites[{id, r}] = {d.x * kGlobeRadius, d.y * kGlobeRadius, d.z * kGlobeRadius};
        }
    }
}

// Fills the record of each building kind. The kind is the index that the name and use texts, the
// start buildings and the units' works also go by, so reordering the rows means changing all of
// them.
void MakeBuildingsTable(T_WorldContent& content) {
    // kind: turns, cost, mcost, branch, requirements (lower kinds only, so the graph has no cycle).
    struct T_Plan {
        int turns, cost, mcost, branch;
        // Building kinds, with the underscore because the plain word is a C++20 keyword. The raw
        // pairs are material and amount, and techs are technology numbers: row 8 asks for
        // buildings 7 and 15, 4 of material 3 and technology 39.
        std::vector<int> requires_;
        std::vector<std::pair<int, int>> raw;
        std::vector<int> techs;
    };
    // The array has room for every kind but rows for the first 16; the rest are zeroed and never
    // read, as the loop below takes the later kinds from its other branches. A new row has to move
    // the bounds 16 and 23 too.
    const T_Plan plans[kBuildingKinds] = {
        {2, 400, 20, 0, {}, {}, {}},                        // regular barracks
        {3, 900, 40, 0, {0}, {}, {6}},                      // elite barracks
        {3, 800, 40, 1, {0}, {{0, 2}}, {}},                 // cannon factory
        {3, 1000, 50, 1, {}, {{0, 2}}, {}},                 // light vehicle factory
        {4, 1500, 60, 1, {3}, {{0, 3}}, {}},                // medium vehicle factory
        {5, 2200, 80, 1, {4}, {{0, 4}, {13, 1}}, {5}},      // heavy vehicle factory
        {4, 1800, 70, 2, {11}, {{8, 3}}, {1}},              // aircraft factory
        {5, 2500, 90, 3, {15}, {{7, 2}}, {24}},             // rocket factory
        {8, 6000, 200, 3, {7, 15}, {{3, 4}}, {39}},         // nuclear weapons factory
        {2, 600, 30, -1, {}, {}, {}},                       // port
        {3, 1200, 50, 4, {9}, {{0, 3}}, {}},                // docks
        {2, 400, 30, -1, {}, {}, {}},                       // airfield: a new spy may sabotage it
        {3, 900, 40, -1, {10}, {{0, 2}}, {}},               // coastal guns
        {3, 1100, 40, -1, {11}, {{4, 2}}, {8}},             // radar station
        {3, 1000, 40, -1, {}, {}, {4}},                     // intelligence
        {4, 1600, 60, -1, {}, {}, {}},                      // military research centre
    };
    for (int kind = 0; kind < kBuildingKinds; ++kind) {
        T_BuildingContent& b = content.buildings[kind];
        b.modelId = kFirstBuildingId + kind;
        b.nameTextId = kBuildingNameTextBase + kind;
        b.useTextId = kBuildingUseTextBase + kind;
        if (kind < 16) {
            const T_Plan& p = plans[kind];
            b.turns = p.turns;
            b.cost = p.cost;
            b.mcost = static_cast<std::uint32_t>(p.mcost);
            b.branch = p.branch;
            for (int r : p.requires_) b.requires_[r] = true;
            // Manganese is stored as 0 whatever amount a row gives, so no building asks for it.
            for (auto [r, amount] : p.raw) b.raw[r] = r == kManganese ? 0 : amount;
            for (int t : p.techs) b.techs[t] = true;
        } else if (kind < 23) {
            // National headquarters: the barracks first.
            b.turns = 4;
            b.cost = 3000;
            b.mcost = 100;
            b.requires_[0] = true;
        } else {
            // Capital monuments are placed, never built.
            b.turns = 99;
            b.cost = 99999;
            b.mcost = 0;
        }
    }
}

// Indexed by kind, in the order of the plans: 16 ordinary buildings, then 7 headquarters and 7
// monuments. An entry left out would be a null pointer and not an empty text.
const char* kBuildingNames[kBuildingKinds] = {
    "Barracks", "Elite Barracks", "Cannon Works", "Light Vehicle Works", "Medium Vehicle Works",
    "Heavy Vehicle Works", "Aircraft Works", "Rocket Works", "Atomic Weapons Works", "Port", "Docks",
    "Airfield", "Coastal Guns", "Radar Station", "Intelligence Office", "Military Research Centre",
    "Headquarters", "Headquarters", "Headquarters", "Headquarters", "Headquarters", "Headquarters",
    "Headquarters", "Capital Monument", "Capital Monument", "Capital Monument", "Capital Monument",
    "Capital Monument", "Capital Monument", "Capital Monument"};
const char* kBuildingUses[kBuildingKinds] = {
    "Trains regular infantry.", "Trains elite infantry and special troops.", "Builds field guns.",
    "Builds light vehicles.", "Builds medium tanks.", "Builds heavy tanks.", "Builds aircraft.",
    "Builds rockets and flying bombs.", "Builds atomic weapons.", "Lets ships put in and trade.",
    "Builds and repairs ships.", "Lets aircraft land and take off.", "Guards the coast against ships.",
    "Sees aircraft coming.", "Runs the agents of the nation.", "Researches new technologies.",
    "Command of the nation.", "Command of the nation.", "Command of the nation.", "Command of the nation.",
    "Command of the nation.", "Command of the nation.", "Command of the nation.", "The pride of the capital.",
    "The pride of the capital.", "The pride of the capital.", "The pride of the capital.",
    "The pride of the capital.", "The pride of the capital.", "The pride of the capital."};

// Writes what each campaign unit needs before it can be built, chosen by the range its id falls
// in. The records keep the order of CampaignUnitIds.
void MakeUnits(const T_UnitKinds& kinds, T_WorldContent& content) {
    for (int id : CampaignUnitIds()) {
        T_UnitContent u;
        u.id = id;
        // For example, id 312 belongs to nation 3 and, unless singled out, takes family 2 by its
        // last digit; being past the first ten of its hundred, it also needs technology 12. Id 302
        // takes the same family without research.
        if (id < 750) {
            // A nation's ten works families by the last digit; the minor nations' barracks. The ids
            // the battle singles out are built where the first family of their type is.
            const T_UnitFamily* family = SingledOutFamily(kinds, id);
            if (family == nullptr) family = id < 700 ? &kinds.families[static_cast<std::size_t>(id % 10)] : &kinds.minor;
            // A type may name works of its own (the guns of the light vehicle family come from the
            // cannon works).
            int unitClass = 0, type = -1;
            // Only the works can be replaced by the type's sheet. The raw materials below still
            // come from the family.
            const bool typed = BattleKindOfUnit(kinds, id, &unitClass, &type);
            const std::vector<int>& works =
                typed && !kinds.sheets[static_cast<std::size_t>(type)].works.empty() ? kinds.sheets[static_cast<std::size_t>(type)].works
                                                                                     : family->works;
            for (int w : works) u.buildings[static_cast<std::size_t>(w)] = true;
            for (int raw : family->raw) u.raw[static_cast<std::size_t>(raw)] = true;
            // The later models of a nation's list need its research.
            if (id < 700 && id % 100 >= 10) u.techs[(id % 100) % kTechCount] = true;
        } else if (id >= kFirstSharedShip && id <= kLastSharedShip) {
            u.buildings[kDocks] = true;
            u.raw[0] = true;
            if (id == kFirstSharedShip + 4) u.techs[kTechSonar] = true;  // the submarine
        } else if (id >= kFirstSharedBomb && id <= kLastSharedBomb) {
            // The last shared bomb is the atomic one and takes nothing from the rocket branch. The
            // second shared bomb needs the jet technology on top of rockets.
            if (id == kLastSharedBomb) {
                u.buildings[kNuclearWorks] = true;
                u.raw[kUranium] = true;
                u.techs[kTechAtomicBomb] = true;
            } else {
                u.buildings[kRocketWorks] = true;
                u.techs[kTechRockets] = true;
                if (id == kFirstSharedBomb + 1) u.techs[kTechJet] = true;
            }
        } else if (id >= 980) {
            u.buildings[kIntelligence] = true;  // each nation's spy
        }
        // The heroes (900 + n) are never built: their record needs nothing.
        u.transport = UnitTransport(id);
        content.units.push_back(u);
    }
}

// Draws each playable nation's personality, values from 1 to 10, and sets which unit families it
// uses. One stream serves all nations in turn, so another personality value would change the draws
// of the later nations.
void MakeFactions(std::uint64_t seed, T_WorldContent& content) {
    CContentRandom random(seed, kStreamFactions);
    for (int n = 0; n < kPlayableCount; ++n) {
        T_FactionContent& f = content.factions[n];
        for (int& value : f.personality) value = random.Range(1, 10);
        // tanks, aircrafts, submarines, infantry, ships, marines, snipers, antitanks, antiaircrafts,
        // fighters, bombs
        f.families = {true, true, n == 0 || n == 1 || n == 3 || n == 4, true, true, n == 1 || n == 3 || n == 4,
                      n == 0 || n == 5, true, true, false, true};
    }
}

// The colour of each nation: hues spread round the wheel, the blocs first.
void MakeColours(T_WorldContent& content) {
    // Converts hue in degrees, from 0 to below 360, and saturation and value from 0 to 1 into
    // bytes. Nation 0 in the first group has hue 0, saturation 0.9 and value 0.85: c is 0.765, x
    // is 0 and m is 0.085, giving 217, 22, 22.
    auto hsv = [](double h, double s, double v, int* r, int* g, int* b) {
        const double c = v * s, x = c * (1.0 - std::fabs(std::fmod(h / 60.0, 2.0) - 1.0)), m = v - c;
        double rr = 0, gg = 0, bb = 0;
        if (h < 60) { rr = c; gg = x; } else if (h < 120) { rr = x; gg = c; } else if (h < 180) { gg = c; bb = x; }
        else if (h < 240) { gg = x; bb = c; } else if (h < 300) { rr = x; bb = c; } else { rr = c; bb = x; }
        *r = static_cast<int>(std::lround((rr + m) * 255));
        *g = static_cast<int>(std::lround((gg + m) * 255));
        *b = static_cast<int>(std::lround((bb + m) * 255));
    };
    // The position of a prefix is the group number that picks brightness, saturation and alpha
    // below, so the two must change together.
    const char* prefixes[3] = {"COLOR_FRONT_", "COLOR_FRONTSEL_", "COLOR_FRONTMOVE_"};
    for (int group = 0; group < 3; ++group) {
        for (int n = 0; n < kNationCount; ++n) {
            T_ColourContent c;
            c.element = std::string(prefixes[group]) + kColourNationWords[n];
            // Nobody's land is fully transparent, so it needs no hue.
            if (n == kNobody) {
                c.red = c.green = c.blue = 0;
                c.alpha = 0;
            } else {
                // Steps of about 137.5 degrees put nations with neighbouring numbers far apart on
                // the wheel. Nation 3 comes to 412.52, which wraps to 52.52.
                const double hue = std::fmod(n * 137.50776, 360.0);
                const double value = group == 0 ? 0.85 : group == 1 ? 1.0 : 0.65;
                const double saturation = n < kPlayableCount ? 0.9 : 0.55;
                // The second group is paler and at full brightness; the third is darker and, with
                // alpha 160, partly see-through.
                hsv(hue, group == 1 ? saturation * 0.5 : saturation, value, &c.red, &c.green, &c.blue);
                c.alpha = group == 2 ? 160 : 255;
            }
            content.colours.push_back(c);
        }
    }
    content.colours.push_back({"COLOR_STATUS_ISOLATED", 128, 128, 128, 255});
    content.colours.push_back({"COLOR_STATUS_NORMAL", 255, 255, 255, 255});
    content.colours.push_back({"COLOR_STATUS_ENEMY_TERRITORY", 220, 30, 30, 255});
}

// Armies a territory can hold by its size, kept well under the squares the game will find there.
// Every territory keeps at least kMinSquares squares after the filter; a capital takes up to three
// armies, fewer in a small one.
int ArmyRoom(const T_Territory& t) { return std::clamp(static_cast<int>(t.area / kSquareArea / 40.0), 1, 3); }

// A hero starts at experience level 1.
constexpr float kHeroExperience = 100.0f;

// Places the armies of one date on the land of the playable nations; the owners in d must already
// be set. Each date has a stream of its own, 96 plus the date, clear of the single-digit streams,
// so changing one date's armies leaves the others alone.
void MakeArmies(const T_World& shape, std::uint64_t seed, int date, T_DateContent& d) {
    CContentRandom random(seed, kStreamArmies * 16 + static_cast<std::uint64_t>(date));
    for (int id = 1; id <= kTerritoryCount; ++id) {
        const int owner = d.territories[id].owner;
        if (owner < 0 || owner >= kPlayableCount || !shape.territories[id].land) continue;
        const bool capital = kCapitalTerritory[owner] == id;
        bool border = false;
        for (int n : shape.territories[id].neighbours) {
            const int other = d.territories[n].owner;
            // Only land neighbours make a border, whoever holds them, nobody included. A coast
            // alone does not bring an army.
            if (shape.territories[n].land && other != owner) border = true;
        }
        if (!capital && !border) continue;
        const int armies = capital ? ArmyRoom(shape.territories[id]) : 1;
        for (int a = 0; a < armies; ++a) {
            T_ArmyContent army;
            army.nation = owner;
            const int units = capital ? random.Range(8, kMaxUnitsPerArmy) : random.Range(3, 8);
            for (int u = 0; u < units; ++u) {
                // Infantry mostly, some vehicles; no aircraft or ships on the ground at the start.
                const int model = owner * 100 + (random.Chance(0.7) ? random.Range(0, 2) : random.Range(4, 6));
                // The model is the nation's hundred plus a slot: nation 2 gets 200 to 202 in seven
                // cases of ten, otherwise 204 to 206.
                army.units.push_back(model);
                // Runs parallel to units, one value for each. The steps of 2.5 reach from 0 to
                // 100, the value a hero starts with.
                army.experiences.push_back(static_cast<float>(random.Range(0, 40) * 2.5));
            }
            d.armies[id].push_back(std::move(army));
        }
    }
    // Each playable nation's hero army, first in its capital (or, with the capital lost at this
    // date, in its largest land territory): the nation is defeated once its hero army is gone.
    for (int nation = 0; nation < kPlayableCount; ++nation) {
        // Stays -1 until some land is found. The capital ends the search at once, even when a
        // larger territory came before it.
        int home = -1;
        for (int id = 1; id <= kTerritoryCount; ++id) {
            if (d.territories[id].owner != nation || !shape.territories[id].land) continue;
            if (id == kCapitalTerritory[nation]) {
                home = id;
                break;
            }
            // The test for a negative home must stand first, as it keeps -1 from being used as an
            // index. Between equal areas the lower id stays.
            if (home < 0 || shape.territories[id].area > shape.territories[home].area) home = id;
        }
        // A nation without land at this date gets no hero army.
        if (home < 0) continue;
        T_ArmyContent hero;
        hero.nation = nation;
        hero.units.push_back(kFirstHeroUnit + nation);
        hero.experiences.push_back(kHeroExperience);
        // The hero army goes in front and comes on top of the armies placed above, so a capital
        // that drew three ends up with four.
        d.armies[home].insert(d.armies[home].begin(), std::move(hero));
    }
}

}  // namespace

// Returns the crew type of a unit id, or -1 when it is no crew. The range test limits crews to the
// playable nations' hundreds; without it an id such as 700 plus a crew slot would match as well.
int CrewUnitType(int id) {
    if (id < 0 || id >= kPlayableCount * 100) return -1;
    for (std::size_t i = 0; i < kCrewSlots.size(); ++i)
        if (id % 100 == kCrewSlots[i]) return kCrewTypes[i];
    return -1;
}

// Lists just the ids that CampaignUnitIds leaves out of the nations' hundreds, since both go by
// the same slots.
std::vector<int> CrewUnitIds() {
    std::vector<int> ids;
    for (int n = 0; n < kPlayableCount; ++n)
        for (int slot : kCrewSlots) ids.push_back(n * 100 + slot);
    return ids;
}

// Lists the units the campaign knows: the nations' hundreds without crews, the minor nations'
// units, shared ships and bombs, heroes and spies. MakeUnits sorts them out again by these ranges,
// so a moved range must be moved there too.
std::vector<int> CampaignUnitIds() {
    std::vector<int> ids;
    for (int n = 0; n < kPlayableCount; ++n) {
        for (int k = 0; k < 100; ++k)
            if (CrewUnitType(n * 100 + k) < 0) ids.push_back(n * 100 + k);
    }
    for (int k = 700; k <= 749; ++k) ids.push_back(k);
    for (int k = kFirstSharedShip; k <= kLastSharedShip; ++k) ids.push_back(k);
    for (int k = kFirstSharedBomb; k <= kLastSharedBomb; ++k) ids.push_back(k);
    for (int n = 0; n < kPlayableCount; ++n) ids.push_back(kFirstHeroUnit + n);
    for (int n = 0; n < kPlayableCount; ++n) ids.push_back(980 + n);
    return ids;
}

// Campaign units and crews together in ascending order. The sort is needed because the crew ids,
// appended last, belong in the gaps of the nations' hundreds.
std::vector<int> BattleUnitIds() {
    std::vector<int> ids = CampaignUnitIds();
    const std::vector<int> crews = CrewUnitIds();
    ids.insert(ids.end(), crews.begin(), crews.end());
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Builds the whole content. The same shape, seed and overrides are meant to give the same world,
// so a new random choice is best drawn from a stream of its own.
T_WorldContent BuildContent(const T_World& shape, std::uint64_t seed, const T_ContentOverrides& overrides) {
    T_WorldContent content;
    CContentRandom nationRandom(seed, kStreamNations);
    std::array<int, kNationCount> seats{};
    // Also fills seats with a territory for each nation, which is used below to find where a minor
    // nation gets its buildings.
    const T_Owners home = AssignHomeNations(shape, nationRandom, &seats);
    const std::array<T_Owners, 4> owners = OwnersByDate(shape, home);
    const std::vector<std::string> names = MakeTerritoryNames(seed, kTerritoryCount);

    // Separate streams keep the topics apart: one more draw for terrain leaves raw materials,
    // population and buildings as they were.
    CContentRandom terrain(seed, kStreamTerrain), rawRandom(seed, kStreamRaw), people(seed, kStreamPeople),
        buildingRandom(seed, kStreamBuildings);
    std::array<int, kTerritoryCount + 1> basePopulation{};
    std::array<std::array<bool, kBuildingKinds>, kTerritoryCount + 1> startBuildings{};
    for (int id = 1; id <= kTerritoryCount; ++id) {
        const T_Territory& s = shape.territories[id];
        T_TerritoryContent& t = content.territories[id];
        t.id = id;
        t.sea = !s.land;
        t.homeNation = home[id];
        t.nameTextId = kTerritoryNameTextBase + id;
        t.area = static_cast<int>(std::lround(s.area * kSquareKilometresPerArea));
        // Names count from 0 and territories from 1.
        content.texts.emplace_back(t.nameTextId, names[id - 1]);
        bool seaNeighbour = false;
        for (int n : s.neighbours) seaNeighbour = seaNeighbour || !shape.territories[n].land;
        t.coast = s.land && seaNeighbour;
        // Sea territories stop here and draw nothing from the four streams. Their base population
        // and start buildings stay zero.
        if (!s.land) {
            t.environment = kHumid;
            t.orography = 0;
            continue;
        }
        t.environment = EnvironmentFor(s, terrain);
        // The nation whose capital this is, or the length of the array when it is nobody's; the
        // tests against kPlayableCount below tell the two apart.
        const int capitalOf = static_cast<int>(std::find(kCapitalTerritory.begin(), kCapitalTerritory.end(), id) - kCapitalTerritory.begin());
        // The capital's fixed environment replaces one already drawn, so the terrain stream
        // advances for capitals too. It must be set before the raw materials, whose chances depend
        // on it.
        if (capitalOf < kPlayableCount) t.environment = kCapitalEnvironment[capitalOf];
        const int roll = terrain.Range(0, 99);
        // On a coast, rolls 0 to 39 give 3 and 40 to 44 give 0; inland, 0 to 44 all give 0. From
        // 45 on both go alike: 1 up to 64, 2 up to 79, 4 up to 89, then 5. A roll of 30 is thus 3
        // on a coast and 0 inland.
        t.orography = t.coast && roll < 40 ? 3 : roll < 45 ? 0 : roll < 65 ? 1 : roll < 80 ? 2 : roll < 90 ? 4 : 5;
        for (int r = 0; r < kRawCount; ++r) {
            int chance = kRawChance[r];
            if (r == kPetroleum && (t.environment == kDesert || t.environment == kDesertUsa)) chance = 300;
            if (r == 14 && (t.environment == kJungle || t.environment == kJungleAsia)) chance = 350;
            // The roll has a thousand values, so a chance of 160 means exactly 160 of them. The
            // amount 2 is above the limit of 1 that MakeSites looks for, so each material found
            // here asks for a site.
            t.raw[r] = rawRandom.Range(0, 999) < chance ? 2 : 0;
        }
        t.wealth = static_cast<float>(people.Range(100, 1000)) / 10.0f;
        // Area times a density of 5 to 60, tripled for a capital: 2000 square kilometres at 30
        // make 60000, or 180000 in a capital. An area that rounded to 0 counts as 1, so no land
        // starts empty.
        basePopulation[id] = std::max(1, t.area) * people.Range(5, 60) * (capitalOf < kPlayableCount ? 3 : 1);
        // Start buildings follow the home nation and stay through the dates.
        auto& b = startBuildings[id];
        if (capitalOf < kPlayableCount) {
            // The capital's intelligence office trains the nation's spies from the start.
            for (int kind : {0, 1, 2, 3, 11, kIntelligence, 15}) b[kind] = true;
            // Kinds 16 to 22 are the headquarters, one for each playable nation in order.
            b[16 + capitalOf] = true;
            if (t.coast) b[9] = b[kDocks] = true;
        } else if (home[id] < kPlayableCount) {
            b[0] = buildingRandom.Chance(0.35);
            b[11] = buildingRandom.Chance(0.12);
            b[3] = buildingRandom.Chance(0.08);
            // Aircraft works appear only beside an airfield, which their plan requires. The second
            // draw is taken only when there is one, so the chance of works is 0.12 * 0.3, or 3.6
            // in a hundred.
            b[6] = b[11] && buildingRandom.Chance(0.3);
            if (t.coast) {
                b[9] = buildingRandom.Chance(0.3);
                // Docks likewise come only with a port.
                b[kDocks] = b[9] && buildingRandom.Chance(0.5);
            }
        } else if (home[id] < kNobody && seats[home[id]] == id) {
            // A minor nation gets buildings in its seat alone; its other territories and nobody's
            // land start with none.
            b[0] = true;
            if (t.coast) b[9] = true;
        }
    }
    for (int date = 0; date < kDateCount; ++date) {
        T_DateContent& d = content.dates[date];
        for (int id = 1; id <= kTerritoryCount; ++id) {
            d.territories[id].owner = owners[date][id];
            // Each date adds one hundredth of the base, rounded down: a base of 12345 gains 123 a
            // date and stands at 12714 at date 3. A base under 100 does not grow.
            d.territories[id].population = !shape.territories[id].land ? 0 : basePopulation[id] + basePopulation[id] / 100 * date;
            d.territories[id].buildings = startBuildings[id];
        }
        // Runs after the loop above because a border shows only once the neighbours' owners are
        // set as well.
        MakeArmies(shape, seed, date, d);
    }
    MakeBuildingsTable(content);
    for (int kind = 0; kind < kBuildingKinds; ++kind) {
        content.texts.emplace_back(kBuildingNameTextBase + kind, kBuildingNames[kind]);
        content.texts.emplace_back(kBuildingUseTextBase + kind, kBuildingUses[kind]);
    }
    // The texts were added by territory and then by building, name and use in turn; sorting brings
    // them into the order of their ids.
    std::sort(content.texts.begin(), content.texts.end());
    // The campaign records and the battle units are made from the same kinds, so an override
    // reaches both.
    const T_UnitKinds& kinds = overrides.unitKinds != nullptr ? *overrides.unitKinds : SourceUnitKinds();
    MakeUnits(kinds, content);
    content.battleUnits = MakeBattleUnits(kinds);
    // Units given by hand are kept beside the generated ones and not merged here.
    content.handBattleUnits = overrides.battleUnits;
    MakeFactions(seed, content);
    MakeColours(content);
    MakeSites(shape, seed, content);
    content.constants = DefaultConstants();
    // A constant given by hand replaces the value of the default with the same name, in its place;
    // an unknown name is added at the end. When the overrides repeat a name, the last one wins.
    for (const T_ConstantContent& hand : overrides.constants) {
        auto it = std::find_if(content.constants.begin(), content.constants.end(),
                               [&](const T_ConstantContent& c) { return c.name == hand.name; });
        if (it != content.constants.end()) {
            it->value = hand.value;
        } else {
            content.constants.push_back(hand);
        }
    }
    return content;
}

}  // namespace worldgen
