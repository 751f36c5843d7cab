// The scene-manager stack and the engine's process-wide objects: which scene is current after each
// move between menus, campaign and battle, which scenes are deleted, and the forwarders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Scene/ObjectFactory.h"
#include "Engine/Scene/SceneManager.h"

namespace {

// A scene that writes what happens to it into a shared log.
struct NamedScene : korvex::ISceneManager {
    // Each initialiser pairs the member with the parameter of the same name. The log is borrowed,
    // not owned, so it must outlive the scene.
    NamedScene(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
    ~NamedScene() override { log->push_back("delete " + name); }
    void Render(unsigned int flags) override { log->push_back("render " + name + " " + std::to_string(flags)); }
    void Update(unsigned int ms) override { log->push_back("update " + name + " " + std::to_string(ms)); }
    bool ReleaseDeviceObjects() override {
        log->push_back("release " + name);
        return true;
    }
    bool RestoreDeviceObjects() override {
        log->push_back("restore " + name);
        return true;
    }
    std::vector<std::string>* log;
    std::string name;
};

class SceneStackTest : public ::testing::Test {
protected:
    // The stack is shared by the whole process, so scenes a test leaves behind would reach the
    // next test. They must go while the log member still exists, because their destructors write
    // into it.
    void TearDown() override {
        while (!GetSceneManagerStack().empty()) PopSceneManager();
        EXPECT_EQ(GetSceneManager(), nullptr);
    }
    // The caller gets a plain pointer. Pushing hands ownership to the stack, which deletes the
    // scene on pop, replace or ReleaseSceneSystem.
    NamedScene* Make(const char* name) { return new NamedScene(&log, name); }
    // Returned by value, bottom scene first and current scene last.
    std::vector<korvex::ISceneManager*> Stack() const { return GetSceneManagerStack(); }
    std::vector<std::string> log;
};

TEST_F(SceneStackTest, PopDeletesTheTopAndTheSceneBelowComesBack) {
    NamedScene* a = Make("a");
    NamedScene* b = Make("b");
    EXPECT_TRUE(PushSceneManager(a));
    EXPECT_TRUE(PushSceneManager(b));
    EXPECT_EQ(GetSceneManager(), b);
    EXPECT_EQ(GetCurrentSceneManager(), b);
    EXPECT_TRUE(PopSceneManager());
    EXPECT_EQ(log, (std::vector<std::string>{"delete b"}));
    EXPECT_EQ(GetSceneManager(), a);
    EXPECT_TRUE(PopSceneManager());
    EXPECT_EQ(log, (std::vector<std::string>{"delete b", "delete a"}));
    EXPECT_EQ(GetSceneManager(), nullptr);
    // Popping an empty stack counts as success and deletes nothing, which is why the log still
    // holds two entries below.
    EXPECT_TRUE(PopSceneManager()) << "an empty stack stays empty";
    EXPECT_TRUE(Stack().empty());
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(SceneStackTest, ReplaceDeletesTheTopAndKeepsWhatLiesBelow) {
    NamedScene* a = Make("a");
    PushSceneManager(a);
    PushSceneManager(Make("b"));
    NamedScene* c = Make("c");
    // Only the top slot changes: b is deleted and c takes its place, while a is neither deleted
    // nor told anything.
    EXPECT_TRUE(ReplaceSceneManager(c));
    EXPECT_EQ(log, (std::vector<std::string>{"delete b"}));
    EXPECT_EQ(Stack(), (std::vector<korvex::ISceneManager*>{a, c}));
    EXPECT_EQ(GetSceneManager(), c);
}

TEST_F(SceneStackTest, ModeChangesDeleteAndRestoreTheRightScenes) {
    // Start on the campaign globe; a battle is pushed over it and popped on the way back; the
    // campaign is left for the menus, whose scene replaces it.
    NamedScene* campaign = Make("campaign");
    PushSceneManager(campaign);
    NamedScene* battle = Make("battle");
    PushSceneManager(battle);
    EXPECT_EQ(GetSceneManager(), battle);
    PopSceneManager();
    EXPECT_EQ(GetSceneManager(), campaign) << "back from the battle to the globe";
    NamedScene* menus = Make("menus");
    ReplaceSceneManager(menus);
    EXPECT_EQ(GetSceneManager(), menus);
    // Building a scene does not touch the stack, so menus is still current here and is the scene
    // the next pop deletes.
    NamedScene* battle2 = Make("battle2");
    PopSceneManager();
    PushSceneManager(battle2);
    EXPECT_EQ(Stack(), (std::vector<korvex::ISceneManager*>{battle2}));
    // The scene battle2 is absent because it is still stacked; TearDown deletes it after this
    // check.
    EXPECT_EQ(log, (std::vector<std::string>{"delete battle", "delete campaign", "delete menus"}));
}

TEST_F(SceneStackTest, PopKeepLeavesTheSceneAlive) {
    NamedScene* a = Make("a");
    NamedScene* b = Make("b");
    PushSceneManager(a);
    PushSceneManager(b);
    // Ownership comes back to the test, which therefore has to delete b and a itself. The empty
    // log shows that the pop ran no destructor.
    EXPECT_TRUE(PopSceneManagerKeep());
    EXPECT_EQ(GetSceneManager(), a);
    EXPECT_TRUE(log.empty());
    delete b;
    EXPECT_TRUE(PopSceneManagerKeep());
    EXPECT_EQ(GetSceneManager(), nullptr);
    delete a;
    EXPECT_EQ(log, (std::vector<std::string>{"delete b", "delete a"}));
}

TEST_F(SceneStackTest, ForwardersReachOnlyTheCurrentScene) {
    EXPECT_TRUE(RenderScene(3)) << "nothing to draw, still true";
    UpdateScene(16);
    EXPECT_TRUE(log.empty());
    PushSceneManager(Make("a"));
    PushSceneManager(Make("b"));
    EXPECT_TRUE(RenderScene(5));
    UpdateScene(16);
    // Scene a lies below b and receives neither call, and the arguments 5 and 16 arrive unchanged.
    EXPECT_EQ(log, (std::vector<std::string>{"render b 5", "update b 16"}));
}

TEST_F(SceneStackTest, DeviceObjectsOfEveryStackedSceneBottomFirst) {
    PushSceneManager(Make("a"));
    PushSceneManager(Make("b"));
    EXPECT_TRUE(ReleaseAllDeviceObjects());
    EXPECT_TRUE(RestoreAllDeviceObjects());
    // Restoring runs in the same bottom-up order as releasing, not in reverse.
    EXPECT_EQ(log, (std::vector<std::string>{"release a", "release b", "restore a", "restore b"}));
}

TEST_F(SceneStackTest, InitWithNullsMakesThePlainObjectsAndReleaseDeletesAll) {
    NamedScene* s = Make("s");
    EXPECT_TRUE(InitSceneSystem(nullptr, s, nullptr));
    EXPECT_NE(GetResourceManager(), nullptr);
    EXPECT_EQ(GetSceneManager(), s);
    CObjectFactory* factory = GetGameObjectFactory();
    // Must hold before the next line dereferences the pointer, so a failure ends the test here.
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(typeid(*factory), typeid(CObjectFactory));
    PushSceneManager(Make("t"));
    ReleaseSceneSystem();
    // Release deletes from the bottom up, s before t, whereas repeated pops would delete t first.
    EXPECT_EQ(log, (std::vector<std::string>{"delete s", "delete t"}));
    EXPECT_EQ(GetSceneManager(), nullptr);
    EXPECT_EQ(GetResourceManager(), nullptr);
    EXPECT_TRUE(Stack().empty());
}

TEST_F(SceneStackTest, InitKeepsTheObjectsItIsGiven) {
    auto* resources = new CResourceManager();
    auto* factory = new CObjectFactory();
    EXPECT_TRUE(InitSceneSystem(resources, Make("s"), factory));
    EXPECT_EQ(GetResourceManager(), resources);
    EXPECT_EQ(GetGameObjectFactory(), factory);
    ReleaseSceneSystem();
    EXPECT_EQ(GetResourceManager(), nullptr);
    // The old pointer is only compared, never dereferenced, since the factory may be gone. The
    // check does not require null, only that the released factory is no longer handed out.
    EXPECT_NE(GetGameObjectFactory(), factory);
}

}  // namespace
