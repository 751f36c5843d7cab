// The data-driven effects manager, its instances and the records each start sets its systems up
// with; headless, from definition files in a tables pack made by the test.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Comun/DataFileTestSupport.h"
#include "Comun/Randomizer.h"
#include "Engine/Effects/EffectGroup.h"
#include "Engine/Effects/ParticleSystem.h"
#include "Engine/Effects/VisualFXManager.h"

namespace vfxmanager {

// One system that emits nothing and ends after lifetimeMs; colours and rotations to check.
std::string Definition(int systems, int lifetimeMs = 100, const char* extraHeader = "") {
    std::string text = "<?xml version=\"1.0\"?>\n<VisualFXVar>\n<Constant Name=\"SCALE\" Value=\"3\"/>\n";
    // Extra constants go in before the first ParticleSystemParams, while constants are still read
    // into the header.
    text += extraHeader;
    text += "<Constant Name=\"NUMPARTICLESYSTEMS\" Value=\"" + std::to_string(systems) + "\"/>\n";
    for (int i = 0; i < systems; ++i) {
        // The values are chosen for the checks further down. The minimum rotation speed 30 is
        // above the maximum 10, to show where that gets corrected; INITCOLOR 2164260863 is
        // 0x80FFFFFF, half-transparent white; and the odd TRANSPARENCYTYPE 3 lets a caller's
        // colour in.
        text += "<ParticleSystemParams>\n<Constant Name=\"LIFETIME\" Value=\"" + std::to_string(lifetimeMs) +
                "\"/>\n<Constant Name=\"POS\" Value1=\"1\" Rad=\"3\"/>\n"
                "<Constant Name=\"MINSELFROT\" Value=\"90\"/>\n"
                "<Constant Name=\"MINSELFROTSPEED\" Value=\"30\"/><Constant Name=\"MAXSELFROTSPEED\" Value=\"10\"/>\n"
                "<Constant Name=\"GRAZE\" Value=\"2\"/><Constant Name=\"FACTORPERCENTCHANGESCALE\" Value=\"0.5\"/>\n"
                "<Constant Name=\"DIRLINEARSPEED\" Value1=\"1\"/>\n"
                "<ParticleParams>\n<Constant Name=\"LIFETIME\" Value=\"50\"/>\n"
                "<Constant Name=\"GRAZE\" Value=\"2\"/><Constant Name=\"PERCENTCHANGESCALE\" Value=\"0.25\"/>\n"
                "<Constant Name=\"INITSCALE\" Value=\"1.5\"/><Constant Name=\"DIRLINEARSPEED\" Value1=\"1\"/>\n"
                "<Constant Name=\"INITCOLOR\" Value=\"2164260863\"/>\n"
                "<Constant Name=\"TRANSPARENCYTYPE\" Value=\"3\"/>\n"
                "</ParticleParams>\n</ParticleSystemParams>\n";
    }
    return text + "</VisualFXVar>\n";
}

// Gives each test its own manager and seeds both generators, so random components repeat from run
// to run. The manager is reset before the base fixture is torn down, so its running effects and
// definitions go while the data files are still set up. Tests call LoadStandard first, start
// effects with Start, and finish them with EndEffect followed by m.Update().
class VisualFXManagerTest : public datatest::DataFileFixture {
protected:
    void SetUp() override {
        DataFileFixture::SetUp();
        GetGameRandomizer().SetState(1, 2, 3);
        GetGlobalRandomizer().SetState(4, 5, 6);
    }
    void TearDown() override {
        m.Reset();
        DataFileFixture::TearDown();
    }
    // Files 0, 1 and 5 (two systems), 6 (no system).
    void LoadStandard() {
        WriteDat("tables.dat", {{"TABLES\\VISUALFX\\VISUALFX0000.XML", Definition(1)},
                                {"TABLES\\VISUALFX\\VISUALFX0001.XML", Definition(1, -1, "<Constant Name=\"LIFETIME\" Value=\"-1\"/>")},
                                {"TABLES\\VISUALFX\\VISUALFX0005.XML", Definition(2)},
                                {"TABLES\\VISUALFX\\VISUALFX0006.XML", Definition(0)}});
        WriteDat("tex_misc.dat", {});
        m.LoadForBattle();
    }
    // Returns the slot of the new effect, or -1 when the start is refused. The defaults all mean
    // "not given": size 1, lifetime 0, no colour and zero velocity leave the definition's own
    // values in force.
    std::int32_t Start(std::int32_t id, float size = 1.0f, std::int32_t lifetime = 0,
                       std::uint32_t colour = kVisualFXNoColour, vector3<float> velocity = {}) {
        const vector3<float> position{10.0f, 0.0f, 0.0f};
        return m.CreateEffect(-1, id, &position, nullptr, &velocity, nullptr, nullptr, lifetime, size, colour, true);
    }
    // Runs the effect's group until its systems are over.
    void EndEffect(std::int32_t slot) {
        C_EffectGroup* group = m.GetInstanceRecord(slot)->GetGroup();
        ASSERT_NE(group, nullptr);
        // Five steps of 200 ms make 1000 ms, well past the 100 ms the systems live. The slot stays
        // taken all the same until the manager's next Update clears it.
        for (int i = 0; i < 5; ++i) group->Update(200);
    }
    CVisualFXManager m;
};

TEST_F(VisualFXManagerTest, MissingFilesLeaveGapsAndSlotsStartInOrder) {
    LoadStandard();
    // Counts the definitions loaded (0, 1, 5 and 6) and not the highest id, so ids have to be
    // looked up one by one and not looped up to this count.
    EXPECT_EQ(m.GetDefinitionCount(), 4);
    EXPECT_TRUE(m.GetDefinition(0));
    EXPECT_FALSE(m.GetDefinition(2));
    EXPECT_FALSE(m.GetDefinition(4));
    EXPECT_EQ(m.GetSystemCount(5), 2);
    EXPECT_EQ(m.GetFreeSlots().size(), 2500u);
    EXPECT_EQ(Start(0), 0);
    EXPECT_EQ(Start(5), 1);
    EXPECT_EQ(Start(2), -1);    // gap
    EXPECT_EQ(Start(200), -1);  // outside the table
    EXPECT_EQ(Start(-3), -1);
    EXPECT_EQ(m.GetActiveEffectCount(), 2);
    EXPECT_FALSE(m.IsEffectFinished(-1));
    EXPECT_FALSE(m.IsEffectFinished(2500));
    // A free slot inside the table counts as finished, while an index outside it does not, so
    // false alone does not prove that an effect is running.
    EXPECT_TRUE(m.IsEffectFinished(7));
    EXPECT_FALSE(m.IsEffectFinished(0));
}

TEST_F(VisualFXManagerTest, NoSystemsRefusesTheStartAndKeepsTheSlot) {
    LoadStandard();
    // Taken before the refused start, so a group that was fetched and not handed back would show
    // as a lower count. The start after it must still get slot 0.
    const std::int32_t groupsFree = CBuffer<C_EffectGroup>::GetInstancePtr()->GetFreeCount();
    EXPECT_EQ(Start(6), -1);
    EXPECT_EQ(CBuffer<C_EffectGroup>::GetInstancePtr()->GetFreeCount(), groupsFree);
    EXPECT_EQ(Start(0), 0);
}

TEST_F(VisualFXManagerTest, FreedSlotsReturnHighestFirstWithinAFrame) {
    LoadStandard();
    for (int i = 0; i < 10; ++i) ASSERT_EQ(Start(0), i);
    EndEffect(3);
    EndEffect(7);
    // One Update frees both ended effects in slot order, 3 and then 7. The slot freed last is
    // handed out first, so 7 comes back before 3, whatever order they ended in.
    m.Update();
    EXPECT_EQ(Start(0), 7);
    EXPECT_EQ(Start(0), 3);
    // In different frames: the later one first.
    EndEffect(7);
    m.Update();
    EndEffect(3);
    m.Update();
    // Here 7 was freed a frame earlier and 3 after it, so 3 is on top. The order of freeing
    // decides and not the slot number.
    EXPECT_EQ(Start(0), 3);
    EXPECT_EQ(Start(0), 7);
}

TEST_F(VisualFXManagerTest, SerialsChangeWithReuseAndSkipZero) {
    LoadStandard();
    // Places the counter two steps from the wrap: the first start gets 0x7FFFFFFF and the next
    // gets 1. Zero and negative numbers are never given out here, which keeps serials apart from
    // the -1 that means no effect.
    CVisualFXInstance::SerialCounter() = 0x7FFFFFFE;
    const std::int32_t slot = Start(0);
    EXPECT_EQ(m.GetEffectId(slot), 0x7FFFFFFF);
    EndEffect(slot);
    m.Update();
    EXPECT_EQ(m.GetEffectId(slot), -1);
    EXPECT_EQ(Start(0), slot);
    EXPECT_EQ(m.GetEffectId(slot), 1);
    EXPECT_EQ(m.GetEffectId(-1), -1);
    // While inactive the manager reports no ids and refuses starts, although the effect still
    // holds its slot.
    m.SetActive(false);
    EXPECT_EQ(m.GetEffectId(slot), -1);
    EXPECT_EQ(Start(0), -1);
    // Ended effects are still cleared while inactive.
    EndEffect(slot);
    m.Update();
    EXPECT_TRUE(m.IsEffectFinished(slot));
}

TEST_F(VisualFXManagerTest, FullTableRefusesAndEndlessEffectsEndAfterAStop) {
    LoadStandard();
    // Effect 1 is endless, so no slot comes free during the loop and all 2500 are taken. The next
    // start must be refused, even for another definition.
    for (int i = 0; i < CVisualFXManager::kMaxSlots; ++i) ASSERT_EQ(Start(1), i);
    EXPECT_EQ(Start(0), -1);
    EXPECT_EQ(m.GetActiveEffectCount(), 2500);
    // Lifetime -1: the effect keeps running until it is stopped and its particles have died.
    EXPECT_EQ(m.GetInstanceRecord(4)->GetLifetime(), -1);
    // The same 1000 ms that end a normal effect leave this one running. Only the stop further down
    // lets the next round finish it and free slot 4.
    EndEffect(4);
    m.Update();
    EXPECT_FALSE(m.IsEffectFinished(4));
    m.StopEffect(4, 50);
    EndEffect(4);
    m.Update();
    EXPECT_TRUE(m.IsEffectFinished(4));
    EXPECT_EQ(Start(0), 4);
}

TEST_F(VisualFXManagerTest, PreparedAndEvaluatedRecords) {
    LoadStandard();
    const TVisualFXSystem& def = *m.GetDefinition(0)->systems[0];
    // Prepared: no size, degrees to radians, no rotation-speed correction.
    EXPECT_FLOAT_EQ(def.preparedSystem.MinSelfRot, 1.5707964f);
    // The prepared record keeps the inverted pair, 30 and 10 degrees. Only an evaluation for a
    // given size puts it right, as the second half of this test shows.
    EXPECT_FLOAT_EQ(def.preparedSystem.MinSelfRotSpeed, FxDeg(30.0f));
    EXPECT_FLOAT_EQ(def.preparedSystem.MaxSelfRotSpeed, FxDeg(10.0f));
    EXPECT_EQ(def.preparedSystem.Pos.center, (vector3<float>{1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(def.preparedSystem.Pos.radius, 3.0f);
    // Without an initialised particle-data manager the atlas entry is -1 three times.
    EXPECT_EQ(def.preparedSystem.ParticleData[0], -1.0f);
    EXPECT_EQ(def.preparedSystem.ParticleData[2], -1.0f);

    // Size 1 means "not given": the definition's SCALE 3, prepared records, box half size 2.1.
    const std::int32_t a = Start(0);
    const CVisualFXInstance& ia = *m.GetInstanceRecord(a);
    EXPECT_TRUE(ia.UsedPreparedRecords());
    EXPECT_EQ(ia.GetSize(), 3.0f);
    const float* box = ia.GetGroup()->GetBounds();
    // The box is centred on the start position, x = 10, with the upper x at index 0 and the lower
    // at index 3: 12.1 and 7.9.
    EXPECT_FLOAT_EQ(box[0], 10.0f + 2.1f);
    EXPECT_FLOAT_EQ(box[3], 10.0f - 2.1f);

    // Size 2: evaluated with the size factor.
    TParticleParams p;
    TParticleSystemParams s;
    const std::int32_t b = Start(0, 2.0f);
    const CVisualFXInstance& ib = *m.GetInstanceRecord(b);
    EXPECT_FALSE(ib.UsedPreparedRecords());
    // Fills both records from the definition, the particle record first and the system record
    // second, using the size, colour and velocity this instance was started with.
    ib.EvaluateSystem(p, s, def);
    // Lengths grow with the size: centre 1 * 2 = 2 and radius 3 * 2 = 6.
    EXPECT_EQ(s.Pos.center, (vector3<float>{2.0f, 0.0f, 0.0f}));
    EXPECT_EQ(s.Pos.radius, 6.0f);
    // The minimum 30 was above the maximum 10 and has been brought down to it, unlike in the
    // prepared record.
    EXPECT_FLOAT_EQ(s.MinSelfRotSpeed, FxDeg(10.0f));
    EXPECT_EQ(s.Graze, 4.0f);  // scaled in the system record
    EXPECT_EQ(p.Graze, 2.0f);  // not in the particle record
    // The two percentages are ratios and stay as the file has them, while InitScale is a size and
    // doubles from 1.5 to 3.
    EXPECT_EQ(s.FactorPercentChangeScale, 0.5f);
    EXPECT_EQ(p.PercentChangeScale, 0.25f);
    EXPECT_EQ(p.InitScale, 3.0f);
    EXPECT_EQ(s.Lifetime, 0);  // the instance's lifetime (the definition's LIFETIME is 0)
    EXPECT_EQ(s.DirLinearSpeed, (vector3<float>{1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(s.ParticleData[1], -1.0f);
    const C_ParticleSystem* system = static_cast<const C_ParticleSystem*>(ib.GetGroup()->GetChild(0));
    ASSERT_NE(system, nullptr);
    // Read from the running system, which shows that the start set it up with the evaluated values
    // and not with the prepared ones.
    EXPECT_EQ(system->GetParticleParams().InitScale, 3.0f);

    // A velocity replaces DIRLINEARSPEED in both records.
    const std::int32_t c = Start(0, 2.0f, 0, kVisualFXNoColour, {0.0f, 1.0f, 0.0f});
    TParticleParams p2;
    TParticleSystemParams s2;
    m.GetInstanceRecord(c)->EvaluateSystem(p2, s2, def);
    EXPECT_EQ(s2.DirLinearSpeed, (vector3<float>{0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(p2.DirLinearSpeed, (vector3<float>{0.0f, 1.0f, 0.0f}));
}

TEST_F(VisualFXManagerTest, OddTransparencyTakesTheCallersTint) {
    LoadStandard();
    const TVisualFXSystem& def = *m.GetDefinition(0)->systems[0];
    const std::int32_t slot = Start(0, 2.0f, 0, 0xFF102030u);
    TParticleParams p;
    TParticleSystemParams s;
    m.GetInstanceRecord(slot)->EvaluateSystem(p, s, def);
    // Red, green and blue come from the caller's colour and the alpha 0x80 from the definition;
    // the caller's own alpha FF is dropped.
    EXPECT_EQ(p.InitColor, 0x80102030u);
    // The colour is also held as floats, with alpha at index 3: 0x80 is 128, and 128 / 255 is
    // about 0.502.
    EXPECT_NEAR(p.InitColorF[3], 128.0f / 255.0f, 1e-6);
    const std::int32_t none = Start(0, 2.0f, 0, kVisualFXNoColour);
    m.GetInstanceRecord(none)->EvaluateSystem(p, s, def);
    EXPECT_EQ(p.InitColor, 0x80FFFFFFu);
}

TEST_F(VisualFXManagerTest, EmptyFolderLoadsNothingAndResetEmptiesAll) {
    WriteDat("tables.dat", {{"TABLES\\VISUALFX\\VISUALFX0000.XML", Definition(1)}});
    m.Load("Tables\\VisualFX\\", "");
    EXPECT_EQ(m.GetDefinitionCount(), 0);
    EXPECT_EQ(Start(0), -1);
    // Nothing is running in slot 0, so this and the two calls after it must return quietly, even
    // with a null transform.
    EXPECT_EQ(m.GetEffectParticleCount(0), 0);
    m.SetEffectTransform(0, nullptr);
    m.PauseEffect(0, true);
    m.LoadForBattle();
    EXPECT_EQ(Start(0), 0);
    m.Reset();
    EXPECT_EQ(m.GetDefinitionCount(), 0);
    // Slot 0 is free again after the reset, so the refusal of the next start comes from the
    // missing definition and not from a lack of slots.
    EXPECT_EQ(m.FindFreeSlot(), 0);
    EXPECT_EQ(Start(0), -1);
    m.Reset();  // twice is harmless
}

}  // namespace vfxmanager
