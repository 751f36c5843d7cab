/*
 * Sends the battle time left and, on the receiving side, turns the gap between the two countdowns
 * into a game speed.
 */
#include "Rts/TimeSynch.h"

#include <cmath>

#include "Rts/ObjectManager.h"
#include "Services/GameTimer.h"

namespace timesynch {

float SpeedFactor(float ownCountdownMs, float senderCountdownMs) {
    if (!std::isfinite(ownCountdownMs) || !std::isfinite(senderCountdownMs)) return 1.0f;
    if (ownCountdownMs < 0.0f || senderCountdownMs < 0.0f) return 1.0f;
    const float perMs = 0.000666667f;
    // An own countdown of 90000 against 88500 gives about 2, double speed; the reverse gives about
    // 0.
    float factor = 1.0f + (ownCountdownMs - senderCountdownMs) * perMs;
    if (factor < 0.0f) factor = 0.0f;
    if (factor > 30.0f) factor = 30.0f;
    return factor;
}

}  // namespace timesynch

void TimeSynch::Serialize(const RTSObjectManager& manager, CSerializer& archive) const {
    (void)manager;
    const float countdown = GetBattleTimeLeft();
    m_countdown.Serialize(countdown, archive);
}

void TimeSynch::Unserialize(RTSObjectManager& manager, CSerializer& archive) const {
    (void)manager;
    float sender = 0.0f;
    m_countdown.Unserialize(sender, archive);
    // After a failed read the sender's value means nothing, so no action is queued.
    if (archive.Failed()) return;
    // Non-finite countdowns leave the speed alone.
    if (!std::isfinite(sender)) return;
    // Only the sender's value is captured; the own countdown is read when the action runs.
    archive.AddDeferredAction([sender] { SetGameSpeed(timesynch::SpeedFactor(GetBattleTimeLeft(), sender)); });
}
