#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "AirCombatTestSupport.h"
#include "Comun/MathDescriptors.h"
#include "Engine/Scene/DynamicObject.h"
#include "Platform/Net/BitStream.h"
#include "Rts/AirUnit.h"
#include "Rts/ParatrooperUnit.h"
#include "Serialization/Serialization.h"
#include "Services/GameTimer.h"

namespace airdesctest {

using Log = CSerializer::ValueLog;

// A logged run written again value by value, some codes changed: the stream a writer holding
// other values would have sent.
struct ForgedRun : CSerializable<ForgedRun> {
    Log values;
};

}  // namespace airdesctest

ZR_DECLARE_CLASS_DESCRIPTION(airdesctest::ForgedRun);

namespace airdesctest {

class ForgedValues final : public IMemberDescriptor<ForgedRun> {
public:
    void Serialize(const ForgedRun& run, CSerializer& archive) const override {
        for (const auto& [code, largest] : run.values) archive.WriteValue(code, largest);
    }
    using IMemberDescriptor<ForgedRun>::Serialize;
    using IMemberDescriptor<ForgedRun>::Unserialize;
};

}  // namespace airdesctest

ZR_CLASS_DESCRIPTION(airdesctest::ForgedRun) {
    SetClassName("airdesctest::ForgedRun");
    SetTypeName("struct airdesctest::ForgedRun");
    AddMemberDescriptor(new airdesctest::ForgedValues);
}

namespace {

using airdesctest::Log;
using aircombattest::AirCombatFixture;
using aircombattest::AircraftTestNode;

constexpr std::uint32_t kFull = 0xFFFFFFFFu;
// The codes of the unit head: the object root's five, then the unit's randomizer words, state,
// four floats and AI model.
constexpr std::size_t kHeadCodes = 14;

// The default float quantizer's code, from its formula: 0 for zero, else mantissa + sign x 2^23 +
// biased exponent x 2^24 + 1.
std::uint32_t FloatCode(float value) {
    if (value == 0.0f) return 0;
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return (bits & 0x7FFFFFu) + ((bits >> 31) << 23) + (((bits >> 23) & 0xFFu) << 24) + 1u;
}

// The codes an aircraft writes, laid out by hand member after member.
struct AircraftLayout {
    Log log;
    std::uint32_t bound = 2;  // the root is entry 1

