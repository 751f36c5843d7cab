// The unit info panel and its widgets against a fake battle (selection, army, clock) and a
// recording back end that logs target switches, sprite draws, glyph text and rasterised labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Render/Sprite2D.h"
#include "Engine/Scene/DynamicObject.h"
#include "LogCapture.h"
#include "Rts/BattleConstants.h"
#include "Rts/Interface/InfoPanel.h"
#include "Rts/Interface/WidgetSet.h"

namespace {

// The tests run a CRTSInfoPanel one frame at a time. A test edits the public fields of the fake
// battle, the panel pulls them through its source interface during Update and Render, and the
// outcome is read from the canvas logs or from the getters of the panel, its selector and its
// widget set. The fixture hands both fakes to the panel before Init and releases the panel while
// they still exist. Tests that look at what one frame draws empty the logs first, so that drawing
// from Init or earlier frames is not counted.
class PanelFakeBattle : public IRTSInfoPanelSource {
public:
    void GetSelection(std::vector<T_PanelUnit>& out) override { out = selection; }
    bool GetRoster(std::vector<T_PanelUnit>& out) override {
        // The roster is copied out even when there is no army; the return value alone tells the
        // panel that.
        out = roster;
        return hasArmy;
    }
    int GetPlayerNation() override { return nation; }
    std::uint32_t GetBattleTime() override { return now; }
    bool IsModelInBattle(int model) override { return model >= 0 && model < 100; }
    // Every id from 1000 to 1099 gives the same name, and an id outside that range gives null.
    const char* GetText(int id) override { return id >= 1000 && id < 1100 ? "Fusileros" : nullptr; }
    // One entry is kept per call, so a test can check how often the selection was narrowed as well
    // as to which types.
    void NarrowSelection(const std::vector<int>& types) override { narrowed.push_back(types); }
    C_RTSBaseUnit* ResolveUnit(int) override { return nullptr; }

    std::vector<T_PanelUnit> selection, roster;
    bool hasArmy = true;
    int nation = 0;
    // The clock moves only when a test changes it. It starts well above zero so that a hit time
    // such as now - 100 does not wrap below zero in the unsigned type.
    std::uint32_t now = 100000;
    std::vector<std::vector<int>> narrowed;
};

struct PanelSpriteDraw {
    std::string texture;
    float x, y, w, h;
    std::uint32_t diffuse, specular;
};

class PanelRecordingCanvas : public IRTSPanelCanvas {
public:
    TRefPtr<CTexture> LoadTexture(const std::string& path) override {
        // Takes what follows the last backslash. Without a backslash, rfind gives npos, adding one
        // wraps to 0 and the whole path is kept.
        const std::string stem = path.substr(path.rfind('\\') + 1);
        if (missing.count(stem)) return {};
        // Cuts the last four characters, a dot and a three-letter extension, so the logs hold bare
        // names such as IP_Spr2D_Unit0005.
        return Named(stem.substr(0, stem.size() - 4));
    }
    // The target takes the caller's name, which is how RTSInfoPanel_RT comes to appear in the
    // switch log.
    TRefPtr<CTexture> CreateTarget(int, int, std::int32_t, const char* name) override { return Named(name); }
    bool SetTarget(const TRefPtr<CTexture>& target) override {
        switches.push_back(NameOf(target.Get()));
        return true;
    }
    // Counted apart from the switches, so going back to the previous target does not look like
    // another panel redraw.
    void RestoreTarget() override { ++restores; }
    void Clear(std::uint32_t) override {}
    void Draw(C_Sprite2D& s) override {
        // The values are copied at the moment of the draw, so the panel may move or recolour the
        // same sprite afterwards without changing the log.
        draws.push_back({NameOf(s.GetTexture()), s.GetX(), s.GetY(), s.GetFractionWidth(), s.GetFractionHeight(),
                         s.GetDiffuse(), s.GetSpecular()});
    }
    void DrawText(float, float, const char* text, float, std::uint32_t) override { texts.push_back(text); }
    TRefPtr<CTexture> MakeLabel(const char* text, int, std::uint32_t, const char*, float* aspect, float* u1,
                                float* v1) override {
        labels.push_back(text);
        *aspect = 4.0f, *u1 = 1.0f, *v1 = 1.0f;
        // The prefix keeps a label's texture name apart from the sprite names that CountDraws and
        // PipColours look for.
        return Named(std::string("label:") + text);
    }
    float GetScreenAspect() override { return 4.0f / 3.0f; }

