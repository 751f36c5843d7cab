// zrhab-unitcards run on a small unit table: a tank and a rifleman whose models zrhab-modelgen makes
// from the shipped shapes, and a ship with no model file. Every row gets its card and highlight of
// the card size; the frame is steel at the edge and gold on the highlight; the drawn models stand out
// of the panel in the centre; the ship gets its class's silhouette; two runs write the same bytes;
// an existing card is replaced only with --force; a missing table or a bad row is reported, never a crash. The drawing checks are skipped where the
// tool finds no OpenGL device.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Image/ImageFile.h"
#include "TestSupport.h"
#include "Tools/ToolRunner.h"
#include "tools/UnitCards/Cards.h"

namespace fs = std::filesystem;
namespace unitcardsruntest {

using namespace unitcards;

const fs::path kSource(ZRHAB_SOURCE_DIR);
constexpr int kTank = 5, kRifleman = 7, kShip = 9;

void WriteTable(const fs::path& path, const std::vector<std::string>& rows) {
    std::ofstream out(path, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Units>\n";
    for (const std::string& row : rows) out << "\t<unit_fixed_data " << row << "/>\n";
    out << "</Units>\n";
}

std::string Row(int id, int nation, int unitClass, int type) {
    return "idunit=\"" + std::to_string(id) + "\" idnacion=\"" + std::to_string(nation) + "\" idclase=\"" +
           std::to_string(unitClass) + "\" idtipo=\"" + std::to_string(type) + "\"";
}

tooltest::T_ToolResult RunCards(const std::string& out, const std::string& table) {
    return tooltest::RunToolProgram(ZRHAB_UNITCARDS, {out, "models", (kSource / "data").string(), table});
}

fs::path CardPath(const std::string& out, int model, bool highlight) {
    return fs::path(out) / "MAN" / "Textures" / "Interface" / "Screen Interface" / "Window" / CardName(model, highlight);
}

// The card's pixels as colours (alpha 255), top row first; empty when it does not decode as a card.
std::vector<Colour> ReadCard(const fs::path& path) {
    const std::string bytes = testsupport::ReadFile(path);
    Platform::ImageData image;
    if (bytes.empty() || Platform::DecodeImageFromMemory(bytes.data(), bytes.size(), image) != Platform::ImageResult::Ok)
        return {};
    if (image.format != Platform::ImageFormat::A8R8G8B8 || image.width != kCardSide || image.height != kCardSide)
        return {};
    const Platform::ImageLevel& level = image.Level(0, 0);
    std::vector<Colour> pixels;
    for (std::uint32_t y = 0; y < image.height; ++y)
        for (std::uint32_t x = 0; x < image.width; ++x) {
            const std::uint8_t* p = &level.bytes[y * level.rowPitch + x * 4];
            pixels.push_back(Colour{float(p[2]), float(p[1]), float(p[0]), float(p[3])});
        }
    return pixels;
}

const Colour& At(const std::vector<Colour>& card, int x, int y) { return card[std::size_t(y) * kCardSide + std::size_t(x)]; }

bool Near(const Colour& a, const Colour& b, float tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// In the card's middle 32 x 32 pixels: how many differ from the bare panel and how many from the
// silhouette a card falls back to.
std::pair<int, int> CentreAgainst(const std::vector<Colour>& card, const std::vector<Colour>& panel,
                                  const std::vector<Colour>& silhouette) {
    int standing = 0, unlikeSilhouette = 0;
    for (int y = 16; y < 48; ++y)
        for (int x = 16; x < 48; ++x) {
            const std::size_t i = std::size_t(y) * kCardSide + std::size_t(x);
            standing += !Near(card[i], panel[i], 12.0f);
            unlikeSilhouette += !Near(card[i], silhouette[i], 12.0f);
        }
    return {standing, unlikeSilhouette};
}

// The tool's run in a folder of its own, made once for the suite: the models, a table with a row
// the models lack, and the cards.
class UnitCardsRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = std::make_unique<testsupport::ScopedTempDir>();
        WriteTable("models.xml", {Row(kTank, 0, 1, 23), Row(kRifleman, 3, 0, 0)});
        s_modelgen = tooltest::RunToolProgram(
            ZRHAB_MODELGEN, {"--units", "models", (kSource / "data" / "Recipes" / "Models").string(), "models.xml"});
        WriteTable("cards.xml", {Row(kTank, 0, 1, 23), Row(kRifleman, 3, 0, 0), Row(kShip, 4, 4, 33)});
        s_run = RunCards("out", "cards.xml");
    }
    static void TearDownTestSuite() { s_dir.reset(); }
    void SetUp() override {
        ASSERT_EQ(s_modelgen.exitCode, 0) << s_modelgen.err;
        ASSERT_EQ(s_run.exitCode, 0) << s_run.out << s_run.err;
    }
    static bool HasDevice() { return s_run.err.find("no OpenGL device") == std::string::npos; }

    static std::unique_ptr<testsupport::ScopedTempDir> s_dir;
    static tooltest::T_ToolResult s_modelgen, s_run;
};
std::unique_ptr<testsupport::ScopedTempDir> UnitCardsRun::s_dir;
tooltest::T_ToolResult UnitCardsRun::s_modelgen, UnitCardsRun::s_run;


TEST_F(UnitCardsRun, EveryRowGetsACardAndAHighlightOfTheCardSize) {
    for (int model : {0, kTank, kRifleman, kShip})
        for (bool highlight : {false, true})
            EXPECT_EQ(ReadCard(CardPath("out", model, highlight)).size(), std::size_t(kCardSide) * kCardSide)
                << CardName(model, highlight);
}

TEST_F(UnitCardsRun, TheFrameIsSteelAndTheHighlightsRimGold) {
    for (int model : {kTank, kRifleman, kShip}) {
        const std::vector<Colour> normal = ReadCard(CardPath("out", model, false));
        const std::vector<Colour> highlight = ReadCard(CardPath("out", model, true));
        ASSERT_FALSE(normal.empty());
        ASSERT_FALSE(highlight.empty());
        for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 32}, {32, 0}, {63, 20}, {40, 63}}) {
            EXPECT_TRUE(Near(At(normal, x, y), kFrameOuter, 1.0f)) << model << " " << x << "," << y;
            EXPECT_TRUE(Near(At(highlight, x, y), kGoldRim, 1.0f)) << model << " " << x << "," << y;
        }
        EXPECT_TRUE(Near(At(normal, 1, 32), kFrameInner, 1.0f)) << model;
        EXPECT_FALSE(Near(At(normal, 1, 32), At(highlight, 1, 32), 20.0f)) << model;
    }
}

