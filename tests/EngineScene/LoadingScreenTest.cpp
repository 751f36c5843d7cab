// The scene manager's loading screen on the OpenGL back end: background, picture, a bar as long as
// the progress and the tip texts, read back from the back buffer. Skipped where no OpenGL device
// can be made.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Comun/Texto.h"
#include "Engine/Render/TextFont.h"
#include "Engine/Scene/SceneManager.h"
#include "EngineRender/VideoTestSupport.h"
#include "Platform/D3D9/GL/OpenGL.h"
#include "TestSupport.h"
#include "../../tools/MediaGen/LoadingPictures.h"

namespace {

using videotest::VideoTest;

constexpr DWORD kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

loadingpictures::Canvas Solid(uint32_t w, uint32_t h, DWORD rgb) {
    loadingpictures::Canvas c(w, h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            c.Set(x, y, {int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF)});
    return c;
}

class LoadingScreenTest : public VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        Platform::RegisterOpenGLBackend();
        Platform::SetDefaultDeviceBackend(Platform::DeviceBackend::OpenGL);
        EnumerateAdapters(GetAdapterTable());
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        ClearLoosePathCache();
        SetTextureLevelDrop(0);
        // The bar and the picture are as wide as the background, so they span the screen.
        loadingpictures::WriteBytes(dir.Path() / "LoadScr" / "Back.tga", loadingpictures::EncodeTga(Solid(64, 64, kRed)));
        loadingpictures::WriteBytes(dir.Path() / "LoadScr" / "Pic.tga", loadingpictures::EncodeTga(Solid(64, 16, kGreen)));
        loadingpictures::WriteBytes(dir.Path() / "LoadScr" / "Bar.dds", loadingpictures::EncodeDds(Solid(64, 4, kBlue)));
        ClearLoosePathCache();
        scene = std::make_unique<CSceneManager>(150.0f, 2800.0f, 250.0f, 250.0f, 1000.0f);
    }
    void TearDown() override {
        scene.reset();
        S3D::TextFontManager::GetInstance()->Clear();
        CTexture::SetDevice(nullptr);
        VideoTest::TearDown();
        Platform::SetDefaultDeviceBackend(Platform::DeviceBackend::Recording);
        EnumerateAdapters(GetAdapterTable());
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
    }
    bool Open() {
        if (GetAdapterTable().count == 0 || !Create(true)) return false;
        CTexture::SetDevice(video->GetDevice());
        return true;
    }
    void Load() {
        scene->LoadLoadingScreen("LoadScr\\Back.tga", "LoadScr\\Bar.dds", "LoadScr\\Pic.tga", 0.0f);
        scene->SetLoadingPicturePosition(kLoadingPicturePlace[0], kLoadingPicturePlace[1]);
        scene->SetLoadingBarPosition(kLoadingBarPlace[0], kLoadingBarPlace[1]);
    }
    std::vector<DWORD> Pixels(UINT& w, UINT& h) {
        w = h = 0;
        video->GetDevice()->ReadBackBuffer(nullptr, 0, &w, &h);
        std::vector<DWORD> pixels(std::size_t(w) * h);
        video->GetDevice()->ReadBackBuffer(pixels.data(), UINT(pixels.size() * 4), &w, &h);
        return pixels;
    }
    DWORD Pixel(float fx, float fy) {
        UINT w = 0, h = 0;
        const std::vector<DWORD> pixels = Pixels(w, h);
        const std::size_t x = std::size_t(fx * float(w)), y = std::size_t(fy * float(h));
        return pixels[y * w + x] & 0xFFFFFF;
    }
    // Rows holding at least one pixel of neither image colour (text or its outline).
    std::set<int> TextRows() {
        UINT w = 0, h = 0;
        const std::vector<DWORD> pixels = Pixels(w, h);
        std::set<int> rows;
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < w; ++x) {
                const DWORD c = pixels[std::size_t(y) * w + x] & 0xFFFFFF;
                if (c != kRed && c != kGreen && c != kBlue) rows.insert(int(y));
            }
        return rows;
    }
    testsupport::ScopedTempDir dir;
    std::unique_ptr<CSceneManager> scene;
};

TEST_F(LoadingScreenTest, BackgroundPictureAndBarLandWhereTheyBelong) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
    Load();
    ASSERT_TRUE(scene->HasLoadingImages());
    scene->DrawLoadingScreen(0.0f);
    EXPECT_EQ(scene->DrawLoadingScreen(0.5f), kLoadingBarSteps);
    const float pictureBottom = kLoadingPicturePlace[1] + 16.0f / 64.0f;
    const float barMiddle = kLoadingBarPlace[1] + 4.0f / 64.0f / 2.0f;
    struct Probe {
        float x, y;
        DWORD colour;
    };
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
    EXPECT_EQ(Pixel(0.25f, barMiddle), kRed);
    EXPECT_FLOAT_EQ(scene->GetLoadingProgress(), 0.0f);

    // Going back draws one frame; small steps still take the whole animation.
    scene->DrawLoadingScreen(0.9f);
    EXPECT_EQ(scene->DrawLoadingScreen(0.92f), kLoadingBarSteps);
    EXPECT_EQ(scene->DrawLoadingScreen(0.5f), 1);
    EXPECT_EQ(Pixel(0.45f, barMiddle), kBlue);
    EXPECT_EQ(Pixel(0.55f, barMiddle), kRed);

    scene->ReleaseLoadingScreen();
    EXPECT_FALSE(scene->HasLoadingImages());
    EXPECT_EQ(scene->DrawLoadingScreen(0.8f), 0) << "without a background nothing is drawn";
    EXPECT_FLOAT_EQ(scene->GetLoadingProgress(), 0.5f);
}

