/*
 * Turns the armies' ground and air potentials into two bars on a HUD model and reports which of
 * its parts the pointer is over. Init loads the model and finds its parts before the sides are
 * set, because the flags go onto those parts. Update places the model, refreshes the shares and
 * picks the hovered part; a changed share only raises m_redraw. Render acts on that flag, painting
 * the bars into the render target before it draws the model that shows it. Armies are kept as ids
 * and looked up at each use.
 */
#include "Rts/Interface/PotentialPanel.h"

#include <cmath>

#include "Comun/Texto.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Sprite2D.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/Interface/HudPanelModel.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Rts/RTSControl.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"

namespace {

// The order matters: a name's index is also the index into m_parts and m_lines, the offset of its
// text and the hit number reported by the picking.
constexpr const char* kPartNames[CRTSPotentialPanel::kParts] = {
    "Bando1", "Bando2", "Limit_Bando", "PotencialVehicles", "PotencialAircraft",
    "Vehicles1", "Vehicles2", "Aircraft1", "Aircraft2"};
// Index into kPartNames. This one part shows the whole target, so both the ground and the air row.
constexpr int kBarPart = 3;
constexpr int kFirstPartText = 12060;
constexpr float kPanelDistance = 1.04f;
constexpr int kPanelDrawSlot = 2;
constexpr char kTargetName[] = "IDtexPotentialRT";

// Gives GetPartLines something lasting to refer to when the index is out of range.
const std::vector<std::string> kNoPartLines;

const RTSArmy* ArmyOf(int id) {
    return RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr()->GetArmy(id) : nullptr;
}

// The first army of a side that the object manager still has.
const RTSArmy* FirstArmy(const std::vector<int>& side) {
    for (int id : side)
        if (const RTSArmy* army = ArmyOf(id)) return army;
    return nullptr;
}

// A strength that is no number or below zero counts as none.
float Sane(float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; }

}  // namespace

CRTSPotentialPanel::CRTSPotentialPanel() = default;
CRTSPotentialPanel::~CRTSPotentialPanel() {
    Release();
    m_target.ReleaseRefPtr();
}

// The share lies in 0..1, so -1 can't be mistaken for one: strengths of 300 and 100 give 100 / 400
// = 0.25, two zeros give -1.
float CRTSPotentialPanel::Share(float a, float b) {
    a = Sane(a), b = Sane(b);
    const float sum = a + b;
    return sum > 0.0f ? b / sum : -1.0f;
}

const std::vector<std::string>& CRTSPotentialPanel::GetPartLines(int index) const {
    return index >= 0 && index < kParts ? m_lines[static_cast<std::size_t>(index)] : kNoPartLines;
}

void CRTSPotentialPanel::SetSides(std::vector<int> sideA, std::vector<int> sideB) {
    m_sideA = std::move(sideA);
    m_sideB = std::move(sideB);
    // A side without armies (or a flag that did not load) leaves its part as the model has it.
    const RTSArmy* b = FirstArmy(m_sideB);
    const RTSArmy* a = FirstArmy(m_sideA);
    // The indices are crossed: part 0 takes the flag of side B, part 1 that of side A. After
    // Release the parts are null and only the lists are stored.
    if (b && b->GetFlagTexture() && m_parts[0]) hudpanel::SetPieceTexture(m_parts[0], b->GetFlagTexture());
    if (a && a->GetFlagTexture() && m_parts[1]) hudpanel::SetPieceTexture(m_parts[1], a->GetFlagTexture());
}

// Keeps the control's order within each side, since the first army still found supplies the side's
// flag and colour.
void CRTSPotentialPanel::BuildSides() {
    std::vector<int> a, b;
    for (const T_BattleSide& side : C_RTSControl::GetInstancePtr()->GetSides()) {
        if (side.army < 0) continue;
        (side.side != 0 ? b : a).push_back(side.army);
    }
    SetSides(std::move(a), std::move(b));
}

