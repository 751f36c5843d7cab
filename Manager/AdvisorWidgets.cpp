// The advisor's button and speech box.
#include "Manager/AdvisorWidgets.h"

#include <algorithm>

#include "Manager/AdvisorManager.h"

namespace {

// Stretches a texture over a rectangle; without a texture the sprite keeps the rectangle only.
void Place(C_Sprite2D& sprite, const TRefPtr<CTexture>& texture, float x, float y, float width, float height) {
    // The size and position are set in either case, so a widget whose texture failed to load still
    // answers the mouse test.
    if (texture) sprite.Init("", width, height, 0.0f, 0.0f, 1.0f, 1.0f, SPRITE2D_SIZE_AS_GIVEN, texture, 0, false);
    sprite.SetSize(width, height, SPRITE2D_SIZE_AS_GIVEN);
    sprite.SetPosition(x, y);
}

}  // namespace

// ---- CAdvisorButton

CAdvisorButton::CAdvisorButton(TRefPtr<CTexture> normal, TRefPtr<CTexture> highlighted, float height, float width)
    : m_normal(std::move(normal)), m_highlightedTexture(std::move(highlighted)), m_width(width), m_height(height) {
    // Gives both sprites their size at once; the width and height are already set by the
    // initialiser list.
    SetPosition(0.0f, 0.0f);
}

// Both pictures get the same rectangle, so the highlight does not shift the button and testing
// m_sprite alone is enough for the mouse.
void CAdvisorButton::SetPosition(float x, float y) {
    m_x = x;
    m_y = y;
    Place(m_sprite, m_normal, x, y, m_width, m_height);
    Place(m_lit, m_highlightedTexture, x, y, m_width, m_height);
}

bool CAdvisorButton::ProcessInput(int px, int py, bool pressed) {
    // A button of zero width never counts as hit. The highlight is refreshed on each call and
    // keeps its last value between calls, so it goes out only when a later call finds the mouse
    // elsewhere.
    const bool over = m_width > 0.0f && m_sprite.IsInside(px, py);
    m_highlighted = over;
    if (over && pressed) Click();
    return over;
}

void CAdvisorButton::Click() {
    if (m_action) m_action();
}

void CAdvisorButton::Render() {
    // Without a highlighted texture the normal picture is drawn even under the mouse.
    C_Sprite2D& sprite = m_highlighted && m_lit.GetTexture() ? m_lit : m_sprite;
    if (sprite.GetTexture()) sprite.Render();
}

// ---- CAdvisorTextBox

CAdvisorTextBox::CAdvisorTextBox(float x, float y, float width, float height, float topMargin, float bottomMargin,
                                 float rightMargin, std::vector<TRefPtr<CTexture>> frame,
                                 std::vector<TRefPtr<CTexture>> scroll)
    : m_x(x), m_y(y), m_width(width), m_height(height), m_topMargin(topMargin), m_bottomMargin(bottomMargin),
      m_rightMargin(rightMargin), m_frame(std::move(frame)), m_scroll(std::move(scroll)) {
    // Short lists are filled up with null textures and long ones cut, so the loop below can index
    // every piece.
    m_frame.resize(kFramePieces);
    m_scroll.resize(kScrollPieces);
    // The centre piece fills the box; the border pieces frame it with a margin's thickness.
    const float edge = std::min(m_topMargin, m_height * 0.5f);
    // The border is never thicker than half the box: a top margin of 0.03 on a height of 0.04
    // gives an edge of 0.02 and sides of 0.01.
    const float side = edge * 0.5f;
    // The order must match the frame textures: left column from top to bottom, right column
    // likewise, top edge, bottom edge, centre. The centre has to stay last, because IsOver and
    // ProcessInput take the last piece as the box.
    struct Piece {
        float x, y, w, h;
    } const pieces[kFramePieces] = {
        {m_x - side, m_y - edge, side, edge},         {m_x - side, m_y, side, m_height},
        {m_x - side, m_y + m_height, side, edge},     {m_x + m_width, m_y - edge, side, edge},
        {m_x + m_width, m_y, side, m_height},         {m_x + m_width, m_y + m_height, side, edge},
        {m_x, m_y - edge, m_width, edge},             {m_x, m_y + m_height, m_width, edge},
        {m_x, m_y, m_width, m_height},
    };
    for (int i = 0; i < kFramePieces; ++i) {
        auto sprite = std::make_unique<C_Sprite2D>();
        Place(*sprite, m_frame[static_cast<std::size_t>(i)], pieces[i].x, pieces[i].y, pieces[i].w, pieces[i].h);
        m_frameSprites.push_back(std::move(sprite));
    }
}

// The result is a fraction of the screen height: a font size of 16 on 768 pixels gives 1.25 * 16 /
// 768, about 0.026.
float CAdvisorTextBox::LineHeight() const {
    const int screenHeight = CAdvisorManager::Environment().GetScreenHeight();
    // Without a screen a line counts as if the screen were 768 pixels high.
    return 1.25f * static_cast<float>(m_fontSize) / static_cast<float>(screenHeight > 0 ? screenHeight : 768);
}

