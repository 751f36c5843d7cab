// The game list: only our version is listed, rows read their record, removal moves rows up and
// keeps the selection on its game, Clear forgets the selection, clicks and double clicks select.
#include <gtest/gtest.h>

#include "Menus/Framework/MenuScroll.h"
#include "Menus/Lobby/MenuServerListBox.h"
#include "Menus/MenuTestSupport.h"

namespace menuserverlistboxtest {

using GameMenu::CMenuServerListBox;
using LobbyService::CListedGame;

// An empty version leaves the version key out altogether, so a record without a version is a case
// of its own. The other keys are set on each record, so its rows show real values; the counts "3"
// and "8" give the cell "3/8".
CListedGame Game(std::uint32_t id, const std::string& version, const std::string& host = "host",
                 const std::string& type = "BATTLE") {
    CListedGame g;
    g.id = id;
    if (!version.empty()) g.keys[LobbyService::kKeyGameVer] = version;
    g.keys[LobbyService::kKeyHostName] = host;
    g.keys[LobbyService::kKeyGameType] = type;
    g.keys[LobbyService::kKeyMapName] = "Map";
    g.keys[LobbyService::kKeyNumPlayers] = "3";
    g.keys[LobbyService::kKeyMaxPlayers] = "8";
    return g;
}

// Each test gets a new list box over named pictures, so a test can tell which texture a cell
// shows, and two counters tell which of the callbacks ran.
class MenuServerListBoxTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        Texts({{20001, "Host"}, {20050, "Campaign"}, {20051, "Battle"}});
        for (int i = 0; i < 8; ++i) scroll.push_back(Picture("s"));
        for (int i = 0; i < 9; ++i) frame.push_back(Picture("f"));
        cell = Picture("cell");
        selected = Picture("selected");
        // The callbacks capture the fixture, which owns the box. The two fractions are the box's
        // left and top edges on the screen, and the points computed in the tests start from the
        // same values.
        box = std::make_unique<CMenuServerListBox>(scroll, cell, selected, Picture("l"), Picture("c"), Picture("r"),
                                                   frame, [this] { ++clicks; }, [this] { ++doubleClicks; }, 0.185f,
                                                   0.29f);
    }
    // The centre of row n's first cell, in pixels.
    void RowPoint(int n, float& x, float& y) const {
        // 1024 * 0.235 is about pixel 240, a little to the right of the box's left edge.
        x = 1024.0f * (0.185f + 0.05f);
        // Adding half a row aims at the middle, away from the border between two rows. n is not
        // checked against the number of rows, so a test can also aim at empty space.
        y = 768.0f * (box->GetRowsTop() + CMenuServerListBox::kRowInset + (n + 0.5f) * CMenuServerListBox::kRowHeight);
    }
    std::vector<TRefPtr<CTexture>> scroll, frame;
    TRefPtr<CTexture> cell, selected;
    std::unique_ptr<CMenuServerListBox> box;
    int clicks = 0, doubleClicks = 0;
};

TEST_F(MenuServerListBoxTest, ListsOnlyOurVersion) {
    // "1.10" starts with "1.1" and is still refused: the whole version text must match, not its
    // beginning.
    struct Case {
        std::string version;
        bool listed;
    } cases[] = {{"1.1", true}, {"1.0", false}, {"1.10", false}, {"", false}};
    std::uint32_t id = 1;
    for (const Case& c : cases) {
        // The row accepted in the first round stays in the list, so each round compares with the
        // count just before it. For the listed game the expected growth is one: the update after
        // the add must not make a second row.
        const std::size_t before = box->GetRows().size();
        box->AddServer(Game(id, c.version));
        box->UpdateServer(Game(id, c.version));  // an update of an unlisted game adds nothing either
        EXPECT_EQ(box->GetRows().size(), before + (c.listed ? 1 : 0)) << c.version;
        ++id;
    }
    const auto& row = *box->GetRows()[0];
    EXPECT_EQ(CMenuServerListBox::CellText(row, 0), "host");
    EXPECT_EQ(CMenuServerListBox::CellText(row, 1), "Battle");
    EXPECT_EQ(CMenuServerListBox::CellText(row, 2), "Map");
    EXPECT_EQ(CMenuServerListBox::CellText(row, 3), "3/8");
    EXPECT_EQ(box->GetTitles().size(), 5u);
}

TEST_F(MenuServerListBoxTest, MissingKeysReadAsUnknownAndUpdatesRelabel) {
    CListedGame bare;
    bare.id = 7;
    bare.keys[LobbyService::kKeyGameVer] = "1.1";
    box->AddServer(bare);
    ASSERT_EQ(box->GetRows().size(), 1u);
    // The reference is taken before the update and read again after it, so the test relies on
    // UpdateServer changing the same row object in place.
    const auto& row = *box->GetRows()[0];
    EXPECT_EQ(row.hostName, "UNKNOWN");
    EXPECT_EQ(row.gameTypeText, "");
    EXPECT_EQ(CMenuServerListBox::CellText(row, 3), "0/0");
    // A record with version "1.0" would be refused as a new game, but here id 7 already has a row
    // and takes the new texts.
    box->UpdateServer(Game(7, "1.0", "renamed", "CAMPAIGN"));  // the version is not compared again
    EXPECT_EQ(row.hostName, "renamed");
    EXPECT_EQ(CMenuServerListBox::CellText(row, 1), "Campaign");
}

