/*
 * Exercises the AI debugger through what comes out of it: lines in its output file, packets
 * received by a real viewer server on loopback, calls made on a fake army model, and the laid-out
 * panel lines. Most tests share a fixture with a debugger of its own and a clock that moves only
 * when a test moves it, so the reconnect and dump intervals are crossed exactly and without
 * sleeping. Remote tests need the viewer listening before its port is given to the debugger, and
 * then alternate the debugger's frame with the viewer's poll until the expected packets or state
 * appear. The script test is the exception and works on the shared instance, since that is what
 * the Lua global reaches.
 */
#include <gtest/gtest.h>

#include <luabind/luabind.hpp>

extern "C" {
#include <lua5.1/lauxlib.h>
#include <lua5.1/lualib.h>
}

#include <string>
#include <vector>

#include "Ai/HLAIDebugger.h"
#include "Platform/Net/RemoteDebug.h"
#include "TestSupport.h"

namespace {

using AI::CHLAIDebugger;
using RemoteDebug::Packet;

// At file scope because the debugger takes its clock as a plain function pointer, which cannot
// carry a test's state.
int g_debuggerNow = 0;
int DebuggerClock() { return g_debuggerNow; }

// A debugger of its own in a fresh working directory, remote work always on, the test's clock.
struct DebuggerFixture : ::testing::Test {
    // Declared before the debugger, so the folder exists when the debugger is made and is removed
    // only after it is destroyed.
    testsupport::ScopedTempDir dir;
    CHLAIDebugger debugger;
    DebuggerFixture() {
        // Set again for each test, so time added by an earlier one does not carry over.
        g_debuggerNow = 100000;
        debugger.SetClock(&DebuggerClock);
        debugger.SetRemoteEnabledOverride(1);
    }
    std::string FileText() const { return testsupport::ReadFile(dir.Path() / "HLAIOutput.txt"); }
};

// Byte 0 is the packet's id and the text runs from byte 1 to the first zero: {64, 'h', 'i', 0}
// gives "hi". A delimiter such as {65, 0} gives an empty string.
std::string PacketText(const Packet& packet) {
    std::string text;
    for (std::size_t i = 1; i < packet.size() && packet[i] != 0; ++i) text.push_back(static_cast<char>(packet[i]));
    return text;
}

// Runs the debugger's frame and the viewer until done says so; false when it never does.
template <class Done>
bool Pump(CHLAIDebugger& debugger, RemoteDebug::CRemoteDebugServer& viewer, std::vector<Packet>& got, Done done) {
    // The bound turns a lost packet into a failed assertion instead of a hang. Packets are added
    // to got and never cleared, so conditions on its size count everything since the test began.
    for (int i = 0; i < 400; ++i) {
        debugger.UpdateRemote();
        viewer.Poll(5, got);
        if (done()) return true;
    }
    return false;
}

// A free loopback port with nothing listening.
std::uint16_t ClosedPort() {
    RemoteDebug::CRemoteDebugServer probe;
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns one.
    EXPECT_TRUE(probe.Listen(0));
    const std::uint16_t port = probe.GetPort();
    probe.Close();
    return port;
}

// Adds one fixed node per dump and counts the calls, so a test can tell that a dump was made
// without reading any packets.
class FakeModel : public AI::IHLAIModelState {
public:
    void SendState(CHLAIDebugger& debugger, int armyKey) override {
        ++calls;
        debugger.SendNode(armyKey, 7, "(7) Defend");
    }
    int calls = 0;
};

// Stands in for the game with plain fields. The action flags stay set until the test clears them,
// so every frame run with connect on counts as another press. The model lookup does not check its
// index and relies on the debugger staying below GetArmyCount.
class FakeHost : public AI::IHLAIDebuggerHost {
public:
    bool IsConnectActionActive() override { return connect; }
    bool IsDisconnectActionActive() override { return disconnect; }
    bool IsBattleMode() override { return battle; }
    int GetArmyCount() override { return static_cast<int>(models.size()); }
    bool IsLocalPlayerArmy(int index) override { return index == localArmy; }
    AI::IHLAIModelState* GetArmyHighLevelModel(int index) override { return models[index]; }
    bool connect = false, disconnect = false, battle = true;
    int localArmy = 0;
    std::vector<AI::IHLAIModelState*> models;
};

TEST_F(DebuggerFixture, InitClampsModeAndLevel) {
    struct Case { int mode, level, wantMode, wantLevel; };
    // Values out of range fall back to a default, not to the nearest bound: mode 7 and mode -3
    // both become 0, and level 4 becomes 2 although 3 is accepted. One debugger goes through all
    // cases, so each Init must also replace what the one before it set.
    const Case cases[] = {{7, -1, 0, 2}, {-3, 4, 0, 2}, {2, 0, 2, 0}, {0, 3, 0, 3}, {1, 1, 1, 1}};
    for (const Case& c : cases) {
        debugger.Init(c.mode, c.level);
        EXPECT_EQ(debugger.GetOutputMode(), c.wantMode) << c.mode;
        EXPECT_EQ(debugger.GetSavedOutputMode(), c.wantMode) << c.mode;
        EXPECT_EQ(debugger.GetLevel(), c.wantLevel) << c.level;
    }
}

// Level 0 lets only low lines through, level 1 only high ones, and level 2 both. The three
// surviving lines come from three separate Inits, which shows that a later Init keeps the file's
// contents.
TEST_F(DebuggerFixture, FileModesFilterByLevelAndAppendAcrossInits) {
    debugger.Init(CHLAIDebugger::OUTPUT_FILE, 0);
    debugger.Write(CHLAIDebugger::LOW_LEVEL_OUTPUT, "low one");
    debugger.Write(CHLAIDebugger::HIGH_LEVEL_OUTPUT, "high dropped");
    debugger.Init(CHLAIDebugger::OUTPUT_FILE_AND_TRACE, 1);
    debugger.Write(CHLAIDebugger::LOW_LEVEL_OUTPUT, "low dropped");
    debugger.Print(CHLAIDebugger::HIGH_LEVEL_OUTPUT, "%s = %f", "Distance", 2.5);
    debugger.Init(CHLAIDebugger::OUTPUT_FILE, 2);
    debugger.Write(CHLAIDebugger::HIGH_LEVEL_OUTPUT, "both pass");
    // Modes without the file write nothing to it.
    for (int mode : {0, 2}) {
        debugger.Init(mode, 2);
        debugger.Write(CHLAIDebugger::HIGH_LEVEL_OUTPUT, "not in the file");
    }
    EXPECT_EQ(FileText(), "low one\nDistance = 2.500000\nboth pass\n");
}

// The early line is dropped, not held back: it does not turn up once Init opens the way to the
// file.
TEST_F(DebuggerFixture, NothingIsWrittenBeforeInit) {
    debugger.Write(CHLAIDebugger::HIGH_LEVEL_OUTPUT, "early");
    debugger.Init(CHLAIDebugger::OUTPUT_FILE, 2);
    EXPECT_EQ(FileText(), "");
}

TEST_F(DebuggerFixture, AFreshRunEmptiesTheFileAtItsFirstInitOnly) {
    debugger.Init(CHLAIDebugger::OUTPUT_FILE, 2);
    debugger.Write(CHLAIDebugger::HIGH_LEVEL_OUTPUT, "first run");
    // A second instance plays the part of a new run in the same folder. Making it leaves the old
    // text in place; its first Init clears the file even in a mode that writes nothing there, and
    // its later Inits append.
    CHLAIDebugger second;
    EXPECT_EQ(FileText(), "first run\n");  // made, nothing touched yet
    second.Init(CHLAIDebugger::OUTPUT_NONE, 2);
    EXPECT_EQ(FileText(), "");
    second.Init(CHLAIDebugger::OUTPUT_FILE, 2);
    second.Write(CHLAIDebugger::HIGH_LEVEL_OUTPUT, "second run");
    second.Init(CHLAIDebugger::OUTPUT_FILE, 2);
    second.Write(CHLAIDebugger::HIGH_LEVEL_OUTPUT, "appended");
    EXPECT_EQ(FileText(), "second run\nappended\n");
}

TEST(HLAIDebuggerFile, MakingTheDebuggerLeavesTheFolderAlone) {
    testsupport::ScopedTempDir dir;
    CHLAIDebugger debugger;
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST_F(DebuggerFixture, PrintCutsALongTextAtTheBuffer) {
    debugger.Init(CHLAIDebugger::OUTPUT_FILE, 2);
    // Has to be longer than kFormatBufferSize, or nothing would be cut and the test would prove
    // nothing.
    const std::string longText(3000, 'x');
    debugger.Print(CHLAIDebugger::HIGH_LEVEL_OUTPUT, "%s", longText.c_str());
    // One place in the buffer goes to the terminating zero. The line break is added after the cut,
    // so even a cut text ends its line.
    EXPECT_EQ(FileText(), std::string(CHLAIDebugger::kFormatBufferSize - 1, 'x') + "\n");
}

TEST_F(DebuggerFixture, UnwritableFileFallsBackToTheTraceSink) {
    // A folder under the output file's name cannot be opened for writing, which makes the failure
    // certain on any platform.
    std::filesystem::create_directory(dir.Path() / "adir");
    debugger.SetOutputFileName((dir.Path() / "adir").string());
    debugger.Init(CHLAIDebugger::OUTPUT_FILE, 2);
    EXPECT_EQ(debugger.GetOutputMode(), CHLAIDebugger::OUTPUT_TRACE);
    debugger.Write(CHLAIDebugger::HIGH_LEVEL_OUTPUT, "to the sink");
}

TEST_F(DebuggerFixture, RemoteModeCarriesTracesAndTheStateTree) {
    RemoteDebug::CRemoteDebugServer viewer;
    // Port 0 lets the system pick a free one, which is then read back, so tests running side by
    // side do not collide.
    ASSERT_TRUE(viewer.Listen(0));
    debugger.SetRemoteServers({"127.0.0.1"}, viewer.GetPort());
    debugger.Init(CHLAIDebugger::OUTPUT_FILE, 0);
    // No error is expected here. That nothing was sent shows later, when exactly six packets
    // arrive and none carries this text.
    debugger.SendNode(1, 2, "outside mode 4");
    EXPECT_FALSE(debugger.HasClient());

    ASSERT_TRUE(debugger.ConnectRemote());
    EXPECT_EQ(debugger.GetOutputMode(), CHLAIDebugger::OUTPUT_REMOTE);
    EXPECT_EQ(debugger.GetConnectionState(), CHLAIDebugger::CONNECTION_CONNECTING);
    // Written while connecting: kept and delivered once accepted. Level 0 does not filter mode 4.
    debugger.Write(CHLAIDebugger::HIGH_LEVEL_OUTPUT, "early high");
    std::vector<Packet> got;
    ASSERT_TRUE(Pump(debugger, viewer, got, [&] { return !got.empty(); }));
    EXPECT_EQ(debugger.GetConnectionState(), CHLAIDebugger::CONNECTION_ACCEPTED);

    debugger.Write(CHLAIDebugger::LOW_LEVEL_OUTPUT, "low");
    FakeModel model;
    debugger.SendArmyState(&model, -2);
    // Six is the two traces plus the four packets of one dump: begin, the army's heading node, the
    // model's single node, end.
    ASSERT_TRUE(Pump(debugger, viewer, got, [&] { return got.size() >= 6; }));
    // Pairs of packet id and text in order of arrival: 63 and 64 are low and high traces, 65 and
    // 67 enclose a state dump, and 66 is a node written as army key, node key, text.
    const std::vector<std::pair<int, std::string>> want = {
        {64, "early high"}, {63, "low"}, {65, ""}, {66, "-2 -2 Nation: -2"}, {66, "-2 7 (7) Defend"}, {67, ""}};
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i][0], want[i].first) << i;
        EXPECT_EQ(PacketText(got[i]), want[i].second) << i;
        EXPECT_EQ(got[i].back(), 0) << i;
    }
    EXPECT_EQ(got[2].size(), 2u);  // a delimiter is its id and a zero byte

    debugger.DisconnectRemote();
    EXPECT_FALSE(debugger.HasClient());
    // Disconnecting returns to the mode that Init had set before the connection, so local output
    // resumes without another Init.
    EXPECT_EQ(debugger.GetOutputMode(), CHLAIDebugger::OUTPUT_FILE);
    EXPECT_EQ(debugger.GetConnectionState(), CHLAIDebugger::CONNECTION_NONE);
}

