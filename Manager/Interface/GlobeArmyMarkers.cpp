#include "Manager/Interface/GlobeArmyMarkers.h"

#include "Manager/Interface/InterfaceManager.h"
#include "Manager/MANArmy.h"
#include "Manager/NationFlagMarker.h"
#include "Manager/OrderArrows.h"

CMANGlobeArmyMarkers& MANInterfaceManager::GetArmyMarkers() {
    if (!m_armyMarkers.markers) m_armyMarkers.markers = new CMANGlobeArmyMarkers();
    return *m_armyMarkers.markers;
}

MANInterfaceManager::ArmyMarkersHolder::~ArmyMarkersHolder() { delete markers; }

CMANGlobeArmyMarkers::TArmyMarker::TArmyMarker() {
    insignia.fill(-1);
    pips.fill(-1);
}
CMANGlobeArmyMarkers::TArmyMarker::~TArmyMarker() = default;

CMANEntryArrows::CMANEntryArrows() = default;
CMANEntryArrows::~CMANEntryArrows() = default;
void CMANEntryArrows::Build(const std::shared_ptr<CMANArmy>&) {}
void CMANEntryArrows::Pulse() {}
void CMANEntryArrows::Render() {}
float CMANEntryArrows::PulseAlpha(std::uint32_t) { return 0.5f; }

CMANGlobeArmyMarkers::CMANGlobeArmyMarkers() {}
CMANGlobeArmyMarkers::~CMANGlobeArmyMarkers() = default;
void CMANGlobeArmyMarkers::Init() {}
void CMANGlobeArmyMarkers::Release() {}
void CMANGlobeArmyMarkers::CreateArmyMarker(const std::shared_ptr<CMANArmy>&) {}
void CMANGlobeArmyMarkers::CreateMissingArmyMarkers() {}
void CMANGlobeArmyMarkers::DestroyArmyMarker(int) {}
void CMANGlobeArmyMarkers::SetArmyOpacity(int, float) {}
void CMANGlobeArmyMarkers::CreatePathMarkers(const std::shared_ptr<CMANArmy>&, bool) {}
void CMANGlobeArmyMarkers::ClearPathMarkers(int) {}
void CMANGlobeArmyMarkers::RefreshPathMarkers() {}
void CMANGlobeArmyMarkers::AdvanceArmyPathMarkers(const std::shared_ptr<CMANArmy>&) {}
void CMANGlobeArmyMarkers::RecolourPathMarkers() {}
void CMANGlobeArmyMarkers::ShowEntryArrows(bool, const std::shared_ptr<CMANArmy>&, const std::shared_ptr<CMANArmy>&) {}
void CMANGlobeArmyMarkers::Update() {}
void CMANGlobeArmyMarkers::Render() {}
const CMANGlobeArmyMarkers::TArmyMarker* CMANGlobeArmyMarkers::GetMarker(int) const { return nullptr; }
int CMANGlobeArmyMarkers::GetInsigniaModel(int, int) const { return -1; }
int CMANGlobeArmyMarkers::InsigniaNation(int nation) { return nation > 6 ? 6 : nation; }
std::string CMANGlobeArmyMarkers::InsigniaFile(int, int) { return {}; }
CMANGlobeArmyMarkers::EShadow CMANGlobeArmyMarkers::ShadowFor(int, int) { return SHADOW_INFANTRY; }
int CMANGlobeArmyMarkers::RouteColour(bool, bool) { return 0; }
namespace {
IMANMarkerRenderStates g_defaultStates;
IMANMarkerRenderStates* g_states = nullptr;
}  // namespace
void CMANGlobeArmyMarkers::SetRenderStates(IMANMarkerRenderStates* states) { g_states = states; }
IMANMarkerRenderStates& CMANGlobeArmyMarkers::RenderStates() { return g_states ? *g_states : g_defaultStates; }
