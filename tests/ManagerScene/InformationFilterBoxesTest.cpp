// The map modes that draw pictures: the information boxes with the hovered card, the building icon
// grid, and the cached text fonts.
#include <gtest/gtest.h>

#include <algorithm>

#include "InformationFilterSupport.h"
#include "Manager/EconomyTestSupport.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"

namespace {

using infofilter::Drawn;
using Economy = TerritoryEconomyTestAccess;

// The drawing canvas records the region each sprite was cut from, so tests recognise a picture by
// its four edges. The comparison is exact, with no tolerance, because both sides are expected to
// come from the same infoatlas constant.
bool SameRegion(const infoatlas::Region& a, const infoatlas::Region& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Each test places territories in front of the eye, renders one frame or more through the filter's
// renderers, and then reads what the fake canvas and world recorded. Sprite positions are shares
// of the screen, while text positions are in pixels, so expected text coordinates are multiplied
// by 1000 or 800.
class InformationFilterBoxesTest : public infofilter::FilterTestBase {
protected:
    // Nation 3 plays; the screen is 1000 x 800 and the eye at z 30.
    void SetUp() override {
        FilterTestBase::SetUp();
        CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        factions->CreateFaction(3)->SetLocalPlayer(true);
        factions->SetPlayerFactionIndex(3);
    }
    // Makes a territory whose name text id equals its own id, which is why a test names territory
    // 1 by filling world.texts[1]. The centre decides both where the box lands on the screen and
    // how far it is from the eye at z 30.
    C_MANTerritory& Land(int id, int owner, vector3<float> centre, bool sea = false) {
        C_MANTerritory& t = campaign.Territory(id, owner, sea);
        t.SetCenter3DLocation(centre);
        t.GetData()->idTxtName = id;
        return t;
    }
    // Takes shares of the screen and stores pixels: 0.51, 0.505 becomes 510, 404. It also raises
    // the mouse flag, so a test that never calls it, such as SmallBoxContent, gets small boxes
    // even with a territory in the middle of the screen.
    void Mouse(float x, float y) {
        world.mouse = true;
        world.mouseX = x * 1000.0f;
        world.mouseY = y * 800.0f;
    }
    // Returns ids in the order the renderers keep the entries, so comparing the result checks the
    // sorting as well as the selection.
    std::vector<int> EntryIds() const {
        std::vector<int> ids;
        for (const auto& e : filter().GetRenderers().GetBoxEntries()) ids.push_back(e.territory->GetId());
        return ids;
    }
    int CountRegion(const infoatlas::Region& region) const {
        const auto sprites = canvas.Of(Drawn::Sprite);
        return static_cast<int>(
            std::count_if(sprites.begin(), sprites.end(), [&](const Drawn& d) { return SameRegion(d.region, region); }));
    }

    QueryWorld campaign;
};

// Covers which territories get a box, the order of the boxes, and how the hovered one changes into
// a card over several frames. From the eye, 4 and 5 are both about 5.10 away, 1 is 5.0 and 2 about
// 4.00, which gives the order 4, 5, 1, 2. Territories 3, 6 and 7 drop out as a stranger's, as sea
// and as too far.
TEST_F(InformationFilterBoxesTest, BoxesOfTheTerritoriesThePlayerMaySee) {
    Land(1, 3, {0.0f, 0.0f, 25.0f});     // the player's, at 5.0
    Land(2, 3, {0.2f, 0.0f, 26.0f});     // the player's, nearer
    Land(3, 4, {-1.0f, 0.0f, 25.0f});    // a stranger's
    Land(4, 5, {0.0f, 1.0f, 25.0f});     // relation state 0 with the player
    Land(5, 6, {0.0f, -1.0f, 25.0f});    // spied
    Land(6, 3, {0.1f, 0.1f, 25.0f}, true);  // sea
    Land(7, 3, {0.0f, 0.0f, 0.0f});      // far away
    // The two fives mean different things: here 5 is the nation that owns territory 4, paired with
    // the player's nation 3, while in the spied set below 5 is a territory id, owned by nation 6.
    world.status0 = {{3, 5}};
    world.spied = {5};

    filter().GetRenderers().RenderMode(0);
    // Farthest first; equal distances keep the id order.
    EXPECT_EQ(EntryIds(), (std::vector<int>{4, 5, 1, 2}));
    EXPECT_EQ(filter().GetRenderers().GetHoveredBox(), -1);
    EXPECT_EQ(CountRegion(infoatlas::kSmallFrame), 4);
    EXPECT_EQ(CountRegion(infoatlas::kCardFrame), 0);
    ASSERT_EQ(canvas.textureLoads.size(), 1u);
    EXPECT_EQ(canvas.textureLoads[0], infoatlas::kPictureName);

    // The steps run in order on the same renderers, and each starts from the hover the last one
    // left. The second and fourth put the mouse at the same point but expect different boxes: at
    // 0.445 box 2 is kept through its larger area, but once the third step has cleared the hover,
    // box 1 is picked there. Reordering the steps changes the expected results.
    struct Step {
        const char* what;
        float mx, my;
        int hovered;  // index in the sorted entries, -1 none
    } const steps[] = {
        // Over the boxes of 1 and 2: the nearer (later) one becomes the card.
        {"over two boxes", 0.51f, 0.505f, 3},
        // Off 2's small area but within its larger one, and over 1's box: 2 stays.
        {"stays within the larger area", 0.445f, 0.505f, 3},
        {"leaves", 0.39f, 0.505f, -1},
        {"over 1 only", 0.445f, 0.505f, 2},
        {"nowhere", 0.9f, 0.9f, -1},
    };
    // Box size as a share of the 1000 x 800 screen: W is about 0.1246 and H about 0.0322, or 124.6
    // by 25.7 pixels. A box at the screen centre thus spans 0.4377 to 0.5623 across, which holds
    // 0.445 but not 0.39. The card on the next line is twice as large both ways.
    const float W = 0.1225f * 1017.0f / 1000.0f, H = 0.035f * 735.0f / 800.0f;
    const float CW = 0.245f * 1017.0f / 1000.0f, CH = 0.07f * 735.0f / 800.0f;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        canvas.drawn.clear();
        // Reset for each step so the count belongs to one frame: a frame that shows a card closes
        // the tool tip once, and a frame without one leaves it alone.
        world.toolTipCloses = 0;
        Mouse(s.mx, s.my);
        filter().GetRenderers().RenderMode(0);
        EXPECT_EQ(filter().GetRenderers().GetHoveredBox(), s.hovered);
        // The card replaces its small box and is not drawn over it, so small frames and cards
        // together always make four.
        EXPECT_EQ(CountRegion(infoatlas::kSmallFrame), s.hovered < 0 ? 4 : 3);
        EXPECT_EQ(CountRegion(infoatlas::kCardFrame), s.hovered < 0 ? 0 : 1);
        EXPECT_EQ(world.toolTipCloses, s.hovered < 0 ? 0 : 1);
        const auto sprites = canvas.Of(Drawn::Sprite);
        if (s.hovered >= 0) {
            // The hovered number is a position in the sorted entries, not a territory id: 3 is
            // territory 2 and 2 is territory 1.
            const auto& entry = filter().GetRenderers().GetBoxEntries()[static_cast<std::size_t>(s.hovered)];
            // The card comes last, at its top-left corner.
            auto card = std::find_if(sprites.begin(), sprites.end(),
                                     [](const Drawn& d) { return SameRegion(d.region, infoatlas::kCardFrame); });
            // Stops the test here if no card was drawn, since the next lines read through the
            // iterator.
            ASSERT_NE(card, sprites.end());
            EXPECT_NEAR(card->x, entry.x - 0.5f * CW, 1e-6f);
            EXPECT_NEAR(card->y, entry.y - 0.5f * CH, 1e-6f);
        }
        // Small boxes in sorted order, skipping the card's.
        std::vector<std::pair<float, float>> frames;
        // Entries hold box centres but sprites are placed by their top-left corner, so half a box
        // is added back before the two are compared.
        for (const Drawn& d : sprites)
            if (SameRegion(d.region, infoatlas::kSmallFrame)) frames.push_back({d.x + 0.5f * W, d.y + 0.5f * H});
        std::vector<std::pair<float, float>> expected;
        const auto& entries = filter().GetRenderers().GetBoxEntries();
        for (int i = 0; i < static_cast<int>(entries.size()); ++i)
            if (i != s.hovered) expected.push_back({entries[static_cast<std::size_t>(i)].x, entries[static_cast<std::size_t>(i)].y});
        // Must be an assertion that ends the test, because the loop below uses one index for both
        // lists.
        ASSERT_EQ(frames.size(), expected.size());
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_NEAR(frames[i].first, expected[i].first, 1e-6f);
            EXPECT_NEAR(frames[i].second, expected[i].second, 1e-6f);
        }
    }
    // The picture loads once and is kept.
    EXPECT_EQ(std::count(canvas.textureLoads.begin(), canvas.textureLoads.end(), infoatlas::kPictureName), 1);
}