    std::size_t At() const { return log.size(); }
    void F(float v) { log.emplace_back(FloatCode(v), kFull); }
    void B(bool v) { log.emplace_back(v ? 1u : 0u, 1u); }
    void I(int v) { log.emplace_back(static_cast<std::uint32_t>(v) + 0x80000000u, kFull); }
    void E(std::uint32_t v) { log.emplace_back(v, kFull); }
    void Count(std::uint32_t n) { log.emplace_back(n, kFull); }
    void Null() { log.emplace_back(0u, bound); }
    void New() {
        log.emplace_back(bound, bound);
        ++bound;
    }
    void V(const vector3<float>& v) {
        F(v.x);
        F(v.y);
        F(v.z);
    }
    void Q(const _TQUATERNION& q) {
        F(q.x);
        F(q.y);
        F(q.z);
        F(q.w);
    }
    void M(const T_Matrix44& m) {
        for (float f : m.ToArray()) F(f);
    }
    void Route(const ArcLengthSpline<3>& route) {
        Count(static_cast<std::uint32_t>(route.m_nodes.size()));
        for (const SplineNode<3>& node : route.m_nodes) {
            V(node.position);
            V(node.direction);
            F(node.tensionOut);
            F(node.tensionIn);
        }
    }
};

// Where the members a test changes stand in a parked aircraft's layout.
struct ParkedPlaces {
    std::size_t target, gunTarget, action, route, routeVariant, engineCount, turrets, machineguns, paratroopers, end;
};

// The layout of an aircraft as the set-up leaves it on the ground: nothing flown, no target.
AircraftLayout ParkedLayout(const C_RTSAirUnit& plane, ParkedPlaces* places, bool withModel = true) {
    AircraftLayout e;
    // The unit head is the base descriptions' own: only its length is laid out here. Its last
    // code is the AI model's reference, which takes the first free entry.
    e.log.resize(kHeadCodes);
    if (withModel) ++e.bound;
    ParkedPlaces p{};
    e.M(T_Matrix44::Identity());  // flightMatrix
    e.M(T_Matrix44::Identity());  // reservedMatrix
    e.Q(_TQUATERNION{});          // rotation
    e.Q(_TQUATERNION{});          // modelRotation
    e.V({});                      // destination
    e.B(false);                   // followsTarget
    e.V({});                      // targetAnchor
    e.V({});                      // previousTargetPosition
    e.V({});                      // targetPosition
    p.target = e.At();
    e.Null();  // target
    p.gunTarget = e.At();
    e.I(plane.GetGunWeapon());
    p.action = e.At();
    e.E(6u);       // action: landed outside the battle area
    e.F(100.0f);   // actionEnd
    p.route = e.At();
    e.Route(plane.GetPath());
    e.F(0.0f);  // distance
    e.F(0.0f);  // speed
    e.V({});    // reservedVector
    e.F(plane.GetInterceptTimer());
    e.B(false);  // missionStarted
    e.B(false);  // inMap
    e.B(false);  // engineRamping
    e.F(0.0f);   // engineRampRate
    _TQUATERNION level;
    level.FromEuler(0.0f, 0.0f, 0.0f);
    e.Q(level);  // smoothedRotation
    p.routeVariant = e.At();
    e.I(-1);
    e.B(false);  // shotDown
    for (int i = 0; i < 5; ++i) e.F(0.0f);
    for (int i = 0; i < 9; ++i) e.F(0.0f);  // rudder, aileron and elevator angles and aims, bank
    e.B(false);                             // wingTrails
    e.Count(0);                             // motors
    p.engineCount = e.At();
    e.I(plane.GetEngineCount());
    for (int i = 0; i < 4; ++i) e.B(false);  // engineBurning
    e.B(plane.HasEngineEffects());
    p.turrets = e.At();
    e.Count(static_cast<std::uint32_t>(plane.GetTurrets().size()));
    e.Count(static_cast<std::uint32_t>(plane.GetCannons().size()));
    p.machineguns = e.At();
    e.Count(static_cast<std::uint32_t>(plane.GetMachineguns().size()));
    for (int i = 0; i < 6; ++i) e.B(false);  // hatches and door
    p.paratroopers = e.At();
    e.Count(static_cast<std::uint32_t>(plane.GetParatrooperCount()));
    for (int i = 0; i < plane.GetParatrooperCount(); ++i) e.New();
    p.end = e.At();
    if (places) *places = p;
    return e;
}

class AirUnitDescriptionsTest : public AirCombatFixture {
protected:
    void SetUp() override {
        AirCombatFixture::SetUp();
        previousContext = GetTimeContext();
        SetTimeContext(TIME_CONTEXT_BATTLE);
    }
    void TearDown() override {
        SetTimeContext(previousContext);
        AirCombatFixture::TearDown();
    }

    // A fighter model of the test's own shape.
    void ShapedFighter(int model, const AircraftTestNode& shape) {
        AddAircraft(model, UNIT_TYPE_FIGHTER);
        CModelWriter writer(411);
        writer.AddObject(*aircombattest::AircraftTestBuild(shape));
        std::string path = modelmasters::UnitFile(model, "", 0);
        for (char& c : path)
            if (c == '\\') c = '/';
        Write(path, writer.GetBytes());
    }

