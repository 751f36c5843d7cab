// Instances copied from a loaded master: the same tree (names, transforms, classes) with its own
// transform records, shared meshes and collision meshes, per-instance meshes duplicated, children
// made through the process-wide factory, and the copy dispatch by class.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "Engine/Scene/ObjectFactory.h"
#include "LogCapture.h"
#include "ModelTestSupport.h"

using namespace modeltest;

namespace {

// Hands everything on to the engine's factory except the class codes it is told to refuse.
class ScriptedFactory : public CObjectFactory {
public:
    // Counts the call before testing for refusal, so a refused class code adds to calls too. The
    // null result is how a test makes one kind of child impossible to create.
    std::unique_ptr<CDynamicObject> CreateObject(std::uint32_t classCode) override {
        ++calls;
        if (classCode == refused) return nullptr;
        return CObjectFactory::CreateObject(classCode);
    }
    int calls = 0;
    std::uint32_t refused = 0;
};

// Installs a scripted factory for the test and puts the plain one back after it.
class CopyFromTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The raw pointer is taken before the move, which leaves the local unique_ptr empty.
        // Ownership passes to the process-wide factory slot, so m_factory is usable until TearDown
        // replaces the factory.
        auto factory = std::make_unique<ScriptedFactory>();
        m_factory = factory.get();
        SetGameObjectFactory(std::move(factory));
    }
    void TearDown() override { SetGameObjectFactory(nullptr); }

    // Makes the root with the installed factory from the master's class code, then lets CopyFrom
    // fill it in with no parent. The root therefore costs one factory call on top of those for the
    // nodes below it.
    static std::unique_ptr<CDynamicObject> Copy(const CDynamicObject& master) {
        std::unique_ptr<CDynamicObject> copy =
            GetGameObjectFactory()->CreateObject(static_cast<std::uint32_t>(master.GetObjectType()));
        // The fatal ASSERT macros need a function returning void, so a null object is only
        // reported here and the check below keeps it from being dereferenced. Callers assert on
        // the result themselves.
        EXPECT_NE(copy, nullptr);
        if (copy) {
            EXPECT_TRUE(copy->CopyFrom(master, nullptr));
        }
        return copy;
    }

    ScriptedFactory* m_factory = nullptr;
};

// Serialises one mesh so that two distinct meshes can be compared by content, where comparing
// pointers would only tell whether they are the same object.
std::string MeshBytes(const C_Mesh& mesh) {
    std::string out;
    EXPECT_TRUE(CModelWriter(411).WriteMesh(out, mesh));
    return out;
}

// Serialises a whole tree, for comparing two trees or one tree before and after an operation.
// Validity is checked before the bytes are fetched, so a failed write is reported as such and not
// just as a mismatch.
std::string TreeBytes(const CDynamicObject& object) {
    CModelWriter writer(411);
    writer.AddObject(object);
    EXPECT_TRUE(writer.IsValid());
    return writer.GetBytes();
}

void ExpectNear(const T_Matrix44& a, const T_Matrix44& b) {
    const auto x = a.ToArray(), y = b.ToArray();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(x[i], y[i], 1e-4f) << i;
}

