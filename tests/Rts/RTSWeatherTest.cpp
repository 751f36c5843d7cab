// The battle's climate choice, its transitions and the weather they switch on and off.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "Comun/Randomizer.h"
#include "Engine/Effects/Weather/AtmosphericManager.h"
#include "Rts/RTSWeather.h"
#include "Services/GameTimer.h"

namespace {

// The battle clock is the active one for the scope (or, given another, that one: before play).
struct RTSWeatherBattleClock {
    // The old context is read in the initializer, before the body replaces it; the other way round
    // it would be lost.
    explicit RTSWeatherBattleClock(int context = TIME_CONTEXT_BATTLE) : previous(GetTimeContext()) { SetTimeContext(context); }
    // Runs on every way out of the scope, also when a failed ASSERT returns early, so the next
    // test finds the old context.
    ~RTSWeatherBattleClock() { SetTimeContext(previous); }
    int previous;
};

// Fills in what the tests vary and leaves the other inputs, such as the network and host flags, at
// their defaults.
TClimateInputs Inputs(const char* climate, bool setUp = false, int weather = 0, int time = 0, int mapId = 3) {
    TClimateInputs in;
    in.climate = climate;
    in.setUp = setUp;
    in.weatherChoice = weather;
    in.timeChoice = time;
    in.mapId = mapId;
    return in;
}

// The choice is random, so 200 seeds check its limits instead of one exact result. Count and size
// follow the cloudiness: 0.25 gives 64 clouds and a size of 400.
TEST(RTSWeatherChoice, DesertHasOnlyCloudsBetweenATenthAndSixTenths) {
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        GetGameRandomizer().SetState(seed, seed * 7u + 1u, seed * 13u + 5u);
        CRTSWeather w;
        w.ChooseClimate(Inputs("Desert"), 0);
        EXPECT_EQ(w.GetRainMean(), 0.0f);
        EXPECT_EQ(w.GetSnowMean(), 0.0f);
        EXPECT_EQ(w.GetOvercastMean(), 0.0f);
        EXPECT_GE(w.GetCloudiness(), 0.1f);
        EXPECT_LT(w.GetCloudiness(), 0.6f);
        // The cast cuts off the fraction: 0.3 x 256 = 76.8 gives 76.
        EXPECT_EQ(w.GetCloudCount(), static_cast<int>(256.0f * w.GetCloudiness()));
        EXPECT_FLOAT_EQ(w.GetCloudSizes()[3], 1600.0f * w.GetCloudiness());
    }
}

// Over 200 seeds this choice must bring rain of at least a tenth, and never more rain than cloud.
TEST(RTSWeatherChoice, SetUpChoiceFiveRains) {
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        GetGameRandomizer().SetState(seed, seed + 3u, seed + 11u);
        CRTSWeather w;
        w.ChooseClimate(Inputs("Humid", true, 5, 0), 0);
        EXPECT_GE(w.GetRainMean(), 0.1f);
        EXPECT_GE(w.GetCloudiness(), w.GetRainMean());
        EXPECT_EQ(w.GetRain(), 0.0f);  // rises only through the transitions
    }
}

// The same time choice depends on the climate: choice 1 is 17:00 (61200 s) in the jungle and 7:00
// (25200 s) in desert and snow. Choice 2 is noon in the jungle.
TEST(RTSWeatherChoice, TimeChoices) {
    struct Case {
        const char* climate;
        int time;
        float seconds;
    } cases[] = {{"Jungle", 1, 61200.0f}, {"Desert", 1, 25200.0f}, {"Snowy", 1, 25200.0f}, {"Jungle", 2, 43200.0f}};
    for (const Case& c : cases) {
        CRTSWeather w;
        w.ChooseClimate(Inputs(c.climate, true, 0, c.time), 0);
        EXPECT_EQ(w.GetTimeOfDay(), c.seconds) << c.climate << " " << c.time;
        EXPECT_TRUE(w.IsTimeOfDaySet());
    }
    // Without a set-up the hour is drawn, here between 10:00 and 13:00; the upper limit leaves one
    // second of room for rounding.
    for (std::uint32_t seed = 1; seed <= 100; ++seed) {
        GetGameRandomizer().SetState(seed, seed * 3u, seed * 5u + 2u);
        CRTSWeather w;
        w.ChooseClimate(Inputs("Snowy"), 0);
        EXPECT_GE(w.GetTimeOfDay(), 10.0f * 3600.0f);
        EXPECT_LT(w.GetTimeOfDay(), 13.0f * 3600.0f + 1.0f);
    }
}

