/*
 * Lets the player spend a battle's credits on units and then hands the finished set-up to the
 * game. Build reads the players and credits from the set-up file, fills the shop by army category
 * and lays out the rows of bought units. An entry's index in m_purchases is also its row button
 * and its rank badge, so code that changes the list repaints the rows from the same index. The
 * purchase methods change m_credits and the on-screen figure together through AddCredits. Update
 * keeps the forward button in step with the army, and StartBattle buys the other players' armies,
 * saves the set-up and changes to the battle screen.
 */
#include "Menus/SinglePlayer/CustomBattle3.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "Comun/FixedDataManager.h"
#include "Config/Config.h"
#include "Manager/FactionStateTracker.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuServices.h"
#include "Menus/Framework/MenuTextBox.h"
#include "Menus/Framework/MenuTitle.h"
#include "Menus/Framework/MouseRouting.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"

namespace GameMenu {

using namespace unitcategories;
using RTSInfoToLoadManager::T_UnitsInfo_Type;

namespace {

constexpr float kRowHeightFraction = 0.041666668f;
constexpr float kSlotWidth = 0.05f;
constexpr float kSlotHeight = 0.06f;
constexpr float kSlotPitch = 0.055f;
constexpr float kCategoryWidth = 0.12f;
constexpr float kCategoryHeight = 0.03f;
constexpr float kActionWidth = 0.125f;
constexpr int kCategoryToolTip = 21757;

// Button states: active reacts to the mouse; inactive shows its normal picture and ignores it;
// pressed shows its second picture and ignores it.
void Activate(CMenuButton* button) {
    // All three helpers accept null, so a button that has not been created yet, or was dropped by
    // Release, can be passed.
    if (button) button->Enable();
}
void Deactivate(CMenuButton* button) {
    if (button) button->ResetState();
}
void Press(CMenuButton* button) {
    if (button) button->Disable();
}

// Pads with zeros, so 7 gives "007". A number outside 0 to 999 gives an empty string, because the
// buffer holds just three digits and the closing zero.
std::string ThreeDigits(int number) {
    if (number < 0 || number > 999) return std::string();
    char digits[4];
    std::snprintf(digits, sizeof digits, "%03d", number);
    return digits;
}

}  // namespace

// Indexed by Picture: entry i is loaded into m_textures[i], so the order must follow the
// enumeration. Pictures() also hands out consecutive runs, 17 entries for a box frame with its
// scroll bar and 3 for a title bar, and an entry moved out of such a run would put the wrong
// picture into the control. The map and hero pictures are not listed because their names depend on
// the battle.
const char* const CMenuSingleCustomBattle3::kPictureFiles[kPicMap] = {
    "Alphabutton.dds",
    "buttonBackground.dds", "buttonBackgroundHovered.dds",
    "backButton.dds", "backButtonHovered.dds",
    "Forwardbutton.dds", "ForwardbuttonHovered.dds",
    "VenSupIzq2.dds", "VenIzq2.dds", "VenInfIzq2.dds", "VenSupDch2.dds", "VenDch2.dds", "VenInfDch2.dds",
    "VenSup2.dds", "VenInf2.dds", "VenCent2.dds",
    "scrollVertical.dds", "scrollVerticalHovered.dds", "scrollUpArrow.dds", "scrollUpArrowHovered.dds",
    "scrollDownArrow.dds", "scrollDownArrowHovered.dds", "scrollMarkerV.dds", "scrollMarkerHoveredV.dds",
    "TitIzq.dds", "TitCen.dds", "TitDch.dds",
    "Recruitbutton.dds", "RecruitbuttonHovered.dds",
    "Upgradebutton.dds", "UpgradebuttonHovered.dds",
    "Degradebutton.dds", "DegradebuttonHovered.dds",
    "Clearbutton.dds", "ClearbuttonHovered.dds",
    "Autodetectbutton2.dds", "AutodetectbuttonHovered2.dds",
    "confirmationWindowBackground.dds", "confirmationWindowScreenBackground.dds",
    "buttonYes.dds", "buttonYesHovered.dds", "buttonNo.dds", "buttonNoHovered.dds",
};

CMenuSingleCustomBattle3::CMenuSingleCustomBattle3(IScreenManager* manager) : IScreen(kName, manager) {}

// For a screen that reuses this one under another name: previousName is where OnBack goes, and
// titleText is the number of the text Build puts in the title.
CMenuSingleCustomBattle3::CMenuSingleCustomBattle3(const char* name, IScreenManager* manager, const char* previousName,
                                                   int titleText)
    : IScreen(name, manager), m_previousName(previousName), m_titleText(titleText) {}

// The call names the class because virtual dispatch in a destructor stops at this class anyway.
// Release therefore has to cope with a screen that was already released.
CMenuSingleCustomBattle3::~CMenuSingleCustomBattle3() { CMenuSingleCustomBattle3::Release(); }

// Map 7 gives map007.dds. An out-of-range number would give a bare "map.dds", so LoadResources
// checks the range before calling this.
std::string CMenuSingleCustomBattle3::MapThumbnailName(int map) {
    return "MainMenu\\Textures\\map" + ThreeDigits(map) + ".dds";
}

// Model 12 gives Unit012.dds, or Unit012_b.dds for the highlighted version.
std::string CMenuSingleCustomBattle3::UnitPictureName(int model, bool highlight) {
    return "MAN\\Textures\\Interface\\Screen Interface\\Window\\Unit" + ThreeDigits(model) +
           (highlight ? "_b.dds" : ".dds");
}

std::string CMenuSingleCustomBattle3::RankBadgeName(int nation, int rank) {
    return "RTS\\Textures\\Interface\\Game Interface\\Rango_" + std::to_string(nation) + "_" +
           std::to_string(rank) + ".dds";
}

// Copies the texture references of a half-open run; first + count must not pass the end of
// m_textures.
TextureList CMenuSingleCustomBattle3::Pictures(Picture first, int count) const {
    return TextureList(m_textures + first, m_textures + first + count);
}

// Uses find, not the index operator, so asking for a model without a picture returns null and adds
// no entry to the map.
CTexture* CMenuSingleCustomBattle3::GetUnitPicture(int model) const {
    auto it = m_unitPictures.find(model);
    return it == m_unitPictures.end() ? nullptr : it->second.Get();
}

CTexture* CMenuSingleCustomBattle3::GetUnitHighlight(int model) const {
    auto it = m_unitHighlights.find(model);
    return it == m_unitHighlights.end() ? nullptr : it->second.Get();
}

// The index is the rank itself: 0 is the blank plate and 1 to 5 are the badges of the player's
// nation. Other ranks give null.
CTexture* CMenuSingleCustomBattle3::GetRankPicture(int rank) const {
    return rank >= 0 && rank < int(m_rankPictures.size()) ? m_rankPictures[std::size_t(rank)].Get() : nullptr;
}

// The sprites are held by raw pointers that belong to this class. The list is emptied and the
// pointers set to null, so a second call finds nothing to delete.
void CMenuSingleCustomBattle3::DeleteSprites() {
    for (C_Sprite2D* badge : m_rankBadges) delete badge;
    m_rankBadges.clear();
    delete m_mapSprite;
    delete m_heroSprite;
    m_mapSprite = m_heroSprite = nullptr;
}

// Deletes the sprites but only forgets the buttons, boxes and window, so no pointer to a control
// is left here when the base class releases the screen. The selections return to -1, which means
// nothing selected throughout this class.
void CMenuSingleCustomBattle3::Release() {
    DeleteSprites();
    for (TRefPtr<CTexture>& texture : m_textures) texture = nullptr;
    m_rankPictures.clear();
    m_unitPictures.clear();
    m_unitHighlights.clear();
    m_categoryButtons.clear();
    m_shopButtons.clear();
    m_rowButtons.clear();
    m_heroCategoryButton = m_recruitButton = m_degradeButton = m_upgradeButton = m_removeButton = nullptr;
    m_autoButton = m_clearButton = m_forwardButton = m_backButton = nullptr;
    m_creditsBox = m_infoBox = nullptr;
    m_messageWindow = nullptr;
    m_categories.clear();
    m_purchases.clear();
    m_setup.Clear();
    m_currentCategory = m_shopSelection = m_rowSelection = -1;
    m_canStart = false;
    m_shownModel = kNoModelShown;
    IScreen::Release();
}

// LoadResources must come first, since the controls are created from its textures, credits and
// category lists. The result is true even when the set-up cannot be used, so that the screen opens
// and can show the message about it.
bool CMenuSingleCustomBattle3::Build() {
    m_rowStep = 0.0f;
    InitGameTimer();
    SetTimeContext(TIME_CONTEXT_MENUS);
    m_warnedCut = false;

    LoadResources();
    CreateShopElements();
    CreateListElements();

    // Both buttons start without an action. ShowMessage gives the first one its action each time
    // it opens the window.
    auto* yes = new CMenuButton(m_textures[kPicYes], m_textures[kPicYesHovered], std::string(), 0.4f, 0.4f,
                                ClickAction(), 0.0439453125f, 0.05859375f, 0);
    auto* no = new CMenuButton(m_textures[kPicNo], m_textures[kPicNoHovered], std::string(), 0.4f, 0.4716667f,
                               ClickAction(), 0.0439453125f, 0.05859375f, 0);
    m_messageWindow = AddConfirmationWindow(m_textures[kPicWindow], m_textures[kPicWindowBackdrop], {yes, no},
                                            MenuText(kQuestionText));

    m_backButton = AddBackButton(m_textures[kPicBack], m_textures[kPicBackHovered], kBackText, [this] { OnBack(); });
    m_forwardButton = AddForwardButton(m_textures[kPicForward], m_textures[kPicForwardHovered], kForwardText,
                                       [this] { StartBattle(); });
    if (!m_heroBattle) Deactivate(m_forwardButton);
    SetTitle(MenuText(m_titleText));

    // Has to happen before the first SelectArmyType, which reactivates the button of the current
    // category. With -1 there is no earlier button to touch.
    m_currentCategory = m_shopSelection = m_rowSelection = -1;
    m_canStart = false;
    m_shownModel = kNoModelShown;

    if (!m_setupValid) {
        // Nothing to buy for: say so, and the message's button goes back to the sides.
        Deactivate(m_forwardButton);
        SelectArmyType(ARMY_INFANTRY);
        ShowMessage(kNoPlayersText, [this] { OnBack(); });
    } else if (m_heroBattle) {
        // In a hero battle the first hero of the list is bought in advance and takes row 0.
        // RemoveUnit, OnUnitRowRightClick and ClearUnits recognise him by that row, so he must be
        // the first entry put into m_purchases. The call to front() relies on the hero list not
        // being empty.
        const int hero = m_categories[ARMY_HERO].front();
        if (UnitRecord(hero)) {
            ShowModelOnRow(0, hero);
            m_purchases.emplace_back(m_nation, hero, 0);
            AddCredits(-UnitCost(hero));
        } else {
            ZR_LOG(LOG_LEVEL_WARNING, "CMenuSingleCustomBattle3::Build",
                   "The hero %d of nation %d is not in the unit table; the battle starts without it", hero, m_nation);
        }
        // Stays off because the hero category is never made current here: SelectArmyType activates
        // the button of the category it leaves, which would open the hero shop.
        Deactivate(m_heroCategoryButton);
        SelectArmyType(ARMY_INFANTRY);
    } else {
        SelectArmyType(ARMY_HERO);
    }
    // Every visit from step 2 starts afresh from the set-up file.
    SetReleasePending();
    return true;
}

// The steps depend on each other: the set-up gives the nation, the nation decides the hero
// picture, the rank badges and the category lists, and the lists decide which unit pictures are
// loaded.
void CMenuSingleCustomBattle3::LoadResources() {
    const C_Config& config = *C_Config::GetInstancePtr();
    for (int i = 0; i < kPicMap; ++i) m_textures[i] = LoadMenuTexture(kPictureFiles[i]);
    // A map number without three digits names no thumbnail.
    if (config.ID_MAPA >= 0 && config.ID_MAPA <= 999)
        m_textures[kPicMap] = LoadPackedTexture(MapThumbnailName(config.ID_MAPA).c_str(), 8);
    // The blank plate goes in first so that it gets index 0. The five badges appended further down
    // then land on 1 to 5, equal to their rank.
    m_rankPictures.clear();
    m_rankPictures.push_back(m_textures[kPicBlank]);

    {
        MANConstantsLoader constants;
        constants.LoadConstants();
    }
    CMANFactionStateTracker::GetInstancePtr()->Init();

    // The same file is written again by WriteBattleSetup. The players and battle mode copied here
    // are what goes back into it, together with the new unit list.
    const RTSInfoToLoadManager::CRTSInfoToLoadManager reader(RTSInfoToLoadManager::kBattleInfoFile);
    const RTSInfoToLoadManager::T_BattleInfo_Type& read = reader.GetInfo();
    m_setup.players = read.players;
    m_setup.units = read.units;
    m_setup.battleMode = read.battleMode;
    // The hero rule follows the mode in the configuration, not the battleMode value that was read
    // from the file.
    m_heroBattle = config.BattleGameMode() == RTSInfoToLoadManager::BATTLE_MODE_ALTERNATE;

    // The first player is the one who buys on this screen, and his faction must lie from 0 to 7.
    // The test for an empty list comes first because front() needs an element.
    m_setupValid = !m_setup.players.empty() && m_setup.players.front().faction >= 0 &&
                   m_setup.players.front().faction <= 7;
    if (!m_setupValid) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMenuSingleCustomBattle3::LoadResources",
               "The battle set-up \"%s\" holds no usable first player (read result %d, %d players)",
               RTSInfoToLoadManager::kBattleInfoFile, reader.GetReadResult(), m_setup.GetPlayerCount());
        m_nation = 0;
        m_credits = m_initialCredits = 0;
        m_heroBattle = false;
    } else {
        m_nation = m_setup.players.front().faction;
        m_credits = m_initialCredits = m_setup.players.front().credits;
    }
    // The fixed 0 before the number works because the nation has one digit at this point: nation 3
    // gives MainMenu_Vorodan03.dds.
    m_textures[kPicHero] = LoadMenuTexture("MainMenu_Vorodan0" + std::to_string(m_nation) + ".dds");

    for (int rank = 1; rank <= 5; ++rank)
        m_rankPictures.push_back(LoadTextureFromSlot(kRankPictureSlot, RankBadgeName(m_nation, rank).c_str()));

    BuildCategoryLists(m_nation, m_categories);
    LoadUnitPictures();
}

