// The time of day: light, colours, fog, water and sky by the hour; the weather's fog over it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "Config/Config.h"
#include "Rts/RTSWeather.h"
#include "Rts/TimeOfDay.h"
#include "Services/GameTimer.h"

namespace {

// Checks what the time of day derives from an hour, and how the weather's fog then changes it.
// SetHour on the one shared CRTSTimeOfDay works out light, ambient, fog, water and sky together,
// and the tests read them back through its getters. The fog range also depends on FAR_PLANE in the
// shared configuration, so a test that cares about the range sets the plane before the hour.
// ApplyFog comes last, as it writes over the fog that the hour left. The fixture puts the shared
// state back after each test.
constexpr const char* kDayNightSky = "Data\\Summer\\SkyNoche\\Sky.e3D";
constexpr const char* kDayDawnSky = "Data\\Summer\\SkyAmanecer\\Sky.e3D";
constexpr const char* kDayNoonSky = "Data\\Summer\\Sky\\Sky.e3D";

// No "-0.000" for a value that rounds to zero.
double DayPrintable(float v) { return std::fabs(v) < 0.0005f ? 0.0 : double(v); }

class TimeOfDayFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Weather messages apply at once before the battle clock runs.
        previousContext = GetTimeContext();
        // FAR_PLANE is kept here because several tests overwrite it in the shared configuration.
        SetTimeContext(TIME_CONTEXT_MENUS); farPlane = C_Config::GetInstancePtr()->FAR_PLANE; }
    // The far plane goes back before the hour is set, because SetHour computes the fog range from
    // it. The other way round, the noon state left for later tests would carry the range of this
    // test's plane.
    void TearDown() override {
        SetTimeContext(previousContext);
        C_Config::GetInstancePtr()->FAR_PLANE = farPlane;
        CRTSTimeOfDay::Get().SetHour(12.0f);
    }
    // Compares each component on its own. Callers widen the tolerance where the expected value
    // rests on the sine or cosine of the sun's angle.
    static void DayExpectVector(const vector3<float>& v, float x, float y, float z, float tolerance = 1e-5f) {
        EXPECT_NEAR(v.x, x, tolerance);
        EXPECT_NEAR(v.y, y, tolerance);
        EXPECT_NEAR(v.z, z, tolerance);
    }
    float farPlane = 0.0f;
    int previousContext = 0;
};

TEST_F(TimeOfDayFixture, BadHoursAreMidnightWithTheNightSky) {
    CRTSTimeOfDay& day = CRTSTimeOfDay::Get();
    // NAN is false in every ordered comparison, so a plain test for below 0 or from 24 up would
    // let it through. It needs its own path to midnight.
    for (float hour : {24.0f, -1.0f, 0.0f, NAN}) {
        // Noon first, so that each bad hour has to bring about the change to midnight. Otherwise a
        // SetHour that ignored the value would still pass from the second round on.
        day.SetHour(12.0f);
        day.SetHour(hour);
        EXPECT_EQ(day.GetHour(), 0.0f) << hour;
        EXPECT_EQ(day.GetSunAngle(), 0.0f);
        EXPECT_STREQ(day.GetSkyModel(), kDayNightSky);
        EXPECT_STREQ(day.GetSkyFolder(), "Data\\Summer\\SkyNoche\\");
        EXPECT_FALSE(day.IsSunFlareOn());
        EXPECT_TRUE(day.IsNight());
        DayExpectVector(day.GetLightColour(0), 0.245f, 0.245f, 0.75f);
        DayExpectVector(day.GetAmbient(2), 49.0f / 255.0f, 48.0f / 255.0f, 66.0f / 255.0f);
        // The night fog takes slot 2's light (red and green held at 0.8 only when above).
        DayExpectVector(day.GetFog().colour, 198.0f / 255.0f, 195.0f / 255.0f, 214.0f / 255.0f);
    }
}

