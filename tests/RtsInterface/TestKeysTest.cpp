// The battle's test keys and what the holder draws over the field: the keys act only with the
// test switch and never in a network game; the hide key hides the whole interface; the
// binoculars view reads out a distance and a height.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../Rts/UnitOrdersTestSupport.h"
#include "Config/Config.h"
#include "Engine/Render/Sprite2D.h"
#include "Rts/BattleKeyServices.h"
#include "Rts/Interface/InfoPanelView.h"
#include "Rts/Interface/InterfaceHolder.h"
#include "Rts/Interface/PointerState.h"
#include "Rts/VehicleEffects.h"

namespace {

// Answers key queries from two plain sets, so a test states exactly which actions are down. Held
// and pressed are independent: an action put in one set isn't reported by the other, and an action
// in neither reads as up.
class TestKeys : public IBattleKeyServices {
public:
    bool IsActionHeld(int action) const override { return held.count(action) > 0; }
    bool IsActionPressed(int action) const override { return pressed.count(action) > 0; }
    int GetCameraMode() const override { return cameraMode; }
    std::set<int> held, pressed;
    int cameraMode = 0;
};

// Keeps a copy of each request in call order, so a test can count explosions and read their kind
// and position after the key has been handled.
class ExplosionRecorder : public IRTSVehicleEffects {
public:
    void CreateExplosion(const T_ExplosionRequest& request) override { explosions.push_back(request); }
    std::vector<T_ExplosionRequest> explosions;
};

// Stands in for the drawing surface without a graphics device. It hands out empty textures and
// refuses render targets, so the tests look only at what was asked for: the texts drawn and the
// paths loaded.
class RecordingCanvas : public IRTSPanelCanvas {
public:
    struct Text {
        float x, y;
        // An owned string, because the caller's character buffer may be gone by the time the test
        // compares it.
        std::string text;
        float size;
        std::uint32_t colour;
    };
    TRefPtr<CTexture> LoadTexture(const std::string& path) override {
        loads.push_back(path);
        return {};
    }
    TRefPtr<CTexture> CreateTarget(int, int, std::int32_t, const char*) override { return {}; }
    bool SetTarget(const TRefPtr<CTexture>&) override { return false; }
    void RestoreTarget() override {}
    void Clear(std::uint32_t) override {}
    void Draw(C_Sprite2D&) override { ++sprites; }
    void DrawText(float x, float y, const char* text, float size, std::uint32_t colour) override {
        texts.push_back({x, y, text, size, colour});
    }
    TRefPtr<CTexture> MakeLabel(const char*, int, std::uint32_t, const char*, float*, float*, float*) override {
        return {};
    }
    // Fixed at 4:3, the shape of the 1024 by 768 screen that the expected text positions are
    // worked out from.
    float GetScreenAspect() override { return 4.0f / 3.0f; }
    std::vector<std::string> loads;
    std::vector<Text> texts;
    int sprites = 0;
};

// Puts the fakes in place of the real services for one test. They are members registered by
// address, so TearDown must unregister the keys and effects before the fixture is destroyed.
class TestKeysFixture : public unitorderstest::UnitOrdersFixture {
protected:
    void SetUp() override {
        UnitOrdersFixture::SetUp();
        // The copy must be taken before the three flags below are changed; otherwise TearDown
        // would put the test's own settings back and leak them into later tests.
        saved = *C_Config::GetInstancePtr();
        C_Config::GetInstancePtr()->PRUEBAS = true;
        C_Config::GetInstancePtr()->NETCONNECT = false;
        C_Config::GetInstancePtr()->ACTIVE_LIFE = true;
        SetBattleKeyServices(&keys);
        RTSVehicleEffects::SetEffects(&effects);
        BattlePointer() = T_BattlePointer{};
        CRTSInterfaceHolder::GetInstancePtr()->SetCanvas(&canvas);
    }
    void TearDown() override {
        // The holder is released while the fakes are still alive and registered; only afterwards
        // are the effects and key pointers set to null.
        CRTSInterfaceHolder::GetInstancePtr()->Release();
        CRTSInputHandler::ReleaseInstance();
        CRTSInterfaceHolder::ReleaseInstance();
        BattlePointer() = T_BattlePointer{};
        RTSVehicleEffects::SetEffects(nullptr);
        SetBattleKeyServices(nullptr);
        *C_Config::GetInstancePtr() = saved;
        UnitOrdersFixture::TearDown();
    }
    // One press of the key (with key action 57 held when asked) over the unit and ground point.
    void Press(int action, bool attackHeld, C_RTSBaseUnit* hovered, const vector3<float>& point) {
        // Assignment replaces the set, so exactly one action is pressed per call. The hovered
        // object and ground point are also set before ProcessDebugKeys runs. A null unit stands
        // for nothing under the cursor.
        keys.pressed = {action};
        keys.held = attackHeld ? std::set<int>{CRTSInputHandler::kActionAttackGround} : std::set<int>{};
        CRTSInterfaceHolder::GetInstancePtr()->SetObjectUnderCursor(RTSObjectHandle(hovered));
        BattlePointer().cursorWorldPoint = point;
        CRTSInputHandler::GetInstancePtr()->ProcessDebugKeys();
        // The press ends here, but the held set stays as it is until the next Press call or until
        // a test replaces it.
        keys.pressed.clear();
    }

