// The science window's widgets: the technology icons of the tree (states, overlays, the lit
// prerequisite chain), the research strip (its items and turns against the research step), the
// technology cards, the handlers that queue and take out research and the messages they send;
// then the shipped window recipe opened by the info panel's handler for the player's faction.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "CommandRecorder.h"
#include "HandlerTestSupport.h"
#include "LogCapture.h"
#include "Interface3D/FillQuad.h"
#include "Interface3D/ImageWithNumb.h"
#include "Interface3D/Text3D.h"
#include "Manager/Interface/ScienceWindow.h"
#include "Manager/Interface/TechnologyCard.h"
#include "Manager/Interface/TechnologyIcon.h"
#include "Manager/Interface/TechnologyList.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/Tables/TechnologyTable.h"
#include "WindowFileSupport.h"
#include "ShippedWindowSupport.h"

namespace {

using uInterface::CTechnologyIcon;
using uInterface::FichaTecnologia;
using uInterface::TechnologyList;

// Every technology the icon needs, down the whole chain.
std::set<int> Chain(int technology) {
    // Holds both the result and the visited marks. The starting technology is not put in itself,
    // so the set matches what Lit() reports while that icon is hovered.
    std::set<int> chain;
    std::vector<int> open{technology};
    // Depth-first walk with an explicit stack; the order of visits does not matter because the
    // result is a sorted set.
    while (!open.empty()) {
        const int t = open.back();
        open.pop_back();
        // A prerequisite is opened only when its insert succeeds, so one shared by several
        // technologies is expanded once, and a loop in the table could not keep the walk running.
        for (int p : MANTechnologies::GetPrerequisites(t))
            if (chain.insert(p).second) open.push_back(p);
    }
    return chain;
}

// Gives each test nation 3 and a "Science" window holding one icon for each technology. Mouse
// movement is simulated by passing rays to HitTest directly, so a test decides which icons hear of
// a move and in what order.
class TechnologyWidgetsTest : public handlertest::HandlerFixture {
protected:
    void SetUp() override {
        HandlerFixture::SetUp();
        // Nation 3 has to exist before its pointer is fetched on the next line. The tests pass the
        // same 3 to ResearchTechnology and expect it as the first number of every message they
        // read.
        MakeFactions({3}, 3);
        faction = CMANFactionManager::GetInstancePtr()->GetFaction(3);
        window = AddWindow("Science");
        // The tree: one icon per technology on a grid, far enough apart for rays to tell them apart.
        for (int id = 0; id < CTechnologyIcon::kCount; ++id) {
            auto* icon = new CTechnologyIcon(window, CTechnologyIcon::NameOfTechnology(id).c_str(), 0.5f, 0.5f);
            // Ten icons to a row, the rows going down: id 25 is column 5 of row 2, at x = -4 + 4 =
            // 0 and y = 3 - 1.6 = 1.4. The step of 0.8 exceeds the size of 0.5 given to the icons.
            icon->SetPosition2D(-4.0f + 0.8f * static_cast<float>(id % 10), 3.0f - 0.8f * static_cast<float>(id / 10));
            icon->Update();
            icons.push_back(icon);
        }
    }

    // Projects the centre of the icon's bounds to a pixel and casts the ray back from there.
    // Handing one icon the ray of another is how the tests take the mouse off it.
    T_Ray RayThrough(CTechnologyIcon* icon) {
        int px = 0, py = 0;
        PixelOf(icon->GetBoundsCentre(), &px, &py);
        return RayAt(px, py);
    }
    // Collects ids rather than pointers so that the result compares directly with Chain().
    std::set<int> Lit() const {
        std::set<int> lit;
        for (CTechnologyIcon* icon : icons)
            if (icon->IsHighlighted()) lit.insert(icon->GetTechnologyId());
        return lit;
    }

