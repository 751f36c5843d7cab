// Materials: descriptions, sharing, the pass compiler's layout rules and what applying a pass sends
// to the (recording) device.
#include <string>
#include <vector>

#include "ShaderTestSupport.h"

namespace {

using shadertest::ShaderTest;

// Fixture for the material tests. The helpers read the state the recording device holds after its
// calls, so a test can check what the device ended up with, not only which calls were made.
// State() returns a reference, so read it after the apply under test.
class MaterialTest : public ShaderTest {
protected:
    const Platform::RecordedState& State() const { return Rec()->State(); }
    DWORD RenderState(D3DRENDERSTATETYPE s) const { return State().renderStates[s]; }
    DWORD StageState(int stage, D3DTEXTURESTAGESTATETYPE s) const { return State().stageStates[stage][s]; }
};



// ---- Descriptions and sharing

TEST_F(MaterialTest, SeventeenthStageIsRefused) {
    T_ShaderDesc desc;
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(desc.AddStage(Stage(0, 0)));
    // Uses colour operation 3 while the sixteen accepted stages use 0, so a refused stage that
    // overwrote the last slot would show up in stages[15].
    T_ShaderStage extra = Stage(1, 3);
    EXPECT_FALSE(desc.AddStage(extra));
    EXPECT_EQ(desc.count, 16);
    EXPECT_EQ(desc.stages[15].colorOp, 0);
}

// Each row changes one field of a copy of the base description and tells whether the lookup must
// still return the first material. Rows marked true are the fields the comparison ignores.
TEST_F(MaterialTest, SharingFollowsTheComparedFields) {
    TRefPtr<CTexture> a = MakeTexture(), b = MakeTexture();
    T_ShaderDesc base;
    base.AddStage(Stage(1, 0, a.Get()));
    base.AddStage(Stage(1, 3, a.Get()));
    struct Case {
        const char* what;
        // A lambda without captures converts to this plain function pointer. The texture argument
        // is there for the one row that swaps textures; the others leave it unnamed.
        void (*change)(T_ShaderDesc&, CTexture*);
        bool shared;
    };
    const Case cases[] = {
        {"alpha operation", [](T_ShaderDesc& d, CTexture*) { d.stages[1].alphaOp = 5; }, true},
        {"lock byte", [](T_ShaderDesc& d, CTexture*) { d.stages[0].textureLock = 1; }, true},
        {"colour operation", [](T_ShaderDesc& d, CTexture*) { d.stages[1].colorOp = 1; }, false},
        {"texture", [](T_ShaderDesc& d, CTexture* other) { d.stages[1].texture = other; }, false},
        {"address mode", [](T_ShaderDesc& d, CTexture*) { d.stages[0].addressMode = 1; }, false},
        {"coordinate set", [](T_ShaderDesc& d, CTexture*) { d.stages[0].texCoordSet = 2; }, false},
        {"cull mode", [](T_ShaderDesc& d, CTexture*) { d.cullMode = 2; }, false},
        {"depth write", [](T_ShaderDesc& d, CTexture*) { d.noDepthWrite = 1; }, false},
        {"stage count", [](T_ShaderDesc& d, CTexture*) { d.count = 1; }, false},
        {"fourth word", [](T_ShaderDesc& d, CTexture*) { d.reserved = 7; }, true},
    };
    // Held for the whole loop, so there is a live material to find in each row. Materials made for
    // the unshared rows die at the end of their own iteration.
    TRefPtr<CShader> first = CShader::FindOrCreate(base);
    ASSERT_TRUE(first);
    for (const Case& c : cases) {
        // A fresh copy per row keeps the changes from adding up, which would hide which field made
        // the difference.
        T_ShaderDesc changed(base);
        c.change(changed, b.Get());
        TRefPtr<CShader> second = CShader::FindOrCreate(changed);
        EXPECT_EQ(second.Get() == first.Get(), c.shared) << c.what;
    }
    // A count of 1 is the reference in first alone, so the list that lookups search holds no
    // counted reference of its own.
    EXPECT_EQ(first->GetRefCount(), 1);  // the shared lookups were dropped again
}

TEST_F(MaterialTest, PrivateOrUnheldMaterialsAreNotHandedOut) {
    T_ShaderDesc desc;
    desc.AddStage(Stage(0, 0));
    TRefPtr<CShader> made = CShader::Create(desc);
    // The flag is set after creation, so the lookup has to test it when searching; checking only
    // when the material is made would miss it.
    made->SetFlags(CResourceObject::FLAG_PRIVATE);
    TRefPtr<CShader> other = CShader::FindOrCreate(desc);
    EXPECT_NE(other.Get(), made.Get());

    // Colour operation 3 instead of 0 keeps this description apart from the materials above, so
    // they cannot be the answer to the second lookup.
    T_ShaderDesc lone;
    lone.AddStage(Stage(0, 3));
    CShader* unheld = CShader::CreateUnheldForTesting(lone);
    EXPECT_EQ(unheld->GetRefCount(), 0);
    TRefPtr<CShader> found = CShader::FindOrCreate(lone);
    // A material with count 0 has no owner, so the lookup must make a new one even though the
    // descriptions are equal.
    EXPECT_NE(found.Get(), unheld);
    // Takes the count from 0 to 1 and back to 0, so that the release lets go of the last
    // reference. The raw pointer must not be used after this pair.
    unheld->AddRef();
    unheld->Release();
}

TEST_F(MaterialTest, LookupSharesTheNewestEqualMaterialAndFollowsRetexturing) {
    TRefPtr<CTexture> a = MakeTexture(), b = MakeTexture();
    T_ShaderDesc desc;
    desc.AddStage(Stage(1, 0, a.Get()));
    desc.AddStage(Stage(0, 3));
    TRefPtr<CShader> older = CShader::Create(desc);
    // Create makes a second material with an equal description, which gives the lookup two
    // candidates to choose between.
    TRefPtr<CShader> newer = CShader::Create(desc);
    EXPECT_EQ(CShader::FindOrCreate(desc).Get(), newer.Get());
    // Drops the only reference to the newer one, since the temporary from the check above is
    // already gone. The lookup must then fall back to the older material.
    newer = nullptr;
    EXPECT_EQ(CShader::FindOrCreate(desc).Get(), older.Get());

    // A new texture moves the material to its new description: found there, not under the old one.
    older->SetTexture(0, b.Get());
    // desc still names texture a, so the changed description is built as a copy and both can be
    // looked up separately.
    T_ShaderDesc retextured(desc);
    retextured.stages[0].texture = b;
    EXPECT_EQ(CShader::FindOrCreate(retextured).Get(), older.Get());
    // Nothing matches the old description any more, as older now carries b, so this lookup has to
    // create a material.
    TRefPtr<CShader> fresh = CShader::FindOrCreate(desc);
    EXPECT_NE(fresh.Get(), older.Get());
    EXPECT_EQ(fresh->GetDesc().stages[0].texture.Get(), a.Get());
    // And back: the older material is the newest no more, the fresh one is shared.
    older->SetTexture(0, a.Get());
    // older got its matching description back last, yet fresh still wins: changing a texture must
    // not move a material ahead of one created later.
    EXPECT_EQ(CShader::FindOrCreate(desc).Get(), fresh.Get());
    fresh = nullptr;
    EXPECT_EQ(CShader::FindOrCreate(desc).Get(), older.Get());
}

// A lookup by hash works only if descriptions that compare equal also hash equal, so fields the
// comparison skips must stay out of the hash too.
TEST_F(MaterialTest, EqualDescriptionsHashAlike) {
    TRefPtr<CTexture> a = MakeTexture();
    T_ShaderDesc one;
    one.AddStage(Stage(1, 3, a.Get()));
    one.stages[0].alphaOp = 5;  // not compared, so not hashed
    one.reserved = 9;
    T_ShaderDesc two;
    two.AddStage(Stage(1, 3, a.Get()));
    two.stages[1].colorOp = 4;  // past the count
    ASSERT_TRUE(one.Equals(two));
    EXPECT_EQ(one.Hash(), two.Hash());
    two.stages[0].addressMode = 1;
    // Different descriptions may collide in general; this pair shows that the address mode really
    // feeds the hash.
    EXPECT_NE(one.Hash(), two.Hash());
}

TEST_F(MaterialTest, ListCountsLiveMaterialsAndReportsThem) {
    // Counts are checked relative to this baseline, so materials that are already alive do not
    // disturb the test.
    const int before = CShader::GetLiveCount();
    {
        T_ShaderDesc desc;
        desc.AddStage(Stage(0, 1));
        TRefPtr<CShader> a = CShader::Create(desc);
        TRefPtr<CShader> b = CShader::Create(desc);  // Create never shares
        EXPECT_NE(a.Get(), b.Get());
        EXPECT_EQ(CShader::GetLiveCount(), before + 2);
        // The return value is the number still alive, and the same number must appear in the
        // logged heading checked next.
        EXPECT_EQ(CShader::ReportRemaining(true), before + 2);
        EXPECT_NE(m_log.Text().find(std::to_string(before + 2) + " remaining shaders:"), std::string::npos);
    }
    // Both references ended with the inner block, so the count must be back at the baseline.
    EXPECT_EQ(CShader::GetLiveCount(), before);
}

TEST_F(MaterialTest, SetTextureOutsideTheStagesDoesNothingAndLockKeepsTheTexture) {
    TRefPtr<CTexture> a = MakeTexture(), b = MakeTexture();
    T_ShaderDesc desc;
    desc.AddStage(Stage(1, 0, a.Get()));
    T_ShaderStage locked = Stage(1, 3, a.Get());
    // The lock keeps this stage's texture through SetTexture, while stage 0 stays open to change.
    locked.textureLock = 1;
    desc.AddStage(locked);
    TRefPtr<CShader> material = CShader::Create(desc);
    const int held = b->GetRefCount();
    // Below the range, the first index past the two stages in use, and one past the sixteen-entry
    // array. Index 2 is the subtle one: it lies inside the array but beyond the count.
    for (int index : {-1, 2, 16}) {
        material->SetTexture(index, b.Get());
        EXPECT_EQ(material->GetDesc().stages[0].texture.Get(), a.Get()) << index;
    }
    // Storing b in the unused stage 2 would not change stage 0, but it would raise this count.
    EXPECT_EQ(b->GetRefCount(), held);  // nothing kept
    material->SetTexture(1, b.Get());
    EXPECT_EQ(material->GetDesc().stages[1].texture.Get(), a.Get());
    material->SetTexture(0, b.Get());
    EXPECT_EQ(material->GetDesc().stages[0].texture.Get(), b.Get());
    // The compiled pass keeps its own texture reference, so changing only the description would
    // leave the old texture being drawn.
    EXPECT_EQ(material->GetPassSet().GetPass(0).GetSampler(0).texture.Get(), b.Get());  // recompiled
}

TEST_F(MaterialTest, TexturedStageWithoutTextureDrawsTheErrorTexture) {
    T_ShaderDesc desc;
    desc.AddStage(Stage(1, 0));
    TRefPtr<CShader> material = CShader::Create(desc);
    // A borrowed pointer, valid only while material keeps its pass set.
    CTexture* bound = material->GetPassSet().GetPass(0).GetSampler(0).texture.Get();
    ASSERT_NE(bound, nullptr);
    EXPECT_STREQ(bound->GetName(), "KORVEXSYS\\ERROR.TGA");
    // A diffuse stage asks for no texture.
    EXPECT_FALSE(Stage(0, 0).GetTextureOrError());
}

// Checks the translation of one stage on its own, before the pass compiler adjusts it. Colour
// operation 6 gives D3DTOP_DISABLE here, yet in the first slot of a pass it becomes
// D3DTOP_SELECTARG1.
TEST_F(MaterialTest, StageOperationTables) {
    struct Case {
        int source, colorOp, alphaOp;
        DWORD colorTop, alphaTop, arg;
    };
    // Source 1 reads the texture, 0 and 2 the diffuse colour. Colour operation 5 also depends on
    // the source: 0 blends by diffuse alpha, 1 by texture alpha, and 2 is disabled.
    const Case cases[] = {
        {1, 0, 0, D3DTOP_SELECTARG1, D3DTOP_SELECTARG1, D3DTA_TEXTURE},
        {0, 1, 1, D3DTOP_ADD, D3DTOP_ADD, D3DTA_DIFFUSE},
        {1, 2, 2, D3DTOP_SUBTRACT, D3DTOP_SUBTRACT, D3DTA_TEXTURE},
        {1, 3, 3, D3DTOP_MODULATE, D3DTOP_MODULATE, D3DTA_TEXTURE},
        {1, 4, 4, D3DTOP_DOTPRODUCT3, D3DTOP_DISABLE, D3DTA_TEXTURE},
        {0, 5, 5, D3DTOP_BLENDDIFFUSEALPHA, D3DTOP_BLENDCURRENTALPHA, D3DTA_DIFFUSE},
        {1, 5, 6, D3DTOP_BLENDTEXTUREALPHA, D3DTOP_DISABLE, D3DTA_TEXTURE},
        {2, 5, 7, D3DTOP_DISABLE, D3DTOP_SELECTARG2, D3DTA_DIFFUSE},
        {1, 6, 8, D3DTOP_DISABLE, D3DTOP_DISABLE, D3DTA_TEXTURE},
    };
    for (const Case& c : cases) {
        T_ShaderStage s = Stage(c.source, c.colorOp);
        s.alphaOp = c.alphaOp;
        s.alphaSource = c.source;
        EXPECT_EQ(s.GetColorOp(), c.colorTop) << c.colorOp;
        EXPECT_EQ(s.GetAlphaOp(), c.alphaTop) << c.alphaOp;
        EXPECT_EQ(s.GetColorArg(), c.arg);
        EXPECT_EQ(s.GetAlphaArg(), c.arg);
    }
}

// ---- The pass compiler

struct LayoutCase {
    const char* what;
    std::vector<int> kinds;  // colour operation per stage (all diffuse)
    // The most stages one pass may take. With a limit of 2, five plain stages land in passes 0, 0,
    // 1, 1 and 2.
    int samplerLimit;
    std::vector<int> passOfStage;  // -1 dropped
    // The preset follows the kind of the stage that opens the pass: in the rows below kind 0 gives
    // 0, 1 gives 3, 3 gives 4 and 6 gives 2. Stages that join later do not change it.
    std::vector<int> presets;      // blend preset per pass
};

TEST_F(MaterialTest, PassLayoutRules) {
    // Take kinds 0, 6, 3, 1, 1. The 6 opens pass 1, and the 3 cannot join it and opens pass 2.
    // That pass then takes only kind 3, so the first 1 opens pass 3 and the second 1 joins it.
    const LayoutCase cases[] = {
        {"three plain stages share one pass", {0, 0, 0}, 8, {0, 0, 0}, {0}},
        {"any kind joins the first pass", {3, 1, 2}, 8, {0, 0, 0}, {4}},
        {"kind 6 opens a pass", {0, 6}, 8, {0, 1}, {0, 2}},
        {"kind 6 never joins; a plain stage does not join it", {6, 6, 0}, 8, {0, 1, 2}, {2, 2, 0}},
        {"later passes take only their first kind", {0, 6, 3, 1, 1}, 8, {0, 1, 2, 3, 3}, {0, 2, 4, 3}},
        {"a later pass opened by a plain stage takes any kind", {0, 6, 0, 3, 1}, 8, {0, 1, 2, 2, 2}, {0, 2, 0}},
        {"the sampler limit splits chains", {0, 0, 0, 0, 0}, 2, {0, 0, 1, 1, 2}, {0, 0, 0}},
        {"nine alpha-test stages: the ninth dropped", {6, 6, 6, 6, 6, 6, 6, 6, 6}, 8,
         {0, 1, 2, 3, 4, 5, 6, 7, -1}, {2, 2, 2, 2, 2, 2, 2, 2}},
        {"sixteen stages one a pass: eight kept",
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         1,
         {0, 1, 2, 3, 4, 5, 6, 7, -1, -1, -1, -1, -1, -1, -1, -1},
         {0, 0, 0, 0, 0, 0, 0, 0}},
        {"no stages: one empty pass", {}, 8, {}, {0}},
    };
    for (const LayoutCase& c : cases) {
        // The limit is shared by all pass sets and must be in place before Create, which compiles
        // the layout. Each row sets its own value, and the last row leaves 8 in force.
        T_PassSet::SetSamplerLimitForTesting(c.samplerLimit);
        T_ShaderDesc desc;
        for (int kind : c.kinds) desc.AddStage(Stage(0, kind));
        TRefPtr<CShader> material = CShader::Create(desc);
        const T_PassSet& set = material->GetPassSet();
        // Stops the test on a wrong pass count, so the loop below never asks for a pass that was
        // not built.
        ASSERT_EQ(material->GetPassCount(), int(c.presets.size())) << c.what;
        for (std::size_t i = 0; i < c.passOfStage.size(); ++i)
            EXPECT_EQ(set.GetStagePass(int(i)), c.passOfStage[i]) << c.what << " stage " << i;
        for (std::size_t p = 0; p < c.presets.size(); ++p)
            EXPECT_EQ(set.GetPass(int(p)).GetBlendPreset(), c.presets[p]) << c.what << " pass " << p;
    }
}

TEST_F(MaterialTest, FirstSlotSelectsArgumentOneAndLaterSlotsKeepTheirOperations) {
    TRefPtr<CTexture> t = MakeTexture();
    T_ShaderDesc desc;
    // Asks for modulate in both colour and alpha. The first slot has no earlier result to combine
    // with, so the compiler must replace both with a plain selection of argument one.
    T_ShaderStage first = Stage(1, 3, t.Get());
    first.alphaOp = 3;
    first.alphaSource = 1;
    desc.AddStage(first);
    T_ShaderStage second = Stage(0, 1);
    second.alphaOp = 7;
    desc.AddStage(second);
    TRefPtr<CShader> material = CShader::Create(desc);
    const CShaderPass& pass = material->GetPassSet().GetPass(0);
    ASSERT_EQ(pass.GetSlotCount(), 2);
    // Only the slot that samples a texture counts here; the diffuse slot takes up a slot but no
    // texture.
    EXPECT_EQ(pass.GetTexturedCount(), 1);
    EXPECT_EQ(pass.GetSampler(0).colorOp, D3DTOP_SELECTARG1);
    EXPECT_EQ(pass.GetSampler(0).alphaOp, D3DTOP_SELECTARG1);
    EXPECT_EQ(pass.GetSampler(0).colorArg1, D3DTA_TEXTURE);
    EXPECT_EQ(pass.GetSampler(1).colorOp, D3DTOP_ADD);
    // Alpha operation 7 selects the second argument, unlike the first slot, which is forced to the
    // first one.
    EXPECT_EQ(pass.GetSampler(1).alphaOp, D3DTOP_SELECTARG2);
    EXPECT_EQ(pass.GetSampler(1).colorArg1, D3DTA_DIFFUSE);
    EXPECT_EQ(pass.GetSampler(1).colorArg2, D3DTA_CURRENT);
}

TEST_F(MaterialTest, TextureCoordinateSetsAndAddressing) {
    TRefPtr<CTexture> t = MakeTexture();
    T_ShaderDesc desc;
    T_ShaderStage a = Stage(1, 0, t.Get());
    a.addressMode = 1;
    a.projected = 2;
    desc.AddStage(a);
    desc.AddStage(Stage(1, 3, t.Get()));
    T_ShaderStage own = Stage(1, 3, t.Get());
    own.texCoordSet = 0;  // shares set 0 with the first slot
    own.addressMode = 2;
    desc.AddStage(own);
    TRefPtr<CShader> material = CShader::Create(desc);
    const CShaderPass& pass = material->GetPassSet().GetPass(0);
    EXPECT_EQ(pass.GetSampler(0).addressMode, D3DTADDRESS_CLAMP);
    // D3DTTFF_COUNT3 (3) plus D3DTTFF_PROJECTED (256) makes 259, the result of projected being 2.
    EXPECT_EQ(pass.GetSampler(0).transformFlags, 259);
    EXPECT_EQ(pass.GetSampler(0).texCoordIndex, 0);
    EXPECT_EQ(pass.GetSampler(1).addressMode, D3DTADDRESS_WRAP);
    // This stage names no coordinate set, so it gets the next one, 1. The third slot asks for set
    // 0 and gets it, although it is the third in the pass.
    EXPECT_EQ(pass.GetSampler(1).texCoordIndex, 1);
    EXPECT_EQ(pass.GetSampler(2).addressMode, D3DTADDRESS_BORDER);
    EXPECT_EQ(pass.GetSampler(2).texCoordIndex, 0);
}

TEST_F(MaterialTest, StageWithVertexShaderClosesItsPass) {
    PutShader("close.vs", shadertest::kVertexText);
    TRefPtr<CVertexShader> vs = CVertexShader::Load("KorvexSys\\Shaders\\close.vs", 0, 0, nullptr, 0);
    ASSERT_TRUE(vs);
    T_ShaderDesc desc;
    desc.AddStage(Stage(0, 0));
    T_ShaderStage withProgram = Stage(0, 0);
    withProgram.vertexShader = vs;
    desc.AddStage(withProgram);
    desc.AddStage(Stage(0, 0));
    TRefPtr<CShader> material = CShader::Create(desc);
    // Three plain stages would share one pass. The stage with the program still joins pass 0 and
    // gives it its vertex shader, but then closes it, so the third stage opens pass 1.
    ASSERT_EQ(material->GetPassCount(), 2);
    EXPECT_EQ(material->GetPassSet().GetPass(0).GetVertexShader(), vs.Get());
    EXPECT_EQ(material->GetPassSet().GetStagePass(2), 1);
}

// ---- Applying passes

TEST_F(MaterialTest, BlendKindsReachTheDevice) {
    struct Case {
        int kind;
        DWORD blend, test, ref, src, dst;
    };
    // Factors are only checked where the preset sets them.
    const Case cases[] = {
        {5, TRUE, TRUE, 8, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
        {6, FALSE, TRUE, 128, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
        {1, TRUE, FALSE, 0, D3DBLEND_ONE, D3DBLEND_ONE},
        {3, TRUE, FALSE, 0, D3DBLEND_ZERO, D3DBLEND_SRCCOLOR},
        {2, TRUE, FALSE, 0, D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR},
        {0, FALSE, FALSE, 0, 0, 0},
    };
    // The device state carries over from row to row, so the order matters: kind 6 must switch off
    // the blending left by kind 5, and kind 1 the alpha test left by kind 6.
    for (const Case& c : cases) {
        T_ShaderDesc desc;
        desc.AddStage(Stage(0, c.kind));
        TRefPtr<CShader> material = CShader::Create(desc);
        material->ApplyPass(0);
        EXPECT_EQ(video->GetBlendMode(), material->GetPassSet().GetPass(0).GetBlendPreset());
        EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), c.blend) << c.kind;
        EXPECT_EQ(RenderState(D3DRS_ALPHATESTENABLE), c.test) << c.kind;
        if (c.test) {
            EXPECT_EQ(RenderState(D3DRS_ALPHAREF), c.ref) << c.kind;
            EXPECT_EQ(RenderState(D3DRS_ALPHAFUNC), DWORD(D3DCMP_GREATEREQUAL)) << c.kind;
        }
        // Zero marks a row without factors. D3DBLEND_ZERO itself has the value 1, so rows that use
        // it as source factor are still checked.
        if (c.src) {
            EXPECT_EQ(RenderState(D3DRS_SRCBLEND), c.src) << c.kind;
            EXPECT_EQ(RenderState(D3DRS_DESTBLEND), c.dst) << c.kind;
        }
    }
}

TEST_F(MaterialTest, KindSixSecondStageDrawsItsOwnAlphaTestedPass) {
    TRefPtr<CTexture> base = MakeTexture(), leaves = MakeTexture();
    T_ShaderDesc desc;
    desc.AddStage(Stage(1, 0, base.Get()));
    desc.AddStage(Stage(1, 6, leaves.Get()));
    TRefPtr<CShader> material = CShader::Create(desc);
    ASSERT_EQ(material->GetPassCount(), 2);
    material->ApplyPass(0);
    EXPECT_EQ(RenderState(D3DRS_ALPHATESTENABLE), DWORD(FALSE));
    EXPECT_EQ(State().textures[0], base->GetD3DTexture());
    material->ApplyPass(1);
    EXPECT_EQ(RenderState(D3DRS_ALPHATESTENABLE), DWORD(TRUE));
    EXPECT_EQ(RenderState(D3DRS_ALPHAREF), 128u);
    EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), DWORD(FALSE));
    // Slots are numbered within their pass, so the second stage's texture goes to sampler 0 and
    // replaces the base texture there.
    EXPECT_EQ(State().textures[0], leaves->GetD3DTexture());
    // Each pass ends its stage chain after its one slot.
    EXPECT_EQ(StageState(0, D3DTSS_COLOROP), DWORD(D3DTOP_SELECTARG1));
    // Without this end marker, stage states left by an earlier pass with more slots could still
    // take part in the draw.
    EXPECT_EQ(StageState(1, D3DTSS_COLOROP), DWORD(D3DTOP_DISABLE));
}