    // The names and the kept textures stay, because the panel goes on drawing textures it obtained
    // in earlier frames and NameOf must still know them.
    void Forget() {
        switches.clear();
        draws.clear();
        texts.clear();
        labels.clear();
    }
    int CountDraws(const std::string& texture) const {
        return static_cast<int>(std::count_if(draws.begin(), draws.end(), [&](const PanelSpriteDraw& d) { return d.texture == texture; }));
    }

    std::vector<std::string> switches, texts, labels;
    std::vector<PanelSpriteDraw> draws;
    int restores = 0;
    std::map<std::string, int> missing;

private:
    // Each call makes a new texture, even for a name used before, so several textures can share
    // one logged name.
    TRefPtr<CTexture> Named(const std::string& name) {
        TRefPtr<CTexture> t(new CTexture());
        names[t.Get()] = name;
        // The extra reference keeps the texture alive for as long as the canvas. Otherwise a freed
        // address could be given to a later texture and the map would mix up the two names.
        kept.push_back(t);
        return t;
    }
    // A null texture or one made elsewhere is logged as a question mark rather than failing the
    // draw.
    std::string NameOf(const CTexture* t) const {
        auto it = names.find(t);
        return it == names.end() ? "?" : it->second;
    }
    std::map<const CTexture*, std::string> names;
    std::vector<TRefPtr<CTexture>> kept;
};

// A floating button model: a root with the face and the two bar pieces.
std::unique_ptr<CDynamicObject> PanelButtonModel(const char* name) {
    auto root = std::make_unique<CDynamicObject>();
    root->SetName(name);
    for (const char* piece : {"Boton_pulsable", "Barra_V", "Barra_H"}) {
        auto child = std::make_unique<CDynamicObject>();
        child->SetName(piece);
        root->AddChild(std::move(child));
    }
    return root;
}

// The HUD model as far as the panel looks into it.
std::unique_ptr<CDynamicObject> PanelHudModel() {
    auto root = std::make_unique<CDynamicObject>();
    root->SetName("interfaz");
    auto textos = std::make_unique<CDynamicObject>();
    textos->SetName("Textos");
    root->AddChild(std::move(textos));
    return root;
}

// Current and base values are equal, so the unit has no bonus to show: its power reads 30, not a
// sum. Tests then change just the fields they are about.
T_PanelUnit PanelSoldier(int id, int type = 0) {
    T_PanelUnit u;
    u.id = id;
    u.model = 5;
    u.unitType = type;
    u.power = u.basePower = 30.0f;
    u.range = u.baseRange = 200.0f;
    u.engage = 150.0f;
    u.armour = u.baseArmour = 2.0f;
    u.speed = 6.0f;
    return u;
}

class InfoPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The constants are global to the process, so they are reset both before and after each
        // test to keep one test's layout from reaching the next.
        RTSConstants::ResetAll();
        RTSConstants::IP_CENTRAL_PANEL_MIN_X = 0.3f;
        RTSConstants::IP_CENTRAL_PANEL_MAX_X = 0.7f;
        RTSConstants::IP_CENTRAL_PANEL_MIN_Y = 0.8f;
        RTSConstants::IP_CENTRAL_PANEL_MAX_Y = 1.0f;
        RTSConstants::IP_GENERAL_TYPES_ICON_NEXT_POS = 0.035f;
        RTSConstants::MSUI_INCREMENT_NEXT_POS = 0.09f;
        panel.SetServices(&battle, &canvas);
        panel.GetWidgetSet().SetMasters(PanelButtonModel("Boton_Flotante_Izq"), PanelButtonModel("Boton_Flotante_Dch"));
        hud = PanelHudModel();
        // A fatal failure here makes the test framework skip the test body, so no test runs on a
        // panel that did not initialise.
        ASSERT_TRUE(panel.Init(hud.get()));
    }
    void TearDown() override {
        panel.Release();
        RTSConstants::ResetAll();
    }
    void Frame() {
        panel.Update();
        panel.Render();
    }
    // Frames until nothing is pending, then the log is cleared.
    void Settle() {
        for (int i = 0; i < 4; ++i) Frame();
        canvas.Forget();
    }
    // Specular colours come back in draw order, which lets a test split the list by unit.
    std::vector<std::uint32_t> PipColours(const std::string& sprite) const {
        std::vector<std::uint32_t> out;
        for (const PanelSpriteDraw& d : canvas.draws)
            if (d.texture == sprite) out.push_back(d.specular);
        return out;
    }

    testsupport::LogCapture log;
    PanelFakeBattle battle;
    PanelRecordingCanvas canvas;
    std::unique_ptr<CDynamicObject> hud;
    // Declared last and so destroyed first, while the battle, the canvas and the HUD model it was
    // given are still alive.
    CRTSInfoPanel panel;
};

