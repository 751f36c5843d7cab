// The built-in effects: the slot table, the kind table, and every particle system each kind sets up,
// compared with the layer rows below.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Comun/Randomizer.h"
#include "Engine/Effects/EffectGroup.h"
#include "Engine/Effects/EffectPools.h"
#include "Engine/Effects/ParticleSystem.h"
#include "Engine/Effects/VisualEffectsManager.h"
#include "Engine/Scene/EffectKeeper.h"
#include "Engine/Scene/SceneManager.h"

namespace builtin_fx_test {

using V3 = vector3<float>;

// Smallest scene that gives the effects somewhere to live: the tests need only the effect keeper
// that GetSceneManager()->GetEffectKeeper() hands out. Its Update does nothing, so time passes for
// effects only where a test calls Keeper()->Update itself.
struct KeeperScene : korvex::ISceneManager {
    void Render(unsigned int) override {}
    void Update(unsigned int) override {}
    bool ReleaseDeviceObjects() override { return true; }
    bool RestoreDeviceObjects() override { return true; }
};

class BuiltinEffectsTest : public ::testing::Test {
protected:
    // The scene goes on the stack first because CreateEffect gives -1 when there is no effect
    // keeper. The generator gets the same three seeds before each test, so random layers and the
    // ripple statistics repeat from run to run.
    void SetUp() override {
        ASSERT_TRUE(PushSceneManager(new KeeperScene()));
        GetGlobalRandomizer() = CRandomizer(11, 22, 33);
        manager = CVisualEffectsManager::GetInstancePtr();
        manager->Init();
        // The hook gets one record for each particle system set up, in setup order. It captures
        // the fixture, so TearDown has to remove it before the fixture goes away.
        manager->SetSetupHook([this](const T_EffectSetupRecord& r) { records.push_back(r); });
    }
    void TearDown() override {
        manager->SetSetupHook(nullptr);
        // The gate is shared by the whole process. Without this reset, a ground colour, an effect
        // factor or an "inactive" answer from one test would carry over into the next.
        SetBuiltinEffectsGate({});
        // The manager goes before the scenes are popped, since its slots may still hold groups
        // that are registered with the top scene's keeper.
        CVisualEffectsManager::ReleaseInstance();
        while (!GetSceneManagerStack().empty()) PopSceneManager();
    }
    // Shorthand for CreateEffect with recognisable arguments. Duration -5 asks for the kind's own
    // default, the effect stands at (10, 2, -4), and the fixed vectors are B = (1,1,1), C =
    // (1,0,0) and D = (0,0,1). SlotChoiceAndRefusals checks for these values in the slot.
    std::int32_t Create(std::int32_t slot, std::int32_t kind, std::int32_t duration = -5, float scale = 1.0f,
                        V3 e = {0, 1, 0}, V3 a = {10, 2, -4}) {
        return manager->CreateEffect(slot, kind, a, {1, 1, 1}, {1, 0, 0}, {0, 0, 1}, e, duration, scale, 0, nullptr);
    }
    C_EffectKeeper* Keeper() { return GetSceneManager()->GetEffectKeeper(); }