    C_Config saved;
    TestKeys keys;
    ExplosionRecorder effects;
    RecordingCanvas canvas;
};

// Each row gives the switches, the key and the unit's expected state afterwards. Damage takes
// 33.333 from 100 and leaves 66.667; experience needs key action 57 held as well and then reaches
// 110; a network game cancels all three keys even with the test switch on.
TEST_F(TestKeysFixture, TheKeysHurtAndTrainTheUnitAndBlowUpTheGroundOnlyInTestModeOutsideNetworkGames) {
    const struct {
        bool tests, network;
        int action;
        bool attackHeld;
        bool onMap;
        float life, experience;
        int explosions;
    } cases[] = {
        {true, false, CRTSInputHandler::kActionDebugDamage, false, true, 100.0f - 33.333f, 0.0f, 0},
        {false, false, CRTSInputHandler::kActionDebugDamage, false, true, 100.0f, 0.0f, 0},
        {true, true, CRTSInputHandler::kActionDebugDamage, false, true, 100.0f, 0.0f, 0},
        {true, false, CRTSInputHandler::kActionDebugExperience, false, true, 100.0f, 0.0f, 0},
        {true, false, CRTSInputHandler::kActionDebugExperience, true, true, 100.0f, 110.0f, 0},
        {true, true, CRTSInputHandler::kActionDebugExperience, true, true, 100.0f, 0.0f, 0},
        {true, false, CRTSInputHandler::kActionDebugExplosion, false, true, 100.0f, 0.0f, 1},
        {true, false, CRTSInputHandler::kActionDebugExplosion, false, false, 100.0f, 0.0f, 0},
        {true, true, CRTSInputHandler::kActionDebugExplosion, false, true, 100.0f, 0.0f, 0},
    };
    for (const auto& c : cases) {
        // A new unit for each row, so life starts at 100 and experience at 0 and no row inherits
        // the damage of the one before.
        C_RTSBaseUnit* unit = AddOrdersUnit(0, 1, 20.5f, 20.5f);
        C_Config::GetInstancePtr()->PRUEBAS = c.tests;
        C_Config::GetInstancePtr()->NETCONNECT = c.network;
        effects.explosions.clear();
        // The negative x puts the point outside the map, where the explosion key must do nothing.
        const vector3<float> point = c.onMap ? vector3<float>{40.0f, 0.0f, 40.0f} : vector3<float>{-5.0f, 0.0f, 40.0f};
        Press(c.action, c.attackHeld, unit, point);
        EXPECT_NEAR(unit->GetLife(), c.life, 1e-3f) << c.action << " tests " << c.tests << " network " << c.network;
        EXPECT_FLOAT_EQ(unit->GetExperience(), c.experience) << c.action;
        // Stops the test on a wrong count, which also protects the reads of element 0 below.
        ASSERT_EQ(static_cast<int>(effects.explosions.size()), c.explosions) << c.action << " on map " << c.onMap;
        if (c.explosions) {
            EXPECT_GE(effects.explosions[0].kind, 8);
            EXPECT_LE(effects.explosions[0].kind, 14);
            EXPECT_FLOAT_EQ(effects.explosions[0].position.x, 40.0f);
        }
    }
    // The kinds drawn over many presses stay in 8..14.
    C_Config::GetInstancePtr()->NETCONNECT = false;
    effects.explosions.clear();
    std::set<int> kinds;
    // These presses rely on PRUEBAS still being true from the last row of the table. With seven
    // kinds drawn evenly, the chance that 200 presses miss a given one is (6/7)^200, about 4e-14,
    // so checking both ends of the range is stable.
    for (int i = 0; i < 200; ++i) Press(CRTSInputHandler::kActionDebugExplosion, false, nullptr, {10.0f, 0.0f, 10.0f});
    for (const T_ExplosionRequest& r : effects.explosions) kinds.insert(r.kind);
    ASSERT_EQ(effects.explosions.size(), 200u);
    // The set is sorted, so its first and last elements are the smallest and largest kind seen.
    // The kinds in between are not checked one by one.
    EXPECT_EQ(*kinds.begin(), 8);
    EXPECT_EQ(*kinds.rbegin(), 14);
}

// Teleporting takes two presses: the first over a unit stores it in the handler, the second over
// open ground moves it and clears the choice.
TEST_F(TestKeysFixture, TheTeleportKeyChoosesAUnitThenPutsItOnTheGroundAndSendsItOneStepOn) {
    C_RTSBaseUnit* unit = AddOrdersUnit(0, 1, 20.5f, 20.5f);
    CRTSInputHandler* handler = CRTSInputHandler::GetInstancePtr();
    // Without key action 57 nothing is chosen.
    Press(CRTSInputHandler::kActionDebugTeleport, false, unit, {20.5f, 0.0f, 20.5f});
    EXPECT_FALSE(handler->GetTeleportUnit().IsSet());
    EXPECT_TRUE(handler->DebugText().empty());
    Press(CRTSInputHandler::kActionDebugTeleport, true, unit, {20.5f, 0.0f, 20.5f});
    ASSERT_EQ(handler->GetTeleportUnit().GetUnit(), unit);
    EXPECT_EQ(handler->DebugText(), "Unit: " + unit->GetLabelLines().back() + " ready for teletransport =P");

    // Its line follows the pointer, five pixels lower.
    BattlePointer().x = 512, BattlePointer().y = 379;
    // The pointer's pixels become screen fractions: 512 / 1024 = 0.5 across, and (379 + 5) / 768 =
    // 0.5 down.
    handler->RenderDebugText(canvas);
    ASSERT_EQ(canvas.texts.size(), 1u);
    EXPECT_FLOAT_EQ(canvas.texts[0].x, 0.5f);
    EXPECT_FLOAT_EQ(canvas.texts[0].y, 384.0f / 768.0f);
    EXPECT_FLOAT_EQ(canvas.texts[0].size, 0.03f);
    // Only the top byte, the alpha, is compared: the text must be fully opaque, whatever its
    // colour.
    EXPECT_EQ(canvas.texts[0].colour >> 24, 0xFFu);

    // Off the map the chosen unit stays chosen; on open ground it goes there.
    Press(CRTSInputHandler::kActionDebugTeleport, true, nullptr, {-3.0f, 0.0f, 60.0f});
    EXPECT_EQ(handler->GetTeleportUnit().GetUnit(), unit);
    Press(CRTSInputHandler::kActionDebugTeleport, true, nullptr, {60.5f, 0.0f, 70.5f});
    EXPECT_FALSE(handler->GetTeleportUnit().IsSet());
    // Half a unit of tolerance, so the landing point need not match the pointer exactly.
    EXPECT_NEAR(unit->GetPositionVector().x, 60.5f, 0.5f);
    EXPECT_NEAR(unit->GetPositionVector().z, 70.5f, 0.5f);
    const AI::Order* order = unit->GetOrder();
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->type, AI::Order::GOTO_POS);
    // One step on means x plus 1, from 60.5 to 61.5, with z unchanged.
    EXPECT_FLOAT_EQ(order->pos3D.x, 61.5f);
    EXPECT_FLOAT_EQ(order->pos3D.z, 70.5f);
    // The canvas still holds the line drawn earlier, so it is emptied first; with no unit chosen,
    // nothing new may appear.
    canvas.texts.clear();
    handler->RenderDebugText(canvas);
    EXPECT_TRUE(canvas.texts.empty());
}