TEST_F(DebuggerFixture, NoServerLeavesTheEarlierModeAndNeverWaits) {
    // The second entry cannot be parsed as an address and must be passed over without harm.
    debugger.SetRemoteServers({"127.0.0.1", "not an address"}, ClosedPort());
    debugger.Init(CHLAIDebugger::OUTPUT_FILE, 2);
    // The result is not checked, because a refused port may show at once or only in a later frame.
    // The loop below covers both.
    debugger.ConnectRemote();
    for (int i = 0; i < 50 && debugger.HasClient(); ++i) debugger.UpdateRemote();
    EXPECT_FALSE(debugger.HasClient());
    EXPECT_EQ(debugger.GetOutputMode(), CHLAIDebugger::OUTPUT_FILE);
    debugger.Write(CHLAIDebugger::HIGH_LEVEL_OUTPUT, "still to the file");
    EXPECT_EQ(FileText(), "still to the file\n");
}

TEST_F(DebuggerFixture, ARefusedConnectionDropsTracesAndRetriesAfterTheInterval) {
    RemoteDebug::CRemoteDebugServer viewer;
    ASSERT_TRUE(viewer.Listen(0));
    viewer.SetRefuse(true);
    debugger.SetRemoteServers({"127.0.0.1"}, viewer.GetPort());
    debugger.Init(CHLAIDebugger::OUTPUT_NONE, 2);
    debugger.ConnectRemote();
    std::vector<Packet> got;
    ASSERT_TRUE(Pump(debugger, viewer, got, [&] {
        return debugger.GetConnectionState() == CHLAIDebugger::CONNECTION_NONE;
    }));
    // A refusal differs from finding no server: the client and the remote mode are kept, so traces
    // do not go back to local output while the debugger waits to try again.
    EXPECT_TRUE(debugger.HasClient());
    EXPECT_EQ(debugger.GetOutputMode(), CHLAIDebugger::OUTPUT_REMOTE);
    // Within the interval the trace is dropped and nothing is tried.
    g_debuggerNow += 100;
    debugger.Write(CHLAIDebugger::HIGH_LEVEL_OUTPUT, "dropped");
    EXPECT_EQ(debugger.GetConnectionState(), CHLAIDebugger::CONNECTION_NONE);
    // After it, the next trace starts a new attempt, which this time is accepted.
    viewer.SetRefuse(false);
    // Comes on top of the 100 ms already added, so the clock is now clearly past the interval.
    g_debuggerNow += CHLAIDebugger::kReconnectIntervalMs;
    debugger.Write(CHLAIDebugger::HIGH_LEVEL_OUTPUT, "dropped too");
    EXPECT_EQ(debugger.GetConnectionState(), CHLAIDebugger::CONNECTION_CONNECTING);
    ASSERT_TRUE(Pump(debugger, viewer, got, [&] {
        return debugger.GetConnectionState() == CHLAIDebugger::CONNECTION_ACCEPTED;
    }));
    debugger.Write(CHLAIDebugger::HIGH_LEVEL_OUTPUT, "delivered");
    ASSERT_TRUE(Pump(debugger, viewer, got, [&] { return !got.empty(); }));
    // A single packet proves that both earlier traces were lost, including the one whose Write
    // started the new attempt.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(PacketText(got[0]), "delivered");
}

