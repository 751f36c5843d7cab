// What the campaign battle manager asks of the presentation of an automatically resolved battle.
// The scene itself sits above the manager (Manager/BattleScene); the manager gets an instance from
// the campaign services' factory, and without one nothing is shown.
#pragma once

#include <cstdint>

class IBattlePresentation {
public:
    virtual ~IBattlePresentation() = default;
    // Builds one presentation from the manager's pending battle and decides its state.
    virtual void Start() = 0;
    // One frame; fromStart only places the models.
    virtual void Update(bool fromStart) = 0;
    virtual void Render() = 0;
    // Releases what one presentation created; harmless twice.
    virtual void Close() = 0;
    // 0..12; 2, 3, 5, 6, 7 and 8 show nothing.
    virtual int GetState() const = 0;
    // Campaign clock (ms) when the set-up ended.
    virtual std::uint32_t GetStartTime() const = 0;
    // Length of the presentation in ms.
    virtual float GetDuration() const = 0;
    // Side 1 attacker, 0 defender.
    virtual int CountSideActors(int side) const = 0;
    virtual bool IsFirstUpdate() const = 0;
};