// Here nation 1 is the player and also the owner, so the expected banner is number 1 and the name
// is red. The mouse is never placed, which keeps the box in its small form.
TEST_F(InformationFilterBoxesTest, SmallBoxContent) {
    C_MANTerritory& own = Land(1, 1, {0.0f, 0.0f, 25.0f});
    world.player = 1;
    world.texts[1] = "Abcdefghijklmnopqrst";  // 20 characters
    Economy::SetAffinity(own, 1, 60);
    // The income is cut to a whole number and not rounded: 345.7 is expected as 345 further down.
    Economy::SetIncome(own, 345.7f);
    QueryWorld::Station(own, {campaign.Army(2, 1234.0f)});  // potential 12, any nation
    TerritoryQueryTestAccess::QueueBuilding(own, 3, 2, 1);
    filter().GetRenderers().RenderMode(0);
    const float W = 0.1225f * 1017.0f / 1000.0f, H = 0.035f * 735.0f / 800.0f;
    const auto sprites = canvas.Of(Drawn::Sprite);
    // Offsets run from the box centre in shares of the box size, so -0.5, -0.5 is its top-left
    // corner. The affinity badge at dx -0.08 lands at 0.5 - 0.08 * 0.1246, about 0.490. The list
    // is in drawing order and is compared index by index, so a piece drawn earlier or later fails
    // the test.
    struct Piece {
        infoatlas::Region region;
        float dx, dy;
    } const pieces[] = {
        {infoatlas::kSmallFrame, -0.5f, -0.5f},      {infoatlas::kSmallBanner[1], -0.5f, -0.5f},
        {infoatlas::kSmallPotential[2], -0.468f, 0.14f}, {infoatlas::kAffinity[2], -0.08f, 0.02f},
        {infoatlas::kSmallBuildings, 0.289f, 0.12f},
    };
    ASSERT_EQ(sprites.size(), std::size(pieces));
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(SameRegion(sprites[i].region, pieces[i].region));
        EXPECT_NEAR(sprites[i].x, 0.5f + pieces[i].dx * W, 1e-6f);
        EXPECT_NEAR(sprites[i].y, 0.5f + pieces[i].dy * H, 1e-6f);
        EXPECT_EQ(sprites[i].width, 0.0f) << "one texel per pixel";
    }
    // Texts with their shadows: name (red for nation 1), potential, income.
    const auto texts = canvas.Of(Drawn::Font);
    // Each of the three texts is drawn twice, shadow first so that the text lies on top. Even
    // indices are therefore shadows and odd ones the coloured texts.
    ASSERT_EQ(texts.size(), 6u);
    // The 20 characters are one too many, so the first 18 stay and three dots follow.
    EXPECT_EQ(texts[1].text, "Abcdefghijklmnopqr...");
    EXPECT_EQ(texts[1].colour, 0xFFFF0000u);
    EXPECT_EQ(texts[1].size, 12);
    EXPECT_EQ(texts[0].colour, 0xFF000000u);
    EXPECT_NEAR(texts[0].x, texts[1].x + 1.2f, 1e-3f);
    // Text positions are in pixels: 0.5 - 0.46 * 0.1246 is 0.4427 of the width, or about 442.7.
    EXPECT_NEAR(texts[1].x, (0.5f - 0.46f * W) * 1000.0f, 1e-3f);
    EXPECT_EQ(texts[3].text, "12");
    EXPECT_NEAR(texts[3].x, (0.5f - 0.44f * W) * 1000.0f, 1e-3f);
    EXPECT_EQ(texts[3].size, 11);
    EXPECT_EQ(texts[5].text, "345");
    EXPECT_EQ(texts[5].colour, 0xFFFCED96u);
    EXPECT_EQ(texts[5].size, 13);
}