// Both maps are keyed by model and filled together, so a listed model has an entry in each. A
// model found in two lists is loaded again and replaces its own entry.
void CMenuSingleCustomBattle3::LoadUnitPictures() {
    for (const std::vector<int>& list : m_categories)
        for (int model : list) {
            m_unitPictures[model] = LoadTextureFromSlot(kUnitPictureSlot, UnitPictureName(model, false).c_str());
            m_unitHighlights[model] = LoadTextureFromSlot(kUnitPictureSlot, UnitPictureName(model, true).c_str());
        }
}

void CMenuSingleCustomBattle3::CreateShopElements() {
    m_mapSprite = CreateSprite(m_textures[kPicMap], 0.05f, 0.32f, 0.12f, 0.08f);
    m_heroSprite = CreateSprite(m_textures[kPicHero], 0.04f, 0.26f, 0.09f, 0.08f);

    const TRefPtr<CTexture>& back = m_textures[kPicCategory];
    const TRefPtr<CTexture>& hovered = m_textures[kPicCategoryHovered];
    // Indexed by category, so the captions must stay in the order of the category numbers.
    static constexpr int kCaptions[unitcategories::kCategoryCount] = {12410, 11645, 12421, 12418, 12417,
                                                                       1705,  1706,  1708,  11646};
    // Makes one click action per button. The inner lambda holds its own copy of the category, so
    // each button keeps its number after the loop variable has moved on.
    auto select = [this](int category) { return [this, category] { SelectArmyType(category); }; };
    m_categoryButtons.clear();
    m_heroCategoryButton = AddMenuButtonAt(back, hovered, kCaptions[0], select(0), 0.195f, 0.275f, kCategoryWidth,
                                           kCategoryHeight, kCategoryToolTip);
    // The buttons are added in category order, because SelectArmyType uses the category number as
    // the index into this list.
    m_categoryButtons.push_back(m_heroCategoryButton);
    m_categoryButtons.push_back(AddMenuButtonAt(back, hovered, kCaptions[1], select(1), 0.315f, 0.26f,
                                                kCategoryWidth, kCategoryHeight, kCategoryToolTip));
    SetLayoutCursor(0.435f, 0.26f);
    for (int category = 2; category < unitcategories::kCategoryCount; ++category) {
        // Category 5 begins the second line, at the same x as category 1 and 0.04 further along y.
        if (category == 5) SetLayoutCursor(0.315f, 0.30f);
        m_categoryButtons.push_back(AddMenuButtonSized(back, hovered, kCaptions[category], select(category),
                                                       kCategoryWidth, kCategoryHeight, kCategoryToolTip));
        SetLayoutCursor(GetLayoutX() + kCategoryWidth, GetLayoutY());
    }

    AddTitleAt(Pictures(kPicTitleLeft, 3), 11641, 0.82f, 0.26f, 0.16f, kRowHeightFraction, 0);
    m_creditsBox = AddTextBoxAt(Pictures(kPicFrameTopLeft, 17), std::to_string(m_credits), 0.82f, 0.29125f, 0.16f,
                                0.05f);
    m_recruitButton = AddMenuButtonAt(m_textures[kPicRecruit], m_textures[kPicRecruitHovered], 11647,
                                      [this] { RecruitUnit(); }, 0.83f, 0.3516667f, kActionWidth,
                                      kRowHeightFraction, 21759);
    // Nothing is selected in the shop yet; SelectShopUnit turns the button on once a unit can be
    // paid for.
    Deactivate(m_recruitButton);

    m_shopButtons.clear();
    // Slots are created once, blank, and refilled by SelectArmyType for each category. The action
    // holds the slot and not a model, because the model behind a slot changes with the category.
    for (int slot = 0; slot < kShopSlots; ++slot) {
        CMenuButton* button = AddButton(m_textures[kPicBlank], m_textures[kPicBlank], std::string(),
                                        [this, slot] { SelectShopUnit(slot); }, 0.195f + kSlotPitch * float(slot),
                                        0.335f, kSlotWidth, kSlotHeight);
        button->SetToolTip(0);
        m_shopButtons.push_back(button);
    }
}

