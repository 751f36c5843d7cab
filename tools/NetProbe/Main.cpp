// zrhab-netprobe: joins a network game's host as a bare client, prints the host's static data and
// client table, and with --send sends the packets of a file one by one, printing what comes back.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "tools/Common/CommandLine.h"
#include "tools/NetProbe/NetProbe.h"

namespace {

constexpr const char* kProgram = "zrhab-netprobe";
constexpr const char* kUsage =
    "usage: zrhab-netprobe HOST:PORT [--send FILE] [--name NAME] [--nation N] [--wait MS] [--timeout MS]\n"
    "Connects to the host of a network game as a client, prints its static data and client table and,\n"
    "with --send, sends each packet of FILE (hex bytes, one packet a line, '#' comments, \"static HEX\"\n"
    "sends static data again), listening --wait MS (300) after each. --name and --nation fill the\n"
    "probe's own static data (\"netprobe\", -1); --timeout MS (5000) bounds the connection.\n"
    "Exit codes: 0 done and still connected, 1 not connected, 2 bad command line, 3 the host ended\n"
    "the connection.\n";

bool ReadNumber(const std::string& text, long low, long high, long& value) {
    try {
        std::size_t used = 0;
        value = std::stol(text, &used);
        return used == text.size() && value >= low && value <= high;
    } catch (...) {
        return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    netprobe::ProbeOptions options;
    std::string address, sendFile;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string text;
        long number = 0;
        if (toolcli::IsHelp(arg)) return toolcli::ShowUsage(kUsage);
        if (arg == "--send") {
            if (!value(sendFile)) return toolcli::BadUsage(kProgram, "--send needs a file", kUsage);
        } else if (arg == "--name") {
            if (!value(options.name)) return toolcli::BadUsage(kProgram, "--name needs a name", kUsage);
        } else if (arg == "--nation") {
            if (!value(text) || !ReadNumber(text, -2147483647L - 1, 2147483647L, number))
                return toolcli::BadUsage(kProgram, "--nation needs a whole number", kUsage);
            options.nation = static_cast<int>(number);
        } else if (arg == "--wait" || arg == "--timeout") {
            if (!value(text) || !ReadNumber(text, 0, 600000, number))
                return toolcli::BadUsage(kProgram, arg + " needs milliseconds (0..600000)", kUsage);
            (arg == "--wait" ? options.answerWaitMs : options.connectTimeoutMs) = static_cast<std::uint32_t>(number);
        } else if (toolcli::IsOption(arg, false)) {
            return toolcli::BadUsage(kProgram, "unknown option \"" + arg + "\"", kUsage);
        } else if (address.empty()) {
            address = arg;
        } else {
            return toolcli::BadUsage(kProgram, "takes one HOST:PORT", kUsage);
        }
    }
    if (!netprobe::ParseAddress(address, options.host, options.port))
        return toolcli::BadUsage(kProgram, "give the host as HOST:PORT", kUsage);
    if (!sendFile.empty()) {
        std::ifstream in(sendFile, std::ios::binary);
        if (!in) return toolcli::BadUsage(kProgram, "cannot read \"" + sendFile + "\"", kUsage);
        std::ostringstream text;
        text << in.rdbuf();
        std::string error;
        if (!netprobe::ParsePacketText(text.str(), options.packets, error))
            return toolcli::BadUsage(kProgram, sendFile + ": " + error, kUsage);
    }
    std::unique_ptr<NetClientPeer> peer = NetPeerFactory::CreateClient();
    const netprobe::ProbeResult result = netprobe::RunProbe(
        *peer, options, std::cout, [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
    std::cout.flush();
    return result;
}
