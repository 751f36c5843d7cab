// Objects made by runtime class code and by model-file kind, and the process-wide factory.
#include <gtest/gtest.h>

#include <memory>

#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/ObjectFactory.h"

namespace {

// Counts what it is asked for and hands everything on to the engine's factory.
class CountingFactory : public CObjectFactory {
public:
    // The counter belongs to the caller and must outlive this factory, because CreateObject writes
    // through the pointer on each request.
    explicit CountingFactory(int* calls) : m_calls(calls) {}
    std::unique_ptr<CDynamicObject> CreateObject(std::uint32_t classCode) override {
        // Counted before the request is passed on, so a code that yields null counts as well.
        ++*m_calls;
        return CObjectFactory::CreateObject(classCode);
    }

private:
    int* m_calls;
};

}  // namespace

TEST(ObjectFactory, RuntimeClassCodesMakeTheirClassesAndNothingElse) {
    // The model file's own codes (7 a collision object, 1280 a skeleton) are not runtime codes;
    // runtime 8 is the skeleton, 11 the morph object.
    struct Case {
        std::uint32_t code;
        int type;  // 0: null
    } const cases[] = {
        {0, 0}, {1, 0}, {2, OBJ_DYNAMIC}, {3, 0}, {4, 0}, {5, OBJ_MESH}, {6, OBJ_COLLISION}, {7, 0},
        {8, OBJ_SKELETON}, {11, OBJ_MORPH}, {100, 0}, {1280, 0}, {0xFFFFFFFFu, 0},
    };
    CObjectFactory factory;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        std::unique_ptr<CDynamicObject> object = factory.CreateObject(c.code);
        if (c.type == 0) {
            // A code without a class gives null rather than a plain object, so callers have to
            // test the result.
            EXPECT_EQ(object, nullptr);
            continue;
        }
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetObjectType(), c.type);
        // A fresh object's name is one space, not an empty string.
        EXPECT_EQ(object->GetName(), " ");
        EXPECT_EQ(object->GetChildCount(), 0u);
    }
}

// Kinds and runtime codes are two numberings that overlap: 8 is the morph object here but the
// skeleton at runtime, and a collision object is kind 7 here but code 6 there. Passing one where
// the other is meant can quietly make the wrong class.
TEST(ObjectFactory, ModelFileKindsMakeTheirClassesAndNothingElse) {
    struct Case {
        std::uint32_t kind;
        int type;  // 0: null
    } const cases[] = {
        {2, OBJ_DYNAMIC}, {5, OBJ_MESH}, {7, OBJ_COLLISION}, {8, OBJ_MORPH},
        {0, 0}, {1, 0}, {3, 0}, {4, 0}, {6, 0}, {9, 0}, {11, 0}, {1280, 0}, {1536, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::unique_ptr<CDynamicObject> object = CreateSceneObjectByKind(c.kind);
        if (c.type == 0) {
            EXPECT_EQ(object, nullptr);
            continue;
        }
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetObjectType(), c.type);
    }
    // The temporary owner lives until the end of the full statement, so the cast pointer is still
    // valid when it is compared.
    EXPECT_NE(dynamic_cast<CCollisionObject*>(CreateSceneObjectByKind(7).get()), nullptr);
}

TEST(ObjectFactory, ProcessWideFactoryIsPlainUntilOneIsInstalled) {
    CObjectFactory* plain = GetGameObjectFactory();
    ASSERT_NE(plain, nullptr);
    // typeid of the dereferenced pointer gives the dynamic type, so a derived factory would fail
    // here even though the pointer type is the same.
    EXPECT_EQ(typeid(*plain), typeid(CObjectFactory));
    EXPECT_EQ(GetGameObjectFactory(), plain) << "the same plain factory every time";

    int calls = 0;
    auto counting = std::make_unique<CountingFactory>(&calls);
    // Taken before the move below, which leaves the local unique_ptr without the address.
    CObjectFactory* installed = counting.get();
    SetGameObjectFactory(std::move(counting));
    EXPECT_EQ(GetGameObjectFactory(), installed);
    EXPECT_EQ(GetGameObjectFactory()->CreateObject(OBJ_MESH)->GetObjectType(), OBJ_MESH);
    // One request, one count: the call reached the installed factory, not the plain one.
    EXPECT_EQ(calls, 1);

    // Has to happen before the test ends: calls is a local, and a counting factory still installed
    // would go on writing to it.
    SetGameObjectFactory(nullptr);
    EXPECT_EQ(GetGameObjectFactory(), plain);
}