void CMenuSingleCustomBattle3::CreateListElements() {
    const TextureList title = Pictures(kPicTitleLeft, 3);
    const TextureList box = Pictures(kPicFrameTopLeft, 17);
    AddTitleAt(title, 11648, 0.05f, 0.41f, 0.56f, kRowHeightFraction, 0);
    AddTextBoxAt(box, std::string(), 0.05f, 0.44125f, 0.56f, 0.23f);
    AddTitleAt(title, 11649, 0.62f, 0.41f, 0.35f, kRowHeightFraction, 0);
    m_infoBox = AddTextBoxAt(box, std::string(), 0.62f, 0.44125f, 0.35f, 0.23f);

    m_rowButtons.clear();
    // The badges are owned here, so old ones must be deleted before the list is rebuilt; the row
    // buttons are only dropped from their list.
    for (C_Sprite2D* badge : m_rankBadges) delete badge;
    m_rankBadges.clear();
    for (int row = 0; row < kRows; ++row) {
        // Ten slots to a line. Row 13 is column 3 of the second line: x = 0.055 + 3 * 0.055 = 0.22
        // and y = 0.45125 + 0.07 = 0.52125.
        const float x = 0.055f + kSlotPitch * float(row % 10);
        const float y = 0.45125f + 0.07f * float(row / 10);
        CMenuButton* button = AddButton(m_textures[kPicBlank], m_textures[kPicBlank], std::string(),
                                        [this, row] { SelectUnitRow(row); }, x, y, kSlotWidth, kSlotHeight);
        // The right click arrives through Update, which offers it to the row buttons by
        // OnSecondClick.
        button->SetSecondAction([this, row] { OnUnitRowRightClick(row); });
        button->SetToolTip(21760);
        Deactivate(button);
        m_rowButtons.push_back(button);
        // One badge for each button, at the same place and index. BlankRow checks the row against
        // the buttons alone and then uses it for both lists, so their lengths must stay equal.
        m_rankBadges.push_back(CreateSprite(m_rankPictures[0], x, y, kSlotWidth, kSlotHeight));
    }

    m_degradeButton = AddMenuButtonAt(m_textures[kPicDegrade], m_textures[kPicDegradeHovered], 11626,
                                      [this] { DegradeUnit(); }, 0.05f, 0.68125f, kActionWidth, kRowHeightFraction,
                                      21761);
    m_upgradeButton = AddMenuButtonAt(m_textures[kPicUpgrade], m_textures[kPicUpgradeHovered], 11625,
                                      [this] { UpgradeUnit(); }, 0.185f, 0.68125f, kActionWidth, kRowHeightFraction,
                                      21762);
    m_removeButton = AddMenuButtonAt(m_textures[kPicClear], m_textures[kPicClearHovered], 11627,
                                     [this] { RemoveUnit(); }, 0.32f, 0.68125f, kActionWidth, kRowHeightFraction,
                                     21763);
    // These three act on the selected row, and no row is selected yet; UpdateRowButtons switches
    // them on as the row allows.
    Deactivate(m_degradeButton);
    Deactivate(m_upgradeButton);
    Deactivate(m_removeButton);
    m_autoButton = AddMenuButtonAt(m_textures[kPicAuto], m_textures[kPicAutoHovered], 11628,
                                   [this] { AutoRecruit(); }, 0.62f, 0.68125f, kActionWidth, kRowHeightFraction, 21764);
    m_clearButton = AddMenuButtonAt(m_textures[kPicClear], m_textures[kPicClearHovered], 11629,
                                    [this] { ClearUnits(); }, 0.755f, 0.68125f, kActionWidth, kRowHeightFraction,
                                    21765);
}

