// The territory, army and character lists: rows rebuilt from the player faction on every fill,
// stacked with their gap and banded dark first, the figures they print, which armies and
// characters each kind lists, and where a click on a row leads.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Comun/Texto.h"
#include "Interface3D/FillQuad.h"
#include "Interface3D/Imagen3D.h"
#include "Interface3D/Text3D.h"
#include "Interface3D/UICamera.h"
#include "Manager/Interface/FactionLists.h"
#include "Manager/MANFaction.h"
#include "Manager/MANUnit.h"
#include "HandlerTestSupport.h"

namespace {

using namespace uInterface;

// Both the faction and the player are set from this id: SetUp passes it to MakeFactions twice, and
// OwnTerritory and OwnArmy give it as the owner of what they make.
constexpr int kListPlayer = 0;
// Ids of the unit records SetUp registers. The land model also fills air, bomb and Vorodan armies
// in the tests below, so an army's kind comes from the argument to CreateArmy and not from its
// units.
constexpr int kLandModel = 10, kGeneralModel = 11, kSpyModel = 38, kShipModel = 50;

// Stands in for the window service and notes which windows were asked for and which army ids were
// handed over, so a click can be checked without a real details window.
struct RecordingArmyWindows : handlertest::RecordingWindows {
    void VisualizeWindow(const std::string& name, int) override { shown.push_back(name); }
    void SetWindowArmy(const std::string&, const std::string&, int armyId) override { armies.push_back(armyId); }
    std::vector<std::string> shown;
    std::vector<int> armies;
};

class FactionListsTest : public handlertest::HandlerFixture {
protected:
    // The base fixture comes first, then the recorder, texts, factions and unit records, since the
    // lists and armies made in the tests draw on all of them.
    void SetUp() override {
        HandlerFixture::SetUp();
        CampaignServices::SetWindows(&armyWindows);
        // TXT98 is the thousands separator the figures are checked with, TXT1900 the name expected
        // on the hero army's row, and TXT5001 and TXT5002 the names of territories 1 and 2.
        const std::string table = "TXT98 = \",\"\nTXT1900 = \"Germany\"\nTXT5001 = \"Brandenburg\"\nTXT5002 = \"Saxony\"\n";
        CTexto::GetInstancePtr()->LoadBuffer(table.data(), table.size(), "test");
        MakeFactions({kListPlayer, 1}, kListPlayer);
        faction = CMANFactionManager::GetInstancePtr()->GetFaction(kListPlayer);
        QueryWorld::UnitRecord(kLandModel, 0, 0);
        QueryWorld::UnitRecord(kGeneralModel, 0, 11);
        QueryWorld::UnitRecord(kSpyModel, 0, 38);
        QueryWorld::UnitRecord(kShipModel, 4, 30);
        holder = std::make_unique<uitest::QuadContainer>(nullptr, "Scroll", 16.0f, 4.0f);
    }
    // The holder, parent of the lists and backgrounds, goes first, while the texts and the base
    // fixture's world still stand.
    void TearDown() override {
        holder.reset();
        CTexto::GetInstancePtr()->Clear();
        HandlerFixture::TearDown();
    }