    template <class T>
    static Log LogOf(const T& root, std::vector<unsigned char>* bytes = nullptr) {
        BitStream stream;
        CBitCoder coder(stream);
        CSerializer archive;
        Log log;
        archive.SetValueLog(&log);
        EXPECT_TRUE(archive.WriteObject(coder, root));
        if (bytes) bytes->assign(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
        return log;
    }
    template <class T>
    static std::vector<unsigned char> Bytes(const T& root) {
        std::vector<unsigned char> bytes;
        LogOf(root, &bytes);
        return bytes;
    }
    // Reads the bytes into root; the archive's reason when it refuses them.
    template <class T>
    static bool ReadInto(const std::vector<unsigned char>& bytes, T& root, std::string* error = nullptr) {
        BitStream stream(bytes.data(), static_cast<std::uint32_t>(bytes.size()), false);
        CBitCoder coder(stream);
        CSerializer archive;
        const bool ok = archive.ReadObject(coder, root);
        if (error) *error = archive.GetErrorText();
        return ok;
    }
    static std::vector<unsigned char> Forge(const Log& values) {
        airdesctest::ForgedRun run;
        run.values = values;
        return Bytes(run);
    }
    // The log's first part: the aircraft itself, before the objects it points to.
    static Log Prefix(const Log& log, std::size_t n) { return Log(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(std::min(n, log.size()))); }

    // One frame of the battle clock, then each aircraft's step.
    void Fly(std::initializer_list<C_RTSAirUnit*> planes) {
        AircraftAdvance(20);
        for (C_RTSAirUnit* plane : planes) plane->Control(20);
    }
    // The position and the model's orientation are the unit's own, never the stream's: the twin
    // stands where the original is, as the other side's picture of it would.
    static void StandWhere(C_RTSAirUnit* twin, const C_RTSAirUnit* original) {
        twin->SetPosition(original->GetPositionVector());
        if (twin->GetModel() && original->GetModel())
            twin->GetModel()->SetRotation(original->GetModel()->GetAffineParts().q);
    }

    int previousContext = TIME_CONTEXT_BATTLE;
};

TEST_F(AirUnitDescriptionsTest, AnAircraftNotTakenOffWritesItsParkedStateMemberByMember) {
    C_RTSAirUnit* plane = NewAircraft(aircombattest::kAircraftFighterModel, 0);
    ASSERT_NE(plane, nullptr);
    ASSERT_NE(plane->GetAIModel(), nullptr);
    ParkedPlaces at{};
    const AircraftLayout expected = ParkedLayout(*plane, &at);
    const Log log = LogOf(*plane);
    ASSERT_GE(log.size(), at.end);
    // The head: five root codes, three randomizer words, the state, four floats, the model.
    const std::uint32_t headLargest[kHeadCodes] = {kFull, kFull, kFull, kFull, kFull, kFull, kFull,
                                                   kFull, kFull, kFull, kFull, kFull, kFull, 2u};
    for (std::size_t i = 0; i < kHeadCodes; ++i) EXPECT_EQ(log[i].second, headLargest[i]) << i;
    EXPECT_EQ(log[kHeadCodes - 1].first, 2u);  // the AI model, new
    for (std::size_t i = kHeadCodes; i < at.end; ++i) EXPECT_EQ(log[i], expected.log[i]) << "code " << i;
    EXPECT_EQ(log[at.action], (std::pair<std::uint32_t, std::uint32_t>{6u, kFull}));
    // The parked route: two nodes far below the map, pointing down.
    EXPECT_EQ(log[at.route], (std::pair<std::uint32_t, std::uint32_t>{2u, kFull}));
    const float parked[2][8] = {{0.0f, -3000.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f},
                                {100.0f, -3000.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f}};
    for (std::size_t n = 0; n < 2; ++n)
        for (std::size_t k = 0; k < 8; ++k) EXPECT_EQ(log[at.route + 1 + 8 * n + k].first, FloatCode(parked[n][k])) << n << k;
    // 54 members: two matrices, three quaternions, five vectors, a route of two nodes (17 codes),
    // the four engine flags and 42 single codes.
    EXPECT_EQ(at.end - kHeadCodes, 122u);
    EXPECT_FALSE(plane->IsInMap());
}

// The action is an enumeration code: it counts among the codes that take their bits.
TEST_F(AirUnitDescriptionsTest, TheActionCountsAsAnEnumerationCode) {
    C_RTSAirUnit* plane = NewAircraft(aircombattest::kAircraftFighterModel, 0);
    ASSERT_NE(plane, nullptr);
    auto tally = [&] {
        BitStream stream;
        CBitCoder coder(stream);
        CSerializer archive;
        std::uint64_t codes = 0;
        archive.SetEnumTally(&codes);
        EXPECT_TRUE(archive.WriteObject(coder, *plane));
        return codes;
    };
    const std::uint64_t parked = tally();
    // A code equal to the one before it (the gun target index 0, code 2^31) is folded into a
    // repeat and takes no bits: only the action's own code changes the tally.
    plane->SetFlightPhase(static_cast<int>(0x80000000u), 100.0f);
    EXPECT_EQ(tally() + 1u, parked);
}

TEST_F(AirUnitDescriptionsTest, ThreeMachineGunsWriteOnlyTheirCount) {
    AircraftTestNode root{"aircraft", {}, 0.0f, {}};
    AircraftTestNode chassis{"Chasis", {}, 0.0f, {}};
    for (int k = 0; k < 3; ++k) {
        chassis.children.push_back({"IniDspMet0" + std::to_string(k), {static_cast<float>(k), 0.0f, 0.0f}, 0.0f, {}});
        chassis.children.push_back({"FinDspMet0" + std::to_string(k), {static_cast<float>(k), 0.0f, 1.0f}, 0.0f, {}});
    }
    root.children.push_back(chassis);
    ShapedFighter(160, root);
    C_RTSAirUnit* plane = NewAircraft(160, 0);
    ASSERT_NE(plane, nullptr);
    ASSERT_EQ(plane->GetMachineguns().size(), 3u);
    ASSERT_TRUE(plane->GetTurrets().empty());
    ParkedPlaces at{};
    const AircraftLayout expected = ParkedLayout(*plane, &at);
    const Log log = LogOf(*plane);
    ASSERT_GE(log.size(), at.end);
    EXPECT_EQ(log[at.turrets], (std::pair<std::uint32_t, std::uint32_t>{0u, kFull}));
    EXPECT_EQ(log[at.machineguns], (std::pair<std::uint32_t, std::uint32_t>{3u, kFull}));
    // Straight after the count: the six hatch and door flags.
    for (std::size_t i = 1; i <= 6; ++i) EXPECT_EQ(log[at.machineguns + i].second, 1u) << i;
    for (std::size_t i = kHeadCodes; i < at.end; ++i) EXPECT_EQ(log[i], expected.log[i]) << "code " << i;

    // Read into a twin whose model has fewer guns, the lists take the count: default parts join.
    C_RTSAirUnit* twin = NewAircraft(aircombattest::kAircraftFighterModel, 0);
    ASSERT_NE(twin, nullptr);
    ASSERT_EQ(twin->GetMachineguns().size(), 1u);
    ASSERT_EQ(twin->GetTurrets().size(), 1u);
    const CDynamicObject* kept = twin->GetMachineguns()[0].breech;
    ASSERT_TRUE(ReadInto(Bytes(*plane), *twin));
    ASSERT_EQ(twin->GetMachineguns().size(), 3u);
    EXPECT_EQ(twin->GetMachineguns()[0].breech, kept);
    EXPECT_EQ(twin->GetMachineguns()[2].breech, nullptr);
    EXPECT_TRUE(twin->GetTurrets().empty());
    // A default part fires nothing: the twin's step goes on.
    twin->TakeOff();
    for (int i = 0; i < 5; ++i) Fly({twin});
    EXPECT_TRUE(twin->IsInMap());
}

TEST_F(AirUnitDescriptionsTest, TheRouteReadTakesTheWrittenNodeCount) {
    C_RTSAirUnit* plane = NewAircraft(aircombattest::kAircraftFighterModel, 0);
    C_RTSAirUnit* twin = NewAircraft(aircombattest::kAircraftFighterModel, 0);
    ASSERT_TRUE(plane && twin);
    ASSERT_EQ(plane->GetPath().m_nodes.size(), 2u);
    const std::vector<unsigned char> bytes = Bytes(*plane);
    struct Case {
        std::size_t before;
    };
    for (const Case c : {Case{5}, Case{0}, Case{1}, Case{2}}) {
        ArcLengthSpline<3>& route = twin->GetPath();
        route.m_nodes.clear();
        for (std::size_t i = 0; i < c.before; ++i)
            route.m_nodes.emplace_back(vector3<float>{static_cast<float>(i) * 50.0f, 400.0f, 0.0f},
                                       vector3<float>{1.0f, 0.0f, 0.0f}, 10.0f, 10.0f);
        route.RecalculateMapping();
        ASSERT_TRUE(ReadInto(bytes, *twin)) << c.before;
        ASSERT_EQ(route.m_nodes.size(), 2u) << c.before;
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(route.m_nodes[i].position, plane->GetPath().m_nodes[i].position);
            EXPECT_EQ(route.m_nodes[i].direction, plane->GetPath().m_nodes[i].direction);
            EXPECT_EQ(route.m_nodes[i].tensionOut, plane->GetPath().m_nodes[i].tensionOut);
        }
        // The distance table is rebuilt from the nodes read.
        EXPECT_EQ(route.GetMaxParameter(), plane->GetPath().GetMaxParameter()) << c.before;
    }
}

TEST_F(AirUnitDescriptionsTest, ARouteDirectionReadIsNormalised) {
    C_RTSAirUnit* plane = NewAircraft(aircombattest::kAircraftFighterModel, 0);
    C_RTSAirUnit* twin = NewAircraft(aircombattest::kAircraftFighterModel, 0);
    ASSERT_TRUE(plane && twin);
    ArcLengthSpline<3>& route = plane->GetPath();
    route.m_nodes[0].direction = {0.0f, 2.0f, 0.0f};
    route.m_nodes[1].direction = {0.0f, 0.0f, 0.0f};
    // A unit direction whose length works out a rounding away from 1.
    SplineNode<3> rounded;
    for (int k = 1; k < 1000; ++k) {
        rounded.SetDirection({0.1f * static_cast<float>(k), 1.0f, 0.3f});
        if (rounded.direction.Length() != 1.0f) break;
    }
    ASSERT_NE(rounded.direction.Length(), 1.0f);
    rounded.position = {500.0f, 300.0f, 0.0f};
    route.m_nodes.push_back(rounded);
    route.RecalculateMapping();
    ParkedPlaces at{};
    ParkedLayout(*plane, &at);
    const Log log = LogOf(*plane);
    // Written as held.
    EXPECT_EQ(log[at.route + 1 + 3 + 1].first, FloatCode(2.0f));
    ASSERT_TRUE(ReadInto(Bytes(*plane), *twin));
    EXPECT_EQ(twin->GetPath().m_nodes[0].direction, (vector3<float>{0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(twin->GetPath().m_nodes[0].position, route.m_nodes[0].position);
    // A direction without length becomes the default node's.
    EXPECT_EQ(twin->GetPath().m_nodes[1].direction, (vector3<float>{1.0f, 0.0f, 0.0f}));
    // A unit one stays as written, to the bit.
    ASSERT_EQ(twin->GetPath().m_nodes.size(), 3u);
    EXPECT_EQ(twin->GetPath().m_nodes[2].direction, rounded.direction);
}

// A bad value read fails the run with a reason and leaves the member as the reader had it.
TEST_F(AirUnitDescriptionsTest, OutOfRangeActionsIndicesAndCountsFailTheRead) {
    C_RTSAirUnit* plane = NewAircraft(aircombattest::kAircraftFighterModel, 0);
    C_RTSAirUnit* twin = NewAircraft(aircombattest::kAircraftFighterModel, 0);
    ASSERT_TRUE(plane && twin);
    ParkedPlaces at{};
    ParkedLayout(*plane, &at);
    const Log log = LogOf(*plane);
    // The unchanged log, written again, reads.
    ASSERT_EQ(Forge(log), Bytes(*plane));
    ASSERT_TRUE(ReadInto(Forge(log), *twin));
    EXPECT_EQ(Bytes(*twin), Bytes(*plane));

    struct Case {
        std::size_t place;
        std::uint32_t code;
        const char* reason;
    };
    const Case cases[] = {
        {at.action, 11u, "action"},
        {at.action, 0xFFFFFFFFu, "action"},
        {at.gunTarget, 0x80000002u, "gun target"},
        {at.gunTarget, 0x7FFFFFFFu, "gun target"},
        {at.routeVariant, 0x80000010u, "route variant"},
        {at.routeVariant, 0x7FFFFFFEu, "route variant"},
        {at.engineCount, 0x80000005u, "engine count"},
        {at.engineCount, 0x7FFFFFFFu, "engine count"},
        {at.turrets, 21u, "turrets"},
        {at.turrets + 1, 11u, "cannons"},
        {at.machineguns, 29u, "machine guns"},
        {at.route, CArcLengthSpline3Descriptor::kMaxNodes + 1, "spline"},
        {at.paratroopers, C_RTSAirUnit::kMaxParatroopersAboard + 1, "paratroopers"},
        {at.paratroopers, 0xFFFFFFFFu, "paratroopers"},
    };
    for (const Case& c : cases) {
        Log forged = log;
        forged[c.place].first = c.code;
        twin->SetFlightPhase(C_RTSAirUnit::ACTION_PARKED, 100.0f);
        std::string error;
        EXPECT_FALSE(ReadInto(Forge(forged), *twin, &error)) << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // The action read last was refused: the reader keeps its own.
    EXPECT_EQ(twin->GetFlightPhase(), C_RTSAirUnit::ACTION_PARKED);
    // The limits themselves read.
    for (const Case c : {Case{at.action, 10u, ""}, Case{at.gunTarget, 0x80000001u, ""}, Case{at.routeVariant, 0x8000000Fu, ""},
                         Case{at.engineCount, 0x80000004u, ""}, Case{at.machineguns, 28u, ""}}) {
        Log forged = log;
        forged[c.place].first = c.code;
        std::string error;
        EXPECT_TRUE(ReadInto(Forge(forged), *twin, &error)) << c.place << ": " << error;
    }
    EXPECT_EQ(twin->GetFlightPhase(), C_RTSAirUnit::ACTION_PARKED);
    EXPECT_EQ(twin->GetMachineguns().size(), 28u);
}

TEST_F(AirUnitDescriptionsTest, AnAircraftInFlightReadIntoATwinFliesOnAsTheOriginal) {
    C_RTSAirUnit* plane = NewAircraft(aircombattest::kAircraftFighterModel, 0);
    C_RTSAirUnit* twin = NewAircraft(aircombattest::kAircraftFighterModel, 0);
    ASSERT_TRUE(plane && twin);
    plane->TakeOff();
    for (int i = 0; i < 200; ++i) Fly({plane});
    ASSERT_TRUE(plane->IsInMap());
    ASSERT_TRUE(plane->IsAirborne());
    ASSERT_GT(plane->GetPathDistance(), 0.0f);

    StandWhere(twin, plane);
    const std::vector<unsigned char> bytes = Bytes(*plane);
    ASSERT_TRUE(ReadInto(bytes, *twin));
    EXPECT_EQ(Bytes(*twin), bytes);
    EXPECT_TRUE(twin->IsInMap());
    EXPECT_EQ(twin->GetFlightPhase(), plane->GetFlightPhase());

    // Through a leg's end and the next patrol point drawn from the unit's randomizer.
    int legs = 0;
    float phaseEnd = plane->GetPhaseDistance();
    for (int frame = 0; frame < 400; ++frame) {
        Fly({plane, twin});
        if (plane->GetPhaseDistance() != phaseEnd) {
            ++legs;
            phaseEnd = plane->GetPhaseDistance();
        }
        ASSERT_EQ(twin->GetPositionVector(), plane->GetPositionVector()) << "frame " << frame;
        ASSERT_EQ(twin->GetPathDistance(), plane->GetPathDistance()) << "frame " << frame;
        ASSERT_EQ(twin->GetPath().m_nodes.size(), plane->GetPath().m_nodes.size()) << "frame " << frame;
    }
    for (std::size_t i = 0; i < plane->GetPath().m_nodes.size(); ++i) {
        EXPECT_EQ(twin->GetPath().m_nodes[i].position, plane->GetPath().m_nodes[i].position) << i;
        EXPECT_EQ(twin->GetPath().m_nodes[i].direction, plane->GetPath().m_nodes[i].direction) << i;
    }
    EXPECT_EQ(twin->GetModelRotation().w, plane->GetModelRotation().w);
    EXPECT_EQ(Bytes(*twin), Bytes(*plane));
    EXPECT_GT(legs, 0);
}

TEST_F(AirUnitDescriptionsTest, ATiedTargetTravelsAsAReferenceAndIsAdoptedOnRead) {
    C_RTSAirUnit* plane = NewAircraft(aircombattest::kAircraftTacticalModel, 0);
    C_RTSAirUnit* twin = NewAircraft(aircombattest::kAircraftTacticalModel, 0);
    ASSERT_TRUE(plane && twin);
    C_RTSBaseUnit* target = NewTarget({300.0f, 0.0f, 300.0f});
    C_RTSBaseUnit* other = NewTarget({200.0f, 0.0f, 200.0f});
    ASSERT_TRUE(target && other);
    target->ModifyLife(-30.0f, nullptr, nullptr);
    plane->SetTargetObject(target);
    ASSERT_TRUE(plane->IsTargetFollowed());
    ParkedPlaces at{};
    ParkedLayout(*plane, &at);
    const Log log = LogOf(*plane);
    EXPECT_EQ(log[at.target - 10], (std::pair<std::uint32_t, std::uint32_t>{1u, 1u}));  // followsTarget
    EXPECT_EQ(log[at.target], (std::pair<std::uint32_t, std::uint32_t>{3u, 3u}));       // after the AI model
    const std::vector<unsigned char> bytes = Bytes(*plane);

    // The twin's own reference names the object the stream's contents go into. The bombing
    // heading is not in the stream: the twin keeps its own.
    twin->SetTargetObject(other);
    twin->SetDirBombing(1.25f);
    ASSERT_TRUE(ReadInto(bytes, *twin));
    EXPECT_EQ(twin->GetApproachAngle(), 1.25f);
    EXPECT_TRUE(twin->IsTargetFollowed());
    EXPECT_EQ(other->GetLife(), target->GetLife());
    EXPECT_EQ(Bytes(*twin), bytes);

    // Without one there is nothing to read the target into: the read fails, nothing is made.
    C_RTSAirUnit* lone = NewAircraft(aircombattest::kAircraftTacticalModel, 0);
    ASSERT_NE(lone, nullptr);
    std::string error;
    EXPECT_FALSE(ReadInto(bytes, *lone, &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(AirUnitDescriptionsTest, TheTroopersAboardTravelAsReferencesAndLeaveTheListAsTheyJump) {
    C_RTSAirUnit* plane = NewAircraft(aircombattest::kAircraftTransportModel, 0);
    C_RTSAirUnit* twin = NewAircraft(aircombattest::kAircraftTransportModel, 0);
    ASSERT_TRUE(plane && twin);
    ASSERT_EQ(plane->GetParatrooperCount(), 5);
    ParkedPlaces at{};
    const AircraftLayout expected = ParkedLayout(*plane, &at);
    Log log = LogOf(*plane);
    ASSERT_GE(log.size(), at.end);
    EXPECT_EQ(log[at.paratroopers], (std::pair<std::uint32_t, std::uint32_t>{5u, kFull}));
    for (std::size_t i = at.paratroopers; i < at.end; ++i) EXPECT_EQ(log[i], expected.log[i]) << i;

    // Two jump: three references remain.
    AircraftPlaceAt(plane, {30.0f, 200.0f, 30.0f});
    plane->SetTargetPoint({32.0f, 0.0f, 32.0f});
    ASSERT_TRUE(plane->OpenDoor());
    for (int i = 0; i < 101 && !plane->IsDoorOpen(); ++i) plane->AnimateDoor(20);
    for (int i = 0; i < 100 && plane->GetParatrooperCount() > 3; ++i) {
        AircraftAdvance(20);
        plane->DropNextParatrooper();
    }
    ASSERT_EQ(plane->GetParatrooperCount(), 3);
    log = LogOf(*plane);
    ASSERT_GT(log.size(), at.paratroopers + 3);
    EXPECT_EQ(log[at.paratroopers], (std::pair<std::uint32_t, std::uint32_t>{3u, kFull}));
    for (std::size_t i = 1; i <= 3; ++i) EXPECT_EQ(log[at.paratroopers + i].second, log[at.paratroopers + i].first) << i;

    // The twin's list takes the count; each reference adopts the twin's own trooper there.
    C_RTSParatrooperUnit* first = twin->GetParatrooperAboard(0);
    ASSERT_NE(first, nullptr);
    plane->GetParatrooperAboard(0)->ModifyLife(-40.0f, nullptr, nullptr);
    const std::vector<unsigned char> bytes = Bytes(*plane);
    ASSERT_TRUE(ReadInto(bytes, *twin));
    ASSERT_EQ(twin->GetParatrooperCount(), 3);
    EXPECT_EQ(twin->GetParatrooperAboard(0), first);
    EXPECT_EQ(first->GetLife(), plane->GetParatrooperAboard(0)->GetLife());
    EXPECT_TRUE(twin->IsDoorOpen());
    EXPECT_EQ(Bytes(*twin), bytes);
}

}  // namespace
