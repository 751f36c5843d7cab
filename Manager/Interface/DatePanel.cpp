// Placeholder bodies until this file is written.
#include "Manager/Interface/DatePanel.h"

CMANDatePanel::CMANDatePanel() = default;
CMANDatePanel::~CMANDatePanel() = default;
bool CMANDatePanel::Init(CDynamicObject*) { return true; }
void CMANDatePanel::Release() {}
void CMANDatePanel::Update() {}
void CMANDatePanel::Render() {}
bool CMANDatePanel::IsMouseOver(const T_Ray&) { return false; }
