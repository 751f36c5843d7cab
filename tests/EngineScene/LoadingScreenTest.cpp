// The scene manager's loading screen on the OpenGL back end: background, picture, a bar as long as
// the progress and the tip texts, read back from the back buffer. Skipped where no OpenGL device
// can be made.
#include <set>
#include <string>
#include <vector>

#include "Comun/Texto.h"
#include "LoadingScreenTestSupport.h"

namespace {

using namespace loadingscreentest;

// Draws the loading screen in solid colours and reads the back buffer, so a pixel's colour tells
// which layer covers it, and also checks how tip texts are picked and wrapped. Tests that draw
// call OpenGL() first, because it gives the textures their device, and then Load. The fixture's
// clock moves a second per reading, so the bar reaches the requested progress in a single draw.
// The text table is a shared singleton, so tests that fill it clear it again.
class LoadingScreenTest : public LoadingScreenFixture {
protected:
    void Load() {
        scene->LoadLoadingScreen("LoadScr\\Back.tga", "LoadScr\\Bar.dds", "LoadScr\\Pic.tga", 0.0f);
        Place();
    }
    // Rows holding at least one pixel of neither image colour (text or its outline).
    std::set<int> TextRows() {
        UINT w = 0, h = 0;
        const std::vector<DWORD> pixels = Pixels(w, h);
        std::set<int> rows;
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < w; ++x) {
                // The top byte is masked off because the colour constants hold only red, green and
                // blue.
                const DWORD c = pixels[std::size_t(y) * w + x] & 0xFFFFFF;
                // A blend of two image colours would count as text too, so the images' edges have
                // to be sharp for an empty result.
                if (c != kRed && c != kGreen && c != kBlue) rows.insert(int(y));
            }
        return rows;
    }
};