TEST_F(InfoPanelTest, InitRefusesANullModelWithItsLogLine) {
    CRTSInfoPanel other;
    other.SetServices(&battle, &canvas);
    EXPECT_FALSE(other.Init(nullptr));
    EXPECT_EQ(log.Count("RTS Screen Interface Info Panel: Error. Null Dynamic interfaz parent object received"), 1u);
    // The one success line comes from the fixture's own Init; the refused call must not add a
    // second.
    EXPECT_EQ(log.Count("RTS Screen Interface Info Panel: Initialized Ok"), 1u);
}

TEST_F(InfoPanelTest, TwelveSelectedShowTenCellsWhileTheSelectorCountsTwelve) {
    // Units 0 to 7 are of type 0 and units 8 to 11 of type 23, giving the eight and four expected
    // below.
    for (int i = 0; i < 12; ++i) battle.selection.push_back(PanelSoldier(i, i < 8 ? 0 : 23));
    // Aircraft and ships have no type button.
    T_PanelUnit plane = PanelSoldier(20, 27);
    // The plane is the thirteenth unit selected, yet the selector's total must stay at twelve.
    plane.unitClass = 2;
    battle.selection.push_back(plane);
    canvas.Forget();
    Frame();
    EXPECT_EQ(panel.GetCellCount(), 10);
    // Every soldier has model 5, so one draw of that model's sprite is expected for each of the
    // ten cells.
    EXPECT_EQ(canvas.CountDraws("IP_Spr2D_Unit0005"), 10);
    CRTSUnitTypeSelector& selector = panel.GetUnitTypeSelector();
    EXPECT_EQ(selector.GetTotalCount(), 12);
    EXPECT_EQ(selector.GetButtonCount(0), 8);
    // Type 23 sits on button 18, which belongs to group 2. A button number is therefore not the
    // type number.
    EXPECT_EQ(selector.GetButtonCount(18), 4);
    EXPECT_EQ(selector.GetGroupCount(0), 8);
    EXPECT_EQ(selector.GetGroupCount(2), 4);
    // Each tab shows its count.
    EXPECT_NE(std::find(canvas.texts.begin(), canvas.texts.end(), "8"), canvas.texts.end());
    EXPECT_NE(std::find(canvas.texts.begin(), canvas.texts.end(), "4"), canvas.texts.end());
}

