// The rolling drums: forward rolls of whole faces at 150 ms a face, the faces re-textured as they
// come into view, the drum resting on a face, the month drum's one-frame step.
#include <gtest/gtest.h>

#include <climits>

#include "DrumTestSupport.h"
#include "Manager/Interface/DigitWheels.h"

namespace digitwheelstest {

using drumtest::DrumAngle;
using drumtest::FaceTextureName;
using drumtest::OffFace;

// Drives a ten-digit wheel on a drum of five faces. Each test lets MakeWheelAt bring the wheel to
// rest, sets a new digit, then calls Update frame by frame. Five faces cannot hold ten digits, so
// digit and face are checked apart: digit 7 rests on face 2, which showed 2 at first.
class DigitWheelsTest : public drumtest::DrumTest {
protected:
    // A white drum at rest on digit `start`.
    void MakeWheelAt(int start) {
        // Replacing the drum destroys the previous one, so Init has to follow before the wheel is
        // used again; EveryRollRestsOnAFace comes through here once per case.
        drum = drumtest::MakeDrum(7);
        ASSERT_TRUE(wheel.Init(drum.get(), 35, SInterface_Digits_Wheel::COLOUR_WHITE));
        wheel.SetDigit(start);
        // 40 frames of 50 ms give 2000 ms, enough for the longest roll from 0: nine faces take
        // 1350 ms.
        Run([&] { wheel.Update(); }, 40, 50);
        ASSERT_FALSE(wheel.IsRolling());
        ASSERT_EQ(wheel.GetCurrentDigit(), start);
    }
    std::string CurrentFaceTexture() { return FaceTextureName(wheel.GetFace(wheel.GetCurrentFace())); }

    // Owned here while the wheel works on the raw pointer. Members die in reverse order, so the
    // wheel goes before its drum.
    std::unique_ptr<CDynamicObject> drum;
    SInterface_Digits_Wheel wheel;
};

TEST_F(DigitWheelsTest, InitShowsDigitsZeroToFourOnTheFaces) {
    drum = drumtest::MakeDrum(7);
    ASSERT_TRUE(wheel.Init(drum.get(), 35, SInterface_Digits_Wheel::COLOUR_WHITE));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(wheel.GetFaceDigit(i), i);
        EXPECT_NE(FaceTextureName(wheel.GetFace(i)).find("RUEDA_FECHA_DIGITO_BLANCO_" + std::to_string(i)), std::string::npos);
    }
    EXPECT_FALSE(wheel.Init(nullptr, 35, 1));
}

TEST_F(DigitWheelsTest, MinusSevenFromThreeRollsFourFacesInSixHundredMilliseconds) {
    MakeWheelAt(3);
    wheel.SetDigit(-7);
    // The sign is dropped and the wheel only rolls forward: 3 to 7 is four faces, 4 * 150 = 600
    // ms.
    EXPECT_EQ(wheel.GetSteps(), 4);
    EXPECT_EQ(wheel.GetTargetDigit(), 7);
    Run([&] { wheel.Update(); }, 5, 100);
    EXPECT_TRUE(wheel.IsRolling()) << "500 ms";
    // The sixth frame lands exactly on 600 ms, so the roll must end on the boundary itself and not
    // one frame later.
    Run([&] { wheel.Update(); }, 1, 100);
    EXPECT_FALSE(wheel.IsRolling()) << "600 ms";
    EXPECT_EQ(wheel.GetCurrentDigit(), 7);
    EXPECT_EQ(wheel.GetFaceDigit(wheel.GetCurrentFace()), 7);
    EXPECT_NE(CurrentFaceTexture().find("BLANCO_7"), std::string::npos) << CurrentFaceTexture();
}