TEST_F(DebuggerFixture, ArmySelectionSkipsThePlayersArmy) {
    RemoteDebug::CRemoteDebugServer viewer;
    ASSERT_TRUE(viewer.Listen(0));
    debugger.SetRemoteServers({"127.0.0.1"}, viewer.GetPort());
    debugger.Init(CHLAIDebugger::OUTPUT_NONE, 2);
    FakeModel player, first, second;
    FakeHost host;
    host.models = {&player, &first, &second};
    debugger.SetHost(&host);
    // Left on for all three frames, so each UpdateRemote moves the selection one army further:
    // index 1, then 2, then past the player's 0 back to 1.
    host.connect = true;
    debugger.UpdateRemote();
    EXPECT_EQ(debugger.GetSelectedModel(), &first);
    debugger.UpdateRemote();
    EXPECT_EQ(debugger.GetSelectedModel(), &second);
    debugger.UpdateRemote();  // wraps past the player's army
    EXPECT_EQ(debugger.GetSelectedModel(), &first);
    debugger.ReleaseRTS();
    EXPECT_EQ(debugger.GetSelectedModel(), nullptr);

    // With the player's army as the only one there is nothing to select, and the search has to end
    // instead of circling forever.
    CHLAIDebugger alone;
    alone.SetClock(&DebuggerClock);
    alone.SetRemoteEnabledOverride(1);
    alone.SetRemoteServers({"127.0.0.1"}, viewer.GetPort());
    FakeHost onlyPlayer;
    onlyPlayer.models = {&player};
    onlyPlayer.connect = true;
    alone.SetHost(&onlyPlayer);
    alone.UpdateRemote();
    EXPECT_EQ(alone.GetSelectedModel(), nullptr);
    // Outside a battle the connect action does nothing.
    FakeHost menus;
    menus.models = {&player, &first};
    menus.connect = true;
    menus.battle = false;
    CHLAIDebugger idle;
    idle.SetRemoteEnabledOverride(1);
    idle.SetHost(&menus);
    idle.UpdateRemote();
    EXPECT_EQ(idle.GetSelectedModel(), nullptr);
    EXPECT_FALSE(idle.HasClient());
}