    CMANFaction* faction = nullptr;
    uInterface::Window3D* window = nullptr;
    // Filled in id order, so the index is the technology id; the tests rely on this when they
    // write icons[5] for technology 5.
    std::vector<CTechnologyIcon*> icons;
};

TEST_F(TechnologyWidgetsTest, IconsTakeTheirTechnologyFromTheirNames) {
    for (int id = 0; id < CTechnologyIcon::kCount; ++id) EXPECT_EQ(icons[static_cast<std::size_t>(id)]->GetTechnologyId(), id);
    // A wrong number, too few digits, another case and a missing extension all give 0. That is
    // also the id of a real technology, so the result alone does not tell a bad name from
    // technology 0.
    for (const char* bad : {"Tech_0041.dds", "Tech_5.dds", "tech_0005.dds", "Tech_0005", ""})
        EXPECT_EQ(CTechnologyIcon::TechnologyOfName(bad), 0) << bad;
    EXPECT_EQ(icons[7]->GetToolTipLines().size(), 1u);
}

TEST_F(TechnologyWidgetsTest, StatesShowTheirOverlayAndLinesAndOwnedIsFinal) {
    // One icon goes through all the cases, so their order matters: state 3 comes last because the
    // icon cannot leave it. Hiding the overlay keeps its last name, which is why states 0 and 3
    // still report the overlay set by state 2.
    CTechnologyIcon& icon = *icons[5];
    struct Case {
        int state;
        bool overlay;
        const char* overlayName;
        std::int32_t lines;
    } cases[] = {{1, true, "Tech_queue.dds", CTechnologyIcon::kQueuedLineColour},
                 {2, true, "Tech_rechearching.dds", CTechnologyIcon::kQueuedLineColour},
                 {0, false, "Tech_rechearching.dds", 0},
                 {3, false, "Tech_rechearching.dds", 0}};
    for (const Case& c : cases) {
        icon.SetState(c.state);
        EXPECT_EQ(icon.GetState(), c.state);
        EXPECT_EQ(icon.IsOverlayShown(), c.overlay) << c.state;
        EXPECT_EQ(icon.GetOverlayName(), c.overlayName) << c.state;
        EXPECT_EQ(icon.GetLinesColour(), c.lines) << c.state;
    }
    EXPECT_EQ(icon.GetNormalTextureName(), "Tech_0005_d.dds");
    // Owned stays owned, whatever is asked.
    for (int kind : {0, 1, 2, 7}) {
        // 7 is none of the four states used above; it is ignored like the others once the icon is
        // owned.
        icon.SetState(kind);
        EXPECT_EQ(icon.GetState(), 3) << kind;
        EXPECT_FALSE(icon.IsOverlayShown()) << kind;
        EXPECT_EQ(icon.GetNormalTextureName(), "Tech_0005_d.dds") << kind;
    }
}

TEST_F(TechnologyWidgetsTest, HoveringLightsTheWholeChainAndLeavingClearsIt) {
    // The atomic bomb needs most of the table, through several levels.
    const std::set<int> chain = Chain(40);
    // Without this an empty prerequisite table would let the comparisons below pass with nothing
    // lit.
    ASSERT_GT(chain.size(), 10u);
    // HitTest lights the chain as a side effect of its answer. The hovered icon is not counted as
    // highlighted itself: Chain(40) does not hold 40.
    EXPECT_TRUE(icons[40]->HitTest(RayThrough(icons[40])));
    EXPECT_EQ(Lit(), chain);
    EXPECT_FALSE(icons[40]->HitTest(RayThrough(icons[0])));
    EXPECT_TRUE(Lit().empty());

    // Straight from one icon to one of its prerequisites, in either order of the pick: what the
    // icon under the mouse needs stays lit.
    for (bool oldFirst : {true, false}) {
        // Technology 38 needs 37, so the two chains overlap. If 38 hears of the move first, it
        // clears its chain and 37 lights its own. If 37 hears first, the later clearing by 38 must
        // not put out what 37 has just lit.
        icons[38]->HitTest(RayThrough(icons[38]));
        const T_Ray to37 = RayThrough(icons[37]);
        if (oldFirst) icons[38]->HitTest(to37);
        icons[37]->HitTest(to37);
        if (!oldFirst) icons[38]->HitTest(to37);
        EXPECT_EQ(Lit(), Chain(37)) << oldFirst;
        // Both icons are taken off the mouse, so the second pass starts with nothing lit.
        icons[37]->HitTest(RayThrough(icons[0]));
        icons[38]->HitTest(RayThrough(icons[0]));
        EXPECT_TRUE(Lit().empty()) << oldFirst;
    }
}

TEST_F(TechnologyWidgetsTest, TheMouseOverLookGoesOnlyFromAvailableIcons) {
    // Technology 0 needs nothing; its icon is lit only by the mouse.
    for (int state : {0, 1}) {
        // The state doubles as the index: icon 0 is tested as available and icon 1 as queued.
        CTechnologyIcon& icon = *icons[static_cast<std::size_t>(state)];
        icon.SetState(state);
        icon.HitTest(RayThrough(&icon));
        icon.Update();
        EXPECT_EQ(icon.GetOverlayName(), "Tech_mouseover.dds") << state;
        EXPECT_EQ(icon.GetLinesColour(), CTechnologyIcon::kLitLineColour) << state;
        icon.HitTest(RayThrough(icons[20]));
        icon.Update();
        // When the mouse leaves, the available icon hides its overlay, while the queued one keeps
        // an overlay showing because its state has one of its own.
        EXPECT_EQ(icon.IsOverlayShown(), state != 0) << state;
    }
}

TEST_F(TechnologyWidgetsTest, TheIconsBarsTakeTheTextureOfTheLineColour) {
    // The bars are made with the icon as their parent and before the state changes, so SetState
    // finds them when it passes on the texture for the line colour.
    auto* bar = new uInterface::VertLine(icons[5], "TL_05_00", 1.0f);
    auto* upright = new uInterface::HorLine(icons[5], "TL_05_01", 1.0f);
    (void)bar;
    (void)upright;
    icons[5]->SetState(1);
    EXPECT_EQ(icons[5]->GetBarTextureName(), "Tech_line_queue.dds");
    icons[5]->SetState(0);
    EXPECT_EQ(icons[5]->GetBarTextureName(), "Color_Gris.dds");
}

// ---- The research strip

TEST_F(TechnologyWidgetsTest, TheStripShowsPlaceholdersTheQueueOrNothing) {
    auto* strip = new TechnologyList(window, "Cola Investigacion");
    // A null queue and an empty one differ: null fills the strip with nine placeholders, the first
    // numbered 5, while an empty queue shows no items at all.
    strip->SetResearchData(nullptr);
    ASSERT_EQ(strip->GetItems().size(), 9u);
    auto* first = dynamic_cast<uInterface::ImageWithNumb*>(strip->GetItems().front());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetNumber(), 5);
    EXPECT_EQ(strip->GetSelectedTechnology(), -1);

