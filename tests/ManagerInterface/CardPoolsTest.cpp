// The card pools: the building icons, the unit cards of the player's nation (and the ships and
// rockets every nation sees) and the building cards, made once and lent to the card lists.
#include "CampaignWidgetTestSupport.h"
#include "Comun/FixedDataManager.h"
#include "Manager/Interface/CampaignCardWidgets.h"
#include "Manager/MANFactionManager.h"

namespace {

using namespace campaignwidgets;

// Adds the unit table and the factions to the widget bench, with nation 2 as the local player. The
// tests rely on that number when they choose whose units should get cards.
class CardPoolsTest : public CampaignWidgetFixture {
protected:
    void SetUp() override {
        CampaignWidgetFixture::SetUp();
        table = CFixedDataManager::GetInstancePtr();
        factions = CMANFactionManager::GetInstancePtr();
        factions->CreateFaction(2)->SetLocalPlayer(true);
        factions->SetPlayerFactionIndex(2);
    }
    // The manager goes first, while the table and the factions it built its cards from still
    // exist. The base TearDown then deletes the window and releases the manager once more, so a
    // repeated release has to be harmless.
    void TearDown() override {
        MANInterfaceManager::ReleaseInstance();
        CMANFactionManager::ReleaseInstance();
        CFixedDataManager::ReleaseInstance();
        CampaignWidgetFixture::TearDown();
    }
    // Writes one record into the unit table. It must run before CreateCardPools, which decides
    // from the records present at that moment. A failed assertion here leaves only this helper,
    // not the calling test.
    void Unit(int slot, int nation, int type) {
        TF_RTSUnit* record = table->CreateUnitData(slot);
        ASSERT_NE(record, nullptr);
        record->idnacion = nation;
        record->idtipo = type;
    }

