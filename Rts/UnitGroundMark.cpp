/*
 * Keeps a mark's position, angle and opacity and passes them to a terrain decal when one can be
 * had. Place stores the figures first, then has MakeDecal reuse the decal or build one for the
 * battle's current terrain. Hide keeps the decal, so the next Place on the same terrain needs no
 * new one.
 */
#include "Rts/UnitGroundMark.h"

#include <cmath>

#include "Config/Config.h"
#include "Engine/Terrain/Field.h"
#include "Engine/Terrain/TerrainSnippet.h"
#include "Rts/Mapa.h"
#include "Engine/Scene/ModelPackScope.h"

namespace {

// The terrain of the battle map's field while that field lives.
S3D::Terrain* BattleTerrain() {
    IField* field = C_Mapa::GetInstancePtr()->GetField();
    return field && IField::IsLiveField(field) ? field->GetTerrain() : nullptr;
}

}  // namespace

CRTSGroundMark::CRTSGroundMark(const char* texture, const char* lowTexture, float size)
    : m_texture(texture), m_lowTexture(lowTexture), m_size(size) {}

CRTSGroundMark::~CRTSGroundMark() = default;

bool CRTSGroundMark::UsesLowDetailTextures() {
    // Texture quality runs from 1 (best) to 4 (the low video settings).
    return C_Config::GetInstancePtr()->TEXTURE_QUALITY >= 4;
}

bool CRTSGroundMark::MakeDecal() {
    S3D::Terrain* terrain = BattleTerrain();
    if (m_decal && m_decal->GetTerrain() == terrain) return true;
    if (!terrain) {
        m_decal.reset();
        // Forgetting the tried terrain lets a later one be attempted even if it has the same
        // address.
        m_triedTerrain = nullptr;
        return false;
    }
    if (m_triedTerrain == terrain) return false;
    m_triedTerrain = terrain;
    m_decal.reset();
    const char* name = UsesLowDetailTextures() ? m_lowTexture : m_texture;
    // The pictures lie in the battle interface's pack, like the rest of the game interface.
    CModelPackScope pack(kInterfaceTexturePack, -1);
    auto decal = std::make_unique<S3D::TerrainSnippet>(terrain, m_x, m_z, m_size, m_size, m_angle, name);
    // The local decal is dropped here, so m_decal stays null and Place stops before drawing.
    if (!decal->GetTexture()) return false;
    m_decal = std::move(decal);
    return true;
}

void CRTSGroundMark::Place(float x, float y, float z, float angle, float alpha, float lift) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || !std::isfinite(angle) || !std::isfinite(alpha))
        return;
    m_x = x;
    m_z = z;
    m_angle = angle;
    // Opacity is held to 0..1: 1.4 is kept as 1, -0.2 as 0.
    m_alpha = alpha < 0.0f ? 0.0f : alpha > 1.0f ? 1.0f : alpha;
    // Set before the decal is tried, so IsShown answers true even when nothing can be drawn.
    m_shown = true;
    if (!MakeDecal()) return;
    const float position[3] = {x, y, z};
    m_decal->SetVisible(1);
    m_decal->SetPosition(position, angle, m_alpha, lift);
}

void CRTSGroundMark::Hide() {
    m_shown = false;
    m_alpha = 0.0f;
    if (!m_decal) return;
    m_decal->SetAlpha(0.0f);
    m_decal->SetVisible(0);
}