// The frames run in order on one holder and each inherits the hidden state. The second frame hides
// the interface, the third keeps it hidden without a press, the next two ignore the press because
// of the network game and the missing test switch, and the last shows it again.
TEST_F(TestKeysFixture, TheHideKeyTogglesTheWholeInterfaceOnlyInTestMode) {
    CRTSInterfaceHolder* holder = CRTSInterfaceHolder::GetInstancePtr();
    holder->Load();
    keys.cameraMode = 2;
    const struct {
        bool tests, network, press, hidden;
        size_t texts;
    } frames[] = {
        {true, false, false, false, 2},  // the binoculars readout
        {true, false, true, true, 0},    {true, false, false, true, 0}, {true, true, true, true, 0},
        {false, false, true, true, 0},   {true, false, true, false, 2},
    };
    for (const auto& f : frames) {
        C_Config::GetInstancePtr()->PRUEBAS = f.tests;
        C_Config::GetInstancePtr()->NETCONNECT = f.network;
        keys.pressed = f.press ? std::set<int>{CRTSInputHandler::kActionHideInterface} : std::set<int>{};
        canvas.texts.clear();
        const int draws = holder->GetDrawCount();
        holder->Render();
        // The count rises for hidden frames too, so Render still counts a frame in which it draws
        // no text.
        EXPECT_EQ(holder->GetDrawCount(), draws + 1);
        EXPECT_EQ(holder->IsHidden(), f.hidden) << f.tests << f.network << f.press;
        EXPECT_EQ(canvas.texts.size(), f.texts);
    }
    // Without a camera or ground under the pointer the readout measures nothing.
    ASSERT_EQ(canvas.texts.size(), 2u);
    EXPECT_EQ(canvas.texts[0].text, "0.0 m");
    EXPECT_FLOAT_EQ(canvas.texts[0].x, 0.28f);
    EXPECT_FLOAT_EQ(canvas.texts[0].y, 0.5f);
    EXPECT_EQ(canvas.texts[1].text, "0.0 m");
    EXPECT_FLOAT_EQ(canvas.texts[1].x, 0.75f);
    EXPECT_FLOAT_EQ(canvas.texts[1].y, 0.49f);
    EXPECT_EQ(canvas.texts[1].colour, 0xFFFFFFFFu);
    // The overlay's picture was asked for with the battle.
    ASSERT_FALSE(canvas.loads.empty());
    // Looks at the last path loaded and only for the file name, so the folder may change, but a
    // picture loaded after this one would fail the check.
    EXPECT_NE(canvas.loads.back().find("prismaticos.dds"), std::string::npos);
    // Other camera modes draw no readout.
    keys.pressed.clear();
    // The press left over from the last frame has been cleared above. Otherwise Render would hide
    // the interface again, and the empty text list would prove nothing about the camera mode.
    keys.cameraMode = 0;
    canvas.texts.clear();
    holder->Render();
    EXPECT_TRUE(canvas.texts.empty());
}

// Distances come out whole: the object at (3, 0, 4) is 5 away and the ground at (6, 8, 0) is 10
// away. With both pointers null the height is 0 as well, although 7 is passed in.
TEST(DistanceReadoutTest, TheHoveredObjectComesBeforeTheGroundAndNothingMeasuresFromTheEye) {
    const vector3<float> eye{0.0f, 0.0f, 0.0f};
    const vector3<float> object{3.0f, 0.0f, 4.0f}, ground{6.0f, 8.0f, 0.0f};
    const struct {
        const vector3<float>* hovered;
        const vector3<float>* terrain;
        float distance, height;
    } cases[] = {{&object, &ground, 5.0f, 7.0f}, {nullptr, &ground, 10.0f, 7.0f}, {nullptr, nullptr, 0.0f, 0.0f}};
    for (const auto& c : cases) {
        const CRTSInterfaceHolder::T_DistanceReadout r = CRTSInterfaceHolder::MeasureDistance(eye, c.hovered, c.terrain, 7.0f);
        EXPECT_FLOAT_EQ(r.distance, c.distance);
        EXPECT_FLOAT_EQ(r.height, c.height);
    }
}

}  // namespace
