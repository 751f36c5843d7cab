// Placeholder bodies until this file is written.
#include "Manager/Interface/ScreenInterface.h"

#include "Comun/Primitives.h"
#include "Engine/Scene/DynamicObject.h"
#include "Manager/Interface/DatePanel.h"
#include "Manager/Interface/Minimap.h"

class CMANInfoPanel {};
class CMANTurnPassButton {};
class CMANTurnChangeInterface {};

CMANScreenInterface::CMANScreenInterface() = default;
CMANScreenInterface::~CMANScreenInterface() = default;
bool CMANScreenInterface::Init(const std::string&, const std::string&) { return false; }
bool CMANScreenInterface::IsMouseOverInfoPanel() { return false; }
bool CMANScreenInterface::IsMouseOverMinimap() { return false; }
bool CMANScreenInterface::IsMouseOverDatePanel() { return false; }
bool CMANScreenInterface::IsMouseOverInterface() { return false; }
void CMANScreenInterface::Release() {}
void CMANScreenInterface::Update() {}
void CMANScreenInterface::ProcessInput() {}
void CMANScreenInterface::Render() {}
bool CMANScreenInterface::GetToolTipText(std::vector<std::string>& lines) {
    lines.clear();
    return false;
}
CMANTurnChangeInterface* CMANScreenInterface::GetTurnChangeInterface() { return m_turnChange.get(); }
void CMANScreenInterface::SetInfoFilterIcon(int) {}
bool CMANScreenInterface::InitButtons() { return false; }
bool CMANScreenInterface::Init3DObjects(const std::string&, const std::string&) { return false; }
bool CMANScreenInterface::GetMouseRay(T_Ray&) const { return false; }
