// The parameters of the data-driven effects: constants, random ranges and which generator each
// kind draws from.
#include <gtest/gtest.h>

#include "Comun/Randomizer.h"
#include "Engine/Effects/VisualFXComponents.h"
#include "Engine/Effects/VisualFXInstance.h"

namespace vfxcomponents {

// Checks the value each component type returns and, just as closely, which random generator it
// advances. Constructing a Generators object puts the two shared generators into known states,
// while Game() and Global() hand out separate generators with the same seeds. A test makes its
// Generators first, steps a separate one to predict the draws, then calls GetValue and compares.
// Comparing the states afterwards reveals an extra, missing or misplaced draw that the value alone
// might hide.
struct Generators {
    Generators() {
        GetGameRandomizer().SetState(11, 22, 33);
        GetGlobalRandomizer().SetState(44, 55, 66);
    }
    static CRandomizer Game() { return CRandomizer(11, 22, 33); }
    static CRandomizer Global() { return CRandomizer(44, 55, 66); }
    static bool GameUntouched() { return GetGameRandomizer().GetA() == 11 && GetGameRandomizer().GetC() == 33; }
    static bool GlobalUntouched() { return GetGlobalRandomizer().GetA() == 44 && GetGlobalRandomizer().GetC() == 66; }
};

TEST(VisualFXComponents, FloatEqualBoundsGiveTheValueAndDrawNothing) {
    Generators g;
    TComponent_float c;
    c.value = 5.0f;
    c.random = true;
    // Equal bounds count as no range: although random is set, the result is the value 5 and not
    // the bound 2.
    c.minimum = c.maximum = 2.0f;
    EXPECT_EQ(c.GetValue(), 5.0f);
    EXPECT_TRUE(Generators::GameUntouched());
    EXPECT_EQ(CVisualFXInstance::EvalComponent(c), 5.0f);
    EXPECT_TRUE(Generators::GameUntouched());
    // With random off, even a real range from 0 to 9 is ignored.
    c.random = false;
    c.minimum = 0.0f;
    c.maximum = 9.0f;
    EXPECT_EQ(c.GetValue(), 5.0f);
}

TEST(VisualFXComponents, FloatDrawsFromTheGameRandomizer) {
    Generators g;
    TComponent_float c;
    c.random = true;
    c.minimum = 1.0f;
    c.maximum = 3.0f;
    CRandomizer expected = Generators::Game();
    const float r = expected.GetNormalizedRandomFloat();
    // The draw is scaled by the width and added to the minimum: a draw of 0.25 would give 1 + 0.25
    // * 2 = 1.5.
    EXPECT_FLOAT_EQ(c.GetValue(), 1.0f + r * 2.0f);
    EXPECT_TRUE(Generators::GlobalUntouched());
}

TEST(VisualFXComponents, Vector3DrawsOnlyTheCoordinatesWithARange) {
    Generators g;
    TComponent_vector3 c;
    c.value = {7.0f, 3.0f, 9.0f};
    c.random = true;
    // Only y has equal bounds, so x takes the first draw and z the second. If y drew as well, z
    // would get the third number and the final state would differ.
    c.minimum = {0.0f, 3.0f, -1.0f};
    c.maximum = {1.0f, 3.0f, 1.0f};
    CRandomizer expected = Generators::Game();
    const float rx = expected.GetNormalizedRandomFloat();
    const float rz = expected.GetNormalizedRandomFloat();
    const vector3<float> v = c.GetValue();
    EXPECT_FLOAT_EQ(v.x, rx);
    EXPECT_EQ(v.y, 3.0f);
    EXPECT_FLOAT_EQ(v.z, -1.0f + rz * 2.0f);
    EXPECT_EQ(GetGameRandomizer().GetA(), expected.GetA());
    EXPECT_EQ(GetGameRandomizer().GetC(), expected.GetC());
}

TEST(VisualFXComponents, ColourAlwaysDrawsFourBytesFromTheGlobalRandomizer) {
    Generators g;
    TComponent_dword c;
    c.random = true;
    c.minimum = 0x00000000u;
    c.maximum = 0xFFFFFFFFu;
    CRandomizer expected = Generators::Global();
    // The order of the draws matters: red, green, blue, then alpha, although alpha is the top byte
    // of the packed colour. Each byte range 0 to 255 has 256 values, hence the remainder by 256.
    const std::uint32_t r = expected.Mix() % 256u, gr = expected.Mix() % 256u, b = expected.Mix() % 256u,
                        a = expected.Mix() % 256u;
    EXPECT_EQ(c.GetValue(), (a << 24) | (r << 16) | (gr << 8) | b);
    EXPECT_EQ(GetGlobalRandomizer().GetC(), expected.GetC());
    EXPECT_TRUE(Generators::GameUntouched());

    // Equal bounds still draw four times and give the minimum.
    c.minimum = c.maximum = 0x80102030u;
    // Copied before the call, so that stepping the copy four times must bring it to the state
    // GetValue leaves behind.
    CRandomizer after = GetGlobalRandomizer();
    EXPECT_EQ(c.GetValue(), 0x80102030u);
    for (int i = 0; i < 4; ++i) after.Mix();
    EXPECT_EQ(GetGlobalRandomizer().GetC(), after.GetC());
}

TEST(VisualFXComponents, IntegerRangesAndTheirFaults) {
    Generators g;
    TComponent_int c;
    c.value = 3;
    c.random = true;
    c.minimum = c.maximum = 5;
    // As with floats, equal bounds give the value 3 and not the bound 5, and nothing is drawn.
    EXPECT_EQ(c.GetValue(), 3);
    EXPECT_TRUE(Generators::GlobalUntouched());
    c.minimum = 10;
    c.maximum = 20;
    CRandomizer expected = Generators::Global();
    // Both ends belong to the range: 20 - 10 + 1 = 11 values, so the remainder runs from 0 to 10
    // and the result from 10 to 20.
    EXPECT_EQ(c.GetValue(), 10 + static_cast<int>(expected.Mix() % 11u));
    // Inverted: the minimum, never a division by zero.
    c.minimum = 10;
    c.maximum = 4;
    EXPECT_EQ(c.GetValue(), 10);
    // Full width: the minimum too.
    c.minimum = INT32_MIN;
    c.maximum = INT32_MAX;
    c.minimum = 0;
    c.maximum = -1;
    EXPECT_EQ(c.GetValue(), 0);
    // The number of values, 0xFFFFFFFF - 0 + 1, wraps to 0 in 32 bits and cannot be used as a
    // divisor, so the minimum is the answer.
    EXPECT_EQ(VisualFXIntDraw(0u, 0xFFFFFFFFu, 12345u), 0u);
    EXPECT_EQ(VisualFXIntDraw(5u, 3u, 12345u), 5u);
    // The evaluation falls back to the constant for an inverted range and draws nothing.
    c.value = 7;
    c.minimum = 10;
    c.maximum = 4;
    // Seeds both generators again, so the check below sees only what EvalComponent draws and not
    // the calls above.
    Generators again;
    EXPECT_EQ(CVisualFXInstance::EvalComponent(c), 7);
    EXPECT_TRUE(Generators::GameUntouched());
}

TEST(VisualFXComponents, InvertedColourByteGivesItsMinimum) {
    Generators g;
    TComponent_dword c;
    c.random = true;
    // All four bytes are inverted (FF over 00, 80 over 40, FF over 00, 10 over 00), so each gives
    // its own minimum and the result is the whole minimum colour.
    c.minimum = 0xFF80FF10u;
    c.maximum = 0x00400000u;
    EXPECT_EQ(c.GetValue(), 0xFF80FF10u);
}

TEST(VisualFXComponents, SphereDrawsOnlyTheRadius) {
    Generators g;
    TComponent_sphere c;
    c.value.center = {1.0f, 2.0f, 3.0f};
    c.value.radius = 1.0f;
    c.random = true;
    // Copying the whole value into both bounds leaves the centre without a range. Only the radius
    // is then given one, from 2 to 4, so a single draw is expected.
    c.minimum = c.maximum = c.value;
    c.minimum.radius = 2.0f;
    c.maximum.radius = 4.0f;
    CRandomizer expected = Generators::Game();
    const TVisualFXSphere s = c.GetValue();
    EXPECT_EQ(s.center, (vector3<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_FLOAT_EQ(s.radius, 2.0f + expected.GetNormalizedRandomFloat() * 2.0f);
    EXPECT_EQ(s.extraA, (vector3<float>{}));
    EXPECT_EQ(s.extraB, (vector3<float>{}));
}

TEST(VisualFXComponents, ConstructorsZeroOrCopyTheValue) {
    TComponent_float zero;
    EXPECT_TRUE(zero.IsZero());
    TComponent_float one(1.0f);
    EXPECT_EQ(one.minimum, 1.0f);
    EXPECT_EQ(one.maximum, 1.0f);
    EXPECT_FALSE(one.random);
    EXPECT_EQ(TVisualFXSphere(2.0f).radius, 2.0f);
    // The constructor with one number fills the centre's coordinates with it as well as the
    // radius.
    EXPECT_EQ(TVisualFXSphere(2.0f).center, (vector3<float>{2.0f, 2.0f, 2.0f}));
}

}  // namespace vfxcomponents
