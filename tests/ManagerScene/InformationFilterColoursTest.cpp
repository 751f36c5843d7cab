// The map modes' territory colours and labels over a small campaign: every recolouring mode as a
// table of border and fill colours, the fog, the zoom alpha, and the labels of the territories
// near the camera only.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "InformationFilterSupport.h"
#include "Manager/EconomyTestSupport.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"

namespace {

using infofilter::Drawn;
using infofilter::ListColour;
using Economy = TerritoryEconomyTestAccess;

// These six values do two jobs: the four opaque colours are the bands of the graded modes, and
// kSentinel is a value that none of the expected tables use for a recoloured territory. Finding
// kSentinel in a texture after a render therefore means the mode did not write there.
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kYellow = 0xFFFFFF00u;
constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kSentinel = 0x12345678u;
constexpr std::uint8_t kAlpha = 65;  // trunc(130 * 17.5 / 35)

// Border and fill are kept apart because a mode can write one and leave the other, as kGreyBorder
// shows.
struct Colours {
    std::uint32_t border, fill;
};
// The border keeps the opaque colour while the fill gets the zoom alpha in its top byte. C(kRed)
// is border 0xFFFF0000 and fill 0x41FF0000, since 65 is 0x41.
Colours C(std::uint32_t c) { return {c, (c & 0xFFFFFFu) | (std::uint32_t{kAlpha} << 24)}; }
// Zero in both is what a fogged territory gets. It differs from kNeutral, where the grey border
// stays and only the fill is cleared.
const Colours kHidden{0u, 0u};
const Colours kNeutral{ListColour(13), 0u};
const Colours kGreyBorder{ListColour(13), kSentinel};  // border 13, fill unchanged

// Each test runs on the same ten territories, built so that every colour band, the fog, the sea
// and the relations occur at least once. The expected tables below are indexed by territory id, so
// a change to a row in SetUp has to be followed through every mode's row.
class InformationFilterColoursTest : public infofilter::FilterTestBase {
protected:
    // Nation 3 plays. Near the camera (eye at z 30, within 8.0): 1, 2, 4, 7 (sea) and 10; 3 lies at
    // 9.0, the rest at the globe's centre.
    void SetUp() override {
        FilterTestBase::SetUp();
        infofilter::LoadColourList();
        CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        factions->CreateFaction(3)->SetLocalPlayer(true);
        for (int nation : {4, 5, 6}) factions->CreateFaction(nation);
        factions->SetPlayerFactionIndex(3);
        struct Land {
            int id, owner;
            bool sea;
            vector3<float> centre;
            int affinity;
            float tax, wealth;
        } const lands[] = {
            {1, 3, false, {0, 0, 25}, -101, 0.2f, 0.5f},  {2, 3, false, {1, 0, 25}, -1, 0.5f, 1.0f},
            {3, 3, false, {0, 0, 21}, 0, 0.8f, 1.5f},     {4, 3, false, {0, 1, 25}, 100, 0.95f, 2.0f},
            {5, 4, false, {}, 0, 0.0f, 0.7f},             {6, 5, false, {}, 0, 0.0f, 1.9f},
            {7, 46, true, {0, -1, 25}, 0, 0.0f, 0.0f},    {8, 6, false, {}, 0, 0.0f, -1.0f},
            {9, 46, true, {}, 0, 0.0f, 0.0f},             {10, 4, false, {-1, 0, 25}, 0, 0.0f, 1.2f},
        };
        // The values straddle the band limits. Affinities -101, -1, 0 and 100 give red, yellow,
        // green and blue in mode 1, and taxes 0.2, 0.5, 0.8 and 0.95 do the same in mode 7. Wealth
        // runs from -1.0 to 2.0 and is given to foreign land too, because mode 6 colours that as
        // well.
        for (const Land& l : lands) {
            C_MANTerritory& t = campaign.Territory(l.id, l.owner, l.sea);
            t.SetCenter3DLocation(l.centre);
            Economy::SetAffinity(t, l.owner, l.affinity);
            Economy::Set(t, 1000, l.wealth, l.tax);
            // The world's GetText turns an unknown id into "Name" plus the number, so territory 1
            // is labelled Name101 in mode 9.
            t.GetData()->idTxtName = 100 + l.id;
        }
        // One foreign land and one sea territory are fogged. The two relations let the player read
        // nations 5 and 6, so territories 6 and 8 get real colours in modes 2 to 4 while nation
        // 4's territory 10 stays neutral.
        world.hidden = {5, 9};
        world.status0 = {{3, 5}};
        world.treaties = {{6, 3}};
        // Building 11 turns territories 1 and 6 blue in mode 3, and building 9 turns territory 2
        // blue in mode 4; readable land without the building is red.
        TerritoryQueryTestAccess::AddBuilding(territory(1), 11);
        TerritoryQueryTestAccess::AddBuilding(territory(6), 11);
        TerritoryQueryTestAccess::AddBuilding(territory(2), 9);
        Economy::SetIsolated(territory(1), true);
        // The owner stays nation 6, so mode 5 must take its colour from this field: territory 8 is
        // expected in ListColour(0), not ListColour(6).
        territory(8).GetData()->idNation = 0;  // started as nation 0's
        // The player's armies: potential values 1 in 2, 15 in 4, 50 in 6 and 99 (200) in 8; a
        // stranger's army in 1 does not count.
        const std::pair<int, float> armies[] = {{2, 150.0f}, {4, 1500.0f}, {6, 5000.0f}, {8, 20000.0f}};
        for (const auto& [id, potential] : armies) QueryWorld::Station(territory(id), {campaign.Army(3, potential)});
        // If this army were counted, territory 1 would read 50 and turn blue in mode 2; the
        // expected result is 0 and red.
        QueryWorld::Station(territory(1), {campaign.Army(4, 5000.0f)});
    }