    std::deque<TechnologyElem> queue;
    strip->SetResearchData(&queue);
    EXPECT_TRUE(strip->GetItems().empty());

    for (int id : {12, 20, 26}) {
        TechnologyElem elem;
        elem.technology = id;
        elem.pointsLeft = MANTechnologies::GetCost(id);
        queue.push_back(elem);
    }
    // The queue is handed over again after filling, since the earlier call saw it empty and left
    // the strip without items.
    strip->SetResearchData(&queue);
    ASSERT_EQ(strip->GetItems().size(), 3u);
    std::vector<int> shown;
    for (uInterface::Component* item : strip->GetItems()) shown.push_back(strip->GetTechnologyOf(item));
    EXPECT_EQ(shown, (std::vector<int>{12, 20, 26}));
    // Left to right, in queue order.
    EXPECT_LT(strip->GetItems()[0]->GetPosition2D().x, strip->GetItems()[1]->GetPosition2D().x);
}

TEST_F(TechnologyWidgetsTest, NoResearchPointsShowDashes) {
    auto* strip = new TechnologyList(window, "Cola Investigacion");
    // This test adds no research building, so the nation has no points per turn and no number of
    // turns can be worked out. The item then holds kNoNumber and its text shows dashes.
    CMANFactionManager::GetInstancePtr()->ResearchTechnology(3, 2);
    strip->SetResearchData(&faction->GetResearchQueue());
    strip->UpdateTurnsLeft();
    auto* item = dynamic_cast<uInterface::ImageWithNumb*>(strip->GetItems().front());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetNumber(), uInterface::ImageWithNumb::kNoNumber);
    ASSERT_NE(item->GetDarkText(), nullptr);
    EXPECT_EQ(item->GetDarkText()->GetText(), std::string("   --"));
}