TEST_F(LoadingScreenTest, BackgroundPictureAndBarLandWhereTheyBelong) {
    if (!OpenGL()) GTEST_SKIP() << "no OpenGL device here";
    Load();
    ASSERT_TRUE(scene->HasLoadingImages());
    scene->DrawLoadingScreen(0.0f);
    // The return value is the number of frames presented.
    EXPECT_EQ(scene->DrawLoadingScreen(0.5f), 1);
    // The picture has 16 rows against the background's 64, so it covers a quarter of the screen
    // height.
    const float pictureBottom = kLoadingPicturePlace[1] + 16.0f / 64.0f;
    const float barMiddle = kLoadingBarPlace[1] + 4.0f / 64.0f / 2.0f;
    struct Probe {
        float x, y;
        DWORD colour;
    };
    // The probes at 0.45 and 0.55 lie either side of the bar's end at 0.5, with room for rounding.
    const Probe probes[] = {
        {0.5f, 0.1f, kRed},                                              // background above the picture
        {0.5f, (kLoadingPicturePlace[1] + pictureBottom) / 2, kGreen},  // the picture
        {0.25f, barMiddle, kBlue},                                       // the bar up to half the width
        {0.45f, barMiddle, kBlue},
        {0.55f, barMiddle, kRed},                                        // no bar beyond the progress
        {0.5f, 0.95f, kRed},
    };
    for (const Probe& p : probes) EXPECT_EQ(Pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
    EXPECT_TRUE(TextRows().empty()) << "no texts chosen, none drawn";

    // The bar grows to the full width; progress 0 restarts it.
    scene->DrawLoadingScreen(1.0f);
    EXPECT_EQ(Pixel(0.9f, barMiddle), kBlue);
    scene->DrawLoadingScreen(0.0f);
    // The bar covered this spot a moment ago; the restart has to show the background again.
    EXPECT_EQ(Pixel(0.25f, barMiddle), kRed);
    EXPECT_FLOAT_EQ(scene->GetLoadingProgress(), 0.0f);

    // One frame a step, small or going back.
    scene->DrawLoadingScreen(0.9f);
    // A step of just 0.02 still earns a frame, since the clock has moved on by a second.
    EXPECT_EQ(scene->DrawLoadingScreen(0.92f), 1);
    EXPECT_EQ(scene->DrawLoadingScreen(0.5f), 1);
    EXPECT_EQ(Pixel(0.45f, barMiddle), kBlue);
    EXPECT_EQ(Pixel(0.55f, barMiddle), kRed);

    scene->ReleaseLoadingScreen();
    EXPECT_FALSE(scene->HasLoadingImages());
    EXPECT_EQ(scene->DrawLoadingScreen(0.8f), 0) << "without a background nothing is drawn";
    // The refused draw does not store its 0.8; the progress stays at the last one drawn.
    EXPECT_FLOAT_EQ(scene->GetLoadingProgress(), 0.5f);
}

TEST_F(LoadingScreenTest, TipTextsAreDrawnUnderTheBar) {
    if (!OpenGL()) GTEST_SKIP() << "no OpenGL device here";
    Load();
    // Text 0 is the quote, 1 its author, 2 the tip's heading and 3 the tip.
    scene->SetLoadingText(0, "Quote of a general");
    scene->SetLoadingText(1, "The general");
    scene->SetLoadingText(2, "Tip");
    scene->SetLoadingText(3, "Keep your tanks behind the hill");
    scene->DrawLoadingScreen(0.5f);
    UINT w = 0, h = 0;
    // Called for the height alone; the pixels are dropped.
    Pixels(w, h);
    const std::set<int> rows = TextRows();
    ASSERT_FALSE(rows.empty());
    const int barBottom = int((kLoadingBarPlace[1] + 4.0f / 64.0f) * float(h));
    // The set is ordered, so its first element is the topmost row with text.
    EXPECT_GE(*rows.begin(), barBottom) << "every text is below the bar";
    EXPECT_GT(rows.size(), 20u) << "several lines of text";
}

TEST_F(LoadingScreenTest, ChosenTextsPairEachQuoteWithItsAuthorAndTheModesTips) {
    std::string table;
    // Just the ends of the ranges and the two headings get a text. Most picks have no entry of
    // their own, so the loop checks ids and not strings.
    for (int id : {19000, 19189, 19300, 19489, 20800, 20899, 20900, 20999})
        table += "TXT" + std::to_string(id) + " = \"t" + std::to_string(id) + "\"\n";
    CTexto::GetInstancePtr()->LoadBuffer(table.data(), table.size());
    for (bool campaign : {true, false}) {
        for (int i = 0; i < 20; ++i) {
            scene->ChooseLoadingTexts(campaign);
            const int quote = scene->GetLoadingTextId(0);
            EXPECT_GE(quote, 19000);
            EXPECT_LE(quote, 19189);
            // The author's id is tied to the quote's: 19000 goes with 19300, and 19189 with 19489.
            EXPECT_EQ(scene->GetLoadingTextId(1), quote + 300);
            EXPECT_EQ(scene->GetLoadingTextId(2), campaign ? 20899 : 20999);
            const int tip = scene->GetLoadingTextId(3);
            EXPECT_GE(tip, campaign ? 20800 : 20900);
            // The upper bounds stop short of the heading ids 20899 and 20999, so a heading can
            // never turn up as the tip.
            EXPECT_LE(tip, campaign ? 20860 : 20963);
        }
    }
    // The last round ran with campaign false, so the heading is 20999.
    EXPECT_EQ(scene->GetLoadingText(2), "t20999");
    CTexto::GetInstancePtr()->Clear();
}

TEST_F(LoadingScreenTest, LongQuotesAreWrappedToTheScreenWidthWithoutLosingAWord) {
    if (!OpenGL()) GTEST_SKIP() << "no OpenGL device here";
    std::string quote;
    for (int i = 0; i < 40; ++i) quote += "word" + std::to_string(i) + " ";
    quote += "end";
    std::string table;
    // The same quote goes under each of the 190 quote ids, so the text is known whichever one is
    // picked.
    for (int id = 19000; id < 19190; ++id) table += "TXT" + std::to_string(id) + " = \"" + quote + "\"\n";
    CTexto::GetInstancePtr()->LoadBuffer(table.data(), table.size());
    scene->ChooseLoadingTexts(false);
    // Cleared before the text is read: the scene must hold its own wrapped copy.
    CTexto::GetInstancePtr()->Clear();
    const std::string wrapped = scene->GetLoadingText(0);
    ASSERT_NE(wrapped.find('\n'), std::string::npos) << wrapped;

    std::string joined;
    for (char c : wrapped)
        if (c != '\n') joined += c;
    // Wrapping may only insert newlines. The space before a break stays, so removing the newlines
    // gives back the exact quote.
    EXPECT_EQ(joined, quote) << "every word kept, in order";

    // The window's width less a fifth of its height on either side: 800 by 600 would give 800 -
    // 120 - 120 = 560.
    const int maxWidth = QuoteMaxWidth();
    S3D::TextFontManager* fonts = S3D::TextFontManager::GetInstance();
    TRefPtr<S3D::TextFont> font = QuoteFont();
    ASSERT_TRUE(font);
    std::size_t start = 0;
    int lines = 0;
    while (start < wrapped.size()) {
        std::size_t end = wrapped.find('\n', start);
        if (end == std::string::npos) end = wrapped.size();
        // The space left before a break is trimmed below, so that it does not count towards the
        // measured width.
        std::string line = wrapped.substr(start, end - start);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        RECT extent{};
        fonts->GetTextExtent(video->GetDevice(), line.c_str(), 0.0f, 0.0f, font.Get(), &extent, DT_NOCLIP);
        EXPECT_LE(extent.right - extent.left, maxWidth) << line;
        ++lines;
        // Steps over the newline; after the last line this lands past the end and stops the loop.
        start = end + 1;
    }
    EXPECT_GE(lines, 2);
}

TEST_F(LoadingScreenTest, AWordWiderThanTheScreenEndsTheWrapInsteadOfLoopingForever) {
    if (!OpenGL()) GTEST_SKIP() << "no OpenGL device here";
    // 400 wide letters cannot fit on any line, so no break can satisfy the width. The wrap has to
    // give up and keep the remaining text, tail included; a wrap that kept trying would hang here.
    const std::string quote = "short " + std::string(400, 'W') + " tail";
    std::string table;
    for (int id = 19000; id < 19190; ++id) table += "TXT" + std::to_string(id) + " = \"" + quote + "\"\n";
    CTexto::GetInstancePtr()->LoadBuffer(table.data(), table.size());
    scene->ChooseLoadingTexts(true);
    CTexto::GetInstancePtr()->Clear();
    std::string joined;
    for (char c : scene->GetLoadingText(0))
        if (c != '\n') joined += c;
    EXPECT_EQ(joined, quote);
}

}  // namespace