    // The pointer is dereferenced without a check, so id must be one of the territories SetUp
    // created.
    static C_MANTerritory& territory(int id) { return *CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id); }

    // Call this before each render under test. Without it the colours of the previous mode would
    // still be in the textures, and a mode that writes nothing could pass on them.
    void Fill() {
        for (int id = 1; id <= 10; ++id) {
            textures().SetBorderColor(id, kSentinel);
            textures().SetFillColor(id, kSentinel);
        }
    }

    // Labels drawn: id (from the position) -> text and colour.
    std::map<std::pair<float, float>, Drawn> Labels() const {
        // Keyed by position, because a drawn text carries no territory id. The comparison of the
        // floats is exact, and two labels at one place would count as one.
        std::map<std::pair<float, float>, Drawn> out;
        for (const Drawn& d : canvas.Of(Drawn::Glyph)) out[{d.x, d.y}] = d;
        return out;
    }

    // A member, so it exists before SetUp runs and is destroyed only after TearDown; the filter is
    // back on the live campaign before these territories go away.
    QueryWorld campaign;
};

// Mode 6 ignores the fog for land: hidden territory 5 is yellow for its wealth of 0.7, while
// hidden sea 9 is blank. Mode 11 ignores fog, owner and sea alike, and writes borders only. Modes
// 6 and 7 leave the fill of a grey-bordered territory as it was, which is why kGreyBorder expects
// the sentinel there.
TEST_F(InformationFilterColoursTest, RecolouringModes) {
    const Colours kUnchanged{kSentinel, kSentinel};
    struct Case {
        int mode;
        Colours expected[10];
    } const cases[] = {
        {1, {C(kRed), C(kYellow), C(kGreen), C(kBlue), kHidden, kNeutral, kNeutral, kNeutral, kHidden, kNeutral}},
        {2, {C(kRed), C(kYellow), C(kRed), C(kGreen), kHidden, C(kBlue), kNeutral, C(kBlue), kHidden, kNeutral}},
        {3, {C(kBlue), C(kRed), C(kRed), C(kRed), kHidden, C(kBlue), kNeutral, C(kRed), kHidden, kNeutral}},
        {4, {C(kRed), C(kBlue), C(kRed), C(kRed), kHidden, C(kRed), kNeutral, C(kRed), kHidden, kNeutral}},
        {5,
         {C(ListColour(3)), C(ListColour(3)), C(ListColour(3)), C(ListColour(3)), kHidden, C(ListColour(5)),
          C(ListColour(46)), C(ListColour(0)), kHidden, C(ListColour(4))}},
        {6, {C(kRed), C(kYellow), C(kGreen), C(kBlue), C(kYellow), C(kBlue), kGreyBorder, C(kRed), kHidden, C(kGreen)}},
        {7,
         {C(kRed), C(kYellow), C(kGreen), C(kBlue), kHidden, kGreyBorder, kGreyBorder, kGreyBorder, kHidden,
          kGreyBorder}},
        {11,
         {{ListColour(141), kSentinel}, {ListColour(142), kSentinel}, {ListColour(142), kSentinel},
          {ListColour(142), kSentinel}, {ListColour(142), kSentinel}, {ListColour(142), kSentinel},
          {ListColour(142), kSentinel}, {ListColour(142), kSentinel}, {ListColour(142), kSentinel},
          {ListColour(142), kSentinel}}},
        {0, {kUnchanged, kUnchanged, kUnchanged, kUnchanged, kUnchanged, kUnchanged, kUnchanged, kUnchanged,
             kUnchanged, kUnchanged}},
    };
    // The modes run one after another on the same textures, so the sentinel fill at the top is
    // what makes each row independent of the one before.
    for (const Case& c : cases) {
        Fill();
        filter().GetRenderers().RenderMode(c.mode);
        for (int id = 1; id <= 10; ++id) {
            SCOPED_TRACE("mode " + std::to_string(c.mode) + " territory " + std::to_string(id));
            EXPECT_EQ(textures().GetBorderColor(id), c.expected[id - 1].border);
            EXPECT_EQ(textures().GetFillColor(id), c.expected[id - 1].fill);
        }
    }
    // The label-only modes leave the last frame's colours.
    for (int mode : {8, 9, 10, 12, 13}) {
        Fill();
        filter().GetRenderers().RenderMode(mode);
        for (int id = 1; id <= 10; ++id) {
            EXPECT_EQ(textures().GetBorderColor(id), kSentinel) << mode;
            EXPECT_EQ(textures().GetFillColor(id), kSentinel) << mode;
        }
    }
}