int CAdvisorTextBox::GetVisibleLineCount() const {
    const float room = m_height - m_topMargin - m_bottomMargin;
    const float line = LineHeight();
    // The count is rounded down but is at least 1. A height of 0.2 with margins of 0.02 leaves
    // 0.16, which holds 6 lines of 0.026.
    return line > 0.0f && room > 0.0f ? std::max(1, static_cast<int>(room / line)) : 1;
}

// The wrapped lines stay those of the old text until Layout is called.
void CAdvisorTextBox::SetText(const std::string& text) {
    m_text = text;
    m_firstLine = 0;
}

void CAdvisorTextBox::Layout(float scrollBarWidth) {
    m_scrollBarWidth = scrollBarWidth;
    m_lines.clear();
    m_firstLine = 0;
    // The text table marks line breaks with "|n".
    std::vector<std::string> paragraphs(1);
    for (std::size_t i = 0; i < m_text.size(); ++i) {
        if (m_text[i] == '\n') {
            paragraphs.emplace_back();
        } else if (m_text[i] == '|' && i + 1 < m_text.size() && m_text[i + 1] == 'n') {
            paragraphs.emplace_back();
            ++i;
        } else {
            paragraphs.back() += m_text[i];
        }
    }
    // Without this return an empty text would still produce one blank line from its single empty
    // paragraph.
    if (m_text.empty()) return;
    // Word wrap on an average glyph of half the font size.
    const int screenWidth = CAdvisorManager::Environment().GetScreenWidth();
    const float pixels = (m_width - m_rightMargin - m_scrollBarWidth) * static_cast<float>(screenWidth > 0 ? screenWidth : 1024);
    // A width of 0.25 less 0.03 for margin and bar is 225 pixels on a 1024 screen; at font size 16
    // a glyph counts as 8 pixels, which gives 28 columns. The minimum is 8.
    const std::size_t columns = std::max<std::size_t>(8, static_cast<std::size_t>(pixels / (0.5f * static_cast<float>(m_fontSize))));
    for (const std::string& paragraph : paragraphs) {
        std::string line;
        std::size_t start = 0;
        // The test includes the paragraph's size so that an empty paragraph passes once and
        // becomes a blank line; the last word sets start to size + 1, which ends the loop.
        while (start <= paragraph.size()) {
            std::size_t end = paragraph.find(' ', start);
            if (end == std::string::npos) end = paragraph.size();
            const std::string word = paragraph.substr(start, end - start);
            // A word longer than the column count is not split; it gets a line of its own. Lengths
            // are in bytes.
            if (!line.empty() && line.size() + 1 + word.size() > columns) {
                m_lines.push_back(line);
                line.clear();
            }
            if (!line.empty()) line += ' ';
            line += word;
            start = end + 1;
        }
        m_lines.push_back(line);
    }
}

bool CAdvisorTextBox::IsOver(int px, int py) const {
    return m_frameSprites.size() == kFramePieces && m_frameSprites[kFramePieces - 1]->IsInside(px, py);
}

bool CAdvisorTextBox::ProcessInput(int px, int py, bool held) {
    const bool over = IsOver(px, py);
    const int total = static_cast<int>(m_lines.size());
    const int visible = GetVisibleLineCount();
    // Leaving here when all lines fit also keeps the upper limit of the clamp below above zero.
    if (!held || total <= visible) {
        m_scrolling = false;
        return over;
    }
    // The scroll bar is the box's right-hand column; the upper half scrolls up, the lower down.
    const C_Sprite2D& box = *m_frameSprites[kFramePieces - 1];
    // The bar's width is a screen fraction: 0.02 on a 1024 screen makes the last 20 pixels of the
    // box the scroll column.
    const int columnLeft = box.GetPixelX() + box.GetPixelWidth() -
                           static_cast<int>(m_scrollBarWidth * static_cast<float>(CAdvisorManager::Environment().GetScreenWidth()));
    m_scrolling = over && px >= columnLeft;
    if (m_scrolling) {
        const bool up = py < box.GetPixelY() + box.GetPixelHeight() / 2;
        // Each call with the button held moves one line, so the speed follows the call rate. With
        // 10 lines and 6 visible the first line stays within 0 to 4.
        m_firstLine = std::clamp(m_firstLine + (up ? -1 : 1), 0, total - visible);
    }
    return over;
}

void CAdvisorTextBox::Render() {
    // The frame is drawn before the text, since its centre piece covers the whole box.
    for (const std::unique_ptr<C_Sprite2D>& sprite : m_frameSprites)
        if (sprite->GetTexture()) sprite->Render();
    const float line = LineHeight();
    const int visible = GetVisibleLineCount();
    IAdvisorEnvironment& environment = CAdvisorManager::Environment();
    for (int i = 0; i < visible && m_firstLine + i < static_cast<int>(m_lines.size()); ++i)
        environment.DrawText(m_x + m_topMargin * 0.5f, m_y + m_topMargin + static_cast<float>(i) * line, line, m_colour,
                             m_lines[static_cast<std::size_t>(m_firstLine + i)]);
}
