// A grenadier sent against an enemy within his grenade's reach: he plays a throwing clip, the grenade
// waits in his hand until the throw, flies and bursts by the enemy. The grenade's Weapons.xml id is the
// table's own, not a fixed number.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Services/GameTimer.h"
#include "Comun/FixedDataManager.h"
#include "Comun/PackReader.h"
#include "Config/Config.h"
#include "InfantryFigureDoubles.h"
#include "ObjectManagerTestSupport.h"
#include "Rts/BattleUnits.h"
#include "Rts/BulletManager.h"
#include "Rts/InfantryUnit.h"
#include "Rts/RTSArmy.h"
#include "Rts/RTSControl.h"
#include "Rts/UnitAIModel.h"

namespace {

// The ids of the shipped table: submachine gun 9, hand grenade 12.
constexpr int kGrenadeTestSubmachineGun = 9, kGrenadeTestGrenade = 12;
// The same numbers are used twice: SetUp files a unit record under each, and GrenadeTestSoldier
// puts them in the new unit's info, so a soldier must be made with a model that has a record.
constexpr int kGrenadeTestModelWest = 0, kGrenadeTestModelTarget = 301;
// Step for both the figure clocks and the battle control, so that clips and battle advance by
// equal amounts in each frame.
constexpr std::uint32_t kGrenadeTestFrameMs = 50;

// The weapon tables, the animation set and the bullet manager are singletons that outlive a test,
// so what SetUp puts into them TearDown has to take out again.
class GrenadeThrowTest : public objmantest::ObjectManagerFixture {
protected:
    void SetUp() override {
        objmantest::ObjectManagerFixture::SetUp();
        GrenadeTestLoadAnimations();
        CFixedDataManager* tables = CFixedDataManager::GetInstancePtr();
        TF_RTSWeapon* smg = tables->CreateWeaponData(kGrenadeTestSubmachineGun);
        smg->clase = 1;
        smg->VSinfanteria = 1.0f;
        smg->potenciadisparo = 10.0f;
        // The gun would reach as well: the soldiers stand 20 apart and it carries 25. The grenade
        // is therefore chosen although the first weapon could fire.
        smg->maxalcancedisparo = 25.0f;
        smg->aperturadisparo = 0.3f;
        smg->timerecarga = 1000;
        TF_RTSWeapon* grenade = tables->CreateWeaponData(kGrenadeTestGrenade);
        grenade->clase = 7;
        grenade->VSinfanteria = 1.0f;
        grenade->potenciadisparo = 12.0f;
        // The distance in the test, 26.5 - 6.5 = 20, lies between this minimum of 5 and the
        // maximum of 35, so the thrower has no need to walk first.
        grenade->minalcancedisparo = 5.0f;
        grenade->maxalcancedisparo = 35.0f;
        grenade->aperturadisparo = 6.0f;
        grenade->timerecarga = 8000;
        grenade->swproyectilexplosivo = true;
        grenade->swThrowInf = true;
        TF_RTSUnit* grenadier = AddUnit(kGrenadeTestModelWest, 0, UNIT_CLASS_INFANTRY, UNIT_TYPE_INFANTRY_REGULAR);
        grenadier->narmas = 2;
        // The order matters: the grenade is the second entry, so its weapon index is 1, the number
        // the test passes to IsThrownWeapon and expects in the bullet.
        grenadier->idarma = {kGrenadeTestSubmachineGun, kGrenadeTestGrenade};
        TF_RTSUnit* target = AddUnit(kGrenadeTestModelTarget, 3, UNIT_CLASS_INFANTRY, UNIT_TYPE_INFANTRY_REGULAR);
        for (TF_RTSUnit* record : {grenadier, target}) {
            record->dimc = 1;
            record->dimx = 0.6f;
            record->dimy = 1.8f;
            record->dimz = 0.6f;
            record->blindaje = 20.0f;
            record->rangovision = 60.0f;
        }
        // The thrown grenade does no harm: the target stays where it is for the whole test.
        C_Config::GetInstancePtr()->ACTIVE_LIFE = false;
        // Released and fetched anew so that hits and launches recorded by an earlier test are not
        // counted; the frame loop would end at once on an old hit.
        CRTSBulletManager::ReleaseInstance();
        bullets = CRTSBulletManager::GetInstance();
        bullets->SetModel(BULLET_GRENADE_FIRST, objmantest::ObjmanBuild({"grenade", {}, {}, {}}, 7));
        manager->NewArmy(0, true, 0);
        manager->NewArmy(1, false, 1);
        manager->SetPlayerArmy(0);
        // A fixed seed, so that the battle starts from the same random state on every run.
        manager->SetBattleSeed(1943);
    }
    void TearDown() override {
        figures.clear();
        CRTSBulletManager::ReleaseInstance();
        CFixedDataManager::GetInstancePtr()->DropWeaponData(kGrenadeTestSubmachineGun);
        CFixedDataManager::GetInstancePtr()->DropWeaponData(kGrenadeTestGrenade);
        // A document without a single animation replaces the shipped set, which later tests in the
        // same process would otherwise find loaded.
        const std::string empty = "<AnimationsData/>";
        CZRInfantry::GetInstancePtr()->LoadFromBuffer(empty.data(), empty.size(), "grenade throw");
        objmantest::ObjectManagerFixture::TearDown();
    }