// ---- Selections ----------------------------------------------------------------------------

int CMenuSingleCustomBattle3::ModelOfShopSlot(int slot) const {
    // Gives -1 when there is no category, no such slot, or no unit in it. Callers can therefore
    // pass m_shopSelection unchecked, even when it is -1. With four units in the list, slot 3
    // gives the last one and slot 4 gives -1.
    if (m_currentCategory < 0 || m_currentCategory >= int(m_categories.size()) || slot < 0 || slot >= kShopSlots)
        return -1;
    const std::vector<int>& list = m_categories[std::size_t(m_currentCategory)];
    return slot < int(list.size()) ? list[std::size_t(slot)] : -1;
}

// Gives a row its unselected look, with the highlight as the hovered picture, and makes it
// clickable. It leaves the rank badge alone, so a caller that puts another unit on the row must
// set the badge too.
void CMenuSingleCustomBattle3::ShowModelOnRow(int row, int model) {
    if (row < 0 || row >= int(m_rowButtons.size())) return;
    m_rowButtons[std::size_t(row)]->SetTextures(m_unitPictures[model], m_unitHighlights[model]);
    Activate(m_rowButtons[std::size_t(row)]);
}

// Clears only what is shown; the entry in m_purchases is the caller's business.
void CMenuSingleCustomBattle3::BlankRow(int row) {
    if (row < 0 || row >= int(m_rowButtons.size())) return;
    CMenuButton* button = m_rowButtons[std::size_t(row)];
    button->SetTextures(m_textures[kPicBlank], m_textures[kPicBlank]);
    Deactivate(button);
    m_rankBadges[std::size_t(row)]->SetTexture(m_rankPictures[0]);
}