TEST_F(MaterialTest, ApplySendsStagesTexturesAndAddressing) {
    TRefPtr<CTexture> t0 = MakeTexture(), t1 = MakeTexture();
    T_ShaderDesc desc;
    desc.cullMode = 2;
    desc.noDepthWrite = 1;
    T_ShaderStage a = Stage(1, 0, t0.Get());
    a.alphaSource = 1;
    desc.AddStage(a);
    T_ShaderStage b = Stage(1, 3, t1.Get());
    b.addressMode = 1;
    b.alphaOp = 3;
    desc.AddStage(b);
    TRefPtr<CShader> material = CShader::Create(desc);
    Forget();
    material->ApplyPass(0);
    EXPECT_EQ(RenderState(D3DRS_CULLMODE), DWORD(D3DCULL_NONE));
    // noDepthWrite turns off only the writing; depth testing stays on.
    EXPECT_EQ(RenderState(D3DRS_ZENABLE), DWORD(TRUE));
    EXPECT_EQ(RenderState(D3DRS_ZWRITEENABLE), DWORD(FALSE));
    // One row per slot, in the order colour operation, its two arguments, alpha operation, its two
    // arguments. The second slot's alpha reads diffuse because only the first stage sets
    // alphaSource to 1.
    const DWORD expected[2][6] = {
        {D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT},
        {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_CURRENT},
    };
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(StageState(k, D3DTSS_COLOROP), expected[k][0]) << k;
        EXPECT_EQ(StageState(k, D3DTSS_COLORARG1), expected[k][1]) << k;
        EXPECT_EQ(StageState(k, D3DTSS_COLORARG2), expected[k][2]) << k;
        EXPECT_EQ(StageState(k, D3DTSS_ALPHAOP), expected[k][3]) << k;
        EXPECT_EQ(StageState(k, D3DTSS_ALPHAARG1), expected[k][4]) << k;
        EXPECT_EQ(StageState(k, D3DTSS_ALPHAARG2), expected[k][5]) << k;
    }
    EXPECT_EQ(StageState(2, D3DTSS_COLOROP), DWORD(D3DTOP_DISABLE));
    EXPECT_EQ(State().textures[0], t0->GetD3DTexture());
    EXPECT_EQ(State().textures[1], t1->GetD3DTexture());
    EXPECT_EQ(State().samplerStates[0][D3DSAMP_ADDRESSU], DWORD(D3DTADDRESS_WRAP));
    EXPECT_EQ(State().samplerStates[1][D3DSAMP_ADDRESSU], DWORD(D3DTADDRESS_CLAMP));
    EXPECT_EQ(State().samplerStates[1][D3DSAMP_ADDRESSV], DWORD(D3DTADDRESS_CLAMP));
    // With no programs in the stages, both shaders must be null so that the fixed-function stage
    // states above take effect.
    EXPECT_EQ(State().vertexShader, nullptr);
    EXPECT_EQ(State().pixelShader, nullptr);
}