    // Looks through the pack's listing for one entry and hands its bytes to the animation table.
    // The name is compared exactly, capitals and backslash included; when nothing matches, bytes
    // stays empty and the check after the loop reports it.
    static void GrenadeTestLoadAnimations() {
        const std::string pack = std::string(ZRHAB_GAME_DIR) + "/data_files/tables.dat";
        std::vector<T_PackEntry> entries;
        std::string error;
        ASSERT_TRUE(ListPack(pack.c_str(), nullptr, nullptr, &entries, &error)) << error;
        std::vector<std::uint8_t> bytes;
        for (const T_PackEntry& entry : entries) {
            if (entry.name == "TABLES\\ANIMATIONSDATA.XML") {
                ASSERT_TRUE(ReadPackEntry(pack.c_str(), nullptr, entry, &bytes, &error));
            }
        }
        ASSERT_FALSE(bytes.empty());
        ASSERT_TRUE(CZRInfantry::GetInstancePtr()->LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()),
                                                                  bytes.size(), "tables.dat"));
    }

    // Gives null when the new unit is not infantry, which the test checks before using either
    // soldier. The two armies get headings half a turn apart.
    C_RTSInfantryUnit* GrenadeTestSoldier(int army, int model, float x, float z) {
        T_NewUnitInfo info;
        info.armyId = army;
        info.model = model;
        info.position = {x, 0.0f, z};
        info.values.heading = army == 0 ? 0.0f : 3.14159265f;
        C_RTSInfantryUnit* soldier = RTSCasts::GetInfantryUnit(manager->GetUnit(manager->NewUnit(info)));
        if (!soldier) return nullptr;
        auto figure = std::make_unique<figuredoubles::ClockFigure>(60.0f);
        soldier->SetFigure(figure.get());
        soldier->ChangeAnimation(ANI_WAITING_STANDING_BY_DEFAULT, 0, 25.0f);
        // The soldier was given a plain pointer, so the figure must be kept here. Moving the
        // unique_ptr, or growing the vector, leaves the figure itself at the same address.
        figures.push_back(std::move(figure));
        return soldier;
    }

    CRTSBulletManager* bullets = nullptr;
    std::vector<std::unique_ptr<figuredoubles::ClockFigure>> figures;
};