void CMenuSingleCustomBattle3::SelectArmyType(int category) {
    if (category < 0 || category >= int(m_categoryButtons.size())) return;
    // The old button is activated before the new one is pressed. If both are the same category,
    // the reverse order would leave the current one clickable.
    if (m_currentCategory >= 0) Activate(m_categoryButtons[std::size_t(m_currentCategory)]);
    m_currentCategory = category;
    Press(m_categoryButtons[std::size_t(category)]);
    for (CMenuButton* button : m_shopButtons) {
        button->SetTextures(m_textures[kPicBlank], m_textures[kPicBlank]);
        Deactivate(button);
        button->SetToolTip(0);
    }
    const std::vector<int>& list = m_categories[std::size_t(category)];
    // A skipped unit leaves a gap and the later ones do not move up, because ModelOfShopSlot takes
    // the slot as the list index: the unit at index 2 must stay in slot 2 even when the one at
    // index 1 is missing.
    for (std::size_t i = 0; i < list.size() && i < m_shopButtons.size(); ++i) {
        // A hero the table lacks stays an empty slot.
        if (!UnitRecord(list[i])) continue;
        CMenuButton* button = m_shopButtons[i];
        button->SetTextures(m_unitPictures[list[i]], m_unitHighlights[list[i]]);
        Activate(button);
        button->SetToolTip(21758);
    }
    // The slots now stand for other models, so a selection carried over would point to a unit the
    // player did not choose.
    m_shopSelection = -1;
    Deactivate(m_recruitButton);
}

// One click both selects and buys: it ends in RecruitUnit when the credits suffice. Clicking the
// same slot again buys another unit of that model.
void CMenuSingleCustomBattle3::SelectShopUnit(int slot) {
    const int model = ModelOfShopSlot(slot);
    if (model < 0 || !UnitRecord(model)) return;
    ClearRowSelection();
    if (m_shopSelection >= 0 && m_shopSelection != slot) {
        const int previous = ModelOfShopSlot(m_shopSelection);
        if (previous >= 0)
            m_shopButtons[std::size_t(m_shopSelection)]->SetTextures(m_unitPictures[previous],
                                                                     m_unitHighlights[previous]);
    }
    m_shopSelection = slot;
    // The selected look is the highlight used for both the normal and the hovered picture, so it
    // does not change when the mouse leaves.
    m_shopButtons[std::size_t(slot)]->SetTextures(m_unitHighlights[model], m_unitHighlights[model]);
    ShowUnitInfo(model);
    if (m_credits >= UnitCost(model)) {
        // With all rows taken the button stays off, and the RecruitUnit call that follows returns
        // at its first check.
        if (!m_recruitButton->IsEnabled() && int(m_purchases.size()) < kRows) Activate(m_recruitButton);
        RecruitUnit();
    } else {
        Deactivate(m_recruitButton);
        // A text number of 0 means that no message is shown when the unit is too dear.
        if (m_tooDearText) ShowMessage(m_tooDearText);
    }
}

// Reached from the recruit button and straight from a shop click, so it checks room, selection and
// price itself and does not rely on the button's state.
void CMenuSingleCustomBattle3::RecruitUnit() {
    if (int(m_purchases.size()) >= kRows) return;
    const int model = ModelOfShopSlot(m_shopSelection);
    if (model < 0 || !UnitRecord(model)) return;
    const int cost = UnitCost(model);
    // The automatic purchase may have spent the money since the shop click.
    if (m_credits < cost) {
        Deactivate(m_recruitButton);
        return;
    }
    // Must be read before the entry is added: the size at this moment is the index the new unit
    // will get.
    const int row = int(m_purchases.size());
    ShowModelOnRow(row, model);
    m_rankBadges[std::size_t(row)]->SetTexture(m_rankPictures[0]);
    m_purchases.emplace_back(m_nation, model, 0);
    AddCredits(-cost);
    // The button stays on only while another unit of the same model can be bought. With 250
    // credits and a cost of 100, the first purchase leaves 150 and the second leaves 50, which
    // turns it off.
    if (int(m_purchases.size()) >= kRows || m_credits < cost) Deactivate(m_recruitButton);
}

void CMenuSingleCustomBattle3::SelectUnitRow(int row) {
    if (row < 0 || row >= int(m_purchases.size())) return;
    ClearShopSelection();
    // The old selection may lie past the end of the list after a removal, so it is compared with
    // the size before its model is read.
    if (m_rowSelection >= 0 && m_rowSelection != row && m_rowSelection < int(m_purchases.size())) {
        const int previous = m_purchases[std::size_t(m_rowSelection)].model;
        m_rowButtons[std::size_t(m_rowSelection)]->SetTextures(m_unitPictures[previous], m_unitHighlights[previous]);
    }
    m_rowSelection = row;
    const int model = m_purchases[std::size_t(row)].model;
    m_rowButtons[std::size_t(row)]->SetTextures(m_unitHighlights[model], m_unitHighlights[model]);
    ShowUnitInfo(model);
    UpdateRowButtons(row);
}

// The row is selected first because RemoveUnit works on m_rowSelection. SelectUnitRow refuses a
// blank row and leaves the selection as it was, so the comparison matters: with row 2 selected, a
// right click on blank row 5 removes nothing.
void CMenuSingleCustomBattle3::OnUnitRowRightClick(int row) {
    if (m_heroBattle && row == 0) return;
    SelectUnitRow(row);
    if (m_rowSelection == row) RemoveUnit();
}

// Has to run after a change of rank or credits on the selected row, since both decide which
// buttons are on. A row outside the list turns all three off.
void CMenuSingleCustomBattle3::UpdateRowButtons(int row) {
    if (row < 0 || row >= int(m_purchases.size())) {
        Deactivate(m_degradeButton);
        Deactivate(m_upgradeButton);
        Deactivate(m_removeButton);
        return;
    }
    const T_UnitsInfo_Type& entry = m_purchases[std::size_t(row)];
    if (entry.unitRange > 0) {
        Activate(m_degradeButton);
    } else {
        Deactivate(m_degradeButton);
    }
    // The same limits as in UpgradeUnit: credits equal to the price are enough, and rank 5 is the
    // highest.
    if (RankPrice(UnitCost(entry.model)) <= m_credits && entry.unitRange < 5) {
        Activate(m_upgradeButton);
    } else {
        Deactivate(m_upgradeButton);
    }
    if (m_heroBattle && row == 0) {
        Deactivate(m_removeButton);
    } else {
        Activate(m_removeButton);
    }
}

// Does not change m_rowSelection itself; RemoveUnit sets it to -1 after this call.
void CMenuSingleCustomBattle3::ClearRowSelection() {
    if (m_rowSelection >= 0 && m_rowSelection < int(m_purchases.size()))
        Activate(m_rowButtons[std::size_t(m_rowSelection)]);
    Deactivate(m_degradeButton);
    Deactivate(m_upgradeButton);
    Deactivate(m_removeButton);
}