    CVisualEffectsManager* manager = nullptr;
    // Grows with every build during a test, so a test that looks at records[0] or at the size
    // clears it just before the build it cares about.
    std::vector<T_EffectSetupRecord> records;
};

// ---- The layer rows, as written for each kind (at scale 1; the letters say what scales:
// R radius, V speed, A acceleration, S sizes, T sizes but the first, E the emitter's motion and the
// y of its acceleration direction, U not that y).
constexpr std::int32_t D = -1000;  // the duration argument
// Radians rounded to six decimals. That is close enough because EXPECT_FLOAT_EQ accepts four
// representable steps, and each of these is within two steps of the float nearest to a full or
// half turn.
constexpr float TP = 6.283185f;
constexpr float PI = 3.141593f;

// One expected particle system. The rows fill this aggregate by position, so a field added or
// moved here silently shifts the values in every row unless all the rows change with it.
struct Row {
    // The rate is in particles per second, life and emit are in milliseconds. An emit of D means
    // the layer emits for as long as the duration given to CreateEffect, and any other value is
    // the layer's own and ignores that argument.
    int kind, layer, texture, blend, life, rate, emit;
    float radius;
    V3 dir;  // kE, kC, kD, kNegC: the argument
    float speed, spread;
    V3 accelDir;
    float accel;
    // Start, middle and end size, then the point in the particle's life at which the middle size
    // is reached. The colours below follow the same pattern.
    float s0, s1, s2, sAt;
    // Alpha is the top byte, then red, green and blue: 0x80646464 is a grey at alpha 128 of 255.
    std::uint32_t c0, c1, c2;
    float cAt;
    // Start angle range, spin range and size variation. The one scaleAle value is expected for the
    // start, middle and end variation alike.
    float rot0, rot1, spin0, spin1, scaleAle;
    int lifeAle, particleFlags, systemFlags;
    // True for layers that lie on the plane through the effect's position with E as its normal.
    // ExpectRecord then works out the plane from the arguments, so the row holds no numbers for
    // it.
    bool plane;
    V3 emitterDir;
    float emitterSpeed;
    V3 emitterAccelDir;  // y scales with E
    float emitterAccel;
    // Letters from the legend above. An empty string means that no value follows the scale, and
    // "*" means the numbers have already been multiplied and must not be scaled again.
    const char* scaled;
};

// Markers, not directions: Resolve swaps them for the call's vectors. It looks at x alone, so no
// real direction in a row may have an x of 9, 8, 7 or -7.
const V3 kE{9, 9, 9}, kC{7, 7, 7}, kD{8, 8, 8}, kNegC{-7, -7, -7};
// These stand above kRows because the rows copy them, and objects at namespace scope in one file
// are initialised in the order they are defined.
const V3 Z{0, 0, 0}, UP{0, 1, 0}, DOWN{0, -1, 0};

// Within a kind, rows stand in setup order, because the main test compares record i with row i.
// Kind 8 is only partly listed and kinds 11, 12, 14 and 15 not at all: ExpectedRows builds those.
// Example: kind 9 layer 1 is "RSE", so at scale 2 its radius goes from 0.05 to 0.1, its sizes from
// 0.5, 4, 5 to 1, 8, 10, and its emitter speed from 3.5 to 7.
const Row kRows[] = {
    // kind 0
    {0, 1, 22, 5, 1500, 45, D, 0, kC, 2.5f, 0.1f, kD, 1, 0.5f, 0.8f, 1.2f, 0.5f, 0xff323232, 0x80141414, 0, 0.7f, 0, TP, -1.570796f, 1.570796f, 1.5f, 100, 0, 0, false, Z, 0, Z, 0, ""},
    // kind 1 at ground colour index 2
    {1, 1, 16, 1, 1500, 15, D, 0.8f, UP, 1, 0.8f, DOWN, 0.5f, 0.5f, 3.5f, 7, 0.5f, 0xc824244d, 0x6424244d, 0x0024244d, 0.5f, 0, TP, -PI, PI, 0, 0, 0, 0, false, Z, 0, Z, 0, ""},
    // kind 5 (the group takes 3, 2, 1)
    {5, 1, 12, 3, 100, 300, 50, 0, kC, 8, 0.15f, kD, 1, 0.3f, 0.4f, 0.5f, 0.5f, 0xffffffff, 0x64ff9600, 0, 0.5f, 0, TP, -TP, TP, 0, 0, 0, 0, false, Z, 0, Z, 0, ""},
    {5, 2, 21, 3, 100, 250, 50, 0, kC, 12, 0.05f, kD, 1, 0.15f, 0.25f, 0.45f, 0.5f, 0xffffff80, 0xffff9600, 0, 0.5f, 0, TP, -9.424778f, 9.424778f, 0, 0, 0, 0, false, Z, 0, Z, 0, ""},
    {5, 3, 20, 5, 800, 50, D, 0, kC, 2, 0.1f, kNegC, 1, 1, 1.5f, 3, 0.5f, 0x00040404, 0x00040404, 0, 0.7f, 0, TP, -PI, PI, 0, 0, 0, 0, false, Z, 0, Z, 0, ""},
    // kind 6
    {6, 1, 12, 3, 100, 300, 200, 0, kC, 8, 0.4f, kD, 1, 0.3f, 0.45f, 0.7f, 0.5f, 0xffffffff, 0x64ff9600, 0, 0.5f, 0, TP, -TP, TP, 0, 0, 0, 0, false, Z, 0, Z, 0, ""},
    {6, 2, 21, 3, 100, 250, 50, 0, kC, 12, 0.05f, kD, 1, 0.15f, 0.25f, 0.45f, 0.5f, 0xffffff80, 0xffff9600, 0, 0.5f, 0, TP, -9.424778f, 9.424778f, 0, 0, 0, 0, false, Z, 0, Z, 0, ""},
    {6, 3, 14, 3, 200, 60, 200, 0, kC, 8, 0.15f, Z, 0, 0.1f, 0.5f, 1, 0.3f, 0xffffff80, 0xffff9600, 0, 0.5f, 0, TP, 0, 0, 0, 0, 0, 0, false, Z, 0, Z, 0, ""},
    {6, 4, 20, 5, 800, 50, D, 0, kC, 2, 0.1f, kNegC, 1, 1, 1.5f, 3, 0.5f, 0x00040404, 0x00040404, 0, 0.7f, 0, TP, -PI, PI, 0, 0, 0, 0, false, Z, 0, Z, 0, ""},
    {6, 5, 17, 1, 1000, 40, 300, 0.2f, kC, 2.5f, 0.4f, Z, 0, 1, 2, 4, 0.5f, 0x00646464, 0x80646464, 0x00464646, 0.5f, 0, TP, -2.513274f, 2.513274f, 0, 0, 0, 0, false, UP, 2.5f, {0, 1.5f, 0}, 2.5f, ""},
    // kind 7 (the group takes 2, 1; both carry their particles)
    {7, 1, 12, 3, 50, 300, 50, 0, kC, 4, 0.35f, Z, 0, 0.15f, 0.2f, 0.15f, 0.5f, 0xffffffff, 0x64ff9600, 0, 0.5f, 0, TP, -TP, TP, 0, 0, 0, 1, false, Z, 0, Z, 0, ""},
    {7, 2, 21, 3, 50, 250, 50, 0, kC, 6, 0.05f, Z, 0, 0.07f, 0.12f, 0.22f, 0.5f, 0xffffff80, 0xffff9600, 0, 0.5f, 0, TP, -9.424778f, 9.424778f, 0, 0, 0, 1, false, Z, 0, Z, 0, ""},
    // kinds 24, 31 and 25
    {24, 1, 25, 1, 300, 200, D, 0.8f, Z, 0, 0.4f, Z, 0, 1, 4, 8, 0.5f, 0x0afafafa, 0x28fafafa, 0x01b4b4b4, 0.1f, 0, TP, -PI, PI, 0, 0, 0, 0, false, Z, 0, Z, 0, ""},
    {24, 2, 14, 3, 10, 3000, D, 0, UP, 2, 0, Z, 0, 0.7f, 0.5f, 0.1f, 0.7f, 0x00192355, 0x00192355, 0, 0.5f, 0, TP, -TP, TP, 0, 0, 0, 0, false, Z, 0, Z, 0, ""},
    {31, 1, 25, 1, 3000, 400, D, 0.8f, Z, 0, 0.4f, Z, 0, 1, 2, 4, 0.5f, 0x0afafafa, 0x28fafafa, 0x01b4b4b4, 0.1f, 0, TP, -PI, PI, 0, 0, 0, 0, false, Z, 0, Z, 0, ""},
    {31, 2, 14, 3, 15, 3000, D, 0, UP, 2, 0, Z, 0, 0.2f, 0.1f, 0.05f, 0.5f, 0x00ff2319, 0x00ff2319, 0, 0.5f, 0, TP, -TP, TP, 0, 0, 0, 0, false, Z, 0, Z, 0, ""},
    {25, 1, 25, 1, 800, 2000, D, 0, Z, 0, 0, Z, 0, 0.1f, 0.1f, 0.1f, 0.5f, 0x64fafafa, 0x28fafafa, 0x01b4b4b4, 0.1f, 0, TP, -PI, PI, 0, 0, 0, 0, false, Z, 0, Z, 0, ""},
    // kind 17
    {17, 1, 14, 3, 400, 10, 300, 0.5f, Z, 0, 0, Z, 0, 0.32f, 1.6f, 3.2f, 0.3f, 0xffffff80, 0xffff9600, 0, 0.5f, 0, TP, 0, 0, 0, 0, 0, 0, false, Z, 0, Z, 0, "RS"},
    {17, 2, 18, 1, 1500, 100, 100, 0, UP, 4.8f, 1, DOWN, 3.92f, 0.7f, 0.7f, 0.7f, 0.5f, 0xff646464, 0xff646464, 0x00464646, 0.5f, 0, 0, 0, 0, 0, 0, 1, 0, false, Z, 0, Z, 0, "VAS"},
    {17, 3, 9, 3, 150, 1, 100, 0, Z, 0, 0, Z, 0, 4, 9.6f, 4, 0.3f, 0x00c8c8c8, 0x00c8c8c8, 0, 0.5f, 0, TP, 0, 0, 0, 0, 0, 0, false, Z, 0, Z, 0, "S"},
    // kind 9
    {9, 1, 17, 1, 500, 20, 400, 0.05f, Z, 0, 0.07f, Z, 0, 0.5f, 4, 5, 0.5f, 0xff646464, 0x80646464, 0x00646464, 0.5f, 0, TP, -0.6283185f, 0.6283185f, 0, 0, 0, 0, false, UP, 3.5f, {0, -1.4f, 0}, 3.5f, "RSE"},
    {9, 2, 19, 1, 500, 300, 100, 0.5f, UP, 13, 0.1f, Z, 0, 1, 3, 6, 0.5f, 0xff646464, 0x80646464, 0x00646464, 0.5f, 0, 0, 0, 0, 0, 0, 1, 0, false, Z, 0, Z, 0, "RVS"},
    {9, 3, 17, 1, 800, 20, 300, 0.05f, UP, 7, 0.1f, Z, 0, 0.5f, 4, 7.5f, 0.5f, 0xff646464, 0x80646464, 0x00646464, 0.5f, 0, TP, -2.513274f, 2.513274f, 0, 0, 0, 0, false, UP, 1.5f, UP, 1.5f, "RVSEU"},
    {9, 4, 14, 3, 400, 40, 100, 0.5f, Z, 0, 0, Z, 0, 0.2f, 1.25f, 3.5f, 0.3f, 0xffffff80, 0xffff9600, 0, 0.5f, 0, TP, 0, 0, 0, 0, 0, 0, false, Z, 0, Z, 0, "RS"},
    {9, 5, 14, 3, 400, 30, 100, 0.5f, UP, 8, 0.2f, Z, 0, 0.2f, 1.25f, 3.5f, 0.3f, 0xffffff80, 0xffff9600, 0, 0.5f, 0, TP, 0, 0, 0, 0, 0, 0, false, Z, 0, Z, 0, "RVS"},
    {9, 6, 18, 1, 1000, 400, 100, 0, UP, 12, 1, DOWN, 9.8f, 0.3f, 0.3f, 0.3f, 0.5f, 0xff646464, 0x80646464, 0x00646464, 0.5f, 0, 0, 0, 0, 0, 0, 1, 0, false, Z, 0, Z, 0, "VAS"},
    {9, 7, 9, 3, 150, 1, 100, 0, Z, 0, 0, Z, 0, 5, 12, 5, 0.3f, 0x00c8c8c8, 0x00c8c8c8, 0, 0.5f, 0, TP, 0, 0, 0, 0, 0, 0, false, Z, 0, Z, 0, "S"},
    // kind 16 (and, with larger fire, layers 9 to 14 of kinds 14 and 15)
    {16, 1, 17, 1, 500, 20, 400, 0.05f, Z, 0, 0.07f, Z, 0, 1, 8, 15, 0.5f, 0xff646464, 0x80646464, 0x00464646, 0.5f, 0, TP, -0.6283185f, 0.6283185f, 0, 0, 0, 0, false, Z, 0, Z, 0, "RS"},
    {16, 2, 17, 1, 1000, 20, 300, 0.05f, UP, 5, 0.3f, Z, 0, 1, 8, 15, 0.5f, 0x00646464, 0xff646464, 0x00464646, 0.5f, 0, TP, -2.513274f, 2.513274f, 0, 0, 0, 0, false, Z, 0, Z, 0, "RVS"},
    {16, 3, 14, 3, 400, 50, 300, 0.5f, Z, 0, 0, Z, 0, 0.4f, 3, 6, 0.3f, 0xffffff80, 0xffff9600, 0, 0.5f, 0, TP, 0, 0, 0, 0, 0, 0, false, Z, 0, Z, 0, "RT"},
    {16, 4, 14, 3, 600, 20, 300, 0.5f, UP, 13, 0.2f, Z, 0, 0.4f, 3, 6, 0.3f, 0xffffff80, 0xffff9600, 0, 0.5f, 0, TP, 0, 0, 0, 0, 0, 0, false, Z, 0, Z, 0, "RVS"},
    {16, 5, 18, 1, 1000, 400, 100, 0, UP, 12, 1, DOWN, 9.8f, 0.3f, 0.3f, 0.3f, 0.5f, 0xff646464, 0x80646464, 0x00464646, 0.5f, 0, 0, 0, 0, 0, 0, 1, 0, false, Z, 0, Z, 0, "VAS"},
    {16, 6, 9, 3, 150, 1, 100, 0, Z, 0, 0, Z, 0, 5, 12, 5, 0.3f, 0x00c8c8c8, 0x00c8c8c8, 0, 0.5f, 0, TP, 0, 0, 0, 0, 0, 0, false, Z, 0, Z, 0, "S"},
    // kind 13
    {13, 1, 17, 1, 3000, 70, 600, 6, UP, 7.2f, 0.5f, Z, 0, 3.6f, 18, 24, 0.3f, 0xff646464, 0x80646464, 0x00646464, 0.1f, 0, TP, -0.6283185f, 0.6283185f, 0, 0, 0, 0, false, UP, 8.4f, {0, -1.68f, 0}, 8.4f, "RVSE"},
    {13, 2, 14, 3, 400, 25, 300, 0.6f, Z, 0, 0, Z, 0, 0.672f, 4.2f, 8.4f, 0.3f, 0xffffff80, 0xffff9600, 0, 0.5f, 0, TP, 0, 0, 0, 0, 0, 0, false, Z, 0, Z, 0, "RS"},
    {13, 3, 14, 3, 1200, 5, 700, 0.6f, UP, 9.6f, 0.2f, Z, 0, 0.672f, 4.2f, 16.8f, 0.3f, 0xffffff80, 0xffff9600, 0, 0.5f, 0, 18.84956f, 0, 0, 0, 0, 0, 0, false, Z, 0, Z, 0, "RVS"},
    {13, 4, 9, 3, 150, 1, 100, 0, Z, 0, 0, Z, 0, 6, 48, 6, 0.3f, 0x00c8c8c8, 0x00c8c8c8, 0, 0.5f, 0, TP, 0, 0, 0, 0, 0, 0, false, Z, 0, Z, 0, "S"},
    {13, 5, 11, 1, 700, 1500, 100, 0, UP, 24, 0, Z, 0, 3.6f, 3.6f, 3.6f, 0.5f, 0x32646464, 0x14646464, 0x00646464, 0.5f, 0, TP, -0.6283185f, 0.6283185f, 0, 0, 0, 0, false, Z, 0, Z, 0, "VS"},
    // kind 8, the rows given one by one (layers 1, 10, 11, 24, 25)
    {8, 1, 4, 1, 1000, 80, 500, 1, UP, 10, 0.15f, DOWN, 25, 3, 5, 10, 0.5f, 0x80685b34, 0x80685b34, 0x00685b34, 0.5f, 0, TP, -0.6283185f, 0.6283185f, 0, 0, 0, 0, false, Z, 0, Z, 0, "RVAS"},
    {8, 10, 14, 3, 400, 50, 200, 1.2f, Z, 0, 0, Z, 0, 0.2f, 2.25f, 4.5f, 0.3f, 0x00ffffff, 0x00ff9600, 0, 0.5f, 0, TP, 0, 0, 0, 0, 0, 0, false, Z, 0, Z, 0, "RS"},
    {8, 11, 14, 3, 400, 30, 100, 0.5f, UP, 8, 0.2f, Z, 0, 0.2f, 1.25f, 3.5f, 0.3f, 0x00ffffff, 0x00ff9600, 0, 0.5f, 0, TP, 0, 0, 0, 0, 0, 0, false, Z, 0, Z, 0, "RVS"},
    {8, 24, 9, 3, 150, 1, 100, 0, Z, 0, 0, Z, 0, 5, 12, 5, 0.3f, 0x00c8c8c8, 0x00c8c8c8, 0, 0.5f, 0, TP, 0, 0, 0, 0, 0, 0, false, Z, 0, Z, 0, "S"},
    {8, 25, 11, 1, 300, 1500, 100, 0, UP, 30, 0, Z, 0, 3, 3, 3, 0.5f, 0x19685b34, 0x0a685b34, 0x00685b34, 0.5f, 0, TP, -0.6283185f, 0.6283185f, 0, 0, 0, 0, false, Z, 0, Z, 0, "VS"},
    // kind 2 (first ripple choice; the other is checked apart)
    {2, 1, 15, 3, 2000, 1, D, 0.2f, Z, 0, 0, Z, 0, 0.5f, 3, 5, 0.5f, 0x00787878, 0x003c3c3c, 0, 0.5f, 0, TP, 0, 0, 0, 0, 2, 3, true, Z, 0, Z, 0, ""},
    {2, 2, 13, 3, 1500, 50, D, 0.35f, UP, 1, 0.3f, DOWN, 1, 0.03f, 0.05f, 0.08f, 0.5f, 0x00ffffff, 0x00ffffff, 0, 0.7f, 0, TP, 0, 0, 0, 100, 1, 0, false, Z, 0, Z, 0, ""},
    // kind 3
    {3, 1, 18, 1, 600, 300, 100, 0.5f, UP, 2, 0.5f, DOWN, 9.8f, 0.5f, 0.5f, 0.5f, 0.5f, 0x50ffffff, 0x50ffffff, 0x50ffffff, 0.5f, 0, 0, 0, 0, 0, 0, 1, 0, false, Z, 0, Z, 0, "RVAS"},
    {3, 2, 15, 3, 900, 10, 800, 0.05f, UP, 3, 0.07f, DOWN, 12, 1, 2, 3, 0.5f, 0x004b4b4b, 0x002d2d2d, 0, 0.8f, 0, TP, 0, 0, 0, 0, 0, 0, false, UP, 3.5f, {0, -1.4f, 0}, 3.5f, "RVASE"},
    {3, 3, 10, 3, 2000, 1, 100, 0.2f, Z, 0, 0, Z, 0, 0.5f, 5, 8, 0.5f, 0xff464646, 0xff1e1e1e, 0, 0.5f, 0, TP, 0, 0, 0, 0, 2, 3, true, Z, 0, Z, 0, "RS"},
    {3, 4, 15, 3, 2000, 10, 1000, 0.2f, Z, 0, 0, Z, 0, 0.5f, 3, 6, 0.5f, 0x00464646, 0x00464646, 0, 0.5f, 0, TP, 0, 0, 0, 0, 2, 3, true, Z, 0, Z, 0, "RS"},
    {3, 5, 15, 3, 900, 10, 800, 0.05f, UP, 3, 0.07f, DOWN, 12, 1, 2, 3, 0.5f, 0x004b4b4b, 0x002d2d2d, 0, 0.8f, 0, TP, 0, 0, 0, 0, 0, 0, false, UP, 3.5f, {0, -1.4f, 0}, 3.5f, "RVASE"},
    // kind 4
    {4, 1, 15, 3, 1800, 30, 1500, 0.05f, kE, 7.5f, 0.07f, DOWN, 3.6f, 1, 2, 3, 0.5f, 0x004b4b4b, 0x002d2d2d, 0, 0.8f, 0, TP, 0, 0, 0, 0, 0, 0, false, UP, 3.5f, {0, -1.4f, 0}, 3.5f, "RVASE"},
    // kind 18: layers 1 and 2 are the two configurations set up on the first two systems
    {18, 1, 18, 1, 600, 2000, 200, 0.5f, UP, 5, 0.5f, DOWN, 9.8f, 1, 1, 1, 0.5f, 0x50ffffff, 0x50ffffff, 0x50ffffff, 0.5f, 0, 0, 0, 0, 0, 0, 1, 0, false, Z, 0, Z, 0, "RVAS"},
    {18, 2, 15, 3, 900, 30, 800, 0.05f, UP, 3, 0.07f, DOWN, 12, 2, 4, 8, 0.5f, 0x004b4b4b, 0x002d2d2d, 0, 0.8f, 0, TP, 0, 0, 0, 0, 0, 0, false, UP, 3.5f, {0, -1.4f, 0}, 3.5f, "RVASE"},
    {18, 3, 13, 3, 1000, 1000, 150, 0, UP, 13, 0.2f, DOWN, 9.8f, 0.3f, 0.3f, 0.3f, 0.5f, 0x00808080, 0x00808080, 0, 0.5f, 0, 0, 0, 0, 0, 0, 1, 0, false, Z, 0, Z, 0, "RVAS"},
    {18, 4, 10, 3, 2000, 10, 1000, 0.2f, Z, 0, 0, Z, 0, 0.5f, 10, 15, 0.5f, 0xff464646, 0xff1e1e1e, 0, 0.5f, 0, TP, 0, 0, 0, 0, 2, 3, true, Z, 0, Z, 0, "RS"},
    {18, 5, 15, 3, 2000, 10, 1000, 0.2f, Z, 0, 0, Z, 0, 0.5f, 7, 10, 0.5f, 0x00464646, 0x00464646, 0, 0.5f, 0, TP, 0, 0, 0, 0, 2, 3, true, Z, 0, Z, 0, "RS"},
    {18, 6, 1, 1, 800, 35, 500, 0.8f, UP, 20, 0, DOWN, 40, 2, 7, 10, 0.5f, 0xffffffff, 0xffffffff, 0x00ffffff, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0, false, Z, 0, Z, 0, "RVAS"},
    {18, 7, 2, 1, 1200, 100, 100, 1, UP, 20, 0, DOWN, 60, 8, 8, 8, 0.5f, 0x14ffffff, 0x14ffffff, 0x14ffffff, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0, false, Z, 0, Z, 0, "RVAS"},
    {18, 8, 2, 1, 1200, 100, 100, 0.9f, UP, 22.5f, 0, DOWN, 60, 7.6f, 7.6f, 7.6f, 0.5f, 0x14ffffff, 0x14ffffff, 0x14ffffff, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0, false, Z, 0, Z, 0, "RVAS"},
    {18, 9, 2, 1, 1200, 100, 100, 0.8f, UP, 25, 0, DOWN, 60, 7.2f, 7.2f, 7.2f, 0.5f, 0x14ffffff, 0x14ffffff, 0x14ffffff, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0, false, Z, 0, Z, 0, "RVAS"},
    {18, 10, 2, 1, 1200, 100, 100, 0.7f, UP, 27.5f, 0, DOWN, 60, 6.8f, 6.8f, 6.8f, 0.5f, 0x14ffffff, 0x14ffffff, 0x14ffffff, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0, false, Z, 0, Z, 0, "RVAS"},
    {18, 11, 2, 1, 1200, 100, 100, 0.6f, UP, 30, 0, DOWN, 60, 6.4f, 6.4f, 6.4f, 0.5f, 0x14ffffff, 0x14ffffff, 0x14ffffff, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0, false, Z, 0, Z, 0, "RVAS"},
    {18, 12, 2, 1, 1200, 100, 100, 0.5f, UP, 32.5f, 0, DOWN, 60, 6, 6, 6, 0.5f, 0x14ffffff, 0x14ffffff, 0x14ffffff, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0, false, Z, 0, Z, 0, "RVAS"},
    {18, 13, 2, 1, 1200, 100, 100, 0.4f, UP, 35, 0, DOWN, 60, 5.6f, 5.6f, 5.6f, 0.5f, 0x14ffffff, 0x14ffffff, 0x14ffffff, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0, false, Z, 0, Z, 0, "RVAS"},
    {18, 14, 2, 1, 1200, 100, 100, 0.3f, UP, 37.5f, 0, DOWN, 60, 5.2f, 5.2f, 5.2f, 0.5f, 0x14ffffff, 0x14ffffff, 0x14ffffff, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0, false, Z, 0, Z, 0, "RVAS"},
    {18, 15, 9, 3, 150, 1, 100, 0, Z, 0, 0, Z, 0, 5, 12, 5, 0.3f, 0x00c8c8c8, 0x00c8c8c8, 0, 0.5f, 0, TP, 0, 0, 0, 0, 0, 0, false, Z, 0, Z, 0, "S"},
    // kind 19
    {19, 1, 17, 1, 2000, 10, D, 0.05f, UP, 8, 0.08f, Z, 0, 5, 6, 8, 0.5f, 0x1e323232, 0x80323232, 0x00141414, 0.4f, 0, TP, -TP, TP, 0, 0, 0, 0, false, Z, 0, Z, 0, ""},
    {19, 2, 14, 3, 400, 15, D, 0.5f, UP, 8, 0.05f, Z, 0, 2, 2.5f, 4, 0.3f, 0x00ffffff, 0x00ff9600, 0, 0.3f, 0, TP, -TP, TP, 0, 0, 0, 0, false, Z, 0, Z, 0, ""},
    // kind 20
    {20, 1, 14, 3, 400, 25, D, 0.5f, kE, 8, 0.05f, UP, 8, 2, 2.5f, 4, 0.3f, 0x00ffffff, 0x00ff9600, 0, 0.3f, 0, TP, 0, 0, 0, 0, 0, 0, false, Z, 0, Z, 0, "RVAS"},
    // kind 21
    {21, 1, 17, 1, 2000, 30, D, 0.05f, UP, 8, 0.05f, Z, 0, 3, 4, 4, 0.5f, 0x14c8c8c8, 0x14c8c8c8, 0x00969696, 0.5f, 0, TP, -2.513274f, 2.513274f, 0, 0, 0, 0, false, Z, 0, Z, 0, ""},
    // kind 22
    {22, 1, 17, 1, 4000, 400, 200, 10, UP, 5, 0.2f, Z, 0, 14, 16, 18, 0.5f, 0x28787878, 0x28787878, 0x00787878, 0.5f, 0, TP, -1.256637f, 1.256637f, 0, 0, 0, 0, false, Z, 0, Z, 0, ""},
    // kind 23
    {23, 1, 3, 1, -1, 250, 100, 4, Z, 0, 0, Z, 0, 3, 3, 3, 0.5f, 0x96646464, 0x96646464, 0x00646464, 0.5f, 0, 0, 0, 0, 3.5f, 0, 0, 0, false, Z, 0, Z, 0, ""},
    // kinds 26 and 27
    {26, 1, 17, 1, 1200, 50, D, 0.05f, UP, 4, 0.7f, Z, 0, 5, 7, 14, 0.5f, 0x1e323232, 0x80323232, 0x00141414, 0.4f, 0, TP, -PI, PI, 0, 0, 0, 0, false, Z, 0, Z, 0, ""},
    {26, 2, 14, 3, 100, 50, D, 0.5f, UP, 2, 0.05f, Z, 0, 2, 2.2f, 3, 0.3f, 0x00ffffff, 0x00ff9600, 0, 0.3f, 0, TP, -TP, TP, 0, 0, 0, 0, false, Z, 0, Z, 0, ""},
    {27, 1, 17, 1, 2000, 50, D, 0.05f, UP, 4, 0.7f, Z, 0, 5, 10, 20, 0.5f, 0x1e323232, 0x80323232, 0x00141414, 0.4f, 0, TP, -PI, PI, 0, 0, 0, 0, false, Z, 0, Z, 0, ""},
    {27, 2, 14, 3, 250, 75, D, 0.5f, UP, 2, 0.05f, Z, 0, 2, 2.5f, 4, 0.3f, 0x00ffffff, 0x00ff9600, 0, 0.3f, 0, TP, -TP, TP, 0, 0, 0, 0, false, Z, 0, Z, 0, ""},
    // kind 28
    {28, 1, 23, 1, 100, 1, 50, 0, Z, 0, 0, Z, 0, 1, 3, 6, 0.5f, 0xff4b4325, 0xff4b4325, 0xff4b4325, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0, false, Z, 0, Z, 0, ""},
    {28, 2, 9, 3, 150, 1, 100, 0, Z, 0, 0, Z, 0, 0.2f, 1.5f, 0.2f, 0.3f, 0x004b4325, 0x004b4325, 0, 0.5f, 0, TP, 0, 0, 0, 0, 0, 0, false, Z, 0, Z, 0, "S"},
};

// Must not be asked about the character 0, since strchr also finds the terminator and would answer
// true for every row.
bool Scales(const Row& r, char what) { return std::strchr(r.scaled, what) != nullptr; }

// The vectors of the CreateEffect call that a row can refer to. B is absent because no row depends
// on it.
struct Args {
    V3 a, c, d, e;
};

// Turns a marker into the call's vector and returns real directions unchanged. Exact float
// comparison works because the markers are small whole numbers copied unchanged. With C = (0.3,
// 0.4, 0.5), kNegC gives (-0.3, -0.4, -0.5).
V3 Resolve(V3 v, const Args& g) {
    if (v.x == 9) return g.e;
    if (v.x == 7) return g.c;
    if (v.x == 8) return g.d;
    if (v.x == -7) return {-g.c.x, -g.c.y, -g.c.z};
    return v;
}

// Compares one record with one row at scale s. Pass s = 1 for rows that At or ExpectedRows has
// already scaled. The checks do not stop at the first mismatch, so one run shows every wrong field
// of a layer.
void ExpectRecord(const Row& r, const T_EffectSetupRecord& got, float s, const Args& g, std::int32_t duration) {
    const V3 a = g.a, e = g.e;
    const std::string where = "kind " + std::to_string(r.kind) + " layer " + std::to_string(r.layer) + " at scale " + std::to_string(s);
    // Each factor is s if the row names its letter and 1 otherwise, so the comparisons below can
    // multiply without asking again.
    const float rs = Scales(r, 'R') ? s : 1, vs = Scales(r, 'V') ? s : 1, as = Scales(r, 'A') ? s : 1;
    // S scales all three sizes but T leaves the first alone, hence the separate factor ss0. Kind
    // 16 layer 3 is "RT": at scale 2 its sizes 0.4, 3, 6 are expected as 0.4, 6, 12.
    const float ss = Scales(r, 'S') || Scales(r, 'T') ? s : 1, es = Scales(r, 'E') ? s : 1;
    const float ss0 = Scales(r, 'S') ? s : 1;
    // Here y is the system's half of the record and p the particle's half, not coordinates.
    const T_ParticleSystemData& y = got.system;
    const T_ParticleData& p = got.particle;
    EXPECT_EQ(got.texture, r.texture) << where;
    EXPECT_EQ(p.TransparencyType, r.blend) << where;
    EXPECT_EQ(p.Lifetime, r.life) << where;
    EXPECT_EQ(y.nParticles, r.rate) << where;
    // A row with D expects the duration argument itself, 700 in the main test, whatever the kind's
    // default is.
    EXPECT_EQ(y.Lifetime, r.emit == D ? duration : r.emit) << where;
    EXPECT_FLOAT_EQ(y.Pos.radius, r.radius * rs) << where;
    EXPECT_FLOAT_EQ(y.Pos.center.x, 0) << where;
    // The top corner is measured from the centre because two ring layers have their centre lowered
    // by 0.5. In z the centre stays at 0, so the radius alone gives the corner.
    EXPECT_FLOAT_EQ(y.Pos.maxCorner.y, y.Pos.center.y + r.radius * rs) << where;
    EXPECT_FLOAT_EQ(y.Pos.minCorner.z, -r.radius * rs) << where;
    const V3 dir = Resolve(r.dir, g);
    EXPECT_FLOAT_EQ(p.DirLinearSpeed.x, dir.x) << where;
    EXPECT_FLOAT_EQ(p.DirLinearSpeed.y, dir.y) << where;
    EXPECT_FLOAT_EQ(p.DirLinearSpeed.z, dir.z) << where;
    const V3 accelDir = Resolve(r.accelDir, g);
    EXPECT_FLOAT_EQ(p.DirLinearAccel.x, accelDir.x) << where;
    EXPECT_FLOAT_EQ(p.DirLinearAccel.y, accelDir.y) << where;
    EXPECT_FLOAT_EQ(p.DirLinearAccel.z, accelDir.z) << where;
    EXPECT_FLOAT_EQ(p.LinearSpeed, r.speed * vs) << where;
    EXPECT_FLOAT_EQ(y.VelSpread, r.spread) << where;
    EXPECT_FLOAT_EQ(p.LinearAccel, r.accel * as) << where;
    EXPECT_FLOAT_EQ(p.InitScale, r.s0 * ss0) << where;
    EXPECT_FLOAT_EQ(p.InterScale, r.s1 * ss) << where;
    EXPECT_FLOAT_EQ(p.EndScale, r.s2 * ss) << where;
    EXPECT_FLOAT_EQ(p.PercentChangeScale, r.sAt) << where;
    EXPECT_EQ(p.InitColor, r.c0) << where;
    EXPECT_EQ(p.InterColor, r.c1) << where;
    EXPECT_EQ(p.EndColor, r.c2) << where;
    EXPECT_FLOAT_EQ(p.PercentChangeColor, r.cAt) << where;
    // The float copy of the colour must agree with the packed one: 0x80685b34 has alpha 128, so
    // 128 / 255, about 0.502, is expected.
    EXPECT_FLOAT_EQ(p.InitColorF[3], static_cast<float>(r.c0 >> 24) / 255.0f) << where;
    EXPECT_EQ(p.ColorFlags, 2) << where;
    EXPECT_EQ(p.ScaleFlags, 2) << where;
    EXPECT_FLOAT_EQ(y.FactorInitScale, 1) << where;
    EXPECT_FLOAT_EQ(y.FactorInterScale, 1) << where;
    EXPECT_FLOAT_EQ(y.FactorEndScale, 1) << where;
    EXPECT_FLOAT_EQ(y.MinSelfRot, r.rot0) << where;
    EXPECT_FLOAT_EQ(y.MaxSelfRot, r.rot1) << where;
    EXPECT_FLOAT_EQ(y.MinSelfRotSpeed, r.spin0) << where;
    EXPECT_FLOAT_EQ(y.MaxSelfRotSpeed, r.spin1) << where;
    EXPECT_FLOAT_EQ(y.MaxInitScaleAle, r.scaleAle) << where;
    EXPECT_FLOAT_EQ(y.MaxInterScaleAle, r.scaleAle) << where;
    EXPECT_FLOAT_EQ(y.MaxEndScaleAle, r.scaleAle) << where;
    EXPECT_EQ(y.ParticleLifeAle, r.lifeAle) << where;
    EXPECT_EQ(p.Flags, r.particleFlags) << where;
    EXPECT_EQ(y.Flags, r.systemFlags) << where;
    // The plane has normal E and passes through A, so its d is -(E . A). With E = (0.6, 0.8, 0)
    // and A = (10, 2, -4) that is -(6 + 1.6 + 0) = -7.6, and b is 0.8. The particle gets the same
    // normal.
    if (r.plane) {
        EXPECT_FLOAT_EQ(y.Plane.d, -(e.x * a.x + e.y * a.y + e.z * a.z)) << where;
        EXPECT_FLOAT_EQ(y.Plane.b, e.y) << where;
        EXPECT_FLOAT_EQ(p.PlaneNormal.y, e.y) << where;
    } else {
        EXPECT_FLOAT_EQ(y.Plane.b, 0) << where;
        EXPECT_FLOAT_EQ(p.PlaneNormal.y, 0) << where;
    }
    EXPECT_FLOAT_EQ(y.DirLinearSpeed.x, r.emitterDir.x) << where;
    EXPECT_FLOAT_EQ(y.DirLinearSpeed.y, r.emitterDir.y) << where;
    EXPECT_FLOAT_EQ(y.DirLinearSpeed.z, r.emitterDir.z) << where;
    EXPECT_FLOAT_EQ(y.LinearSpeed, r.emitterSpeed * es) << where;
    // The emitter's acceleration grows through both its direction and its size: kind 9 layer 1
    // goes from y -1.4 and 3.5 to -2.8 and 7 at scale 2. Kind 9 layer 3 carries U, so its y stays
    // 1 while the amount still doubles.
    EXPECT_FLOAT_EQ(y.DirLinearAccel.y, r.emitterAccelDir.y * (Scales(r, 'U') ? 1 : es)) << where;
    EXPECT_FLOAT_EQ(y.LinearAccel, r.emitterAccel * es) << where;
    EXPECT_EQ(got.flags, 1u) << where;
    EXPECT_EQ(got.renderMode, 2u) << where;
    // Never set by any kind.
    EXPECT_EQ(y.InitColor, 0u) << where;
    // Values that only a few layers use are checked here instead of having a column in Row. Each
    // is also expected to be zero on every other layer, so a setting that leaks into a
    // neighbouring layer is caught.
    EXPECT_FLOAT_EQ(y.Graze, r.kind == 8 && r.layer == 25 ? 120.0f : 0.0f) << where;
    // The layers that throw their particles out in a ring: 25 of kind 8, 5 of kind 13 and 33 of
    // kinds 11 and 12. The first two also sit 0.5 below the effect's position, and that offset
    // does not grow with the scale.
    const bool ring = (r.kind == 8 && r.layer == 25) || (r.kind == 13 && r.layer == 5) ||
                      ((r.kind == 11 || r.kind == 12) && r.layer == 33);
    EXPECT_FLOAT_EQ(y.VelNormal.y, ring ? 1.0f : 0.0f) << where;
    EXPECT_FLOAT_EQ(y.Pos.center.y, ring && r.kind != 11 && r.kind != 12 ? -0.5f : 0.0f) << where;
    EXPECT_FLOAT_EQ(p.SelfRot, 0) << where;
    EXPECT_FLOAT_EQ(y.ColorFactorAle.x, r.kind == 23 ? 2.5f : 0.0f) << where;
    EXPECT_FLOAT_EQ(y.ColorFactorAle.y, r.kind == 23 ? 1.5f : 0.0f) << where;
}

// Keeps table order, which is setup order. The pointers lead into kRows and stay valid for the
// whole run. For kind 8 this gives only the listed rows, so ExpectedRows deals with that kind
// before it gets here.
std::vector<const Row*> RowsOf(int kind) {
    std::vector<const Row*> rows;
    for (const Row& r : kRows)
        if (r.kind == kind) rows.push_back(&r);
    return rows;
}


// The layers built by rule, at scale s, with the draws replayed from the generator's state before
// the build ("*": already scaled).
Row At(const Row& r, float s) {
    // Works on a copy, so the table keeps its values for scale 1.
    Row out = r;
    const float rs = Scales(r, 'R') ? s : 1, vs = Scales(r, 'V') ? s : 1, as = Scales(r, 'A') ? s : 1;
    const float ss = Scales(r, 'S') || Scales(r, 'T') ? s : 1, ss0 = Scales(r, 'S') ? s : 1, es = Scales(r, 'E') ? s : 1;
    // The same rules as in ExpectRecord, applied to the row itself. The two places have to change
    // together, or rows scaled here will disagree with rows scaled there.
    out.radius *= rs, out.speed *= vs, out.accel *= as, out.s0 *= ss0, out.s1 *= ss, out.s2 *= ss;
    out.emitterSpeed *= es, out.emitterAccel *= es, out.emitterAccelDir.y *= Scales(r, 'U') ? 1 : es;
    // No scale letter is found in "*", so passing the row through At or ExpectRecord again
    // multiplies by 1.
    out.scaled = "*";
    return out;
}

// Gives the rows of a kind in setup order. The generator comes by value and must hold the state
// from just before the build: its draws are replayed here in the same order as the engine makes
// them, without disturbing the global one. Rule-built kinds come back already scaled and marked
// "*", the others unscaled with their letters.
std::vector<Row> ExpectedRows(int kind, float s, CRandomizer gen) {
    std::vector<Row> rows;
    // Fetches a listed row and scales it. If it is missing, the test is marked as failed here,
    // with the kind and layer named.
    auto given = [&](int k, int layer) {
        for (const Row& r : kRows)
            if (r.kind == k && r.layer == layer) return At(r, s);
        ADD_FAILURE() << "no row " << k << " " << layer;
        return Row{};
    };
    // Every call moves the generator on, so the order of U calls below is part of what is
    // expected. Swapping two of them changes all the later values.
    auto U = [&](float a, float b) { return gen.GetRandomFloat(a, b); };
    // Twenty-five layers: 1 listed, 8 by rule (2 to 9), 2 listed, 12 by rule with random textures
    // (12 to 23) and 2 listed.
    if (kind == 8) {
        rows.push_back(given(8, 1));
        for (int n = 2; n <= 9; ++n) {
            // Each column is faster than the one before it: layer 2 starts at 20 and layer 9 at 20
            // + 3.5 * 7 = 44.5.
            const float sp = 20 + 3.5f * static_cast<float>(n - 2);
            rows.push_back(At(Row{8, n, 11, 1, 1200, 100, 100, 1.5f, UP, sp, 0, DOWN, 60, 3, 3, 4, 0.5f, 0x64685b34, 0x64685b34, 0x00685b34, 0.5f, 0, TP, -2.513274f, 2.513274f, 0, 0, 0, 0, false, Z, 0, Z, 0, "RVAS"}, s));
        }
        rows.push_back(given(8, 10));
        rows.push_back(given(8, 11));
        // One rate for each of layers 12 to 23, indexed by n - 12.
        const int rates[12] = {1000, 900, 800, 700, 600, 500, 400, 300, 300, 300, 300, 300};
        for (int n = 12; n <= 23; ++n) {
            // One mix per layer, whose low two bits pick a texture from 5 to 8. This must happen
            // once per layer and in layer order, or every later texture comes out different.
            gen.Mix();
            const int texture = 5 + static_cast<int>(gen.GetC() & 3u);
            // Counts the layers from 0 to 11. The radius shrinks from 3 to 3 - 0.25 * 11 = 0.25
            // while the speed rises from 20 to 20 + 2.2 * 11 = 44.2, so the spray gets narrower as
            // it gets faster.
            const float i = static_cast<float>(n - 12);
            const float spread = n == 12 ? 0.1f : n == 13 ? 0.05f : 0.015f;
            rows.push_back(At(Row{8, n, texture, 1, 1500, rates[n - 12], 100, 3 - 0.25f * i, UP, 20 + 2.2f * i, spread, DOWN, 60, 0.2f, 0.2f, 0.2f, 0.5f, 0xff685b34, 0xff685b34, 0x00685b34, 0.5f, 0, TP, -PI, PI, 0, 0, 0, 0, false, Z, 0, Z, 0, "RVAS"}, s));
        }
        rows.push_back(given(8, 24));
        rows.push_back(given(8, 25));
        return rows;
    }
    // Fourteen layers: eight flung smoke trails with random motion, then the six layers of kind 16
    // with larger fire.
    if (kind == 14 || kind == 15) {
        // One starting direction per trail, before the random shift: four towards the corners at
        // height 0.8, and four steeper ones at height 1.5 that lie closer together in z.
        const V3 base[8] = {{0.8f, 0.8f, 0.8f}, {-0.8f, 0.8f, 0.8f}, {0.8f, 0.8f, -0.8f}, {-0.8f, 0.8f, -0.8f},
                            {0.8f, 1.5f, 0.4f}, {-0.8f, 1.5f, 0.4f}, {0.8f, 1.5f, -0.4f}, {-0.8f, 1.5f, -0.4f}};
        for (int n = 0; n < 8; ++n) {
            // Five draws per trail in the order x, y, z, speed, acceleration. Declarators in one
            // declaration are evaluated from left to right, which fixes the order. As arguments of
            // a single function call they could be evaluated in another.
            const float x = base[n].x + U(-0.5f, 0.5f), y = base[n].y + U(-0.3f, 0.3f), z = base[n].z + U(-0.5f, 0.5f);
            const float speed = 25 + U(-12, 12), accel = 40 + U(-20, 20);
            // The direction is not normalised and is itself multiplied by s, unlike in kinds 11
            // and 12. All scaling is done by hand here, hence the "*".
            rows.push_back(Row{kind, n + 1, 17, 1, 600, 150, 400, 0.15f * s, Z, 0, 0, Z, 0, 0.1f * s, 0.8f * s, 2 * s, 0.5f, 0xff464646, 0x80464646, 0x00323232, 0.5f, 0, TP, -1.570796f, 1.570796f, 0, 0, 0, 0, false, {x * s, y * s, z * s}, speed * s, DOWN, accel * s, "*"});
        }
        for (int layer = 1; layer <= 6; ++layer) {
            Row r = given(16, layer);
            r.kind = kind, r.layer = layer + 8;
            // Only the middle and end sizes of the two fire layers differ from kind 16, 5 and 10
            // in place of 3 and 6. The row from given is already scaled, so the replacements must
            // carry s themselves.
            if (layer == 3 || layer == 4) r.s1 = 5 * s, r.s2 = 10 * s;
            rows.push_back(r);
        }
        return rows;
    }
    // Thirty-three layers: 28 thrown trails and 5 fixed ones. The two kinds differ only in size,
    // since every length and speed uses k: at scale 2, k is 1 for kind 11 and 2.4 for kind 12.
    if (kind == 11 || kind == 12) {
        const float k = (kind == 11 ? 0.5f : 1.2f) * s;
        for (int n = 0; n < 28; ++n) {
            // Here z is drawn first and x last, the reverse of kinds 14 and 15. The draws have to
            // stay in this order.
            const float z = U(-1, 1), y = U(0.2f, 1), x = U(-1, 1);
            // The range for y starts at 0.2, so the length cannot be zero and every trail goes
            // upwards.
            const float length = std::sqrt(x * x + y * y + z * z);
            const float speed = 40 + U(0, 7), accel = 70 + U(-20, 20);
            rows.push_back(Row{kind, n + 1, 17, 1, 1200, 100, 800, 0.15f * k, Z, 0, 0, Z, 0, 0.1f * k, 0.5f * k, 0.8f * k, 0.5f, 0xff685b34, 0x80685b34, 0x00685b34, 0.5f, 0, TP, -1.570796f, 1.570796f, 0, 0, 0, 0, false, {x / length, y / length, z / length}, speed * k, DOWN, accel * k, "*"});
        }
        rows.push_back(Row{kind, 29, 17, 1, 1800, 70, 600, 5 * k, UP, 4 * k, 1, Z, 0, 3 * k, 15 * k, 20 * k, 0.3f, 0xff685b34, 0x80685b34, 0x00685b34, 0.1f, 0, TP, -0.6283185f, 0.6283185f, 0, 0, 0, 0, false, UP, 7 * k, {0, -1.4f * k, 0}, 7 * k, "*"});
        rows.push_back(Row{kind, 30, 14, 3, 400, 25, 300, 0.5f * k, Z, 0, 0, Z, 0, 0.28f * k, 1.75f * k, 3.5f * k, 0.3f, 0xffffff80, 0xffff9600, 0, 0.5f, 0, TP, 0, 0, 0, 0, 0, 0, false, Z, 0, Z, 0, "*"});
        rows.push_back(Row{kind, 31, 14, 3, 600, 20, 300, 0.5f * k, UP, 8 * k, 0.2f, Z, 0, 0.28f * k, 1.75f * k, 3.5f * k, 0.3f, 0xffffff80, 0xffff9600, 0, 0.5f, 0, 18.84956f, 0, 0, 0, 0, 0, 0, false, Z, 0, Z, 0, "*"});
        rows.push_back(Row{kind, 32, 9, 3, 150, 1, 100, 0, Z, 0, 0, Z, 0, 5 * k, 20 * k, 5 * k, 0.3f, 0x00c8c8c8, 0x00c8c8c8, 0, 0.5f, 0, TP, 0, 0, 0, 0, 0, 0, false, Z, 0, Z, 0, "*"});
        rows.push_back(Row{kind, 33, 11, 1, 700, 1500, 100, 0, UP, 20 * k, 0, Z, 0, 3 * k, 3 * k, 3 * k, 0.5f, 0x32685b34, 0x14685b34, 0x00685b34, 0.5f, 0, TP, -0.6283185f, 0.6283185f, 0, 0, 0, 0, false, Z, 0, Z, 0, "*"});
        return rows;
    }
    // Rows for the remaining kinds stay unscaled with their letters, so the caller has to give
    // ExpectRecord the real scale.
    for (const Row* r : RowsOf(kind)) rows.push_back(*r);
    return rows;
}

// The table is indexed by kind. A count is how many systems the group has room for, and a duration
// of -1 means endless, as for kinds 23 to 27 and 31. Kinds 10, 29 and 30 have counts too, although
// their effects are finished as soon as they are created.
TEST(BuiltinEffectKinds, KindTable) {
    const int counts[32] = {1, 1, 2, 5, 1, 3, 5, 2, 25, 7, 14, 33, 33, 5, 14, 14, 6, 3, 15, 2, 1, 1, 1, 1, 2, 1, 2, 2, 2, 2, 500, 2};
    const int durations[32] = {500, 100, 100, 2000, 2000, 800, 800, 10, 2000, 2000, 2000, 1000, 2000, 2000, 2000, 2000,
                               2000, 2000, 2000, 15000, 500, 15000, 8000, -1, -1, -1, -1, -1, 10, 10, 2000, -1};
    for (int k = 0; k < 32; ++k) {
        EXPECT_EQ(g_EffectKindTable[k].systemCount, counts[k]) << k;
        EXPECT_EQ(g_EffectKindTable[k].defaultDuration, durations[k]) << k;
        EXPECT_EQ(g_EffectKindTable[k].immediateRender, 0) << k;
        EXPECT_EQ(g_EffectKindTable[k].followEmitter, k == 7 ? 1 : 0) << k;
    }
}

// The central test: it builds each kind that has layers at scales 1 and 2, compares every setup
// record with its expected row, then checks the group, its bounds and its place in the keeper.
// Kinds 10, 29 and 30 are left out and have their own test.
TEST_F(BuiltinEffectsTest, EveryBuiltKindSetsUpItsLayerRowsInOrderAtTwoScales) {
    // C, D and E have different values in each component, so a layer that takes the wrong vector
    // or mixes up its axes fails.
    const Args g{{10, 2, -4}, {0.3f, 0.4f, 0.5f}, {0.1f, -0.2f, 0.3f}, {0.6f, 0.8f, 0.0f}};
    const V3 a = g.a;
    // Ground colour index 2 is what the single row of kind 1 was written for. The gate's other two
    // functions are left empty.
    SetBuiltinEffectsGate({nullptr, nullptr, [] { return 2; }});
    for (int kind : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 31}) {
        for (float s : {1.0f, 2.0f}) {
            // Kind 2's ripple choice: the first draw after this state.
            CRandomizer ahead = GetGlobalRandomizer();
            // Saved before the draw on the next line, because ExpectedRows has to start from the
            // state that CreateEffect will see.
            const CRandomizer ahead0 = ahead;
            const bool firstChoice = ahead.GetRandomInt(0, 2) != 0;
            records.clear();
            // The duration of 700 is passed explicitly, so layers that follow the argument can be
            // told from layers with an emission time of their own.
            const std::int32_t slot = manager->CreateEffect(-1, kind, g.a, {1, 1, 1}, g.c, g.d, g.e, 700, s, 0, nullptr);
            ASSERT_GE(slot, 0) << kind;
            const std::vector<Row> expected = ExpectedRows(kind, s, ahead0);
            // Points into expected, which must not grow while these pointers are in use.
            std::vector<const Row*> rows;
            for (const Row& r : expected) rows.push_back(&r);
            // Both counts must match before the loop, which reads records and rows by the same
            // index.
            ASSERT_EQ(records.size(), rows.size()) << kind;
            ASSERT_EQ(static_cast<int>(rows.size()), g_EffectKindTable[kind].systemCount) << kind;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                // When the first draw is 0, the first layer of kind 2 has another texture and
                // darker colours. Everything else in its row stays the same.
                if (kind == 2 && i == 0 && !firstChoice) {
                    Row other = *rows[0];
                    other.texture = 10, other.c0 = 0x00464646, other.c1 = 0x001e1e1e;
                    ExpectRecord(other, records[i], s, g, 700);
                } else {
                    // Rows marked "*" are compared at 1, since their numbers already include the
                    // scale. An empty letter string is fine here, as its first character is the
                    // terminator.
                    ExpectRecord(*rows[i], records[i], rows[i]->scaled[0] == '*' ? 1.0f : s, g, 700);
                }
            }
            // The group holds every system, set up, placed at A.
            const CVisualEffectInstance* inst = manager->GetSlot(slot);
            ASSERT_NE(inst->group, nullptr);
            EXPECT_EQ(inst->group->GetCapacity(), rows.size());
            for (std::uint32_t m = 0; m < inst->group->GetCapacity(); ++m) {
                auto* system = dynamic_cast<C_ParticleSystem*>(inst->group->GetChild(m));
                ASSERT_NE(system, nullptr) << kind;
                // Kinds 5, 7 and 28 take their layers last first.
                const bool reversed = kind == 5 || kind == 7 || kind == 28;
                // Records follow the row order even where the group's members do not. For kind 5
                // with three rows, member 0 is row index 2 and member 2 is row index 0. The two
                // lifetimes then show which layer a member was given.
                const std::size_t layer = reversed ? rows.size() - 1 - m : m;
                EXPECT_EQ(system->GetSystemParams().Lifetime, records[layer].system.Lifetime) << kind << " member " << m;
                EXPECT_EQ(system->GetParticleParams().Lifetime, records[layer].particle.Lifetime) << kind << " member " << m;
                vector3<float> at;
                system->GetPosition(at);
                EXPECT_FLOAT_EQ(at.x, a.x) << kind;
                EXPECT_FLOAT_EQ(at.z, a.z) << kind;
            }
            // Half the side of the bounding box for the kinds where it is checked, at scale 1.
            // Zero skips the check for the others.
            const float half = kind == 18 ? 20 : kind == 1 ? 8 : kind == 7 ? 0.7f : kind == 17 ? 10 : kind == 9 ? 15 : kind == 13 ? 24 : 0;
            if (half > 0) {
                // Entries 0 and 1 are the upper x and y, entry 5 the lower z. Kind 18 at scale 2
                // reaches 40 each way from (10, 2, -4), so 50, 42 and -44 are expected.
                const float* box = inst->group->GetBounds();
                EXPECT_FLOAT_EQ(box[0], a.x + half * s) << kind;
                EXPECT_FLOAT_EQ(box[1], a.y + half * s) << kind;
                EXPECT_FLOAT_EQ(box[5], a.z - half * s) << kind;
            }
            EXPECT_TRUE(Keeper()->Contains(inst->group));
            // Gives the slot, the group and its systems back before the next build, so the many
            // builds of this loop do not pile up in the pools.
            manager->GetSlot(slot)->Clear();
        }
    }
}