TEST_F(InformationFilterBoxesTest, CardContent) {
    C_MANTerritory& own = Land(1, 3, {0.0f, 0.0f, 25.0f});
    // At 28 characters this would be cut in a small box; the card is expected to show it whole.
    world.texts[1] = "A rather long territory name";
    for (int kind : {0, 2, 9, 11, 15}) TerritoryQueryTestAccess::AddBuilding(own, kind);
    // With the three flags on, the automatic mark is expected three times: once in its natural
    // size near the tax mark, and once, with a given size, on each of the two queue pictures.
    own.SetAutomaticFlags(true, true, true);
    Economy::SetAffinity(own, 3, 120);
    Economy::SetPopulation(own, 123456);
    Economy::Set(own, 123456, 1.0f, 0.5f);
    Economy::SetIncome(own, 99.9f);
    TerritoryQueryTestAccess::QueueUnit(own, 5, 3, 1);
    TerritoryQueryTestAccess::QueueBuilding(own, 4, 2, 2);
    // The mouse sits on the centre of the only box, so it becomes the card in the very first
    // frame, at index 0.
    Mouse(0.5f, 0.5f);
    filter().GetRenderers().RenderMode(0);
    ASSERT_EQ(filter().GetRenderers().GetHoveredBox(), 0);
    const float W = 0.245f * 1017.0f / 1000.0f, H = 0.07f * 735.0f / 800.0f;
    // Same scheme as for the small box, now in shares of the card. A width and height of 0 leave
    // the picture at its own size; the queue pictures and their marks carry a size in shares of
    // the screen, so 0.0294 by 0.042 is 29.4 by 33.6 pixels. The queue pictures use the whole
    // region because they are separate files and not cuts from the atlas.
    struct Piece {
        infoatlas::Region region;
        float dx, dy, width, height;
    } const pieces[] = {
        {infoatlas::kCardFrame, -0.5f, -0.5f, 0, 0},
        {infoatlas::kCardBanner[3], -0.5f, -0.5f, 0, 0},
        {infoatlas::kCardPotential[0], -0.488f, -0.13f, 0, 0},
        {infoatlas::kCardIncome, -0.35f, -0.18f, 0, 0},
        {infoatlas::kCardTax[1], -0.34f, 0.37f, 0, 0},
        {infoatlas::kCardAutomatic, -0.24f, 0.27f, 0, 0},
        {infoatlas::kCardIsolation[1], -0.132f, -0.15f, 0, 0},
        {infoatlas::kAffinity[3], -0.119f, 0.22f, 0, 0},
        {infoatlas::kCardAirfield, -0.032f, -0.15f, 0, 0},
        {infoatlas::kCardPort, 0.052f, -0.15f, 0, 0},
        {infoatlas::kCardResearch, -0.032f, 0.26f, 0, 0},
        {infoatlas::kCardFactories, 0.052f, 0.2f, 0, 0},
        {infoatlas::kWhole, 0.191f, -0.13f, 0.0294f, 0.042f},
        {infoatlas::kCardAutomatic, 0.266f, 0.29f, 0.0196f, 0.0245f},
        {infoatlas::kWhole, 0.36f, -0.13f, 0.0294f, 0.042f},
        {infoatlas::kCardAutomatic, 0.431f, 0.29f, 0.0196f, 0.0245f},
    };
    const auto sprites = canvas.Of(Drawn::Sprite);
    ASSERT_EQ(sprites.size(), std::size(pieces));
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(SameRegion(sprites[i].region, pieces[i].region));
        EXPECT_NEAR(sprites[i].x, 0.5f + pieces[i].dx * W, 1e-6f);
        EXPECT_NEAR(sprites[i].y, 0.5f + pieces[i].dy * H, 1e-6f);
        EXPECT_FLOAT_EQ(sprites[i].width, pieces[i].width);
        EXPECT_FLOAT_EQ(sprites[i].height, pieces[i].height);
    }
    // The queue pictures come from the window pictures, greyed or not.
    ASSERT_EQ(canvas.textureLoads.size(), 3u);
    for (std::size_t i = 1; i < 3; ++i) {
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // the path begins with this folder. The file name itself is left open.
        EXPECT_EQ(canvas.textureLoads[i].rfind("MAN\\Textures\\Interface\\Screen Interface\\Window\\", 0), 0u);
        EXPECT_EQ(canvas.textureLoads[i].substr(canvas.textureLoads[i].size() - 4), ".dds");
    }
    std::vector<std::string> texts;
    // Black entries are the shadows; dropping them leaves each text once, in drawing order.
    for (const Drawn& d : canvas.Of(Drawn::Font))
        if (d.colour != 0xFF000000u) texts.push_back(d.text);
    // The affinity of 120 is written with two significant digits, which turns it into 1.2e+02,
    // while the income of 99.9 is cut to 99. The 0 fits a territory with no army stationed.
    EXPECT_EQ(texts, (std::vector<std::string>{"A rather long territory name", "1.2e+02", "0", "99", "2", "3", "2"}));
    EXPECT_EQ(world.toolTipCloses, 1);
}