void CMenuSingleCustomBattle3::ClearShopSelection() {
    // With no selection the model is -1, which also keeps the index below from being used with -1.
    const int model = ModelOfShopSlot(m_shopSelection);
    if (model >= 0)
        m_shopButtons[std::size_t(m_shopSelection)]->SetTextures(m_unitPictures[model], m_unitHighlights[model]);
    m_shopSelection = -1;
    Deactivate(m_recruitButton);
}

// ---- Ranks and the list ----------------------------------------------------------------------

void CMenuSingleCustomBattle3::UpgradeUnit() {
    // SpendOnUpgrades calls this without going through the button, so the selection, price and
    // rank are all checked again here.
    if (m_rowSelection < 0 || m_rowSelection >= int(m_purchases.size())) return;
    T_UnitsInfo_Type& entry = m_purchases[std::size_t(m_rowSelection)];
    // The price depends on the unit's cost and not on its present rank, so each step costs the
    // same. At 30 a step, 100 credits pay for three ranks and leave 10.
    const int price = RankPrice(UnitCost(entry.model));
    if (m_credits < price || entry.unitRange >= 5) {
        Deactivate(m_upgradeButton);
        return;
    }
    AddCredits(-price);
    ++entry.unitRange;
    m_rankBadges[std::size_t(m_rowSelection)]->SetTexture(m_rankPictures[std::size_t(entry.unitRange)]);
    // Comes after both the payment and the new rank. SpendOnUpgrades reads the upgrade button
    // afterwards to learn whether this row can rise again.
    UpdateRowButtons(m_rowSelection);
}

void CMenuSingleCustomBattle3::DegradeUnit() {
    if (m_rowSelection < 0 || m_rowSelection >= int(m_purchases.size())) return;
    T_UnitsInfo_Type& entry = m_purchases[std::size_t(m_rowSelection)];
    // Rank 0 has no paid step to give back, and going lower would index the rank pictures with a
    // negative number.
    if (entry.unitRange <= 0) {
        Deactivate(m_degradeButton);
        return;
    }
    // Returns the full price of one step, the same sum UpgradeUnit took, so going up and down
    // again leaves the credits unchanged.
    AddCredits(RankPrice(UnitCost(entry.model)));
    --entry.unitRange;
    m_rankBadges[std::size_t(m_rowSelection)]->SetTexture(m_rankPictures[std::size_t(entry.unitRange)]);
    UpdateRowButtons(m_rowSelection);
}

void CMenuSingleCustomBattle3::RemoveUnit() {
    const int row = m_rowSelection;
    if (row < 0 || row >= int(m_purchases.size()) || (m_heroBattle && row == 0)) return;
    const T_UnitsInfo_Type entry = m_purchases[std::size_t(row)];
    // Exactly what the unit and its ranks cost, never more.
    AddCredits(PaidFor(UnitCost(entry.model), entry.unitRange));
    m_purchases.erase(m_purchases.begin() + row);
    ClearRowSelection();
    const int size = int(m_purchases.size());
    // The units behind the gap have moved up by one, so their rows are repainted and the last one
    // is blanked. Removing row 1 of five repaints rows 1 to 3 from the former 2 to 4, and row 4
    // becomes blank.
    for (int i = row; i < size; ++i) {
        const T_UnitsInfo_Type& moved = m_purchases[std::size_t(i)];
        ShowModelOnRow(i, moved.model);
        m_rankBadges[std::size_t(i)]->SetTexture(m_rankPictures[std::size_t(std::clamp(moved.unitRange, 0, 5))]);
    }
    BlankRow(size);
    m_rowSelection = -1;
}

void CMenuSingleCustomBattle3::ClearUnits() {
    // Keeps the hero's entry in a hero battle, and nothing if the list is empty.
    const std::size_t keep = m_heroBattle ? std::min<std::size_t>(1, m_purchases.size()) : 0;
    m_purchases.erase(m_purchases.begin() + std::ptrdiff_t(keep), m_purchases.end());
    m_rowSelection = -1;
    for (int row = int(keep); row < kRows; ++row) BlankRow(row);
    // The credits are worked out again from the starting sum instead of refunding each unit. With
    // 1000 at the start and a hero who cost 200 with his ranks, 800 remain.
    m_credits = m_initialCredits;
    if (keep == 1) {
        // The kept hero stays paid for, ranks included.
        const T_UnitsInfo_Type& hero = m_purchases.front();
        m_credits -= PaidFor(UnitCost(hero.model), hero.unitRange);
        ShowModelOnRow(0, hero.model);
    }
    // The credits were set directly above, so this call changes nothing but the figure on the
    // screen.
    AddCredits(0);
    Deactivate(m_degradeButton);
    Deactivate(m_upgradeButton);
    Deactivate(m_removeButton);
}

void CMenuSingleCustomBattle3::AutoRecruit() {
    // The selected row's highlight goes; the spending pass moves the selection over the new rows.
    if (m_rowSelection >= 0 && m_rowSelection < int(m_purchases.size())) {
        const int model = m_purchases[std::size_t(m_rowSelection)].model;
        ShowModelOnRow(m_rowSelection, model);
    }
    m_rowSelection = -1;
    TPurchaseList bought;
    // The first row that belongs to this purchase. Units the player already had lie before it, and
    // SpendOnUpgrades does not touch them.
    const int first = int(m_purchases.size());
    // Only the free rows are offered, so the bought units should fit behind the present ones; the
    // check inside the loop holds the limit in any case.
    BuildComputerArmy(m_nation, m_credits, bought, kRows - first);
    for (const T_UnitsInfo_Type& unit : bought) {
        if (int(m_purchases.size()) >= kRows) break;
        const int cost = UnitCost(unit.model);
        const int row = int(m_purchases.size());
        ShowModelOnRow(row, unit.model);
        m_rankBadges[std::size_t(row)]->SetTexture(m_rankPictures[0]);
        m_purchases.emplace_back(m_nation, unit.model, 0);
        AddCredits(-cost);
        if (int(m_purchases.size()) >= kRows || m_credits < cost) Deactivate(m_recruitButton);
    }
    // Runs last because it spends what the new units have left over.
    SpendOnUpgrades(first, int(m_purchases.size()) - first);
    // SpendOnUpgrades leaves m_rowSelection on the last row it looked at; the selection is cleared
    // here because the player did not choose that row.
    if (m_rowSelection >= 0 && m_rowSelection < int(m_purchases.size()))
        Activate(m_rowButtons[std::size_t(m_rowSelection)]);
    m_rowSelection = -1;
    Deactivate(m_degradeButton);
    Deactivate(m_upgradeButton);
    Deactivate(m_removeButton);
}

