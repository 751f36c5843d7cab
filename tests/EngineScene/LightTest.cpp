// Directional lights and the three light slots: the device's active-light list, the scene's
// light list, processor lighting, the slots' set-ups and what the shader programs are given.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "../EngineRender/VideoTestSupport.h"
#include "Engine/Scene/Light.h"
#include "Engine/Scene/LightSlots.h"
#include "LogCapture.h"

namespace {

using testsupport::LogCapture;

// Checks directional lights on their own, in the device's active list and the scene's list, and as
// the contents of SceneLightSlots. The fixture opens a device and installs its own scene list
// through an accessor, which is how a light finds the list it joins. Activating a slot clears the
// device list, writes the slot's ambient and then enables its lights, and the shader data is read
// back from the first light in that list. The accessor, the list pointer and the global sun are
// process-wide, so TearDown resets them for the next test.
CSceneLightList* g_testList = nullptr;
// The accessor is a plain function pointer and cannot carry the fixture, hence the global it
// reads.
CSceneLightList* TestList() { return g_testList; }

// The caller owns the result. Both colours are white and the intensity is 1, so a test that uses
// this varies the direction alone.
CLuzDir* NewWhiteSun(const vector3<float>& direction = {0, -1, 0}) {
    return new CLuzDir({1, 1, 1}, {1, 1, 1}, direction, 1.0f);
}

class LightTest : public videotest::VideoTest {
protected:
    // The list pointer is set before the accessor is installed, so the accessor never returns a
    // stale pointer. A failed Create is a fatal assertion, which keeps the test body from running
    // without a device.
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_TRUE(Create(true, 800, 600));
        g_testList = &sceneLights;
        SetSceneLightListAccessor(&TestList);
    }
    // Lights held by a test body are gone by now, so they could still reach the list while being
    // destroyed. The sun goes back to straight down at intensity 1 because some tests publish
    // another one.
    void TearDown() override {
        SetSceneLightListAccessor(nullptr);
        g_testList = nullptr;
        SetGlobalSunDirection({0, -1, 0}, 1.0f);
        VideoTest::TearDown();
    }
    std::size_t DeviceLights() const { return video->GetLights().size(); }
    const float* Ambient() const { return video->GetShaderColor(); }

    CSceneLightList sceneLights;
};

TEST_F(LightTest, DirectionalLightIsClassTenAndNormalisesItsDirection) {
    std::unique_ptr<CLuzDir> light(NewWhiteSun({0, -2, 0}));
    EXPECT_EQ(light->GetObjectType(), OBJ_LIGHT_DIR);
    EXPECT_EQ(light->GetObjectType(), 10);
    EXPECT_EQ(light->GetDirection(), (vector3<float>{0, -1, 0}));
    // Length 5, so the stored direction is (3/5, 0, 4/5).
    light->SetDirection(3, 0, 4);
    EXPECT_FLOAT_EQ(light->GetDirection().x, 0.6f);
    EXPECT_FLOAT_EQ(light->GetDirection().z, 0.8f);
    EXPECT_FALSE(light->IsEnabled());
}

TEST_F(LightTest, ZeroDirectionIsRefusedWithALogLine) {
    LogCapture log;
    // The constructor has no earlier direction to keep, so a zero vector falls back to straight
    // down. The setter below keeps the last good direction instead.
    std::unique_ptr<CLuzDir> light(NewWhiteSun({0, 0, 0}));
    EXPECT_EQ(light->GetDirection(), (vector3<float>{0, -1, 0}));
    light->SetDirection(1, 0, 0);
    light->SetDirection(0, 0, 0);
    EXPECT_EQ(light->GetDirection(), (vector3<float>{1, 0, 0})) << "the old direction stays";
    // One line from the constructor and one from the setter; the valid (1, 0, 0) logs nothing.
    EXPECT_EQ(log.Count("Direccion de luz nula"), 2u);
}

