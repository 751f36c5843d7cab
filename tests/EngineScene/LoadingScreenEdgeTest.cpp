// The loading screen's edge cases: presents per progress step, missing images, missing texts and
// the exact wrap of a three-word quote.
#include <limits>
#include <string>

#include "Comun/Texto.h"
#include "LoadingScreenTestSupport.h"

namespace {

using namespace loadingscreentest;

using LoadingScreenEdgeTest = LoadingScreenFixture;

TEST_F(LoadingScreenEdgeTest, EachProgressStepPresentsOneFrameAtMost) {
    ASSERT_TRUE(Create());
    scene->LoadLoadingScreen("LoadScr\\Back.tga", "LoadScr\\Bar.dds", "LoadScr\\Pic.tga", 0.0f);
    Place();
    const struct {
        float progress;
        UINT presents;
        float after;
    } steps[] = {
        {0.2f, 1, 0.2f},  {0.5f, 1, 0.5f},  // forwards, a second apart: the bar at its progress
        {0.3f, 1, 0.3f},                    // backwards
        {0.7f, 1, 0.7f},  {0.0f, 1, 0.0f},  // 0 restarts the bar
    };
    for (const auto& s : steps) {
        const UINT before = Rec()->Presents();
        scene->DrawLoadingScreen(s.progress);
        EXPECT_EQ(Rec()->Presents() - before, s.presents) << s.progress;
        EXPECT_FLOAT_EQ(scene->GetLoadingProgress(), s.after);
        EXPECT_FLOAT_EQ(scene->GetLoadingBarShown(), s.after);
    }
    // Not a number: nothing drawn and the bar keeps its progress.
    scene->DrawLoadingScreen(0.4f);
    const UINT before = Rec()->Presents();
    EXPECT_EQ(scene->DrawLoadingScreen(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(Rec()->Presents(), before);
    EXPECT_FLOAT_EQ(scene->GetLoadingProgress(), 0.4f);
}

TEST_F(LoadingScreenEdgeTest, FramesFollowTheClockAndTheBarStillReachesItsProgress) {
    ASSERT_TRUE(Create());
    scene->LoadLoadingScreen("LoadScr\\Back.tga", "LoadScr\\Bar.dds", "LoadScr\\Pic.tga", 0.0f);
    Place();
    TestClock::step = 0.0;
    TestClock::now = 5000.0;
    const struct {
        double at;  // milliseconds
        float progress;
        int frames;
        float shown;
    } calls[] = {
        {5000.0, 0.1f, 1, 0.1f},   // a new screen shows at once
        {5010.0, 0.5f, 0, 0.1f},   // too soon after the last frame: the load goes on
        {5015.9, 0.6f, 0, 0.1f},
        {5016.0, 0.6f, 1, 0.1f + 0.5f * float(16.0 / kLoadingBarMs)},  // due: part of the way
        {5020.0, 0.2f, 1, 0.2f},   // going back shows at once
        {5500.0, 0.8f, 1, 0.8f},   // long enough: the whole way
        {5501.0, 0.85f, 0, 0.8f},
        {5502.0, 1.0f, 1, 1.0f},   // the full bar shows at once
        {5503.0, 0.0f, 1, 0.0f},   // as does a restart
    };
    for (const auto& c : calls) {
        TestClock::now = c.at;
        const UINT before = Rec()->Presents();
        EXPECT_EQ(scene->DrawLoadingScreen(c.progress), c.frames) << c.at;
        EXPECT_EQ(Rec()->Presents() - before, UINT(c.frames)) << c.at;
        EXPECT_FLOAT_EQ(scene->GetLoadingProgress(), c.progress) << c.at;
        EXPECT_NEAR(scene->GetLoadingBarShown(), c.shown, 1e-5f) << c.at;
    }
    // Calls a millisecond apart: a frame every 16 at most, and the bar gets to where the load is.
    const UINT before = Rec()->Presents();
    int frames = 0;
    for (int i = 1; i <= 1000; ++i) {
        TestClock::now = 6000.0 + i;
        frames += scene->DrawLoadingScreen(0.9f * float(i) / 1000.0f);
    }
    EXPECT_EQ(Rec()->Presents() - before, UINT(frames));
    EXPECT_LE(frames, 1000 / 16 + 1);
    EXPECT_GE(frames, 1000 / 16 - 1);
    TestClock::now += kLoadingBarMs;
    EXPECT_EQ(scene->DrawLoadingScreen(0.9f), 1);
    EXPECT_FLOAT_EQ(scene->GetLoadingBarShown(), 0.9f);
}

TEST_F(LoadingScreenEdgeTest, AMissingBarOrPictureIsSimplyNotDrawn) {
    if (!OpenGL()) GTEST_SKIP() << "no OpenGL device here";
    const float barMiddle = kLoadingBarPlace[1] + 4.0f / 64.0f / 2.0f;
    const float pictureMiddle = kLoadingPicturePlace[1] + 8.0f / 64.0f;
    const struct {
        const char* bar;
        const char* picture;
        DWORD barColour, pictureColour;
    } cases[] = {
        {nullptr, nullptr, kRed, kRed},                          // none asked for
        {"LoadScr\\NoBar.dds", "LoadScr\\NoPic.tga", kRed, kRed},  // asked for, not there
        {"LoadScr\\Bar.dds", nullptr, kBlue, kRed},
        {nullptr, "LoadScr\\Pic.tga", kRed, kGreen},
    };
    for (const auto& c : cases) {
        scene->ReleaseLoadingScreen();
        scene->LoadLoadingScreen("LoadScr\\Back.tga", c.bar, c.picture, 0.0f);
        Place();
        EXPECT_EQ(scene->DrawLoadingScreen(0.5f), 1);
        EXPECT_EQ(Pixel(0.25f, barMiddle), c.barColour) << (c.bar ? c.bar : "no bar");
        EXPECT_EQ(Pixel(0.5f, pictureMiddle), c.pictureColour) << (c.picture ? c.picture : "no picture");
        EXPECT_EQ(Pixel(0.5f, 0.05f), kRed);
    }
}

TEST_F(LoadingScreenEdgeTest, MissingTextIdsGiveTheTablesReplacementText) {
    CTexto* texts = CTexto::GetInstancePtr();
    const std::string onlyReplacement = "TXT99 = \"Texto no disponible\"\n";
    texts->LoadBuffer(onlyReplacement.data(), onlyReplacement.size());
    for (bool campaign : {true, false}) {
        scene->ChooseLoadingTexts(campaign);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(scene->GetLoadingText(i), "Texto no disponible") << i;
    }
    texts->Clear();
    scene->ChooseLoadingTexts(false);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(scene->GetLoadingText(i), CTexto::kNotValidText) << i;
}

TEST_F(LoadingScreenEdgeTest, AThreeWordQuoteBreaksAfterTheFirstWord) {
    if (!OpenGL()) GTEST_SKIP() << "no OpenGL device here";
    const int maxWidth = QuoteMaxWidth();
    S3D::TextFontManager* fonts = S3D::TextFontManager::GetInstance();
    TRefPtr<S3D::TextFont> font = QuoteFont();
    ASSERT_TRUE(font);
    const auto width = [&](const std::string& text) {
        RECT extent{};
        fonts->GetTextExtent(video->GetDevice(), text.c_str(), 0.0f, 0.0f, font.Get(), &extent, DT_NOCLIP);
        return int(extent.right - extent.left);
    };
    // First and second word each a little over half the width: together too wide. The last word
    // is short, so the second and the last fit on one line.
    std::string first = "A", second = "B";
    while (width(first) <= maxWidth * 6 / 10) first += 'W';
    while (width(second) <= maxWidth * 55 / 100) second += 'M';
    const std::string last = "fin";
    ASSERT_GT(width(first + " " + second), maxWidth);
    ASSERT_LE(width(second + " " + last), maxWidth);

    std::string table;
    for (int id = 19000; id < 19190; ++id) table += "TXT" + std::to_string(id) + " = \"" + first + " " + second + " " + last + "\"\n";
    CTexto::GetInstancePtr()->LoadBuffer(table.data(), table.size());
    scene->ChooseLoadingTexts(false);
    CTexto::GetInstancePtr()->Clear();
    EXPECT_EQ(scene->GetLoadingText(0), first + " \n" + second + " " + last);
}

}  // namespace

namespace {

using namespace loadingscreentest;

TEST_F(LoadingScreenEdgeTest, WithoutABackgroundNothingIsDrawnAndTheProgressStays) {
    ASSERT_TRUE(Create());
    scene->LoadLoadingScreen("LoadScr\\NoBack.tga", "LoadScr\\Bar.dds", "LoadScr\\Pic.tga", 0.25f);
    EXPECT_FLOAT_EQ(scene->GetLoadingProgress(), 0.25f);
    const UINT before = Rec()->Presents();
    const struct {
        float progress, after;
    } cases[] = {
        {0.6f, 0.25f},  // forwards: the last progress is kept
        {0.0f, 0.0f},   // 0 restarts the bar even with nothing to draw
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scene->DrawLoadingScreen(c.progress), 0) << c.progress;
        EXPECT_FLOAT_EQ(scene->GetLoadingProgress(), c.after) << c.progress;
    }
    EXPECT_EQ(Rec()->Presents(), before);
    scene->ReleaseLoadingScreen();
    EXPECT_FALSE(scene->HasLoadingImages());
}

}  // namespace
