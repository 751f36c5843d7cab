// Placeholder bodies until this file is written.
#include "Manager/Interface/Minimap.h"

CMANMinimap::CMANMinimap() = default;
CMANMinimap::~CMANMinimap() = default;
bool CMANMinimap::Init(CDynamicObject*) { return true; }
void CMANMinimap::Release() {}
void CMANMinimap::Update() {}
void CMANMinimap::ProcessInput() {}
void CMANMinimap::Render() {}
bool CMANMinimap::IsMouseOver(const T_Ray&) { return false; }