TEST_F(TimeOfDayFixture, NoonLightsFromAboveWithTheDaySky) {
    CRTSTimeOfDay& day = CRTSTimeOfDay::Get();
    day.SetHour(12.0f);
    // Length of (-1, -1.5, 0), about 1.803, which scales the noon direction to (-0.555, -0.832,
    // 0).
    const float l = std::sqrt(1.0f + 2.25f);
    DayExpectVector(day.GetLightDirection(), -1.0f / l, -1.5f / l, 0.0f);
    EXPECT_FLOAT_EQ(day.GetSunPosition().y, 1200.0f);
    // 6800 / 1.803 is about 3772. The sun stands on the positive x side while its light travels
    // towards negative x.
    EXPECT_NEAR(day.GetSunPosition().x, 6800.0f / l, 0.05f);
    EXPECT_EQ(day.GetTwilight(), 0.0f);
    EXPECT_STREQ(day.GetSkyModel(), kDayNoonSky);
    EXPECT_TRUE(day.IsSunFlareOn());
    EXPECT_FALSE(day.IsNight());
    DayExpectVector(day.GetLightColour(1), 0.9f, 0.8f, 0.75f);
    // Slot 0 is slot 1 made 1.2 times brighter: 0.6 * 1.2 = 0.72, 0.65 * 1.2 = 0.78, 0.7 * 1.2 =
    // 0.84.
    DayExpectVector(day.GetAmbient(0), 0.72f, 0.78f, 0.84f);
    DayExpectVector(day.GetAmbient(1), 0.6f, 0.65f, 0.7f);
    DayExpectVector(day.GetWaterColour(), 0.27941176f, 0.5352941f, 0.38235295f);
    EXPECT_EQ(day.GetWaterFactor(), 0.05f);
}

