// The advisor drawn on the recording device: its elements placed as the layout says, one draw per
// visible element, the box's text, and the mouse keeping the box open or pressing its buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AdvisorTestSupport.h"
#include "EngineRender/VideoTestSupport.h"
#include "Manager/AdvisorManager.h"
#include "Manager/AdvisorWidgets.h"

namespace {

// These prefixes are part of the texture names, so they must match what the advisor asks for
// character by character.
constexpr const char* kScreen = "MAN\\Textures\\Interface\\Screen Interface\\";
constexpr const char* kWindow = "MAN\\Textures\\Interface\\Screen Interface\\Window\\";

// Provides a recording device, the fake environment and every texture the advisor looks up by
// name. The textures must exist before Init, and the vector's references keep them alive for the
// whole test.
class AdvisorRenderTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_TRUE(Create(true, 1024, 768));
        env = std::make_unique<advisortest::FakeEnvironment>(true);
        // The registry hands these to the advisor by name. Portraits 100x120, buttons 40x20.
        const std::string screen = kScreen, window = kWindow;
        for (int mood = 1; mood <= 3; ++mood) Make(screen + "03_AdvImg" + std::to_string(mood) + ".dds", 100, 120);
        for (const char* f : {"AdvBox_Flecha.dds", "AdvBox_SupIzq.dds", "AdvBox_Izq.dds", "AdvBox_InfIzq.dds",
                              "AdvBox_SupDch.dds", "AdvBox_Dch.dds", "AdvBox_InfDch.dds", "AdvBox_Sup.dds",
                              "AdvBox_Inf.dds", "AdvBox_Cent.dds"})
            Make(screen + f, 16, 16);
        for (const char* f : {"AdvBox_Cancel.dds", "AdvBox_CancelHovered.dds", "Adv_ON.dds", "Adv_ONHovered.dds",
                              "Adv_OFF.dds", "Adv_OFFHovered.dds"})
            Make(screen + f, 40, 20);
        // The order of creation matters, because one test finds a texture by its distance from the
        // end: 3 portraits, 10 box pieces, 6 button images and these 2 make 21, and 21 - 6 = 15 is
        // the index of Adv_ON.dds.
        for (const char* f : {"boton_ayuda_on.dds", "boton_ayuda_off.dds"}) Make(window + f, 40, 20);
    }
    void TearDown() override {
        // The environment and the textures are released while the device still exists; the base
        // class takes it down last.
        env.reset();
        textures.clear();
        VideoTest::TearDown();
    }
    void Make(const std::string& name, int w, int h) {
        TRefPtr<CTexture> t = videotest::NewArgbTexture(name.c_str(), w, h);
        ASSERT_TRUE(t) << name;
        textures.push_back(t);
    }
    CAdvisor& Start() {
        CAdvisorManager::GetInstance().Init(3, 0);
        CAdvisor* advisor = CAdvisorManager::GetInstance().GetAdvisor(0);
        EXPECT_NE(advisor, nullptr);
        return *advisor;
    }
    // Forget drops the calls recorded so far, so the count covers this one Render and not the
    // draws before it.
    std::size_t DrawsOf(CAdvisor& advisor) {
        Forget();
        advisor.Render();
        return Rec()->CountCalls("DrawPrimitiveUP");
    }
    // The first update starts the transition to the next message. The fake clock then moves on 250
    // ms, enough for the second update to finish it; without that step the advisor would still be
    // in transition.
    void ShowFirst(CAdvisor& advisor) {
        advisor.Update(false);
        env->now += 250;
        advisor.Update(false);
        ASSERT_EQ(advisor.GetState(), CAdvisor::STATE_SHOWING);
    }
    // Gives the middle of a sprite in whole pixels, the unit the fake pointer takes, so a hit does
    // not depend on rounding at an edge.
    static void Centre(const C_Sprite2D& s, int& x, int& y) {
        x = s.GetPixelX() + s.GetPixelWidth() / 2;
        y = s.GetPixelY() + s.GetPixelHeight() / 2;
    }

    std::unique_ptr<advisortest::FakeEnvironment> env;
    std::vector<TRefPtr<CTexture>> textures;
};