TEST_F(DigitWheelsTest, TwoFromNineCountsZeroOneTwo) {
    MakeWheelAt(9);
    wheel.SetDigit(2);
    // The way forward wraps past 9: (2 - 9 + 10) % 10 = 3 faces.
    EXPECT_EQ(wheel.GetSteps(), 3);
    std::vector<int> seen;
    // At 10 ms a frame a face takes 15 updates, so no digit can be skipped between two readings.
    shell.frameMs = 10;
    while (wheel.IsRolling() && seen.size() < 100) {
        const int before = wheel.GetCurrentDigit();
        wheel.Update();
        if (wheel.GetCurrentDigit() != before) seen.push_back(wheel.GetCurrentDigit());
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    // The face coming into view already shows the digit after the current one.
    EXPECT_EQ(wheel.GetFaceDigit(wheel.FaceAhead()), 3);
}

TEST_F(DigitWheelsTest, EveryRollRestsOnAFace) {
    const struct {
        // The frame lengths mostly do not divide 150, so the last frame overshoots and the drum
        // must still settle on the face. 151 ms crosses more than a whole face in one frame, and 8
        // to 8 must not roll at all.
        int from, to, frameMs;
    } cases[] = {{0, 9, 16}, {3, 7, 33}, {9, 2, 7}, {5, 4, 1}, {1, 6, 151}, {8, 8, 16}};
    for (const auto& c : cases) {
        MakeWheelAt(c.from);
        wheel.SetDigit(c.to);
        // The 1 ms case sets the frame count: 5 to 4 is nine faces forward, 1350 frames.
        Run([&] { wheel.Update(); }, 2000, c.frameMs);
        EXPECT_FALSE(wheel.IsRolling());
        EXPECT_EQ(wheel.GetCurrentDigit(), c.to) << c.from << " -> " << c.to;
        EXPECT_EQ(wheel.GetFaceDigit(wheel.GetCurrentFace()), c.to);
        EXPECT_LT(OffFace(DrumAngle(drum.get())), 1e-4f) << c.from << " -> " << c.to;
        // Being on some face is not enough: the angle must belong to the face the wheel reports.
        EXPECT_NEAR(DrumAngle(drum.get()), wheel.GetCurrentFace() * SInterface_Digits_Wheel::kFaceStep, 1e-4f);
    }
}

TEST_F(DigitWheelsTest, ASecondDigitDuringARollAddsItsFaces) {
    MakeWheelAt(0);
    wheel.SetDigit(4);
    // 200 ms is one face and a third, so the next digit arrives while the drum stands between two
    // faces.
    Run([&] { wheel.Update(); }, 1, 200);
    // The two faces from 4 to 6 are added to the four already ordered, six in all, which ends on
    // face 6 % 5 = 1.
    wheel.SetDigit(6);
    Run([&] { wheel.Update(); }, 100, 50);
    EXPECT_FALSE(wheel.IsRolling());
    EXPECT_EQ(wheel.GetCurrentDigit(), 6);
    EXPECT_EQ(wheel.GetCurrentFace(), 6 % 5);
    EXPECT_LT(OffFace(DrumAngle(drum.get())), 1e-4f);
}

TEST_F(DigitWheelsTest, TheDigitAlreadyAimedAtDoesNotMove) {
    MakeWheelAt(5);
    wheel.SetDigit(5);
    // The magnitude is what counts, so -5 is the same target as 5 and must give no steps, not a
    // full turn of ten.
    wheel.SetDigit(-5);
    EXPECT_FALSE(wheel.IsRolling());
    EXPECT_EQ(wheel.GetTargetAngle(), wheel.GetCurrentAngle());
}

TEST_F(DigitWheelsTest, ValuesBeyondOneDigitShowNineWithoutOverflow) {
    MakeWheelAt(0);
    // INT_MIN has no positive counterpart in an int, so plainly negating it would overflow before
    // the limit of 9 applies.
    for (int value : {10, 12345, INT_MIN, INT_MAX}) {
        wheel.SetDigit(value);
        EXPECT_EQ(wheel.GetTargetDigit(), 9) << value;
    }
}

TEST_F(DigitWheelsTest, AColourChangeShowsOnEveryFaceByTheNextFrame) {
    MakeWheelAt(2);
    wheel.SetNegative(true);
    EXPECT_TRUE(wheel.IsNegative());
    shell.frameMs = 16;
    wheel.Update();
    // All five faces are checked, since those out of view would otherwise turn up later in the old
    // colour.
    for (int i = 0; i < 5; ++i) EXPECT_NE(FaceTextureName(wheel.GetFace(i)).find("ROJO_"), std::string::npos) << i;
    wheel.SetNegative(false);
    EXPECT_EQ(wheel.GetColourMode(), SInterface_Digits_Wheel::COLOUR_WHITE);
}

TEST_F(DigitWheelsTest, FacesSharingOneMaterialAreTexturedApart) {
    // A loaded model shares equal materials between its faces.
    TRefPtr<CShader> shared = drumtest::MakeFaceMaterial();
    drum = drumtest::MakeDrum(7, shared);
    ASSERT_TRUE(wheel.Init(drum.get(), 35, SInterface_Digits_Wheel::COLOUR_WHITE));
    // If the wheel wrote into the one shared material, the last write would win and every face
    // would show the same digit.
    for (int i = 0; i < 5; ++i)
        EXPECT_NE(FaceTextureName(wheel.GetFace(i)).find("BLANCO_" + std::to_string(i)), std::string::npos) << i;
}

TEST_F(DigitWheelsTest, ALitMaterialKeepsItsNormalMapAndShowsTheNewDigit) {
    // A loaded face's lit pass holds the normal map first and its colour map after it.
    const char* folder = "MAN\\Textures\\Interface\\Screen Interface\\";
    const TRefPtr<CTexture> colour = CTexture::GetTexture((std::string(folder) + "Rueda_Fecha_Digito_Negro_8.dds").c_str(), 8);
    const TRefPtr<CTexture> normal = CTexture::GetTexture((std::string(folder) + "Rueda_Fecha_Digito_Rojo_9.dds").c_str(), 8);
    ASSERT_TRUE(colour && normal);
    auto node = std::make_unique<CDynamicObject>();
    node->SetName("Rueda_007");
    for (int i = 0; i < 5; ++i) {
        T_ShaderDesc plain, lit;
        T_ShaderStage stage;
        stage.colorSource = 1;
        stage.texture = colour;
        plain.AddStage(stage);
        // The two lit stages differ only in texture and place, and neither picture is a white one,
        // so a BLANCO name found below can only come from Init.
        T_ShaderStage bump = stage;
        bump.texture = normal;
        lit.AddStage(bump);
        lit.AddStage(stage);
        std::unique_ptr<CDynamicMeshObject> face = drumtest::MakeFace(35 + i, CShader::Create(plain));
        face->GetMesh(0)->SetShaderSlot(CShader::Create(lit), 2);
        node->AddChild(std::move(face));
    }
    ASSERT_TRUE(wheel.Init(node.get(), 35, SInterface_Digits_Wheel::COLOUR_WHITE));
    for (int i = 0; i < 5; ++i) {
        auto* face = dynamic_cast<CDynamicMeshObject*>(wheel.GetFace(i));
        ASSERT_NE(face, nullptr);
        const T_ShaderDesc& desc = face->GetMesh(0)->GetShaderSlot(2)->GetDesc();
        EXPECT_EQ(desc.stages[0].texture.Get(), normal.Get()) << i;
        const std::string shown = desc.stages[1].texture && desc.stages[1].texture->GetName() ? desc.stages[1].texture->GetName() : "";
        EXPECT_NE(shown.find("BLANCO_" + std::to_string(i)), std::string::npos) << shown;
    }
}

TEST_F(DigitWheelsTest, AFaceIsReTexturedOnlyWhenItsPictureChanges) {
    MakeWheelAt(4);
    // The counter is static and keeps counting across wheels, so only differences from this
    // reading mean anything.
    const std::uint64_t before = SInterface_Digits_Wheel::GetFaceTextureWrites();
    Run([&] { wheel.Update(); }, 50, 16);
    EXPECT_EQ(SInterface_Digits_Wheel::GetFaceTextureWrites(), before);
    wheel.SetDigit(5);
    Run([&] { wheel.Update(); }, 50, 16);
    // One face steps into view with a new digit.
    EXPECT_EQ(SInterface_Digits_Wheel::GetFaceTextureWrites() - before, 1u);
}

TEST_F(DigitWheelsTest, AMissingFaceLeavesTheDrumWorking) {
    auto node = std::make_unique<CDynamicObject>();
    node->SetName("Rueda_007");
    // Only the first of the five faces exists; the wheel must still initialise, and count its
    // eight steps over the null ones.
    node->AddChild(drumtest::MakeFace(35));
    ASSERT_TRUE(wheel.Init(node.get(), 35, SInterface_Digits_Wheel::COLOUR_WHITE));
    wheel.SetDigit(8);
    Run([&] { wheel.Update(); }, 100, 50);
    EXPECT_EQ(wheel.GetCurrentDigit(), 8);
    EXPECT_EQ(wheel.GetFace(1), nullptr);
}

class MonthWheelTest : public drumtest::DrumTest {
protected:
    void SetUp() override {
        DrumTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so the failure has
        // to be asked for before going on.
        if (HasFatalFailure()) return;
        drum = drumtest::MakeDrum(2);
        ASSERT_TRUE(wheel.Init(drum.get(), 10, SInterface_Digits_Wheel::COLOUR_BLACK));
    }
    std::unique_ptr<CDynamicObject> drum;
    SInterface_Month_Wheel wheel;
};

TEST_F(MonthWheelTest, TwelveMonthFacesAreDrawnIntoNamedTargets) {
    ASSERT_EQ(wheel.GetMonthTextureCount(), 12);
    EXPECT_EQ(FaceTextureName(wheel.GetFace(0)), "RT_MONTH_DATE_00");
    EXPECT_EQ(FaceTextureName(wheel.GetFace(4)), "RT_MONTH_DATE_04");
    // Months count from 1 and textures from 0, so month 12 shows target 11.
    wheel.SetMonth(12);
    shell.frameMs = 16;
    wheel.Update();
    EXPECT_EQ(FaceTextureName(wheel.GetFace(wheel.GetCurrentFace())), "RT_MONTH_DATE_11");
}

TEST_F(MonthWheelTest, JanuaryAfterDecemberStepsOneFaceWithinOneFrame) {
    shell.frameMs = 16;
    wheel.SetMonth(12);
    wheel.Update();
    ASSERT_EQ(wheel.GetCurrentDigit(), 11);
    const int face = wheel.GetCurrentFace();
    wheel.SetMonth(1);
    // The wrap is at twelve here: (0 - 11 + 12) % 12 = 1 step.
    EXPECT_EQ(wheel.GetSteps(), 1);
    wheel.Update();
    EXPECT_TRUE(wheel.HasChanged());
    EXPECT_FALSE(wheel.IsRolling());
    EXPECT_EQ(wheel.GetCurrentDigit(), 0);
    EXPECT_EQ(wheel.GetCurrentFace(), (face + 1) % 5);
    EXPECT_EQ(FaceTextureName(wheel.GetFace(wheel.GetCurrentFace())), "RT_MONTH_DATE_00");
    EXPECT_EQ(FaceTextureName(wheel.GetFace(wheel.FaceAhead())), "RT_MONTH_DATE_01");
    EXPECT_LT(OffFace(DrumAngle(drum.get())), 1e-4f);
    // The change is reported for one frame only; an update without a new month clears it.
    wheel.Update();
    EXPECT_FALSE(wheel.HasChanged());
}

TEST_F(MonthWheelTest, MonthsOutsideTheYearAreKeptInIt) {
    shell.frameMs = 16;
    wheel.SetMonth(0);
    EXPECT_EQ(wheel.GetTargetDigit(), 0);
    wheel.SetMonth(40);
    EXPECT_EQ(wheel.GetTargetDigit(), 11);
    // Unlike the digit wheel, a negative value is not read by its magnitude: -3 is held at
    // January, index 0.
    wheel.SetMonth(-3);
    EXPECT_EQ(wheel.GetTargetDigit(), 0);
}

}  // namespace digitwheelstest