    CFixedDataManager* table = nullptr;
    CMANFactionManager* factions = nullptr;
};

// A unit gets a card if its nation is the player's or its type belongs to a shared group, but
// never for types 7, 8 and 9. Type 32 of nation 3 gets one, for example, while type 7 of nation 2
// does not.
TEST_F(CardPoolsTest, UnitCardsFollowThePlayersNationAndTheSharedGroups) {
    struct Case {
        int slot, nation, type;
        bool card;
    };
    const Case cases[] = {
        {0, 2, 0, true},     // the player's infantry
        {1, 3, 0, false},    // another nation's infantry
        {2, 2, 7, false},    // battle types 7, 8 and 9 never get a card
        {3, 2, 8, false},
        {4, 2, 9, false},
        {5, 3, 32, true},    // ships: every nation
        {6, 5, 37, true},
        {7, 4, 41, true},    // rockets: every nation
        {8, 4, 27, false},   // another nation's aircraft
        {9, 2, 39, true},    // the player's hero, though it has no army group
        {10, 6, 39, false},
        {999, 2, 23, true},  // the last slot
    };
    for (const Case& c : cases) Unit(c.slot, c.nation, c.type);
    manager->CreateCardPools();
    for (const Case& c : cases) {
        uInterface::FichaUnidad* card = manager->GetUnitCard(c.slot);
        EXPECT_EQ(card != nullptr, c.card) << c.slot;
        if (!card) continue;
        // The card answers the table slot, not the type stored in the record: the unit in slot 5
        // has type 32, and its card says 5.
        EXPECT_EQ(card->GetUnitType(), c.slot);
        EXPECT_STREQ(card->GetName(), "unidad");
        // A card in the pool is hidden and has no parent until a list borrows it.
        EXPECT_FALSE(card->IsVisible());
        EXPECT_EQ(card->GetParent(), nullptr);
    }
    EXPECT_EQ(manager->GetUnitCard(500), nullptr);  // an empty slot of the table
    EXPECT_EQ(manager->GetUnitCard(-1), nullptr);
    // The first index past the table, whose last slot is 999. Both ends must be refused with null
    // rather than read out of bounds.
    EXPECT_EQ(manager->GetUnitCard(1000), nullptr);
}

// There are 30 building icons but only 23 building cards, so kinds 23 to 29 have an icon and no
// card.
TEST_F(CardPoolsTest, BuildingIconsAndCardsByKind) {
    manager->CreateCardPools();
    for (int kind = 0; kind < 30; ++kind) {
        uInterface::CBuildingIcon* icon = manager->GetBuildingIcon(kind);
        ASSERT_NE(icon, nullptr) << kind;
        EXPECT_EQ(icon->GetKind(), kind);
        EXPECT_STREQ(icon->GetName(), "building");
        EXPECT_EQ(icon->GetTextureBase(), uInterface::CBuildingIcon::TextureFor(kind));
    }
    // The kind is padded to three digits, which gives 007 for 7 and 029 for 29.
    EXPECT_EQ(uInterface::CBuildingIcon::TextureFor(7), "Building007");
    EXPECT_EQ(uInterface::CBuildingIcon::TextureFor(29), "Building029");
    EXPECT_EQ(manager->GetBuildingIcon(30), nullptr);
    for (int kind = 0; kind < 23; ++kind) {
        uInterface::FichaEdificio* card = manager->GetBuildingCard(kind);
        ASSERT_NE(card, nullptr) << kind;
        EXPECT_EQ(card->GetKind(), kind);
        EXPECT_STREQ(card->GetName(), "edificio");
        EXPECT_FALSE(card->IsVisible());
    }
    EXPECT_EQ(manager->GetBuildingCard(23), nullptr);
    EXPECT_EQ(manager->GetBuildingCard(-1), nullptr);
}

TEST_F(CardPoolsTest, WithoutAPlayerOnlyTheSharedGroupsGetCards) {
    // Faction 2 still exists after this; only the player index is gone. Its infantry in slot 0
    // therefore gets no card, while type 33 in slot 1 gets one as a shared type.
    factions->SetPlayerFactionIndex(-1);
    Unit(0, 2, 0);
    Unit(1, 2, 33);
    manager->CreateCardPools();
    EXPECT_EQ(manager->GetUnitCard(0), nullptr);
    EXPECT_NE(manager->GetUnitCard(1), nullptr);
}

TEST_F(CardPoolsTest, ASecondCreationReplacesThePools) {
    Unit(0, 2, 0);
    manager->CreateCardPools();
    // The second call has to replace the pools and not add to them, and the last icon, 29, must be
    // there again afterwards.
    manager->CreateCardPools();
    ASSERT_NE(manager->GetUnitCard(0), nullptr);
    ASSERT_NE(manager->GetBuildingIcon(29), nullptr);
    manager->ReleaseCardPools();
    EXPECT_EQ(manager->GetUnitCard(0), nullptr);
    EXPECT_EQ(manager->GetBuildingIcon(0), nullptr);
    EXPECT_EQ(manager->GetBuildingCard(0), nullptr);
    // A release with the pools already empty must do nothing.
    manager->ReleaseCardPools();
}

TEST_F(CardPoolsTest, ACardStillLentToAListLeavesItWhenThePoolsGo) {
    Unit(0, 2, 0);
    manager->CreateCardPools();
    uInterface::FichaUnidad* card = manager->GetUnitCard(0);
    uInterface::FichaEdificio* building = manager->GetBuildingCard(3);
    ASSERT_NE(card, nullptr);
    ASSERT_NE(building, nullptr);
    // Setting the parent also enters the card among the window's children, as the assertion below
    // confirms. That entry is what the release has to undo, because the pools own the cards and
    // the window outlives them.
    card->SetParent(window.get());
    building->SetParent(window.get());
    ASSERT_TRUE(window->HasChild(card));
    manager->ReleaseCardPools();
    EXPECT_FALSE(window->HasChild(card));
    EXPECT_FALSE(window->HasChild(building));
    // The window is deleted by the fixture afterwards without touching the freed cards.
}

}  // namespace