TEST_F(DebuggerFixture, TheSelectedArmyIsDumpedEveryFiveSeconds) {
    RemoteDebug::CRemoteDebugServer viewer;
    ASSERT_TRUE(viewer.Listen(0));
    debugger.SetRemoteServers({"127.0.0.1"}, viewer.GetPort());
    debugger.Init(CHLAIDebugger::OUTPUT_NONE, 2);
    FakeModel player, enemy;
    FakeHost host;
    host.models = {&player, &enemy};
    debugger.SetHost(&host);
    host.connect = true;
    debugger.UpdateRemote();
    // Released after one frame, so the frames run below do not count as further presses.
    host.connect = false;
    // The dump is made in the same frame as the connect action, before the viewer has accepted;
    // its packets wait and arrive during the Pump below.
    EXPECT_EQ(enemy.calls, 1);  // the first dump goes at once
    std::vector<Packet> got;
    ASSERT_TRUE(Pump(debugger, viewer, got, [&] { return got.size() >= 4; }));
    // The enemy sits at index 1 and is sent under the key -2.
    EXPECT_EQ(PacketText(got[1]), "-2 -2 Nation: -2");
    // The clock stood still during Pump, so this is exactly one interval after the first dump. The
    // comparison is strict: at the interval itself nothing is sent, one millisecond later the
    // second dump goes out.
    g_debuggerNow += CHLAIDebugger::kDumpIntervalMs;
    debugger.UpdateRemote();
    EXPECT_EQ(enemy.calls, 1);
    g_debuggerNow += 1;
    debugger.UpdateRemote();
    EXPECT_EQ(enemy.calls, 2);
    host.disconnect = true;
    debugger.UpdateRemote();
    EXPECT_FALSE(debugger.HasClient());
    EXPECT_EQ(debugger.GetSelectedModel(), nullptr);
    EXPECT_EQ(debugger.GetOutputMode(), CHLAIDebugger::OUTPUT_NONE);
}