// Runs the battle frame by frame and notes what it sees on the way: a throwing clip, a grenade not
// yet launched, a grenade launched. The checks after the loop then judge these notes and the first
// hit.
TEST_F(GrenadeThrowTest, AGrenadierInReachThrowsAGrenadeThatBurstsByTheTarget) {
    C_RTSInfantryUnit* thrower = GrenadeTestSoldier(0, kGrenadeTestModelWest, 20.5f, 6.5f);
    C_RTSInfantryUnit* target = GrenadeTestSoldier(1, kGrenadeTestModelTarget, 20.5f, 26.5f);
    ASSERT_TRUE(thrower && target);
    ASSERT_TRUE(thrower->IsThrownWeapon(1));
    AI::Order attack(AI::Order::ATTACK_UNIT);
    attack.object = target;
    attack.number = 1.0f;
    thrower->SetOrder(attack);

    bool threw = false, held = false, flew = false;
    float ammunitionBeforeThrow = 0.0f;
    // The battle moves on its own clock only.
    struct BattleClock {
        // The destructor puts the menu context back however the test body ends, also when a failed
        // ASSERT returns early.
        BattleClock() { SetTimeContext(TIME_CONTEXT_BATTLE); }
        ~BattleClock() { SetTimeContext(TIME_CONTEXT_MENUS); }
    } battleClock;
    // Stops at the first burst, or after 400 frames of 50 ms, which is 20 seconds of battle.
    // Without a burst the hit list stays empty and the ASSERT below fails before front() is
    // called.
    for (int frame = 0; frame < 400 && bullets->GetHits().empty(); ++frame) {
        for (const auto& figure : figures) figure->Advance(kGrenadeTestFrameMs);
        C_RTSControl::GetInstancePtr()->Control(static_cast<int>(kGrenadeTestFrameMs));
        const int clip = thrower->GetCurrentAnimation();
        // Each of the three clips counts as a throw; the test does not fix which one is played.
        if (clip == 71 || clip == 72 || clip == 73) threw = true;
        for (std::size_t slot = 0; slot < bullets->GetSlotCount(); ++slot) {
            const CRTSBullet* b = bullets->GetBullet(static_cast<int>(slot));
            // Empty slots and other bullet types are passed over, so the shooter and weapon checks
            // apply to grenades alone.
            if (!b || b->IsFree() || b->type != BULLET_GRENADE_FIRST) continue;
            EXPECT_EQ(b->shooter.GetUnit(), thrower);
            EXPECT_EQ(b->weapon, 1);
            if (b->launched) {
                flew = true;
            } else if (!held) {
                // Taken once, on the first frame in which a grenade is seen unlaunched; later
                // grenades do not overwrite the reading.
                held = true;
                ammunitionBeforeThrow = thrower->GetAmmunition();
            }
        }
    }
    EXPECT_TRUE(threw);
    EXPECT_TRUE(held);
    EXPECT_TRUE(flew);
    // A throwing clip that ends starts again while the target stays: more may follow the first.
    EXPECT_GE(bullets->GetLaunchCount(), 1u);
    // Sampled while the first grenade was still in the hand, so nothing spent after its launch can
    // change it. Had no grenade been held, the value would still be 0 and fail here too.
    EXPECT_FLOAT_EQ(ammunitionBeforeThrow, 97.0f);
    EXPECT_FALSE(thrower->GetMEC().HasTargetAssigned(0));
    ASSERT_FALSE(bullets->GetHits().empty());
    const T_BulletHitRecord& hit = bullets->GetHits().front();
    EXPECT_EQ(hit.type, BULLET_GRENADE_FIRST);
    const vector3<float> off = hit.point - target->GetPositionVector();
    // Height is left out. A burst 1 to the side and 2 beyond the target is sqrt(1 + 4), about 2.24
    // away, and passes.
    EXPECT_LT(std::sqrt(off.x * off.x + off.z * off.z), 3.0f) << hit.point.x << " " << hit.point.z;
    EXPECT_NEAR(thrower->GetPositionVector().z, 6.5f, 0.01f);
}

}  // namespace