TEST_F(InfoPanelTest, AnExperienceChangeInsideALevelRebuildsOnlyItsText) {
    T_PanelUnit u = PanelSoldier(3);
    // A level spans 100 points: 150 is level 1 and half way to the next, hence 50%.
    u.experience = 150.0f;
    battle.selection = {u};
    Frame();
    EXPECT_EQ(panel.GetDetailText(CRTSInfoPanel::TEXT_EXPERIENCE), "50%");
    EXPECT_EQ(panel.GetDetailText(CRTSInfoPanel::TEXT_NAME), "Fusileros");
    Settle();

    // From 150 to 170 the level stays 1 and only the percentage changes, so a single label is
    // rasterised and the panel's target is set once.
    battle.selection[0].experience = 170.0f;
    Frame();
    EXPECT_EQ(canvas.labels, (std::vector<std::string>{"70%"}));
    EXPECT_EQ(canvas.switches, (std::vector<std::string>{"RTSInfoPanel_RT"}));

    // Across a level boundary with the same percentage: the pips are drawn again, no text is made.
    canvas.Forget();
    // 270 is level 2 but still 70% into it, so the text already made remains valid while the pips
    // do not.
    battle.selection[0].experience = 270.0f;
    Frame();
    EXPECT_TRUE(canvas.labels.empty());
    EXPECT_EQ(canvas.switches, (std::vector<std::string>{"RTSInfoPanel_RT"}));
    const std::vector<std::uint32_t> pips = PipColours("IP_Spr2D_11");
    ASSERT_EQ(pips.size(), 3u);  // the first three pips; four and five use the second sprite
    // Two of the three pips carry the lit colour, matching level 2.
    EXPECT_EQ(std::count(pips.begin(), pips.end(), 0xFFB4B4B4u), 2);
}

TEST_F(InfoPanelTest, DetailTextsFollowTheirValues) {
    // A power bonus is shown as base plus difference, so 36 over 30 reads 30+6, while a difference
    // of 0.05 is too small to show. Groups count from zero and are shown one higher: 8 reads 9,
    // while 9 and -1 show nothing.
    const struct {
        float power, basePower;
        int group;
        const char* powerText;
        const char* groupText;  // "" none
    } cases[] = {
        {30.0f, 30.0f, 2, "30", "3"},
        {30.05f, 30.0f, 8, "30", "9"},
        {36.0f, 30.0f, 9, "30+6", ""},
        {30.0f, 30.0f, -1, "30", ""},
    };
    int id = 0;
    for (const auto& c : cases) {
        // A new id for each case makes the panel change from one unit to another, not just refresh
        // values of the same one.
        T_PanelUnit u = PanelSoldier(id++);
        u.experience = 250.0f;
        u.power = c.power, u.basePower = c.basePower;
        u.group = c.group;
        battle.selection = {u};
        canvas.Forget();
        Frame();
        EXPECT_EQ(panel.GetDetailText(CRTSInfoPanel::TEXT_POWER), c.powerText);
        EXPECT_EQ(panel.GetDetailText(CRTSInfoPanel::TEXT_GROUP), c.groupText) << c.group;
        EXPECT_EQ(panel.GetDetailText(CRTSInfoPanel::TEXT_EXPERIENCE), "50%");
        EXPECT_EQ(panel.GetDetailText(CRTSInfoPanel::TEXT_RANGE), "200 m");
    }
}

TEST_F(InfoPanelTest, AnIdleFrameSwitchesNoRenderTarget) {
    for (int n : {1, 3}) {
        // Both rounds share one panel and battle, so the second must first drop the units of the
        // first.
        battle.selection.clear();
        battle.roster.clear();
        for (int i = 0; i < n; ++i) {
            battle.selection.push_back(PanelSoldier(i));
            battle.roster.push_back(PanelSoldier(i));
        }
        T_PanelUnit ship = PanelSoldier(50, 30);
        ship.unitClass = 4, ship.category = 0;
        battle.roster.push_back(ship);
        Settle();
        Frame();
        Frame();
        // The message is evaluated only if the check fails, so front() is never called on an empty
        // list.
        EXPECT_TRUE(canvas.switches.empty()) << n << " selected, first switch " << canvas.switches.front();
        EXPECT_TRUE(canvas.labels.empty());

        // A hit flashes the cells (and the icons) until the flash is over, then they stay.
        battle.selection[0].hit = true;
        // A hit 100 ticks old is still flashing, so this frame has to redraw.
        battle.selection[0].lastHit = battle.now - 100;
        Frame();
        EXPECT_FALSE(canvas.switches.empty());
        // The hit flag stays set; the hit is now 5100 ticks old, and that age alone must end the
        // flash.
        battle.now += 5000;
        Settle();
        Frame();
        EXPECT_TRUE(canvas.switches.empty()) << n;
    }
}