// The host offers all that a connection needs, a battle, an enemy army and a pressed connect
// action, so the override of 0 is the only thing holding it back.
TEST_F(DebuggerFixture, RemoteWorkWaitsForTheTestSwitches) {
    FakeModel player, enemy;
    FakeHost host;
    host.models = {&player, &enemy};
    host.connect = true;
    debugger.SetHost(&host);
    debugger.SetRemoteEnabledOverride(0);
    debugger.UpdateRemote();
    EXPECT_FALSE(debugger.HasClient());
    EXPECT_EQ(debugger.GetSelectedModel(), nullptr);
}

TEST(HLAIDebuggerScript, ScriptsWriteThroughTheGlobal) {
    testsupport::ScopedTempDir dir;
    CHLAIDebugger* debugger = CHLAIDebugger::GetInstancePtr();
    debugger->SetOutputFileName((dir.Path() / "HLAIOutput.txt").string());
    debugger->Init(CHLAIDebugger::OUTPUT_FILE, 2);
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    // luabind has to be opened on the state before any bindings are registered in it.
    luabind::open(L);
    AI::RegisterHLAIDebuggerScriptBindings(L);
    // Lua turns the constant into text when joining, so the line ends in the value of
    // LOW_LEVEL_OUTPUT, which is 0. That checks the exported constants as well as the call.
    ASSERT_EQ(luaL_dostring(L, "hlAIDebugger:Write(HIGH_LEVEL_OUTPUT, 'from script ' .. LOW_LEVEL_OUTPUT)"), 0)
        << lua_tostring(L, -1);
    lua_close(L);
    // The shared instance outlives this test, so file output is turned off again.
    debugger->Init(CHLAIDebugger::OUTPUT_NONE, 2);
    EXPECT_EQ(testsupport::ReadFile(dir.Path() / "HLAIOutput.txt"), "from script 0\n");
    debugger->SetOutputFileName((dir.Path() / "unused.txt").string());
}

}  // namespace

