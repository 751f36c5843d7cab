/*
 * Turns clicks, drags, held arrows and wheel notches into an integer position, and shows it as a
 * thumb between two arrows. LayOut computes the thumb's travel from the sprite sizes; PlaceThumb
 * maps position to place along it and PositionFromMouse maps back, so the travel must be renewed
 * whenever the bar moves or changes size. Changes of position go through SetPosition(int), which
 * bounds them and records the last step, old minus new, for owners that move content along.
 * OnPress starts an interaction, and Update must then run each frame to repeat, follow or end it.
 */
#include "Menus/Framework/MenuScroll.h"

#include <algorithm>
#include <cmath>

#include "Menus/Framework/MenuButton.h"
#include "Menus/Framework/MenuToolTip.h"
#include "Menus/Framework/MouseRouting.h"
#include "Services/GameTimer.h"

namespace GameMenu {

namespace {

// A list shorter than eight yields null textures for the missing entries, and DrawPart skips a
// sprite that has none.
TRefPtr<CTexture> At(const CMenuScroll::Textures& list, std::size_t i) {
    return i < list.size() ? list[i] : TRefPtr<CTexture>();
}

void Move(C_Sprite2D& sprite, float x, float y) { sprite.SetPosition(x, y); }

void DrawPart(C_Sprite2D& sprite) {
    if (sprite.GetTexture()) Canvas().DrawSprite(sprite, nullptr);
}

bool Inside(const C_Sprite2D& sprite, float x, float y) { return sprite.IsInside(int(x), int(y)); }

// A mouse coordinate mapped onto the positions; huge values (a pointer far off the bar) are
// bounded before they become ints.
int ToPosition(double value) {
    value = std::clamp(value, -1.0e7, 1.0e7);
    return int(value);
}

}  // namespace

// The vertical bar. The delegated constructor lays everything out with a default track, so once
// the track has its real length, which is the total less the two arrows, the layout and the thumb
// must be done again.
CMenuScroll::CMenuScroll(const Textures& eight, int maximum, float x, float y, float length)
    : CMenuScroll(1, eight, maximum, x, y, nullptr, nullptr, std::string(), 0.0f, 0) {
    m_trackLength = length - 2.0f * kPartHeight;
    m_track.SetSize(kPartWidth, m_trackLength, SPRITE2D_SIZE_AS_GIVEN);
    LayOut(x, y);
    PlaceThumb();
}

CMenuScroll::CMenuScroll(int vertical, const Textures& eight, int maximum, float x, float y,
                         TRefPtr<CTexture> tick, TRefPtr<CTexture> tickHovered, const std::string& label,
                         float labelWidth, int toolTipId)
    : m_trackTexture(At(eight, 0)), m_trackHovered(At(eight, 1)), m_firstTexture(At(eight, 2)),
      m_firstHovered(At(eight, 3)), m_secondTexture(At(eight, 4)), m_secondHovered(At(eight, 5)),
      m_thumbTexture(At(eight, 6)), m_thumbHovered(At(eight, 7)), m_tickTexture(std::move(tick)),
      m_tickHovered(std::move(tickHovered)), m_vertical(vertical ? 1 : 0), m_count(maximum + 1),
      m_label(label), m_labelWidth(labelWidth), m_toolTipId(toolTipId) {
    // The count is one more than the maximum, since positions start at 0: a maximum of 4 gives the
    // five positions 0 to 4.
    const float trackWidth = m_vertical ? kPartWidth : kHorizontalTrack;
    const float trackHeight = m_vertical ? m_trackLength : kPartHeight;
    InitMenuSprite(m_first, m_firstTexture, kPartWidth, kPartHeight, 0.0f, 0.0f);
    InitMenuSprite(m_second, m_secondTexture, kPartWidth, kPartHeight, 0.0f, 0.0f);
    InitMenuSprite(m_track, m_trackTexture, trackWidth, trackHeight, 0.0f, 0.0f);
    InitMenuSprite(m_thumb, m_thumbTexture, kPartWidth, kPartHeight, 0.0f, 0.0f);
    // Ticks mark the inner positions, not the two ends, so five positions get three ticks.
    if (!m_vertical && m_tickTexture && m_count > 2) {
        for (int i = 0; i < m_count - 2; ++i) {
            auto sprite = std::make_unique<C_Sprite2D>();
            InitMenuSprite(*sprite, m_tickTexture, kPartWidth, kPartHeight, 0.0f, 0.0f);
            m_ticks.push_back(std::move(sprite));
        }
    }
    if (!m_vertical && !m_label.empty()) m_font = GetMenuFont();
    LayOut(x, y);
    PlaceThumb();
    m_active = false;
}

CMenuScroll::~CMenuScroll() = default;

// Places the parts end to end: arrow, track, arrow. The sprites must have their final sizes before
// this runs. The thumb's travel ends one thumb length before the track does, because it describes
// the thumb's upper left corner.
void CMenuScroll::LayOut(float x, float y) {
    if (m_vertical) {
        Move(m_first, x, y);
        m_thumbStartX = x;
        m_thumbStartY = y + m_first.GetFractionHeight();
        Move(m_track, m_thumbStartX, m_thumbStartY);
        m_thumbEndX = x + m_first.GetFractionWidth();
        m_thumbEndY = m_thumbStartY + m_track.GetFractionHeight() - m_thumb.GetFractionHeight();
        Move(m_second, x, m_thumbStartY + m_track.GetFractionHeight());
        return;
    }
    if (!m_label.empty()) {
        const float w = float(ViewportW()), h = float(ViewportH());
        m_labelX = w * x;
        m_labelY = h * y;
        // The label's width is cut to whole pixels before the bar is moved past it: 0.1 of 1024 is
        // 102.4, so the bar starts 102 pixels further right.
        if (w > 0.0f) x += float(int(w * m_labelWidth)) / w;
    }
    Move(m_first, x, y);
    const float trackStart = x + m_first.GetFractionWidth();
    const float trackWidth = m_track.GetFractionWidth();
    Move(m_track, trackStart, y);
    m_thumbStartX = trackStart;
    m_thumbStartY = y;
    m_thumbEndX = trackStart + trackWidth - m_thumb.GetFractionWidth();
    m_thumbEndY = y + m_thumb.GetFractionHeight();
    // With five positions the ticks stand at 1/4, 2/4 and 3/4 of the track.
    for (std::size_t i = 0; i < m_ticks.size(); ++i)
        Move(*m_ticks[i], trackStart + trackWidth * float(i + 1) / float(m_count - 1), y);
    Move(m_second, trackStart + trackWidth, y);
}

void CMenuScroll::PlaceThumb() {
    // One position (or none) has no range to spread over: the thumb stays at the start.
    const float fraction = m_count > 1 ? std::clamp(float(m_position) / float(m_count - 1), 0.0f, 1.0f) : 0.0f;
    if (m_vertical) {
        Move(m_thumb, m_thumbStartX, m_thumbStartY + (m_thumbEndY - m_thumbStartY) * fraction);
        return;
    }
    float offset = kHorizontalTrack * fraction;
    // The offset is scaled over the whole track and then capped, so at the last position the thumb
    // stops against the second arrow. The cap reads sprite positions, which is why LayOut has to
    // come first.
    offset = std::min(offset, m_second.GetX() - m_track.GetX() - m_thumb.GetFractionWidth());
    Move(m_thumb, m_thumbStartX + std::max(offset, 0.0f), m_thumbStartY);
}

// Out-of-range requests are bounded, not refused: -1 becomes 0, and a value above an active limit
// becomes that limit. The active flag is not raised here; the mouse handlers do that.
void CMenuScroll::SetPosition(int n) {
    int next;
    if (m_limit != -1 && n > m_limit) {
        next = m_limit;
    } else if (n > m_count - 1) {
        next = m_count - 1;
    } else if (n < 0) {
        next = 0;
    } else {
        next = n;
    }
    // A bar without a range never leaves position 0.
    if (m_count <= 1) next = 0;
    // Taken before the position is overwritten. Going from 3 to 5 records -2, and a request that
    // is bounded back to the current position records 0, so followers stay still.
    m_lastStep = m_position - next;
    m_position = next;
    PlaceThumb();
}

void CMenuScroll::SetLimit(int n) {
    m_limit = n;
    // -1 takes the limit away; it is no position to move to.
    if (n != -1 && m_position > n) SetPosition(n);
}

// The result may lie outside the range, since the pointer can leave the bar during a drag;
// SetPosition bounds it.
int CMenuScroll::PositionFromMouse(float x, float y) const {
    if (m_count <= 1) return 0;
    const double w = ViewportW(), h = ViewportH();
    if (m_vertical) {
        const double span = (double(m_thumbEndY) * h - double(m_thumbStartY) * h) / double(m_count - 1);
        // A travel of no length would mean dividing by zero, so such a bar reads as position 0.
        if (span <= 0.0) return 0;
        // The vertical bar cuts where the horizontal one rounds. With travel from pixel 100 to 200
        // and 11 positions, the span is 10: a pointer at 157 gives 5 here and 6 on a horizontal
        // bar.
        return ToPosition(std::trunc((double(y) - double(m_thumbStartY) * h) / span));
    }
    const double span = (double(m_thumbEndX) * w - double(m_thumbStartX) * w) / double(m_count - 1);
    if (span <= 0.0) return 0;
    return ToPosition(std::round((double(x) - double(m_thumbStartX) * w) / span));
}

bool CMenuScroll::OnPress(float x, float y) {
    if (m_disabled) return false;
    bool taken = false;
    // The thumb travels within the track, so a press on it is handled here too: the position jumps
    // to the pointer and the drag begins.
    if (Inside(m_track, x, y)) {
        m_pressed = true;
        m_draggingThumb = true;
        SetPosition(PositionFromMouse(x, y));
        taken = true;
    } else if (Inside(m_first, x, y)) {
        SetPosition(m_position - 1);
        m_pressed = true;
        // 1 stands for the first arrow and 2 for the second; Update reads this to repeat in the
        // right direction.
        m_heldArrow = 1;
        taken = true;
    } else if (Inside(m_second, x, y)) {
        SetPosition(m_position + 1);
        m_pressed = true;
        m_heldArrow = 2;
        taken = true;
    }
    // The repeat timer starts afresh, so a held arrow waits the full delay after this first step.
    if (taken) m_repeatTime = 0;
    // The active flag is raised for horizontal bars alone; a vertical one reports its movement
    // through the last step.
    if (taken && !m_vertical) m_active = true;
    return taken;
}

void CMenuScroll::Update(float x, float y) {
    // The button's present state decides, so a release is noticed at the next call even when the
    // pointer has left the bar.
    const bool held = GetMenuMouse().leftHeld;
    const int before = m_position;
    if (m_heldArrow != 0 && held) {
        m_repeatTime += unsigned(std::max(0, GetFrameDelta()));
        if (m_repeatTime > kRepeatMs) {
            SetPosition(m_position + (m_heldArrow == 1 ? -1 : 1));
            m_repeatTime = 0;
        } else {
            // Between repeats the step must read 0, or an owner applying it each frame would go on
            // scrolling without the bar moving.
            m_lastStep = 0;
        }
    } else if (m_draggingThumb && held) {
        SetPosition(PositionFromMouse(x, y));
        if (m_position >= m_count) SetPosition(m_count - 1);
        // Owners that follow the steps must see the frame's whole move, not its last correction.
        m_lastStep = before - m_position;
    } else {
        m_pressed = false;
        m_draggingThumb = false;
        m_heldArrow = 0;
        m_repeatTime = 0;
        // The release itself moves nothing: owners applying the step must not repeat the last one.
        m_lastStep = 0;
    }
}

bool CMenuScroll::OnWheel(int delta) {
    if (!m_wheelEnabled || delta == 0) return false;
    // The wheel movement is used up here, so that nothing else reading the shared mouse state acts
    // on the same notch.
    GetMenuMouse().wheel = 0;
    // Whole notches only: two positions each.
    SetPosition(m_position - (delta / 120) * 2);
    return true;
}

// Derives the number of positions from how far the content exceeds the bar. With content 0.677, a
// bar of 0.5 and a step of 0.01 there are 17 positions; smaller results are raised to 15. The
// position and the thumb are not touched, so a caller wanting the start again must set it, as the
// scrolled list does in Clear.
void CMenuScroll::SetRangeFromLength(float contentLength, float step) {
    const float barLength = m_vertical
                                ? m_first.GetFractionHeight() + m_second.GetFractionHeight() + m_track.GetFractionHeight()
                                : m_first.GetFractionWidth() + m_second.GetFractionWidth() + m_track.GetFractionWidth();
    if (contentLength < barLength) {
        // A count of 0 makes Draw skip the bar and SetPosition stay at 0.
        m_count = 0;
        return;
    }
    const int steps = step > 0.0f ? ToPosition(double((contentLength - barLength) / step)) : 0;
    m_count = std::max(steps, 15);
}

void CMenuScroll::SetSize(float width, float height) {
    const float w = float(ViewportW()), h = float(ViewportH());
    // Converts the width into the height that gives square parts in pixels: 0.015625 on 1024 x 768
    // is 16 pixels, or 0.0208 of the height. Just the sizes change here; the parts are arranged
    // anew when LayOut next runs, for instance through SetPosition(x, y).
    const float partHeight = h > 0.0f ? width * w / h : width;
    m_first.SetSize(width, partHeight, SPRITE2D_SIZE_AS_GIVEN);
    m_second.SetSize(width, partHeight, SPRITE2D_SIZE_AS_GIVEN);
    m_thumb.SetSize(width, partHeight, SPRITE2D_SIZE_AS_GIVEN);
    m_track.SetSize(width, height - 2.0f * partHeight, SPRITE2D_SIZE_AS_GIVEN);
}

void CMenuScroll::Draw() {
    if (m_count <= 0) return;
    DrawPart(m_track);
    if (m_tickTexture) {
        for (auto& tick : m_ticks) DrawPart(*tick);
    }
    if (!m_label.empty() && m_font) {
        IMenuCanvas& canvas = Canvas();
        // The shadow goes first, so that the gold text, one pixel up and left, covers it.
        canvas.DrawText(m_label.c_str(), m_labelX, m_labelY, kTextShadow, m_font.Get());
        canvas.DrawText(m_label.c_str(), m_labelX - 1.0f, m_labelY - 1.0f, kTextGold, m_font.Get());
    }
    DrawPart(m_first);
    DrawPart(m_second);
    // The thumb is drawn after the track and ticks so that it lies on top of them.
    DrawPart(m_thumb);
}

bool CMenuScroll::OnMouseMove(float x, float y) {
    if (m_disabled) return false;
    auto hover = [&](C_Sprite2D& sprite, const TRefPtr<CTexture>& plain, const TRefPtr<CTexture>& hovered) {
        const bool inside = Inside(sprite, x, y);
        sprite.SetTexture(inside ? hovered : plain);
        return inside;
    };
    bool over = hover(m_first, m_firstTexture, m_firstHovered);
    // The hover call stands left of the "or" on purpose: the other way round it would be skipped
    // once a part is hovered, and the remaining sprites would keep an old texture.
    over = hover(m_second, m_secondTexture, m_secondHovered) || over;
    over = hover(m_track, m_trackTexture, m_trackHovered) || over;
    over = hover(m_thumb, m_thumbTexture, m_thumbHovered) || over;
    // Ticks change their look but do not count as hovering the bar, so they alone bring up no
    // tooltip.
    for (auto& tick : m_ticks) hover(*tick, m_tickTexture, m_tickHovered);
    if (m_toolTipId != 0) {
        if (CMenuToolTip* tip = CMenuToolTip::GetInstance()) {
            if (over) {
                tip->Show(m_toolTipId, this);
            } else {
                tip->Hide(this);
            }
        }
    }
    return over;
}

bool CMenuScroll::OnClick(float x, float y) {
    // Vertical bars take no clicks here; their arrows and track work through OnPress.
    if (m_vertical || m_disabled) return false;
    if (Inside(m_first, x, y)) {
        SetPosition(m_position - 1);
    } else if (Inside(m_second, x, y)) {
        SetPosition(m_position + 1);
    } else {
        return false;
    }
    m_active = true;
    return true;
}

// The thumb's travel has to shift with the sprites, or the next PlaceThumb would put the thumb
// back at its old height and PositionFromMouse would misread the pointer. The label is kept in
// pixels, so its shift is converted: 0.01 of 768 is 7.68.
void CMenuScroll::ScrollBy(float dy) {
    auto down = [dy](C_Sprite2D& sprite) { sprite.SetPosition(sprite.GetX(), sprite.GetY() + dy); };
    down(m_track);
    down(m_first);
    down(m_second);
    down(m_thumb);
    for (auto& tick : m_ticks) down(*tick);
    m_thumbStartY += dy;
    m_thumbEndY += dy;
    m_labelY += float(ViewportH()) * dy;
}

void CMenuScroll::SetPosition(float x, float y) {
    LayOut(x, y);
    // The thumb keeps showing the position (at the track start for position 0).
    PlaceThumb();
}

bool MouseToListElement(CMenuScroll* scroll) {
    if (!scroll) return false;
    float x = 0.0f, y = 0.0f;
    GetMousePixels(x, y);
    MenuMouse& mouse = GetMenuMouse();
    bool taken = false;
    // The wheel comes first, then a running drag, then a new press; at most one of them is served
    // per call. The drag branch ignores leftDown so that Update gets to see the release.
    if (scroll->OnWheel(mouse.wheel)) {
        taken = true;
    } else if (scroll->IsDragging()) {
        scroll->Update(x, y);
        taken = true;
    } else if (mouse.leftDown) {
        taken = scroll->OnPress(x, y);
    }
    // The timer is updated only when the bar used the input.
    if (taken) UpdateGameTimer();
    return taken;
}

}  // namespace GameMenu