// The copy matches the master node for node; shared is what the meshes must be (per-instance
// ones are always duplicated).
void ExpectSameTree(CDynamicObject& copy, CDynamicObject& master, const CDynamicObject* parent) {
    // The recursion stacks these traces, so a failure deep down lists the names from the root to
    // the node.
    SCOPED_TRACE(master.GetName());
    EXPECT_EQ(copy.GetName(), master.GetName());
    EXPECT_EQ(copy.GetObjectType(), master.GetObjectType());
    EXPECT_EQ(copy.GetParent(), parent);
    // The parts are compared bit for bit, so CopyFrom has to carry them over unchanged; the world
    // matrices below, being products of floats, get a tolerance.
    EXPECT_EQ(std::memcmp(&copy.GetAffineParts(), &master.GetAffineParts(), sizeof(T_AffineParts)), 0);
    EXPECT_NE(copy.GetNode(), master.GetNode()) << "every copy has its own transform record";
    ExpectNear(copy.GetWorldMatrix(), master.GetWorldMatrix());
    EXPECT_EQ(copy.IsVisibleFlag(), master.IsVisibleFlag());
    EXPECT_EQ(copy.GetFaceCount(), master.GetFaceCount());
    if (auto* masterMesh = dynamic_cast<CDynamicMeshObject*>(&master)) {
        auto* copyMesh = dynamic_cast<CDynamicMeshObject*>(&copy);
        ASSERT_NE(copyMesh, nullptr);
        ASSERT_EQ(copyMesh->GetMeshCount(), masterMesh->GetMeshCount());
        for (std::size_t i = 0; i < masterMesh->GetMeshCount(); ++i) {
            C_Mesh* a = copyMesh->GetMesh(i);
            C_Mesh* b = masterMesh->GetMesh(i);
            // The master's flag picks the rule. A flagged mesh must be another object with equal
            // bytes that still carries the flag, so that a copy of the copy duplicates it again;
            // an unflagged one must be the very same pointer.
            if (b->GetFlags() & CResourceObject::FLAG_PRIVATE) {
                EXPECT_NE(a, b) << "mesh " << i << " is per-instance";
                EXPECT_TRUE(a->GetFlags() & CResourceObject::FLAG_PRIVATE);
                EXPECT_EQ(MeshBytes(*a), MeshBytes(*b));
            } else {
                EXPECT_EQ(a, b) << "mesh " << i << " is shared";
            }
        }
        EXPECT_EQ(copyMesh->GetMeshBoxMax().y, masterMesh->GetMeshBoxMax().y);
        EXPECT_EQ(copyMesh->GetMeshBoxMin().z, masterMesh->GetMeshBoxMin().z);
    }
    if (auto* masterCollision = dynamic_cast<CDynamicCollisionObject*>(&master)) {
        auto* copyCollision = dynamic_cast<CDynamicCollisionObject*>(&copy);
        ASSERT_NE(copyCollision, nullptr);
        EXPECT_EQ(copyCollision->GetCollisionMesh(), masterCollision->GetCollisionMesh());
    }
    // Fatal because the loop indexes both objects by the master's count. The assertion returns
    // from this call alone, so the callers go on comparing the remaining siblings.
    ASSERT_EQ(copy.GetChildCount(), master.GetChildCount());
    for (std::uint32_t i = 0; i < master.GetChildCount(); ++i)
        ExpectSameTree(*copy.GetChild(i), *master.GetChild(i), &copy);
}

}  // namespace

TEST_F(CopyFromTest, CopyIsTheSameTreeWithSharedMeshesAndItsOwnPerInstanceOnes) {
    std::unique_ptr<CDynamicObject> master = Tree(411);
    auto* hull = dynamic_cast<CDynamicMeshObject*>(master->FindChild("hull"));
    ASSERT_NE(hull, nullptr);
    // The flag has to be on the master before the copy is made. It goes on one hull mesh while the
    // others stay shared, so both mesh rules of ExpectSameTree are exercised.
    hull->GetMesh(1)->SetFlags(CResourceObject::FLAG_PRIVATE);
    master->FindChild("hatch")->SetVisible(false);
    const int meshesBefore = C_Mesh::GetLiveCount();

    std::unique_ptr<CDynamicObject> copy = Copy(*master);
    ASSERT_NE(copy, nullptr);
    ExpectSameTree(*copy, *master, nullptr);
    EXPECT_EQ(C_Mesh::GetLiveCount(), meshesBefore + 1) << "only the per-instance mesh is duplicated";
    EXPECT_EQ(TreeBytes(*copy), TreeBytes(*master));
    // Every node below the root was made by the factory: hull, turret, barrel, hatch.
    EXPECT_EQ(m_factory->calls, 1 + 4);

    // The copy lives on its own: it moves alone and outlives its master.
    const std::string bytes = TreeBytes(*copy);
    // Kept by value before the move. A nested node's position includes its ancestors' movement:
    // shifting the copy's root by 100 must show in full at its own barrel and not at all at the
    // master's.
    const vector3<float> masterBarrel = master->FindChild("barrel")->GetPosition();
    copy->Translate({100.0f, 0.0f, 0.0f});
    EXPECT_EQ(master->FindChild("barrel")->GetPosition().x, masterBarrel.x);
    EXPECT_NEAR(copy->FindChild("barrel")->GetPosition().x, masterBarrel.x + 100.0f, 1e-3f);
    // Moved back so that the byte comparison sees the copy in its first place. The shared meshes
    // must survive the master's destruction through the copy's own references.
    copy->Translate({-100.0f, 0.0f, 0.0f});
    master.reset();
    EXPECT_EQ(TreeBytes(*copy), bytes);
}

