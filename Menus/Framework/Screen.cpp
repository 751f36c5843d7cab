/*
 * Carries a menu screen from its first entry, which builds it, through per-frame updating and
 * drawing to its release. The background video is one object shared by the screens: its stored
 * name tells an entering screen whether the right film already plays, while each screen's own
 * video index tells whether that screen started one. Widgets sit in a list that is drawn front to
 * back and offered the mouse back to front, so the widget drawn on top is asked first. Helpers
 * that act on another screen look it up by name through the manager.
 */
#include "Menus/Framework/Screen.h"

#include <algorithm>

#include "Config/Config.h"
#include "Menus/Framework/MenuToolTip.h"
#include "Services/GameTimer.h"

namespace GameMenu {

namespace {

constexpr int kVideoTextureWidth = 1024;
constexpr int kVideoTextureHeight = 512;

}  // namespace

IScreen::IScreen(const std::string& name, IScreenManager* manager) : m_name(name), m_manager(manager) {
    MenuVideo().texture = nullptr;
}

// Unlike Release, this also tears down the shared video, whichever screen started it.
IScreen::~IScreen() {
    m_backgroundSprite.Release();
    m_background = nullptr;
    SharedMenuVideo& video = MenuVideo();
    video.sprite.Release();
    video.texture = nullptr;
    Media().DeleteVideo(0);
    DeleteElements();
    m_titleFont = nullptr;
}

// The list keeps its length until the loop ends, so code reached from a destructor can meet null
// slots; the other loops over the list test for them.
void IScreen::DeleteElements() {
    // A slot is emptied before its element goes, so that nothing reached from a destructor finds it.
    for (Element*& element : m_elements) {
        Element* doomed = element;
        element = nullptr;
        delete doomed;
    }
    m_elements.clear();
}

// Puts the screen back to unbuilt: with the flag down and the index at -1, the next
// EnterWithBackground runs Build again. The shared video is left alone.
void IScreen::Release() {
    m_activeFlag = false;
    m_backgroundSprite.Release();
    m_background = nullptr;
    DeleteElements();
    m_titleFont = nullptr;
    m_videoIndex = -1;
}

bool IScreen::OnEnter() {
    return EnterWithBackground("MainMenu\\Textures\\MainMenu_Background2.tga", "Videos\\Menu_001.bik");
}

void IScreen::OnLeave() {
    // With the name emptied, the next screen to compare it finds no match and restarts the video.
    if (m_releasePending) MenuVideo().name.clear();
}

bool IScreen::EnterWithBackground(const char* picture, const char* video) {
    SharedMenuVideo& shared = MenuVideo();
    // This screen has started a video before: only the film is checked, and Build is not run
    // again.
    if (m_videoIndex != -1) {
        if (!shared.name.empty() && shared.name == video) return true;
        RestartBackgroundVideo(video);
        return true;
    }
    if (m_activeFlag) return true;
    m_releasePending = false;
    // The flag stays false while Build runs, so BuiltScreen does not find this screen until Build
    // has returned true.
    m_activeFlag = Build();
    // A background may already be there, for instance when Build called RestoreBackground; it is
    // then kept.
    if (!m_background) {
        m_background = LoadPackedTexture(picture, 8);
        InitMenuSprite(m_backgroundSprite, m_background, 1.0f, 1.0f, 0.0f, 0.0f, 0);
        // The film plays on without a jump, and the index stays -1 because this screen did not
        // start it.
        if (shared.name == video) return true;
        RestartBackgroundVideo(video);
        return m_activeFlag;
    }
    return m_activeFlag;
}

void IScreen::RestoreBackground(const char* picture, const char* video) {
    m_backgroundSprite.Release();
    m_background = LoadPackedTexture(picture, 8);
    InitMenuSprite(m_backgroundSprite, m_background, 1.0f, 1.0f, 0.0f, 0.0f, 0);
    RestartBackgroundVideo(video);
}

void IScreen::RestartBackgroundVideo(const char* video) {
    SharedMenuVideo& shared = MenuVideo();
    IMenuMedia& media = Media();
    // The video goes first: it was given a raw pointer to the texture that is dropped below.
    media.DeleteVideo(0);
    shared.sprite.Release();
    shared.texture = nullptr;
    TextureDesc desc;
    desc.kind = 1;
    desc.width = kVideoTextureWidth;
    desc.height = kVideoTextureHeight;
    desc.format = D3DFMT_A8R8G8B8;
    desc.levels = 1;
    desc.pool = D3DPOOL_MANAGED;  // the video locks it every frame
    shared.texture = CTexture::CreateTexture(desc, nullptr);
    InitMenuSprite(shared.sprite, shared.texture, 1.0f, 0.5f, 0.0f, kVideoBandY, 0);
    m_videoIndex = media.AddVideo(video, shared.texture.Get(), true);
    // A video smaller than the texture fills its top-left corner: the band shows just that part.
    int width = 0, height = 0;
    // A video of 800 x 256 gives the corner 0.78125, 0.5; a larger one is capped at 1. If the size
    // is not known, the coordinates stay as InitMenuSprite left them.
    if (m_videoIndex >= 0 && media.GetVideoSize(m_videoIndex, width, height) && width > 0 && height > 0)
        shared.sprite.SetTextureCoords(0.0f, 0.0f, std::min(1.0f, float(width) / float(kVideoTextureWidth)),
                                       std::min(1.0f, float(height) / float(kVideoTextureHeight)));
    shared.name = video;
}

void IScreen::OfferMouseToElements() {
    float x = 0.0f, y = 0.0f;
    GetMousePixels(x, y);
    const bool click = GetMenuMouse().leftReleased;
    // By index: an action may change the list (an element moved to the end, the screen released).
    for (std::size_t i = m_elements.size(); i-- > 0;) {
        // The bound is checked again because the list may have shrunk: if the action at index 3
        // empties it, indices 2 to 0 are skipped. An element that moves itself to the end costs no
        // other its turn, as those behind it were already served.
        if (i >= m_elements.size()) continue;
        Element* element = m_elements[i];
        if (!element) continue;
        if (click) {
            element->OnClick(x, y);
        } else {
            element->OnMouseMove(x, y);
        }
    }
}

void IScreen::Update() {
    UpdateGameTimer();
    OfferMouseToElements();
    RunControlTick();
}

void IScreen::Draw() {
    IMenuCanvas& canvas = Canvas();
    // Mode 0 leaves out the picture and the video; title, widgets and tool-tip are still drawn.
    if (C_Config::GetInstancePtr()->INTERFACE_MODE != 0) {
        if (m_backgroundSprite.GetTexture()) canvas.DrawSprite(m_backgroundSprite, nullptr);
        SharedMenuVideo& shared = MenuVideo();
        if (shared.sprite.GetTexture()) canvas.DrawSprite(shared.sprite, nullptr);
    }
    if (m_titleFont) canvas.DrawText(m_title.c_str(), m_titleX, m_titleY, kTitleColour, m_titleFont.Get());
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        if (m_elements[i]) m_elements[i]->Draw();
    }
    // Drawn last so that no widget covers it.
    if (CMenuToolTip* tip = CMenuToolTip::GetInstance()) tip->Draw();
}

