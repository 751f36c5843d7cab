// Guns, crews and vehicle kinds on a flat grid without models: units registered with the object
// manager as the set-up load does, an AI model the tests can stack goals on, a figure stand-in
// whose clips the tests run frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Config/Config.h"
#include "Rts/BattleUnits.h"
#include "Rts/InfantryFigure.h"
#include "Rts/UnitAIModel.h"
#include "UnitOrdersTestSupport.h"

namespace gunstest {

// Keeps the goals a test stacks; thinks of nothing itself.
class GunsTestModel : public AI::UnitAIModel {
public:
    explicit GunsTestModel(C_RTSBaseUnit& unit) : UnitAIModel(unit) {}
    void Update(bool busy) override { (void)busy; }
    void Push(const AI::Goal& goal) { PushGoal(goal); }
    void Pop() { PopGoal(); }
};

// A clip player: each Step advances the current clip by one frame; a clip ends at its length.
class GunsTestFigure : public IInfantryFigure {
public:
    bool HasAnimation(std::int32_t) const override { return true; }
    bool PlayAnimation(std::int32_t animation, std::int32_t, float) override {
        playing = animation;
        played.push_back(animation);
        from = to = -1.0f;
        return true;
    }
    void SetMovementAnimation(bool) override {}
    bool HasAnimationEnded() const override { return to >= length; }
    bool HasPassedFrame(float frame) const override { return frame > from && frame <= to; }
    void SetAnimationSpeed(float) override {}
    void Step() {
        from = to;
        to += 1.0f;
    }
    int playing = -1;
    std::vector<int> played;
    float from = -1.0f, to = -1.0f;
    float length = 60.0f;
};

class GunsFixture : public unitorderstest::UnitOrdersFixture {
protected:
    void SetUp() override {
        UnitOrdersFixture::SetUp();
        savedConfig = *C_Config::GetInstancePtr();
        AI::SetUnitAIModelFactory([](C_RTSBaseUnit& u) { return std::make_unique<GunsTestModel>(u); });
    }
    void TearDown() override {
        AI::SetUnitAIModelFactory(nullptr);
        *C_Config::GetInstancePtr() = savedConfig;
        UnitOrdersFixture::TearDown();
    }
    // A gunner outside the manager (the gun owns its crew).
    std::unique_ptr<C_RTSGunnerUnit> MakeGunner(float x, float z) {
        records.emplace_back();
        TF_RTSUnit& record = records.back();
        record.idclase = UNIT_CLASS_INFANTRY;
        record.idtipo = UNIT_TYPE_GUNNER;
        record.velmax = 18.0f;
        auto gunner = std::make_unique<C_RTSGunnerUnit>();
        gunner->SetUnitType(UNIT_TYPE_GUNNER);
        EXPECT_TRUE(gunner->Init(-1, 1, &record, {x, 0.0f, z}, T_UnitInitValues{}, nullptr));
        return gunner;
    }
    static GunsTestModel* ModelOf(C_RTSBaseUnit* unit) { return static_cast<GunsTestModel*>(unit->GetAIModel()); }
    static std::vector<int> GunsEvents(const C_RTSBaseUnit* unit) {
        std::vector<int> types;
        for (const AI::Event& event : unit->GetAIModel()->GetEvents()) types.push_back(event.type);
        return types;
    }
    static bool GunsHasEvent(const C_RTSBaseUnit* unit, int type) {
        for (const AI::Event& event : unit->GetAIModel()->GetEvents())
            if (event.type == type) return true;
        return false;
    }
    C_Config savedConfig;
};

}  // namespace gunstest
