// Fuzzes the small text files a player or a server operator writes by hand or that the game keeps
// between runs. The first byte picks the reader, the rest is the file:
//   0 an input script: parsed, then played for a few hundred frame turns against a host that
//     records what it is asked to do
//   1 a configuration merge: the player's file, a NUL, the shipped file
//   2 the network player file ("NetConfig"), read, then written and read again
// A file either reads or is refused with a log line; nothing may crash or leak.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "Config/ConfigMerge.h"
#include "FuzzSupport.h"
#include "Menus/Multiplayer/NetConfig.h"
#include "Shell/InputScript.h"

namespace {

enum Reader : std::uint8_t { kInputScript, kConfigMerge, kNetConfig, kReaderCount };

// Answers the script as a game window of 1024x768 would, without a game behind it.
class RecordingHost : public IInputScriptHost {
public:
    void Post(UINT, WPARAM, LPARAM) override { ++posted; }
    void HoldKey(int, bool) override { ++held; }
    bool GetClientSize(int& width, int& height) override {
        width = 1024;
        height = 768;
        return true;
    }
    POINT ToScreen(POINT client) override { return client; }
    std::string GetScreenName() override { return turns % 3 == 0 ? "MainMenu" : "SinglePlayer"; }
    bool SaveScreenshot() override { return turns % 2 == 0; }
    int CountOpenWindows() override { return turns % 5; }
    bool Locate(E_ScriptTarget, int id, int, float& x, float& y) override {
        x = 0.5f;
        y = 0.25f;
        return id % 2 == 0;
    }
    void EndRun(int) override { ended = true; }

    int posted = 0, held = 0, turns = 0;
    bool ended = false;
};

void ReadInputScript(std::string_view bytes) {
    RecordingHost host;
    CInputScript script(&host);
    if (!script.LoadText(bytes, "fuzz.txt")) return;
    DWORD now = 1000;
    script.Start(now);
    // Turns of 16 to 300 ms, so waits both run out and are cut by the step clamp.
    for (int turn = 0; turn < 400 && !script.IsDone() && !host.ended; ++turn) {
        host.turns = turn;
        now += 16 + static_cast<DWORD>((turn * 37) % 285);
        script.Update(now);
    }
}

void MergeConfig(std::string_view bytes) {
    const std::size_t split = bytes.find('\0');
    const std::string_view player = bytes.substr(0, split);
    const std::string_view shipped = split == std::string_view::npos ? std::string_view() : bytes.substr(split + 1);
    std::vector<std::string> added;
    const std::string merged = AddMissingConfigKeys(player, shipped, &added);
    // Every key of either file is set in the merge, and a second merge adds nothing.
    for (const std::string& key : ConfigKeysOf(shipped))
        if (FindConfigKey(merged, key) == std::string::npos) __builtin_trap();
    std::vector<std::string> again;
    (void)AddMissingConfigKeys(merged, shipped, &again);
    if (!again.empty()) __builtin_trap();
}

void ReadNetConfig(std::string_view bytes) {
    std::istringstream in{std::string(bytes)};
    NetConfigInfo::T_NETInfo_Type record;
    if (ReadNetConfigFile(in, record) != 0) return;
    std::ostringstream out;
    if (!WriteNetConfigFile(out, record)) return;
    std::istringstream back(out.str());
    NetConfigInfo::T_NETInfo_Type reread;
    if (ReadNetConfigFile(back, reread) != 0 || !(reread == record)) __builtin_trap();
}

void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    using fuzzsupport::SeedWriter;
    const std::string prefix(1, static_cast<char>(kInputScript));
    seeds.Add("script-menus", prefix,
              "# menus\nwait screen MainMenu 60000\nkey RIGHT\nwait screen SinglePlayer\nafter 500 key RIGHT\nshot\nquit\n");
    seeds.Add("script-clicks", prefix,
              "move 0.5 0.5\nclick 0.2 0.3\ntap 0.4 0.4\ndclick 0.1 0.9\nrclick 0.5 0.5\nwheel -120\n"
              "key down LSHIFT\nkey tap F12\nkey up LSHIFT\ntype Hello\nwait log \"frames 100\" 2000\n");
    seeds.Add("script-campaign", prefix,
              "press army 153\nrelease territory 7 +0.03 -0.14\nclick army 151 2\nclose windows 3000\n"
              "repeat\nkey RETURN\nwait 200\nuntil log \"The battle ends\" 5000\nexit\n");
    seeds.Add("merge", std::string(1, static_cast<char>(kConfigMerge)),
              SeedWriter::Read(seeds.Data() / "ZRHab - config.ini").substr(0, 2000) + std::string(1, '\0') +
                  SeedWriter::Read(seeds.Data() / "ZRHab - config.ini"));
    seeds.Add("merge-small", std::string(1, static_cast<char>(kConfigMerge)),
              std::string("A=1\r\n# c\r\nBB = 2\r\n") + std::string(1, '\0') + "A=0\nAB=3\nBB=1\nC=\"x\"\n");
    NetConfigInfo::T_NETInfo_Type record;
    record.SetPlayerName("Player");
    record.SetEmail("player@example.org");
    std::ostringstream out;
    if (WriteNetConfigFile(out, record)) seeds.Add("netconfig", std::string(1, static_cast<char>(kNetConfig)), out.str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::MuteLog();
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (static_cast<Reader>(data[0] % kReaderCount)) {
        case kInputScript: ReadInputScript(bytes); break;
        case kConfigMerge: MergeConfig(bytes); break;
        case kNetConfig: ReadNetConfig(bytes); break;
        case kReaderCount: break;
    }
    return 0;
}