// Pins the limit from both sides: 19 characters pass unchanged, 20 become 18 and three dots.
TEST(InformationFilterNamesTest, SmallBoxNameIsCutAfterNineteen) {
    EXPECT_EQ(CMANInformationFilterRenderers::ShortName("abcdefghijklmnopqrs"), "abcdefghijklmnopqrs");
    EXPECT_EQ(CMANInformationFilterRenderers::ShortName("abcdefghijklmnopqrst"), "abcdefghijklmnopqr...");
    EXPECT_EQ(CMANInformationFilterRenderers::ShortName(""), "");
    EXPECT_STREQ(CMANInformationFilterRenderers::EnvironmentName(13), "WASHIGNTON");
    // An index with no name must give an empty string and not null, since EXPECT_STREQ tells the
    // two apart.
    EXPECT_STREQ(CMANInformationFilterRenderers::EnvironmentName(17), "");
    EXPECT_STREQ(CMANInformationFilterRenderers::EnvironmentName(-1), "");
}

// Position 0.25, 0.5 becomes pixel 250, 400, and the shadow goes 1.2 pixels right and down, to
// 251.2, 401.2.
TEST_F(InformationFilterBoxesTest, InfoTextSizesShadowAndCachedFonts) {
    auto& renderers = filter().GetRenderers();
    renderers.DrawInfoText("abc", 0.25f, 0.5f, 0xFF00FF00u, 12, true);
    // One text of size 12 is enough to load the whole set of fonts, not just the size asked for.
    EXPECT_EQ(canvas.fontLoads, CMANInformationFilterRenderers::kInfoFontCount);
    const auto texts = canvas.Of(Drawn::Font);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].colour, 0xFF000000u);
    EXPECT_FLOAT_EQ(texts[0].x, 251.2f);
    EXPECT_FLOAT_EQ(texts[0].y, 401.2f);
    EXPECT_EQ(texts[1].colour, 0xFF00FF00u);
    EXPECT_FLOAT_EQ(texts[1].x, 250.0f);
    EXPECT_FLOAT_EQ(texts[1].y, 400.0f);
    EXPECT_EQ(texts[1].size, 12);
    // The font load counter is not cleared along with the drawings, so the last check can show
    // that later calls, in other sizes too, load nothing more.
    canvas.drawn.clear();
    renderers.DrawInfoText("abc", 0.25f, 0.5f, 0xFF00FF00u, 19, false);
    renderers.DrawInfoText("abc", 0.25f, 0.5f, 0xFF00FF00u, 20, true);
    renderers.DrawInfoText("abc", 0.25f, 0.5f, 0xFF00FF00u, -1, true);
    // Of the three calls, one leaves a single entry: size 19 is drawn without a shadow, and sizes
    // 20 and -1 lie outside the range and draw nothing.
    ASSERT_EQ(canvas.Of(Drawn::Font).size(), 1u);
    EXPECT_EQ(canvas.Of(Drawn::Font)[0].size, 19);
    EXPECT_EQ(canvas.fontLoads, CMANInformationFilterRenderers::kInfoFontCount) << "the fonts are kept";
}