TEST_F(TechnologyWidgetsTest, TheTurnsShownAreTheStepsTheResearchTakes) {
    // Two research centres give the player points every turn.
    for (int id : {1, 2}) TerritoryQueryTestAccess::AddBuilding(world.Territory(id, 3), CMANFaction::kResearchBuildingKind);
    // The points per turn are recalculated after the buildings are added; the value read on the
    // next line depends on it.
    faction->UpdateResearchPoints();
    const std::int32_t points = faction->GetResearchPointsPerTurn();
    // With more than one point a turn, points - 1 is still a positive amount left to research.
    ASSERT_GT(points, 1);
    auto* strip = new TechnologyList(window, "Cola Investigacion");
    // The amounts lie on and next to multiples of a turn's points, where rounding would go wrong
    // by one. With 10 points a turn they would be 1, 9, 10, 11, 20, 21 and 47.
    for (std::int32_t left : {1, points - 1, points, points + 1, 2 * points, 2 * points + 1, 5 * points - 3}) {
        const int technology = 0;
        // The previous round ended with the technology owned; it is taken away again so that it
        // can be queued once more.
        faction->SetTechnology(technology, false);
        CMANFactionManager::GetInstancePtr()->ResearchTechnology(3, technology);
        ASSERT_EQ(faction->GetResearchQueue().size(), 1u);
        // Replaces the real cost with the amount under test. The check above makes sure that the
        // front entry is the only one.
        faction->GetResearchQueue().front().pointsLeft = left;
        strip->SetResearchData(&faction->GetResearchQueue());
        strip->UpdateTurnsLeft();
        const int shown = dynamic_cast<uInterface::ImageWithNumb*>(strip->GetItems().front())->GetNumber();
        // The number has been read by now, and the strip is detached from the queue before the
        // research steps change it.
        strip->SetResearchData(nullptr);
        int steps = 0;
        // The expected count comes from running the research itself, not from repeating the
        // strip's arithmetic. The limit of 100 ends the loop if the technology never completes,
        // and the comparison then fails.
        while (!faction->HasTechnology(technology) && steps < 100) {
            faction->AdvanceResearch();
            ++steps;
        }
        EXPECT_EQ(shown, steps) << left << " points left at " << points;
    }
}

// ---- Handlers

TEST_F(TechnologyWidgetsTest, AClickOnAnAvailableIconQueuesItAndSendsOnce) {
    CCommandRecorder recorder;
    testsupport::LogCapture log;
    // Technology 5 needs 1: both join the queue, the message names the one clicked.
    Functions().OnTechnologyIconPress(icons[5]);
    EXPECT_EQ(icons[5]->GetState(), 1);
    std::vector<int> queue;
    for (const TechnologyElem& elem : faction->GetResearchQueue()) queue.push_back(elem.technology);
    EXPECT_EQ(queue, (std::vector<int>{1, 5}));
    // Two technologies joined the queue, yet one message is sent.
    ASSERT_EQ(recorder.Ids(), (std::vector<int>{CCommandRecorder::kResearchTech}));
    CCommandRecorder::Message* message = recorder.Of(CCommandRecorder::kResearchTech).front();
    // Fields are read in the order they were written: nation, technology, then a flag that is
    // false for queueing and true for taking out.
    EXPECT_EQ(message->NextInt(), 3);
    EXPECT_EQ(message->NextInt(), 5);
    EXPECT_FALSE(message->NextBool());
    // Queued, then owned: further clicks act no more, but every click sounds.
    Functions().OnTechnologyIconPress(icons[5]);
    // Only the icon is marked as owned, not the faction, so it is the icon's state that stops the
    // click.
    icons[6]->SetState(3);
    Functions().OnTechnologyIconPress(icons[6]);
    EXPECT_EQ(recorder.Ids().size(), 1u);
    EXPECT_EQ(sound.sounds, (std::vector<int>{220, 220, 220}));
    // The game's own line names the technology clicked, once.
    EXPECT_EQ(log.Count("The player researches technology"), 1u);
    // The count above takes in any technology and this one only 5; together they show that no line
    // was written for prerequisite 1.
    EXPECT_EQ(log.Count("The player researches technology 5"), 1u);
}

TEST_F(TechnologyWidgetsTest, OutsideANetworkGameNothingIsSent) {
    CCommandRecorder recorder;
    CampaignServices::SetNetwork(nullptr);
    Functions().OnTechnologyIconPress(icons[2]);
    // The research is still queued locally; only the message depends on the network.
    EXPECT_TRUE(faction->IsInResearchQueue(2));
    EXPECT_TRUE(recorder.Ids().empty());
}

