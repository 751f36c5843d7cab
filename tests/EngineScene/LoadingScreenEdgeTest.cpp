// The loading screen's edge cases: presents per progress step, missing images, missing texts and
// the exact wrap of a three-word quote.
#include <limits>
#include <string>

#include "Comun/Texto.h"
#include "LoadingScreenTestSupport.h"

namespace {

using namespace loadingscreentest;

using LoadingScreenEdgeTest = LoadingScreenFixture;

TEST_F(LoadingScreenEdgeTest, EachProgressStepPresentsTheFramesOfItsAnimation) {
    ASSERT_TRUE(Create());
    scene->LoadLoadingScreen("LoadScr\\Back.tga", "LoadScr\\Bar.dds", "LoadScr\\Pic.tga", 0.0f);
    Place();
    const struct {
        float progress;
        UINT presents;
        float after;
    } steps[] = {
        {0.2f, 17, 0.2f},  {0.5f, 17, 0.5f},  // forwards: the whole animation
        {0.3f, 1, 0.3f},                      // backwards: one frame at the new progress
        {0.7f, 17, 0.7f},  {0.0f, 17, 0.0f},  // 0 restarts the bar first, then animates (empty)
    };
    for (const auto& s : steps) {
        const UINT before = Rec()->Presents();
        scene->DrawLoadingScreen(s.progress);
        EXPECT_EQ(Rec()->Presents() - before, s.presents) << s.progress;
        EXPECT_FLOAT_EQ(scene->GetLoadingProgress(), s.after);
    }
    // Not a number: nothing drawn and the bar keeps its progress.
    scene->DrawLoadingScreen(0.4f);
    const UINT before = Rec()->Presents();
    EXPECT_EQ(scene->DrawLoadingScreen(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(Rec()->Presents(), before);
    EXPECT_FLOAT_EQ(scene->GetLoadingProgress(), 0.4f);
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
        EXPECT_EQ(scene->DrawLoadingScreen(0.5f), kLoadingBarSteps);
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
