// The soldier who lays and sweeps mines and repairs friendly vehicles. The AI's goals start the
// actions (LayMine, SweepMine, RepairUnit read the model's top goal); the per-frame control runs
// the mine actions, the infantry control, then the repair step.
#pragma once

#include <cstdint>
#include <vector>

#include "Comun/Vector.h"
#include "Rts/InfantryUnit.h"

class C_RTSEngineerUnit : public C_RTSInfantryUnit {
public:
    // Action states: idle; laying (kneeling down, laying, standing up); sweeping (kneeling down,
    // sweeping, standing up).
    enum : int {
        EAS_IDLE = 0,
        EAS_LAY_KNEEL = 1,
        EAS_LAY = 2,
        EAS_LAY_STAND = 3,
        EAS_SWEEP_KNEEL = 4,
        EAS_SWEEP = 6,
        EAS_SWEEP_STAND = 7,
    };
    static constexpr int kInteractionRepair = 1;
    static constexpr int kStateMineAction = 18;

    // A mine-field position and its distance from where the route comes from.
    struct T_MineCandidate {
        vector3<float> position;
        float distance;
    };

    const char* GetClassName() const override { return "C_RTSEngineerUnit"; }
    bool Init(int id, int model, TF_RTSUnit* record, const vector3<float>& position, const T_UnitInitValues& values,
              CDynamicObject* master) override;
    void Control(std::uint32_t elapsedMs) override;
    void ApproachInteraction() override;

    // ---- What the scripts call
    // Starts laying a mine at the top goal's point, or reports MINE_LAID at once.
    void LayMine();
    // Starts sweeping the mine at the top goal's point, or reports MINE_SWEPT at once.
    void SweepMine();
    // Starts repairing the top goal's vehicle, or reports FINISHED_INTERACTION.
    void RepairUnit();
    // The nearest allied vehicle within MAX_RANGE_AUTO_REPAIR cells that needs repair; null none.
    C_RTSBaseUnit* GetUnitForInteraction() const;
    // Random free cells around the centre, ordered as a route (the last element is visited first).
    const std::vector<vector3<float>>& FindPositionsForMineField(const vector3<float>& centre);
    // The mines around the centre, ordered as a route.
    const std::vector<vector3<float>>& FindMines(const vector3<float>& centre);

    // The route through the candidates: the nearest to the engineer first, then each time the
    // nearest remaining one to the last; stored last to first.
    static std::vector<vector3<float>> BuildRoute(std::vector<T_MineCandidate> candidates);
    // Life points a second of repair loop: (2 + experience level) x 0.5 x 5.
    static float RepairRate(float experience);

    int GetActionState() const { return actionState; }
    const vector3<float>& GetActionPosition() const { return actionPosition; }
    const std::vector<vector3<float>>& GetMineRoute() const { return mineRoute; }

    // The parts of the per-frame control: the mine actions first, the repair last.
    void LayStep();
    void SweepStep();
    void RepairStep(std::uint32_t elapsedMs);

private:
    void FinishMineAction(int event, int firstVoice);
    bool PassedFrame(float frame) const;
    void ShowTool(bool show);
    void PostOwnEvent(int type);

    int actionState = EAS_IDLE;
    vector3<float> actionPosition{};
    std::vector<vector3<float>> mineRoute;
};