// The amount added is diffuse times the dot product of the normal and the reversed direction,
// times 255, truncated: 0.5 gives 127.5 and so 127. A negative dot product adds nothing. Sums are
// not clamped, so 10 + 255 stays 265, and the normal is used at the length given.
TEST_F(LightTest, AccumulateLightingAddsTheFacingDiffuse) {
    const struct Case {
        const char* name;
        vector3<float> direction, diffuse, normal;
        int start, red, green, blue;
    } cases[] = {
        {"facing the light", {0, -1, 0}, {1, 0.5f, 0}, {0, 1, 0}, 0, 255, 127, 0},
        {"facing away", {0, -1, 0}, {1, 0.5f, 0}, {0, -1, 0}, 0, 0, 0, 0},
        {"edge on", {0, -1, 0}, {1, 1, 1}, {1, 0, 0}, 0, 0, 0, 0},
        {"adds to what is there", {0, -1, 0}, {1, 1, 1}, {0, 1, 0}, 10, 265, 265, 265},
        {"slanted, truncated", {0, -1, 0}, {1, 1, 1}, {0, 0.5f, 0}, 0, 127, 127, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Intensity 0.25 still gives the full 255 in the first case: this calculation does not
        // scale by it.
        CLuzDir light(c.diffuse, {0, 0, 0}, c.direction, 0.25f);
        int r = c.start, g = c.start, b = c.start;
        light.AccumulateLighting(c.normal, r, g, b);
        EXPECT_EQ(r, c.red);
        EXPECT_EQ(g, c.green);
        EXPECT_EQ(b, c.blue);
    }
}

TEST_F(LightTest, EnableTwiceAddsOnceAndDisableOfADisabledLightChangesNothing) {
    std::unique_ptr<CLuzDir> light(NewWhiteSun());
    // Disabling a light that is already off counts as success, so callers need not test IsEnabled
    // first.
    EXPECT_TRUE(light->Disable());
    EXPECT_EQ(DeviceLights(), 0u);
    EXPECT_TRUE(light->Enable());
    EXPECT_TRUE(light->Enable());
    ASSERT_EQ(DeviceLights(), 1u);
    // The device list holds the device's own light objects; FromVideoLight leads back to the light
    // that owns the entry.
    EXPECT_EQ(CLuzBase::FromVideoLight(video->GetLights()[0]), light.get());
    EXPECT_TRUE(light->Disable());
    EXPECT_FALSE(light->IsEnabled());
    EXPECT_EQ(DeviceLights(), 0u);
}

TEST_F(LightTest, DisableAllLightsTurnsEveryLightOff) {
    std::unique_ptr<CLuzDir> a(NewWhiteSun()), b(NewWhiteSun());
    a->Enable();
    b->Enable();
    ASSERT_EQ(DeviceLights(), 2u);
    // The call goes to the device, not to the lights, yet both must report themselves disabled
    // afterwards.
    video->DisableAllLights();
    EXPECT_EQ(DeviceLights(), 0u);
    EXPECT_FALSE(a->IsEnabled());
    EXPECT_FALSE(b->IsEnabled());
}

TEST_F(LightTest, SceneRegistrationIsIndependentOfEnabling) {
    std::unique_ptr<CLuzDir> light(NewWhiteSun());
    EXPECT_TRUE(light->AddToScene());
    EXPECT_TRUE(light->AddToScene());
    EXPECT_EQ(sceneLights.GetLights().size(), 1u) << "added once";
    EXPECT_EQ(DeviceLights(), 0u);
    EXPECT_TRUE(light->RemoveFromScene());
    EXPECT_FALSE(sceneLights.HasLight(light.get()));
    EXPECT_TRUE(light->RemoveFromScene()) << "a light the scene lacks";

    // Without an accessor both calls report failure, unlike the removal of an absent light above,
    // which succeeds.
    SetSceneLightListAccessor(nullptr);
    EXPECT_FALSE(light->AddToScene()) << "no scene";
    EXPECT_FALSE(light->RemoveFromScene());
    EXPECT_TRUE(sceneLights.GetLights().empty());
}

TEST_F(LightTest, DestroyedLightLeavesTheSceneAndTheDeviceList) {
    // A raw pointer, because the light has to die in the middle of the test while both lists still
    // refer to it.
    CLuzDir* light = NewWhiteSun();
    light->AddToScene();
    light->Enable();
    std::unique_ptr<CLuzDir> other(NewWhiteSun());
    other->AddToScene();
    delete light;
    EXPECT_EQ(sceneLights.GetLights().size(), 1u);
    EXPECT_EQ(DeviceLights(), 0u) << "no dangling light in the device list";
    // Clearing the list must not delete the lights: the unique_ptr still owns this one.
    sceneLights.RemoveAllLights();
    EXPECT_TRUE(sceneLights.GetLights().empty());
}

TEST_F(LightTest, RemoveAllLightsEmptiesAListThatIsNotTheCurrentScenes) {
    // The accessor does not return this list, so emptying it must work on the list itself and not
    // go through the scene the lights would look up.
    CSceneLightList other;
    std::unique_ptr<CLuzDir> light(NewWhiteSun());
    other.AddLight(light.get());
    other.RemoveAllLights();
    EXPECT_TRUE(other.GetLights().empty());
}

TEST_F(LightTest, SlotsStartWithAGreyAmbientAndAWhiteSun) {
    SceneLightSlots slots;
    EXPECT_EQ(slots.m_currentSlot, 0);
    // The default direction is (1, -1, 1) at unit length, so each component has size 1/sqrt(3),
    // about 0.577.
    const float k = 1.0f / std::sqrt(3.0f);
    for (int slot = 0; slot < SceneLightSlots::kSlotCount; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(slots.GetAmbient(slot), (vector3<float>{0.75f, 0.75f, 0.75f}));
        const CLuzDir* light = slots.GetLight(slot);
        ASSERT_NE(light, nullptr);
        EXPECT_EQ(light->GetDiffuse(), (vector3<float>{1, 1, 1}));
        // The starting second colour is full white. It becomes a fraction of the diffuse only once
        // SetLightColour is called.
        EXPECT_EQ(light->GetSecondColour(), (vector3<float>{1, 1, 1}));
        EXPECT_FLOAT_EQ(light->GetIntensity(), 1.0f);
        EXPECT_NEAR(light->GetDirection().x, k, 1e-6f);
        EXPECT_NEAR(light->GetDirection().y, -k, 1e-6f);
        EXPECT_NEAR(light->GetDirection().z, k, 1e-6f);
        EXPECT_EQ(slots.GetSecondLight(slot), nullptr);
    }
}

TEST_F(LightTest, ActivateSwitchesTheDeviceLightsAndAmbient) {
    SceneLightSlots slots;
    slots.SetAmbient({0.1f, 0.2f, 0.3f}, 1);
    slots.SetAmbient({0.4f, 0.5f, 0.6f}, 2);
    // The slot takes ownership of the second light, which is why slot 2 expects two device lights
    // below.
    slots.SetSecondLight(2, std::unique_ptr<CLuzBase>(NewWhiteSun()));
    // Belongs to no slot, so it shows that Activate clears the whole device list and not just the
    // lights of other slots.
    std::unique_ptr<CLuzDir> stray(NewWhiteSun());
    stray->Enable();

    // The rows run in order on the same slots, each starting from the state the last one left. The
    // skipEnable row still writes the ambient but leaves the device without lights, and the row
    // after it shows that lights come back.
    const struct Case {
        int slot;
        bool skipEnable;
        vector3<float> ambient;
        std::size_t lights;
    } cases[] = {
        {1, false, {0.1f, 0.2f, 0.3f}, 1},
        {2, false, {0.4f, 0.5f, 0.6f}, 2},
        {0, false, {0.75f, 0.75f, 0.75f}, 1},
        {2, true, {0.4f, 0.5f, 0.6f}, 0},
        {1, false, {0.1f, 0.2f, 0.3f}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << " skip " << c.skipEnable);
        // Choosing a slot is a plain assignment; the device does not change until Activate.
        slots.m_currentSlot = c.slot;
        EXPECT_TRUE(slots.Activate(c.skipEnable));
        EXPECT_FALSE(stray->IsEnabled()) << "every earlier light is off";
        ASSERT_EQ(DeviceLights(), c.lights);
        if (c.lights > 0) {
            // The slot's main light has to come first, since the shader data is taken from the
            // first device light.
            EXPECT_EQ(CLuzBase::FromVideoLight(video->GetLights()[0]), slots.GetLight(c.slot));
        }
        if (c.lights > 1) {
            EXPECT_EQ(CLuzBase::FromVideoLight(video->GetLights()[1]), slots.GetSecondLight(c.slot));
        }
        for (int other = 0; other < 3; ++other) {
            if (other != c.slot) {
                EXPECT_FALSE(slots.GetLight(other)->IsEnabled()) << other;
            }
        }
        EXPECT_FLOAT_EQ(Ambient()[0], c.ambient.x);
        EXPECT_FLOAT_EQ(Ambient()[1], c.ambient.y);
        EXPECT_FLOAT_EQ(Ambient()[2], c.ambient.z);
        EXPECT_FLOAT_EQ(Ambient()[3], 1.0f);
    }
}

// Slot 0 is current while slot 2 is written, yet the device shows slot 2's ambient. The device and
// the current slot can therefore disagree until the next Activate.
TEST_F(LightTest, SetAmbientWritesTheDeviceAtOnceWhateverTheCurrentSlot) {
    SceneLightSlots slots;
    slots.SetAmbient({0.2f, 0.3f, 0.4f}, 2);
    EXPECT_FLOAT_EQ(Ambient()[0], 0.2f);
    EXPECT_FLOAT_EQ(Ambient()[2], 0.4f);
    EXPECT_FLOAT_EQ(Ambient()[3], 1.0f);
    EXPECT_EQ(slots.GetAmbient(0), (vector3<float>{0.75f, 0.75f, 0.75f}));
}

TEST_F(LightTest, SlotSettersReachTheirSlotsLight) {
    SceneLightSlots slots;
    slots.SetLightColour({1, 1, 1}, 1);
    EXPECT_EQ(slots.GetLight(1)->GetDiffuse(), (vector3<float>{1, 1, 1}));
    // SetLightColour derives the second colour as 0.5625 of the diffuse: 0.8 gives 0.45 and 0.4
    // gives 0.225.
    EXPECT_EQ(slots.GetLight(1)->GetSecondColour(), (vector3<float>{0.5625f, 0.5625f, 0.5625f}));
    slots.SetLightColour({0.8f, 0.4f, 0.0f}, 2);
    EXPECT_FLOAT_EQ(slots.GetLight(2)->GetSecondColour().x, 0.45f);
    EXPECT_FLOAT_EQ(slots.GetLight(2)->GetSecondColour().y, 0.225f);
    slots.SetLightIntensity(0.3f, 2);
    EXPECT_FLOAT_EQ(slots.GetLight(2)->GetIntensity(), 0.3f);
    EXPECT_FLOAT_EQ(slots.GetLight(0)->GetIntensity(), 1.0f);

    // 0.6 differs from slot 1's own intensity of 1, so the last check can tell which of the two is
    // published with the direction.
    SetGlobalSunDirection({0, -1, 0}, 0.6f);
    // The last argument decides whether the direction also becomes the global sun; the slot's
    // light is normalised and updated either way.
    slots.SetLightDirection({0, 0, 5}, 1, false);
    EXPECT_EQ(slots.GetLight(1)->GetDirection(), (vector3<float>{0, 0, 1}));
    EXPECT_EQ(GetGlobalSunDirection(), (vector3<float>{0, -1, 0})) << "not published";
    slots.m_currentSlot = 1;
    EXPECT_EQ(slots.GetCurrentLightDirection(), (vector3<float>{0, 0, 1}));
    slots.SetLightDirection({2, 0, 0}, 1, true);
    EXPECT_EQ(GetGlobalSunDirection(), (vector3<float>{1, 0, 0}));
    EXPECT_FLOAT_EQ(GetGlobalSunIntensity(), 0.6f) << "the global intensity goes with it";
}

TEST_F(LightTest, BadSlotIndexIsLoggedAndChangesNothing) {
    LogCapture log;
    SceneLightSlots slots;
    slots.SetLightColour({0, 0, 0}, 3);
    slots.SetAmbient({0, 0, 0}, -1);
    EXPECT_EQ(slots.GetAmbient(7), (vector3<float>{0, 0, 0}));
    slots.m_currentSlot = 5;
    EXPECT_FALSE(slots.Activate(false));
    EXPECT_EQ(slots.GetCurrentLight(), nullptr);
    EXPECT_EQ(slots.GetCurrentLightDirection(), (vector3<float>{0, 0, 0}));
    // Starts from a sideways sun so that the straight-down fallback is seen as a real write.
    SetGlobalSunDirection({1, 0, 0}, 1.0f);
    slots.PublishSunDirection();
    EXPECT_EQ(GetGlobalSunDirection(), (vector3<float>{0, -1, 0})) << "no sun publishes straight down";
    EXPECT_EQ(DeviceLights(), 0u);
    // Seven calls above meet a bad index. The check is a lower bound and does not fix the number
    // of lines per call.
    EXPECT_GE(log.Count("out of range"), 6u);
}

TEST_F(LightTest, DestroyingTheSlotsTurnsTheDeviceLightsOff) {
    std::unique_ptr<CLuzDir> stray(NewWhiteSun());
    {
        SceneLightSlots slots;
        slots.m_currentSlot = 2;
        slots.Activate(false);
        // Enabled after Activate, which would have switched it off. The slots' destructor must
        // clear this foreign light as well as its own.
        stray->Enable();
        ASSERT_EQ(DeviceLights(), 2u);
    }
    EXPECT_EQ(DeviceLights(), 0u);
    EXPECT_FALSE(stray->IsEnabled());
}

// The light side of the shader environment: the first device light, which after an activation
// is the current slot's sun.
TEST_F(LightTest, ShaderLightIsTheFirstDeviceLight) {
    T_ShaderLight light;
    EXPECT_FALSE(FillShaderLightFromDevice(light)) << "no light enabled";
    SceneLightSlots slots;
    slots.SetLightColour({0.8f, 0.6f, 0.4f}, 1);
    slots.SetLightDirection({0, -3, 4}, 1, false);
    slots.SetLightIntensity(0.5f, 1);
    slots.m_currentSlot = 1;
    slots.Activate(false);
    ASSERT_TRUE(FillShaderLightFromDevice(light));
    // In order: the diffuse, the second colour at 0.5625 of it, (0, -3, 4) divided by its length
    // 5, and the intensity.
    const float expected[10] = {0.8f, 0.6f, 0.4f, 0.45f, 0.3375f, 0.225f, 0.0f, -0.6f, 0.8f, 0.5f};
    const float got[10] = {light.a[0], light.a[1], light.a[2], light.b[0], light.b[1],
                           light.b[2], light.c[0], light.c[1], light.c[2], light.scalar};
    for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(got[i], expected[i]) << i;
    T_ShaderLight fromSlot;
    ASSERT_TRUE(slots.FillShaderLight(fromSlot));
    // Compares bytes, so the slot's route and the device's route must agree exactly, not just
    // within rounding.
    EXPECT_EQ(0, std::memcmp(&fromSlot, &light, sizeof light));
    // The slot still has its light, but the device list is now empty, and that list is what the
    // fill reads.
    slots.Activate(true);
    EXPECT_FALSE(FillShaderLightFromDevice(light)) << "lights skipped";
}

}  // namespace
