// The route arrows: placement and scale between two globe points, colours, turn digits and the
// spinning bullet, with a recording model host.
#include <gtest/gtest.h>

#include <cmath>

#include "Manager/OrderArrows.h"
#include "PresentationTestSupport.h"

namespace {

vector3<float> Rotate(const _TQUATERNION& q, const vector3<float>& v) {
    const vector3<float> u{q.x, q.y, q.z};
    const vector3<float> t = Cross(u, v) * 2.0f;
    return v + t * q.w + Cross(u, t);
}

class OrderArrowsTest : public ::testing::Test {
protected:
    // The digit files the arrow's extras were loaded from, in order.
    std::vector<std::string> DigitFiles(const CMANArrows3D& arrow) {
        std::vector<std::string> files;
        for (int extra : arrow.GetExtras()) files.push_back(services.models.instances[extra].file);
        return files;
    }
    static std::vector<std::string> Digits(std::initializer_list<int> digits) {
        std::vector<std::string> files;
        for (int d : digits) files.push_back(CMANArrows3D::DigitFile(d));
        return files;
    }

    PresentationServices services;
};

TEST_F(OrderArrowsTest, PlacedScaledAndTurnedAlongTheRoute) {
    CMANArrows3D arrow(0);
    ASSERT_GE(arrow.GetModel(CMANArrows3D::kGreen), 0);
    const vector3<float> start{0.0f, 0.0f, 12.68f};
    const vector3<float> end{2.0f, 0.0f, 12.68f};
    arrow.PlaceBetween(start, end);
    arrow.SetVisible(true);
    const auto& shown = services.models.instances[arrow.GetModel(CMANArrows3D::kGreen)];
    EXPECT_FLOAT_EQ(shown.scale.x, 0.5f * 2.0f + 0.5f);
    EXPECT_FLOAT_EQ(shown.scale.y, 1.1f * 2.0f + 0.2f);
    EXPECT_FLOAT_EQ(shown.scale.z, 2.0f);
    EXPECT_EQ(shown.position.z, 12.68f);
    // The model's forward axis points along the route, its up axis along the globe normal.
    const vector3<float> forward = Rotate(shown.rotation, {0.0f, 0.0f, 1.0f});
    const vector3<float> up = Rotate(shown.rotation, {0.0f, 1.0f, 0.0f});
    EXPECT_NEAR(forward.x, 1.0f, 1e-5f);
    EXPECT_NEAR(up.z, 1.0f, 1e-5f);
    EXPECT_NEAR(arrow.GetMiddle().x, 1.0f, 1e-6f);
    EXPECT_TRUE(arrow.IsVisible());

    // Coincident ends hide the arrow but still move the middle.
    arrow.PlaceBetween(end, end);
    EXPECT_FALSE(arrow.IsVisible());
    EXPECT_NEAR(arrow.GetMiddle().x, 2.0f, 1e-6f);
}

TEST_F(OrderArrowsTest, ColourSwapCarriesThePlacement) {
    CMANArrows3D arrow(0);
    arrow.PlaceBetween({0.0f, 0.0f, 12.68f}, {0.0f, 1.0f, 12.68f});
    arrow.SetColour(CMANArrows3D::kBlue);
    EXPECT_EQ(arrow.GetColour(), CMANArrows3D::kBlue);
    const auto& blue = services.models.instances[arrow.GetModel(CMANArrows3D::kBlue)];
    EXPECT_FLOAT_EQ(blue.scale.z, 1.0f);
    EXPECT_FLOAT_EQ(blue.position.z, 12.68f);
    arrow.SetColour(7);
    EXPECT_EQ(arrow.GetColour(), CMANArrows3D::kBlue);
}

TEST_F(OrderArrowsTest, DigitsCountDown) {
    CMANArrows3D arrow(12);
    arrow.PlaceBetween({0.0f, 0.0f, 12.68f}, {1.0f, 0.0f, 12.68f});
    EXPECT_EQ(DigitFiles(arrow), Digits({1, 2}));
    // Tens to the left of units along the side axis, both 0.7 large.
    const auto& tens = services.models.instances[arrow.GetExtras()[0]];
    const auto& units = services.models.instances[arrow.GetExtras()[1]];
    EXPECT_FLOAT_EQ(tens.scale.x, 0.7f);
    EXPECT_NE(tens.position.x, units.position.x);
    struct Step {
        int number;
        std::vector<std::string> files;
    } const steps[] = {{11, Digits({1, 1})}, {10, Digits({1, 0})}, {9, Digits({9})}};
    for (const Step& step : steps) {
        arrow.DecrementNumber();
        EXPECT_EQ(arrow.GetNumber(), step.number);
        EXPECT_EQ(DigitFiles(arrow), step.files);
    }
    CMANArrows3D one(1);
    EXPECT_EQ(DigitFiles(one), Digits({1}));
    one.DecrementNumber();
    EXPECT_EQ(one.GetNumber(), 0);
    EXPECT_TRUE(one.GetExtras().empty());
    // Released instances are gone from the host.
    const std::size_t before = services.models.instances.size();
    one.Release();
    EXPECT_EQ(services.models.instances.size(), before - 3);
    EXPECT_EQ(one.GetModel(0), -1);
}

TEST_F(OrderArrowsTest, NumberedDrawUsesTheDigitColourAndRestoresIt) {
    CMANArrows3D arrow(2);
    arrow.PlaceBetween({0.0f, 0.0f, 12.68f}, {1.0f, 0.0f, 12.68f});
    arrow.Draw();
    EXPECT_TRUE(services.models.draws.empty());  // not visible yet
    arrow.SetVisible(true);
    arrow.Draw();
    EXPECT_EQ(services.models.draws.size(), 2u);
    EXPECT_EQ(services.input.log, (std::vector<std::string>{"colour 0.75", "colour 1.00"}));
    EXPECT_FLOAT_EQ(services.input.deviceColour[3], 1.0f);
}

// One degree per 10 ms, 100 degrees a second, whatever the frame length.
TEST_F(OrderArrowsTest, BulletSpinsAHundredDegreesASecond) {
    for (std::uint64_t frameMs : {10u, 16u, 33u, 100u, 1000u}) {
        SCOPED_TRACE(frameMs);
        services.input.gameMs = 50000;
        CMANArrows3D arrow(CMANArrows3D::BulletTag{}, 3);
        EXPECT_EQ(arrow.GetNumber(), CMANArrows3D::kBulletNumber);
        ASSERT_EQ(arrow.GetExtras().size(), 1u);
        EXPECT_EQ(services.models.instances[arrow.GetExtras()[0]].file, "RTS\\Models\\Bullet\\bullet03.e3d");
        arrow.PlaceBetween({0.0f, 0.0f, 12.68f}, {1.0f, 0.0f, 12.68f});
        while (services.input.gameMs + frameMs <= 51000) {
            services.input.gameMs += frameMs;
            arrow.UpdateSpin();
        }
        services.input.gameMs = 51000;
        arrow.UpdateSpin();
        EXPECT_NEAR(arrow.GetSpinAngle(), 100.0f * 0.017453292f, 1e-4f);
    }
}

TEST_F(OrderArrowsTest, BulletSpinStaysInOneTurnAfterLongPauses) {
    // Pauses of many turns at once (a minute, an hour): the angle stays in [0, 2 pi) and keeps the
    // fraction of a turn it should have.
    services.input.gameMs = 0;
    CMANArrows3D arrow(CMANArrows3D::BulletTag{}, 1);
    arrow.PlaceBetween({0.0f, 0.0f, 12.68f}, {1.0f, 0.0f, 12.68f});
    struct Case {
        std::uint64_t at;
        float degrees;  // total turned, one degree per 10 ms
    };
    for (const Case c : {Case{3600, 360.0f}, Case{3650, 365.0f}, Case{63650, 6365.0f}, Case{3663650, 366365.0f}}) {
        services.input.gameMs = c.at;
        arrow.UpdateSpin();
        const float expected = std::fmod(c.degrees, 360.0f) * 0.017453292f;
        EXPECT_GE(arrow.GetSpinAngle(), 0.0f) << c.at;
        EXPECT_LT(arrow.GetSpinAngle(), 6.2831855f) << c.at;
        EXPECT_NEAR(arrow.GetSpinAngle(), expected, 2e-3f) << c.at;
    }
}

TEST_F(OrderArrowsTest, ScaleAndOpacityReachTheShownModel) {
    CMANArrows3D arrow(0);
    arrow.PlaceBetween({0.0f, 0.0f, 12.68f}, {1.0f, 0.0f, 12.68f});
    arrow.SetScale({0.25f, 2.0f, 1.0f});
    arrow.SetAlpha(0.6f);
    const auto& shown = services.models.instances[arrow.GetModel(arrow.GetColour())];
    EXPECT_FLOAT_EQ(shown.scale.x, 0.25f);
    EXPECT_FLOAT_EQ(shown.alpha, 0.6f);
    EXPECT_FLOAT_EQ(arrow.GetScale().y, 2.0f);
    EXPECT_FLOAT_EQ(arrow.GetAlpha(), 0.6f);
}

}  // namespace