TEST_F(TechnologyWidgetsTest, APressOnTheStripTakesTheTechnologyOutAndSends) {
    CCommandRecorder recorder;
    // Queueing 5 puts its prerequisite 1 in front of it, which makes 1 the first item of the
    // strip.
    CMANFactionManager::GetInstancePtr()->ResearchTechnology(3, 5);
    auto* strip = new TechnologyList(window, "Cola Investigacion");
    strip->SetResearchData(&faction->GetResearchQueue());
    strip->Update();
    // The press picks the first item: technology 1, which 5 needs; both leave.
    int px = 0, py = 0;
    // The midpoint of two corners of the box, each halved before adding: x values of 1 and 3 give
    // 2.
    PixelOf(strip->GetItems().front()->GetBoundingBox().corner[0] * 0.5f + strip->GetItems().front()->GetBoundingBox().corner[6] * 0.5f, &px, &py);
    // The lookup returns the strip rather than the item, and records the item under the pixel as
    // the selection. It has to come before the handler, which takes the technology from that
    // selection.
    ASSERT_EQ(strip->GetComponentAt(EventAt(px, py)), strip);
    ASSERT_EQ(strip->GetSelectedTechnology(), 1);
    Manager().OnTechIconPressed(strip);
    EXPECT_TRUE(faction->GetResearchQueue().empty());
    ASSERT_EQ(recorder.Of(CCommandRecorder::kResearchTech).size(), 1u);
    CCommandRecorder::Message* message = recorder.Of(CCommandRecorder::kResearchTech).front();
    EXPECT_EQ(message->NextInt(), 3);
    EXPECT_EQ(message->NextInt(), 1);
    // True marks a removal. Technology 5 left the queue as well, but the message names only the
    // one pressed.
    EXPECT_TRUE(message->NextBool());
}

// ---- Technology cards

TEST_F(TechnologyWidgetsTest, CardsTakeTheirTechnologyFromTheirKey) {
    struct Case {
        const char* key;
        int id;
        const char* base;
    } cases[] = {{"light", 1, "RawMaterial02"}, {"sonar", 3, "RawMaterial01"}, {"n_bomb", 40, "RawMaterial01"},
                 {"Sonar", 42, "RawMaterial01"}, {"nothing", 42, "RawMaterial01"}};
    // Keys are compared with their case: "sonar" is technology 3, while "Sonar" ends at 42 just
    // like a key that does not exist.
    for (const Case& c : cases) {
        auto* card = new FichaTecnologia(window, c.key, 0.7f, 0.7f, FichaTecnologia::kUnknownTechnology);
        EXPECT_EQ(card->GetTechnologyId(), c.id) << c.key;
        EXPECT_EQ(card->GetTextureBaseName(), c.base) << c.key;
        EXPECT_EQ(card->GetShownName(), std::string(c.base) + "_b.dds") << c.key;
    }
}

TEST_F(TechnologyWidgetsTest, ACardsStateReachesItsLinesAtTheNextFrame) {
    auto* card = new FichaTecnologia(window, "radar", 0.7f, 0.7f, FichaTecnologia::kUnknownTechnology);
    card->SetLineCount(2);
    card->AddLine(new uInterface::VertLine(window, "a", 1.0f));
    card->AddLine(new uInterface::HorLine(window, "b", 1.0f));
    EXPECT_EQ(card->GetLineTextureName(), "color_gris.dds");
    struct Case {
        std::vector<int> states;
        const char* shown;
        const char* lines;
    } cases[] = {{{1}, "RawMaterial01_c.dds", "interior.dds"},
                 {{2}, "RawMaterial01_r.dds", "interior.dds"},
                 {{0}, "RawMaterial01_b.dds", "color_gris.dds"},
                 {{1, 3}, "RawMaterial01.dds", "color_gris.dds"},
                 {{2, 0, 1}, "RawMaterial01_c.dds", "interior.dds"}};
    // The same card runs through all the cases. SetState only notes the state and Update applies
    // it, so of {2, 0, 1} only the 1 is seen. That case also follows state 3, which shows that a
    // card, unlike an icon, can leave it.
    for (const Case& c : cases) {
        for (int state : c.states) card->SetState(state);
        EXPECT_TRUE(card->IsStatePending());
        card->Update();
        EXPECT_FALSE(card->IsStatePending());
        EXPECT_EQ(card->GetShownName(), c.shown);
        EXPECT_EQ(card->GetLineTextureName(), c.lines);
    }
}