TEST(RTSWeatherChoice, EmptyClimateAndClients) {
    CRTSWeather w;
    w.ChooseClimate(Inputs(""), 0);
    EXPECT_FALSE(w.IsTimeOfDaySet());
    // 50400 s is 14:00, the hour that stands while none has been set.
    EXPECT_EQ(w.GetTimeOfDay(), 50400.0f);
    EXPECT_EQ(w.GetCloudiness(), 0.0f);

    TClimateInputs client = Inputs("Humid", true, 5);
    // In a network game without the host flag this is a client, which chooses nothing and waits
    // for the host's weather.
    client.network = true;
    CRTSWeather c;
    c.ChooseClimate(client, 0);
    EXPECT_FALSE(c.HasChosen());
    EXPECT_EQ(c.GetRainMean(), 0.0f);
    EXPECT_TRUE(c.GetSentMessages().empty());

    // The same inputs as host: it chooses and sends its choice once.
    client.host = true;
    CRTSWeather h;
    h.ChooseClimate(client, 0);
    ASSERT_EQ(h.GetSentMessages().size(), 1u);
    const TWeatherMessage& m = h.GetSentMessages()[0];
    // The hour travels as a fraction of a day of 86400 s, so noon is 0.5.
    EXPECT_FLOAT_EQ(m.timeOfDay, h.GetTimeOfDay() / 86400.0f);
    EXPECT_FLOAT_EQ(m.cloudiness, h.GetCloudiness());
    EXPECT_EQ(m.rain, 0.0f);  // the targets at the choice
}

// The cloudiness of 2 comes out as 1 and the rain of -1 as 0, while one value that is not finite
// refuses the whole message. Clamping could not catch NaN, because every ordering comparison with
// it is false.
TEST(RTSWeatherReceive, OnlyTheServersFiniteValuesClamped) {
    // Outside the battle the hour and the clouds apply at once, which the last checks rely on;
    // during play they would wait.
    RTSWeatherBattleClock menus(TIME_CONTEXT_MENUS);
    CRTSWeather w;
    TWeatherMessage m{0.5f, 2.0f, -1.0f, 0.3f, 0.4f, 0.0f};
    // The second argument says whether the message came from the server; otherwise it is refused
    // and no choice is recorded.
    EXPECT_FALSE(w.ReceiveWeather(m, false, 0));
    EXPECT_FALSE(w.HasChosen());
    TWeatherMessage bad = m;
    bad.rain = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(w.ReceiveWeather(bad, true, 0));
    bad.rain = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(w.ReceiveWeather(bad, true, 0));
    EXPECT_TRUE(w.ReceiveWeather(m, true, 0));
    EXPECT_EQ(w.GetCloudiness(), 1.0f);
    EXPECT_EQ(w.GetRainTarget(), 0.0f);
    EXPECT_FLOAT_EQ(w.GetSnowTarget(), 0.3f);
    EXPECT_FLOAT_EQ(w.GetTimeOfDay(), 43200.0f);
}

// The Atmospheric entries refer by name to the Rain and Snow entries above them. NoAtmospherics
// points to rain with a PPS of 0, so clear weather is an entry to be set like the others.
const char* kTable = R"(<Data>
  <Atmospheric_Description name="R" kind="Rain"><PPS value="900"/></Atmospheric_Description>
  <Atmospheric_Description name="S" kind="Snow"><PPS value="900"/></Atmospheric_Description>
  <Atmospheric_Description name="R0" kind="Rain"><PPS value="0"/></Atmospheric_Description>
  <Atmospheric_Description name="SistemaLluviaDensa" kind="Atmospheric"><Rain value="R"/></Atmospheric_Description>
  <Atmospheric_Description name="NieveDensa" kind="Atmospheric"><Snow value="S"/></Atmospheric_Description>
  <Atmospheric_Description name="NoAtmospherics" kind="Atmospheric"><Rain value="R0"/></Atmospheric_Description>
</Data>)";