TEST_F(InformationFilterColoursTest, FoggedForeignTerritoryShowsNoBorderInModesOneToFour) {
    for (int mode = 1; mode <= 4; ++mode) {
        Fill();
        filter().GetRenderers().RenderMode(mode);
        EXPECT_EQ(textures().GetBorderColor(5), 0u) << mode;
        // Lifting the fog from the same territory shows that the zero border came from the fog and
        // not from the foreign owner. It is put back below so that the next mode starts fogged
        // again.
        world.hidden.erase(5);
        Fill();
        filter().GetRenderers().RenderMode(mode);
        EXPECT_NE(textures().GetBorderColor(5), 0u) << mode;
        world.hidden.insert(5);
    }
}

TEST_F(InformationFilterColoursTest, ZoomAlphaFollowsTheCameraDistance) {
    // The alpha is 130 * distance / 35, cut to a whole number and held at 255. A distance of 2.5
    // gives 9.28 and so 9; a distance of 100 would give 371 and so 255.
    struct Case {
        float distance;
        int alpha;
    } const cases[] = {{35.0f, 130}, {2.5f, 9}, {17.5f, 65}, {0.0f, 0}, {100.0f, 255}};
    for (const Case& c : cases) {
        world.distance = c.distance;
        // No sentinel is needed here: mode 1 rewrites territory 1 each time, and the alpha differs
        // from one case to the next. The static function is checked beside the rendered value so
        // that the two cannot drift apart.
        filter().GetRenderers().RenderMode(1);
        EXPECT_EQ(textures().GetFillColor(1) >> 24, static_cast<std::uint32_t>(c.alpha)) << c.distance;
        EXPECT_EQ(CMANInformationFilterRenderers::ZoomAlpha(c.distance, 35.0f), c.alpha);
    }
    // A maximum distance of zero gives alpha 0 instead of a division by zero.
    EXPECT_EQ(CMANInformationFilterRenderers::ZoomAlpha(10.0f, 0.0f), 0);
}

// Each band includes its lower limit: -101 is red but -100 yellow, -1 yellow but 0 green, 99 green
// but 100 blue.
TEST_F(InformationFilterColoursTest, AffinityBoundaries) {
    struct Case {
        int affinity;
        std::uint32_t colour;
    } const cases[] = {{-200, kRed}, {-101, kRed}, {-100, kYellow}, {-1, kYellow}, {0, kGreen},
                       {99, kGreen}, {100, kBlue},  {200, kBlue}};
    for (const Case& c : cases) EXPECT_EQ(CMANInformationFilterRenderers::AffinityColour(c.affinity), c.colour) << c.affinity;
}