TEST_F(UnitCardsRun, TheDrawnModelsStandOutOfThePanelInTheCentre) {
    if (!HasDevice()) GTEST_SKIP() << "no OpenGL device";
    const std::vector<Colour> panel = CardPanel().px;
    for (const auto& [model, unitClass] : std::map<int, int>{{kTank, 1}, {kRifleman, 0}}) {
        const std::vector<Colour> card = ReadCard(CardPath("out", model, false));
        ASSERT_FALSE(card.empty()) << model;
        const auto [standing, unlikeSilhouette] = CentreAgainst(card, panel, FallbackCard(unitClass).px);
        EXPECT_GT(standing, 32 * 32 / 6) << model << "\n" << s_run.out;
        EXPECT_GT(unlikeSilhouette, 32 * 32 / 10) << model;
        // The highlight is the same picture, brighter.
        const std::vector<Colour> highlight = ReadCard(CardPath("out", model, true));
        float normalSum = 0, highlightSum = 0;
        for (int y = 4; y < 60; ++y)
            for (int x = 4; x < 60; ++x) {
                normalSum += At(card, x, y).r + At(card, x, y).g + At(card, x, y).b;
                highlightSum += At(highlight, x, y).r + At(highlight, x, y).g + At(highlight, x, y).b;
            }
        EXPECT_GT(highlightSum, normalSum * 1.1f) << model;
    }
}

TEST_F(UnitCardsRun, AModelWithoutItsFileGetsItsClassSilhouette) {
    EXPECT_NE(s_run.out.find("unit " + std::to_string(kShip)), std::string::npos) << s_run.out;
    for (bool highlight : {false, true}) {
        const Picture expected = highlight ? HighlightCard(FallbackCard(4)) : NormalCard(FallbackCard(4));
        ASSERT_TRUE(WriteCard("expected.dds", expected));
        EXPECT_EQ(testsupport::ReadFile(CardPath("out", kShip, highlight)), testsupport::ReadFile("expected.dds"))
            << highlight;
    }
    fs::remove("expected.dds");
}

TEST_F(UnitCardsRun, TwoRunsWriteTheSameBytes) {
    const tooltest::T_ToolResult again = RunCards("again", "cards.xml");
    ASSERT_EQ(again.exitCode, 0) << again.err;
    for (int model : {0, kTank, kRifleman, kShip})
        for (bool highlight : {false, true})
            EXPECT_EQ(testsupport::ReadFile(CardPath("again", model, highlight)),
                      testsupport::ReadFile(CardPath("out", model, highlight)))
                << CardName(model, highlight);
    fs::remove_all("again");
}

