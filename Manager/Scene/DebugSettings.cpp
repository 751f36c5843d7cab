#include "Manager/Scene/DebugSettings.h"

namespace {
IMANDebugPolls g_defaultPolls;
IMANDebugPolls* g_polls = nullptr;
}  // namespace

std::vector<CMANSettings::TLine> CMANSettings::BuildOverlayLines() const { return {}; }
void CMANSettings::DrawOverlay() const {}
void CMANSettings::HandleDebugKeys(const TMANDebugKeys&, C_Globe*) {}
void CMANSettings::SetPolls(IMANDebugPolls* polls) { g_polls = polls; }
IMANDebugPolls& CMANSettings::Polls() { return g_polls ? *g_polls : g_defaultPolls; }