TEST_F(InformationFilterColoursTest, LabelsNearTheCameraOnly) {
    // Positions are fractions of the 1000 x 800 screen. Territory 2 at x 1 projects to pixel 600,
    // so 0.6; territory 4 at y 1 projects to pixel 300, so 0.375. Territory 3 has no entry because
    // it lies 9.0 from the eye, beyond the label limit.
    const std::pair<float, float> at1{0.5f, 0.5f}, at2{0.6f, 0.5f}, at4{0.5f, 0.375f}, at7{0.5f, 0.625f},
        at10{0.4f, 0.5f};
    // Incomes: 1 is isolated and 2 has unrest, so both show 0; 4 is past the yellow end.
    Economy::SetIncome(territory(4), 1500.0f);
    // In mode 12 the blue part fades as income grows: 250 leaves 191, which is 255 * (1 - 250 /
    // 1000) cut to a whole number, while 0 stays white and 1500 is held at full yellow.
    Economy::SetIncome(territory(10), 250.0f);
    Economy::SetInsurrection(territory(2), true);
    Economy::SetIncome(territory(2), 700.0f);
    // A sea neighbour is what makes territory 2 read COAST in mode 10; the other land near the
    // camera reads LAND.
    territory(2).GetData()->seaNeighbours = {7};
    territory(2).GetData()->Environment = ENVIRONMENT_PARIS;
    territory(4).GetData()->Environment = 17;  // no name
    territory(10).SetZoneIndex(2);
    struct Label {
        std::pair<float, float> at;
        const char* text;
        std::uint32_t colour;
    };
    struct Case {
        int mode;
        std::vector<Label> labels;
    } const cases[] = {
        {1, {{at1, "-101", kRed}, {at2, "-1", kYellow}, {at4, "100", kBlue}}},
        {2, {{at1, "0", kRed}, {at2, "1", kYellow}, {at4, "15", kGreen}}},
        {3, {}},
        {4, {}},
        {5, {}},
        {6, {{at1, "0.5", kRed}, {at2, "1.0", kYellow}, {at4, "2.0", kBlue}, {at10, "1.2", kGreen}}},
        {7, {{at1, "0.20", kRed}, {at2, "0.50", kYellow}, {at4, "0.95", kBlue}}},
        {9,
         {{at1, "Name101 id: 1 - Ambientation:HUMID", ListColour(47 + 3)},
          {at2, "Name102 id: 2 - Ambientation:PARIS", ListColour(47 + 3)},
          {at4, "Name104 id: 4 - Ambientation:", ListColour(47 + 3)},
          {at10, "Name110 id: 10 - Ambientation:HUMID", ListColour(47 + 4)}}},
        {10,
         {{at1, "LAND", kGreen}, {at2, "COAST", kYellow}, {at4, "LAND", kGreen}, {at7, "SEA", kBlue},
          {at10, "LAND", kGreen}}},
        {11,
         {{at1, "ISOLATED", ListColour(141)}, {at2, "NORMAL", ListColour(142)}, {at4, "NORMAL", ListColour(142)},
          {at10, "NORMAL", ListColour(142)}}},
        {12,
         {{at1, "0.00", 0xFFFFFFFFu}, {at2, "0.00", 0xFFFFFFFFu}, {at4, "1500.00", 0xFFFFFF00u},
          {at10, "250.00", 0xFFFFFF00u | 191u}}},
        // By owner: nation 3's zone colour 0xFF808000, nation 4's 0xFF800080.
        {13, {{at1, "0", 0xFF808000u}, {at2, "0", 0xFF808000u}, {at4, "0", 0xFF808000u}, {at10, "2", 0xFF800080u}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        // The canvas keeps adding to its record, so labels of the previous mode would be counted
        // again without this.
        canvas.drawn.clear();
        filter().GetRenderers().RenderMode(c.mode);
        const auto labels = Labels();
        const std::vector<Label>& expected = c.labels;
        // The count is checked first, so an extra label fails as surely as a missing one, for
        // example one for foreign territory 10 in mode 1.
        ASSERT_EQ(labels.size(), expected.size());
        for (const Label& l : expected) {
            auto found = labels.find(l.at);
            ASSERT_NE(found, labels.end()) << l.text;
            EXPECT_EQ(found->second.text, l.text);
            EXPECT_EQ(found->second.colour, l.colour) << l.text;
            EXPECT_FLOAT_EQ(found->second.height, 0.02f);
            EXPECT_TRUE(found->second.box);
            EXPECT_EQ(found->second.align, 2);
        }
    }
}

TEST_F(InformationFilterColoursTest, NoLabelsAtTheDefaultDistance) {
    // The eye 25 out from the globe's surface: nothing lies within 8.0.
    world.eye = {0.0f, 0.0f, 37.5f};
    // The nearest centres are at z 25, which leaves 12.5 to the eye. Modes 1 to 7 must still
    // recolour, because the distance limit holds for texts and not for territory colours.
    for (int mode = 0; mode < CMANInformationFilter::kModeCount; ++mode) {
        canvas.drawn.clear();
        Fill();
        filter().GetRenderers().RenderMode(mode);
        EXPECT_TRUE(canvas.Of(Drawn::Glyph).empty()) << mode;
        EXPECT_TRUE(canvas.Of(Drawn::Font).empty()) << mode;
        if (mode >= 1 && mode <= 7) {
            EXPECT_NE(textures().GetBorderColor(1), kSentinel) << mode;
        }
    }
}

}  // namespace
