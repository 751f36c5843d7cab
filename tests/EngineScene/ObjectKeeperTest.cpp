// The keeper of named scene objects: newest first, what it deletes and what it leaves alive, and
// the 2D sprite keeper's drawing state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Render/Sprite2D.h"
#include "Engine/Scene/BaseObject.h"
#include "Engine/Scene/ObjectKeeper.h"
#include "Engine/Scene/Sprite2DKeeper.h"
#include "EngineRender/VideoTestSupport.h"

namespace {

// Records its draws and its destruction in a shared journal.
class Probe : public CBaseObject {
public:
    Probe(const char* name, std::vector<std::string>* journal) : m_journal(journal) { SetName(name); }
    // The base part is destroyed only after this body, so the name can still be read here. The
    // journal must outlive every probe that writes to it.
    ~Probe() override { m_journal->push_back("~" + GetName()); }
    bool Render(int argument, bool translucent) override {
        m_journal->push_back("Render " + GetName() + " " + std::to_string(argument) + (translucent ? " t" : " f"));
        if (m_video) {
            // What the sprite keeper set up must be in place when each object draws.
            m_textureFree = m_video->GetTexture(0) == nullptr && m_video->GetTexture(3) == nullptr;
            // Read inside the draw because the test can otherwise see only the state left after
            // the whole pass.
            m_blend = m_video->GetBlendMode();
        }
        return true;
    }
    bool RenderShadow(int argument) override {
        m_journal->push_back("Shadow " + GetName() + " " + std::to_string(argument));
        return true;
    }
    C_Video* m_video = nullptr;  // set: the video state is noted at each draw
    // This default and the -1 below differ from what the test expects, so a probe that was never
    // drawn cannot pass.
    bool m_textureFree = false;
    int m_blend = -1;

private:
    std::vector<std::string>* m_journal;
};

// Follows the next links from the head and checks on the way that each node's previous link names
// the node just left, null at the head. Every comparison of names is thereby a check of both link
// directions.
std::vector<std::string> Names(const C_ObjectKeeper& keeper) {
    std::vector<std::string> names;
    const C_ObjectKeeper::Node* previous = nullptr;
    for (const C_ObjectKeeper::Node* node = keeper.GetHead(); node; node = node->next) {
        EXPECT_EQ(node->previous, previous);
        names.push_back(node->object ? node->object->GetName() : "(null)");
        previous = node;
    }
    return names;
}

using Journal = std::vector<std::string>;

}  // namespace

TEST(ObjectKeeper, NewestFirstAndFindByNameFindsTheNewerOfTwo) {
    Journal journal;
    C_ObjectKeeper keeper;
    // The journal is declared before the keeper, so it is still there when the keeper's destructor
    // deletes a and c.
    auto* a = new Probe("tank", &journal);
    auto* b = new Probe("tank", &journal);
    auto* c = new Probe("Tank", &journal);
    keeper.Add(a);
    const C_ObjectKeeper::Node* node = keeper.Add(b);
    EXPECT_EQ(node, keeper.GetHead());
    EXPECT_EQ(node->object, b);
    keeper.Add(c);
    // A null object is kept as an entry of its own and raises the count to 4; code that walks the
    // nodes must expect it.
    keeper.Add(nullptr);
    EXPECT_EQ(keeper.GetCount(), 4);
    EXPECT_EQ(Names(keeper), (std::vector<std::string>{"(null)", "Tank", "tank", "tank"}));
    // The search runs from the head, and b was added after a, so b hides the older object of the
    // same name.
    EXPECT_EQ(keeper.FindByName("tank"), b);
    EXPECT_EQ(keeper.FindByName("Tank"), c);
    // Names are compared whole and with their case.
    EXPECT_EQ(keeper.FindByName("TANK"), nullptr);
    EXPECT_EQ(keeper.FindByName("tan"), nullptr);
    // A null name finds nothing, although an entry with a null object is in the list.
    EXPECT_EQ(keeper.FindByName(nullptr), nullptr);
    EXPECT_TRUE(keeper.Remove(b));
    // With the newer one gone the older object of that name comes to light.
    EXPECT_EQ(keeper.FindByName("tank"), a);
    EXPECT_TRUE(keeper.Contains(nullptr));
    // Remove handed the object back to the test, so the keeper's destructor will not delete it.
    delete b;
    // Drops the "~b" of the line above, so that only the inner keeper's work is compared below.
    journal.clear();
    // The destructor deletes what is kept, and only that.
    {
        C_ObjectKeeper doomed;
        doomed.Add(new Probe("x", &journal));
    }
    EXPECT_EQ(journal, (Journal{"~x"}));
}