    // Makes a territory of the player's and enters it in the faction. Its name text is 5000 + id,
    // so id 1 reads TXT5001, "Brandenburg"; an id other than 1 or 2 has no text in the table
    // above.
    C_MANTerritory& OwnTerritory(int id) {
        C_MANTerritory& territory = world.Territory(id, kListPlayer);
        territory.GetData()->idTxtName = 5000 + id;
        faction->AddTerritory(&territory);
        return territory;
    }
    // Creates an army of the player's with one unit per entry in models. Experience is set on the
    // units before UpdateRank, so that the army's rank is worked out from the new values.
    std::shared_ptr<CMANArmy> OwnArmy(EMANArmyKind kind, std::vector<int> models, float experience = 0.0f) {
        auto army = CMANArmyManager::GetInstancePtr()->CreateArmy(kListPlayer, 1, static_cast<int>(models.size()),
                                                                  models.data(), nullptr, kind);
        for (const auto& unit : army->GetUnits()) unit->SetExperience(experience);
        army->UpdateRank();
        // The army is added only when the faction does not list it yet, so that it cannot appear
        // twice and give a list an extra row.
        if (!faction->IsArmyInFaction(army.get())) faction->GetArmies().push_back(army);
        // The faction's entries are weak and have to be locked to be read; this strong reference
        // keeps the army alive for the rest of the test.
        kept.push_back(army);
        return army;
    }
    // A background component for the list, as the window file gives it.
    void AddBackground(const char* name) { new FillQuad(holder.get(), name, 15.0f, 3.0f); }
    // The list gets its faction but no rows: the caller must call Refill before reading any. The
    // name matters as well as the type, because one class serves several kinds of list and tells
    // them apart by it.
    template <class List>
    List* MakeList(const char* name) {
        // The list's top is at y = 1, which is where the first row is expected to stand.
        auto* list = new List(holder.get(), name, vector2<float>{-7.0f, 1.0f}, 1.0f);
        list->SetFaction(faction);
        return list;
    }
    // The input record at a point inside the component (plane offsets from its corner).
    InterfaceInputEvent EventInside(Component* c, float dx, float dy) {
        // The plane's y axis points up, so dy is subtracted: a positive dy moves down from the
        // component's corner. The point is placed at the near plane plus the component's depth
        // before it is projected to a pixel, so that the event lands on the component as drawn.
        const vector2<float> p = c->GetPosition2D();
        const vector3<float> world = CameraToWorld(*camera, {p.x + dx, p.y - dy, camera->GetNearPlane() + c->GetDepth()});
        int px = 0, py = 0;
        PixelOf(world, &px, &py);
        return EventAt(px, py);
    }
    // Gives null when the row has no component of that name or when it is not a text, so it suits
    // only names the row is known to hold.
    static Text3D* TextOf(Component* row, const char* name) { return dynamic_cast<Text3D*>(row->FindComponent(name)); }