TEST_F(AdvisorRenderTest, TheLayoutFollowsThePortraitAndTheScreen) {
    CAdvisor& advisor = Start();
    // Positions and sizes are fractions of the screen, so widths derived from a height are
    // multiplied by sh / sw to keep their shape in pixels.
    const float sw = float(video->GetViewportWidth()), sh = float(video->GetViewportHeight());
    ASSERT_GT(sw, 0.0f);
    const C_Sprite2D* portrait = advisor.GetSprite(0);
    ASSERT_NE(portrait, nullptr);
    ASSERT_NE(portrait->GetTexture(), nullptr);
    // Height 0.208 of the screen; width from the texel rectangle 60 x 96 texels.
    EXPECT_FLOAT_EQ(portrait->GetFractionHeight(), 0.208f);
    // The rectangle of 60 x 96 texels in a texture of 100 x 120 gives the 0.6 and 0.8 checked
    // below. On a 1024 x 768 viewport the width comes to 0.75 * 0.625 * 0.208 = 0.0975.
    const float pw = (sh / sw) * (60.0f / 96.0f) * 0.208f;
    EXPECT_NEAR(portrait->GetFractionWidth(), pw, 1e-6);
    EXPECT_FLOAT_EQ(portrait->GetX(), 0.02f);
    EXPECT_FLOAT_EQ(portrait->GetVTop(), 0.0f);
    EXPECT_FLOAT_EQ(portrait->GetURight(), 0.6f);
    EXPECT_FLOAT_EQ(portrait->GetVBottom(), 0.8f);
    const C_Sprite2D* peak = advisor.GetSprite(3);
    ASSERT_NE(peak, nullptr);
    // Half the pointer's width of 0.03 is taken off, which centres it on the line where the
    // portrait ends and the text box begins.
    EXPECT_NEAR(peak->GetX(), 0.02f + pw - 0.015f, 1e-6);
    EXPECT_FLOAT_EQ(peak->GetY(), 0.018f);
    EXPECT_FLOAT_EQ(peak->GetFractionWidth(), 0.03f);
    EXPECT_FLOAT_EQ(peak->GetFractionHeight(), 0.03f);  // 1024 / 768 is 1 in whole numbers

    // The factor 2 is the shape of the 40 x 20 button texture. At 1024 x 768 the width is 0.0256 *
    // 2 * 0.75 = 0.0384.
    const float cw = 0.0256f * 2.0f * (sh / sw);
    const CAdvisorButton* close = advisor.GetButton(CAdvisor::BUTTON_CLOSE);
    ASSERT_NE(close, nullptr);
    EXPECT_NEAR(close->GetWidth(), cw, 1e-6);
    const float bw = 0.4f * sh / sw;
    // The close button ends a sixth of its own width before the right edge of the box: 7/6 is that
    // gap plus the button itself, or 0.0448 with a width of 0.0384.
    EXPECT_NEAR(close->GetX(), 0.02f + pw + bw - cw * 7.0f / 6.0f, 1e-6);
    EXPECT_NEAR(close->GetY(), 0.01f - 0.0025f, 1e-6);
    const CAdvisorButton* help = advisor.GetButton(CAdvisor::BUTTON_HELP);
    ASSERT_NE(help, nullptr);
    EXPECT_NEAR(help->GetX(), 0.02f + pw, 1e-6);
    EXPECT_FLOAT_EQ(help->GetY(), 0.19f);
    EXPECT_FLOAT_EQ(help->GetHeight(), 0.02464f);
    EXPECT_FLOAT_EQ(advisor.GetButton(CAdvisor::BUTTON_OFF)->GetHeight(), 0.1f * 0.731f);
    const CAdvisorTextBox* box = advisor.GetTextBox();
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(box->GetX(), 0.02f + pw, 1e-6);
    EXPECT_FLOAT_EQ(box->GetY(), 0.01f);
    EXPECT_NEAR(box->GetWidth(), bw, 1e-6);
    EXPECT_FLOAT_EQ(box->GetHeight(), 0.1f);
    EXPECT_FLOAT_EQ(box->GetTopMargin(), 0.02f);
    EXPECT_FLOAT_EQ(box->GetBottomMargin(), 0.005f);
    EXPECT_NEAR(box->GetRightMargin(), cw / 3.0f, 1e-6);
    EXPECT_NEAR(advisor.GetScrollBarWidth(), cw * 0.5f, 1e-6);
    EXPECT_EQ(box->GetFontSize(), 14);
    EXPECT_EQ(box->GetTextColour(), 0xff000000u);
}

