/*
 * Plays one tutorial video with a row of five controls that hides while the mouse rests. OnEnter
 * stops the menu music and rebuilds the whole screen, and Build opens the video named in the
 * configuration into the texture shared by the menus. Update shows or hides the controls and
 * leaves for the tutorial list once the video is no longer playing; the stop button takes the same
 * way out through LeaveVideo. OnLeave brings the menu music back.
 */
#include "Menus/Screens/TutorialPlayScreen.h"

#include "Config/Config.h"
#include "Platform/Win32/Win32.h"

namespace GameMenu {

namespace {

// Each picture is followed by its hovered version, because Build takes the entry after a control's
// own for the hover.
const char* const kTextureNames[] = {
    "Videoplaybutton.dds",    "VideoplaybuttonHovered.dds",   "VideoPausebutton.dds",
    "VideoPausebuttonHovered.dds", "VideoRewindbutton.dds",   "VideoRewindbuttonHovered.dds",
    "VideoStopbutton.dds",    "VideoStopbuttonHovered.dds",   "VideoForwardbutton.dds",
    "VideoForwardbuttonHovered.dds",
};

// Four steps and one button: 4 * 0.046875 + 0.03125 = 0.21875. It must follow any change to the
// step, the button width or the number of controls, or the row is no longer centred.
constexpr float kRowWidth = 0.21875f;
constexpr float kRowY = 0.9541667f;
constexpr float kButtonStep = 0.046875f;
constexpr float kControlWidth = 0.03125f;
constexpr float kControlHeight = 0.041666668f;
// The decoder fills the upper three quarters of the square texture.
constexpr int kVideoTextureSize = 512;
// Of the 512 texel rows, the sprite shows the first 512 * 0.75 = 384.
constexpr float kVideoTexelBottom = 0.75f;

}  // namespace

CMenuTutorialPlay::CMenuTutorialPlay(IScreenManager* manager) : IScreen("TutorialPlay", manager) {}

CMenuTutorialPlay::~CMenuTutorialPlay() {
    DropTextures();
}

void CMenuTutorialPlay::DropTextures() {
    for (TRefPtr<CTexture>& texture : m_textures) texture = nullptr;
    m_pictureSprite.Release();
    m_picture = nullptr;
}

void CMenuTutorialPlay::Release() {
    DropTextures();
    IScreen::Release();
    m_playButton = m_stopButton = m_pauseButton = m_rewindButton = m_forwardButton = nullptr;
    // Only the index is forgotten here; the video slot itself is freed by LeaveVideo or at the
    // start of Build.
    m_videoIndex = -1;
}

bool CMenuTutorialPlay::OnEnter() {
    Media().StopMusic();
    // Everything is made anew on each entry, since the configuration may name another video than
    // last time.
    Release();
    Build();
    return true;
}

void CMenuTutorialPlay::OnLeave() {
    // The menu music loops as the main menu starts it.
    Media().ChangeMusic("menuSoundtrack.bik", true);
}

bool CMenuTutorialPlay::Build() {
    for (int i = 0; i < kTextureCount; ++i) m_textures[i] = LoadMenuTexture(kTextureNames[i]);

    IMenuMedia& media = Media();
    // Freed before the shared texture is replaced below, because a running video writes into the
    // texture it was given.
    media.DeleteVideo(0);

    m_picture = LoadMenuTexture("Alphabutton.dds");
    InitMenuSprite(m_pictureSprite, m_picture, 1.0f, 1.0f, 0.0f, 0.0f, 0);

    SharedMenuVideo& shared = MenuVideo();
    shared.sprite.Release();
    TextureDesc desc;
    desc.width = kVideoTextureSize;
    desc.height = kVideoTextureSize;
    desc.format = D3DFMT_A8R8G8B8;
    desc.levels = 1;
    desc.pool = D3DPOOL_MANAGED;  // the video locks it every frame
    shared.texture = CTexture::CreateTexture(desc, nullptr);
    InitMenuSprite(shared.sprite, shared.texture, 1.0f, 1.0f, 0.0f, 0.0f, 0);
    shared.sprite.SetTextureCoords(0.0f, 0.0f, 1.0f, kVideoTexelBottom);

    const std::string path = "Videos\\" + C_Config::GetInstancePtr()->TutorialVideoName;
    shared.name = path;
    m_videoIndex = media.AddVideo(path.c_str(), shared.texture.Get(), false);
    // A failed open is only logged, and the screen is still built; Update leaves it when the slot
    // is not reported as playing.
    if (m_videoIndex < 0) MenuLog("GameMenu::CMenuTutorialPlay::Build", "Cannot play the tutorial video %s", path.c_str());

    // Ties a button member to its first picture and its click method, so the row's order from left
    // to right is simply the table's order.
    struct Control {
        CMenuButton* CMenuTutorialPlay::*button;
        int texture;
        void (CMenuTutorialPlay::*click)();
    };
    static const Control kRow[] = {
        {&CMenuTutorialPlay::m_rewindButton, kRewind, &CMenuTutorialPlay::OnRewind},
        {&CMenuTutorialPlay::m_playButton, kPlay, &CMenuTutorialPlay::OnPlay},
        {&CMenuTutorialPlay::m_pauseButton, kPause, &CMenuTutorialPlay::OnPause},
        {&CMenuTutorialPlay::m_stopButton, kStop, &CMenuTutorialPlay::OnStop},
        {&CMenuTutorialPlay::m_forwardButton, kForward, &CMenuTutorialPlay::OnForward},
    };
    m_layoutX = CenterPosition(0.0f, 1.0f, kRowWidth);
    m_layoutY = kRowY;
    for (const Control& control : kRow) {
        this->*control.button = AddButtonAtCursor(m_textures[control.texture], m_textures[control.texture + 1], "",
                                                  [this, click = control.click] { (this->*click)(); }, kControlWidth, kControlHeight, 0);
        m_layoutX += kButtonStep;
        // Set again after each button, so the row stays level whatever adding a button does to the
        // cursor.
        m_layoutY = kRowY;
    }
    // The video starts playing: only pause is offered.
    m_playButton->Disable();

    m_controlsShown = true;
    float x = 0.0f, y = 0.0f;
    GetMousePixels(x, y);
    SampleMouse(x, y);
    return true;
}

void CMenuTutorialPlay::SampleMouse(float x, float y) {
    m_lastMouseTime = timeGetTime();
    m_lastMouseX = x;
    m_lastMouseY = y;
}

void CMenuTutorialPlay::Update() {
    float x = 0.0f, y = 0.0f;
    GetMousePixels(x, y);
    const bool moved = x != m_lastMouseX || y != m_lastMouseY;
    if (!m_controlsShown) {
        if (moved) m_controlsShown = true;
        SampleMouse(x, y);
    } else if (timeGetTime() - m_lastMouseTime > kControlsHideDelay) {
        if (!moved) m_controlsShown = false;
        SampleMouse(x, y);
    }

    // A paused video has to count as playing here, or the pause button would close the screen.
    if (!Media().IsPlaying(m_videoIndex)) {
        // This screen is left: its buttons get no mouse this frame.
        LeaveVideo();
        return;
    }
    IScreen::Update();
}

void CMenuTutorialPlay::Draw() {
    BeginMenuFrame();
    IMenuCanvas& canvas = Canvas();
    if (C_Config::GetInstancePtr()->INTERFACE_MODE != 0) {
        if (m_pictureSprite.GetTexture()) canvas.DrawSprite(m_pictureSprite, nullptr);
        SharedMenuVideo& shared = MenuVideo();
        if (shared.sprite.GetTexture()) canvas.DrawSprite(shared.sprite, nullptr);
    }
    if (GetTitleFont()) canvas.DrawText(GetTitle().c_str(), GetTitleX(), GetTitleY(), kTitleColour, GetTitleFont());
    // The elements are drawn here and not through IScreen::Draw, so that the controls can be left
    // out while the title and video remain.
    if (m_controlsShown) {
        const std::vector<Element*>& elements = GetElements();
        for (std::size_t i = 0; i < elements.size(); ++i)
            if (elements[i]) elements[i]->Draw();
    }
    EndMenuFrame();
}

void CMenuTutorialPlay::OnBack() { ChangeScreen("MenuTutorials"); }

void CMenuTutorialPlay::LeaveVideo() {
    // The slot is forgotten once freed: it is the menus' background slot, soon reused by the list.
    if (m_videoIndex >= 0) Media().DeleteVideo(m_videoIndex);
    m_videoIndex = -1;
    ChangeScreen("MenuTutorials");
}

void CMenuTutorialPlay::OnRewind() { Media().SkipBack(m_videoIndex); }

// Mirrors OnPause: of play and pause, the one just used is disabled and the other enabled, so only
// the change that makes sense is on offer.
void CMenuTutorialPlay::OnPlay() {
    m_stopButton->Enable();
    m_pauseButton->Enable();
    Media().ResumeVideo(m_videoIndex);
    m_playButton->Disable();
}

void CMenuTutorialPlay::OnPause() {
    m_playButton->Enable();
    m_stopButton->Enable();
    Media().PauseVideo(m_videoIndex);
    m_pauseButton->Disable();
}

void CMenuTutorialPlay::OnStop() { LeaveVideo(); }

void CMenuTutorialPlay::OnForward() { Media().SkipForward(m_videoIndex); }

}  // namespace GameMenu
