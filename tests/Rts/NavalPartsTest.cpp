/*
 * Checks the table that links a ship's dummy names to part indices, in both directions. The names
 * must be unique, since a lookup by name can give back one index only, and each numbered group
 * must fill its range in order. Bounded then keeps an offset from running out of its group into
 * the next one.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "Rts/NavalParts.h"

TEST(NavalParts, TableNamesEveryDummyOnce) {
    std::set<std::string> seen;
    int named = 0;
    for (auto n : NavalParts::kNames) {
        if (n.empty()) continue;
        ++named;
        EXPECT_TRUE(seen.insert(std::string(n)).second) << n;
    }
    // 88 names in all; the entries checked below are gaps without a name.
    EXPECT_EQ(named, 13 + 13 + 29 + 29 + 2 + 2);
    EXPECT_TRUE(NavalParts::kNames[0].empty());
    EXPECT_TRUE(NavalParts::kNames[1].empty());
    EXPECT_TRUE(NavalParts::kNames[88].empty());
    EXPECT_TRUE(NavalParts::kNames[91].empty());
}

TEST(NavalParts, RangesFollowTheirPrintfNames) {
    struct NavalPartsRange { int first, count; const char* format; };
    const NavalPartsRange ranges[] = {
        {NavalParts::kTurret, NavalParts::kTurretCount, "turret%02d"},
        {NavalParts::kCannon, NavalParts::kCannonCount, "Canon%02d"},
        {NavalParts::kBarrel, NavalParts::kBarrelCount, "CanonMult%02d"},
        {NavalParts::kMuzzle, NavalParts::kMuzzleCount, "DspCanon%02d"},
        {NavalParts::kChimney, NavalParts::kChimneyCount, "Chimenea%02d"},
        {NavalParts::kPropeller, NavalParts::kPropellerCount, "Aspas%02d"},
    };
    for (const auto& r : ranges)
        for (int k = 0; k < r.count; ++k) {
            char name[32];
            std::snprintf(name, sizeof name, r.format, k);
            // For k = 3 in the first range, "turret03" must stand at kTurret + 3 and be found
            // there again.
            EXPECT_EQ(NavalParts::kNames[r.first + k], name);
            EXPECT_EQ(NavalParts::IndexOf(name), r.first + k);
        }
    // The table holds empty entries, yet an empty name must not match one of them.
    EXPECT_EQ(NavalParts::IndexOf(""), -1);
    EXPECT_EQ(NavalParts::IndexOf("Torreta"), -1);
}

TEST(NavalParts, BoundedIndexStaysInItsRange) {
    EXPECT_EQ(NavalParts::Bounded(NavalParts::kBarrel, NavalParts::kBarrelCount, 0), 28);
    EXPECT_EQ(NavalParts::Bounded(NavalParts::kBarrel, NavalParts::kBarrelCount, 28), 56);
    // 28 + 29 = 57 would already be a muzzle, so the result is -1.
    EXPECT_EQ(NavalParts::Bounded(NavalParts::kBarrel, NavalParts::kBarrelCount, 29), -1);
    EXPECT_EQ(NavalParts::Bounded(NavalParts::kBarrel, NavalParts::kBarrelCount, -1), -1);
}
