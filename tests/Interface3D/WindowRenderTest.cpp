// The window's render target and the order it draws its frame, its widgets and the dragged item.
#include <gtest/gtest.h>

#include <algorithm>

#include "Engine/Render/Texture.h"
#include "Interface3D/WindowBackground.h"
#include "WindowTestSupport.h"

namespace {

using uInterface::Window3D;

// Checks the window's render target and its draw order by reading back a shared text log instead
// of looking at images. Frame pieces and test widgets append an entry with their name and the
// viewport of the moment, so one RenderWindow call leaves a list whose positions give the order
// and whose endings give the area drawn into. The log is global, so a test that counts from the
// first entry empties it just before drawing. Sizes are set the other way round: a wanted pixel
// count is divided by the measured pixels per world unit and given to the content quad as its
// scale.
class WindowRenderTest : public wintest::WindowFixture {
protected:
    // Pixels per world unit along x and y on the plane of an open window (distance 26).
    void PixelsPerUnit(float* px, float* py) {
        // The two points lie ten units apart, so the rounding to whole pixels is spread over ten
        // units and costs little per unit. The second point goes down in y because pixel rows grow
        // downwards, which keeps both results positive.
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        PixelOf({0.0f, 0.0f, 26.0f}, &x0, &y0);
        PixelOf({10.0f, -10.0f, 26.0f}, &x1, &y1);
        *px = static_cast<float>(x1 - x0) / 10.0f;
        *py = static_cast<float>(y1 - y0) / 10.0f;
    }
    // The index of the first log entry starting with the text at or after from; -1 when none.
    static int Find(const std::string& prefix, int from = 0) {
        const auto& log = wintest::g_drawLog;
        // A prefix is compared because each entry ends in its viewport: "child:widget" finds
        // "child:widget@86,47,328,133". rfind with position 0 can only match at the start of the
        // entry.
        for (int i = from; i < static_cast<int>(log.size()); ++i)
            if (log[static_cast<std::size_t>(i)].rfind(prefix, 0) == 0) return i;
        return -1;
    }
    static int CountOf(const std::string& prefix) {
        // Counts by prefix too, so a short prefix also takes in longer names that begin with it.
        return static_cast<int>(std::count_if(wintest::g_drawLog.begin(), wintest::g_drawLog.end(),
                                              [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
    }
};

// A widget that writes its drawing into the log.
class WindowRenderTestWidget : public uitest::QuadComponent {
public:
    WindowRenderTestWidget(uInterface::Composed* parent, const char* name, std::int32_t type)
        : QuadComponent(parent, name, 0.5f, 0.5f, type) {}
    // Render and RenderAsChild write different words, so the log tells a widget drawn on its own
    // from one drawn inside the content.
    void Render() override { wintest::g_drawLog.push_back(std::string("widget:") + GetName() + wintest::ViewportText()); }
    void RenderAsChild() override {
        wintest::g_drawLog.push_back(std::string("child:") + GetName() + wintest::ViewportText());
    }
};

TEST_F(WindowRenderTest, ContentOfThreeHundredByOneHundredThirtyPixelsGetsAFiveTwelveByTwoFiftySixTarget) {
    float perX = 0.0f, perY = 0.0f;
    PixelsPerUnit(&perX, &perY);
    auto window = MakeWindow(10, 4, -3.0f, 2.0f);
    // Content quad width w: 300.5 pixels; height 130.5.
    window->SetDepth(25.0f);
    // The quad is scaled while the window stands at its open depth, the distance the pixels per
    // unit were measured for. The extra half pixel in 300.5 and 130.5 keeps float error from
    // tipping the size below the whole number.
    auto* content = window->GetContentQuad();
    ASSERT_NE(content, nullptr);
    // SetScale takes the height first and the width second.
    content->SetScale(130.5f / perY, 300.5f / perX);
    // The window is moved far away before the target is made. The size must still come out as 300
    // by 130, so it is measured at the open depth and not at 100.
    window->SetDepth(100.0f);
    ASSERT_TRUE(window->CreateRenderTarget());
    const auto& info = window->GetRenderTargetInfo();
    EXPECT_EQ(info.textureWidth, 512);
    EXPECT_EQ(info.textureHeight, 256);
    EXPECT_NEAR(info.pixelWidth, 300, 1);
    EXPECT_NEAR(info.pixelHeight, 130, 1);
    // The ratio is texture pixels over used pixels, about 1.71 for 512 over 300.
    EXPECT_NEAR(info.ratioX, 512.0f / static_cast<float>(info.pixelWidth), 1e-4f);
    ASSERT_NE(window->GetRenderTarget(), nullptr);
    EXPECT_STRCASEEQ(window->GetRenderTarget()->GetName(), "Window3DRTTexture_512_256");
    EXPECT_EQ(window->GetRenderTarget()->GetWidth(), 512);
    EXPECT_EQ(window->GetRenderTarget()->GetHeight(), 256);
    EXPECT_FLOAT_EQ(window->GetDepth(), 100.0f);  // put back
    window->ReleaseRenderTarget();
    EXPECT_EQ(window->GetRenderTarget(), nullptr);
}

TEST_F(WindowRenderTest, TargetSidesArePowersOfTwoOfAtLeastTwo) {
    float perX = 0.0f, perY = 0.0f;
    PixelsPerUnit(&perX, &perY);
    struct Case {
        float w, h;
        int tw, th;
    };
    auto window = MakeWindow(10, 4, -3.0f, 2.0f);
    // Each side goes up to a power of two by itself: 65.5 by 20.5 pixels needs 128 by 32, as 64
    // and 16 would be too small. A size of 0.2 pixels still gets the lower limit of 2.
    for (const Case& c : {Case{0.2f, 0.2f, 2, 2}, Case{65.5f, 20.5f, 128, 32}, Case{256.5f, 500.5f, 512, 512}, Case{64.5f, 1.2f, 64, 2}}) {
        window->SetDepth(25.0f);
        window->GetContentQuad()->SetScale(c.h / perY, c.w / perX);
        // The same window makes its target again for each case without releasing it first, so the
        // new sizes must replace the old ones.
        ASSERT_TRUE(window->CreateRenderTarget());
        // The measured pixels are printed on failure because one pixel near a power of two doubles
        // the side.
        EXPECT_EQ(window->GetRenderTargetInfo().textureWidth, c.tw) << window->GetRenderTargetInfo().pixelWidth << "x" << window->GetRenderTargetInfo().pixelHeight;
        EXPECT_EQ(window->GetRenderTargetInfo().textureHeight, c.th);
    }
}

TEST_F(WindowRenderTest, AFailedTargetPutsTheDepthBackLogsAndTheWindowStillDraws) {
    auto window = MakeWindow(10, 4, -3.0f, 2.0f);
    // The failure is armed after the window is built, so that it meets the texture asked for by
    // Open.
    Rec()->FailNext("CreateTexture", D3DERR_OUTOFVIDEOMEMORY);
    window->Open();
    EXPECT_EQ(window->GetRenderTarget(), nullptr);
    EXPECT_FLOAT_EQ(window->GetDepth(), 27.0f);
    EXPECT_EQ(log.Count("No se pudo crear el render target"), 1u);
    // The clock has to move on before Update, which then brings the opening window from depth 27
    // to 25.
    uitest::g_fakeTime += 1;
    window->Update();
    EXPECT_FLOAT_EQ(window->GetDepth(), 25.0f);
    window->RenderWindow();
    // Both passes over the corners are still drawn without a target.
    EXPECT_EQ(CountOf("shadow:ArribaIzq"), 2);
}

TEST_F(WindowRenderTest, TheWindowDrawsFrameButtonsContentLinesCornersAndTheDraggedItemInThatOrder) {
    auto window = MakeWindow(10, 4, -3.0f, 2.0f);
    // The four kinds of widget take different paths through RenderWindow: the button is drawn on
    // its own before the content, the generic one and the scroll bar as children, and the line
    // both as a child and again on top.
    auto* widget = new WindowRenderTestWidget(window.get(), "widget", uInterface::UI_TYPE_GENERIC);
    auto* scroll = new WindowRenderTestWidget(window.get(), "scroll", uInterface::UI_TYPE_SCROLLBAR3D);
    auto* line = new WindowRenderTestWidget(window.get(), "line", uInterface::UI_TYPE_LINE);
    auto* button = new WindowRenderTestWidget(window.get(), "button", uInterface::UI_TYPE_BUTTON3D);
    auto* item = new WindowRenderTestWidget(window.get(), "item", uInterface::UI_TYPE_GENERIC);
    (void)widget, (void)scroll, (void)line, (void)button;
    window->SetDepth(25.0f);
    window->SetVisible(true);
    window->Update();
    item->SetVisible(false);  // drawn by the window as the dragged item only
    window->SetDraggedItem(item);
    const VideoRect before = video->GetViewport();
    C_Camera* const main = GetSceneManager()->GetCamera();
    int x = 0, y = 0, w = 0, h = 0;
    window->GetScreenRect(&x, &y, &w, &h);
    wintest::g_drawLog.clear();
    window->RenderWindow();

    const std::string full = "@" + std::to_string(before.x) + "," + std::to_string(before.y) + "," +
                             std::to_string(before.width) + "," + std::to_string(before.height);
    // The content's viewport is the screen rectangle widened by 14 pixels left and right and by 3
    // at the top, with the bottom edge kept. A rectangle at 100,50 of 300 by 130 gives
    // "@86,47,328,133".
    const std::string content = "@" + std::to_string(x - 14) + "," + std::to_string(y - 3) + "," +
                                std::to_string(w + 28) + "," + std::to_string(h + 3);
    const auto& log = wintest::g_drawLog;
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "render:ArribaIzq:2" + full);
    EXPECT_EQ(log[1], "shadow:ArribaIzq:2" + full);
    EXPECT_EQ(log[2], "shadow:ArribaDch:2" + full);
    EXPECT_EQ(log[3], "shadow:AbajoIzq:2" + full);
    EXPECT_EQ(log[4], "shadow:AbajoDch:2" + full);
    const int firstTile = Find("shadow:Arriba_Tile00");
    const int buttonAt = Find("widget:button");
    const int widgetAt = Find("child:widget");
    const int scrollAt = Find("child:scroll");
    const int lineInside = Find("child:line");
    const int lineOnTop = Find("widget:line");
    // The search starts at entry 5 to pass over the first round of corners in entries 1 to 4.
    const int cornersAgain = Find("shadow:ArribaIzq", 5);
    const int itemAt = Find("widget:item");
    EXPECT_EQ(firstTile, 5);
    EXPECT_GT(buttonAt, firstTile);
    EXPECT_GT(widgetAt, buttonAt);
    EXPECT_EQ(log[static_cast<std::size_t>(widgetAt)], "child:widget" + content);
    EXPECT_EQ(log[static_cast<std::size_t>(scrollAt)], "child:scroll" + content);
    EXPECT_GT(lineInside, widgetAt);
    EXPECT_EQ(log[static_cast<std::size_t>(lineOnTop)], "widget:line" + full);
    EXPECT_GT(lineOnTop, lineInside);
    EXPECT_GT(cornersAgain, lineOnTop);
    EXPECT_EQ(CountOf("shadow:ArribaIzq"), 2);
    EXPECT_EQ(CountOf("shadow:AbajoDch"), 2);
    EXPECT_EQ(CountOf("render:ArribaIzq"), 1);
    EXPECT_EQ(CountOf("shadow:Abajo_Tile00"), 9);
    // The dragged item is the very last entry, so nothing of the window covers it.
    EXPECT_EQ(itemAt, static_cast<int>(log.size()) - 1);
    EXPECT_EQ(CountOf("child:item"), 1);  // also drawn as a child, before
    // The device and the camera stack as they were; the tint of the frame.
    EXPECT_EQ(video->GetViewport().width, before.width);
    EXPECT_EQ(GetSceneManager()->GetCamera(), main);
    EXPECT_FLOAT_EQ(video->GetShaderColor()[0], 0.5f);
    EXPECT_FLOAT_EQ(video->GetShaderColor()[3], 1.0f);
    EXPECT_FALSE(video->IsZEnabled());
}

// A widget that notes the screen pixel its drawing camera and viewport put its position on.
class WindowRenderTestProbe : public uitest::QuadComponent {
public:
    WindowRenderTestProbe(uInterface::Composed* parent, const char* name)
        : QuadComponent(parent, name, 0.5f, 0.5f, uInterface::UI_TYPE_GENERIC) {}
    // Does the drawing camera's projection by hand. WorldToPixels answers for the whole screen, so
    // the result is scaled into the viewport: pixel 400 of 800 in a viewport at 86 with width 328
    // lands on 86 + 328 * 0.5 = 250.
    void RenderAsChild() override {
        C_Camera* camera = uInterface::CurrentCamera();
        C_Video* video = C_Video::PeekInstance();
        if (!camera || !video) return;
        int w = 0, h = 0, px = 0, py = 0;
        uInterface::ScreenSize(w, h);
        uInterface::WorldToPixels(*camera, GetPosition3D(), &px, &py);
        const VideoRect& v = video->GetViewport();
        drawnX = static_cast<float>(v.x) + static_cast<float>(v.width) * static_cast<float>(px) / static_cast<float>(w);
        drawnY = static_cast<float>(v.y) + static_cast<float>(v.height) * static_cast<float>(py) / static_cast<float>(h);
    }
    // Both stay at -1 when the probe is never drawn or finds no camera or video.
    float drawnX = -1.0f, drawnY = -1.0f;
};

TEST_F(WindowRenderTest, AWidgetIsDrawnOnThePixelsWherePickingFindsIt) {
    // Widgets near the corners and the centre of a wide and a tall window: the content's widened
    // viewport must not stretch them away from where the current camera's ray meets them.
    struct Case {
        int tilesX, tilesY;
        float x, y;
    };
    for (const Case& c : {Case{10, 4, -3.0f, 2.0f}, Case{24, 18, -6.0f, 4.5f}, Case{6, 12, 1.0f, 3.0f}}) {
        auto window = MakeWindow(c.tilesX, c.tilesY, c.x, c.y);
        window->SetDepth(25.0f);
        std::vector<WindowRenderTestProbe*> probes;
        const vector2<float> at = window->GetPosition2D();
        const float spanX = window->GetBackgroundQuad()->GetWidth(), spanY = window->GetBackgroundQuad()->GetHeight();
        for (float fx : {0.1f, 0.5f, 0.9f})
            for (float fy : {0.1f, 0.5f, 0.9f}) {
                auto* probe = new WindowRenderTestProbe(window.get(), "probe");
                probe->SetDepth(window->GetDepth());
                // Nine probes stand at 10, 50 and 90 percent of the background. The share of the
                // height is subtracted because the window's position is its top edge and world y
                // grows upwards.
                probe->SetPosition2D(at.x + fx * spanX, at.y - fy * spanY);
                probes.push_back(probe);
            }
        window->SetVisible(true);
        window->Update();
        window->RenderWindow();
        // The content is seen straight on along z; the bench's camera sees in perspective, so the
        // pointer's pixel is taken on the background's plane.
        const float plane = window->GetBackgroundQuad()->GetCentre3D().z;
        for (WindowRenderTestProbe* probe : probes) {
            int px = 0, py = 0;
            const vector3<float> p = probe->GetPosition3D();
            // The probe's own z is replaced by the background's, since in perspective another
            // depth would give another pixel.
            PixelOf({p.x, p.y, plane}, &px, &py);
            // The tolerance leaves room for the whole-pixel rounding of both projections.
            EXPECT_NEAR(probe->drawnX, static_cast<float>(px), 1.5f) << c.tilesX << "x" << c.tilesY;
            EXPECT_NEAR(probe->drawnY, static_cast<float>(py), 1.5f) << c.tilesX << "x" << c.tilesY;
        }
    }
}

TEST_F(WindowRenderTest, TheRenderCameraLooksAtTheBackgroundCentre) {
    auto window = MakeWindow(10, 4, -3.0f, 2.0f);
    window->Update();
    ASSERT_NE(window->GetRenderCamera(), nullptr);
    const vector3<float> centre = window->GetBackgroundQuad()->GetCentre3D();
    EXPECT_NEAR(window->GetRenderCamera()->GetTarget().x, centre.x, 1e-3f);
    EXPECT_NEAR(window->GetRenderCamera()->GetTarget().y, centre.y, 1e-3f);
    const vector3<float> eye = window->GetRenderCamera()->GetPosition();
    // Eye and target share the same x and the eye stands at a smaller z, so the camera looks
    // towards growing z.
    EXPECT_NEAR(eye.x, centre.x, 1e-3f);
    EXPECT_LT(eye.z, centre.z);
}

}  // namespace
