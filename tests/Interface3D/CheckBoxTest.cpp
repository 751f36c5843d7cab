// The check box: the selected flag is the tick, shown on the next frame; the pick box is wider
// than the quad.
#include <gtest/gtest.h>

#include "Engine/Render/Shader.h"
#include "Interface3D/CheckBox3D.h"
#include "Interface3D/InterfaceTestSupport.h"
#include "Interface3D/WindowTextures.h"

namespace {

using uInterface::CheckBox3D;

class CheckBoxTest : public uitest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        PutWindowTexture("Work In Progress.dds", 16, 16);
        PutWindowTexture("CheckBox_off.dds", 32, 32);
        PutWindowTexture("CheckBox_on.dds", 64, 64);
    }
    static CShader* CheckBoxMaterialOf(CTexture* texture) { return uInterface::MakeInterfaceMaterial(texture, nullptr).Get(); }
};

TEST_F(CheckBoxTest, ABoxStartsUntickedWithBothLooksLoaded) {
    uInterface::Composed window(nullptr);
    auto* box = new CheckBox3D(&window, "chk_auto");
    EXPECT_EQ(box->GetType(), uInterface::UI_TYPE_CHECKBOX3D);
    EXPECT_STREQ(box->GetName(), "chk_auto");
    EXPECT_FALSE(box->IsChecked());
    EXPECT_FALSE(box->IsTickShown());
    ASSERT_NE(box->GetUntickedTexture(), nullptr);
    ASSERT_NE(box->GetTickedTexture(), nullptr);
    EXPECT_NE(box->GetUntickedTexture(), box->GetTickedTexture());
    EXPECT_EQ(box->GetMaterial(), CheckBoxMaterialOf(box->GetUntickedTexture()));
    EXPECT_FLOAT_EQ(box->GetScale().x, 0.3f);
    EXPECT_FLOAT_EQ(box->GetScale().y, 0.3f);
}

TEST_F(CheckBoxTest, TheNextFrameShowsTheTick) {
    CheckBox3D box(nullptr, "chk");
    struct Case {
        bool checked;
        bool shown;
    };
    const Case cases[] = {{true, true}, {true, true}, {false, false}, {false, false}, {true, true}};
    for (const Case& c : cases) {
        box.SetChecked(c.checked);
        box.Update();
        EXPECT_EQ(box.IsTickShown(), c.shown);
        EXPECT_EQ(box.GetMaterial(), CheckBoxMaterialOf(c.shown ? box.GetTickedTexture() : box.GetUntickedTexture()));
    }
    // The click handler's toggle through the selected flag, as the campaign binds it.
    box.SetSelected(!box.IsSelected());
    EXPECT_FALSE(box.IsChecked());
}

TEST_F(CheckBoxTest, ThePickBoxReachesHalfTheMarginBeyondEachSide) {
    CheckBox3D box(nullptr, "chk");
    box.Update();
    // The quad covers x 0..0.3, y -0.3..0 at z 101; the pick box x -0.15..0.45.
    struct Case {
        float x, y;
        bool hit;
    };
    const Case cases[] = {
        {0.15f, -0.15f, true}, {0.4f, -0.15f, true}, {-0.1f, -0.15f, true},
        {0.5f, -0.15f, false}, {-0.2f, -0.15f, false}, {0.15f, -0.4f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        // A pixel spans more than a tenth of a unit at this depth: the ray goes through the point.
        T_Ray ray;
        ray.Set({c.x, c.y, 101.0f}, {0.0f, 0.0f, 0.0f});
        EXPECT_EQ(box.HitTest(ray), c.hit);
    }
}

TEST_F(CheckBoxTest, MissingLooksLeaveNullTexturesAndStillTick) {
    std::filesystem::remove_all(log.Dir() / "MAN");
    ClearLoosePathCache();
    CheckBox3D box(nullptr, "chk");
    EXPECT_EQ(box.GetUntickedTexture(), nullptr);
    EXPECT_EQ(box.GetTickedTexture(), nullptr);
    box.SetChecked(true);
    box.Update();
    EXPECT_TRUE(box.IsTickShown());
}

}  // namespace