// Each pass gives a row at most one rank, which spreads the credits over the units. With step
// prices 30 and 20 and 100 credits, the first pass leaves 50, the second raises only the first row
// and leaves 20, and the ranks end at 2 and 1.
void CMenuSingleCustomBattle3::SpendOnUpgrades(int firstRow, int count) {
    const int end = std::min(firstRow + count, int(m_purchases.size()));
    for (bool again = true; again;) {
        again = false;
        for (int row = firstRow; row < end; ++row) {
            m_rowSelection = row;
            // The price must be strictly below the credits, so a sum that matches it exactly is
            // kept, although the player's own button would accept it.
            if (RankPrice(UnitCost(m_purchases[std::size_t(row)].model)) < m_credits) {
                UpgradeUnit();
                // Another pass follows only when an upgrade has just left its row able to rise
                // again. A refused upgrade turns the button off, and ranks end at 5, so the loop
                // comes to an end.
                if (m_upgradeButton->IsEnabled()) again = true;
            }
        }
    }
}

// A negative amount is a payment. Changing the credits here keeps the number and the box together;
// the box may still be null.
void CMenuSingleCustomBattle3::AddCredits(int amount) {
    m_credits += amount;
    if (m_creditsBox) m_creditsBox->SetText(std::to_string(m_credits));
}

bool CMenuSingleCustomBattle3::HasGroundUnit() const {
    for (const T_UnitsInfo_Type& entry : m_purchases) {
        const TF_RTSUnit* unit = UnitRecord(entry.model);
        // Class 2 is the one UnitInfoText describes as aircraft. An army of aircraft alone, or an
        // empty one, therefore does not open the way to the battle.
        if (unit && unit->idclase != 2) return true;
    }
    return false;
}

// ---- Unit data -----------------------------------------------------------------------------

std::string CMenuSingleCustomBattle3::GetAirSupportName(int type) {
    // Type 30 has no entry between 29 and 31 and gives an empty string like every other unlisted
    // type.
    switch (type) {
        case 27: return MenuText(12425);
        case 28: return MenuText(12426);
        case 29: return MenuText(12427);
        case 31: return MenuText(12428);
        default: return std::string();
    }
}

// A negative model or one without a record gives an empty text, which is how ShowUnitInfo clears
// the box when nothing is hovered or selected.
std::string CMenuSingleCustomBattle3::UnitInfoText(int model) const {
    const TF_RTSUnit* unit = model < 0 ? nullptr : UnitRecord(model);
    if (!unit) return std::string();
    int firePower = 0, reload = 0, range = 0;
    // The three figures come from the first weapon only. The list is tested as well as the count
    // because element 0 is read, and a unit without weapon data shows 0 for all three.
    if (unit->narmas > 0 && !unit->idarma.empty()) {
        if (const TF_RTSWeapon* weapon = CFixedDataManager::GetInstancePtr()->GetWeaponData(unit->idarma[0])) {
            firePower = int(unit->bonuspotenciadisparo + weapon->potenciadisparo);
            reload = weapon->timerecarga;
            range = int(weapon->maxalcancedisparo);
        }
    }
    const int cost = unit->value;
    std::ostringstream text;
    // The name of a model is the text 1000 above its number: model 12 uses text 1012.
    text << MenuText(model + 1000) << "\n";
    if (unit->idclase == 2) text << MenuText(11104) << ": " << AircraftKindText(unit->idtipo) << "\n\n";
    text << MenuText(11624) << cost << "\n" << MenuText(11623) << RankPrice(cost) << "\n\n";
    text << MenuText(11102) << ": " << int(unit->velmax) << "\n";
    text << MenuText(11101) << ": " << int(unit->blindaje) << "\n";
    text << MenuText(11622) << firePower << "\n";
    text << MenuText(11618) << reload << "\n";
    text << MenuText(11619) << range << "\n";
    return text.str();
}

void CMenuSingleCustomBattle3::ShowUnitInfo(int model) {
    if (!m_infoBox) return;
    // The text depends on the model alone: building and wrapping it again every frame cost most
    // of the screen's frame for nothing.
    if (model == m_shownModel) return;
    // Build and Release reset this value. Without that, a newly created box would stay empty when
    // the first model shown is the one remembered from before.
    m_shownModel = model;
    m_infoBox->SetText(UnitInfoText(model));
}

void CMenuSingleCustomBattle3::ShowMessage(int textId, const ClickAction& onClose) {
    if (!m_messageWindow) return;
    // The action is replaced on every opening, with one that does nothing if none is given.
    // Otherwise a plain message could still carry the OnBack of an earlier one.
    m_messageWindow->SetButtonCallback(0, onClose ? onClose : ClickAction([] {}));
    m_messageWindow->Open(MenuText(textId), 1);
}

// ---- The frame -----------------------------------------------------------------------------

