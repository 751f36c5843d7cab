#include "Manager/Scene/GlobeDecorations.h"

void PlaceOnGlobeSurface(int, const vector3<float>&) {}

CMANGlobeRawMaterials::CMANGlobeRawMaterials() = default;
CMANGlobeRawMaterials::~CMANGlobeRawMaterials() = default;
void CMANGlobeRawMaterials::SetScale(const vector3<float>&) {}
void CMANGlobeRawMaterials::Update(C_MANTerritory*, const vector3<float>&, const T_Ray&) {}
void CMANGlobeRawMaterials::Render(const T_GlobeFrameView&) {}

CMANGlobeTrees::CMANGlobeTrees() = default;
CMANGlobeTrees::~CMANGlobeTrees() = default;
void CMANGlobeTrees::SetScale(const vector3<float>&) {}
void CMANGlobeTrees::Update(const T_GlobeFrameView&) {}
void CMANGlobeTrees::Render(const T_GlobeFrameView&) {}

CMANGlobeBomb::CMANGlobeBomb() = default;
CMANGlobeBomb::~CMANGlobeBomb() = default;
void CMANGlobeBomb::Reload() {}
void CMANGlobeBomb::Start(const vector3<float>&) {}
void CMANGlobeBomb::Stop() {}
void CMANGlobeBomb::Place(const vector3<float>&, bool, std::uint32_t) {}
void CMANGlobeBomb::Animate() {}
void CMANGlobeBomb::ScreenEffectPass(int) {}
void CMANGlobeBomb::Render() {}
void CMANGlobeBomb::RenderGlow(const T_GlobeFrameView&) {}
