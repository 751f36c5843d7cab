// The battle path manager and the formation descriptions. Least body until the battle AI lands:
// the release, the trajectory drawing and the statistics the debug pages show.
#pragma once

#include <cstdint>

#include "Rts/Ai/FormationInfoManager.h"
#include "Services/Singleton.h"

namespace AI {

// The path statistics in their order of display.
struct T_PathStatistics {
    std::int32_t values[22] = {};
};

class RTSPathManager : public ISingleton<RTSPathManager> {
public:
    void Release() { m_statistics = T_PathStatistics{}; }
    // Precomputed trajectories, drawn when VER_TRAYECTORIAS is on.
    void DrawTrajectories() { ++m_trajectoryDraws; }
    const T_PathStatistics& GetStatistics() const { return m_statistics; }
    int GetTrajectoryDraws() const { return m_trajectoryDraws; }

private:
    T_PathStatistics m_statistics;
    int m_trajectoryDraws = 0;
};

}  // namespace AI