// Nation 4 is a stranger to the player, which would rule out an information box, yet its icons are
// expected in this mode. Kind 23 is among the buildings but gets neither a picture nor a cell.
TEST_F(InformationFilterBoxesTest, BuildingIconGrid) {
    C_MANTerritory& t = Land(1, 4, {0.0f, 0.0f, 25.0f});
    for (int kind : {0, 5, 11, 23}) TerritoryQueryTestAccess::AddBuilding(t, kind);
    Land(2, 4, {0.0f, 0.0f, 0.0f});  // far: no icons
    TerritoryQueryTestAccess::AddBuilding(*CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(2), 1);
    // Four buildings were added but the list has 30 slots, so its size says nothing about how many
    // buildings stand there. The grid's starting point below depends on this size.
    ASSERT_EQ(t.GetBuildings().size(), 30u);
    const std::string folder = "MAN\\Textures\\Interface\\Screen Interface\\Window\\";
    // The cells number the grid from left to right in rows of three, so a cell's column is its
    // number modulo 3 and its row the number divided by 3. The icon size s depends on whether the
    // territory is the one under the cursor, given by id, with -1 for none.
    struct Case {
        const char* what;
        int underCursor;
        std::set<std::string> missing;
        float s;
        std::vector<int> cells;
    } const cases[] = {
        {"three kinds, one row", -1, {}, 0.02f, {0, 1, 2}},
        {"under the cursor", 1, {}, 0.051f, {0, 1, 2}},
        {"a missing icon keeps its cell", -1, {folder + "Building005.dds"}, 0.02f, {0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        canvas.drawn.clear();
        // Each case expects all three loads again, so the icon pictures are requested anew in
        // every frame, unlike the atlas, which is loaded once and kept.
        canvas.textureLoads.clear();
        canvas.missing = c.missing;
        world.underCursor = c.underCursor;
        filter().GetRenderers().RenderMode(8);
        // A missing file is still listed, because the canvas records the request and not its
        // success. The far territory's Building001 must not appear at all.
        EXPECT_EQ(canvas.textureLoads,
                  (std::vector<std::string>{folder + "Building000.dds", folder + "Building005.dds",
                                            folder + "Building011.dds"}));
        const auto sprites = canvas.Of(Drawn::Sprite);
        ASSERT_EQ(sprites.size(), c.cells.size());
        // 30 kinds: the grid moves left by 1.5 icons only.
        const float x0 = 0.5f - 1.5f * c.s, y0 = 0.5f;
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            // With s 0.02 the grid starts at 0.47 and cell 2 lies at 0.51; with s 0.051 it starts
            // at 0.4235 and cell 2 lies at 0.5255. When Building005 is missing, Building011 must
            // still be at 0.51 and not move up to 0.49.
            EXPECT_NEAR(sprites[i].x, x0 + static_cast<float>(c.cells[i] % 3) * c.s, 1e-6f);
            EXPECT_NEAR(sprites[i].y, y0 + static_cast<float>(c.cells[i] / 3) * c.s, 1e-6f);
            EXPECT_FLOAT_EQ(sprites[i].width, c.s);
            EXPECT_FLOAT_EQ(sprites[i].height, c.s);
        }
    }
}

}  // namespace