    RecordingArmyWindows armyWindows;
    CMANFaction* faction = nullptr;
    std::unique_ptr<uitest::QuadContainer> holder;
    std::vector<std::shared_ptr<CMANArmy>> kept;
};

// With no rows, the general and buildings lists report a height of -0.05, one row gap below zero.
// The armies list reports 0 and carries the -0.05 in its scroll height instead.
TEST_F(FactionListsTest, APlayerWithoutTerritoriesHasEmptyListsThatStillLayTheirBackground) {
    AddBackground("ListofTerritoriesGeneralData");
    AddBackground("ListofTerritoriesArmies");
    AddBackground("ListofTerritoriesBuildings");
    auto* general = MakeList<CListOfTerritsGD>("ListOfTerritsGD");
    auto* armies = MakeList<CListOfTerritsArmies>("ListOfTerritsArmies");
    auto* buildings = MakeList<CListOfTerritsBuildings>("ListOfTerritsBuildings");
    for (CCampaignFactionList* list : std::vector<CCampaignFactionList*>{general, armies, buildings}) list->Refill();
    EXPECT_FLOAT_EQ(general->GetHeight(), -0.05f);
    EXPECT_FLOAT_EQ(buildings->GetHeight(), -0.05f);
    EXPECT_FLOAT_EQ(armies->GetHeight(), 0.0f);
    EXPECT_FLOAT_EQ(armies->GetScrollHeight(), -0.05f);
    for (CCampaignFactionList* list : std::vector<CCampaignFactionList*>{general, armies, buildings}) {
        EXPECT_EQ(list->GetRowCount(), 0);
        // The background must exist even with no rows, and its width of 15 is the one
        // AddBackground gave the window's component.
        ASSERT_NE(list->GetBackground(), nullptr) << list->GetName();
        EXPECT_FLOAT_EQ(list->GetBackground()->GetWidth(), 15.0f);
    }
    // Without the window's component there is nothing to copy.
    auto* characters = MakeList<CListOfCharacters>("ListOfCharacters_Heroes");
    characters->Refill();
    EXPECT_EQ(characters->GetBackground(), nullptr);
}

TEST_F(FactionListsTest, RowsStackDownwardsWithTheGapAndTheFirstBandIsDark) {
    OwnTerritory(1);
    OwnTerritory(2);
    auto* list = MakeList<CListOfTerritsArmies>("ListOfTerritsArmies");
    list->Refill();
    ASSERT_EQ(list->GetRowCount(), 2);
    auto* first = static_cast<CFactionListRow*>(list->GetRow(0));
    auto* second = static_cast<CFactionListRow*>(list->GetRow(1));
    EXPECT_EQ(first->GetBandTexture(), "ListaBandaOscura");
    EXPECT_EQ(second->GetBandTexture(), "ListaBandaClara");
    EXPECT_FLOAT_EQ(first->GetPosition2D().y, 1.0f);
    // One row lies below another by its height plus the 0.05 gap, so the second top is 1 - (height
    // + 0.05).
    EXPECT_FLOAT_EQ(second->GetPosition2D().y, 1.0f - (first->GetHeight() + 0.05f));
    // A gap is counted for each row, the last one included: two rows add 2 x 0.05 = 0.1.
    EXPECT_FLOAT_EQ(list->GetHeight(), first->GetHeight() + second->GetHeight() + 0.1f);
    EXPECT_EQ(TextOf(first, "LOT_territName")->GetText(), "Brandenburg");
    // Neither territory was given an army here, yet the row is expected to hold both components.
    EXPECT_NE(first->FindComponent("LOT_milistaun"), nullptr);
    EXPECT_NE(first->FindComponent("LOT_UC_milistauni"), nullptr);
}

// The cases cover zero, the last value without a separator (999), the first with one (1000),
// groups made of zeros, and a negative value, whose sign stays in front of the first group.
TEST_F(FactionListsTest, FiguresAreGroupedByThousandsWithTheSeparatorText) {
    struct Case {
        long long value;
        const char* text;
    };
    for (const Case& c : {Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"}, Case{1234000, "1,234,000"},
                          Case{1234567, "1,234,567"}, Case{-4500, "-4,500"}})
        EXPECT_EQ(FormatWithThousands(c.value), c.text) << c.value;
}

// The quiet territory gets a population and a positive affinity, the busy one a negative affinity,
// a queued unit and the isolated flag. Each icon can then be checked both present and absent,
// except the buildings one, which neither row should have.
TEST_F(FactionListsTest, TheGeneralDataRowShowsTheTerritorysFiguresAndOnlyItsStatusIcons) {
    C_MANTerritory& quiet = OwnTerritory(1);
    C_MANTerritory& busy = OwnTerritory(2);
    // The population is held in thousands: 1234 is printed as "1,234,000". InitFromData follows
    // the write so that the territory takes up the changed record.
    quiet.GetData()->Population = 1234;
    quiet.InitFromData();
    TerritoryQueryTestAccess::SetOwnerAffinity(quiet, 12);
    TerritoryQueryTestAccess::SetOwnerAffinity(busy, -3);
    TerritoryQueryTestAccess::QueueUnit(busy, kLandModel, 2, 1);
    TerritoryQueryTestAccess::SetIsolatedFlag(busy, true);
    auto* list = MakeList<CListOfTerritsGD>("ListOfTerritsGD");
    list->Refill();
    ASSERT_EQ(list->GetRowCount(), 2);
    Component* first = list->GetRow(0);
    Component* second = list->GetRow(1);
    EXPECT_EQ(TextOf(first, "LOT_population")->GetText(), "1,234,000");
    EXPECT_EQ(TextOf(first, "LOT_Regime Affinity")->GetText(), "12%");
    // The mask drops the top byte, so only the colour itself is compared: 0 for an affinity of 12,
    // 0x0000C8 for one of -3.
    EXPECT_EQ(TextOf(first, "LOT_Regime Affinity")->GetColour() & 0xFFFFFFu, 0u);
    EXPECT_EQ(TextOf(second, "LOT_Regime Affinity")->GetColour() & 0xFFFFFFu, 0x0000C8u);
    // The income is cut to a whole number before it is formatted, so the expected text has no
    // decimals.
    EXPECT_EQ(TextOf(first, "LOT_Income")->GetText(), FormatWithThousands(static_cast<long long>(quiet.GetIncome())));
    for (const char* icon : {"LOT_BuildingUnits", "LOT_BuildingBuildings", "LOT_Isolated"})
        EXPECT_EQ(first->FindComponent(icon), nullptr) << icon;
    EXPECT_NE(second->FindComponent("LOT_BuildingUnits"), nullptr);
    EXPECT_EQ(second->FindComponent("LOT_BuildingBuildings"), nullptr);
    EXPECT_NE(second->FindComponent("LOT_Isolated"), nullptr);
}

// A click takes two steps: GetComponentAt finds the row under the event and remembers it as
// hovered, then FireEvent acts on that row. The test breaks the chain with a refill in between,
// then repeats it unbroken.
TEST_F(FactionListsTest, AClickOnATerritoryRowOpensItsWindowAndARefillForgetsTheHoveredRow) {
    OwnTerritory(1);
    OwnTerritory(2);
    AddWindow("ListOfTerritories");
    AddWindow("TerritoryDetails");
    // The list window is made active first, so that the check after the click without a hovered
    // row can tell that nothing was opened.
    Manager().VisualizeWindow("ListOfTerritories", false);
    auto* list = MakeList<CListOfTerritsBuildings>("ListOfTerritsBuildings");
    list->Refill();
    auto* second = static_cast<CFactionListRow*>(list->GetRow(1));
    // Events reach the list, wherever on the row's band they fall.
    EXPECT_EQ(list->GetComponentAt(EventInside(second->GetBand(), 12.0f, 0.1f)), list);
    EXPECT_EQ(list->GetHoveredRow(), second);
    // Hovering alone selects nothing.
    EXPECT_EQ(list->GetSelectedItem(), nullptr);
    // Refill rebuilds the rows, so the pointer in second must not be used after this; the later
    // click fetches row 1 again.
    list->Refill();
    EXPECT_EQ(list->GetHoveredRow(), nullptr);
    list->FireEvent(UI_EVENT_LEFT_DOWN);
    EXPECT_EQ(Manager().GetActiveWindow(), "ListOfTerritories");

    list->GetComponentAt(EventInside(static_cast<CFactionListRow*>(list->GetRow(1))->GetBand(), 1.0f, 0.1f));
    list->FireEvent(UI_EVENT_LEFT_DOWN);
    // Row 1 is the second territory added, whose id is 2.
    EXPECT_EQ(CMANGlobeTerritories::GetInstancePtr()->GetSelectedTerritory(), 2);
    EXPECT_EQ(Manager().GetActiveWindow(), "TerritoryDetails");
}

// The faction holds land, air, naval, bomb, spy and Vorodan armies with a second land army at the
// end. The bomb, spy and Vorodan armies must appear in none of the three lists, and the two land
// armies must keep their faction order.
TEST_F(FactionListsTest, EachArmyListShowsItsKindOnlyAndNeverReordersTheFaction) {
    const auto land = OwnArmy(EMANArmyKind::Land, {kLandModel});
    const auto air = OwnArmy(EMANArmyKind::Air, {kLandModel});
    const auto naval = OwnArmy(EMANArmyKind::Naval, {kShipModel});
    OwnArmy(EMANArmyKind::Bomb, {kLandModel});
    OwnArmy(EMANArmyKind::Spy, {kSpyModel});
    OwnArmy(EMANArmyKind::Vorodan, {kLandModel});
    const auto land2 = OwnArmy(EMANArmyKind::Land, {kLandModel, kLandModel});
    // The order is noted as plain pointers before any list is filled, and compared with the order
    // after all three fills.
    std::vector<CMANArmy*> before;
    for (const auto& held : faction->GetArmies()) before.push_back(held.lock().get());
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<CMANArmy>> listed;
    };
    // One class makes all three lists; the name alone picks the kind of army.
    for (const Case& c : {Case{"ListOfArmies_Terrestres", {land, land2}}, Case{"ListOfArmies_Aereas", {air}},
                          Case{"ListOfArmies_Navales", {naval}}}) {
        auto* list = MakeList<CListOfArmiesTerrestres>(c.name);
        list->Refill();
        ASSERT_EQ(list->GetRowCount(), static_cast<int>(c.listed.size())) << c.name;
        for (int i = 0; i < list->GetRowCount(); ++i)
            EXPECT_EQ(static_cast<CListOfArmiesTerrestres_Element*>(list->GetRow(i))->GetArmy(), c.listed[i]) << c.name;
        EXPECT_FLOAT_EQ(list->GetContentHeight(), list->GetRowsHeight());
    }
    std::vector<CMANArmy*> after;
    for (const auto& held : faction->GetArmies()) after.push_back(held.lock().get());
    EXPECT_EQ(after, before);
}

