/*
 * Runs a tool-tip box from mouse rest to drawing. Update drops the rest when the mouse moves or is
 * pressed, if CanReset allows it, and calls the derived class's Show once the delay has passed.
 * FillLines has to run before LayOutBox, which sizes the box from the filled lines and ends in
 * Place to keep it on the screen. m_timing, m_shown and m_restStart carry the state between
 * frames, and m_lineCount says how many of the fixed text widgets are in use.
 */
#include "Interface3D/BaseToolTipManager.h"

#include <algorithm>
#include <cmath>

#include "Comun/Geometry.h"
#include "Config/Config.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Video.h"
#include "Interface3D/FillQuad.h"
#include "Interface3D/Line.h"
#include "Interface3D/Text3D.h"
#include "Interface3D/UICamera.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"

namespace {

ToolTipConstantsSource g_constantsSource = nullptr;

std::uint32_t RealTime() { return static_cast<std::uint32_t>(GetLastRealTime()); }

// A vector too short to normalise gives +z instead of a division by nearly zero.
vector3<float> DirectionOr(const vector3<float>& v) {
    const float length = v.Length();
    if (length <= 1e-6f) return {0.0f, 0.0f, 1.0f};
    return v * (1.0f / length);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

void SetToolTipConstantsSource(ToolTipConstantsSource source) { g_constantsSource = source; }

TToolTipConstants GetToolTipConstants() {
    TToolTipConstants constants = g_constantsSource ? g_constantsSource() : TToolTipConstants{};
    // A source that leaves the background unnamed still gets the built-in texture name; its other
    // values pass through unchanged.
    if (constants.backgroundName.empty()) constants.backgroundName = TToolTipConstants{}.backgroundName;
    return constants;
}

CZRBaseToolTipManager::CZRBaseToolTipManager(const char* face) : m_constants(GetToolTipConstants()), m_clock(&RealTime) {
    std::int32_t count = m_constants.maxTips;
    if (count < 1 || count > kLineLimit) {
        ZR_LOG(LOG_LEVEL_WARNING, "CZRBaseToolTipManager::CZRBaseToolTipManager",
               "MAX_TIPS = %d fuera de 1..%d: se usan %d lineas", count, kLineLimit, count < 1 ? 1 : kLineLimit);
        // The clamped count goes back into m_constants, so GetConstants agrees with the widgets
        // made. LayOutBox relies on there being at least one.
        count = std::clamp(count, 1, kLineLimit);
        m_constants.maxTips = count;
    }
    m_background = std::make_unique<uInterface::FillQuad>(nullptr, m_constants.backgroundName.c_str(), 1.0f, 1.0f);
    m_background->SetDepth(kDepth);
    const vector3<float> origin{0.0f, 0.0f, 0.0f};
    for (auto& line : m_border) {
        line = std::make_unique<uInterface::CLine>(nullptr, origin, origin, static_cast<std::int32_t>(kBorderColour));
        line->SetDepth(kDepth);
    }
    m_lines.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        auto text = std::make_unique<uInterface::Text3D>(nullptr, "TextoToolTip", "Unknown Element", 0, kLineColour,
                                                         uInterface::TEXT_JUSTIFY_LEFT, false, face);
        text->SetFontSize(m_constants.textSize);
        text->SetDepth(kDepth);
        m_lines.push_back(std::move(text));
    }
    Hide();
}

CZRBaseToolTipManager::~CZRBaseToolTipManager() = default;

uInterface::Text3D* CZRBaseToolTipManager::GetLine(int i) const {
    return i >= 0 && i < GetLineCapacity() ? m_lines[static_cast<std::size_t>(i)].get() : nullptr;
}

void CZRBaseToolTipManager::SetClock(Clock clock) { m_clock = clock ? clock : &RealTime; }

// Touches only widget visibility; m_shown and m_timing stay, so Render can switch the pieces on
// again unless Reset clears them too.
void CZRBaseToolTipManager::Hide() {
    for (auto& line : m_lines) line->SetVisible(false);
    for (auto& line : m_border) line->SetVisible(false);
    m_background->SetVisible(false);
}

void CZRBaseToolTipManager::RefreshPlacement() {
    m_background->UpdatePosition3D();
    for (auto& line : m_border) line->UpdatePosition3D();
    for (auto& line : m_lines) line->UpdatePosition3D();
}

// Stores the position it reads, so a second call with the mouse still reports only a press.
bool CZRBaseToolTipManager::MouseMoved() {
    int x = 0, y = 0;
    bool pressed = false;
    ReadMouse(&x, &y, &pressed);
    const bool moved = x != m_lastMouseX || y != m_lastMouseY;
    m_lastMouseX = x;
    m_lastMouseY = y;
    return moved || pressed;
}

void CZRBaseToolTipManager::Update() {
    const C_Config* config = C_Config::GetInstancePtr();
    if (!config->ACTIVE_TOOL_TIPS) return;
    if (MouseMoved()) {
        Reset();
        Hide();
        return;
    }
    const std::uint32_t now = Now();
    if (!m_timing) {
        m_timing = true;
        m_restStart = now;
    }
    const std::int64_t delay = std::max<std::int32_t>(config->TIPS_TIME_DELAY, 0);
    // Unsigned subtraction keeps the elapsed time right when the 32-bit clock wraps: from
    // 0xFFFFFFF0 to 0x10 is 32. With a delay of 500 and a rest from 1000, the box appears from
    // 1501, not 1500. Setting m_shown holds off further Show calls until Reset.
    if (!m_shown && static_cast<std::int64_t>(now - m_restStart) > delay) {
        m_shown = true;
        Show();
    }
}

void CZRBaseToolTipManager::Reset() {
    if (!CanReset()) return;
    m_timing = false;
    m_shown = false;
}

void CZRBaseToolTipManager::Render() {
    // m_visible starts false and nothing in this class sets it, so a derived class must, or
    // nothing is drawn.
    if (!m_shown || !m_visible || !m_timing) return;
    const float delay = static_cast<float>(std::max<std::int32_t>(C_Config::GetInstancePtr()->TIPS_TIME_DELAY, 0));
    // The factor stretches the delay for drawing only: 500 with a factor of 1.5 draws after 750,
    // though Show ran just after 500.
    if (static_cast<float>(Now() - m_restStart) <= delay * m_delayFactor) return;
    C_Video* video = C_Video::PeekInstance();
    if (video) {
        video->ResetRenderStates();
        video->ClearDepth(0);
        // With depth testing off, drawing order decides what is on top: background, frame, then
        // text.
        video->SetZEnable(false);
    }
    m_background->SetVisible(true);
    m_background->Update();
    m_background->Render();
    for (auto& line : m_border) {
        line->SetVisible(true);
        line->Update();
        line->Render();
    }
    for (int i = 0; i < m_lineCount; ++i) {
        uInterface::Text3D* text = m_lines[static_cast<std::size_t>(i)].get();
        text->SetVisible(true);
        text->Update();
        text->Render();
    }
    if (video) video->SetZEnable(true);
}

void CZRBaseToolTipManager::SplitLines(std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t cut = lines[i].find("|n");
        if (cut == std::string::npos) continue;
        std::string rest = lines[i].substr(cut + 2);
        lines[i].erase(cut);
        // The remainder goes in right after, so the loop visits it next and cuts it again:
        // "a|nb|nc" ends as a, b and c.
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(rest));
    }
}