TEST_F(MaterialTest, CullingAndDepthAreSentOnlyWhenAnotherSetWasAppliedLast) {
    // With the cache on, a repeated value could be held back there, and a missing call would prove
    // nothing about the pass set.
    video->SetStateCacheEnabledForTesting(false);  // count the pass set's own skipping
    T_ShaderDesc one, two;
    one.AddStage(Stage(0, 0));
    two.AddStage(Stage(0, 0));
    two.cullMode = 1;
    TRefPtr<CShader> a = CShader::Create(one), b = CShader::Create(two);
    auto cullCalls = [&] {
        std::size_t n = 0;
        // 22 is D3DRS_CULLMODE. Finding the text at position 0 is a prefix test, and the comma
        // keeps longer state numbers from matching.
        for (const std::string& line : Rec()->CallLines("SetRenderState"))
            if (line.rfind("SetRenderState(22,", 0) == 0) ++n;
        return n;
    };
    // Makes a the set applied last. Its calls are then forgotten, so the second apply is counted
    // alone.
    a->ApplyPass(0);
    Forget();
    a->ApplyPass(0);
    EXPECT_EQ(cullCalls(), 0u);
    b->ApplyPass(0);
    EXPECT_GT(cullCalls(), 0u);
    EXPECT_EQ(RenderState(D3DRS_CULLMODE), DWORD(D3DCULL_CW));
    Forget();
    // b was applied in between, so a must send its culling again; otherwise the device would keep
    // clockwise culling from b.
    a->ApplyPass(0);
    EXPECT_GT(cullCalls(), 0u);
    EXPECT_EQ(RenderState(D3DRS_CULLMODE), DWORD(D3DCULL_CCW));
    // The EXPECT checks do not end the test, so the cache is switched back on even after one of
    // them fails.
    video->SetStateCacheEnabledForTesting(true);
}

