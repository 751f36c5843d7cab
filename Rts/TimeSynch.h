// The first part of a battle snapshot: the sender's battle countdown. Reading it steers the
// receiver's game speed so that its battle clock closes the gap: a receiver that has run less
// battle time than the sender runs faster, one ahead slows down and stops at 1.5 s ahead.
#pragma once

#include "Serialization/Serialization.h"

class RTSObjectManager;

namespace timesynch {
// The countdown before a battle sets one; no speed is steered against it.
constexpr float kNoCountdown = -1.0f;
// 1 + (own - sender) / 1500 in single precision, clamped to 0..30. A non-finite countdown on
// either side, or the no-countdown sentinel (any negative countdown), answers 1.
float SpeedFactor(float ownCountdownMs, float senderCountdownMs);
}  // namespace timesynch

// Writes the process's battle countdown; reading sets the game speed factor once the whole
// snapshot was read (a refused snapshot changes nothing). The manager object is never touched.
class TimeSynch final : public IMemberDescriptor<RTSObjectManager> {
public:
    void Serialize(const RTSObjectManager& manager, CSerializer& archive) const override;
    void Unserialize(RTSObjectManager& manager, CSerializer& archive) const override;
    using IDescriptor<RTSObjectManager>::Serialize;
    using IDescriptor<RTSObjectManager>::Unserialize;

private:
    CFloatingDataDescriptor m_countdown;
};