void CMenuSingleCustomBattle3::Update() {
    // The mouse is offered in order: the open message, the info box, a right click on the rows,
    // and then the ordinary controls. Whoever takes it ends the frame's work, so the hovered unit
    // and the forward button are not refreshed in that frame.
    if (MouseToCheckedElement(m_messageWindow)) return;
    float x = 0.0f, y = 0.0f;
    GetMousePixels(x, y);
    if (MouseToDraggableElement(m_infoBox)) return;
    if (m_infoBox && m_infoBox->OnMouseMove(x, y)) {
        UpdateGameTimer();
        return;
    }
    // A right click goes to the rows alone, and the first one that accepts it ends the search.
    if (GetMenuMouse().rightReleased) {
        for (CMenuButton* row : m_rowButtons)
            if (row->OnSecondClick(x, y)) break;
        UpdateGameTimer();
        return;
    }
    IScreen::Update();
    // A click may have left the screen and released it.
    if (!IsBuilt()) return;

    // The info box follows the shop slot under the mouse, then the row under it, then the selected
    // slot and last the selected row. If none applies, the value stays -1 and the box is emptied.
    int hovered = -1;
    for (int slot = 0; slot < int(m_shopButtons.size()) && hovered < 0; ++slot) {
        const CMenuButton* button = m_shopButtons[std::size_t(slot)];
        if (button->IsEnabled() && button->GetSprite().IsInside(int(x), int(y))) hovered = ModelOfShopSlot(slot);
    }
    for (int row = 0; row < int(m_rowButtons.size()) && hovered < 0; ++row) {
        const CMenuButton* button = m_rowButtons[std::size_t(row)];
        if (row < int(m_purchases.size()) && button->IsEnabled() && button->GetSprite().IsInside(int(x), int(y)))
            hovered = m_purchases[std::size_t(row)].model;
    }
    if (hovered < 0) {
        if (m_shopSelection >= 0) {
            hovered = ModelOfShopSlot(m_shopSelection);
        } else if (m_rowSelection >= 0 && m_rowSelection < int(m_purchases.size())) {
            hovered = m_purchases[std::size_t(m_rowSelection)].model;
        }
    }
    ShowUnitInfo(hovered);

    // Worked out again here because purchases, removals and clearing all change the answer. The
    // button is touched only when its state differs from the result.
    m_canStart = m_setupValid && HasGroundUnit();
    if (m_canStart && !m_forwardButton->IsEnabled()) {
        Activate(m_forwardButton);
    } else if (!m_canStart && m_forwardButton->IsEnabled()) {
        Deactivate(m_forwardButton);
    }
}

// The order decides what covers what: the controls with the unit cards first, the map, hero and
// rank badges over them, and the message window on top.
void CMenuSingleCustomBattle3::Draw() {
    BeginMenuFrame();
    IScreen::Draw();
    IMenuCanvas& canvas = Canvas();
    // The map sprite has no picture when LoadResources had no three-digit map number to load, so
    // the texture is checked as well as the sprite.
    if (m_mapSprite && m_mapSprite->GetTexture()) canvas.DrawSprite(*m_mapSprite, nullptr);
    if (m_heroSprite && m_heroSprite->GetTexture()) canvas.DrawSprite(*m_heroSprite, nullptr);
    // Rank 0 carries the blank plate, which would hide the unit's card: no badge is drawn for it.
    const CTexture* blank = m_rankPictures.empty() ? nullptr : m_rankPictures[0].Get();
    for (C_Sprite2D* badge : m_rankBadges)
        if (badge->GetTexture() && badge->GetTexture() != blank) canvas.DrawSprite(*badge, nullptr);
    DrawWindows();
    EndMenuFrame();
}

void CMenuSingleCustomBattle3::DrawWindows() {
    // Over the badges.
    if (m_messageWindow && m_messageWindow->IsOpen()) m_messageWindow->Draw();
}

void CMenuSingleCustomBattle3::OnLeave() {
    // The next screen starts the menu video again.
    MenuVideo().name.clear();
    IScreen::OnLeave();
}

void CMenuSingleCustomBattle3::OnBack() {
    // This method is also the action of the message's own button, so the window is reset before
    // the screen changes.
    if (m_messageWindow) m_messageWindow->ResetState();
    ChangeScreen(m_previousName);
}

// ---- Hand-over -----------------------------------------------------------------------------

void CMenuSingleCustomBattle3::StartBattle() {
    // Without a usable first player there is no army to hand over; the message's button leads back
    // to the previous screen.
    if (!m_setupValid) {
        ShowMessage(kNoPlayersText, [this] { OnBack(); });
        return;
    }
    TPurchaseList computer;
    // The configuration and the screen change only after the file has been written, so a failed
    // write leaves the player here with his army.
    if (!WriteBattleSetup(kRows, computer)) {
        ShowMessage(kWriteFailedText);
        return;
    }
    C_Config& config = *C_Config::GetInstancePtr();
    config.INTERFACE_MODE = 1;
    config.SetUseMenuWeather(true);
    ChangeScreen("GAME_RTS");
}

bool CMenuSingleCustomBattle3::WriteBattleSetup(int otherMaximum, TPurchaseList& others) {
    // Bought afresh at every start, apart from the own army, so a failed or cancelled start
    // leaves the player's units as they were.
    others.clear();
    // Starts at 1 because player 0 is the one who bought on this screen. Each other player gets an
    // army from his own faction and credits, with at most otherMaximum units.
    for (std::size_t i = 1; i < m_setup.players.size(); ++i) {
        const RTSInfoToLoadManager::T_PlayerInfo_Type& player = m_setup.players[i];
        TPurchaseList army;
        BuildComputerArmy(player.faction, player.credits, army, otherMaximum);
        others.insert(others.end(), army.begin(), army.end());
    }
    // Works on a copy, so m_purchases keeps only the player's own units. They come first in the
    // saved list, followed by the other armies in player order.
    TPurchaseList all = m_purchases;
    all.insert(all.end(), others.begin(), others.end());
    C_Log* log = C_Log::GetInstancePtr();
    for (const T_UnitsInfo_Type& unit : all)
        log->LogNormal(LOG_OUT_FILE, "Comprada unidad faction %d, model %d, unitRange %d", unit.faction, unit.model,
                       unit.unitRange);
    m_setup.SetUnits(all.begin(), all.end());

    RTSInfoToLoadManager::CRTSInfoToLoadManager writer(nullptr);
    writer.GetInfo() = m_setup;
    if (writer.Save(RTSInfoToLoadManager::kBattleInfoFile)) return true;
    ZR_LOG(LOG_LEVEL_ERROR, "CMenuSingleCustomBattle3::StartBattle", "The battle set-up \"%s\" could not be written",
           RTSInfoToLoadManager::kBattleInfoFile);
    // After a failed save the set-up goes back to the player's own units, without the armies
    // bought for this attempt.
    m_setup.SetUnits(m_purchases.begin(), m_purchases.end());
    return false;
}

}  // namespace GameMenu