class RTSWeatherFrames : public ::testing::Test {
protected:
    void SetUp() override {
        // Starts from a new manager, without descriptions or a count of sets left by another test.
        Shared::CAtmosphericManager::ReleaseInstance();
        atm = Shared::CAtmosphericManager::GetInstancePtr();
        ASSERT_TRUE(atm->ParseBuffer(kTable, std::strlen(kTable), "test", 0));
    }
    void TearDown() override { Shared::CAtmosphericManager::ReleaseInstance(); }
    Shared::CAtmosphericManager* atm = nullptr;
};

// The choice sets a target and the ticks bring the rain in, so a minute is played in 33 ms steps
// to find the first tick with dense rain.
TEST_F(RTSWeatherFrames, ChoiceFiveRainsWithinAMinute) {
    GetGameRandomizer().SetState(9, 8, 7);
    RTSWeatherBattleClock clock;
    CRTSWeather w;
    w.ChooseClimate(Inputs("Mediterranean", true, 5), 1000);
    std::uint32_t firstRain = 0;
    for (std::uint32_t t = 1000; t <= 61000; t += 33) {
        w.Tick(t);
        // Zero stands for not yet seen, which works because the clock starts at 1000.
        if (!firstRain && atm->GetLastAtmosphere() == "SistemaLluviaDensa") firstRain = t;
    }
    ASSERT_NE(firstRain, 0u);
    EXPECT_LT(firstRain, 61000u);
    EXPECT_TRUE(w.GetAtmosphericsOn());
    EXPECT_GT(w.GetRain(), 0.1f);
}

// Clear weather must be set once as the rain goes, not again on every tick that follows.
TEST_F(RTSWeatherFrames, ClearWeatherAppliedOnceAfterRain) {
    // A host's message of heavy rain, then one of clear skies, while the battle runs.
    RTSWeatherBattleClock clock;
    CRTSWeather w;
    ASSERT_TRUE(w.ReceiveWeather({0.5f, 0.5f, 0.8f, 0.0f, 0.5f, 0.0f}, true, 0));
    // Thirty seconds is a whole blend, so the rain has come in before the second message.
    for (std::uint32_t t = 0; t <= 30000; t += 500) w.Tick(t);
    ASSERT_TRUE(w.GetAtmosphericsOn());
    ASSERT_TRUE(w.ReceiveWeather({0.5f, 0.5f, 0.0f, 0.0f, 0.5f, 0.0f}, true, 30000));
    int clears = 0;
    int before = atm->GetSetCount();
    std::string last;
    for (std::uint32_t t = 30000; t <= 60000; t += 500) {
        w.Tick(t);
        // The manager counts the sets it is given, so a repeated clear shows up here even though
        // the name stays the same.
        if (atm->GetSetCount() != before) {
            before = atm->GetSetCount();
            if (atm->GetLastAtmosphere() == "NoAtmospherics") ++clears;
        }
    }
    EXPECT_EQ(clears, 1);
    EXPECT_FALSE(w.GetAtmosphericsOn());
}

TEST(RTSWeatherMessage, BeforePlayAppliesAtOnceDuringPlayOnlyRetargets) {
    CRTSWeather w;
    {
        RTSWeatherBattleClock menus(TIME_CONTEXT_MENUS);
        w.SetWeather(TWeatherMessage{0.25f, 0.5f, 0.6f, 0.0f, 0.3f, 0.1f}, 0);
    }
    EXPECT_EQ(w.GetRain(), 0.6f);
    EXPECT_EQ(w.GetFog(), 0.3f);
    EXPECT_EQ(w.GetCloudCount(), 128);
    EXPECT_FLOAT_EQ(w.GetTimeOfDay(), 21600.0f);
    RTSWeatherBattleClock clock;
    w.SetWeather(TWeatherMessage{0.75f, 1.0f, 0.1f, 0.0f, 0.9f, 0.1f}, 5000);
    EXPECT_EQ(w.GetRain(), 0.6f) << "the old target is where the weather stands";
    EXPECT_EQ(w.GetRainTarget(), 0.1f);
    EXPECT_EQ(w.GetFogTarget(), 0.9f);
    EXPECT_FLOAT_EQ(w.GetTimeOfDay(), 21600.0f) << "hour and clouds wait for the next battle";
    EXPECT_EQ(w.GetCloudiness(), 0.5f);
    // No visible change in the first second; then the blend moves.
    EXPECT_FALSE(w.Update(5000));
    // Exactly 1000 ms after the message still counts as the first second; one more millisecond
    // shows a change.
    EXPECT_FALSE(w.Update(6000));
    EXPECT_TRUE(w.Update(6001));
    EXPECT_TRUE(w.Update(20000));
    // 15 s into a blend of 30 s is half way: 0.6 x 0.5 + 0.1 x 0.5 = 0.35.
    EXPECT_FLOAT_EQ(w.GetRain(), 0.6f * (1.0f - 15000.0f / 30000.0f) + 0.1f * (15000.0f / 30000.0f));
}