// A copy of the generator predicts each choice from the state just before the build. If anything
// else drew first, the prediction would fail.
TEST_F(BuiltinEffectsTest, RippleChoiceIsTheFirstDrawAndComesOutAboutOneInThree) {
    int wave = 0;
    for (int i = 0; i < 300; ++i) {
        CRandomizer ahead = GetGlobalRandomizer();
        const std::uint32_t choice = ahead.GetRandomInt(0, 2);
        records.clear();
        const std::int32_t slot = Create(-1, VE_WATER_RIPPLE);
        ASSERT_GE(slot, 0);
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0].texture, choice == 0 ? 10 : 15);
        wave += records[0].texture == 10 ? 1 : 0;
        manager->GetSlot(slot)->Clear();
    }
    // Three equally likely outcomes over 300 builds give about 100 of the rarer texture. The
    // bounds leave 30 either way, and the fixed seeds make the count the same in every run.
    EXPECT_GT(wave, 70);
    EXPECT_LT(wave, 130);
}

// A colour other than 0 wins over the ground, and its own top byte is dropped: 0xab00ff00 gives
// 0xc800ff00, 0x6400ff00 and 0x0000ff00 for start, middle and end. Colour 0 takes the ground's
// colour by index, and index 3 gives black.
TEST_F(BuiltinEffectsTest, DustTakesItsColourOrTheGroundsColour) {
    struct Case {
        std::uint32_t colour;
        int ground;
        std::uint32_t rgb;
    };
    for (const Case& c : {Case{0x00ff0000, 1, 0xff0000}, Case{0xab00ff00, 0, 0x00ff00}, Case{0, 0, 0xbfb060},
                          Case{0, 1, 0x877540}, Case{0, 2, 0x24244d}, Case{0, 3, 0}}) {
        // The case is captured by value, because the gate keeps this function until the next case
        // or TearDown replaces it.
        SetBuiltinEffectsGate({nullptr, nullptr, [c] { return c.ground; }});
        records.clear();
        const std::int32_t slot = manager->CreateEffect(-1, VE_DUST_CLOUD, {}, {}, {}, {}, {}, -5, 1.0f, c.colour, nullptr);
        ASSERT_GE(slot, 0);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].particle.InitColor, 0xc8000000u | c.rgb) << c.colour << " " << c.ground;
        EXPECT_EQ(records[0].particle.InterColor, 0x64000000u | c.rgb);
        EXPECT_EQ(records[0].particle.EndColor, c.rgb);
        manager->GetSlot(slot)->Clear();
    }
}

