// The viewer tool of tools/ against the game's debugger on loopback: the tool prints what the
// debugger sends, in order.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "Ai/HLAIDebugger.h"
#include "Platform/Net/RemoteDebug.h"
#include "ProcessSupport.h"
#include "TestSupport.h"

namespace {

using AI::CHLAIDebugger;

int g_viewerNow = 0;
int ViewerClock() { return g_viewerNow; }

class TreeModel : public AI::IHLAIModelState {
public:
    void SendState(CHLAIDebugger& debugger, int armyKey) override { debugger.SendNode(armyKey, 3, "(3) Attack"); }
};

TEST(AIViewerTool, PrintsTracesAndTheStateTree) {
    testsupport::ScopedTempDir dir;
    RemoteDebug::CRemoteDebugServer probe;
    ASSERT_TRUE(probe.Listen(0));
    const std::uint16_t port = probe.GetPort();
    probe.Close();
    const std::string out = (dir.Path() / "viewer.txt").string();
    const std::string err = (dir.Path() / "viewer-err.txt").string();
    int exitCode = -2;
    std::thread viewer([&] {
        exitCode = testsupport::RunProgram({ZRHAB_AIVIEWER, "--port", std::to_string(port), "--count", "5", "--seconds", "60"},
                                           out.c_str(), err.c_str());
    });

    CHLAIDebugger debugger;
    debugger.SetClock(&ViewerClock);
    debugger.SetRemoteEnabledOverride(1);
    debugger.SetRemoteServers({"127.0.0.1"}, port);
    debugger.Init(CHLAIDebugger::OUTPUT_NONE, 0);
    // The tool may not listen yet: every failed attempt leaves the earlier mode, and is tried again.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (debugger.GetConnectionState() != CHLAIDebugger::CONNECTION_ACCEPTED &&
           std::chrono::steady_clock::now() < deadline) {
        if (!debugger.HasClient()) debugger.ConnectRemote();
        debugger.UpdateRemote();
        std::this_thread::yield();
    }
    EXPECT_EQ(debugger.GetConnectionState(), CHLAIDebugger::CONNECTION_ACCEPTED);
    debugger.Write(CHLAIDebugger::HIGH_LEVEL_OUTPUT, "hello viewer");
    TreeModel model;
    debugger.SendArmyState(&model, -1);
    // The queued packets leave with the frames; the tool ends after five.
    for (int i = 0; i < 10; ++i) debugger.UpdateRemote();
    viewer.join();
    debugger.DisconnectRemote();
    EXPECT_EQ(exitCode, 0) << testsupport::ReadFile(err);
    const std::string printed = testsupport::ReadFile(out);
    EXPECT_NE(printed.find("HIGH hello viewer\nBEGIN STATE\nNODE -1 -1 Nation: -1\nNODE -1 3 (3) Attack\nEND STATE\n"),
              std::string::npos)
        << printed;
}

}  // namespace
