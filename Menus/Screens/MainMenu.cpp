/*
 * Runs the main menu: rows of buttons leading to other screens, a continue action, an exit button
 * and a modal quit question. OnEnter first looks for a saved game already named in the
 * configuration and, if there is one, passes straight on to the campaign; otherwise it checks the
 * display modes, starts the background and refreshes the two save-dependent buttons. Build makes
 * the elements and starts the music. ContinueLatestSave and LoadPendingGame both load a game's
 * settings into the shared C_Config before changing to "GAME_MGR".
 */
#include "Menus/Screens/MainMenu.h"

#include "Comun/SaveGameFiles.h"
#include "Comun/SaveGamesDirectory.h"
#include "Config/Config.h"
#include "Engine/Render/Video.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Services/GameTimer.h"

namespace GameMenu {

namespace {

constexpr int kQuitQuestionId = 11511;
constexpr int kVersionFontSize = 20;  // x back-buffer height / 1024
constexpr float kVersionMargin = 10.0f;
constexpr float kExitButtonWidth = 0.1875f;
// The quit question's yes and no buttons; the window lays them out in its own row.
constexpr float kAnswerWidth = 0.0439453125f;
constexpr float kAnswerHeight = 0.05859375f;

struct MenuRow {
    int textId;
    int toolTipId;
    const char* screen;  // null: the continue action
};
// The eight rows, top to bottom; the last leads to the games over a direct connection.
constexpr MenuRow kRows[] = {
    {11520, 21700, "SinglePlayer"}, {11521, 21701, nullptr},        {11522, 21702, "LoadCampaign"},
    {11523, 21703, "Login"},        {11384, 21704, "MenuTutorials"}, {11524, 21705, "Settings"},
    {11525, 21706, "MenuCredits"},  {11527, 21708, "Multiplayer"},
};
// Positions in kRows, by which Build finds the two buttons whose state depends on the saved games.
// Reordering the table means changing these too.
constexpr int kContinueRow = 1;
constexpr int kLoadRow = 2;

}  // namespace

bool ContinueLatestSave(IScreenManager* manager) {
    // The newest saved game whatever its name: with an automatic save present (the only case the
    // button is usable) that is the last game played.
    std::string name;
    {
        // The directory object lives only in this block; the name is copied out, so nothing refers
        // to the listing afterwards.
        const CSaveGamesDirectory list(CMainMenu::kSaveFolder);
        name = list.GetNewestName();
    }
    if (name.empty()) {
        MenuLog("GameMenu::ContinueLatestSave", "No saved game left in \"%s\"", CMainMenu::kSaveFolder);
        return false;
    }
    C_Config* config = C_Config::GetInstancePtr();
    // A refused record is logged by the loader and leaves the current settings; the campaign
    // start still judges the game itself.
    LoadSaveGameConfig(SaveGamePath(CMainMenu::kSaveFolder, name, ".cfg"), *config, nullptr);
    // Set after the settings record is loaded, so this path and the mode below stand whatever the
    // record contained. A non-empty path also makes CMainMenu::OnEnter skip the menu.
    config->savedGameName = SaveGamePath(CMainMenu::kSaveFolder, name, ".sav");
    config->INTERFACE_MODE = 0;
    // The next visit of the menus starts its video again.
    MenuVideo().name.clear();
    if (manager) manager->ChangeScreen("GAME_MGR");
    return true;
}

CMainMenu::CMainMenu(IScreenManager* manager) : IScreen("MainMenu", manager) {}

CMainMenu::~CMainMenu() {
    CMainMenu::Release();
    m_versionFont = nullptr;
    m_versionText.clear();
}

void CMainMenu::Release() {
    for (TRefPtr<CTexture>* texture :
         {&m_buttonTexture, &m_buttonHoveredTexture, &m_exitTexture, &m_exitHoveredTexture, &m_windowTexture,
          &m_backdropTexture, &m_yesTexture, &m_yesHoveredTexture, &m_noTexture, &m_noHoveredTexture})
        *texture = nullptr;
    // The screen lets go of its font before the canvas releases its own, so no handle to a
    // released font stays behind.
    m_versionFont = nullptr;
    Canvas().ReleaseFonts();
    Media().StopMusic();
    m_quitWindow = nullptr;
    m_continueButton = nullptr;
    m_loadButton = nullptr;
    IScreen::Release();
}

bool CMainMenu::OnEnter() {
    // While savedGameName is filled, entering this screen ends in the campaign without a
    // background or buttons being prepared. It has to be empty for the menu to show.
    if (!C_Config::GetInstancePtr()->savedGameName.empty()) {
        LoadPendingGame();
        return true;
    }
    CheckScreenModes();
    const bool entered = EnterWithBackground(kBackground, kVideo);
    // Done on each ordinary entry and not in Build, because games may have been saved or deleted
    // since the menu was last shown.
    RefreshSaveGameButtons();
    return entered;
}

// Differs from ContinueLatestSave in that the game is already chosen: only its settings path is
// derived from savedGameName, which stays as it is.
void CMainMenu::LoadPendingGame() {
    C_Config* config = C_Config::GetInstancePtr();
    LoadSaveGameConfig(SaveGameConfigPathFor(config->savedGameName), *config, nullptr);
    config->INTERFACE_MODE = 0;
    ChangeScreen("GAME_MGR");
}

void CMainMenu::CheckScreenModes() {
    C_Config* config = C_Config::GetInstancePtr();
    if (!config->FULL_SCREEN) return;
    C_Video* video = C_Video::PeekInstance();
    if (!video) return;
    // Pointers into the configuration let one loop check and correct the three resolutions in
    // place.
    struct ModePair {
        const char* key;
        std::int32_t* width;
        std::int32_t* height;
        bool customQuality;  // replacing it makes the quality preset custom
    } const pairs[] = {
        {"RESX", &config->RESX, &config->RESY, false},
        {"RTS_RESX", &config->RTS_RESX, &config->RTS_RESY, true},
        {"MAN_RESX", &config->MAN_RESX, &config->MAN_RESY, true},
    };
    bool changed = false;
    for (const ModePair& pair : pairs) {
        D3DDISPLAYMODE mode{UINT(*pair.width), UINT(*pair.height), 0, D3DFMT_X8R8G8B8};
        // A refused mode comes back holding the proposed replacement, which is why the size is
        // compared with the configured one next. If 1920 x 1080 is refused and mode returns as
        // 1280 x 1024, the pair becomes 1280 x 1024.
        if (video->CheckDisplayMode(mode)) continue;
        // A display that lists no mode proposes none: the configuration stays as it is.
        if (mode.Width == UINT(*pair.width) && mode.Height == UINT(*pair.height)) continue;
        MenuLog("GameMenu::CMainMenu::CheckScreenModes", "%s %d x %d is not a mode of the display; %u x %u instead",
                pair.key, *pair.width, *pair.height, mode.Width, mode.Height);
        *pair.width = std::int32_t(mode.Width);
        *pair.height = std::int32_t(mode.Height);
        // Zero is the value for which Build loads no quality preset, so a preset does not replace
        // the size just corrected.
        if (pair.customQuality) config->CALIDAD_GRAFICA_GENERAL = 0;
        changed = true;
    }
    if (!changed) return;
    if (!config->SaveVideoGeneralConfig() || !config->SaveVideoScreenConfig())
        MenuLog("GameMenu::CMainMenu::CheckScreenModes", "The screen modes could not be written to \"%s\"",
                config->GetFileName().c_str());
}

bool CMainMenu::Build() {
    C_Config* config = C_Config::GetInstancePtr();
    IMenuMedia& media = Media();
    media.SetMusicContext(2);
    media.ChangeMusic(kMusic, true);
    // The general volume is held as a fraction already.
    media.SetVideoVolume(config->VOLUMEN_GENERAL);
    InitGameTimer();
    SetTimeContext(TIME_CONTEXT_MENUS);
    ResetControl();
    config->Ini();
    // Comes after Ini so that the preset's values are the ones that remain. Zero means custom
    // settings, and nothing is loaded over them.
    if (config->CALIDAD_GRAFICA_GENERAL != 0) config->LoadVideoPreset(config->CALIDAD_GRAFICA_GENERAL);

    m_buttonTexture = LoadMenuTexture("buttonBackground.dds");
    m_buttonHoveredTexture = LoadMenuTexture("buttonBackgroundHovered.dds");
    m_exitTexture = LoadMenuTexture("Exitbutton.dds");
    m_exitHoveredTexture = LoadMenuTexture("ExitbuttonHovered.dds");
    m_windowTexture = LoadMenuTexture("confirmationWindowBackground.dds");
    m_backdropTexture = LoadMenuTexture("confirmationWindowScreenBackground.dds");
    m_yesTexture = LoadMenuTexture("buttonYes.dds");
    m_yesHoveredTexture = LoadMenuTexture("buttonYesHovered.dds");
    m_noTexture = LoadMenuTexture("buttonNo.dds");
    m_noHoveredTexture = LoadMenuTexture("buttonNoHovered.dds");

    InitLayout();
    for (int row = 0; row < int(std::size(kRows)); ++row) {
        const MenuRow& r = kRows[row];
        ClickAction click;
        if (r.screen) {
            const std::string name = r.screen;
            // The action keeps its own string, since the loop's locals are gone by the time the
            // button is clicked.
            click = [this, name] { ChangeScreen(name); };
        } else {
            click = [this] { OnContinue(); };
        }
        CMenuButton* button = AddMenuButton(m_buttonTexture, m_buttonHoveredTexture, r.textId, click, r.toolTipId);
        if (row == kContinueRow) m_continueButton = button;
        if (row == kLoadRow) m_loadButton = button;
    }
    AddExitButton(m_exitTexture, m_exitHoveredTexture, 11526, [this] { OnBack(); }, 21707);

    m_versionText = "Version V1.0";
    // The size follows the back buffer: at a height of 768 it is 768 * 20 / 1024 = 15.
    m_versionFont = Canvas().GetFont("Verdana", BackBufferH() * kVersionFontSize / 1024, 1);
    // Right-aligned with a margin: a text 100 pixels wide on a back buffer of 1024 starts at 1024
    // - 100 - 10 = 914.
    m_versionX = float(BackBufferW()) - float(Canvas().GetTextWidth(m_versionText.c_str(), m_versionFont.Get())) -
                 kVersionMargin;
    m_versionY = 0.0f;

    // Built last, so that it is drawn over everything else.
    CMenuButton* yes = new CMenuButton(m_yesTexture, m_yesHoveredTexture, "", 0.4f, 0.4f, [] { RequestQuit(); },
                                       kAnswerWidth, kAnswerHeight, 0);
    CMenuButton* no = new CMenuButton(m_noTexture, m_noHoveredTexture, "", 0.4f, 0.041666668f + 0.43f, ClickAction(),
                                      kAnswerWidth, kAnswerHeight, 0);
    m_quitWindow = AddConfirmationWindow(m_windowTexture, m_backdropTexture, {yes, no}, MenuText(kQuitQuestionId));
    // The buttons belong to the window only if it was made; on failure they are deleted here. The
    // other methods test m_quitWindow for null and then open no question.
    if (!m_quitWindow) {
        MenuLog("GameMenu::CMainMenu::Build", "The quit question could not be made");
        delete yes;
        delete no;
    }
    return true;
}

CMenuButton* CMainMenu::AddExitButton(TRefPtr<CTexture> normal, TRefPtr<CTexture> hovered, int textId,
                                      const ClickAction& click, int toolTipId) {
    // Centres the button across the screen: 0.40625 plus half of kExitButtonWidth, 0.09375, is
    // 0.5. Changing the width means changing this start too.
    SetLayoutCursor(0.40625f, 0.79f);
    return AddElement(new CMenuButton(std::move(normal), std::move(hovered), MenuText(textId), m_layoutX, m_layoutY,
                                      click, kExitButtonWidth, kButtonHeight, toolTipId));
}

void CMainMenu::RefreshSaveGameButtons() {
    CreateFolder(kSaveFolder);
    const CSaveGamesDirectory list(kSaveFolder);
    bool autoSave = false;
    for (const SavedGameEntry* entry : list) autoSave = autoSave || entry->name == kAutoSaveName;
    if (m_continueButton) {
        // Reset first, so that a button enabled on an earlier entry does not stay usable after the
        // automatic save has gone.
        m_continueButton->ResetState();
        if (autoSave) m_continueButton->Enable();
    }
    if (m_loadButton) {
        if (list.IsEmpty()) {
            m_loadButton->ResetState();
        } else {
            m_loadButton->Enable();
        }
    }
}

void CMainMenu::OnContinue() {
    // The folder may have been emptied since the entry: the buttons then show what is left.
    if (!ContinueLatestSave(GetManager())) RefreshSaveGameButtons();
}

bool CMainMenu::IsQuitWindowOpen() const { return m_quitWindow && m_quitWindow->IsOpen(); }

void CMainMenu::AskQuit() {
    if (m_quitWindow) m_quitWindow->Open("", -1);
}

// Works as a toggle shared by Escape and the exit button: the first call opens the question, and a
// second while it is open withdraws it without quitting.
void CMainMenu::OnBack() {
    if (!m_quitWindow) return;
    if (IsQuitWindowOpen()) {
        m_quitWindow->ResetState();
    } else {
        AskQuit();
    }
}

void CMainMenu::Update() {
    if (!IsQuitWindowOpen()) {
        IScreen::Update();
        return;
    }
    // The question is modal: it alone gets the mouse, and the control tick waits.
    float x = 0.0f, y = 0.0f;
    GetMousePixels(x, y);
    if (GetMenuMouse().leftReleased) {
        m_quitWindow->OnClick(x, y);
    } else {
        m_quitWindow->OnMouseMove(x, y);
    }
    UpdateGameTimer();
}

void CMainMenu::Draw() {
    BeginMenuFrame();
    IScreen::Draw();
    // Over everything, the tool-tip included.
    if (m_versionFont)
        Canvas().DrawText(m_versionText.c_str(), m_versionX, m_versionY, kVersionColour, m_versionFont.Get());
    EndMenuFrame();
}

}  // namespace GameMenu