TEST_F(TechnologyWidgetsTest, ACardRunsItsOwnHandlerAndIgnoresUnknownIds) {
    CCommandRecorder recorder;
    auto* unknown = new FichaTecnologia(window, "nothing", 0.7f, 0.7f, FichaTecnologia::kUnknownTechnology);
    // A card with an unknown technology stops in the handler before anything is queued or sent.
    Manager().OnTechCardPressed(unknown);
    EXPECT_TRUE(faction->GetResearchQueue().empty());
    EXPECT_TRUE(recorder.Ids().empty());
    auto* card = new FichaTecnologia(window, "medicina", 0.7f, 0.7f, FichaTecnologia::kUnknownTechnology);
    Manager().OnTechCardPressed(card);
    // The second press finds the card already in state 1 and adds neither a queue entry nor a
    // message.
    Manager().OnTechCardPressed(card);
    EXPECT_EQ(card->GetState(), 1);
    EXPECT_TRUE(faction->IsInResearchQueue(2));
    ASSERT_EQ(recorder.Of(CCommandRecorder::kResearchTech).size(), 1u);
    EXPECT_EQ(recorder.Of(CCommandRecorder::kResearchTech).front()->NextInt(), 3);
    // Continues reading the same message: the first NextInt moved past the nation, so this one
    // gives the technology.
    EXPECT_EQ(recorder.Of(CCommandRecorder::kResearchTech).front()->NextInt(), 2);
}

// ---- The shipped window

class ShippedScienceWindowTest : public windowfiletest::WindowFileTest {
protected:
    void SetUp() override {
        WindowFileTest::SetUp();
        shippedwindow::WriteRecipeWindows("Science.txt");
        // A fatal failure here keeps the test body from running without the window file. The path
        // is relative to the working directory.
        ASSERT_TRUE(std::filesystem::exists("Tables/Windows/Science.xml"));
    }
};

TEST_F(ShippedScienceWindowTest, TheInfoPanelOpensTheTreeFilledForThePlayer) {
    // Granted before the research is queued: with 0 already owned, asking for 9 adds only 6 and 9
    // to the queue.
    for (int owned : {0, 1, 2}) faction->GrantTechnology(owned);
    CMANFactionManager::GetInstancePtr()->ResearchTechnology(windowfiletest::kPlayerNation, 9);  // after 6, which needs 0
    ASSERT_TRUE(ui->GetFunctions().ShowScienceWindow());
    EXPECT_EQ(ui->GetActiveWindow(), "Science");
    uInterface::Window3D* window = ui->FindWindow("Science");
    ASSERT_NE(window, nullptr);
    for (int id = 0; id < CTechnologyIcon::kCount; ++id) {
        CTechnologyIcon* icon = sciencewindow::FindIcon(window, id);
        ASSERT_NE(icon, nullptr) << id;
        // Owned technologies show 3, the front of the queue 2, the one waiting behind it 1 and the
        // rest 0.
        const int expected = id <= 2 ? 3 : id == 6 ? 2 : id == 9 ? 1 : 0;
        EXPECT_EQ(icon->GetState(), expected) << id;
        // Every prerequisite has its bars into the icon.
        int bars = 0;
        for (uInterface::Component* child : icon->GetChildren())
            if (child->GetType() == uInterface::UI_TYPE_VERTLINE || child->GetType() == uInterface::UI_TYPE_HORLINE) ++bars;
        // Checked both ways: an icon without prerequisites has no bars, and one with prerequisites
        // has at least one.
        EXPECT_EQ(bars == 0, MANTechnologies::GetPrerequisites(id).empty()) << id;
    }
    auto* strip = dynamic_cast<TechnologyList*>(window->FindComponent("Cola Investigacion"));
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->GetItems().size(), 2u);
    EXPECT_EQ(strip->GetTechnologyOf(strip->GetItems()[0]), 6);
    EXPECT_EQ(strip->GetTechnologyOf(strip->GetItems()[1]), 9);
    // The strip sits where the recipe puts it: to the right of the tree.
    auto* tree = window->FindComponent("Scroll1");
    ASSERT_NE(tree, nullptr);
    // Icon 8 serves as the tree's reference point; the pointer to "Scroll1" is only checked to
    // exist.
    EXPECT_GT(strip->GetItems()[0]->GetPosition2D().x, sciencewindow::FindIcon(window, 8)->GetPosition2D().x);
}

}  // namespace