// First checks the carry flag on every layer, then what it does: moving an effect by 5 takes the
// flash's live particles along but leaves the fire column's particles where they were emitted.
TEST_F(BuiltinEffectsTest, SmallMuzzleFlashCarriesItsParticlesOthersLeaveThem) {
    const std::int32_t flash = Create(-1, VE_MUZZLE_FLASH_SMALL);
    for (const T_EffectSetupRecord& r : records) EXPECT_EQ(r.system.Flags & kParticleSystemCarryParticles, kParticleSystemCarryParticles);
    records.clear();
    const std::int32_t smoke = Create(-1, VE_FIRE_COLUMN);
    for (const T_EffectSetupRecord& r : records) EXPECT_EQ(r.system.Flags & kParticleSystemCarryParticles, 0);
    // One step, so that both systems have a live particle before they are moved. The positions are
    // then copied as plain floats, to be compared after the move.
    Keeper()->Update(20);
    auto* spark = static_cast<C_ParticleSystem*>(manager->GetSlot(flash)->group->GetChild(0));
    EXPECT_EQ(spark->GetSystemParams().Flags & kParticleSystemCarryParticles, kParticleSystemCarryParticles);
    auto* fire = static_cast<C_ParticleSystem*>(manager->GetSlot(smoke)->group->GetChild(1));
    ASSERT_GT(spark->GetParticleCount(), 0);
    ASSERT_GT(fire->GetParticleCount(), 0);
    const float sparkBefore = spark->GetDrawn(0)->position.x;
    const float fireBefore = fire->GetDrawn(0)->position.x;
    // Both effects go from x = 10 to x = 15, so a carried particle must shift by exactly 5.
    manager->GetSlot(flash)->SetPosition({15, 2, -4});
    manager->GetSlot(smoke)->SetPosition({15, 2, -4});
    EXPECT_FLOAT_EQ(spark->GetDrawn(0)->position.x, sparkBefore + 5);
    EXPECT_FLOAT_EQ(fire->GetDrawn(0)->position.x, fireBefore);
}

