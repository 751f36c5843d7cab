/*
 * Decides when the hint appears and where it is drawn. Elements report hovering through Show,
 * whose first call starts a clock; a later call past the delay takes over the text and makes the
 * box visible. Draw then moves the box to the pointer each frame, and Hide or HideAll returns it
 * to the waiting state.
 */
#include "Menus/Framework/MenuToolTip.h"

#include <new>

#include "Config/Config.h"
#include "Services/GameTimer.h"

namespace GameMenu {

namespace {

CMenuToolTip* g_toolTip = nullptr;

std::uint32_t Now() { return std::uint32_t(GetContextTime(TIME_CONTEXT_MENUS)); }

}  // namespace

// Returns null if the allocation fails, and tries again on the next call. After ReleaseInstance
// the next call builds a new instance.
CMenuToolTip* CMenuToolTip::GetInstance() {
    if (!g_toolTip) g_toolTip = new (std::nothrow) CMenuToolTip();
    return g_toolTip;
}

bool CMenuToolTip::IsCreated() { return g_toolTip != nullptr; }

void CMenuToolTip::ReleaseInstance() {
    CMenuToolTip* tip = g_toolTip;
    g_toolTip = nullptr;
    delete tip;
}

CMenuToolTip::CMenuToolTip() {
    m_texture = LoadPackedTexture(kPicture, 1);
    m_font = Canvas().GetFont("Verdana", kFontHeight, S3D::TEXTFONT_BOLD);
}

CMenuToolTip::~CMenuToolTip() = default;

void CMenuToolTip::Show(int id, Element* element) {
    if (!m_hidden) return;
    const std::uint32_t now = Now();
    // Zero means that no hover is being timed.
    if (m_hoverStart == 0) {
        m_hoverStart = now;
        return;
    }
    const std::int32_t delay = C_Config::GetInstancePtr()->TIPS_TIME_DELAY;
    // The unsigned difference stays right when the clock wraps around. With a delay of 500 and a
    // start at 1000, a call at 1500 still waits and one at 1501 shows the tip.
    if (now - m_hoverStart <= std::uint32_t(delay)) return;
    m_owner = element;
    m_textId = id;
    m_text = MenuText(id);
    SizeFor(m_text);
    // Has to follow SizeFor, which sets the box hidden again.
    m_hidden = false;
}

void CMenuToolTip::Hide(Element* element) {
    if (element != m_owner) return;
    HideAll();
}

void CMenuToolTip::HideAll() {
    m_hidden = true;
    m_hoverStart = 0;
    m_owner = nullptr;
}

void CMenuToolTip::SizeFor(const std::string& text) {
    RECT extent{0, 0, 0, 0};
    Canvas().GetTextExtent(text.c_str(), 0, 0, m_font.Get(), &extent);
    const float W = float(ViewportW()), H = float(ViewportH());
    // The margins scale with the screen: at 1000 pixels wide, a 100 pixel text gets a 140 pixel
    // box.
    m_width = int(float(extent.right - extent.left) + 0.04f * W);
    m_height = int(float(extent.bottom - extent.top) + 0.016f * H);
    m_rect = RECT{0, 0, m_width, m_height};
    const float fw = W > 0.0f ? float(m_width) / W : 0.0f, fh = H > 0.0f ? float(m_height) / H : 0.0f;
    float position[2] = {0.0f, 0.0f};
    float w = fw, h = fh;
    SnapRectToPixels(position, &w, &h);
    InitMenuSprite(m_sprite, m_texture, w, h, 0.0f, 0.0f);
    m_hidden = true;
    m_hoverStart = 0;
}

void CMenuToolTip::PlaceAt(int x, int y) {
    const int W = ViewportW(), H = ViewportH();
    m_rect.left = x;
    m_rect.top = y + 24;
    m_rect.right = m_rect.left + m_width;
    m_rect.bottom = m_rect.top + m_height;
    // An overflowing box is pushed back whole, keeping its size: on an 800 pixel screen a 200
    // pixel box at x = 700 would end at 900, so it moves to 600.
    if (m_rect.right > W) {
        m_rect.left = W - m_width;
        m_rect.right = W;
    }
    if (m_rect.bottom > H) {
        m_rect.top = H - m_height;
        m_rect.bottom = H;
    }
    m_sprite.SetPosition(W > 0 ? float(m_rect.left) / float(W) : 0.0f, H > 0 ? float(m_rect.top) / float(H) : 0.0f);
}

void CMenuToolTip::Draw() {
    if (m_hidden || !C_Config::GetInstancePtr()->ACTIVE_TOOL_TIPS) return;
    const MenuMouse& mouse = GetMenuMouse();
    PlaceAt(mouse.x, mouse.y);
    IMenuCanvas& canvas = Canvas();
    if (m_sprite.GetTexture()) canvas.DrawSprite(m_sprite, nullptr);
    canvas.DrawTextInRect(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom, m_text.c_str(), kShadowColour,
                          m_font.Get(), true);
    canvas.DrawTextInRect(m_rect.left - 1, m_rect.top - 1, m_rect.right - 1, m_rect.bottom - 1, m_text.c_str(),
                          kTextColour, m_font.Get(), true);
}

}  // namespace GameMenu