// Counting draws tells which elements are visible in each state, from minimised through showing
// and off to disabled.
TEST_F(AdvisorRenderTest, EachVisibleElementIsOneDrawAndTheBoxOnlyWhileAMessageShows) {
    CAdvisor& advisor = Start();
    // Minimised: the portrait, then the help and off buttons.
    EXPECT_EQ(DrawsOf(advisor), 3u);
    EXPECT_TRUE(env->texts.empty());
    ShowFirst(advisor);
    // Showing: the nine box pieces with the text, the portrait and the pointer, three buttons.
    env->texts.clear();
    EXPECT_EQ(DrawsOf(advisor), 9u + 2u + 3u);
    EXPECT_FALSE(env->texts.empty());
    for (std::uint32_t colour : env->colours) EXPECT_EQ(colour, 0xff000000u);
    // Off: only the on button.
    advisor.OnButton(CAdvisor::BUTTON_OFF);
    // Off and disabled differ: an advisor that is off still draws the button that brings it back,
    // a disabled one draws nothing at all.
    EXPECT_EQ(DrawsOf(advisor), 1u);
    // The on button draws its normal texture.
    EXPECT_EQ(advisor.GetButton(CAdvisor::BUTTON_ON)->GetSprite().GetTexture(), textures[textures.size() - 6].Get());
    // An inactive advisor draws nothing.
    advisor.SetEnabled(false);
    EXPECT_EQ(DrawsOf(advisor), 0u);
}

// The pointer stays where it was last put, pressed or not, until PointAtPixel moves it, so each
// ProcessInput call acts on that same position.
TEST_F(AdvisorRenderTest, ThePointerOnTheAdvisorKeepsTheMessageAndItsButtonsAnswerClicks) {
    CAdvisor& advisor = Start();
    ShowFirst(advisor);
    int x = 0, y = 0;
    Centre(*advisor.GetSprite(0), x, y);
    env->PointAtPixel(x, y, false);
    EXPECT_TRUE(advisor.ProcessInputIfEnabled());
    EXPECT_TRUE(advisor.IsMouseOver());
    // This passes the default 30000 ms after which a message minimises, so only the pointer
    // resting on the portrait keeps it open.
    env->now += 31000;
    advisor.Update(false);
    EXPECT_EQ(advisor.GetState(), CAdvisor::STATE_SHOWING);
    // The pointer leaves: the first update after it minimises, the time having passed.
    env->PointAtPixel(int(video->GetViewportWidth()) - 2, int(video->GetViewportHeight()) - 2, false);
    // ProcessInput has to run before the update, as it is what notices that the pointer has left
    // the advisor.
    EXPECT_FALSE(advisor.ProcessInput());
    advisor.Update(false);
    EXPECT_EQ(advisor.GetState(), CAdvisor::STATE_MINIMISED);

    // The help button, pressed, starts the next message; the close button closes it.
    Centre(advisor.GetButton(CAdvisor::BUTTON_HELP)->GetSprite(), x, y);
    env->PointAtPixel(x, y, true);
    EXPECT_TRUE(advisor.ProcessInput());
    // The help button does not show the message at once; it goes through the same transition as an
    // automatic one, hence the 250 ms step before the close button can be tried.
    EXPECT_EQ(advisor.GetState(), CAdvisor::STATE_TRANSITION);
    EXPECT_TRUE(advisor.GetButton(CAdvisor::BUTTON_HELP)->IsHighlighted());
    env->now += 250;
    advisor.Update(false);
    ASSERT_EQ(advisor.GetState(), CAdvisor::STATE_SHOWING);
    Centre(advisor.GetButton(CAdvisor::BUTTON_CLOSE)->GetSprite(), x, y);
    env->PointAtPixel(x, y, true);
    EXPECT_TRUE(advisor.ProcessInput());
    EXPECT_EQ(advisor.GetState(), CAdvisor::STATE_MINIMISED);
    // The off button, then the on button in the same place.
    Centre(advisor.GetButton(CAdvisor::BUTTON_OFF)->GetSprite(), x, y);
    env->PointAtPixel(x, y, true);
    advisor.ProcessInput();
    EXPECT_EQ(advisor.GetState(), CAdvisor::STATE_OFF);
    advisor.ProcessInput();
    // Switching on leads into a transition and not to the minimised state.
    EXPECT_EQ(advisor.GetState(), CAdvisor::STATE_TRANSITION);
}

}  // namespace