// The streak layer emits 100 a second for 100 ms, so around ten are expected. The cloud emits 250
// a second for the same time, about 25, with a particle life of -1, which means they never expire.
TEST_F(BuiltinEffectsTest, SmallBlastThrowsAboutElevenStreaksAndStillCloudKeepsItsParticles) {
    const std::int32_t blast = Create(-1, VE_SMALL_BLAST);
    const std::int32_t cloud = Create(-1, VE_STILL_CLOUD);
    auto* streaks = static_cast<C_ParticleSystem*>(manager->GetSlot(blast)->group->GetChild(1));
    auto* puffs = static_cast<C_ParticleSystem*>(manager->GetSlot(cloud)->group->GetChild(0));
    // After 200 ms both have stopped emitting, and no streak has reached its life of 1500 ms, so
    // the counts show all that was emitted.
    for (int t = 0; t < 200; t += 20) Keeper()->Update(20);
    EXPECT_GE(streaks->GetParticleCount(), 10);
    EXPECT_LE(streaks->GetParticleCount(), 12);
    const std::int32_t kept = puffs->GetParticleCount();
    EXPECT_GE(kept, 24);
    EXPECT_LE(kept, 28);
    // Five more seconds outlast every particle of the blast. The keeper moves time on, but it is
    // the manager's Update that notices a finished effect and frees its slot, so both are called.
    for (int t = 0; t < 5000; t += 20) {
        Keeper()->Update(20);
        manager->Update();
    }
    EXPECT_EQ(puffs->GetParticleCount(), kept) << "still clouds never die";
    EXPECT_EQ(manager->GetSlot(cloud)->inUse, 1);
    EXPECT_EQ(manager->GetSlot(blast)->inUse, 0) << "the blast ended by itself";
}

