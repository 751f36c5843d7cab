#include "Engine/Effects/LensFlare.h"

C_LensFlare::C_LensFlare() { m_kind = EFFECT_KIND_LENS_FLARE; }
C_LensFlare::~C_LensFlare() { C_LensFlare::Release(); }

void C_LensFlare::Init(float x, float y, float z, const char*, int, const char*, int, const int*, const float*,
                       const float*, const std::uint32_t*, std::uint32_t fadeMs) {
    m_position = {x, y, z};
    m_fade = 0.0f;
    m_fadeMs = fadeMs;
}
void C_LensFlare::InitStandard(float x, float y, float z) {
    Init(x, y, z, kStandardPrefix, 0, kStandardFolder, 0, nullptr, nullptr, nullptr, nullptr, kStandardFadeMs);
}
void C_LensFlare::Release() {
    for (int i = 0; i < kMaxElements; ++i) {
        m_enabled[i] = false;
        m_textures[i].ReleaseRefPtr();
        m_bank[i].ReleaseRefPtr();
    }
    m_fade = 0.0f;
}
std::int32_t C_LensFlare::Update(std::uint32_t) { return 0; }
void C_LensFlare::Draw(float) {}
bool C_LensFlare::ComputeElementQuad(float, float, float, float, float, float, T_FlareQuad&) { return false; }
int C_LensFlare::ComputeGlareGrey(float, float, float, float, float) { return 0; }
