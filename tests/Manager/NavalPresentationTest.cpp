// The naval battle presentation of a ship: the approach frame by frame, the cannon points, the
// volleys and their times, the hits and the sinking of a lost ship, and where each ship is left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "AirNavalSupport.h"
#include "PresentationTestSupport.h"

namespace airnaval {
namespace {

constexpr float kHull = kGlobeRadius + CMANNavalUnit::kHullLift;
constexpr float kDegree = 0.017453292f;
// The heading an army of nation 3 rests with.
constexpr float kRestHeading = 1.5707964f;

vector3<float> Unit(vector3<float> v) {
    v.SafeNormalize();
    return v;
}

// A model host whose globe is the test sphere, so ships are dropped onto it and float above it.
class SeaHost : public RecordingModelHost {
public:
    bool CastRayAtGlobe(const T_Ray& ray, vector3<float>& hit) const override {
        const vector3<float> d = Unit(ray.direction);
        const float b = Dot(ray.origin, d);
        const float c = Dot(ray.origin, ray.origin) - kGlobeRadius * kGlobeRadius;
        const float disc = b * b - c;
        if (disc < 0.0f) return false;
        const float t = -b - std::sqrt(disc);
        if (t < 0.0f) return false;
        hit = ray.origin + d * t;
        return true;
    }
};

struct Event {
    int kind;
    vector3<float> at;
    std::uint64_t ms;
};

// Effects and sounds with where and when they started.
class TimedAirNaval : public RecordingAirNaval {
public:
    explicit TimedAirNaval(const SteppedClock& clock) : m_clock(clock) {}
    std::vector<Event> effectLog;
    std::vector<Event> soundLog;
    void StartEffect(int kind, float x, float y, float z) override {
        RecordingAirNaval::StartEffect(kind, x, y, z);
        effectLog.push_back({kind, {x, y, z}, m_clock.now});
    }
    void PlaySound3D(int sound, float x, float y, float z) override {
        RecordingAirNaval::PlaySound3D(sound, x, y, z);
        soundLog.push_back({sound, {x, y, z}, m_clock.now});
    }
    std::vector<Event> Effects(int kind) const {
        std::vector<Event> out;
        for (const Event& e : effectLog)
            if (e.kind == kind) out.push_back(e);
        return out;
    }

private:
    const SteppedClock& m_clock;
};

class NavalPresentationTest : public AirNavalTest {
protected:
    static constexpr std::uint64_t kStart = 5000;

    void SetUp() override {
        AirNavalTest::SetUp();
        factions->CreateFaction(3);
        Place(10, 46, true, {14});
        Place(14, 46, true, {10});
        SetMANModelHost(&models);
        CampaignServices::SetAirNaval(&timed);
    }
    void TearDown() override {
        SetMANModelHost(nullptr);
        AirNavalTest::TearDown();
    }

    // A fleet whose leader has its model, floating on the centre of sea 10.
    std::shared_ptr<CMANArmy> Fleet(std::vector<int> ids) {
        auto fleet = Army(3, std::move(ids), -1);
        CMANBaseUnit* leader = fleet ? fleet->GetLeaderUnit() : nullptr;
        EXPECT_NE(leader, nullptr);
        if (!leader) return fleet;
        leader->LoadModel();
        EXPECT_TRUE(leader->HasModel());
        leader->PlaceOnGlobe(*T(10)->GetCenter(), kRestHeading, true);
        fleet->SetModelPosition(leader->GetPosition());
        return fleet;
    }
    static CMANNavalArmy& Naval(const std::shared_ptr<CMANArmy>& army) { return static_cast<CMANNavalArmy&>(*army); }
    static void Sink(CMANArmy& fleet) {
        for (const auto& unit : fleet.GetUnits()) unit->SetLife(0.0f);
        fleet.UpdateAliveState();
    }
    // Frames every step ms from the start until the presentation ends; the last frame's time.
    std::uint64_t Run(CMANNavalArmy& ship, std::uint64_t step, std::uint64_t from = 0) {
        for (std::uint64_t t = from;; t += step) {
            clock.now = kStart + t;
            if (ship.UpdatePresentation()) return t;
            if (t > 20000) {
                ADD_FAILURE() << "the presentation never ends";
                return t;
            }
        }
    }