TEST_F(MenuServerListBoxTest, ClickSelectsAndRemovalKeepsTheSelectedGame) {
    for (std::uint32_t id = 1; id <= 3; ++id) box->AddServer(Game(id, "1.1", "h" + std::to_string(id)));
    float x = 0, y = 0;
    RowPoint(2, x, y);
    ASSERT_TRUE(box->OnClick(x, y));
    EXPECT_EQ(box->GetSelectedRow(), 2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(box->GetSelectedGameType(), 0);

    box->RemoveServer(Game(1, "1.1"));  // above the selection: the same game stays selected
    // Games 1, 2 and 3 were in rows 0, 1 and 2. With game 1 gone, game 3 is in row 1, and the
    // index must go down with it.
    EXPECT_EQ(box->GetSelectedRow(), 1);
    ASSERT_NE(box->GetSelectedServer(), nullptr);
    EXPECT_EQ(box->GetSelectedServer()->id, 3u);
    float cx = 0, cy = 0;
    // The row's cells must move along with its index: row 1 begins one row height below the first
    // row.
    box->GetRows()[1]->cells[0]->GetPosition(cx, cy);
    EXPECT_FLOAT_EQ(cy, box->GetRowsTop() + CMenuServerListBox::kRowInset + CMenuServerListBox::kRowHeight);

    box->RemoveServer(Game(3, "1.1"));  // the selected row: no selection
    EXPECT_EQ(box->GetSelectedRow(), -1);
    EXPECT_EQ(box->GetSelectedServer(), nullptr);
    EXPECT_EQ(box->GetSelectedPing(), -1);
    box->RemoveServer(Game(99, "1.1"));  // unknown: nothing
    // Games 1 and 3 are gone and id 99 matched nothing, which leaves game 2.
    EXPECT_EQ(box->GetRows().size(), 1u);
}

TEST_F(MenuServerListBoxTest, ClearForgetsTheSelection) {
    box->AddServer(Game(1, "1.1"));
    float x = 0, y = 0;
    RowPoint(0, x, y);
    ASSERT_TRUE(box->OnClick(x, y));
    box->Clear();
    EXPECT_EQ(box->GetSelectedRow(), -1);
    box->AddServer(Game(2, "1.1", "other", "CAMPAIGN"));
    EXPECT_EQ(box->GetSelectedServer(), nullptr);  // the new game is not selected by a stale index
}

TEST_F(MenuServerListBoxTest, ClicksBelowTheRowsOrOutsideSelectNothing) {
    box->AddServer(Game(1, "1.1"));
    float x = 0, y = 0;
    // With one game listed, the middle of row 3 lies below the last row.
    RowPoint(3, x, y);
    EXPECT_FALSE(box->OnClick(x, y));
    EXPECT_FALSE(box->OnClick(x, 768.0f * 0.29f + 5));  // the header
    EXPECT_EQ(box->GetSelectedRow(), -1);
    EXPECT_EQ(box->GetSelectedGameType(), -1);
}

TEST_F(MenuServerListBoxTest, DoubleClickSelectsAndCallsWithoutRepainting) {
    box->AddServer(Game(1, "1.1"));
    // The type is neither of the two known ones, so the selected type reads -1 although a row is
    // selected. A type of -1 alone therefore does not mean that nothing is selected.
    box->AddServer(Game(2, "1.1", "h", "OTHER"));
    float x = 0, y = 0;
    RowPoint(1, x, y);
    ASSERT_TRUE(box->OnDoubleClick(x, y));
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(box->GetSelectedRow(), 1);
    EXPECT_EQ(box->GetSelectedGameType(), -1);  // neither battle nor campaign
    // The index has moved to row 1, yet its cell still shows the plain picture and not the one for
    // selected rows.
    EXPECT_EQ(box->GetRows()[1]->cells[0]->GetShownTexture(), cell.Get());
}

TEST_F(MenuServerListBoxTest, TheEleventhRowGivesTheBarPositions) {
    for (std::uint32_t id = 1; id <= 10; ++id) box->AddServer(Game(id, "1.1"));
    // Ten rows still fit, so the bar has no positions; one more row is enough to give it some.
    EXPECT_EQ(box->GetScrollBar()->GetCount(), 0);
    box->AddServer(Game(11, "1.1"));
    EXPECT_GT(box->GetScrollBar()->GetCount(), 0);
}

}  // namespace menuserverlistboxtest