TEST(ObjectKeeper, EachOperationDeletesOnlyWhatItSays) {
    Journal journal;
    // It lies on the stack, so the keeper must never delete it; its own entry in the journal comes
    // only when the test ends.
    Probe outsider("outsider", &journal);
    C_ObjectKeeper keeper;
    auto* a = new Probe("a", &journal);
    auto* b = new Probe("b", &journal);
    auto* c = new Probe("c", &journal);
    keeper.Add(a);
    keeper.Add(b);
    keeper.Add(c);

    // An object the keeper does not hold: false, not deleted, nothing forgotten.
    EXPECT_FALSE(keeper.Delete(&outsider));
    EXPECT_FALSE(keeper.Remove(&outsider));
    EXPECT_FALSE(keeper.Contains(&outsider));
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(keeper.GetCount(), 3);

    // The middle one: the list closes over the gap both ways.
    EXPECT_TRUE(keeper.Delete(b));
    EXPECT_EQ(journal, (Journal{"~b"}));
    // Names also checks that a's previous link now leads to c instead of the deleted node.
    EXPECT_EQ(Names(keeper), (std::vector<std::string>{"c", "a"}));
    EXPECT_EQ(keeper.GetCount(), 2);

    // Remove forgets, the object lives on.
    EXPECT_TRUE(keeper.Remove(c));
    EXPECT_FALSE(keeper.Contains(c));
    EXPECT_EQ(journal.size(), 1u);
    EXPECT_EQ(Names(keeper), (std::vector<std::string>{"a"}));
    // Back in the list, so that Clear has two objects to forget.
    keeper.Add(c);

    // Clear and Reset forget everything and delete nothing.
    keeper.Clear();
    EXPECT_EQ(keeper.GetCount(), 0);
    EXPECT_EQ(keeper.GetHead(), nullptr);
    // Both pointers are still good, since Clear deleted nothing; until this call only the test
    // knew the objects.
    keeper.Add(a);
    keeper.Add(c);
    EXPECT_EQ(keeper.Reset(), 0);
    EXPECT_EQ(keeper.GetCount(), 0);
    // Still just the "~b" from above: neither Clear nor Reset destroyed an object.
    EXPECT_EQ(journal.size(), 1u);

    // DeleteAll deletes from the newest.
    keeper.Add(a);
    // A null entry between the two objects must not stop the walk before it reaches a.
    keeper.Add(nullptr);
    keeper.Add(c);
    keeper.DeleteAll();
    // "~b" is left from the earlier Delete; c was added last and so goes before a.
    EXPECT_EQ(journal, (Journal{"~b", "~c", "~a"}));
    EXPECT_EQ(keeper.GetCount(), 0);
    EXPECT_EQ(keeper.GetHead(), nullptr);
}

TEST(ObjectKeeper, DrawAndShadowPassesVisitFromTheNewest) {
    Journal journal;
    C_ObjectKeeper keeper;
    keeper.Add(new Probe("a", &journal));
    keeper.Add(nullptr);
    keeper.Add(new Probe("b", &journal));
    // In the plain keeper DrawAll calls Render, while RenderAll calls RenderShadow. Both pass -1
    // for the argument, and both step over the null entry.
    keeper.DrawAll();
    keeper.RenderAll();
    EXPECT_EQ(journal, (Journal{"Render b -1 f", "Render a -1 f", "Shadow b -1", "Shadow a -1"}));
}

class Sprite2DKeeperTest : public videotest::VideoTest {};

TEST_F(Sprite2DKeeperTest, RenderAllSetsTheScreenStateOnceAndDrawsEveryObject) {
    ASSERT_TRUE(Create());
    TRefPtr<CTexture> texture = videotest::NewArgbTexture("keeper", 4, 4);
    ASSERT_TRUE(texture);
    // From here to the world matrix, each state is set to something other than what the pass
    // should leave, so that no check below can succeed on a value that was there already.
    video->SetTexture(0, texture->GetD3DTexture());
    video->SetTexture(3, texture->GetD3DTexture());
    video->SetBlendMode(3);
    video->SetFVF(D3DFVF_XYZ);
    D3DMATRIX moved{};
    moved.m[0][0] = moved.m[1][1] = moved.m[2][2] = moved.m[3][3] = 1.0f;
    // The fourth row holds the translation in Direct3D's row-vector matrices: this world is moved
    // by 5 along x.
    moved.m[3][0] = 5.0f;
    video->SetWorldMatrix(&moved, 0);

    Journal journal;
    C_Sprite2DKeeper keeper;
    auto* first = new Probe("first", &journal);
    auto* second = new Probe("second", &journal);
    first->m_video = second->m_video = video;
    keeper.Add(first);
    keeper.Add(second);
    // Forgets the SetFVF call of the preparation above, which would otherwise make the count at
    // the end 2.
    Rec()->ClearCalls();
    keeper.RenderAll();

    // The sprite keeper's RenderAll reaches Render, where the plain keeper's reaches RenderShadow.
    EXPECT_EQ(journal, (Journal{"Render second -1 f", "Render first -1 f"}));
    EXPECT_TRUE(first->m_textureFree);
    EXPECT_TRUE(second->m_textureFree);
    EXPECT_EQ(first->m_blend, 0);
    const Platform::RecordedState& state = Rec()->State();
    EXPECT_EQ(state.fvf, C_Sprite2D::kFvf);
    for (int stage = 0; stage < 8; ++stage) EXPECT_EQ(state.textures[stage], nullptr) << stage;
    const D3DMATRIX world = state.Transform(D3DTS_WORLD);
    // The translation of 5 is gone, and the 1 on the diagonal tells an identity from a matrix of
    // zeros.
    EXPECT_EQ(world.m[3][0], 0.0f);
    EXPECT_EQ(world.m[0][0], 1.0f);
    // One call for two objects: the vertex format is set for the pass, not for each draw.
    EXPECT_EQ(Rec()->CountCalls("SetFVF"), 1u);
    // The keeper's other operations are the plain keeper's.
    EXPECT_EQ(keeper.FindByName("first"), first);
    EXPECT_TRUE(keeper.Delete(first));
    EXPECT_EQ(journal.back(), "~first");
}
