// The globe's frame, drawn in a fixed order: the moon and the sky behind the globe, the globe,
// what stands on it, the armies and monuments, the scene, the markers, the bomb, the clouds and
// the map mode on top.
#include <algorithm>

#include "Engine/Render/Video.h"
#include "Manager/Globe/GlobeModel.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/Scene/Globe.h"
#include "Manager/Scene/GlobeAtmosphere.h"
#include "Manager/Scene/GlobeCameraConstants.h"
#include "Manager/Scene/GlobeDecorations.h"
#include "Manager/Scene/GlobeTileMaterial.h"

// Writes into the video's own shader colour array, so the value outlasts the call and serves the
// draws that follow until something overwrites it. Without a video there is nothing to set.
void C_Globe::SetAmbient(float r, float g, float b, float a) {
    if (C_Video* video = C_Video::PeekInstance()) {
        float* ambient = video->GetShaderColor();
        ambient[0] = r, ambient[1] = g, ambient[2] = b, ambient[3] = a;
    }
}

void C_Globe::ResetStates() {
    if (C_Video* video = C_Video::PeekInstance()) video->ResetRenderStates();
}

void C_Globe::Render(std::uint32_t flags, CLuzDir* /*light*/) {
    // The count advances only once something else has made it positive; at zero it stays at zero.
    if (m_windowFrames > 0) ++m_windowFrames;
    // Has to come before the first use of m_frame: the water time, the detail choice and the parts
    // drawn below all read it.
    UpdateFrameView();
    const T_GlobeCameraConstants& camera = GetGlobeCameraConstants();
    // True only when m_overlays is set, which is why the presentation branches below use the
    // pointer without testing it again.
    const bool presentation = m_overlays && m_overlays->IsBattlePresentationShown();

    ResetStates();
    SetAmbient(0.0f, 0.0f, 0.0f, 1.0f);
    ResetStates();
    if (C_Video* video = C_Video::PeekInstance()) video->SetAlphaTest(true);
    if (m_moon) m_moon->Render();

    SetAmbient(0.5f, 0.5f, 0.5f, 1.0f);
    SetAmbient(1.0f, 1.0f, 1.0f, 1.0f);
    if (m_clouds) m_clouds->RenderAtmosphere();
    // The tiles' pixel program reads this constant, so it is set before the globe model is drawn.
    globetile::SetWaterTime(static_cast<double>(m_frame.clockMs));

    SetAmbient(0.0f, 0.0f, 0.0f, 1.0f);
    const float d = m_frame.cameraDistance;
    // The far camera sees the coarse model; the fine one comes back for everything else.
    m_drewLowDetail = d > kLowDetailDistance;
    GlobeModel* model = GetGlobeModel();
    model->SelectDetail(m_drewLowDetail);
    model->Render(2, m_camera);
    model->SelectDetail(false);

    if (m_drawCoasts && m_coasts) m_coasts->Render(m_frame);
    ResetStates();
    if (m_drawTrees && m_trees) m_trees->Render(m_frame);

    SetAmbient(0.5f, 0.5f, 0.5f, 1.0f);
    if (m_drawRawMaterials && m_rawMaterials) m_rawMaterials->Render(m_frame);
    if (m_territories) m_territories->Render();

    SetAmbient(0.8f, 0.8f, 0.8f, 1.0f);
    // The fade rises with distance, and the monuments take 1 - fade as alpha. With a greatest
    // distance of 50 and a least of 10 the range is 10: at d = 2 the fade is 0, at d = 7 it is
    // 0.5, and from d = 12 it is 1 and the monuments have alpha 0. A range of zero or less would
    // make the division meaningless, so it counts as fully faded.
    const float range = camera.maxDistance * 0.4f - camera.minDistance;
    const float fade = range > 0.0f ? std::clamp(d / range - 0.2f, 0.0f, 1.0f) : 1.0f;
    if (m_overlays) {
        if (!presentation) m_overlays->RenderCampaignArmies();
        else m_overlays->RenderBattlePresentation();
    }

    SetAmbient(0.5f, 0.5f, 0.5f, 1.0f - fade);
    if (m_overlays) m_overlays->RenderCapitalMonuments();

    if (presentation) {
        m_overlays->RenderSceneParticles();
    } else {
        ResetStates();
        if (m_overlays) m_overlays->RenderScene(flags);
    }

    SetAmbient(0.4f, 0.4f, 0.4f, 1.0f);
    if (m_overlays && !presentation) m_overlays->RenderArmyMarkers();

    SetAmbient(0.0f, 0.0f, 0.0f, 1.0f);
    ResetStates();
    // The overlays' screen effect parameters are kept aside here and put back after the bomb, so
    // what its passes change does not reach later drawing.
    float saved[3] = {0.0f, 0.0f, 0.0f};
    if (m_overlays) m_overlays->GetScreenEffectParams(saved);
    if (m_bomb) {
        m_bomb->ScreenEffectPass(0);
        m_bomb->Render();
        m_bomb->ScreenEffectPass(1);
    }
    if (m_overlays) m_overlays->SetScreenEffectParams(saved);

    ResetStates();
    if (m_clouds) m_clouds->Render(m_frame);
    SetAmbient(0.5f, 0.5f, 0.5f, 1.0f);
    ResetStates();
    if (m_overlays) m_overlays->RenderMapMode();
    // The bomb's second draw comes after the clouds and the map mode, so the glow lies over both.
    if (m_bomb) m_bomb->RenderGlow(m_frame);
}