// When a blend ends, the server draws new targets and sends them. The test replays the draws on a
// second generator with the same start state, so the expected targets are exact.
TEST(RTSWeatherBlend, ServerDrawsTargetsFourToOneAndSendsThem) {
    RTSWeatherBattleClock clock;
    CRTSWeather w;
    // The sender's lambda captures nothing, so the list is static and has to be emptied first.
    static std::vector<TWeatherMessage> sent;
    sent.clear();
    CRTSWeather::SetWeatherSender([](const TWeatherMessage& m) { sent.push_back(m); });
    w.SetNetworkRole(true, true);
    // The draws replayed below run up to twice these levels: 0.2 gives the limit 0.4 for snow, 0.3
    // gives 0.6 for fog.
    w.SetLevels(0.4f, 0.2f, 0.3f, 0.0f);
    w.SetWeather(TWeatherMessage{0.5f, 0.5f, 0.2f, 0.1f, 0.5f, 0.0f}, 0);  // targets
    EXPECT_FALSE(w.Update(0)) << "a new blend shows nothing yet";
    // Stops at 29000, one step short of the end. These updates must draw nothing, or the replay
    // would be out of step.
    for (std::uint32_t t = 0; t < 30000; t += 1000) w.Update(t);
    const float rain = w.GetRain(), snow = w.GetSnow(), fog = w.GetFog();
    // The weather's own generator as it stands, to replay its draws.
    CRandomizer replay(0x5EA50u, 0x1234567u, 0x89ABCDEu);
    ASSERT_TRUE(w.Update(30000));
    EXPECT_EQ(w.GetRain(), 0.2f) << "rain reaches its target and keeps it a blend";
    EXPECT_EQ(w.GetRainTarget(), 0.2f);
    EXPECT_EQ(w.GetSnow(), 0.1f);
    // Snow is drawn before fog; the replay has to keep that order to get the same numbers.
    const float rs = std::clamp(replay.GetRandomFloat(0.0f, 0.4f), 0.0f, 1.0f);
    const float rf = std::clamp(replay.GetRandomFloat(0.0f, 0.6f), 0.0f, 1.0f);
    // Four parts of the old target to one of the draw: snow is 0.08 plus a fifth of a draw up to
    // 0.4, so it lies between 0.08 and 0.16.
    EXPECT_FLOAT_EQ(w.GetSnowTarget(), (4.0f * 0.1f + rs) / 5.0f);
    EXPECT_FLOAT_EQ(w.GetFogTarget(), (4.0f * 0.5f + rf) / 5.0f);
    (void)rain, (void)snow, (void)fog;
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].rain, w.GetRainTarget());
    EXPECT_EQ(sent[0].overcast, w.GetFogTarget());
    EXPECT_EQ(sent[0].cloudiness, w.GetCloudiness());
    // The sender belongs to the class, not to this object, so it would go on receiving messages
    // from later tests.
    CRTSWeather::SetWeatherSender(nullptr);
}

// A client whose blend has run out draws no targets of its own. It reports a change on every
// update and holds the last targets until the server sends new ones.
TEST(RTSWeatherBlend, ClientWaitsForTheServerEveryFrame) {
    RTSWeatherBattleClock clock;
    CRTSWeather w;
    w.SetNetworkRole(true, false);
    w.SetWeather(TWeatherMessage{0.5f, 0.5f, 0.2f, 0.1f, 0.5f, 0.0f}, 0);
    w.Update(0);
    // Starts where the 30 s blend ends and goes on for three more seconds in steps of 100 ms.
    for (std::uint32_t t = 30000; t < 33000; t += 100) {
        EXPECT_TRUE(w.Update(t));
        EXPECT_EQ(w.GetRainTarget(), 0.2f);
    }
    EXPECT_TRUE(w.GetSentMessages().empty());
}

}  // namespace
