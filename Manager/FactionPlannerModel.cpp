#include "Manager/FactionPlannerModel.h"

#include <cstdint>

#include "Services/Log.h"

namespace {

bool s_loadFailureLogged = false;

}  // namespace

std::unique_ptr<CMANFactionPlannerModel> CMANFactionPlannerModel::Load(int nation, const std::string& file) {
    auto model = std::make_unique<AI::CHighLevelAIModel>();
    const bool read = model->Load(file.c_str());
    if (!read || model->GetMotivationManager().GetMotivations().empty()) {
        // Every faction would say the same: once is enough.
        if (!s_loadFailureLogged) {
            s_loadFailureLogged = true;
            ZR_LOG(LOG_LEVEL_ERROR, "CMANFactionPlannerModel::Load",
                   "%s %s: the factions keep the built-in campaign AI", file.c_str(),
                   read ? "defines no motivation" : "could not be read");
        }
        return nullptr;
    }
    return std::make_unique<CMANFactionPlannerModel>(nation, std::move(model));
}

void CMANFactionPlannerModel::ResetLoadFailureNotice() { s_loadFailureLogged = false; }

void CMANFactionPlannerModel::Update(int turn) {
    // The turn number is the clock: motivation intervals and the plan interval count turns. Turn
    // numbers start at 1, so the first update already starts the clocks.
    m_model->Update(static_cast<std::uint32_t>(turn < 0 ? 0 : turn));
    ++m_updates;
}