TEST_F(CopyFromTest, CopyBelowAParentComposesWithIt) {
    std::unique_ptr<CDynamicObject> master = Tree(411);
    auto holder = Make<CDynamicObject>("holder", Parts(-4.0f, 1.0f, 2.0f, 0.3f));
    auto copy = std::make_unique<CDynamicMeshObject>();
    CDynamicObject& hullMaster = *master->FindChild("hull");
    ASSERT_TRUE(copy->CopyFrom(hullMaster, holder.get()));
    EXPECT_EQ(copy->GetParent(), holder.get());
    CDynamicObject* barrel = copy->FindChild("barrel");
    ASSERT_NE(barrel, nullptr);
    // The product runs from the node outwards: barrel, turret, copied hull, holder. The master's
    // root does not appear in it, because the copy keeps the hull's local parts and hangs below
    // the holder instead.
    const T_Matrix44 expected = ComposeAffineMatrix(barrel->GetAffineParts()) *
                                ComposeAffineMatrix(copy->FindChild("turret")->GetAffineParts()) *
                                ComposeAffineMatrix(copy->GetAffineParts()) * ComposeAffineMatrix(holder->GetAffineParts());
    ExpectNear(barrel->GetWorldMatrix(), expected);
}

TEST_F(CopyFromTest, ChildTheFactoryCannotMakeIsLeftOutAndLogged) {
    testsupport::LogCapture log;
    // The turret is the hull's collision child. Refusing its class loses the barrel below it as
    // well, while the hatch is still copied and becomes child 0. CopyFrom is still expected to
    // return true, so a missing child does not fail the whole copy.
    m_factory->refused = OBJ_COLLISION;
    std::unique_ptr<CDynamicObject> master = Tree(411);
    std::unique_ptr<CDynamicObject> copy = Copy(*master);
    ASSERT_NE(copy, nullptr);
    CDynamicObject* hull = copy->FindChild("hull");
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(hull->GetChildCount(), 1u);
    EXPECT_EQ(hull->GetChild(0)->GetName(), "hatch");
    EXPECT_EQ(copy->FindChild("turret"), nullptr);
    EXPECT_EQ(copy->FindChild("barrel"), nullptr);
    // One message covers the whole lost branch; the barrel adds none of its own.
    EXPECT_EQ(log.Count("Tipo de hijo 6 no creado al copiar el objeto hull"), 1u);
}