    SeaHost models;
    TimedAirNaval timed{clock};
};

TEST_F(NavalPresentationTest, CannonPointsAreTheModelsCannonsLiftedOffTheGlobe) {
    struct Case {
        const char* name;
        bool cannons;
    } const cases[] = {{"a model with its cannons", true}, {"a model without them", false}};
    const vector3<float> offsets[2] = {{0.002f, 0.001f, 0.0f}, {-0.002f, 0.001f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto fleet = Fleet({kBattleship});
        auto* ship = dynamic_cast<CMANNavalUnit*>(fleet->GetLeaderUnit());
        ASSERT_NE(ship, nullptr);
        if (c.cannons) {
            auto& nodes = models.instances[ship->GetModelInstance()].subObjects;
            nodes[CMANNavalUnit::kCannon0] = offsets[0];
            nodes[CMANNavalUnit::kCannon1] = offsets[1];
        }
        const vector3<float> hull = ship->GetPosition();
        const vector3<float> points[2] = {ship->GetCannonPoint0(), ship->GetCannonPoint1()};
        for (int i = 0; i < 2; ++i) {
            const vector3<float> base = c.cannons ? hull + offsets[i] : hull;
            const vector3<float> expected = base + Unit(base) * 0.01f;
            EXPECT_NEAR((points[i] - expected).Length(), 0.0f, 1e-5f) << i;
            EXPECT_NEAR(points[i].Length() - base.Length(), 0.01f, 1e-5f) << i;
        }
        EXPECT_EQ((points[0] - points[1]).Length() > 0.003f, c.cannons);
    }
}

TEST_F(NavalPresentationTest, StartDrawsThreeDelaysAndSavesThePosition) {
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        auto fleet = Fleet({kBattleship});
        CMANNavalArmy& ship = Naval(fleet);
        clock.now = kStart;
        ship.StartPresentation();
        const auto& delays = ship.GetPresentationDelays();
        EXPECT_GE(delays[0], 1500u);
        EXPECT_LE(delays[0], 2500u);
        EXPECT_GE(delays[1], 2500u);
        EXPECT_LE(delays[1], 3500u);
        EXPECT_GE(delays[2], 5500u);
        EXPECT_LE(delays[2], 6500u);
        EXPECT_TRUE(ship.IsFiring());
        EXPECT_EQ(ship.GetShotCount(), 0);
        EXPECT_EQ(ship.GetSavedPosition(), fleet->GetLeaderPosition());
    }
}

// The ship sails a curve towards the target's centre at 0.0001 a ms, facing the way it goes, and
// holds its fire until it has arrived.
TEST_F(NavalPresentationTest, ApproachFrameByFrame) {
    auto fleet = Fleet({kBattleship});
    CMANNavalArmy& ship = Naval(fleet);
    const vector3<float> start = fleet->GetLeaderPosition();
    vector3<float> side = Unit(Cross(Unit(start), vector3<float>{0.0f, 1.0f, 0.0f}));
    const vector3<float> target = Unit(start + side * 0.4f) * kGlobeRadius;
    T(14)->SetCenter3DLocation(target);
    CMANSeaRoute reference;
    reference.Build(start, ship.GetTravelDirection(), target, Unit(target - start));
    const float length = reference.GetLength();
    ASSERT_GT(length, 0.39f);
    ASSERT_LT(length, 0.5f);

    clock.now = kStart;
    ship.StartPresentation();
    ship.StartApproach(14);
    ASSERT_TRUE(ship.IsApproaching());
    const std::uint64_t arrival = static_cast<std::uint64_t>(std::ceil(length / 0.0001f));
    const int instance = fleet->GetLeaderUnit()->GetModelInstance();
    vector3<float> previous = start;
    vector3<float> previousModel = start;
    std::uint64_t t = 0;
    for (; t < 10000; t += 250) {
        clock.now = kStart + t;
        ASSERT_FALSE(ship.UpdatePresentation());
        if (!ship.IsApproaching()) break;
        SCOPED_TRACE(t);
        // The hull floats above the point dropped onto the surface; the army's place is its leader's.
        const vector3<float> at = fleet->GetLeaderPosition();
        const vector3<float> point = reference.GetPoint(0.0001f * static_cast<float>(t));
        EXPECT_NEAR((at - Unit(point) * kHull).Length(), 0.0f, 2e-4f);
        const vector3<float> model = models.instances[instance].position;
        EXPECT_NEAR((model - Unit(point) * kHull).Length(), 0.0f, 2e-4f);
        if (t > 0) {
            // The bow points along the surface the way the ship moved.
            const vector3<float> up = Unit(at);
            const vector3<float> moved = Unit((at - previous) - up * Dot(at - previous, up));
            EXPECT_NEAR(Dot(ship.GetTravelDirection(), up), 0.0f, 1e-4f);
            EXPECT_GT(Dot(ship.GetTravelDirection(), moved), 0.9999f);
        }
        EXPECT_TRUE(timed.effectLog.empty());
        previous = at;
        previousModel = model;
    }
    // Arrived on the first frame whose distance reaches the end; the ship stays there and fires.
    EXPECT_GE(t, arrival);
    EXPECT_LT(t, arrival + 250);
    EXPECT_EQ(ship.GetSavedPosition(), previous);
    EXPECT_NEAR((models.instances[instance].position - previousModel).Length(), 0.0f, 1e-5f);
    EXPECT_EQ(timed.Effects(5).size(), 1u);
    EXPECT_EQ(timed.Effects(5).front().ms, kStart + t);
}

// Volleys, hits and sinking on a 100 ms frame: what each ship does and when.
TEST_F(NavalPresentationTest, VolleysHitsAndSinking) {
    struct Case {
        const char* name;
        int unit;
        bool lost;
        std::size_t muzzles;  // effect 5, one a cannon
        int volleys;
    } const cases[] = {
        {"a surviving battleship fires two volleys", kBattleship, false, 4, 2},
        {"a lost cruiser fires one volley and sinks", kCruiser, true, 2, 1},
        {"a troopship never fires", kTroopship, false, 0, 0},
        {"a lost troopship only sinks", kTroopship, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        timed.effectLog.clear();
        timed.soundLog.clear();
        auto fleet = Fleet({c.unit});
        CMANNavalArmy& ship = Naval(fleet);
        auto* leader = dynamic_cast<CMANNavalUnit*>(fleet->GetLeaderUnit());
        ASSERT_NE(leader, nullptr);
        auto& nodes = models.instances[leader->GetModelInstance()].subObjects;
        nodes[CMANNavalUnit::kCannon0] = {0.002f, 0.0f, 0.0f};
        nodes[CMANNavalUnit::kCannon1] = {-0.002f, 0.0f, 0.0f};
        if (c.lost) Sink(*fleet);
        clock.now = kStart;
        ship.StartPresentation();
        const auto delays = ship.GetPresentationDelays();
        const vector3<float> hull = fleet->GetLeaderPosition();
        const std::uint64_t end = Run(ship, 100);
        EXPECT_EQ(end, 10100u);  // true once more than 10000 ms have passed

        // First frame after a time on the 100 ms grid.
        const auto after = [](std::uint64_t ms) { return kStart + (ms / 100 + 1) * 100; };
        const auto atOrAfter = [](std::uint64_t ms) { return kStart + (ms + 99) / 100 * 100; };
        const std::vector<Event> muzzles = timed.Effects(5);
        ASSERT_EQ(muzzles.size(), c.muzzles);
        EXPECT_EQ(ship.GetShotCount(), c.volleys);
        EXPECT_EQ(timed.soundLog.size(), c.muzzles);
        for (std::size_t i = 0; i < muzzles.size(); ++i) {
            SCOPED_TRACE(i);
            // Cannon 0 then cannon 1; the sound at the ship.
            const vector3<float> cannon = hull + vector3<float>{i % 2 == 0 ? 0.002f : -0.002f, 0.0f, 0.0f};
            EXPECT_NEAR((muzzles[i].at - (cannon + Unit(cannon) * 0.01f)).Length(), 0.0f, 1e-4f);
            EXPECT_EQ(timed.soundLog[i].kind, 36);
            EXPECT_EQ(timed.soundLog[i].ms, muzzles[i].ms);
        }
        if (c.volleys >= 1) {
            EXPECT_EQ(muzzles[0].ms, after(delays[0]));
            EXPECT_EQ(muzzles[1].ms, atOrAfter(muzzles[0].ms - kStart + 500));
        }
        if (c.volleys == 2) {
            // Re-armed on the first frame after 4500 ms, firing from the next one.
            EXPECT_EQ(muzzles[2].ms, after(4500) + 100);
            EXPECT_EQ(muzzles[3].ms, atOrAfter(muzzles[2].ms - kStart + 500));
        }
        // A lost ship burns from the second delay on, every frame, at its hull.
        const std::vector<Event> hits = timed.Effects(15);
        const std::vector<Event> fires = timed.Effects(18);
        if (c.lost) {
            ASSERT_FALSE(hits.empty());
            EXPECT_EQ(hits.front().ms, after(delays[1]));
            EXPECT_EQ(hits.size(), (kStart + 10000 - hits.front().ms) / 100 + 1);
            EXPECT_EQ(fires.size(), hits.size());
        } else {
            EXPECT_TRUE(hits.empty());
            EXPECT_TRUE(fires.empty());
        }
        // The end state.
        const vector3<float> left = fleet->GetLeaderPosition();
        if (c.lost) {
            // Sunk from the first frame after the third delay: 15 degrees down, lower by the rule.
            const float sinking = static_cast<float>(kStart + 10000 - after(delays[2]));
            EXPECT_FLOAT_EQ(ship.GetSinkTilt(), std::min(sinking * 0.005f, 15.0f));
            EXPECT_TRUE(leader->IsSurfaceSnapDisabled());
            const vector3<float> expected = hull - Unit(hull) * (0.00005f * sinking * 0.01f);
            EXPECT_NEAR((left - expected).Length(), 0.0f, 1e-5f);
        } else {
            // A survivor is left level at its place, floating.
            EXPECT_NEAR((left - hull).Length(), 0.0f, 1e-5f);
            EXPECT_FLOAT_EQ(ship.GetSinkTilt(), 0.0f);
            EXPECT_FALSE(leader->IsSurfaceSnapDisabled());
        }
    }
}

// The sinking frame by frame: the tilt grows 0.005 degrees a ms up to 15, about the axis across
// the ship, while the hull goes down towards the centre by 0.00005 x (ms x 0.01).
TEST_F(NavalPresentationTest, SinkingFrameByFrame) {
    auto fleet = Fleet({kDestroyer});
    CMANNavalArmy& ship = Naval(fleet);
    auto* leader = dynamic_cast<CMANNavalUnit*>(fleet->GetLeaderUnit());
    ASSERT_NE(leader, nullptr);
    Sink(*fleet);
    clock.now = kStart;
    ship.StartPresentation();
    const vector3<float> hull = fleet->GetLeaderPosition();
    const _TQUATERNION level = models.instances[leader->GetModelInstance()].rotation;
    const std::uint32_t begin = ship.GetPresentationDelays()[2] + 1;
    // Before the third delay the lost ship stays where it is.
    clock.now = kStart + begin - 1;
    ASSERT_FALSE(ship.UpdatePresentation());
    EXPECT_EQ(ship.GetSinkTilt(), 0.0f);
    EXPECT_EQ(fleet->GetLeaderPosition(), hull);
    struct Case {
        std::uint32_t ms;  // since the sinking began
        float tilt;        // degrees
    } const cases[] = {{0, 0.0f}, {200, 1.0f}, {1000, 5.0f}, {2999, 14.995f}, {3000, 15.0f}, {3400, 15.0f}};
    const vector3<float> up = Unit(hull);
    const vector3<float> axis = Unit(Cross(up, ship.GetTravelDirection()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        clock.now = kStart + begin + c.ms;
        ASSERT_FALSE(ship.UpdatePresentation());
        EXPECT_NEAR(ship.GetSinkTilt(), c.tilt, 1e-4f);
        const float down = 0.00005f * (static_cast<float>(c.ms) * 0.01f);
        EXPECT_NEAR((fleet->GetLeaderPosition() - (hull - up * down)).Length(), 0.0f, 1e-5f);
        // The rotation is the level one turned by the tilt about the axis across the ship.
        const _TQUATERNION q = models.instances[leader->GetModelInstance()].rotation;
        const float cosHalf = std::fabs(q.x * level.x + q.y * level.y + q.z * level.z + q.w * level.w);
        EXPECT_NEAR(2.0f * std::acos(std::min(1.0f, cosHalf)), c.tilt * kDegree, 2e-3f);
        EXPECT_NEAR(std::fabs(Dot(axis, ship.GetTravelDirection())), 0.0f, 1e-5f);
    }
}

// A surviving ship rocks about its course by 0.00001 rad a ms while the presentation runs.
TEST_F(NavalPresentationTest, SurvivorsRock) {
    auto fleet = Fleet({kBattleship});
    CMANNavalArmy& ship = Naval(fleet);
    auto* leader = dynamic_cast<CMANNavalUnit*>(fleet->GetLeaderUnit());
    ASSERT_NE(leader, nullptr);
    clock.now = kStart;
    ship.StartPresentation();
    const vector3<float> hull = fleet->GetLeaderPosition();
    const _TQUATERNION level = models.instances[leader->GetModelInstance()].rotation;
    for (std::uint32_t ms : {1000u, 5000u, 9000u}) {
        SCOPED_TRACE(ms);
        clock.now = kStart + ms;
        ASSERT_FALSE(ship.UpdatePresentation());
        const _TQUATERNION q = models.instances[leader->GetModelInstance()].rotation;
        const float cosHalf = std::fabs(q.x * level.x + q.y * level.y + q.z * level.z + q.w * level.w);
        EXPECT_NEAR(2.0f * std::acos(std::min(1.0f, cosHalf)), 0.00001f * static_cast<float>(ms), 1e-3f);
        EXPECT_NEAR((fleet->GetLeaderPosition() - hull).Length(), 0.0f, 1e-5f);
    }
    clock.now = kStart + 10001;
    EXPECT_TRUE(ship.UpdatePresentation());
    const _TQUATERNION q = models.instances[leader->GetModelInstance()].rotation;
    EXPECT_NEAR(std::fabs(q.x * level.x + q.y * level.y + q.z * level.z + q.w * level.w), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace airnaval
