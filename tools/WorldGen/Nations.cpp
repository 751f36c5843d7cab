/*
 * Deals out the land in passes over one owner table, where -1 means land still free and kNobody
 * means sea or land nobody holds. Blocs grow first in turns, minor nations are seated in the gaps,
 * and leftovers are absorbed last, so each pass relies on what the earlier ones left at -1. The
 * start dates are then derived by replaying annexations on a copy of the home table. The random
 * stream is shared by the passes, so an extra draw in one changes the results of those after it.
 */
#include "tools/WorldGen/Nations.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace worldgen {

namespace {

// The range test comes first because it guards the index. A territory flagged as land but without
// cells counts as no land, so it is not handed to a nation.
bool IsLand(const T_World& shape, int id) { return id >= 1 && id <= kTerritoryCount && shape.territories[id].land && shape.territories[id].cells > 0; }

// The unowned land territory for a nation to take next: a neighbour of what it holds when one is
// free (nearest the seed, a little jitter for variety), else the nearest free land anywhere when
// jumping is allowed. 0 when none.
int NextTerritory(const T_World& shape, const T_Owners& owner, int nation, int seed, bool allowJump,
                  CContentRandom& random) {
    int best = 0;
    double bestScore = std::numeric_limits<double>::max();
    for (int id = 1; id <= kTerritoryCount; ++id) {
        if (owner[id] != nation) continue;
        for (int n : shape.territories[id].neighbours) {
            if (!IsLand(shape, n) || owner[n] != -1) continue;
            // A candidate touching several held territories is scored once for each of them with
            // fresh jitter, and its lowest score counts. Each scoring uses up a random draw, so
            // the order of ids and neighbours is part of the result.
            const double score = CentreDistance(shape, n, seed) + random.Unit() * 0.03;
            if (score < bestScore || (score == bestScore && n < best)) {
                bestScore = score;
                best = n;
            }
        }
    }
    // Reaching the second search means no neighbour was found, so bestScore still has its starting
    // maximum and needs no reset.
    if (best || !allowJump) return best;
    for (int id = 1; id <= kTerritoryCount; ++id) {
        if (!IsLand(shape, id) || owner[id] != -1) continue;
        const double score = CentreDistance(shape, id, seed);
        if (score < bestScore) {
            bestScore = score;
            best = id;
        }
    }
    return best;
}

int CountOwned(const T_Owners& owner, int nation) {
    // Skips entry 0, which is no territory.
    return static_cast<int>(std::count(owner.begin() + 1, owner.end(), nation));
}

}  // namespace

double CentreDistance(const T_World& shape, int a, int b) {
    const auto& ta = shape.territories[a];
    const auto& tb = shape.territories[b];
    // The angle called latitude is measured from the pole, not the equator: 0 gives the point (0,
    // 0, 1) and pi/2 lies on the equator. Both centres become unit vectors, whose dot product is
    // the cosine of the angle between them.
    const double ax = std::sin(double(ta.latitude)) * std::cos(double(ta.longitude)), ay = std::sin(double(ta.latitude)) * std::sin(double(ta.longitude)), az = std::cos(double(ta.latitude));
    const double bx = std::sin(double(tb.latitude)) * std::cos(double(tb.longitude)), by = std::sin(double(tb.latitude)) * std::sin(double(tb.longitude)), bz = std::cos(double(tb.latitude));
    // Rounding can push the dot product of two equal directions just past 1, where acos would give
    // NaN; the clamp keeps the result within 0 to pi.
    return std::acos(std::clamp(ax * bx + ay * by + az * bz, -1.0, 1.0));
}

