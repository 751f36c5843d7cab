/*
 * Checks that a faction's bonus factors follow the raw materials and technologies it holds, as
 * seen by successive calls of the tracker's Update. The fixture swaps in its own constants,
 * research recorder and BANDO setting, then starts a new tracker. A test changes holdings on a
 * faction, calls Update, and reads the result from the faction, the tracker or both. Alerts land
 * in the recorder, so silence can be asserted as well as text. The replaced objects are global to
 * the process, so TearDown has to put them back.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "Comun/Texto.h"
#include "Manager/FactionStateTracker.h"
#include "Manager/ResearchTestSupport.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Manager/TerritoryQueriesSupport.h"
#include "Config/Config.h"

namespace {

using Tracker = CMANFactionStateTracker;

// Gives the address of the global constant behind a factor, so tests can read and overwrite it by
// index. The table order must match the tracker's factor numbering. There is no range check:
// factor must lie in 0 to kFactors - 1.
float* ConstantSlot(int factor) {
    float* slots[Tracker::kFactors] = {
        &MANConst::TUNGSTEN_BONUS_AFFECTOR,       &MANConst::MOLYBDENUM_BONUS_AFFECTOR,
        &MANConst::MAGNETIC_MINES_BONUS_AFFECTOR, &MANConst::DIESEL_ENGINE_BONUS_AFFECTOR,
        &MANConst::ZIMMERIT_BONUS_AFFECTOR,       &MANConst::SONAR_BONUS_AFFECTOR,
        &MANConst::RADAR_BONUS_AFFECTOR,          &MANConst::DEEP_CHARGE_EXPLOSIVES_BONUS_AFFECTOR,
        &MANConst::FAT_TORPEDOES_BONUS_AFFECTOR,  &MANConst::SOUND_GUIDED_TORPEDOES_BONUS_AFFECTOR,
        &MANConst::JET_PROPELLED_TORPEDOES_BONUS_AFFECTOR, &MANConst::PERFORATING_PROJECTILES_BONUS_AFFECTOR,
        &MANConst::ENCRYPTATION_BONUS_AFFECTOR,   &MANConst::PORTABLE_RADIO_BONUS_AFFECTOR,
        &MANConst::PENICILLIN_BONUS_AFFECTOR,     &MANConst::BLOOD_PLASMA_BONUS_AFFECTOR,
        &MANConst::MORPHINE_BONUS_AFFECTOR,       &MANConst::SULPHANILAMIDE_BONUS_AFFECTOR,
        &MANConst::COMPUTERS_BONUS_AFFECTOR,      &MANConst::TELEMETER_BONUS_AFFECTOR,
    };
    return slots[factor];
}

class FactionStateTrackerTest : public ::testing::Test {
protected:
    // Saves each global before replacing it.
    void SetUp() override {
        savedBando = C_Config::GetInstancePtr()->BANDO;
        C_Config::GetInstancePtr()->BANDO = -1;
        for (int i = 0; i < Tracker::kFactors; ++i) {
            // Factor 0 gets 0.1 and factor 19 about 0.347, so a factor that used its neighbour's
            // constant would give a different result.
            saved[static_cast<std::size_t>(i)] = *ConstantSlot(i);
            // Values that differ per factor and are not exact in binary.
            *ConstantSlot(i) = 0.1f + 0.013f * static_cast<float>(i);
        }
        // The recorder is a member of the fixture, so the service pointer must be reset before the
        // fixture is destroyed; TearDown does that.
        CampaignServices::SetResearch(&research);
        // Dropping the instance first keeps holdings seen by an earlier test from counting here.
        Tracker::ReleaseInstance();
        tracker = Tracker::GetInstancePtr();
        tracker->Init();
    }
    void TearDown() override {
        for (int i = 0; i < Tracker::kFactors; ++i) *ConstantSlot(i) = saved[static_cast<std::size_t>(i)];
        CampaignServices::SetResearch(nullptr);
        C_Config::GetInstancePtr()->BANDO = savedBando;
        Tracker::ReleaseInstance();
        CTexto::GetInstancePtr()->Clear();
    }

    // CreateFaction can return null, for example for nation 47, and the result is dereferenced at
    // once, so pass only nation numbers that have a slot.
    CMANFaction& Faction(int nation, bool local) {
        CMANFaction* faction = factions->CreateFaction(nation);
        faction->SetLocalPlayer(local);
        return *faction;
    }

    // Switches one factor source on or off. The index belongs to the table named by kind: material
    // 11 and technology 11 are different things.
    static void Give(CMANFaction& f, Tracker::T_FactorSource source, bool on) {
        if (source.kind == Tracker::E_Source::kRawMaterial)
            f.SetRawMaterialAmount(source.index, on ? 1 : 0);
        else
            f.SetTechnology(source.index, on);
    }

    RecordingResearch research;
    QueryWorld world;
    // Initialised after world, because members are constructed in declaration order.
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    Tracker* tracker = nullptr;
    std::array<float, Tracker::kFactors> saved{};
    int savedBando = 0;
};

// Turns on one source at a time and compares all factors after each Update, so a source that also
// moved a foreign factor would be caught.
TEST_F(FactionStateTrackerTest, EachSourceRaisesItsFactorAndLosingItRestoresOne) {
    CMANFaction& f = Faction(2, false);
    for (int factor = 0; factor < Tracker::kFactors; ++factor) {
        const Tracker::T_FactorSource source = Tracker::GetFactorSource(factor);
        Give(f, source, true);
        tracker->Update();
        for (int other = 0; other < Tracker::kFactors; ++other) {
            // For factor 1 this expects about 1.113 at index 1 and 1 elsewhere. Exact comparison
            // works because the expected value is the same float sum.
            const float expected = other == factor ? 1.0f + *ConstantSlot(factor) : 1.0f;
            EXPECT_EQ(f.GetBonusFactor(other), expected) << factor << " " << other;
            EXPECT_EQ(tracker->GetBonusFactors(2)[static_cast<std::size_t>(other)], expected) << factor << " " << other;
        }
        Give(f, source, false);
        tracker->Update();
        // Exactly 1 is required: undoing the bonus by arithmetic could leave a rounding remainder
        // with these constants.
        EXPECT_EQ(f.GetBonusFactor(factor), 1.0f) << factor;
        EXPECT_EQ(tracker->GetBonusFactors(2)[static_cast<std::size_t>(factor)], 1.0f) << factor;
    }
    EXPECT_TRUE(research.alerts.empty());  // not the local player's nation
    // The source table: two raw materials, then eighteen technologies.
    EXPECT_EQ(Tracker::GetFactorSource(0).index, 7);
    EXPECT_EQ(Tracker::GetFactorSource(1).index, 11);
    EXPECT_EQ(Tracker::GetFactorSource(18).index, 35);
    EXPECT_EQ(Tracker::GetFactorSource(19).index, 36);
}

// Follows one material of the local player from gain to loss. The constant is changed after Init
// and the new value is still expected, so it must not be fixed at Init.
TEST_F(FactionStateTrackerTest, LosingTungstenRestoresExactlyOneWithOneAlert) {
    // The placeholder |s1| is filled with the material's own text, which gives the sentence
    // compared below.
    const std::string texts = "TXT20627 = \"Supplies of |s1| lost\"\nTXT10187 = \"tungsten\"\n";
    CTexto::GetInstancePtr()->LoadBuffer(texts.data(), texts.size());
    CMANFaction& f = Faction(0, true);
    *ConstantSlot(0) = 0.37f;
    // An amount of 2 raises the factor once, to 1.37 and not 1.74: holding counts, not quantity.
    f.SetRawMaterialAmount(7, 2);
    tracker->Update();
    EXPECT_EQ(f.GetBonusFactor(0), 1.0f + 0.37f);
    EXPECT_TRUE(research.alerts.empty());
    f.SetRawMaterialAmount(7, 0);
    tracker->Update();
    EXPECT_EQ(f.GetBonusFactor(0), 1.0f);
    EXPECT_EQ(tracker->GetBonusFactors(0)[0], 1.0f);
    ASSERT_EQ(research.alerts.size(), 1u);
    EXPECT_EQ(research.alerts[0], "Supplies of tungsten lost");
    tracker->Update();  // nothing more to tell
    EXPECT_EQ(research.alerts.size(), 1u);
}

// Compares a local and a foreign nation with equal holdings, so a difference in alerts comes from
// who the player is.
TEST_F(FactionStateTrackerTest, OnlyWhatUpdateSeesCounts) {
    CMANFaction& local = Faction(0, true);
    CMANFaction& other = Faction(1, false);
    for (CMANFaction* f : {&local, &other}) {
        f->SetRawMaterialAmount(11, 1);
        f->SetRawMaterialAmount(14, 1);
        f->SetTechnology(11, true);  // synthetic rubber
    }
    tracker->Update();
    EXPECT_TRUE(tracker->IsRawMaterialHeld(0, 14));
    // Kept to show that the factor is neither lost nor added a second time by the later Update.
    const float molybdenum = local.GetBonusFactor(1);
    // Gone and back between two looks: no trace.
    local.SetRawMaterialAmount(11, 0);
    local.SetRawMaterialAmount(11, 1);
    // Rubber goes, but the synthetic rubber keeps it held.
    for (CMANFaction* f : {&local, &other}) f->SetRawMaterialAmount(14, 0);
    // The other nation loses molybdenum silently.
    other.SetRawMaterialAmount(11, 0);
    tracker->Update();
    EXPECT_TRUE(research.alerts.empty());
    EXPECT_EQ(local.GetBonusFactor(1), molybdenum);
    EXPECT_TRUE(tracker->IsRawMaterialHeld(0, 14));
    EXPECT_EQ(other.GetBonusFactor(1), 1.0f);
    EXPECT_FALSE(tracker->IsRawMaterialHeld(1, 11));
}

// Reads factors for nations with no tracked record and for a tracker that was never initialised;
// both must give ones.
TEST_F(FactionStateTrackerTest, NeutralFactorsOutsideThePlayableNations) {
    Tracker::ReleaseInstance();
    Tracker* fresh = Tracker::GetInstancePtr();
    for (int nation : {0, 6}) {
        for (float v : fresh->GetBonusFactors(nation)) EXPECT_EQ(v, 1.0f) << "before Init " << nation;
    }
    // Update without Init initialises first instead of reading missing records.
    CMANFaction& f = Faction(3, false);
    f.SetTechnology(35, true);
    fresh->Update();
    // Factor 18 comes from technology 35, so the value is about 1.334.
    EXPECT_EQ(fresh->GetBonusFactors(3)[18], 1.0f + *ConstantSlot(18));
    // 7 and 46 are nation slots beyond the playable 0 to 6, while -1, 47 and 1000 lie outside the
    // nation table altogether.
    for (int nation : {7, 46, -1, 47, 1000}) {
        for (float v : fresh->GetBonusFactors(nation)) EXPECT_EQ(v, 1.0f) << nation;
    }
    // Minor nations are not tracked and keep their own factors.
    CMANFaction& minor = Faction(9, false);
    minor.SetTechnology(35, true);
    fresh->Update();
    EXPECT_EQ(minor.GetBonusFactor(18), 1.0f);
    // Init forgets everything seen: the holdings count as gained again, without alerts.
    fresh->Init();
    EXPECT_FALSE(fresh->IsTechnologyHeld(3, 35));
    fresh->Update();
    EXPECT_TRUE(fresh->IsTechnologyHeld(3, 35));
    EXPECT_TRUE(research.alerts.empty());
}

// Update turns a character's bonus into the unit's factor by adding one: 0.25 becomes 1.25, and 0
// becomes 1.
TEST_F(FactionStateTrackerTest, HeroBonusesFollowTheirCharacter) {
    CMANFaction& f = Faction(4, false);
    auto army = world.Army(4, 10.0f, EMANArmyKind::Land, 2);
    ASSERT_TRUE(army);
    ASSERT_TRUE(f.IsArmyInFaction(army.get()));
    CMANBaseUnit* hero = army->GetUnit(0);
    ASSERT_TRUE(hero->GetCharacter().Init(hero, 39, 4, MAN_CHARACTER_HERO));
    // Init gives every bonus 1.1 and one 1.2 by the name's length; this test sets its own.
    for (int i = 0; i < CBonus::kCount; ++i) hero->GetCharacter().GetBonusRecord().SetBonus(i, 0.0f);
    hero->GetCharacter().GetBonusRecord().SetBonus(2, 0.25f);
    // A value other than 1 makes it visible if Update wrote to a unit that has no character.
    army->GetUnit(1)->GetBonus().SetBonus(2, 0.5f);
    tracker->Update();
    for (int i = 0; i < CBonus::kCount; ++i) EXPECT_FLOAT_EQ(hero->GetBonus().GetBonus(i), i == 2 ? 1.25f : 1.0f) << i;
    EXPECT_FLOAT_EQ(army->GetUnit(1)->GetBonus().GetBonus(2), 0.5f);  // no character: untouched
}

}  // namespace