TEST_F(TimeOfDayFixture, SixOClockIsTwilightAtDuskColoursUnderTheDawnSky) {
    CRTSTimeOfDay& day = CRTSTimeOfDay::Get();
    day.SetHour(6.0f);
    // The light runs level along z at six, with no downward part.
    DayExpectVector(day.GetLightDirection(), 0.0f, 0.0f, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(day.GetTwilight(), 1.0f);
    EXPECT_STREQ(day.GetSkyModel(), kDayDawnSky);
    DayExpectVector(day.GetLightColour(0), 1.0f, 0.3f, 0.0f, 1e-4f);
    DayExpectVector(day.GetLightColour(2), 245.0f / 255.0f, 162.0f / 255.0f, 102.0f / 255.0f, 1e-4f);
    // Five o'clock: the sun is low enough for night colours, and early enough for the night sky.
    day.SetHour(5.0f);
    EXPECT_TRUE(day.IsNight());
    EXPECT_STREQ(day.GetSkyModel(), kDayNightSky);
}

TEST_F(TimeOfDayFixture, FogRangeFollowsTheFarPlane) {
    struct DayFogCase { float farPlane, start, end; };
    // For 6000 and 3200 the fog starts at nine tenths of the far plane and ends on it: 0.9 * 6000
    // = 5400. A plane of 5000 gets 500 to 8000 instead, so its fog begins early and is not yet
    // full at the plane.
    const DayFogCase cases[] = {{5000.0f, 500.0f, 8000.0f}, {6000.0f, 5400.0f, 6000.0f}, {3200.0f, 2880.0f, 3200.0f}};
    for (const auto& c : cases) {
        C_Config::GetInstancePtr()->FAR_PLANE = c.farPlane;
        // The new plane shows in the fog only after an hour is set.
        CRTSTimeOfDay::Get().SetHour(10.0f);
        EXPECT_FLOAT_EQ(CRTSTimeOfDay::Get().GetFog().start, c.start) << c.farPlane;
        EXPECT_FLOAT_EQ(CRTSTimeOfDay::Get().GetFog().end, c.end) << c.farPlane;
    }
}

TEST_F(TimeOfDayFixture, ThickFogClosesInToThreeHundredAndHidesTheSun) {
    C_Config::GetInstancePtr()->FAR_PLANE = 5000.0f;
    CRTSTimeOfDay::Get().SetHour(12.0f);
    CRTSWeather w;
    // The first field is the time as a fraction of the day, 0.5 for noon, and the fifth is the
    // fog, here at its full 1.
    w.SetWeather(TWeatherMessage{0.5f, 0.2f, 0.0f, 0.0f, 1.0f, 0.0f}, 0);
    w.ApplyFog();
    const T_RTSFogRecord& fog = CRTSTimeOfDay::Get().GetFog();
    const float nearPlane = w.GetNearPlane();
    // The fog shortens the far plane to 300, and the range reaches past it on both sides. With a
    // near plane of 1 the end would be 300 + 149.5 = 449.5 and the start 1 - 29.9 = -28.9, so even
    // the closest ground is already fogged.
    EXPECT_FLOAT_EQ(fog.end, 300.0f + 0.5f * (300.0f - nearPlane));
    EXPECT_FLOAT_EQ(fog.start, nearPlane - 0.1f * (300.0f - nearPlane));
    EXPECT_EQ(fog.skyFog, 1.0f);
    // A clear noon has the flare on; the fog has to switch it off.
    EXPECT_FALSE(CRTSTimeOfDay::Get().IsSunFlareOn());
    EXPECT_EQ(w.GetRenderOverride(), 0);
    // Thin fog: the far plane scales and the override flips.
    w.SetWeather(TWeatherMessage{0.5f, 0.2f, 0.0f, 0.0f, 0.2f, 0.0f}, 0);
    w.ApplyFog();
    // 5000 * (1 - 0.2) = 4000. The scaling begins again from 5000, not from the 300 of the thick
    // fog before it.
    EXPECT_FLOAT_EQ(CRTSTimeOfDay::Get().GetFog().end, 4000.0f + 0.5f * (4000.0f - nearPlane));
    EXPECT_EQ(w.GetRenderOverride(), 1);
}

// Each hour's light, fog and water as the game computes them, against the recording kept here.
TEST_F(TimeOfDayFixture, GoldenRecordingOfTheHours) {
    // Gives the 500 to 8000 fog range found in each recorded line.
    C_Config::GetInstancePtr()->FAR_PLANE = 5000.0f;
    const char* golden[] = {
        "05 dir(0.241,-0.362,0.900) light0(0.245,0.245,0.750) amb2(0.192,0.188,0.259) fog(500,8000,0.776,0.765,0.839) water(0.279,0.535,0.382) tw(0.912) night",
        "06 dir(0.000,0.000,1.000) light0(1.000,0.300,0.000) amb2(0.733,0.490,0.333) fog(500,8000,0.733,0.490,0.333) water(0.279,0.535,0.382) tw(1.000) dawn",
        "12 dir(-0.555,-0.832,0.000) light0(0.900,0.800,0.750) amb2(0.718,0.741,0.745) fog(500,8000,0.718,0.741,0.745) water(0.279,0.535,0.382) tw(0.000) day",
        "19 dir(0.241,-0.362,-0.900) light0(0.245,0.245,0.750) amb2(0.192,0.188,0.259) fog(500,8000,0.776,0.765,0.839) water(0.279,0.535,0.382) tw(0.912) night",
    };
    // Hours and recorded lines are paired by index, so a new hour needs a new line at the same
    // place and a higher loop bound. The directions follow (cos a, -1.5 * |cos a|, sin a) scaled
    // to length 1, with a at 15 degrees an hour: 5 o'clock gives 75 degrees, (0.259, -0.388,
    // 0.966), and so (0.241, -0.362, 0.900). At 19 only the sign of z differs.
    const float hours[] = {5.0f, 6.0f, 12.0f, 19.0f};
    for (int i = 0; i < 4; ++i) {
        CRTSTimeOfDay& d = CRTSTimeOfDay::Get();
        d.SetHour(hours[i]);
        const auto& v = d.GetLightDirection();
        const auto& l = d.GetLightColour(0);
        const auto& a = d.GetAmbient(2);
        const auto& f = d.GetFog();
        const auto& w = d.GetWaterColour();
        // The std::string on one side makes this compare the text; two plain char pointers would
        // compare addresses.
        const std::string sky = d.GetSkyModel() == std::string(kDayNightSky) ? "night"
                                : d.GetSkyModel() == std::string(kDayDawnSky) ? "dawn" : "day";
        char line[320];
        // Three decimals hide small rounding differences in the floats. Only the direction goes
        // through DayPrintable, as its components can come out as tiny negative values around
        // zero.
        std::snprintf(line, sizeof line,
                      "%02d dir(%.3f,%.3f,%.3f) light0(%.3f,%.3f,%.3f) amb2(%.3f,%.3f,%.3f) fog(%.0f,%.0f,%.3f,%.3f,%.3f) "
                      "water(%.3f,%.3f,%.3f) tw(%.3f) %s",
                      int(hours[i]), DayPrintable(v.x), DayPrintable(v.y), DayPrintable(v.z), l.x, l.y, l.z, a.x, a.y, a.z, f.start, f.end, f.colour.x, f.colour.y,
                      f.colour.z, w.x, w.y, w.z, d.GetTwilight(), sky.c_str());
        EXPECT_EQ(std::string(line), golden[i]);
    }
}

}  // namespace
