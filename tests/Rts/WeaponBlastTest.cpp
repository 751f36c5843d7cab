// A blast follows the weapon that made it: the explosion asks the shooter for the weapon's damage,
// and the buildings, scenario elements, mines, crater and debris around the point get that figure.
// The explosion itself runs as in a battle; its neighbours reach the battle control directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <memory>
#include <vector>

#include "Comun/Bonus.h"
#include "Comun/FixedDataManager.h"
#include "Comun/Randomizer.h"
#include "Engine/Effects/ExplosionServices.h"
#include "Engine/Effects/VisualEffectsManager.h"
#include "Engine/Scene/DynamicObject.h"
#include "ExplosionServicesStub.h"
#include "Rts/BattleConstants.h"
#include "Rts/BattleUnits.h"
#include "Rts/Building.h"
#include "Rts/Mapa.h"
#include "Rts/Mines.h"
#include "Rts/ModelMasters.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSControl.h"
#include "Rts/RTSPhysicElementsManager.h"
#include "Rts/ScenarioElements.h"
#include "Rts/UnitCharacter.h"

namespace {

// The weapons of the table rows the battle fires: grenade, mortar, 75 mm gun, 500 kg bomb, 380 mm.
struct T_TestWeapon {
    const char* name;
    int id;
    float power;
};
constexpr T_TestWeapon kWeapons[] = {
    {"grenade", 98, 12.0f}, {"mortar", 99, 40.0f}, {"75mm", 100, 75.0f}, {"bomb", 101, 250.0f}, {"380mm", 102, 300.0f},
};
constexpr float kPowerBonus = 3.0f;

// A scenario object on a box of cells, with a model.
template <typename Base>
class BoxObject : public Base {
public:
    BoxObject(float x0, float z0, float x1, float z1) : m_box{x1, 2.0f, z1, x0, 0.0f, z0} {
        this->m_model = std::make_unique<CDynamicObject>();
    }
    bool GetWorldBounds(float hi[3], float lo[3]) const override {
        for (int i = 0; i < 3; ++i) hi[i] = m_box[i], lo[i] = m_box[3 + i];
        return true;
    }

private:
    float m_box[6];
};

// A mine that notes the damage of the blasts it hears of.
class HearingMine : public CRTSMine {
public:
    void ApplyExplosion(const vector3<float>& point, float damage, int radius) override {
        heard.push_back(damage);
        CRTSMine::ApplyExplosion(point, damage, radius);
    }
    std::vector<float> heard;
};

// The game's own neighbours, as the shell fills them, on a flat dry field: the weapon's damage
// from the shooter, and the battle control's area damage and explosion.
class BattleNeighbours final : public ExplosionServicesStub {
public:
    bool HasField() override { return true; }
    float GetWeaponDamage(C_RTSBaseUnit* unit, std::int32_t weapon) override { return ::GetWeaponDamage(unit, weapon); }
    void CreateDebris(int count, int, const vector3<float>&, const vector3<float>&, float, float, float, int) override {
        debris.push_back(count);
    }
    float ApplyAreaDamage(const vector3<float>& p, float radius, float damage, void* target) override {
        return C_RTSControl::GetInstancePtr()->ApplyAreaDamage(p, radius, damage, target);
    }
    void ApplyExplosion(const vector3<float>& p, C_RTSBaseUnit* unit, std::int32_t weapon, float damage,
                        bool airBurst) override {
        C_RTSControl::GetInstancePtr()->ApplyExplosion(p, unit, weapon, damage, airBurst);
    }
    void AddCrater(const T_CraterRequest& c) override { craters.push_back(c); }
    std::int32_t StartVisualFX(std::int32_t, const vector3<float>&, const vector3<float>&, float) override { return -1; }
    std::int32_t CreateBuiltinEffect(std::int32_t, const vector3<float>&, const vector3<float>&, std::int32_t, float,
                                     C_RTSBaseUnit*) override {
        return -1;
    }
    std::vector<int> debris;
    std::vector<T_CraterRequest> craters;
};

class WeaponBlastTest : public ::testing::Test {
protected:
    void SetUp() override {
        control = C_RTSControl::GetInstancePtr();
        control->Release();
        ASSERT_TRUE(C_Mapa::GetInstancePtr()->CreateCellGrid(64, 64));
        CFixedDataManager* table = CFixedDataManager::GetInstancePtr();
        record.narmas = static_cast<int>(std::size(kWeapons));
        // The slots may hold the game's table, read by an earlier test: kept and given back.
        for (const T_TestWeapon& w : kWeapons) {
            const TF_RTSWeapon* before = table->GetWeaponData(w.id);
            kept.push_back(before ? std::make_unique<TF_RTSWeapon>(*before) : nullptr);
            *table->CreateWeaponData(w.id) = TF_RTSWeapon{};
            table->GetWeaponData(w.id)->potenciadisparo = w.power;
            record.idarma.push_back(w.id);
        }
        record.bonuspotenciadisparo = kPowerBonus;
        record.blindaje = 100.0f;
        ASSERT_TRUE(shooter.Init(0, -1, &record, {60.5f, 0.0f, 60.5f}, {}, nullptr));
        SetExplosionServices(&neighbours);
        m_threshold = RTSConstants::DAMAGE_DETONATE_MINE;
        RTSConstants::DAMAGE_DETONATE_MINE = 10.0f;
    }
    void TearDown() override {
        RTSConstants::DAMAGE_DETONATE_MINE = m_threshold;
        SetExplosionServices(nullptr);
        CFixedDataManager* table = CFixedDataManager::GetInstancePtr();
        for (std::size_t i = 0; i < kept.size(); ++i) {
            if (kept[i])
                *table->CreateWeaponData(kWeapons[i].id) = *kept[i];
            else
                table->DropWeaponData(kWeapons[i].id);
        }
        objects.clear();
        C_Mapa::GetInstancePtr()->Release();
        CRTSPhysicElementsManager::ReleaseInstance();
        RTSObjectManager::ReleaseInstance();
        control->Release();
    }
    template <typename Object>
    Object* AddObject(std::unique_ptr<Object> object, int id, float x, float z) {
        Object* raw = object.get();
        T_ScenarioInitValues values;
        values.position = {x, 0.0f, z};
        EXPECT_TRUE(raw->Init(id, -1, values, nullptr));
        objects.push_back(std::move(object));
        return raw;
    }
    // Seeds whose first draw keeps the debris count to the weapon's own range.
    static void SeedGenerators() {
        std::uint32_t a = 101;
        for (;; ++a) {
            CRandomizer probe(a, 202, 303);
            if (probe.GetRandomFloat(0.0f, 1.0f) <= 0.5f) break;
        }
        GetGameRandomizer() = CRandomizer(a, 202, 303);
        GetGlobalRandomizer() = CRandomizer(11, 22, 33);
    }