TEST_F(MaterialTest, DestroyedMaterialIsNotRememberedAsAppliedLast) {
    T_ShaderDesc desc;
    desc.AddStage(Stage(0, 0));
    {
        TRefPtr<CShader> gone = CShader::Create(desc);
        gone->ApplyPass(0);
        EXPECT_EQ(T_PassSet::GetLastApplied(), &gone->GetPassSet());
    }
    // The record is a plain address. If it outlived the material, a new pass set at the same
    // address would pass for the one applied last and skip its culling and depth states.
    EXPECT_EQ(T_PassSet::GetLastApplied(), nullptr);
}

TEST_F(MaterialTest, PassIndexOutsideTheSetAppliesNothing) {
    T_ShaderDesc desc;
    // One stage makes one pass, so 1 is the first index past the end and -1 lies below the range.
    desc.AddStage(Stage(0, 6));
    TRefPtr<CShader> material = CShader::Create(desc);
    Forget();
    material->ApplyPass(1);
    material->ApplyPass(-1);
    // An empty call list means the bad index is caught before anything is sent, not partway
    // through.
    EXPECT_TRUE(Lines().empty());
}

TEST_F(MaterialTest, DescriptionFromAModelMaterialRecord) {
    // Three maps of different types, one of them without a file name, from which two stages must
    // result.
    const T_MaterialTextureMap maps[] = {{1, "KorvexSys\\error.tga"}, {3, "ignored.tga"}, {2, nullptr}};
    T_MaterialRecord record{maps, 3, 1};
    T_ShaderDesc desc;
    desc.FromMaterial(record);
    ASSERT_EQ(desc.count, 2);
    EXPECT_EQ(desc.stages[0].colorSource, 1);
    // Kind 6 is the alpha-tested one, which the compiler always puts in a pass of its own.
    EXPECT_EQ(desc.stages[0].colorOp, 6);
    EXPECT_EQ(desc.stages[0].alphaSource, 1);
    ASSERT_TRUE(desc.stages[0].texture);
    // The record spells the path in mixed case, while the texture reports its name in upper case.
    EXPECT_STREQ(desc.stages[0].texture->GetName(), "KORVEXSYS\\ERROR.TGA");
}

}  // namespace