bool CRTSPotentialPanel::Init(CDynamicObject* parent) {
    (void)parent;
    // Lets a second Init start clean, with no part pointers left from the previous model.
    Release();
    m_root = hudpanel::LoadPanelModel("Potencial_Bandos", "CRTSPotentialPanel::CreateParentObj");
    // Without its model the panel keeps no parts and draws no bars.
    if (m_root) m_root->SetVisible(true);
    for (int i = 0; i < kParts; ++i) {
        CDynamicObject* part = m_root ? m_root->FindChild(kPartNames[i]) : nullptr;
        m_parts[static_cast<std::size_t>(i)] = part;
        if (part) part->SetVisible(true);
        m_lines[static_cast<std::size_t>(i)].clear();
        // Text ids run on from the first: part 3 reads 12063.
        m_lines[static_cast<std::size_t>(i)].push_back(CTexto::GetInstancePtr()->GetText(kFirstPartText + i));
    }
    ZR_LOG(LOG_LEVEL_NORMAL, "CRTSPotentialPanel::Init", "RTS Screen Interface Info Panel: Initialized Ok");
    m_x = 0.5f, m_y = 0.056f;
    m_initialised = true;
    BuildSides();
    if (m_root && C_Video::PeekInstance() && C_Video::PeekInstance()->GetDevice()) {
        // The target outlives Release and is reused here, but it must be put on the bar part at
        // each Init because the model has been loaded anew.
        if (!m_target) m_target = CResourceManager::CreateRenderTarget(kTargetWidth, kTargetHeight, D3DFMT_A8R8G8B8, kTargetName);
        if (m_target) hudpanel::SetPieceTexture(m_parts[kBarPart], m_target.Get());
    }
    // Backdated by more than the update interval, so the first Update computes the shares at once.
    // With the clock at 500 the subtraction wraps, yet the unsigned difference is still 10000.
    m_lastUpdate = static_cast<std::uint32_t>(GetGlobalClock()) - 10000u;
    m_groundShare = m_airShare = 0.0f;
    m_redraw = false;
    m_groundTexture = hudpanel::LoadPanelTexture("PotencialVehicles.dds");
    m_airTexture = hudpanel::LoadPanelTexture("PotencialAircraft.dds");
    pointerOverModel = pointerOverPiece = false;
    hoveredPiece = -1;
    hoveredToolTip = nullptr;
    return true;
}

void CRTSPotentialPanel::Release() {
    m_initialised = false;
    m_sideA.clear();
    m_sideB.clear();
    m_groundTexture.ReleaseRefPtr();
    m_airTexture.ReleaseRefPtr();
    // The parts are borrowed from the model's tree, so they are dropped before the root that owns
    // it.
    m_parts.fill(nullptr);
    m_root.reset();
    pointerOverModel = pointerOverPiece = false;
    hoveredToolTip = nullptr;
}

// Exact comparison is enough: going from 300 against 100 to 600 against 200 leaves the share at
// 0.25 and costs no redraw.
void CRTSPotentialPanel::ApplyStrengths(float groundA, float groundB, float airA, float airB) {
    const float ground = Share(groundA, groundB);
    const float air = Share(airA, airB);
    if (ground != m_groundShare) m_groundShare = ground, m_redraw = true;
    if (air != m_airShare) m_airShare = air, m_redraw = true;
}

void CRTSPotentialPanel::UpdateStrengths(std::uint32_t now) {
    // Unsigned subtraction stays right when the 32-bit clock wraps. A difference of exactly 1000
    // still waits; 1001 passes.
    if (now - m_lastUpdate <= kUpdateIntervalMs) return;
    m_lastUpdate = now;
    float sums[2][2] = {{0.0f, 0.0f}, {0.0f, 0.0f}};
    for (int s = 0; s < 2; ++s)
        for (int id : GetSide(s))
            if (const RTSArmy* army = ArmyOf(id)) {
                // Cleaned per army, so one bad value doesn't spoil its side's sum. Ids without an
                // army add nothing.
                sums[s][0] += Sane(army->GetTerrainPotential());
                sums[s][1] += Sane(army->GetAirPotential());
            }
    // sums is indexed by side, then by kind; the arguments go kind by kind.
    ApplyStrengths(sums[0][0], sums[1][0], sums[0][1], sums[1][1]);
}

// With a ground share of 0.25, side B's bar covers 0 to 0.25 of the upper half and side A's covers
// 0.25 to 1.
std::vector<T_PotentialBar> CRTSPotentialPanel::LayoutBars() const {
    std::vector<T_PotentialBar> bars;
    const std::vector<int>* a = !m_sideA.empty() ? &m_sideA : !m_sideB.empty() ? &m_sideB : nullptr;
    if (!a) return bars;
    // With only one side filled, both pointers name it and the two parts get the same colour.
    const std::vector<int>* b = a == &m_sideA && !m_sideB.empty() ? &m_sideB : a;
    const RTSArmy* armyA = FirstArmy(*a);
    const RTSArmy* armyB = FirstArmy(*b);
    const std::uint32_t colourA = armyA ? armyA->GetFlagColour() : 0xFFFFFFFFu;
    const std::uint32_t colourB = armyB ? armyB->GetFlagColour() : 0xFFFFFFFFu;
    const float shares[2] = {m_groundShare, m_airShare};
    for (int row = 0; row < 2; ++row) {
        const float s = shares[row];
        // Share returns this exact value when there is nothing to divide; the row then gets no
        // bars and shows the clear colour.
        if (s == -1.0f) continue;
        const float y = 0.5f * static_cast<float>(row);
        bars.push_back({"Attacker", row, 0.0f, y, s, 0.5f, colourB});
        bars.push_back({"Defender", row, s, y, 1.0f - s, 0.5f, colourA});
    }
    return bars;
}