// For this kind a scale of 0 counts as 1, which gives the row's own numbers: radius 0.5, speed 8,
// end size 4. The water splash shows the ordinary rule, where 0 multiplies its speed down to 0.
TEST_F(BuiltinEffectsTest, FlameJetAtScaleZeroBuildsAtOne) {
    records.clear();
    ASSERT_GE(Create(-1, VE_FLAME_JET, -5, 0.0f), 0);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_FLOAT_EQ(records[0].system.Pos.radius, 0.5f);
    EXPECT_FLOAT_EQ(records[0].particle.LinearSpeed, 8.0f);
    EXPECT_FLOAT_EQ(records[0].particle.EndScale, 4.0f);
    EXPECT_EQ(records[0].system.Lifetime, 500) << "the kind's default duration";
    records.clear();
    ASSERT_GE(Create(-1, VE_WATER_SPLASH, -5, 0.0f), 0);
    EXPECT_FLOAT_EQ(records[0].particle.LinearSpeed, 0.0f) << "other kinds keep scale 0";
}

// With the effect factor at 0.5, rates of 400 and 300 drop to 200 and 150. A rate of 1 stays 1
// instead of dropping to a half, which as a whole number would leave the layer without particles.
TEST_F(BuiltinEffectsTest, EffectFactorHalvesRatesAboveOne) {
    SetBuiltinEffectsGate({[] { return true; }, [] { return 0.5f; }, nullptr});
    const std::int32_t smoke = Create(-1, VE_SMOKE_SCREEN);  // 400 a second
    const std::int32_t puff = Create(-1, VE_DIRT_PUFF);  // 1 a second
    const std::int32_t splash = Create(-1, VE_WATER_SPLASH);  // 300 a second first
    ASSERT_GE(smoke, 0);
    ASSERT_GE(puff, 0);
    ASSERT_GE(splash, 0);
    auto systemOf = [&](std::int32_t slot, std::uint32_t member) {
        return static_cast<C_ParticleSystem*>(manager->GetSlot(slot)->group->GetChild(member));
    };
    EXPECT_EQ(systemOf(smoke, 0)->GetEmissionRate(), 200);
    EXPECT_EQ(systemOf(splash, 0)->GetEmissionRate(), 150);
    EXPECT_EQ(systemOf(puff, 0)->GetEmissionRate(), 1);
    EXPECT_EQ(systemOf(puff, 1)->GetEmissionRate(), 1);
    for (const T_EffectSetupRecord& r : records) EXPECT_FLOAT_EQ(r.factor, 0.5f);
}

