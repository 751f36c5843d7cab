/*
 * Lays out the page of campaign settings, reacts to the mouse, and moves rule values between the
 * global C_Config and the widgets. Build loads the pictures, creates the widgets and then calls
 * Populate, which reads the configuration; StoreChoices writes it back when StartCampaign runs. In
 * between, Update hands a pick in the difficulty, rule set or rigour list to ApplyDifficulty,
 * ApplyRuleSet or DescribeRigor, which change other widgets but not the configuration. The widget
 * pointers double as a state flag: a null m_ruleSet means the screen is not built, so Release
 * clears them, and Populate, StoreChoices, StartCampaign and Update test it first.
 */
#include "Menus/SinglePlayer/SingleCampaign2.h"

#include "Comun/Texto.h"
#include "Config/Config.h"
#include "Menus/Framework/MenuCheckbox.h"
#include "Menus/Framework/MenuComboBox.h"
#include "Menus/Framework/MenuElementBox.h"
#include "Menus/Framework/MenuScroll.h"
#include "Menus/Framework/MenuServices.h"
#include "Menus/Framework/UnitsSlider.h"
#include "Menus/Framework/MenuTextBox.h"
#include "Menus/Framework/MenuTitle.h"
#include "Menus/Framework/MouseRouting.h"
#include "Services/GameTimer.h"