void CRTSPotentialPanel::DrawBars() {
    C_Video* video = C_Video::PeekInstance();
    if (!m_target || !video || !video->GetDevice()) return;
    // The caller's viewport, read before the target's own replaces it: the rest of the frame
    // would otherwise be drawn in the target's square at the top left of the screen.
    const VideoRect viewport = video->GetViewport();
    if (!m_target->SetAsRenderTarget(nullptr)) return;
    ++m_targetDraws;
    video->SetViewportRect(0, 0, kTargetWidth, kTargetHeight);
    video->Clear(kTargetClear);
    video->ResetRenderStates();
    video->SetZEnable(false);
    video->SetBlendMode(1);
    // Fixed-function colour: whatever program the last draw left bound is let go.
    video->SetVertexShader(nullptr);
    video->SetPixelShader(nullptr);
    // One draw a row: its two parts share the row's picture.
    const std::vector<T_PotentialBar> bars = LayoutBars();
    for (int row = 0; row < 2; ++row) {
        std::vector<C_Sprite2D::Vertex> list;
        for (const T_PotentialBar& bar : bars) {
            // A share of 0 or 1 leaves one of the two bars without width.
            if (bar.row != row || bar.width <= 0.0f) continue;
            // Direct3D 9 puts pixel centres on whole coordinates, hence the half-pixel shift. At a
            // share of 0.25 the left bar ends at 0.25 * 256 - 0.5 = 63.5, just where the right one
            // begins. Each bar spans the full 0..1 of the picture, which is squeezed to the bar's
            // width, not cut.
            const float x0 = bar.x * kTargetWidth - 0.5f, y0 = bar.y * kTargetHeight - 0.5f;
            const float x1 = (bar.x + bar.width) * kTargetWidth - 0.5f;
            const float y1 = (bar.y + bar.height) * kTargetHeight - 0.5f;
            const C_Sprite2D::Vertex tl{x0, y0, 0.0f, 1.0f, bar.colour, 0u, 0.0f, 0.0f};
            const C_Sprite2D::Vertex tr{x1, y0, 0.0f, 1.0f, bar.colour, 0u, 1.0f, 0.0f};
            const C_Sprite2D::Vertex bl{x0, y1, 0.0f, 1.0f, bar.colour, 0u, 0.0f, 1.0f};
            const C_Sprite2D::Vertex br{x1, y1, 0.0f, 1.0f, bar.colour, 0u, 1.0f, 1.0f};
            list.insert(list.end(), {tl, tr, bl, tr, br, bl});
        }
        if (list.empty()) continue;
        CTexture* texture = row == 0 ? m_groundTexture.Get() : m_airTexture.Get();
        video->SetTexture(0, texture ? texture->GetD3DTexture() : nullptr);
        // Without a picture the bar is filled with the plain side colour.
        video->SetColorOp(0, texture ? D3DTOP_MODULATE : D3DTOP_SELECTARG2);
        video->SetColorArg(0, 0, D3DTA_TEXTURE);
        video->SetColorArg(0, 1, D3DTA_DIFFUSE);
        video->SetAlphaOp(0, D3DTOP_SELECTARG2);
        video->SetAlphaArg(0, 1, D3DTA_DIFFUSE);
        video->SetColorOp(1, D3DTOP_DISABLE);
        video->SetAlphaOp(1, D3DTOP_DISABLE);
        video->SetFVF(C_Sprite2D::kFvf);
        video->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(list.size() / 3), list.data(),
                               sizeof(C_Sprite2D::Vertex));
    }
    video->SetTexture(0, nullptr);
    video->RestoreRenderTarget();
    // Comes after the target is restored, because setting a render target in Direct3D 9 resets the
    // viewport to that target's full size.
    video->SetViewportRect(viewport.x, viewport.y, viewport.width, viewport.height);
}

// The flags and tooltip are cleared on each call, but hoveredPiece keeps the last part hit, so
// read it together with pointerOverPiece.
void CRTSPotentialPanel::UpdateHover() {
    pointerOverModel = pointerOverPiece = false;
    hoveredToolTip = nullptr;
    T_Ray ray;
    if (!m_root || !hudpanel::PointerRay(&ray)) return;
    bool overRoot = false;
    const int hit = hudpanel::PickPieces(m_root.get(), {m_parts.begin(), m_parts.end()}, ray, &overRoot);
    pointerOverModel = overRoot;
    if (hit < 0) return;
    pointerOverPiece = true;
    hoveredPiece = hit;
    // Points into m_lines, whose elements stay at the same address for the panel's lifetime.
    hoveredToolTip = &m_lines[static_cast<std::size_t>(hit)];
}

void CRTSPotentialPanel::Update() {
    if (!m_initialised) return;
    // Placed before the hover test, so that the ray meets the model where this frame shows it.
    hudpanel::PlaceInFrontOfCamera(m_root.get(), m_x, m_y, kPanelDistance);
    UpdateStrengths(static_cast<std::uint32_t>(GetGlobalClock()));
    UpdateHover();
}

void CRTSPotentialPanel::Render() {
    if (!m_initialised || !m_root) return;
    if (m_redraw) {
        m_redraw = false;
        DrawBars();
    }
    hudpanel::DrawTree(m_root.get(), kPanelDrawSlot);
}