// Each of the 15 members must have a rate and the lifetime of the record with the same index, so
// the group has no idle system that was only allocated.
TEST_F(BuiltinEffectsTest, WaterBlastHoldsNoSystemThatWasNotSetUp) {
    records.clear();
    const std::int32_t slot = Create(-1, VE_WATER_BLAST);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(records.size(), 15u);
    C_EffectGroup* group = manager->GetSlot(slot)->group;
    ASSERT_EQ(group->GetCapacity(), 15u);
    for (std::uint32_t m = 0; m < 15; ++m) {
        auto* system = static_cast<C_ParticleSystem*>(group->GetChild(m));
        ASSERT_NE(system, nullptr);
        EXPECT_GT(system->GetConfiguredRate(), 0) << m;
        EXPECT_EQ(system->GetParticleParams().Lifetime, records[m].particle.Lifetime) << m;
    }
}

// ---- The slot table

TEST_F(BuiltinEffectsTest, SlotChoiceAndRefusals) {
    // With -1 the first free slot is taken. 1500 and 2000 are handled the same way and give 1 and
    // 2, while a free slot such as 7 is used as asked.
    EXPECT_EQ(manager->GetUsedCount(), 0);
    EXPECT_EQ(Create(-1, VE_LIGHT_SMOKE_COLUMN), 0);
    EXPECT_EQ(Create(1500, VE_LIGHT_SMOKE_COLUMN), 1);
    EXPECT_EQ(Create(2000, VE_LIGHT_SMOKE_COLUMN), 2);
    EXPECT_EQ(Create(7, VE_LIGHT_SMOKE_COLUMN), 7);
    // A copy taken before the refused call, to show that asking for a slot in use leaves its kind
    // and group as they were.
    const CVisualEffectInstance before = *manager->GetSlot(7);
    EXPECT_EQ(Create(7, VE_SMOKE_SCREEN), -1) << "a slot in use";
    EXPECT_EQ(manager->GetSlot(7)->kind, VE_LIGHT_SMOKE_COLUMN);
    EXPECT_EQ(manager->GetSlot(7)->group, before.group);
    EXPECT_EQ(Create(-2, VE_SMOKE_SCREEN), -1) << "negative slots other than -1";
    EXPECT_EQ(Create(-1, 32), -1) << "kinds above 31";
    EXPECT_EQ(Create(-1, -1), -1);
    // Slots 0, 1, 2 and 7. None of the refused calls has taken one.
    EXPECT_EQ(manager->GetUsedCount(), 4);

    // The slot keeps the vectors it was created with. Both origin and position start at A, and
    // they part only once SetPosition is called.
    const CVisualEffectInstance* s = manager->GetSlot(0);
    EXPECT_EQ(s->inUse, 1);
    EXPECT_EQ(s->stopped, 0);
    EXPECT_EQ(s->slot, 0);
    EXPECT_EQ(s->kind, VE_LIGHT_SMOKE_COLUMN);
    EXPECT_FLOAT_EQ(s->origin.x, 10);
    EXPECT_FLOAT_EQ(s->position.z, -4);
    EXPECT_FLOAT_EQ(s->vectorB.x, 1);
    EXPECT_FLOAT_EQ(s->vectorC.x, 1);
    EXPECT_FLOAT_EQ(s->vectorD.z, 1);
    EXPECT_FLOAT_EQ(s->vectorE.y, 1);
    EXPECT_EQ(s->startTime, s->time);
}

// The first layer of the fire column emits for the effect's duration, so its record shows the
// value after -5 has been replaced by 15000. -1 is passed on unchanged.
TEST_F(BuiltinEffectsTest, DurationMinusFiveTakesTheKindsDefaultAndMinusOneIsEndless) {
    records.clear();
    ASSERT_GE(Create(-1, VE_FIRE_COLUMN, -5), 0);
    EXPECT_EQ(records[0].system.Lifetime, 15000);
    records.clear();
    ASSERT_GE(Create(-1, VE_FIRE_COLUMN, -1), 0);
    EXPECT_EQ(records[0].system.Lifetime, -1);
}

// When the gate says no, the call must leave nothing behind: no slot in use, no group missing from
// the pool and no system set up.
TEST_F(BuiltinEffectsTest, InactiveDataDrivenEffectsBuildNothingAndGiveMinusOne) {
    SetBuiltinEffectsGate({[] { return false; }, nullptr, nullptr});
    const std::int32_t groupsFree = CBuffer<C_EffectGroup>::GetInstancePtr()->GetFreeCount();
    EXPECT_EQ(Create(-1, VE_SMOKE_SCREEN), -1);
    EXPECT_EQ(manager->GetSlot(0)->inUse, 0);
    EXPECT_EQ(manager->GetSlot(0)->group, nullptr);
    EXPECT_EQ(CBuffer<C_EffectGroup>::GetInstancePtr()->GetFreeCount(), groupsFree);
    EXPECT_TRUE(records.empty());
}