namespace {

// Headers and top-level fields stand at x 0.7 and the fields of a group at 0.72, while y grows by
// 0.02 per line whatever its kind: the eleventh line, index 10, is at 0.2. The order lists its
// unset fields too, as "Object = NULL" and "Boolean = false".
TEST(HLAIDebuggerPanel, LinesStepDownFromTheTopWithHeadersAndFields) {
    AI::T_UnitAIPanelInfo info;
    info.autonomous = true;
    info.stance = "STANCE_DEFENSIVE";
    info.order.present = true;
    info.order.typeName = "MOVE";
    info.order.pos[0] = 1.5f;
    info.order.number = 2.0f;
    info.order.fromPlayerOrOrder = true;
    info.goal.typeName = "NO_GOAL";
    const std::vector<AI::T_UnitAIPanelLine> lines = CHLAIDebugger::LayoutUnitAIInfo(info);
    const std::vector<std::pair<float, std::string>> want = {
        {0.7f, "Autonomous = true"},
        {0.7f, "Stance = STANCE_DEFENSIVE"},
        {0.7f, "Order:"},
        {0.72f, "Type = MOVE"},
        {0.72f, "Pos3D = (1.500000, 0.000000, 0.000000)"},
        {0.72f, "Object = NULL"},
        {0.72f, "Number = 2.000000"},
        {0.72f, "Boolean = false"},
        {0.72f, "FromPlayer = true"},
        {0.7f, "Goal:"},
        {0.72f, "Type = NO_GOAL"},
    };
    // Fatal on purpose, since the loop below indexes lines by the expected count.
    ASSERT_EQ(lines.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_FLOAT_EQ(lines[i].x, want[i].first) << i;
        EXPECT_EQ(lines[i].text, want[i].second) << i;
        EXPECT_FLOAT_EQ(lines[i].y, 0.02f * static_cast<float>(i)) << i;
        EXPECT_FLOAT_EQ(lines[i].height, 0.02f);
        EXPECT_EQ(lines[i].colour, 0xFF46F5E4u);
    }
}

}  // namespace