TEST_F(CopyFromTest, CopyTakesTheChildrenOfTheMastersCurrentDetailVariant) {
    auto master = Make<CDynamicObject>("tank", Parts(0, 0, 0, 0));
    master->AddChild(Make<CDynamicObject>("near", Parts(1, 0, 0, 0)));
    auto variant = Make<CDynamicObject>("tank", Parts(0, 0, 0, 0));
    variant->AddChild(MeshObject("far", 411, 1, 4));
    ASSERT_TRUE(master->AddLOD(std::move(variant)));
    // The level chosen at the time of copying decides whose children the copy gets: with level 1
    // current they come from the variant ("far"), not from the master itself ("near").
    ASSERT_TRUE(master->SetCurrentLOD(1));

    std::unique_ptr<CDynamicObject> copy = Copy(*master);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetChildCount(), 1u);
    EXPECT_EQ(copy->GetChild(0)->GetName(), "far");
    EXPECT_EQ(copy->GetChild(0)->GetObjectType(), OBJ_MESH);
    EXPECT_EQ(copy->GetChild(0)->GetParent(), copy.get());
    // The variants come along; the copy draws itself until a level is chosen.
    EXPECT_EQ(copy->GetLODCount(), 2);
    EXPECT_EQ(copy->GetCurrentLOD(), 0);
}

TEST_F(CopyFromTest, CopiedVariantsMoveWithTheCopyAndTheirMeshesBecomePerInstance) {
    auto master = MeshObject("tank", 411, 1, 1);
    auto variant = MeshObject("tank", 411, 2, 6);
    variant->AddChild(Make<CDynamicObject>("flag", Parts(0, 3, 0, 0)));
    // Read before ownership passes to AddLOD; the pointer stays usable because the master then
    // keeps the variant alive.
    CDynamicMeshObject* masterVariant = variant.get();
    ASSERT_TRUE(master->AddLOD(std::move(variant)));
    EXPECT_EQ(masterVariant->GetNode(), master->GetNode()) << "AddLOD shares the equally named root";

    std::unique_ptr<CDynamicObject> copy = Copy(*master);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetLODCount(), 2);
    auto* copiedVariant = dynamic_cast<CDynamicMeshObject*>(copy->GetLOD(1));
    ASSERT_NE(copiedVariant, nullptr);
    EXPECT_EQ(copiedVariant->GetName(), "tank");
    // The copy repeats within itself the sharing that AddLOD set up in the master, with a record
    // of its own. This is why SetPosition on the copy alone also moves its variant.
    EXPECT_EQ(copiedVariant->GetNode(), copy->GetNode());
    EXPECT_NE(copiedVariant->GetNode(), master->GetNode());
    ASSERT_EQ(copiedVariant->GetChildCount(), 1u);
    for (std::size_t i = 0; i < copiedVariant->GetMeshCount(); ++i)
        EXPECT_TRUE(copiedVariant->GetMesh(i)->GetFlags() & CResourceObject::FLAG_PRIVATE) << i;

    // Computed once at the old place, then moved: the variant and its own child follow.
    CDynamicObject* flag = copiedVariant->GetChild(0);
    flag->GetWorldMatrix();
    copy->SetPosition({7.0f, 0.0f, -2.0f});
    EXPECT_NEAR(copiedVariant->GetPosition().x, 7.0f, 1e-5f);
    // The flag's parent is the variant, which sits on the copy's record, so the copy's world
    // matrix is the right factor. A matrix left over from the call before the move would fail
    // here.
    ExpectNear(flag->GetWorldMatrix(), ComposeAffineMatrix(flag->GetAffineParts()) * copy->GetWorldMatrix());
    EXPECT_NEAR(masterVariant->GetPosition().x, master->GetPosition().x, 1e-5f) << "the master stays put";
    // The check above compares two objects that share one record and would hold even if both had
    // moved; this one rules that out.
    EXPECT_NE(masterVariant->GetPosition().x, 7.0f);
}