// Popping the scenes leaves no keeper, so Keeper() cannot be used in this test. The pool counts
// before and after show that a failed build of a 15-system effect keeps no group and no system.
TEST_F(BuiltinEffectsTest, WithoutAnEffectKeeperNothingIsTakenAndMinusOne) {
    while (!GetSceneManagerStack().empty()) PopSceneManager();
    const std::int32_t groups = CBuffer<C_EffectGroup>::GetInstancePtr()->GetFreeCount();
    const std::int32_t systems = CBuffer<C_ParticleSystem>::GetInstancePtr()->GetFreeCount();
    EXPECT_EQ(Create(-1, VE_WATER_BLAST), -1);
    EXPECT_EQ(CBuffer<C_EffectGroup>::GetInstancePtr()->GetFreeCount(), groups);
    EXPECT_EQ(CBuffer<C_ParticleSystem>::GetInstancePtr()->GetFreeCount(), systems);
    EXPECT_EQ(manager->GetSlot(0)->inUse, 0);
}

// These kinds are created successfully and hold their slot until the next Update, although nothing
// in them runs.
TEST_F(BuiltinEffectsTest, EmptyKindsFinishOnTheNextUpdate) {
    for (int kind : {10, 29, 30}) {
        const std::int32_t slot = Create(-1, kind);
        ASSERT_GE(slot, 0) << kind;
        EXPECT_TRUE(manager->GetSlot(slot)->IsFinished());
        manager->Update();
        EXPECT_EQ(manager->GetSlot(slot)->inUse, 0) << kind;
    }
}

// Time is moved on by the keeper first and the finished effect is collected by the manager after
// it. The first manager Update comes before any time has passed and must leave the effect alone.
TEST_F(BuiltinEffectsTest, UpdateFreesFinishedEffectsAndTheSlotIsTakenAgain) {
    const std::int32_t slot = Create(-1, VE_DIRT_PUFF);
    ASSERT_EQ(slot, 0);
    C_EffectGroup* group = manager->GetSlot(slot)->group;
    manager->Update();
    EXPECT_EQ(manager->GetSlot(slot)->inUse, 1) << "still running";
    // At most 40 frames of 16 ms, 640 ms in all, which is well beyond this short effect. The limit
    // keeps the loop from running forever if the slot is never freed.
    for (int frame = 0; frame < 40 && manager->GetSlot(slot)->inUse; ++frame) {
        Keeper()->Update(16);
        manager->Update();
    }
    EXPECT_EQ(manager->GetSlot(slot)->inUse, 0);
    EXPECT_EQ(manager->GetSlot(slot)->group, nullptr);
    // The old pointer is only compared by the keeper here, as the group has already gone back to
    // its pool.
    EXPECT_FALSE(Keeper()->Contains(group));
    EXPECT_EQ(Create(-1, VE_DIRT_PUFF), 0);
}

// Every slot is filled with a one-system effect, in index order. Freeing one in the middle then
// shows that the search finds a gap anywhere in the table.
TEST_F(BuiltinEffectsTest, FullTableGivesMinusOneUntilASlotIsFreed) {
    for (int i = 0; i < CVisualEffectsManager::kEffectSlots; ++i) ASSERT_EQ(Create(-1, VE_SMOKE_SCREEN, 10), i);
    EXPECT_EQ(Create(-1, VE_SMOKE_SCREEN), -1);
    manager->GetSlot(733)->Clear();
    EXPECT_EQ(Create(-1, VE_SMOKE_SCREEN), 733);
}

// Stop gives the systems a finite lifetime, turns the group's culling off and marks the slot as
// stopped, after which further calls do nothing. An effect created as endless can then run out and
// be freed.
TEST_F(BuiltinEffectsTest, StopActsOnceAndEndsEmission) {
    const std::int32_t slot = Create(-1, VE_FIRE_COLUMN, -1);
    CVisualEffectInstance* inst = manager->GetSlot(slot);
    inst->group->SetBoundsCulling(true);
    inst->Stop(200);
    EXPECT_EQ(inst->stopped, 1);
    EXPECT_FALSE(inst->group->IsCullingEnabled());
    auto* smoke = static_cast<C_ParticleSystem*>(inst->group->GetChild(0));
    EXPECT_EQ(smoke->GetSystemParams().Lifetime, 200);
    Keeper()->Update(100);
    // Culling is switched back on so that a second Stop would show itself by switching it off
    // again.
    inst->group->SetBoundsCulling(true);
    inst->Stop(0);
    EXPECT_TRUE(inst->group->IsCullingEnabled()) << "a second stop changes nothing";
    EXPECT_EQ(smoke->GetSystemParams().Lifetime, 200);
    // Up to 6.4 seconds, enough for the rest of the 200 ms of emission and for the last smoke
    // particles, which live 2 seconds.
    for (int frame = 0; frame < 400 && inst->inUse; ++frame) {
        Keeper()->Update(16);
        manager->Update();
    }
    EXPECT_EQ(inst->inUse, 0) << "a stopped endless effect ends";
    // Stopping an instance that holds no effect must not mark it as stopped.
    CVisualEffectInstance empty;
    empty.Stop(5);
    EXPECT_EQ(empty.stopped, 0);
}

// A bare effect of kind 3 that does nothing else. IsFinished passes over members of this kind.
class TypeThree : public C_BaseEffect {
public:
    TypeThree() { m_kind = 3; }
};

// A hand-made instance with a group on the stack isolates the rule: its only member has kind 3, so
// the effect counts as finished although that member never ends.
TEST_F(BuiltinEffectsTest, TypeThreeMembersNeverHoldAnEffectOpen) {
    const std::int32_t slot = Create(-1, VE_SMOKE_SCREEN);
    CVisualEffectInstance* inst = manager->GetSlot(slot);
    C_EffectGroup group;
    group.Init(0, 0, 0, 2, 0, 0);
    group.AddMember(new TypeThree());  // the group disposes of it
    CVisualEffectInstance probe;
    probe.group = &group;
    EXPECT_TRUE(probe.IsFinished());
    // Having no group is not the same as being finished. This also detaches the probe from the
    // local group.
    probe.group = nullptr;
    EXPECT_FALSE(probe.IsFinished()) << "no group: not finished";
    EXPECT_FALSE(inst->IsFinished()) << "running systems hold it";
}

// Moving changes position and every member but keeps origin, so the place of creation can still be
// read afterwards.
TEST_F(BuiltinEffectsTest, SetPositionMovesTheGroupAndItsSystems) {
    const std::int32_t slot = Create(-1, VE_FIRE_COLUMN);
    CVisualEffectInstance* inst = manager->GetSlot(slot);
    inst->SetPosition({20, 2, -4});
    EXPECT_FLOAT_EQ(inst->position.x, 20);
    EXPECT_FLOAT_EQ(inst->origin.x, 10);
    vector3<float> p;
    inst->group->GetChild(1)->GetPosition(p);
    EXPECT_FLOAT_EQ(p.x, 20);
}

// Init does its loading only when the manager is not initialised, and the load counter goes up by
// one for each Init that loads. Release empties the slots, takes the groups out of the keeper and
// allows Init to load again.
TEST_F(BuiltinEffectsTest, ReleaseClearsTheSlotsAndTexturesAndInitLoadsAgain) {
    ASSERT_GE(Create(-1, VE_FIRE_COLUMN), 0);
    const int loads = manager->GetTextureLoadCount();
    manager->Init();
    EXPECT_EQ(manager->GetTextureLoadCount(), loads) << "a second Init does nothing";
    manager->Release();
    EXPECT_FALSE(manager->IsInitialised());
    EXPECT_EQ(manager->GetUsedCount(), 0);
    EXPECT_EQ(Keeper()->GetCount(), 0);
    manager->Update();  // nothing while uninitialised
    manager->Init();
    EXPECT_EQ(manager->GetTextureLoadCount(), loads + 1);
}

// The copy still holds the group pointer after the original slot has been cleared. Its own Clear
// must not return the group a second time, or the free count would rise by two and the pool could
// hand out one group twice.
TEST_F(BuiltinEffectsTest, ClearingTwiceGivesTheGroupBackOnce) {
    const std::int32_t slot = Create(-1, VE_FIRE_COLUMN);
    CVisualEffectInstance copy = *manager->GetSlot(slot);
    const std::int32_t freeGroups = CBuffer<C_EffectGroup>::GetInstancePtr()->GetFreeCount();
    manager->GetSlot(slot)->Clear();
    EXPECT_EQ(CBuffer<C_EffectGroup>::GetInstancePtr()->GetFreeCount(), freeGroups + 1);
    copy.Clear();
    EXPECT_EQ(CBuffer<C_EffectGroup>::GetInstancePtr()->GetFreeCount(), freeGroups + 1);
}

// Rows name textures by index into this list, and some indices lead to the same file: kind 23 uses
// 3 and kind 24 uses 25 for the same image. The comparison is by text, since the pointers
// themselves may differ.
TEST(BuiltinEffectTextures, DuplicateFilesShareOneEntryName) {
    const char* const* files = CVisualEffectsManager::kTextureFiles;
    EXPECT_STREQ(files[3], files[25]);
    EXPECT_STREQ(files[13], files[21]);
    EXPECT_STREQ(files[17], files[20]);
    EXPECT_STREQ(files[0], "Data\\Misc\\crater.tga");
    EXPECT_STREQ(files[24], "Data\\Misc\\Wheel_track1.tga");
}

// For normal (0, 1, 0) through (5, 2, 7), d is -(0 * 5 + 1 * 2 + 0 * 7) = -2. ExpectRecord relies
// on the same sign rule for the plane of flat layers.
TEST(BuiltinEffectPlanes, PlaneFromNormal) {
    plane3<float> plane{};
    EXPECT_TRUE(MakePlaneFromNormal({0, 1, 0}, {5, 2, 7}, &plane));
    EXPECT_FLOAT_EQ(plane.a, 0);
    EXPECT_FLOAT_EQ(plane.b, 1);
    EXPECT_FLOAT_EQ(plane.c, 0);
    EXPECT_FLOAT_EQ(plane.d, -2);
}

}  // namespace builtin_fx_test
