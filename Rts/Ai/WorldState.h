// The battle world state of the AI. Least body until the terrain analysis lands: the
// influence-map debug drawing.
#pragma once

#include "Services/Singleton.h"

namespace AI {

class CRTSWorldState : public ISingleton<CRTSWorldState> {
public:
    bool HasInfluenceMaps() const { return m_influenceMaps; }
    void SetInfluenceMaps(bool present) { m_influenceMaps = present; }
    // Draws only when the influence maps exist.
    void DrawInfluenceMaps() {
        if (m_influenceMaps) ++m_draws;
    }
    int GetDrawCount() const { return m_draws; }

private:
    bool m_influenceMaps = false;
    int m_draws = 0;
};

}  // namespace AI
