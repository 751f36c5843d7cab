// A computer faction run by its planner: the high-level model read from the faction library, whose
// motivations, goals and tasks are script tables, updated once per turn with the turn number as
// its clock. The scripts decide; the bindings carry their orders out.
#pragma once

#include <memory>
#include <string>

#include "Ai/HighLevelAIModel.h"
#include "Manager/CampaignServices.h"

class CMANFactionPlannerModel final : public IFactionTurnModel {
public:
    CMANFactionPlannerModel(int nation, std::unique_ptr<AI::CHighLevelAIModel> model)
        : m_nation(nation), m_model(std::move(model)) {}

    // Loads the library; null (and one log line at level 5 for the whole run) when the file is
    // missing, cannot be read or defines no motivation, so that the caller falls back.
    static std::unique_ptr<CMANFactionPlannerModel> Load(int nation, const std::string& file);

    // The next failed load is logged again (tests).
    static void ResetLoadFailureNotice();

    void Update(int turn) override;

    int GetNation() const { return m_nation; }
    AI::CHighLevelAIModel& GetModel() { return *m_model; }
    int GetUpdates() const { return m_updates; }

private:
    int m_nation;
    std::unique_ptr<AI::CHighLevelAIModel> m_model;
    int m_updates = 0;
};