TEST_F(CopyFromTest, AssignAndCopyDispatchOnTheSourcesClass) {
    auto plain = Make<CDynamicObject>("plain", Parts(1, 2, 3, 0.1f));
    plain->AddChild(Make<CDynamicObject>("child", Parts(0, 1, 0, 0)));
    auto mesh = MeshObject("mesh", 411, 2, 1);
    auto collision = CollisionObject("collision", 411, 2);
    struct Case {
        const char* what;
        int target;  // class of the object assigned to
        const CDynamicObject* source;
        bool assign;
        std::size_t meshes;   // meshes afterwards
        bool collisionMesh;   // collision mesh afterwards
        std::uint32_t children;
    } const cases[] = {
        {"mesh <- mesh", OBJ_MESH, mesh.get(), true, 2, false, 0},
        {"mesh <- plain", OBJ_MESH, plain.get(), true, 0, false, 1},
        {"mesh <- collision: the name only", OBJ_MESH, collision.get(), true, 0, false, 0},
        {"mesh copies a collision object as a node", OBJ_MESH, collision.get(), false, 0, false, 0},
        {"collision <- collision", OBJ_COLLISION, collision.get(), true, 1, true, 0},
        {"collision <- mesh", OBJ_COLLISION, mesh.get(), true, 2, false, 0},
        {"collision <- plain", OBJ_COLLISION, plain.get(), true, 0, false, 1},
        {"collision copies a mesh object", OBJ_COLLISION, mesh.get(), false, 2, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh target for each case, so the counts come from this one operation. The cast to a
        // mesh object must succeed for OBJ_COLLISION targets too, as they carry meshes besides
        // their collision mesh.
        std::unique_ptr<CDynamicObject> object = CObjectFactory().CreateObject(static_cast<std::uint32_t>(c.target));
        auto* target = dynamic_cast<CDynamicMeshObject*>(object.get());
        ASSERT_NE(target, nullptr);
        EXPECT_TRUE(c.assign ? target->Assign(*c.source) : target->CopyFrom(*c.source, nullptr));
        EXPECT_EQ(target->GetName(), c.source->GetName());
        EXPECT_EQ(target->GetMeshCount(), c.meshes);
        if (auto* part = dynamic_cast<CCollisionObject*>(target)) {
            EXPECT_EQ(part->GetCollisionMesh() != nullptr, c.collisionMesh);
        }
        EXPECT_EQ(target->GetChildCount(), c.children);
    }
}

TEST_F(CopyFromTest, CopyFromAPartOfItselfIsRefusedAndChangesNothing) {
    testsupport::LogCapture log;
    std::unique_ptr<CDynamicObject> tree = Tree(411);
    auto far = Make<CDynamicObject>("far", Parts(0, 0, 0, 0));
    far->AddChild(MeshObject("farhull", 411, 1, 8));
    ASSERT_TRUE(tree->AddLOD(std::move(far)));
    const std::string before = TreeBytes(*tree);
    CDynamicObject* hull = tree->FindChild("hull");
    CDynamicObject* barrel = tree->FindChild("barrel");
    CDynamicObject* farHull = tree->GetLOD(1)->GetChild(0);
    // The parts cover a direct child, a deeper descendant, a detail variant and a child of that
    // variant, so the refusal has to look through the detail levels as well as the children.
    for (CDynamicObject* part : {hull, barrel, tree->GetLOD(1), farHull}) {
        SCOPED_TRACE(part->GetName());
        EXPECT_FALSE(tree->CopyFrom(*part, nullptr));
        EXPECT_EQ(TreeBytes(*tree), before);
        EXPECT_EQ(tree->GetLODCount(), 2);
    }
    // A mesh object refuses its own child just the same.
    auto* hullMesh = dynamic_cast<CDynamicMeshObject*>(hull);
    const std::size_t meshes = hullMesh->GetMeshCount();
    EXPECT_FALSE(hullMesh->CopyFrom(*tree->FindChild("hatch"), tree.get()));
    EXPECT_EQ(hullMesh->GetMeshCount(), meshes);
    // Four refusals from the loop and one from the hull.
    EXPECT_EQ(log.Count("no puede copiarse de una parte suya"), 5u);
    // Its own self is already a copy of itself.
    EXPECT_TRUE(tree->CopyFrom(*tree, nullptr));
    EXPECT_EQ(TreeBytes(*tree), before);
}
