#include "Manager/Scene/Globe.h"

#include "Manager/MANGlobeTerritories.h"
#include "Manager/Scene/GlobeAtmosphere.h"
#include "Manager/Scene/GlobeDecorations.h"

C_Globe::C_Globe() = default;
C_Globe::~C_Globe() = default;
void C_Globe::Init() {}
void C_Globe::InitializeTerritories() {}
void C_Globe::SetScale(const vector3<float>&) {}
void C_Globe::SetPosition(const vector3<float>&) {}
void C_Globe::Update(float, const T_Ray&) {}
void C_Globe::Render(std::uint32_t, CLuzDir*) {}
C_MANTerritory* C_Globe::GetTerritPtr(int) const { return nullptr; }
void C_Globe::ReleaseVideoTextures() {}
void C_Globe::Reload() {}