namespace GameMenu {

namespace {

constexpr float kLabelHeight = 1.0f / 24.0f;
constexpr float kBattleLabelWidth = 0.1693359f;
constexpr float kRowStep = 0.0625f;
constexpr float kRuleRowStep = 0.72f * kRowStep;
// Valid nations are 0 to 6; PlayerNation replaces anything else with 0.
constexpr int kPlayerNations = 7;

// The rules a rule set 0, 1 or 2 gives, in the order of the table below.
struct RuleSetTicks {
    // The table below fills these members by position, and all of them are bool, so a column added
    // or moved in one place but not in the other still compiles and ticks the wrong boxes. The
    // advisor and the map rotation are left out because a rule set does not decide them.
    bool fogOfWar, oil, raw, affinity, morale, techTrade, isolated;
    bool autoArmies, autoBuildings, autoResearch, autoTax;
    bool fuel, ammo, battleMorale, mines, weather;
};
// Indexed directly by the rule set number, so ApplyRuleSet checks for 0 to 2 first. Row 0 ticks
// only the four automatic options, row 2 ticks everything but those four.
constexpr RuleSetTicks kRuleSets[3] = {
    {false, false, false, false, false, false, false, true, true, true, true, false, false, false, false, false},
    {true, false, true, false, false, true, false, false, false, true, true, false, false, false, true, true},
    {true, true, true, true, true, true, true, false, false, false, false, true, true, true, true, true},
};

std::string Joined(int id) { return CTexto::GetInstancePtr()->GetTextJoined(id); }

// Accepts null because a variant may leave out the isolated territories or the map rotation box;
// callers can then list all rules without testing the variant.
void Tick(CMenuCheckbox* box, bool on) {
    if (box) box->SetChecked(on);
}
// The fallback is for a box that was not created. StoreChoices passes the current setting, so a
// rule the page does not show keeps its value.
bool Ticked(const CMenuCheckbox* box, bool otherwise) { return box ? box->IsChecked() : otherwise; }

}  // namespace

CMenuSingleCampaign2::CMenuSingleCampaign2(IScreenManager* manager)
    : CMenuSingleCampaign2(manager, kName, TVariant{}) {}

// Derived screens come in here with their own name and variant. The variant is stored before Build
// runs, which reads it to decide on texts and optional rows.
CMenuSingleCampaign2::CMenuSingleCampaign2(IScreenManager* manager, const char* name, const TVariant& variant)
    : IScreen(name, manager), m_variant(variant) {}

CMenuSingleCampaign2::~CMenuSingleCampaign2() { DropTextures(); }

// Lets go of the textures only. It runs in Release and again in the destructor, where a released
// screen has nothing left to drop.
void CMenuSingleCampaign2::DropTextures() {
    m_buttonTexture = nullptr;
    m_buttonHoveredTexture = nullptr;
    m_backTexture = nullptr;
    m_backHoveredTexture = nullptr;
    m_forwardTexture = nullptr;
    m_forwardHoveredTexture = nullptr;
    m_titleTextures.clear();
    m_frame1Textures.clear();
    m_frame2Textures.clear();
    m_horizontalScrollTextures.clear();
    m_comboTextures.clear();
    m_checkTextures.clear();
    m_verticalScrollTextures.clear();
}

// Nulling these pointers is what marks the screen as not built. A widget pointer added to the
// class belongs here too, or it would outlive Release and still look usable.
void CMenuSingleCampaign2::ForgetElements() {
    m_difficulty = m_rigor = m_ruleSet = m_speed = nullptr;
    m_advisor = m_fogOfWar = m_oil = m_raw = m_affinity = m_morale = m_techTrade = m_isolated = nullptr;
    m_autoArmies = m_autoBuildings = m_autoResearch = m_autoTax = nullptr;
    m_fuel = m_ammo = m_battleMorale = m_mines = m_weather = m_mapRotation = nullptr;
    m_units = nullptr;
    m_description = nullptr;
}

// Our own references and pointers go first, so none of them is left pointing at an element once
// the base class has done its release.
void CMenuSingleCampaign2::Release() {
    DropTextures();
    ForgetElements();
    IScreen::Release();
}

int CMenuSingleCampaign2::PositionOfUnits(float units) { return UnitsSliderPosition(units); }

// The range check keeps a position outside 0 to 3 away from the conversion. The -1 that comes back
// is not a size: StoreChoices accepts only values above zero.
float CMenuSingleCampaign2::UnitsOfPosition(int position) {
    return position >= 0 && position <= kUnitsLastPosition ? UnitsOfSliderPosition(position) : -1.0f;
}

// The result is always 0 to 6, so text ids computed from it stay within the seven nations. For
// example, a configured 7 is logged and treated as 0; the configuration itself is not corrected.
int CMenuSingleCampaign2::PlayerNation() {
    const int nation = C_Config::GetInstancePtr()->BANDO;
    if (nation >= 0 && nation < kPlayerNations) return nation;
    MenuLog("GameMenu::CMenuSingleCampaign2::DescribeRigor", "No such nation: %d, the texts of nation 0 shown",
            nation);
    return 0;
}

// Build needs m_leftColumnWidth right after this call to place the middle and right columns, so an
// override has to set it as well. The width is 1.67 * 0.1953125, about 0.326 of the viewport. The
// cursor set here is only a start: Build sets it again before each run of check rows.
void CMenuSingleCampaign2::InitLayout() {
    const float W = float(ViewportW());
    m_rowStep = kRowStep;
    m_leftColumnWidth = 1.67f * 0.1953125f;
    m_leftColumnPixels = m_leftColumnWidth * W;
    SetLayoutCursor(0.1f, 0.26f);
}

// Uses the step in force at the moment; Build shortens it before the rule rows.
void CMenuSingleCampaign2::NextRow() { m_layoutY += m_rowStep; }

// The order of the ids fixes the meaning of the selected index, which is what the configuration
// stores. The rigour list, for instance, is given as 11702, 11701, 11700, so index 0 shows text
// 11702. Label and list are created at (0, 0) because the element box receives the real position.
CMenuComboBox* CMenuSingleCampaign2::AddComboRow(int labelId, std::initializer_list<int> items, int toolTipId,
                                                 float x, float y) {
    std::vector<std::string> texts;
    for (int id : items) texts.emplace_back(MenuText(id));
    CMenuTitle* label = AddWindowTitle(m_titleTextures, labelId, 0.0f, 0.0f, toolTipId);
    CMenuComboBox* combo = AddComboBoxAt(m_comboTextures, texts, 0.0f, 0.0f, toolTipId);
    AddPlainElementBox(label, combo, x, y, CMenuElementBox::kFieldBeside);
    return combo;
}

// Picks its four pictures by index, so LoadPageTextures must have run before. The narrow label has
// a fixed width for the battle column, where the frame is only 0.2 wide.
CMenuCheckbox* CMenuSingleCampaign2::AddCheckRow(int labelId, int toolTipId, bool narrowLabel) {
    // The factory takes off, on, off hovered, on hovered.
    const TextureList four = {m_checkTextures[2], m_checkTextures[0], m_checkTextures[3], m_checkTextures[1]};
    CMenuCheckbox* box = AddCheckboxAt(four, labelId, 0.0f, 0.0f, toolTipId, false);
    CMenuTitle* label = narrowLabel
                            ? AddTitleAt(m_titleTextures, labelId, 0.0f, 0.0f, kBattleLabelWidth, kLabelHeight, toolTipId)
                            : AddWindowTitle(m_titleTextures, labelId, 0.0f, 0.0f, toolTipId);
    AddPlainElementBoxAtCursor(label, box, CMenuElementBox::kFieldBeside);
    return box;
}

void CMenuSingleCampaign2::AddCaptionedBox(int captionId, float captionWidth, float x, float y, float height) {
    CMenuTitle* caption = AddTitleAt(m_titleTextures, captionId, x, y, captionWidth, kLabelHeight, 0);
    AddBox(m_frame1Textures, caption, x, y, height, captionWidth);
    // The box was added after its caption and would cover it; the end of the element list is drawn
    // on top.
    MoveElementToEnd(caption);
}

// Other methods pick from these lists by position, so the order of the names matters: AddCheckRow
// reads check textures 0 to 3, and Build takes horizontal scroll entries 0 to 7 as parts and 8 and
// 9 as ticks. Swapping two names raises no error but shows the wrong picture.
void CMenuSingleCampaign2::LoadPageTextures() {
    m_buttonTexture = LoadMenuTexture("buttonBackground.dds");
    m_buttonHoveredTexture = LoadMenuTexture("buttonBackgroundHovered.dds");
    m_backTexture = LoadMenuTexture("backButton.dds");
    m_backHoveredTexture = LoadMenuTexture("backButtonHovered.dds");
    m_forwardTexture = LoadMenuTexture("Forwardbutton.dds");
    m_forwardHoveredTexture = LoadMenuTexture("ForwardbuttonHovered.dds");
    m_titleTextures = LoadMenuTextures({"TitIzq.dds", "TitCen.dds", "TitDch.dds"});
    m_frame1Textures = LoadMenuTextures({"VenSupIzq.dds", "VenIzq.dds", "VenInfIzq.dds", "VenSupDch.dds", "VenDch.dds",
                                         "VenInfDch.dds", "VenSup.dds", "VenInf.dds", "VenCent.dds"});
    m_frame2Textures = LoadMenuTextures({"VenSupIzq2.dds", "VenIzq2.dds", "VenInfIzq2.dds", "VenSupDch2.dds",
                                         "VenDch2.dds", "VenInfDch2.dds", "VenSup2.dds", "VenInf2.dds",
                                         "VenCent2.dds"});
    m_horizontalScrollTextures = LoadMenuTextures(
        {"scrollHorizontal.dds", "scrollHorizontalHovered.dds", "scrollLeftArrow.dds", "scrollLeftArrowHovered.dds",
         "scrollRightArrow.dds", "scrollRightArrowHovered.dds", "scrollMarkerH.dds", "scrollMarkerHoveredH.dds",
         "scrollValuesHb.dds", "scrollValuesHbHovered.dds"});
    m_comboTextures = LoadMenuTextures({"elementBackgroundMarco.dds", "elementBackgroundMarcoHovered.dds",
                                        "elementBackground.dds", "elementBackgroundHovered.dds",
                                        "comboboxDownArrow.dds", "comboboxDownArrowHovered.dds"});
    m_checkTextures = LoadMenuTextures(
        {"checkboxEnabled.dds", "checkboxEnabledHovered.dds", "checkboxDisabled.dds", "checkboxDisabledHovered.dds"});
    m_verticalScrollTextures = LoadMenuTextures(
        {"scrollVertical.dds", "scrollVerticalHovered.dds", "scrollUpArrow.dds", "scrollUpArrowHovered.dds",
         "scrollDownArrow.dds", "scrollDownArrowHovered.dds", "scrollMarkerV.dds", "scrollMarkerHoveredV.dds"});
}

// The order counts: textures before the widgets that take them, the layout before positions
// derived from it, and all widgets before the selections at the end, because ApplyRuleSet uses the
// speed list and the units slider together.
bool CMenuSingleCampaign2::Build() {
    InitGameTimer();
    SetTimeContext(TIME_CONTEXT_MENUS);
    LoadPageTextures();
    InitLayout();

    // Left column: difficulty, rigour and its description, the advisor.
    m_difficulty = AddComboRow(11580, {11581, 11582, 11583, 11584, 11585}, 21720, 0.01f, 0.27f);
    m_rigor = AddComboRow(11590, {11702, 11701, 11700}, 21722, 0.01f, 0.3325f);
    // The text box gets one list of seventeen pictures: the nine frame pieces first, then the
    // eight parts of its vertical scroll bar.
    TextureList panel = m_frame2Textures;
    panel.insert(panel.end(), m_verticalScrollTextures.begin(), m_verticalScrollTextures.end());
    m_description = AddTextBoxAt(panel, Joined(m_variant.descriptionTextId), 0.01f, 0.36375f, 0.3203125f, 0.2994792f);
    // Without the advisor m_advisor stays null, and StoreChoices then keeps the configured value.
    // The row starts just below the description, which ends at 0.36375 + 0.2995 = 0.6632.
    if (m_variant.advisor) {
        SetLayoutCursor(0.055f, 0.6853646f);
        m_advisor = AddCheckRow(11824, 21734, false);
        m_advisor->SetChecked(true);
    }

    // Middle: the rule set and the two rule boxes.
    const float x0 = m_leftColumnWidth + 0.01f;
    // Four items, so that the last one has index 3, the value of kCustomRuleSet.
    m_ruleSet = AddComboRow(11586, {11587, 11588, 11589, 11704}, 21721, x0, 0.27f);
    AddCaptionedBox(11799, 0.46f, x0, 0.3325f, 0.4f);
    AddCaptionedBox(11814, 0.2f, x0 + 0.465f, 0.3325f, 0.4f);

    // From here on rows are 0.045 apart instead of 0.0625. The seven rule rows start at 0.3775,
    // which puts the speed list at 0.3775 + 7 * 0.045 = 0.6925, within the box that ends at
    // 0.7325.
    m_rowStep = kRuleRowStep;
    SetLayoutCursor(x0 + 0.005f, 0.3775f);
    m_fogOfWar = AddCheckRow(11801, 21723, false);
    m_oil = AddCheckRow(11802, 21724, false);
    m_raw = AddCheckRow(11803, 21725, false);
    m_affinity = AddCheckRow(11804, 21726, false);
    m_morale = AddCheckRow(11805, 21727, false);
    m_techTrade = AddCheckRow(11806, 21728, false);
    if (m_variant.isolatedTerritories) {
        m_isolated = AddCheckRow(11807, 0, false);
    } else {
        // Skips the seventh row so that the speed list has the same height on the page in both
        // variants.
        NextRow();
    }
    m_speed = AddComboRow(11808, {11838, 11839, 11837}, 21729, m_layoutX, m_layoutY);

    // The box of automatic options is nested in the campaign box: it spans about 0.565 to 0.795
    // across, and the outer one ends at about 0.796.
    const float autoX = x0 + 0.005f + 0.2236328f;
    AddCaptionedBox(11809, 0.23f, autoX, 0.3775f, 0.3f);
    SetLayoutCursor(autoX + 0.005f, 0.4225f);
    m_autoArmies = AddCheckRow(11810, 21730, false);
    m_autoBuildings = AddCheckRow(11811, 21731, false);
    m_autoResearch = AddCheckRow(11812, 21732, false);
    m_autoTax = AddCheckRow(11813, 21733, false);

    // Right: the battle rules.
    const TextureList& h = m_horizontalScrollTextures;
    // The first eight pictures are the scroll parts, the last two the ticks. The slider's last
    // position is 3, which gives four army sizes.
    m_units = AddScrollAt(TextureList(h.begin(), h.begin() + 8), kUnitsLastPosition, 0.0f, 0.0f, h[8], h[9], 21735);
    CMenuTitle* unitsLabel = AddWindowTitle(m_titleTextures, 11815, 0.0f, 0.0f, 21735);
    SetLayoutCursor(x0 + 0.465f, 0.3775f);
    AddFramedElementBox(m_frame1Textures, unitsLabel, m_units, CMenuElementBox::kFieldBelow);
    SetLayoutCursor(x0 + 0.465f + 0.0025f, 0.4675f);
    m_fuel = AddCheckRow(11816, 21736, true);
    m_ammo = AddCheckRow(11817, 21737, true);
    m_battleMorale = AddCheckRow(11818, 21738, true);
    m_mines = AddCheckRow(11819, 21739, true);
    m_weather = AddCheckRow(11820, 21740, true);
    // This sixth battle row is the last, so leaving it out moves nothing else.
    if (m_variant.mapRotation) m_mapRotation = AddCheckRow(11834, 21741, true);

    AddBackButton(m_backTexture, m_backHoveredTexture, kBackTextId, [this] { OnBack(); });
    // Through the virtual table: a derived screen starts its own way.
    AddForwardButton(m_forwardTexture, m_forwardHoveredTexture, kForwardTextId, [this] { StartCampaign(); });
    SetTitle(MenuText(m_variant.titleTextId));

    // Default selections, most of which Populate replaces further down. What remains is difficulty
    // 2, the ticked advisor and, if the configured army size is none of the four, slider position
    // 1 from ApplyRuleSet.
    m_difficulty->SetSelectedIndex(2);
    m_rigor->SetSelectedIndex(2);
    m_ruleSet->SetSelectedIndex(2);
    // A virtual call: an override in a derived screen already runs here, during Build.
    ApplyRuleSet(2);
    DescribeRigor(2);

    // The open lists lie over everything and take the mouse first; difficulty last of all.
    MoveElementToEnd(m_ruleSet);
    MoveElementToEnd(m_rigor);
    MoveElementToEnd(m_difficulty);

    // Comes after the defaults because it overwrites them with the configured rules and switches
    // the rule set to 3 and the rigour to 1.
    Populate();
    // Populate has just described the rigour for this nation, so Update need not do it again until
    // BANDO changes.
    m_rememberedNation = C_Config::GetInstancePtr()->BANDO;
    return true;
}

// Difficulties above 2 share level 2: 1 gives level 1, while 3 and 4 give 2. A value outside 0 to
// 4 leaves both lists as they are, and their current selections are applied again.
void CMenuSingleCampaign2::ApplyDifficulty(int difficulty) {
    if (!m_rigor || !m_ruleSet) return;
    if (difficulty >= 0 && difficulty <= 4) {
        const int level = difficulty < 2 ? difficulty : 2;
        m_rigor->SetSelectedIndex(level);
        m_ruleSet->SetSelectedIndex(level);
    }
    ApplyRuleSet(m_ruleSet->GetSelectedIndex());
    DescribeRigor(m_rigor->GetSelectedIndex());
}

// Any value but 3 resets the speed and the units slider to position 1, even one outside the table:
// -1 does that and leaves the ticks alone. The test of m_speed covers a screen that is not built.
// The advisor and the map rotation keep their state.
void CMenuSingleCampaign2::ApplyRuleSet(int ruleSet) {
    if (ruleSet == kCustomRuleSet || !m_speed) return;
    m_speed->SetSelectedIndex(1);
    m_units->SetPosition(1);
    if (ruleSet < 0 || ruleSet > 2) return;
    const RuleSetTicks& t = kRuleSets[ruleSet];
    Tick(m_fogOfWar, t.fogOfWar);
    Tick(m_oil, t.oil);
    Tick(m_raw, t.raw);
    Tick(m_affinity, t.affinity);
    Tick(m_morale, t.morale);
    Tick(m_techTrade, t.techTrade);
    Tick(m_isolated, t.isolated);
    Tick(m_autoArmies, t.autoArmies);
    Tick(m_autoBuildings, t.autoBuildings);
    Tick(m_autoResearch, t.autoResearch);
    Tick(m_autoTax, t.autoTax);
    Tick(m_fuel, t.fuel);
    Tick(m_ammo, t.ammo);
    Tick(m_battleMorale, t.battleMorale);
    Tick(m_mines, t.mines);
    Tick(m_weather, t.weather);
}

// Puts the text together from fixed parts and the nation's name, whose id is 13500 + 2 * nation,
// so nation 3 uses 13506. Rigours 0 and 1 name the nation, which is why Update calls this again
// when it changes. An unknown rigour leaves the old text standing.
void CMenuSingleCampaign2::DescribeRigor(int rigor) {
    if (!m_description) return;
    const int nation = PlayerNation();
    std::string text;
    switch (rigor) {
        // The braces are needed: without them the later case labels would jump past the
        // initialisation of name, which does not compile.
        case 0: {
            const std::string name = MenuText(13500 + 2 * nation);
            text = name + ": " + Joined(11514) + Joined(11515) + name + m_variant.rigourBreak + Joined(11516);
            break;
        }
        case 1:
            // The nation chosen, as the first rigour says it.
            text = Joined(11517) + Joined(11515) + MenuText(13500 + 2 * nation) + m_variant.rigourBreak + Joined(11516);
            break;
        case 2:
            text = Joined(11518);
            break;
        default:
            return;
    }
    m_description->SetText(text);
}

// Reads the rules only. Difficulty and advisor stay as the widgets have them, and the rigour is
// set to 1 rather than taken from HISTORIC_RIGOR.
void CMenuSingleCampaign2::Populate() {
    // Pages call this by name; only a built screen has widgets to fill.
    if (!m_ruleSet) return;
    const C_Config& config = *C_Config::GetInstancePtr();
    Tick(m_fogOfWar, config.FOG_OF_WAR);
    Tick(m_oil, config.USE_OF_OIL);
    Tick(m_raw, config.USE_OF_RAW);
    Tick(m_affinity, config.USE_OF_AFFINITY);
    Tick(m_morale, config.USE_OF_MORAL);
    Tick(m_techTrade, config.TRADING_OF_TECH);
    Tick(m_isolated, config.ISOLATED_TERRITORIES);
    // The setting is used directly as the index in the speed list, and StoreChoices writes the
    // index back the same way.
    m_speed->SetSelectedIndex(config.FAST_UNIT_MOVEMENT);
    Tick(m_autoArmies, config.AUTO_ARMIES);
    Tick(m_autoBuildings, config.AUTO_BUILDINGS);
    Tick(m_autoResearch, config.AUTO_RESEARCH);
    Tick(m_autoTax, config.AUTO_TAX);
    Tick(m_fuel, config.ACTIVE_FUEL);
    Tick(m_ammo, config.ACTIVE_AMMO);
    Tick(m_battleMorale, config.ACTIVE_MORAL);
    Tick(m_mines, config.ACTIVE_MINES);
    Tick(m_weather, config.ACTIVE_WEATHER);
    Tick(m_mapRotation, config.MAP_ROTATION);
    // A size none of the four leaves the slider where it is.
    const int position = PositionOfUnits(config.NUMBER_OF_UNITS);
    if (position >= 0) m_units->SetPosition(position);
    // The configured rules need not match any of the three sets, so the page shows them as the
    // player's own choice.
    m_ruleSet->SetSelectedIndex(kCustomRuleSet);
    m_rigor->SetSelectedIndex(1);
    DescribeRigor(1);
}

// The rule set number is not stored, only the rules it led to. Each rule falls back on its present
// setting if its box does not exist.
void CMenuSingleCampaign2::StoreChoices() {
    if (!m_ruleSet) return;
    C_Config& config = *C_Config::GetInstancePtr();
    config.HISTORIC_RIGOR = m_rigor->GetSelectedIndex();
    config.difficulty = m_difficulty->GetSelectedIndex();
    config.ACTIVE_ADVISOR = Ticked(m_advisor, config.ACTIVE_ADVISOR);
    config.FOG_OF_WAR = Ticked(m_fogOfWar, config.FOG_OF_WAR);
    config.USE_OF_OIL = Ticked(m_oil, config.USE_OF_OIL);
    config.USE_OF_RAW = Ticked(m_raw, config.USE_OF_RAW);
    config.USE_OF_AFFINITY = Ticked(m_affinity, config.USE_OF_AFFINITY);
    config.USE_OF_MORAL = Ticked(m_morale, config.USE_OF_MORAL);
    config.TRADING_OF_TECH = Ticked(m_techTrade, config.TRADING_OF_TECH);
    config.ISOLATED_TERRITORIES = Ticked(m_isolated, config.ISOLATED_TERRITORIES);
    config.FAST_UNIT_MOVEMENT = m_speed->GetSelectedIndex();
    config.AUTO_ARMIES = Ticked(m_autoArmies, config.AUTO_ARMIES);
    config.AUTO_BUILDINGS = Ticked(m_autoBuildings, config.AUTO_BUILDINGS);
    config.AUTO_RESEARCH = Ticked(m_autoResearch, config.AUTO_RESEARCH);
    config.AUTO_TAX = Ticked(m_autoTax, config.AUTO_TAX);
    const float units = UnitsOfPosition(m_units->GetPosition());
    // A slider position without a size gives -1, and the configured number is then kept.
    if (units > 0.0f) config.NUMBER_OF_UNITS = units;
    config.ACTIVE_FUEL = Ticked(m_fuel, config.ACTIVE_FUEL);
    config.ACTIVE_MORAL = Ticked(m_battleMorale, config.ACTIVE_MORAL);
    config.ACTIVE_AMMO = Ticked(m_ammo, config.ACTIVE_AMMO);
    config.ACTIVE_MINES = Ticked(m_mines, config.ACTIVE_MINES);
    config.ACTIVE_WEATHER = Ticked(m_weather, config.ACTIVE_WEATHER);
    config.MAP_ROTATION = Ticked(m_mapRotation, config.MAP_ROTATION);
    // A custom battle set up before must not make the campaign's battles read its file.
    config.SetUseMenuWeather(false);
}

// The test is repeated here although StoreChoices has it too: on a screen that is not built
// StoreChoices would merely return, and the screen change would still happen.
void CMenuSingleCampaign2::StartCampaign() {
    if (!m_ruleSet) return;
    StoreChoices();
    C_Config::GetInstancePtr()->INTERFACE_MODE = 0;
    ChangeScreen("GAME_MGR");
}

// An open list has the frame to itself: its branch returns before the other widgets or the base
// class see the mouse. The return also keeps the pick away from the test for hand changes further
// down, which would turn a rule set just chosen into 3.
void CMenuSingleCampaign2::Update() {
    if (!m_ruleSet) {
        IScreen::Update();
        return;
    }
    if (m_difficulty->IsOpen()) {
        MouseToActiveElement(m_difficulty);
        // The list being active is taken as a choice made, so the selection is applied once and
        // the focus dropped.
        if (m_difficulty->IsActive()) {
            ApplyDifficulty(m_difficulty->GetSelectedIndex());
            ClearFocus();
        }
        return;
    }
    if (m_ruleSet->IsOpen()) {
        MouseToActiveElement(m_ruleSet);
        if (m_ruleSet->IsActive()) {
            ApplyRuleSet(m_ruleSet->GetSelectedIndex());
            ClearFocus();
        }
        return;
    }
    const int nation = C_Config::GetInstancePtr()->BANDO;
    // Also entered with the list closed when BANDO has changed, since the description may name the
    // nation. Remembering the new value limits this to one rewrite: a change from 2 to 5 is
    // handled in one frame, and the next goes on as usual.
    if (m_rigor->IsOpen() || nation != m_rememberedNation) {
        if (m_rigor->IsOpen()) MouseToActiveElement(m_rigor);
        if (m_rigor->IsActive() || nation != m_rememberedNation) DescribeRigor(m_rigor->GetSelectedIndex());
        ClearFocus();
        m_rememberedNation = nation;
        return;
    }
    // The description is asked first; if it takes the mouse, the slider is not tried. Either one
    // ends the frame here.
    if (MouseToDraggableElement(m_description) || MouseToListElement(m_units)) return;
    // A single rule changed by hand: the rules are the player's own from now on.
    if (IsAnyElementActive()) m_ruleSet->SetSelectedIndex(kCustomRuleSet);
    IScreen::Update();
}

void CMenuSingleCampaign2::Draw() {
    BeginMenuFrame();
    IScreen::Draw();
    EndMenuFrame();
}

// Leaves without StoreChoices, so the choices made on this page do not reach the configuration.
void CMenuSingleCampaign2::OnBack() { ChangeScreen("SingleCampaign"); }

}  // namespace GameMenu