TEST_F(InfoPanelTest, PipAndRankTablesStayInBounds) {
    // Nations above or below the table fall back to the entry of nation 0, while 6 still has an
    // entry.
    EXPECT_EQ(CRTSInfoPanel::PipSprite(7, false), CRTSInfoPanel::PipSprite(0, false));
    EXPECT_EQ(CRTSInfoPanel::PipSprite(-3, true), CRTSInfoPanel::PipSprite(0, true));
    EXPECT_EQ(CRTSInfoPanel::PipSprite(6, true), 24);
    // The level is one per 100 points, held between 0 and 5: 99 gives 0, 100 gives 1, 2500 would
    // give 25 but stops at 5, and -40 gives 0.
    EXPECT_EQ(CRTSInfoPanel::PipLevel(99.0f), 0);
    EXPECT_EQ(CRTSInfoPanel::PipLevel(100.0f), 1);
    EXPECT_EQ(CRTSInfoPanel::PipLevel(2500.0f), 5);
    EXPECT_EQ(CRTSInfoPanel::PipLevel(-40.0f), 0);
    // Types and buttons outside their tables give -1, which callers can test for, instead of
    // reading past the end.
    EXPECT_EQ(CRTSUnitTypeSelector::ButtonOfType(43), -1);
    EXPECT_EQ(CRTSUnitTypeSelector::ButtonOfType(-1), -1);
    EXPECT_EQ(CRTSUnitTypeSelector::ButtonOfType(20), 13);
    EXPECT_EQ(CRTSUnitTypeSelector::GroupOfButton(22), -1);
    EXPECT_EQ(CRTSUnitTypeSelector::GroupOfButton(13), 1);
    EXPECT_EQ(CRTSUnitTypeSelector::TypeOfButton(7), 11);
    EXPECT_EQ(CRTSUnitTypeSelector::TypeOfButton(40), -1);

    // A unit of nation 7 far past the last level: five lit pips of the generic nation's sprites.
    T_PanelUnit a = PanelSoldier(1), b = PanelSoldier(2);
    a.nation = 7, a.experience = 4000.0f;
    b.nation = 7, b.experience = 4000.0f, b.hero = true;
    battle.selection = {a, b};
    canvas.Forget();
    Frame();
    std::vector<std::uint32_t> pips = PipColours("IP_Spr2D_11");
    // Two units with five pips each. Here all five use the one sprite, unlike the earlier test
    // where the fourth and fifth used another.
    ASSERT_EQ(pips.size(), 10u);
    EXPECT_EQ(std::count(pips.begin(), pips.begin() + 5, 0xFFB4B4B4u), 5);
    // The second five belong to b, whose hero flag gives its lit pips a different colour.
    EXPECT_EQ(std::count(pips.begin() + 5, pips.end(), 0xFF00FFFFu), 5);
}

TEST_F(InfoPanelTest, TheSelectorNarrowsToTheHoveredTabOrButton) {
    battle.selection = {PanelSoldier(1, 0), PanelSoldier(2, 5), PanelSoldier(3, 23), PanelSoldier(4, 13)};
    Frame();
    CRTSUnitTypeSelector& selector = panel.GetUnitTypeSelector();
    // The first argument is the tab and the second the button; -1 means that none of that kind is
    // hovered.
    selector.SetHovered(0, -1);
    selector.ApplyClick();
    selector.SetHovered(-1, 18);
    selector.ApplyClick();
    // A tab whose group has no unit does nothing.
    selector.SetHovered(1, -1);
    selector.ApplyClick();
    // Three clicks but two narrowings, since the click on the empty group must not reach the
    // battle.
    ASSERT_EQ(battle.narrowed.size(), 2u);
    EXPECT_EQ(battle.narrowed[0], (std::vector<int>{0, 5, 13}));
    EXPECT_EQ(battle.narrowed[1], (std::vector<int>{23}));
}