    C_RTSControl* control = nullptr;
    TF_RTSUnit record;
    C_RTSInfantryUnit shooter;
    BattleNeighbours neighbours;
    std::vector<std::unique_ptr<C_RTSBaseScenarioObject>> objects;
    std::vector<std::unique_ptr<TF_RTSWeapon>> kept;
    float m_threshold = 0.0f;
};

TEST_F(WeaponBlastTest, AWeaponsDamageIsItsTablePowerPlusTheUnitsBonusAndNothingOutsideItsWeapons) {
    for (std::size_t i = 0; i < std::size(kWeapons); ++i) {
        EXPECT_FLOAT_EQ(shooter.GetWeaponDamage(static_cast<int>(i)), kWeapons[i].power + kPowerBonus) << kWeapons[i].name;
        EXPECT_FLOAT_EQ(GetWeaponDamage(&shooter, static_cast<int>(i)), kWeapons[i].power + kPowerBonus);
    }
    for (int bad : {-1, static_cast<int>(std::size(kWeapons)), 1000}) EXPECT_EQ(shooter.GetWeaponDamage(bad), 0.0f) << bad;
    EXPECT_FLOAT_EQ(GetWeaponDamage(nullptr, 2), 100.0f) << "an explosion without a unit";

    // A Vorodan's weapon bonus scales it; any other character leaves it.
    auto character = std::make_unique<CRTSUnitCharacter>();
    std::vector<float> bonuses(5, 1.0f);
    bonuses[CBonus::WEAPON_POWER] = 1.5f;
    character->Fill("Ash", CRTSUnitCharacter::kVorodan, bonuses, {});
    shooter.SetCharacter(std::move(character));
    EXPECT_FLOAT_EQ(shooter.GetWeaponDamage(0), (12.0f + kPowerBonus) * 1.5f);
    auto plain = std::make_unique<CRTSUnitCharacter>();
    plain->Fill("Ash", 2, bonuses, {});
    shooter.SetCharacter(std::move(plain));
    EXPECT_FLOAT_EQ(shooter.GetWeaponDamage(0), 12.0f + kPowerBonus);
}

TEST_F(WeaponBlastTest, BuildingsElementsMinesCraterAndDebrisFollowTheWeapon) {
    // Kind 10 for every weapon, with the same seeds: only the damage differs between the blasts.
    const vector3<float> point{20.5f, 0.0f, 20.5f};
    struct T_Outcome {
        float damage, buildingLoss, heard;
        bool elementBroken, mineSetOff;
        T_CraterRequest crater;
        int debris;
    };
    std::vector<T_Outcome> outcomes;
    int id = 10;
    for (int w = 0; w < static_cast<int>(std::size(kWeapons)); ++w) {
        // A building 12 m off (beyond any crater, so none is laid shallow), a fence and a mine
        // 5 m off; all fresh.
        auto* building = AddObject(std::make_unique<BoxObject<C_RTSBuilding>>(31.6f, 19.6f, 33.4f, 21.4f), id++, 32.5f, 20.5f);
        auto* fence = AddObject(std::make_unique<BoxObject<C_RTSScenarioElement>>(15.1f, 20.1f, 15.9f, 20.9f), id++, 15.5f, 20.5f);
        T_ScenarioElementMaster master;
        master.destruible = 1;
        master.derribableVehiculos = 0;
        fence->SetMaster(&master);
        HearingMine mine;
        ASSERT_TRUE(mine.Lay(0, {20.5f, 0.0f, 25.5f}, T_MineData{}));

        SeedGenerators();
        neighbours.craters.clear();
        neighbours.debris.clear();
        T_ExplosionRequest request;
        request.position = point;
        request.kind = 10;
        request.damaging = true;
        request.unit = &shooter;
        request.weapon = w;
        CVisualEffectsManager::GetInstancePtr()->CreateExplosion(request);

        T_Outcome o{};
        o.damage = kWeapons[w].power + kPowerBonus;
        o.buildingLoss = 100.0f - building->GetLife();
        o.heard = mine.heard.empty() ? -1.0f : mine.heard.front();
        o.elementBroken = fence->IsDestroyed();
        // The mine's own one-in-eleven draw aside: the same blast heard again and again.
        for (int i = 0; i < 200 && !mine.IsTriggered(); ++i) mine.CRTSMine::ApplyExplosion(point, o.heard, 15);
        o.mineSetOff = mine.IsTriggered();
        ASSERT_EQ(neighbours.craters.size(), 1u) << kWeapons[w].name;
        o.crater = neighbours.craters[0];
        ASSERT_EQ(neighbours.debris.size(), 1u);
        o.debris = neighbours.debris[0];
        outcomes.push_back(o);
        mine.Remove();
        // Off the map before the next weapon's objects take their cells.
        building->ReleaseFromWorld();
        fence->ReleaseFromWorld();
    }

    const T_Outcome& grenade = outcomes[0];
    const float s0 = grenade.crater.depth / 0.7f;
    for (std::size_t w = 0; w < outcomes.size(); ++w) {
        const T_Outcome& o = outcomes[w];
        SCOPED_TRACE(kWeapons[w].name);
        // The building at 12 m of 15 takes a fifth of the damage times 0.04.
        EXPECT_NEAR(o.buildingLoss, 0.2f * o.damage * 0.04f, 1e-3f);
        EXPECT_FLOAT_EQ(o.heard, o.damage) << "the mine hears the weapon's damage";
        // Two thirds of the damage must pass the mine's threshold of 10; the fence (size 2) breaks
        // from two thirds × 0.04 × 15 of it reaching 10.
        EXPECT_EQ(o.mineSetOff, 2.0f / 3.0f * o.damage > 10.0f);
        EXPECT_EQ(o.elementBroken, 2.0f / 3.0f * o.damage * 0.04f * 15.0f >= 10.0f);
        // The crater grows with the damage up to its cap of 1.5.
        const float s = std::min(s0 * o.damage / grenade.damage, 1.5f);
        EXPECT_NEAR(o.crater.depth, 0.7f * s, 1e-4f);
        EXPECT_NEAR(o.crater.innerRadius, grenade.crater.innerRadius * s / s0, 1e-4f);
        EXPECT_NEAR(o.crater.outerRadius, grenade.crater.outerRadius * s / s0, 1e-4f);
        // Debris: 1 + 0.01 × damage clamped 1..3 up to 0.05 × damage capped at 7.
        const int lo = std::clamp(static_cast<int>(0.01f * o.damage), 1, 3);
        const int hi = std::min(std::max(static_cast<int>(0.05f * o.damage), lo), 7);
        EXPECT_GE(o.debris, lo);
        EXPECT_LE(o.debris, hi);
    }
    // A grenade is not a 380 mm shell.
    const T_Outcome& heavy = outcomes.back();
    EXPECT_GT(heavy.buildingLoss, 10.0f * grenade.buildingLoss);
    EXPECT_FALSE(grenade.mineSetOff);
    EXPECT_TRUE(heavy.mineSetOff);
    EXPECT_FALSE(grenade.elementBroken);
    EXPECT_TRUE(heavy.elementBroken);
    EXPECT_GT(heavy.crater.outerRadius, 5.0f * grenade.crater.outerRadius);
    EXPECT_EQ(grenade.debris, 1);
    EXPECT_GE(heavy.debris, 3);
}

}  // namespace
