/*
 * Runs a page whose contents move behind a fixed window. Build loads the bar's pictures, resets
 * the layout and creates the bar; subclasses add their elements after that. In each Update either
 * the bar takes the mouse and ApplyScroll moves the elements, or the base screen handles the
 * input. Draw clips only the elements, and the bar is owned here, apart from the element list.
 */
#include "Menus/Framework/ScrolledScreen.h"

#include "Menus/Framework/MenuScroll.h"
#include "Services/GameTimer.h"

namespace GameMenu {

namespace {

const char* const kScrollPictures[] = {
    "scrollVertical.dds",  "scrollVerticalHovered.dds",  "scrollUpArrow.dds", "scrollUpArrowHovered.dds",
    "scrollDownArrow.dds", "scrollDownArrowHovered.dds", "scrollMarkerV.dds", "scrollMarkerHoveredV.dds",
};
constexpr int kScrollMaximum = 30;
constexpr float kScrollX = 0.7f;
constexpr float kScrollLabelWidth = 0.13671875f;

}  // namespace

CScrolledScreen::CScrolledScreen(const std::string& name, IScreenManager* manager) : IScreen(name, manager) {
    const float w = float(ViewportW()), h = float(ViewportH());
    // The cast drops the fraction: a viewport height of 720 gives 720 * 0.27 = 194.4, so y is 194.
    // The rectangle is computed once, so a later change of viewport does not reach m_clip.
    m_clip.x = int(w * kWindowX);
    m_clip.y = int(h * kWindowY);
    m_clip.width = int(w * kWindowWidth);
    m_clip.height = int(h * kWindowHeight);
}

CScrolledScreen::~CScrolledScreen() {
    DeleteScroll();
    m_scrollTextures.clear();
}

void CScrolledScreen::DeleteScroll() {
    delete m_scroll;
    // Nulling lets Release, a repeated Build and the destructor all come through here without
    // deleting twice.
    m_scroll = nullptr;
}

void CScrolledScreen::Release() {
    DeleteScroll();
    m_scrollTextures.clear();
    IScreen::Release();
}

bool CScrolledScreen::Build() {
    InitGameTimer();
    SetTimeContext(TIME_CONTEXT_MENUS);
    // Without this a second Build would append eight more pictures to the old ones.
    m_scrollTextures.clear();
    for (const char* picture : kScrollPictures) m_scrollTextures.push_back(LoadMenuTexture(picture));
    InitLayout();
    DeleteScroll();
    m_scroll = CreateScroll(m_scrollTextures, kScrollMaximum, kScrollX, kWindowY);
    return true;
}

void CScrolledScreen::InitLayout() {
    IScreen::InitLayout();
    m_layoutY = kFirstRowY;
}

CMenuScroll* CScrolledScreen::CreateScroll(const TextureList& eight, int maximum, float x, float y) {
    return new CMenuScroll(1, eight, maximum, x, y, nullptr, nullptr, std::string(), kScrollLabelWidth, 0);
}

void CScrolledScreen::ApplyScroll() {
    if (!m_scroll || m_scroll->GetLastStep() == 0) return;
    // A last step of 3 moves each element by 3 * 0.01 = 0.03 of the screen height.
    const float dy = float(m_scroll->GetLastStep()) * kStep;
    const std::vector<Element*>& elements = GetElements();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (elements[i]) elements[i]->ScrollBy(dy);
    }
}

void CScrolledScreen::Update() {
    if (!m_scroll) {
        IScreen::Update();
        return;
    }
    float x = 0.0f, y = 0.0f;
    GetMousePixels(x, y);
    // A drag already under way is served before any press test, and the base update is skipped
    // until it ends.
    if (m_scroll->IsDragging()) {
        m_scroll->Update(x, y);
    } else if (!(GetMenuMouse().leftDown && m_scroll->OnPress(x, y))) {
        // The bar takes presses (a vertical bar refuses clicks): its arrows step and its track drags.
        m_scroll->OnMouseMove(x, y);
        IScreen::Update();
        return;
    }
    ApplyScroll();
    UpdateGameTimer();
}

void CScrolledScreen::Draw() {
    IMenuCanvas& canvas = Canvas();
    // The background and the video band whatever the interface mode. The base keeps its sprite
    // read-only; drawing does not change it.
    C_Sprite2D& background = const_cast<C_Sprite2D&>(GetBackgroundSprite());
    if (background.GetTexture()) canvas.DrawSprite(background, nullptr);
    SharedMenuVideo& video = MenuVideo();
    if (video.sprite.GetTexture()) canvas.DrawSprite(video.sprite, nullptr);
    if (GetTitleFont()) canvas.DrawText(GetTitle().c_str(), GetTitleX(), GetTitleY(), kTitleColour, GetTitleFont());
    canvas.SetScissor(m_clip.x, m_clip.y, m_clip.width, m_clip.height);
    const std::vector<Element*>& elements = GetElements();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (elements[i]) elements[i]->Draw();
    }
    // Before the bar is drawn: it starts at 0.7, just where the window ends (0.2 + 0.5), so the
    // clip would cut it off.
    canvas.DisableScissor();
    if (m_scroll) m_scroll->Draw();
}

}  // namespace GameMenu