T_Owners AssignHomeNations(const T_World& shape, CContentRandom& random, std::array<int, kNationCount>* seats) {
    T_Owners owner;
    owner.fill(-1);
    owner[0] = kNobody;
    seats->fill(-1);
    int land = 0;
    for (int id = 1; id <= kTerritoryCount; ++id) {
        if (IsLand(shape, id)) {
            ++land;
        } else {
            owner[id] = kNobody;
        }
    }
    // The blocs take what leaves the minor nations three territories each on average.
    constexpr int kMinorCount = kNobody - kPlayableCount;
    std::array<int, kPlayableCount> target{};
    int wanted = 0;
    for (int n = 0; n < kPlayableCount; ++n) {
        target[n] = random.Range(38, 50);
        wanted += target[n];
    }
    // Three territories for each minor nation are set aside before the blocs get their share.
    const int room = land - kMinorCount * 3;
    for (int n = 0; n < kPlayableCount && wanted > room; ++n) {
        // Spreads the excess over the blocs still to come, rounding up, without taking a bloc
        // below kMinBlocSize. With seven blocs, 310 wanted and room for 300, the cuts are 2, 2, 2,
        // 1, 1, 1, 1. If the minimum sizes alone exceed the room, the targets stay above it.
        const int cut = std::min(target[n] - kMinBlocSize, (wanted - room + kPlayableCount - 1 - n) / (kPlayableCount - n));
        target[n] -= std::max(0, cut);
        wanted -= std::max(0, cut);
    }
    for (int n = 0; n < kPlayableCount; ++n) {
        const int capital = kCapitalTerritory[n];
        // The capital is recorded as the seat even when it could not be claimed; growth still
        // measures distances from it.
        if (IsLand(shape, capital) && owner[capital] == -1) owner[capital] = n;
        (*seats)[n] = capital;
    }
    // Round by round, so no bloc eats the land another one grows into.
    std::array<int, kPlayableCount> size{};
    for (int n = 0; n < kPlayableCount; ++n) size[n] = CountOwned(owner, n);
    for (bool grew = true; grew;) {
        grew = false;
        for (int n = 0; n < kPlayableCount; ++n) {
            if (size[n] >= target[n]) continue;
            // A bloc may jump over sea or foreign land only until it reaches kMinBlocSize; after
            // that it takes neighbours or stops.
            const int next = NextTerritory(shape, owner, n, kCapitalTerritory[n], size[n] < kMinBlocSize, random);
            if (!next) continue;
            owner[next] = n;
            ++size[n];
            grew = true;
        }
    }
    // Minor nations, each seated as far as possible from what is taken.
    for (int m = kPlayableCount; m < kNobody; ++m) {
        int remaining = 0;
        for (int id = 1; id <= kTerritoryCount; ++id) remaining += owner[id] == -1 ? 1 : 0;
        const int minorsLeft = kNobody - m;
        // Too little land for one more minor nation ends the seating; those not reached keep a
        // seat of -1.
        if (remaining < kMinMinorSize) break;
        int seat = 0;
        double farthest = -1.0;
        for (int id = 1; id <= kTerritoryCount; ++id) {
            if (owner[id] != -1) continue;
            double nearest = std::numeric_limits<double>::max();
            for (int other = 1; other <= kTerritoryCount; ++other) {
                // Free land and kNobody are ignored, so only land held by blocs and by minors
                // already placed pushes a new seat away.
                if (owner[other] >= 0 && owner[other] != kNobody) nearest = std::min(nearest, CentreDistance(shape, id, other));
            }
            if (nearest > farthest) {
                farthest = nearest;
                seat = id;
            }
        }
        // Keeps kMinMinorSize back for each minor still to come: with 10 free and 4 minors left,
        // 10 - 2 * 3 allows at most 4. The outer max keeps the range valid when land runs short.
        const int most = std::max(kMinMinorSize, std::min(kMaxMinorSize, remaining - kMinMinorSize * (minorsLeft - 1)));
        const int goal = random.Range(kMinMinorSize, most);
        owner[seat] = m;
        (*seats)[m] = seat;
        for (int have = 1; have < goal; ++have) {
            const int next = NextTerritory(shape, owner, m, seat, have < kMinMinorSize, random);
            if (!next) break;
            owner[next] = m;
        }
    }
    // What is left joins a neighbour with room, else stays independent, else nobody's.
    std::array<int, kNationCount> count{};
    for (int id = 1; id <= kTerritoryCount; ++id) {
        if (owner[id] >= 0) ++count[owner[id]];
    }
    // Repeats because a territory absorbed in one sweep can give its owner a border with free land
    // further in. Each change uses up one -1 entry, so the loop ends.
    for (bool changed = true; changed;) {
        changed = false;
        for (int id = 1; id <= kTerritoryCount; ++id) {
            if (owner[id] != -1) continue;
            int best = -1;
            for (int n : shape.territories[id].neighbours) {
                const int o = owner[n];
                if (o < 0 || o == kNobody) continue;
                const int limit = o < kPlayableCount ? kMaxBlocSize : kMaxMinorSize;
                // The smallest neighbour with room wins: between a bloc of 40 and a minor of 5 the
                // minor gets the land, but a minor of 8 is full and the bloc takes it.
                if (count[o] < limit && (best < 0 || count[o] < count[best])) best = o;
            }
            if (best >= 0) {
                owner[id] = best;
                ++count[best];
                changed = true;
            }
        }
    }
    for (int id = 1; id <= kTerritoryCount; ++id) {
        if (owner[id] != -1) continue;
        // Land reaching this point has no neighbour with room, such as a lone island. kIndependent
        // fills up to the minor limit first and the rest goes to kNobody, so no -1 is left in the
        // result.
        owner[id] = count[kIndependent] < kMaxMinorSize ? kIndependent : kNobody;
        ++count[owner[id]];
    }
    return owner;
}