TEST_F(UnitCardsRun, AnExistingCardIsKeptUnlessForced) {
    ASSERT_EQ(RunCards("kept", "cards.xml").exitCode, 0);
    const fs::path card = CardPath("kept", kShip, false);
    testsupport::WriteFile(card, "a modder's card");
    ASSERT_EQ(RunCards("kept", "cards.xml").exitCode, 0);
    EXPECT_EQ(testsupport::ReadFile(card), "a modder's card");
    const tooltest::T_ToolResult forced = tooltest::RunToolProgram(
        ZRHAB_UNITCARDS, {"--force", "kept", "models", (kSource / "data").string(), "cards.xml"});
    ASSERT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_EQ(testsupport::ReadFile(card), testsupport::ReadFile(CardPath("out", kShip, false)));
    fs::remove_all("kept");
}

TEST_F(UnitCardsRun, BadInputIsReportedAndNeverACrash) {
    // No table at all: a failure, nothing written.
    const tooltest::T_ToolResult missing = RunCards("bad", "no-such-table.xml");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_FALSE(missing.err.empty());
    EXPECT_FALSE(fs::exists("bad"));
    // Not XML.
    testsupport::WriteFile("broken.xml", "<Units><unit_fixed_data idunit=");
    const tooltest::T_ToolResult broken = RunCards("bad", "broken.xml");
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_FALSE(broken.err.empty());
    // Rows without a usable id or class are left out; the others get their cards.
    WriteTable("rows.xml", {"idunit=\"abc\" idclase=\"1\"", "idunit=\"1000\" idclase=\"1\"", "idunit=\"3\" idclase=\"9\"",
                            Row(kShip, 4, 4, 33)});
    const tooltest::T_ToolResult rows = RunCards("bad", "rows.xml");
    EXPECT_EQ(rows.exitCode, 0) << rows.err;
    EXPECT_FALSE(rows.err.empty());
    EXPECT_TRUE(fs::exists(CardPath("bad", kShip, false)));
    EXPECT_FALSE(fs::exists(CardPath("bad", 3, false)));
    EXPECT_FALSE(fs::exists(CardPath("bad", 1000, false)));
    // Too few arguments or an unknown option: the usage.
    EXPECT_EQ(tooltest::RunToolProgram(ZRHAB_UNITCARDS, {"bad"}).exitCode, 2);
    EXPECT_EQ(tooltest::RunToolProgram(ZRHAB_UNITCARDS, {"--frobnicate", "a", "b", "c", "d"}).exitCode, 2);
    fs::remove_all("bad");
}

}  // namespace unitcardsruntest

namespace unitcardsruntest {

fs::path IconPath(const std::string& out, int kind, const char* suffix) {
    return fs::path(out) / "MAN" / "Textures" / "Interface" / "Screen Interface" / "Window" / BuildingCardName(kind, suffix);
}

// With --buildings the campaign building icons of kinds 0..29 come from the building models the
// model tool makes, in the four looks; a kind whose model is missing gets the building silhouette,
// and a run without the option writes none.
TEST_F(UnitCardsRun, TheBuildingIconsAreDrawnFromTheBuildingModels) {
    constexpr int kDrawn = 3, kMissing = 7;
    const tooltest::T_ToolResult globe = tooltest::RunToolProgram(ZRHAB_MODELGEN, {"--globe", "globe"});
    ASSERT_EQ(globe.exitCode, 0) << globe.err;
    fs::remove(fs::path("globe") / "MAN" / "Models" / "Buildings" / "building0257.E3D");
    const tooltest::T_ToolResult run = tooltest::RunToolProgram(
        ZRHAB_UNITCARDS, {"--buildings", "globe", "icons", "models", (kSource / "data").string(), "cards.xml"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    for (int kind = 0; kind < 30; ++kind)
        for (const char* suffix : {"", "b", "c", "d"})
            EXPECT_EQ(ReadCard(IconPath("icons", kind, suffix)).size(), std::size_t(kCardSide) * kCardSide)
                << BuildingCardName(kind, suffix);
    EXPECT_FALSE(fs::exists(IconPath("out", 0, ""))) << "no icons without --buildings";
    EXPECT_NE(run.out.find("building " + std::to_string(kMissing)), std::string::npos) << run.out;
    ASSERT_TRUE(WriteCard("expected.dds", NormalCard(FallbackCard(kBuildingSilhouette))));
    EXPECT_EQ(testsupport::ReadFile(IconPath("icons", kMissing, "")), testsupport::ReadFile("expected.dds"));
    fs::remove("expected.dds");
    if (HasDevice()) {
        const std::vector<Colour> icon = ReadCard(IconPath("icons", kDrawn, ""));
        ASSERT_FALSE(icon.empty());
        const auto [standing, unlikeSilhouette] = CentreAgainst(icon, CardPanel().px, FallbackCard(kBuildingSilhouette).px);
        EXPECT_GT(standing, 32 * 32 / 6) << run.out;
        EXPECT_GT(unlikeSilhouette, 32 * 32 / 10);
    }
    fs::remove_all("icons");
    fs::remove_all("globe");
}

}  // namespace unitcardsruntest