TEST_F(FactionListsTest, AnArmyDeletedSinceTheFactionListedItIsSkipped) {
    auto gone = OwnArmy(EMANArmyKind::Land, {kLandModel});
    const auto stays = OwnArmy(EMANArmyKind::Land, {kLandModel});
    // The army was the first one made, so it is the first entry in kept. The fixture has to let go
    // of it before it is killed, or its reference would keep the army alive.
    kept.erase(kept.begin());
    world.Kill(gone);
    auto* list = MakeList<CListOfArmiesTerrestres>("ListOfArmies_Terrestres");
    list->Refill();
    // The faction's entry for the dead army is not removed by the test, so Refill itself has to
    // pass over it and go on to the next.
    ASSERT_EQ(list->GetRowCount(), 1);
    EXPECT_EQ(static_cast<CListOfArmiesTerrestres_Element*>(list->GetRow(0))->GetArmy(), stays);
}

// A line of icons is 0.65 high. Nine land units need two lines of at most eight, so 1.3; eight
// land units and ten ships each fit on one. Experience of 0, 300 and 500 gives 0, 3 and 5 badges.
TEST_F(FactionListsTest, UnitIconsWrapByEightOnLandAndTenAtSeaAndRanksFollowTheLevel) {
    struct Case {
        EMANArmyKind kind;
        const char* list;
        int units;
        int model;
        float experience;
        float height;
        int ranks;
    };
    const Case cases[] = {{EMANArmyKind::Land, "ListOfArmies_Terrestres", 9, kLandModel, 0.0f, 1.3f, 0},
                          {EMANArmyKind::Land, "ListOfArmies_Terrestres", 8, kLandModel, 300.0f, 0.65f, 3},
                          {EMANArmyKind::Naval, "ListOfArmies_Navales", 10, kShipModel, 500.0f, 0.65f, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        // The faction is emptied for each case so that the list holds just this case's army; the
        // earlier armies live on in kept.
        for (auto& held : faction->GetArmies()) held.reset();
        faction->GetArmies().clear();
        OwnArmy(c.kind, std::vector<int>(static_cast<std::size_t>(c.units), c.model), c.experience);
        auto* list = MakeList<CListOfArmiesTerrestres>(c.list);
        list->Refill();
        ASSERT_EQ(list->GetRowCount(), 1);
        auto* row = static_cast<CListOfArmiesTerrestres_Element*>(list->GetRow(0));
        EXPECT_FLOAT_EQ(row->GetHeight(), c.height);
        EXPECT_EQ(static_cast<int>(row->GetUnitIcons().size()), c.units);
        ASSERT_EQ(static_cast<int>(row->GetRankIcons().size()), c.ranks);
        // More than two badges zig-zag: the even ones stand higher.
        if (c.ranks > 2) {
            // Badge 0 must stand 0.2 above badge 1. With two badges or fewer this is not checked.
            EXPECT_FLOAT_EQ(row->GetRankIcons()[0]->GetPosition2D().y, row->GetRankIcons()[1]->GetPosition2D().y + 0.2f);
        }
        // Takes the list out of the holder before the next round, as two of the cases use the same
        // list name.
        holder->RemoveChild(list);
    }
}

// Unlike a territory row, which answers anywhere on its band, an army row answers only on its
// elements. The band point must return null and leave the click without effect.
TEST_F(FactionListsTest, AClickOnAnArmysIconsOpensItsDetailsButTheBandAloneDoesNothing) {
    const auto army = OwnArmy(EMANArmyKind::Land, {kLandModel, kLandModel});
    auto* list = MakeList<CListOfArmiesTerrestres>("ListOfArmies_Terrestres");
    list->Refill();
    auto* row = static_cast<CListOfArmiesTerrestres_Element*>(list->GetRow(0));
    EXPECT_EQ(list->GetComponentAt(EventInside(row->GetBand(), 14.5f, 0.5f)), nullptr);
    list->FireEvent(UI_EVENT_LEFT_DOWN);
    EXPECT_TRUE(armyWindows.shown.empty());
    Component* icon = row->GetUnitIcons()[1];
    // The event falls in the middle of the second icon. The list, not the icon, is returned as the
    // component hit, and the row remembers which icon it was.
    EXPECT_EQ(list->GetComponentAt(EventInside(icon, icon->GetWidth() / 2, icon->GetHeight() / 2)), list);
    EXPECT_EQ(row->GetHoveredElement(), icon);
    list->FireEvent(UI_EVENT_LEFT_DOWN);
    // The whole record is compared, so this also shows that the earlier click on the band opened
    // nothing.
    EXPECT_EQ(armyWindows.shown, std::vector<std::string>{"ArmyDetails"});
    EXPECT_EQ(armyWindows.armies, std::vector<int>{army->GetIdArmy()});
}

// The hero army is made known through SetVorodanArmy. The staff army mixes a land unit marked as
// hero with two generals, so one army supplies rows to both the heroes and the generals lists.
TEST_F(FactionListsTest, TheGeneralsListStartsWithTheHeroArmyAndEachKindListsItsCharacters) {
    const auto hero = OwnArmy(EMANArmyKind::Vorodan, {kLandModel});
    faction->SetVorodanArmy(hero);
    const auto staff = OwnArmy(EMANArmyKind::Land, {kLandModel, kGeneralModel, kGeneralModel});
    staff->GetUnit(0)->SetHero(true);
    staff->GetUnit(1)->GetCharacter().SetName("Rommel");
    const auto spy = OwnArmy(EMANArmyKind::Spy, {kSpyModel});
    struct Case {
        const char* name;
        int rows;
    };
    // Generals has 3 rows: the hero army and the staff army's two generals. Heroes has 1, the
    // staff unit marked as hero, and Spies has 1, the spy.
    for (const Case& c : {Case{"ListOfCharacters_Generals", 3}, Case{"ListOfCharacters_Heroes", 1},
                          Case{"ListOfCharacters_Spies", 1}}) {
        auto* list = MakeList<CListOfCharacters>(c.name);
        list->Refill();
        EXPECT_EQ(list->GetRowCount(), c.rows) << c.name;
    }
    auto* generals = MakeList<CListOfCharacters>("ListOfCharacters_Generals");
    generals->Refill();
    auto* first = static_cast<CFactionListRow*>(generals->GetRow(0));
    EXPECT_EQ(first->GetBandTexture(), "ListaBandaOscura");
    // The first row belongs to the hero army and shows text TXT1900 rather than a character's
    // name.
    EXPECT_EQ(TextOf(first, "LOC_CharName")->GetText(), "Germany");
    // Row 1 is the staff army's unit 1, named above, so the generals follow the hero army in unit
    // order.
    EXPECT_EQ(TextOf(generals->GetRow(1), "LOC_CharName")->GetText(), "Rommel");
    // A general shows the name its character record holds.
    EXPECT_EQ(TextOf(generals->GetRow(2), "LOC_CharName")->GetText(),
              staff->GetUnit(2)->FindCharacter() ? staff->GetUnit(2)->FindCharacter()->GetName() : "");
    // The generals list shows its army's units; a spy shows its action only while it has one.
    EXPECT_EQ(static_cast<CListOfCharacters_Element*>(generals->GetRow(1))->GetUnitIcons().size(), 3u);
    auto* spies = MakeList<CListOfCharacters>("ListOfCharacters_Spies");
    spies->Refill();
    // The spy was given no action, so the row must leave the component out altogether rather than
    // show an empty text.
    EXPECT_EQ(spies->GetRow(0)->FindComponent("LOC_ActionName"), nullptr);
    (void)spy;
}

}  // namespace