std::array<T_Owners, 4> OwnersByDate(const T_World& shape, const T_Owners& home) {
    struct T_Annexation {
        int aggressor;
        int victim;  // -1: the minor nation most in contact with the aggressor
        bool half;   // the half of the victim nearest the aggressor's capital
    };
    // Row i leads from date i to date i + 1. The order within a row matters, since each annexation
    // sees the owners left by the one before: a repeated entry for the same aggressor finds its
    // first victim gone and picks another.
    static const std::vector<T_Annexation> kSteps[3] = {
        {{0, -1, false}, {0, -1, false}, {5, -1, false}, {2, -1, false}},
        {{0, -1, false}, {0, 6, true}, {1, -1, false}, {5, -1, false}},
        {{1, -1, false}, {1, -1, false}, {0, -1, false}, {2, -1, false}},
    };
    std::array<T_Owners, 4> dates;
    dates[0] = home;
    T_Owners owner = home;
    for (int step = 0; step < 3; ++step) {
        for (const T_Annexation& a : kSteps[step]) {
            int victim = a.victim;
            if (victim < 0) {
                std::array<int, kNationCount> contact{};
                std::array<double, kNationCount> nearest{};
                nearest.fill(std::numeric_limits<double>::max());
                for (int id = 1; id <= kTerritoryCount; ++id) {
                    const int o = owner[id];
                    if (o < kPlayableCount || o >= kNobody) continue;
                    nearest[o] = std::min(nearest[o], CentreDistance(shape, id, kCapitalTerritory[a.aggressor]));
                    // Counts borders, not territories: one territory touching three of the
                    // aggressor's adds 3.
                    for (int n : shape.territories[id].neighbours) contact[o] += owner[n] == a.aggressor ? 1 : 0;
                }
                for (int m = kPlayableCount; m < kNobody; ++m) {
                    // An untouched maximum means the nation holds no land any more and cannot be a
                    // victim.
                    if (nearest[m] == std::numeric_limits<double>::max()) continue;
                    // Most contact wins and distance to the aggressor's capital breaks ties, so an
                    // aggressor that borders no minor still takes the nearest one.
                    if (victim < 0 || contact[m] > contact[victim] ||
                        (contact[m] == contact[victim] && nearest[m] < nearest[victim])) {
                        victim = m;
                    }
                }
                if (victim < 0) continue;
            }
            std::vector<int> held;
            for (int id = 1; id <= kTerritoryCount; ++id) {
                // A bloc keeps its capital whatever it loses; a minor nation has no such exception
                // and disappears when taken whole.
                if (owner[id] == victim && !(victim < kPlayableCount && id == kCapitalTerritory[victim])) held.push_back(id);
            }
            if (a.half) {
                std::stable_sort(held.begin(), held.end(), [&](int x, int y) {
                    return CentreDistance(shape, x, kCapitalTerritory[a.aggressor]) <
                           CentreDistance(shape, y, kCapitalTerritory[a.aggressor]);
                });
                // Rounds down: a bloc of 40 has 39 territories to lose without its capital, and
                // gives up the nearest 19.
                held.resize(held.size() / 2);
            }
            for (int id : held) owner[id] = a.aggressor;
        }
        dates[step + 1] = owner;
    }
    return dates;
}

}  // namespace worldgen
