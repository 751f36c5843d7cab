// The weather table's grammar, atmospheres applied to the battle's rain and snow, the droplet
// splashes' rate and placement, and the wind's steps.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Comun/Randomizer.h"
#include "Engine/Effects/Weather/AtmosphericManager.h"
#include "Engine/Effects/Weather/WeatherSystems.h"

namespace {

using Shared::CAtmosphericManager;

// Hands the manager an in-memory table, so each grammar test can keep its XML beside its
// expectations. The result is false when the XML is malformed, which the truncated table below
// relies on.
bool Parse(CAtmosphericManager& m, const std::string& xml) { return m.ParseBuffer(xml.data(), xml.size(), "test", 0); }

// The cast is unchecked, so the name must belong to an entry of kind Rain: a Mist entry has a null
// desc, and a Snow entry holds another type. A name that is not in the table makes at() throw,
// which fails the test at once.
const Shared::T_RainDesc& Rain(const CAtmosphericManager& m, const char* name) {
    return static_cast<const Shared::T_RainDesc&>(*m.GetSystems().at(name).desc);
}

// One table covers each outcome of an entry: Rain and Snow get a typed description, Mist is listed
// without one, an empty kind is dropped, and Atmospheric goes into a map of its own.
TEST(AtmosphericGrammar, EntriesSystemsAndAtmospheres) {
    CAtmosphericManager m;
    ASSERT_TRUE(Parse(m, R"(<Data><Data>
      <Atmospheric_Description name="R" kind="Rain"><PPS value="1200"/><Width value="0.2"/>
        <X><DropletVelocity value="99"/></X><FlakeVelocity value="5"/><Origin value_x="1" value_z="3"/></Atmospheric_Description>
      <Atmospheric_Description name="S" kind="Snow"><MediumFallingSpeed value="-20"/><DropletLength value="9"/></Atmospheric_Description>
      <Atmospheric_Description name="M" kind="Mist"><PPS value="5"/></Atmospheric_Description>
      <Atmospheric_Description name="E" kind=""><PPS value="5"/></Atmospheric_Description>
      <Atmospheric_Description name="A" kind="Atmospheric"><Rain value="R"/><WindSpeed value="4"/></Atmospheric_Description>
    </Data></Data>)"));
    // R, S and M count; E has no kind and A is an atmosphere, so neither is among the systems.
    ASSERT_EQ(m.GetSystems().size(), 3u);
    const auto& r = Rain(m, "R");
    EXPECT_EQ(r.particlesPerSecond, 1200u);
    EXPECT_FLOAT_EQ(r.width, 0.2f);
    // DropletVelocity sits inside an unknown X element and is still read, while the FlakeVelocity
    // of 5 that follows does not replace the 99.
    EXPECT_FLOAT_EQ(r.speed, 99.0f);  // at any depth
    // The table gives R no DropletLength, so this is the default a rain description starts with;
    // the texture name below is a default too.
    EXPECT_FLOAT_EQ(r.length, 3.5f);
    EXPECT_FLOAT_EQ(r.origin.x, 1.0f);
    // Origin has no value_y attribute, and the missing component reads as 0 while x and z keep
    // their values.
    EXPECT_FLOAT_EQ(r.origin.y, 0.0f);
    EXPECT_FLOAT_EQ(r.origin.z, 3.0f);
    EXPECT_EQ(r.textureFile, "KorvexSys\\error.tga");
    const auto& s = static_cast<const Shared::T_SnowDesc&>(*m.GetSystems().at("S").desc);
    EXPECT_FLOAT_EQ(s.fallSpeed, -20.0f);
    // Mist is a known kind with no parameters of its own: the entry exists but its desc is null,
    // so code walking the systems has to test desc before using it.
    EXPECT_EQ(m.GetSystems().at("M").desc, nullptr);
    EXPECT_EQ(m.GetSystems().count("E"), 0u);
    EXPECT_EQ(m.GetAtmospheres().at("A").rain, "R");
    EXPECT_FLOAT_EQ(m.GetAtmospheres().at("A").windSpeed, 4.0f);
}

// Entries do not stack. What happens to an inner entry depends on whether the outer one was
// opened, and an entry without a name is not opened.
TEST(AtmosphericGrammar, NamelessAndNestedEntries) {
    CAtmosphericManager m;
    ASSERT_TRUE(Parse(m, R"(<Data>
      <Atmospheric_Description kind="Rain"><PPS value="1"/>
        <Atmospheric_Description name="Inner" kind="Rain"><PPS value="2"/></Atmospheric_Description>
      </Atmospheric_Description>
      <Atmospheric_Description name="Outer" kind="Rain"><PPS value="3"/>
        <Atmospheric_Description name="Nested" kind="Rain"><PPS value="4"/></Atmospheric_Description>
        <PPS value="5"/>
      </Atmospheric_Description>
    </Data>)"));
    // The nameless entry around it opened nothing, so Inner starts as an ordinary entry with its
    // own PPS of 2.
    EXPECT_EQ(Rain(m, "Inner").particlesPerSecond, 2u);
    // Outer was already open, so the nested start tag makes no new entry and its PPS of 4 lands on
    // Outer, over the earlier 3.
    EXPECT_EQ(m.GetSystems().count("Nested"), 0u);
    // The nested end tag closed the outer entry: its later parameter is ignored.
    EXPECT_EQ(Rain(m, "Outer").particlesPerSecond, 4u);
}

// A repeated name merges instead of replacing: parameters named again are overwritten, and those
// left out keep the first entry's values. This holds for systems and atmospheres alike.
TEST(AtmosphericGrammar, SecondEntryOfANameEditsTheFirst) {
    CAtmosphericManager m;
    ASSERT_TRUE(Parse(m, R"(<Data>
      <Atmospheric_Description name="R" kind="Rain"><PPS value="10"/><Width value="0.3"/></Atmospheric_Description>
      <Atmospheric_Description name="R" kind="Rain"><PPS value="20"/></Atmospheric_Description>
      <Atmospheric_Description name="A" kind="Atmospheric"><Rain value="R"/></Atmospheric_Description>
      <Atmospheric_Description name="A" kind="Atmospheric"><Snow value="S"/></Atmospheric_Description>
    </Data>)"));
    EXPECT_EQ(Rain(m, "R").particlesPerSecond, 20u);
    // Only the first entry gives a width; a fresh description in its place would have lost the
    // 0.3.
    EXPECT_FLOAT_EQ(Rain(m, "R").width, 0.3f);
    EXPECT_EQ(m.GetAtmospheres().at("A").rain, "R");
    EXPECT_EQ(m.GetAtmospheres().at("A").snow, "S");
}

TEST(AtmosphericGrammar, MalformedTableKeepsWhatWasRead) {
    CAtmosphericManager m;
    // The buffer ends with Data and the description still open, so the parse reports failure.
    EXPECT_FALSE(Parse(m, R"(<Data><Atmospheric_Description name="A" kind="Atmospheric"><WindSpeed value="2"/>)"));
    EXPECT_FALSE(m.SetAtmosphere("Missing", 1.0f));
}

// Intensity multiplies the droplet rate, the droplet radius and the wind: at 0.5, 750 becomes 375,
// 50 becomes 25 and 8 becomes 4.
TEST(AtmosphericApply, DropletRateAndRadiusScaleWithIntensity) {
    CAtmosphericManager m;
    ASSERT_TRUE(Parse(m, R"(<Data>
      <Atmospheric_Description name="D" kind="Droplet"><PPS value="750"/><Radius value="50"/></Atmospheric_Description>
      <Atmospheric_Description name="A" kind="Atmospheric"><Droplet value="D"/><Rain value="Nope"/><WindSpeed value="8"/></Atmospheric_Description>
    </Data>)"));
    // The atmosphere names a rain system, Nope, that the table does not define. The false result
    // reports that, so a caller must not read false as "nothing changed".
    EXPECT_FALSE(m.SetAtmosphere("A", 0.5f));  // a missing system: the rest still applies
    EXPECT_EQ(m.GetDropletRate(), 375u);
    EXPECT_FLOAT_EQ(m.GetDropletRadius(), 25.0f);
    EXPECT_FLOAT_EQ(m.GetWindStrength(), 4.0f);
}

class RecordingWorld : public Shared::IAtmosphereWorld {
public:
    float water = 0.0f;
    float ground = 0.0f;
    vector3<float> camera{0.0f, 10.0f, 0.0f};
    std::vector<std::pair<int, vector3<float>>> started;
    float GetWaterLevel() const override { return water; }
    bool IntersectDown(const vector3<float>& o, float maxDistance, vector3<float>& hit) const override {
        // Only the distance down is limited. A ground farther below than maxDistance is a miss,
        // and hit is then left untouched.
        if (o.y - ground > maxDistance) return false;
        hit = {o.x, ground, o.z};
        return true;
    }
    bool GetCamera(vector3<float>& p, vector3<float>& d) const override {
        p = camera;
        d = {0.0f, 0.0f, 1.0f};
        return true;
    }
    void StartEffect(int id, const vector3<float>& p) override { started.push_back({id, p}); }
};

// Builds a table with one droplet system and applies it at intensity 1, so the rate and radius in
// force are exactly the ones passed in. It returns void because the ASSERT macros return from the
// function they stand in.
void SetDroplets(CAtmosphericManager& m, int pps, float radius) {
    const std::string xml = "<Data><Atmospheric_Description name=\"D\" kind=\"Droplet\"><PPS value=\"" + std::to_string(pps) +
                            "\"/><Radius value=\"" + std::to_string(radius) +
                            "\"/></Atmospheric_Description><Atmospheric_Description name=\"A\" kind=\"Atmospheric\">"
                            "<Droplet value=\"D\"/></Atmospheric_Description></Data>";
    ASSERT_TRUE(Parse(m, xml));
    ASSERT_TRUE(m.SetAtmosphere("A", 1.0f));
}

TEST(AtmosphericDroplets, TenPerSecondAtSixtyFramesIsExactlyTen) {
    CAtmosphericManager m;
    SetDroplets(m, 10, 4.0f);
    RecordingWorld world;
    world.ground = 2.0f;
    // Puts the weather generator in a known state, so the run does not depend on how many numbers
    // earlier tests drew.
    GetWeatherRandomizer().SetState(1, 2, 3);
    // Frames of 16 and 17 ms: 60 frames make 1,000 ms.
    std::uint32_t now = 0;
    // The first call gives the droplets their starting time; the loop then measures 1,000 ms from
    // it.
    m.UpdateDroplets(now, &world);
    int framesWithSplash = 0;
    for (int f = 0; f < 60; ++f) {
        // Every third frame lasts 16 ms: 20 frames of 16 and 40 of 17 give 320 + 680 = 1,000 ms.
        now += (f % 3 == 0) ? 16u : 17u;
        const std::size_t before = world.started.size();
        m.UpdateDroplets(now, &world);
        if (world.started.size() > before) ++framesWithSplash;
    }
    EXPECT_EQ(now, 1000u);
    EXPECT_EQ(world.started.size(), 10u);
    // At ten a second a 17 ms frame earns only 0.17 of a splash, so the fraction has to be carried
    // between frames. Ten frames with a splash means that they came singly and not in a burst.
    EXPECT_EQ(framesWithSplash, 10);
    for (const auto& s : world.started) EXPECT_EQ(s.first, CAtmosphericManager::kDropletOnGround);
}

// At 100 a second, the 100 ms between the first two updates give exactly ten splashes. The ground
// lies just at the height that still counts as water, which pins the limit as inclusive.
TEST(AtmosphericDroplets, WaterGroundAndHighCamera) {
    CAtmosphericManager m;
    SetDroplets(m, 100, 4.0f);
    RecordingWorld world;
    world.water = 1.0f;
    world.ground = 1.25f;  // at water + 0.25: the water splash, raised by 0.25
    m.UpdateDroplets(0, &world);
    m.UpdateDroplets(100, &world);
    ASSERT_EQ(world.started.size(), 10u);
    for (const auto& s : world.started) {
        EXPECT_EQ(s.first, CAtmosphericManager::kDropletOnWater);
        // The hit at 1.25 plus the 0.25 lift gives 1.5.
        EXPECT_FLOAT_EQ(s.second.y, 1.5f);
        EXPECT_LE(s.second.x, 0.0f);  // to the side the view turns to
        // The camera stands at x = 0 and the radius is 4, so the splashes reach at most two radii
        // to the side.
        EXPECT_GE(s.second.x, -8.0f);
    }
    world.started.clear();
    world.camera.y = world.ground + 50.5f;  // more than 50 above the ground
    m.UpdateDroplets(200, &world);
    EXPECT_TRUE(world.started.empty());
    // Another 100 ms passed, worth ten splashes, yet none is started and none is owed. A camera
    // that comes down again therefore meets no burst.
    EXPECT_FLOAT_EQ(m.GetDropletCarry(), 0.0f);
}

// The interval is measured from the last step, and the comparison is strict: 3,001 steps, 6,001 is
// only 3,000 later and does not, 6,002 does.
TEST(AtmosphericWind, StepsAfterMoreThanThreeSeconds) {
    CAtmosphericManager m;
    m.Init(nullptr);
    EXPECT_EQ(m.GetWindIndex(), 0);
    m.Update(3000, nullptr);
    EXPECT_EQ(m.GetWindIndex(), 0);  // not more than 3,000 yet
    m.Update(3001, nullptr);
    EXPECT_EQ(m.GetWindIndex(), 1);
    EXPECT_EQ(m.GetWind().x, m.GetWindEntry(1).x);
    m.Update(6001, nullptr);
    EXPECT_EQ(m.GetWindIndex(), 1);
    m.Update(6002, nullptr);
    EXPECT_EQ(m.GetWindIndex(), 2);
    // Each pass is 3,001 ms after the one before, the shortest gap that steps, so 200 calls make
    // 200 steps.
    for (int i = 0; i < 200; ++i) m.Update(6002 + 3001 * static_cast<std::uint32_t>(i + 1), nullptr);
    // The index wraps at 64: 202 leaves 10.
    EXPECT_EQ(m.GetWindIndex(), (2 + 200) % 64);
}

// The holder is declared before the manager and so outlives it, which lets the manager's
// destructor run its release while the holder still exists.
TEST(AtmosphericSystems, AppliedToTheScenesRainAndSnowAndReleasedOnce) {
    lwParticle::CWeatherSystems systems;
    CAtmosphericManager m;
    m.Init(&systems);
    ASSERT_NE(systems.GetRain(), nullptr);
    ASSERT_NE(systems.GetSnow(), nullptr);
    EXPECT_EQ(systems.GetRain()->GetParticlesPerSecond(), 0u);  // nothing falls before an atmosphere
    ASSERT_TRUE(Parse(m, R"(<Data>
      <Atmospheric_Description name="R" kind="Rain"><PPS value="900"/><DropletVelocity value="100"/></Atmospheric_Description>
      <Atmospheric_Description name="S" kind="Snow"><PPS value="300"/></Atmospheric_Description>
      <Atmospheric_Description name="A" kind="Atmospheric"><Snow value="R"/><Rain value="S"/><WindSpeed value="2"/></Atmospheric_Description>
    </Data>)"));
    // The kind of the named system decides, not the field that names it.
    ASSERT_TRUE(m.SetAtmosphere("A", 0.5f));
    // The atmosphere's Snow field names R and its Rain field names S, yet R still reaches the
    // rain. The rate stays at 900 at half intensity, while the speed is scaled from 100 to 50.
    EXPECT_EQ(systems.GetRain()->GetParticlesPerSecond(), 900u);
    EXPECT_FLOAT_EQ(systems.GetRain()->GetSpeed(), 50.0f);
    EXPECT_EQ(systems.GetSnow()->GetParticlesPerSecond(), 300u);
    m.ReleaseSystems();
    EXPECT_TRUE(systems.IsEmpty());
    EXPECT_TRUE(m.GetSystems().empty());
    // Releasing drops the table's systems but keeps the atmospheres.
    EXPECT_EQ(m.GetAtmospheres().size(), 1u);
    m.ReleaseSystems();  // a second release (and the destructor's) finds nothing to delete
    // By 10,000 ms a wind step is due, so this shows that an update after the release copes
    // without any rain or snow.
    m.Update(10000, nullptr);
}

// Ties the shipped table to the code: the atmosphere names must exist, and the program and texture
// names in the table must equal the constants of the particle code. Renaming either side alone
// fails here.
TEST(AtmosphericTable, ShippedTableNamesTheBattleAtmospheres) {
    std::ifstream in(std::string(ZRHAB_SOURCE_DIR) + "/data/Tables/VisualFX/AtmosphericFX.xml", std::ios::binary);
    ASSERT_TRUE(in);
    std::stringstream ss;
    ss << in.rdbuf();
    CAtmosphericManager m;
    ASSERT_TRUE(Parse(m, ss.str()));
    for (const char* name : {"SistemaLluviaDensa", "NieveDensa", "NoAtmospherics"}) EXPECT_TRUE(m.GetAtmospheres().count(name)) << name;
    int rain = 0, snow = 0, droplet = 0, mist = 0;
    for (const auto& [name, e] : m.GetSystems()) {
        // Each comparison adds 1 when the kind matches.
        rain += e.kind == "Rain";
        snow += e.kind == "Snow";
        droplet += e.kind == "Droplet";
        mist += e.kind == "Mist";
    }
    EXPECT_GE(rain, 1);
    EXPECT_GE(snow, 1);
    EXPECT_GE(droplet, 1);
    EXPECT_EQ(mist, 1);
    const auto& heavy = m.GetAtmospheres().at("SistemaLluviaDensa");
    const auto& r = Rain(m, heavy.rain.c_str());
    EXPECT_EQ(r.vertexShaderFile, lwParticle::kRainVertexProgram);
    EXPECT_EQ(r.pixelShaderFile, lwParticle::kRainPixelProgram);
    EXPECT_EQ(r.textureFile, lwParticle::kRainTexture);
    const auto& s = *m.GetSystems().at(m.GetAtmospheres().at("NieveDensa").snow).desc;
    EXPECT_EQ(s.vertexShaderFile, lwParticle::kSnowVertexProgram);
    EXPECT_EQ(s.textureFile, lwParticle::kSnowTexture);
    // Clear weather births nothing.
    lwParticle::CWeatherSystems systems;
    // Init comes after the parse here and keeps the table, since the atmospheres can still be
    // applied.
    m.Init(&systems);
    EXPECT_TRUE(m.SetAtmosphere("SistemaLluviaDensa", 0.8f));
    EXPECT_GT(systems.GetRain()->GetParticlesPerSecond(), 0u);
    // Clear weather is applied over heavy rain, so the zero rates below show that the old rates
    // are replaced and not left standing.
    EXPECT_TRUE(m.SetAtmosphere("NoAtmospherics", 1.0f));
    EXPECT_EQ(systems.GetRain()->GetParticlesPerSecond(), 0u);
    EXPECT_EQ(systems.GetSnow()->GetParticlesPerSecond(), 0u);
    EXPECT_EQ(m.GetDropletRate(), 0u);
    // The holder is declared after the manager and is destroyed first, so the systems are released
    // while it is still alive.
    m.ReleaseSystems();
}

}  // namespace

// The manager lives on from battle to battle: a new battle's Init starts with no wind strength and
// no droplets, whatever the last atmosphere of the one before set.
TEST(AtmosphericWind, InitForgetsTheLastBattlesWindAndDroplets) {
    CAtmosphericManager m;
    ASSERT_TRUE(Parse(m, R"(<Data>
      <Atmospheric_Description name="D" kind="Droplet"><PPS value="750"/><Radius value="50"/></Atmospheric_Description>
      <Atmospheric_Description name="A" kind="Atmospheric"><Droplet value="D"/><WindSpeed value="8"/></Atmospheric_Description>
    </Data>)"));
    ASSERT_TRUE(m.SetAtmosphere("A", 1.0f));
    RecordingWorld world;
    m.UpdateDroplets(0, &world);
    m.UpdateDroplets(37, &world);
    // 750 a second over 37 ms is 27.75 splashes, which leaves a fraction to carry. Without it the
    // check for a zero carry after Init would prove nothing.
    ASSERT_NE(m.GetDropletCarry(), 0.0f);
    // Four updates, each 3,001 ms after the last, move the wind index off 0 before Init is called
    // again.
    for (std::uint32_t now = 0; now <= 9003; now += 3001) m.Update(now, nullptr);
    ASSERT_NE(m.GetWindIndex(), 0);

    lwParticle::CWeatherSystems systems;
    m.Init(&systems);
    EXPECT_EQ(m.GetWindStrength(), 0.0f);
    EXPECT_EQ(m.GetDropletRate(), 0u);
    // The radius goes back to 1, not 0, unlike the other values checked here.
    EXPECT_EQ(m.GetDropletRadius(), 1.0f);
    EXPECT_EQ(m.GetDropletCarry(), 0.0f);
    // The first wind step of the new battle leaves the snow still until an atmosphere blows.
    m.Update(3001, nullptr);
    ASSERT_NE(systems.GetSnow(), nullptr);
    // A step does take a new wind entry, but with a strength of 0 the snow gets no push from it.
    EXPECT_EQ(systems.GetSnow()->wind.x, 0.0f);
    EXPECT_EQ(systems.GetSnow()->wind.z, 0.0f);
    // As the holder is destroyed before the manager, the release has to happen here.
    m.ReleaseSystems();
}