std::uint32_t CZRBaseToolTipManager::TakeColourCode(std::string& line, std::uint32_t def) {
    const std::size_t at = line.find("##");
    // Only the first ## is looked at. "##FF8000Hola" returns 0xFFFF8000 and leaves "Hola"; with
    // fewer than six characters after the mark, def comes back and the line is untouched.
    if (at == std::string::npos || line.size() < at + 8) return def;
    std::uint32_t value = 0;
    for (std::size_t i = at + 2; i < at + 8; ++i) {
        const int digit = HexDigit(line[i]);
        // A code needs all six digits; anything else is text the line shows.
        if (digit < 0) return def;
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    line.erase(at, 8);
    return value | 0xFF000000u;
}

void CZRBaseToolTipManager::FillLines(std::vector<std::string> lines) {
    // Splitting comes first so that each resulting line is searched for its own code; a colour
    // does not carry over to the next line.
    SplitLines(lines);
    m_lineCount = std::min(static_cast<int>(lines.size()), GetLineCapacity());
    for (int i = 0; i < m_lineCount; ++i) {
        std::string& line = lines[static_cast<std::size_t>(i)];
        const std::uint32_t colour = TakeColourCode(line, i == 0 ? kFirstLineColour : kLineColour);
        uInterface::Text3D* text = m_lines[static_cast<std::size_t>(i)].get();
        text->SetColour(colour);
        text->SetText(line.c_str(), true);
    }
}

void CZRBaseToolTipManager::MoveBox(const vector3<float>& delta) {
    m_background->Translate(delta);
    for (auto& line : m_border) line->Translate(delta);
    for (int i = 0; i < m_lineCount; ++i) m_lines[static_cast<std::size_t>(i)]->Translate(delta);
}

bool CZRBaseToolTipManager::PlanePointAt(int px, int py, vector3<float>* point) const {
    T_Ray ray;
    return uInterface::PickRay(px, py, &ray) && IntersectRayPlane(ray, m_background->GetPlane(), point);
}

void CZRBaseToolTipManager::Place() {
    C_Camera* camera = uInterface::CurrentCamera();
    if (!camera) return;
    int width = 1, height = 1;
    uInterface::ScreenSize(width, height);
    int ax = 0, ay = 0, bx = 0, by = 0;
    uInterface::WorldToPixels(*camera, m_background->GetPosition3D(), &ax, &ay);
    bool leftMoved = false;
    if (ax < 0) {
        vector3<float> edge;
        const vector3<float> a = m_background->GetPosition3D();
        if (PlanePointAt(0, ay, &edge)) {
            MoveBox(DirectionOr(m_background->GetTopRight() - a) * (edge - a).Length());
            leftMoved = true;
        }
    }
    uInterface::WorldToPixels(*camera, m_background->GetPosition3D(), &ax, &ay);
    if (ay < 0) {
        const vector3<float> down = DirectionOr(m_background->GetBottomRight() - m_background->GetTopRight());
        MoveBox(down * (1.25f * m_background->GetScale().y));
    }
    // A box moved in from the left is not tested at the right, so one wider than the screen keeps
    // its left side in view.
    if (leftMoved) return;
    const vector3<float> b = m_background->GetTopRight();
    uInterface::WorldToPixels(*camera, b, &bx, &by);
    if (bx > width) {
        vector3<float> edge;
        if (PlanePointAt(width, by, &edge))
            MoveBox(DirectionOr(m_background->GetPosition3D() - b) * (edge - b).Length());
    }
}

bool CZRBaseToolTipManager::LayOutBox(int mouseX, int mouseY, float lineGap, float linePadding) {
    float widest = 0.0f, heights = 0.0f;
    for (int i = 0; i < m_lineCount; ++i) {
        uInterface::Text3D* text = GetLine(i);
        widest = std::max(widest, text->GetTextWidth());
        heights += text->GetTextHeight();
    }
    // Read anew, so a changed margin or blur counts at the next layout, unlike the text size and
    // line count fixed at construction.
    const TToolTipConstants constants = GetToolTipConstants();
    // With the default margin 0.95 and blur 0.5, a widest line of 3 gives 1.5 * 3.95 = 5.925.
    const float width = (1.0f + constants.lateralBlur) * (constants.margin + widest);
    const float height = linePadding * static_cast<float>(m_lineCount) + heights;
    m_background->SetScale(height, width);

    C_Camera* camera = uInterface::CurrentCamera();
    T_Ray ray{};
    if (!camera || !uInterface::PickRay(mouseX, mouseY, &ray)) return false;
    // The box lies on its own plane in front of this camera.
    m_background->UpdatePosition3D();
    const plane3<float>& plane = m_background->GetPlane();
    const vector3<float> normal = plane.Normal();
    const float den = Dot(normal, ray.direction);
    // A ray almost parallel to the plane has no usable crossing, and a negative t below lies
    // behind the ray's origin. Both return false after the box was resized but before it is moved.
    if (std::fabs(den) <= 0.00001f) return false;
    const float t = -(Dot(normal, ray.origin) + plane.d) / den;
    if (t < 0.0f) return false;
    const vector3<float> hit = ray.origin + ray.direction * t;
    const vector3<float> left = DirectionOr(uInterface::CameraRight(*camera) * -1.0f);
    const vector3<float> up = DirectionOr(uInterface::CameraDown(*camera) * -1.0f);
    // This is the top left corner: half the width left of the pointer and 1.25 heights above it,
    // so the box is centred with its lower edge a quarter of its height over the pointer.
    const vector3<float> corner = hit + left * (0.5f * width) + up * (1.25f * height);
    m_background->SetPosition3D(corner.x, corner.y, corner.z);
    const vector3<float> topLeft = m_background->GetPosition3D();
    const vector3<float> topRight = m_background->GetTopRight();
    const vector3<float> bottomLeft = m_background->GetBottomLeft();
    const vector3<float> bottomRight = m_background->GetBottomRight();
    m_border[0]->SetEndPoints(topLeft, bottomLeft);
    m_border[1]->SetEndPoints(topLeft, topRight);
    m_border[2]->SetEndPoints(topRight, bottomRight);
    m_border[3]->SetEndPoints(bottomRight, bottomLeft);
    const vector3<float> first =
        topLeft - up * lineGap - left * (0.5f * (constants.lateralBlur * widest + constants.margin));
    const float step = GetLine(0)->GetTextHeight() + lineGap;
    for (int i = 0; i < m_lineCount; ++i) {
        const vector3<float> at = first - up * (static_cast<float>(i) * step);
        GetLine(i)->SetPosition3D(at.x, at.y, at.z);
    }
    // Place comes last because it shifts every piece by one delta, so frame and text must already
    // sit round the box.
    Place();
    return true;
}