bool IScreen::OnChar(const char* /*text*/) { return false; }

bool IScreen::OnKeyPressed(const char* key) {
    // 27 is the Escape character in ASCII. A null or empty key falls through to false.
    if (key && static_cast<unsigned char>(key[0]) == 27) {
        OnBack();
        return true;
    }
    return false;
}

bool IScreen::HasActiveElement() {
    for (std::size_t i = m_elements.size(); i-- > 0;) {
        if (m_elements[i] && m_elements[i]->IsActive()) return true;
    }
    return false;
}

void IScreen::ClearFocus() {
    for (std::size_t i = m_elements.size(); i-- > 0;) {
        if (m_elements[i]) m_elements[i]->ClearActive();
    }
}

// With A, B, C in the list, passing B gives A, C, B. A pointer that is not in the list changes
// nothing.
void IScreen::RemoveElement(Element* element) {
    if (!element) return;
    const std::size_t count = m_elements.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (m_elements[i] != element) continue;
        m_elements.erase(m_elements.begin() + std::ptrdiff_t(i));
        m_elements.push_back(element);
        // The element now sits at the end: nothing after the old slot is skipped.
        break;
    }
}

// Gives null without a manager, for an unknown name and for a screen not built yet, so the helpers
// below quietly do nothing in those cases. The screen need not be the current one.
IScreen* IScreen::BuiltScreen(const std::string& name) {
    IScreen* screen = m_manager ? m_manager->GetScreen(name) : nullptr;
    return screen && screen->IsActiveFlag() ? screen : nullptr;
}

void IScreen::ApplyScreen(const std::string& name) {
    if (IScreen* screen = BuiltScreen(name)) screen->ApplyChanges();
}

bool IScreen::ScreenHasActiveElement(const std::string& name) {
    IScreen* screen = BuiltScreen(name);
    return screen && screen->HasActiveElement();
}

void IScreen::PopulateScreen(const std::string& name) {
    if (IScreen* screen = BuiltScreen(name)) screen->Populate();
}

void IScreen::EnableApplyOfScreen(const std::string& name) {
    if (IScreen* screen = BuiltScreen(name)) screen->EnableApply();
}

void IScreen::DisableApplyOfScreen(const std::string& name) {
    if (IScreen* screen = BuiltScreen(name)) screen->DisableApply();
}

void IScreen::ClearScreenFocus(const std::string& name) {
    if (IScreen* screen = BuiltScreen(name)) screen->ClearFocus();
}

}  // namespace GameMenu