TEST_F(InfoPanelTest, ACellUnderThePointerIsPickedAndHovered) {
    // Ids 10 to 16 fill cells 0 to 6. With five columns and two rows, 0.3 of the width falls in
    // column 1 and 0.75 of the height in row 1, so the cell is 5 + 1 = 6 and its unit is 16.
    for (int i = 0; i < 7; ++i) battle.selection.push_back(PanelSoldier(10 + i));
    Frame();
    // Cell 6: second row, second column of the panel's rectangle (0.3..0.7 x 0.8..1.0).
    EXPECT_EQ(panel.PickCellUnitId(0.3f + 0.4f * 0.3f, 0.8f + 0.2f * 0.75f), 16);
    // Picking also records the unit as hovered, and a pick that finds no unit clears it again, as
    // the last check of the misses shows.
    EXPECT_EQ(panel.GetHoveredUnitId(), 16);
    EXPECT_EQ(panel.PickCellUnitId(0.3f + 0.4f * 0.9f, 0.8f + 0.2f * 0.75f), -1);  // cell 9 is empty
    EXPECT_EQ(panel.PickCellUnitId(0.1f, 0.5f), -1);
    EXPECT_EQ(panel.GetHoveredUnitId(), -1);
    battle.hasArmy = false;
    Frame();
    EXPECT_EQ(panel.PickRosterUnitId(0.5f, 0.5f), -1);
}

TEST_F(InfoPanelTest, IconIdsOfDepartedUnitsAreReusedAndAtMost150Exist) {
    CRTSWidgetSet& widgets = panel.GetWidgetSet();
    // Ten more units than there are icon ids, so ten must go without an icon.
    for (int i = 0; i < 160; ++i) battle.roster.push_back(PanelSoldier(i));
    Frame();
    Frame();
    EXPECT_EQ(widgets.GetIconIdsInUse(), 150);
    EXPECT_EQ(widgets.GetIcons(5).size(), 150u);
    // Both frames meet the limit, but the warning is logged once.
    EXPECT_EQ(log.Count("RTSWidgetSet: more than 150 unit icons, the rest are not shown"), 1u);

    // Twenty leave: their ids go to the ten left out and ten newcomers.
    battle.roster.erase(battle.roster.begin(), battle.roster.begin() + 20);
    // 140 units remain after the removal, and these ten bring the roster to exactly 150. Their ids
    // from 500 up cannot be confused with those of earlier units.
    for (int i = 0; i < 10; ++i) battle.roster.push_back(PanelSoldier(500 + i));
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(widgets.GetIconIdsInUse(), 150);
    std::vector<int> ids;
    for (const auto& icon : widgets.GetIcons(5)) ids.push_back(icon->iconId);
    std::sort(ids.begin(), ids.end());
    // unique finds only neighbouring duplicates, hence the sort before it. Getting the end back
    // means that no two icons share an id.
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
    // Distinct ids that all stay below 150 show that the freed ones were handed out again instead
    // of the numbering going on.
    EXPECT_LT(ids.back(), 150);
    EXPECT_EQ(widgets.GetIcons(5).size(), 150u);
}

TEST_F(InfoPanelTest, RosterIconsLayOutInRowsOfFifteenBesideTheirButton) {
    // Seventeen icons make one full row of fifteen and a second row of two.
    for (int i = 0; i < 17; ++i) battle.roster.push_back(PanelSoldier(i));
    Frame();
    Frame();
    const auto& icons = panel.GetWidgetSet().GetIcons(5);
    ASSERT_EQ(icons.size(), 17u);
    const auto& button = *panel.GetWidgetSet().GetButtons()[5];
    // The general column grows to the left; the sixteenth starts a second row.
    EXPECT_FLOAT_EQ(icons[0]->x, button.x - 0.09f);
    EXPECT_FLOAT_EQ(icons[14]->x, button.x - 15 * 0.09f);
    EXPECT_FLOAT_EQ(icons[15]->x, button.x - 0.09f);
    // Index 15 returns to the first column, one step left of the button, and moves by one row step
    // of 0.035.
    EXPECT_FLOAT_EQ(icons[15]->y, button.y + 0.035f);
}

}  // namespace