TEST_F(LoadingScreenTest, TipTextsAreDrawnUnderTheBar) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
    Load();
    scene->SetLoadingText(0, "Quote of a general");
    scene->SetLoadingText(1, "The general");
    scene->SetLoadingText(2, "Tip");
    scene->SetLoadingText(3, "Keep your tanks behind the hill");
    scene->DrawLoadingScreen(0.5f);
    UINT w = 0, h = 0;
    Pixels(w, h);
    const std::set<int> rows = TextRows();
    ASSERT_FALSE(rows.empty());
    const int barBottom = int((kLoadingBarPlace[1] + 4.0f / 64.0f) * float(h));
    EXPECT_GE(*rows.begin(), barBottom) << "every text is below the bar";
    EXPECT_GT(rows.size(), 20u) << "several lines of text";
}

TEST_F(LoadingScreenTest, ChosenTextsPairEachQuoteWithItsAuthorAndTheModesTips) {
    std::string table;
    for (int id : {19000, 19189, 19300, 19489, 20800, 20899, 20900, 20999})
        table += "TXT" + std::to_string(id) + " = \"t" + std::to_string(id) + "\"\n";
    CTexto::GetInstancePtr()->LoadBuffer(table.data(), table.size());
    for (bool campaign : {true, false}) {
        for (int i = 0; i < 20; ++i) {
            scene->ChooseLoadingTexts(campaign);
            const int quote = scene->GetLoadingTextId(0);
            EXPECT_GE(quote, 19000);
            EXPECT_LE(quote, 19189);
            EXPECT_EQ(scene->GetLoadingTextId(1), quote + 300);
            EXPECT_EQ(scene->GetLoadingTextId(2), campaign ? 20899 : 20999);
            const int tip = scene->GetLoadingTextId(3);
            EXPECT_GE(tip, campaign ? 20800 : 20900);
            EXPECT_LE(tip, campaign ? 20860 : 20963);
        }
    }
    EXPECT_EQ(scene->GetLoadingText(2), "t20999");
    CTexto::GetInstancePtr()->Clear();
}

TEST_F(LoadingScreenTest, LongQuotesAreWrappedToTheScreenWidthWithoutLosingAWord) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
    std::string quote;
    for (int i = 0; i < 40; ++i) quote += "word" + std::to_string(i) + " ";
    quote += "end";
    std::string table;
    for (int id = 19000; id < 19190; ++id) table += "TXT" + std::to_string(id) + " = \"" + quote + "\"\n";
    CTexto::GetInstancePtr()->LoadBuffer(table.data(), table.size());
    scene->ChooseLoadingTexts(false);
    CTexto::GetInstancePtr()->Clear();
    const std::string wrapped = scene->GetLoadingText(0);
    ASSERT_NE(wrapped.find('\n'), std::string::npos) << wrapped;

    std::string joined;
    for (char c : wrapped)
        if (c != '\n') joined += c;
    EXPECT_EQ(joined, quote) << "every word kept, in order";

    const VideoRect& window = video->GetWindowRect();
    const float W = float(window.width > 0 ? window.width : video->GetViewportWidth());
    const float H = float(window.height > 0 ? window.height : video->GetViewportHeight());
    const int maxWidth = int(W - 0.2f * H) - int(0.2f * H);
    S3D::TextFontManager* fonts = S3D::TextFontManager::GetInstance();
    TRefPtr<S3D::TextFont> font = fonts->GetFont(video->GetDevice(), "Verdana", int(0.026041666f * H), 0);
    ASSERT_TRUE(font);
    std::size_t start = 0;
    int lines = 0;
    while (start < wrapped.size()) {
        std::size_t end = wrapped.find('\n', start);
        if (end == std::string::npos) end = wrapped.size();
        std::string line = wrapped.substr(start, end - start);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        RECT extent{};
        fonts->GetTextExtent(video->GetDevice(), line.c_str(), 0.0f, 0.0f, font.Get(), &extent, DT_NOCLIP);
        EXPECT_LE(extent.right - extent.left, maxWidth) << line;
        ++lines;
        start = end + 1;
    }
    EXPECT_GE(lines, 2);
}

TEST_F(LoadingScreenTest, AWordWiderThanTheScreenEndsTheWrapInsteadOfLoopingForever) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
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
