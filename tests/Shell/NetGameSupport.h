// Network games between real game processes on this machine: a free UDP port, a player's game in
// a folder of its own (the folders the game writes into copied, the rest linked), its keys.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "GameRunSupport.h"
#include "ProcessSupport.h"
#include "TestSupport.h"

namespace netgame {

namespace fs = std::filesystem;
using Keys = std::vector<std::pair<std::string, std::string>>;

// A UDP port nobody holds on the loopback address at this moment.
inline int FreeUdpPort() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0) close(fd);
    return port;
}

// One player's game: its own folder (the folders the game writes into copied, the rest linked
// to the assembled game), its configuration and input script, and its process.
class PlayerGame {
public:
    PlayerGame(const fs::path& dir, const Keys& keys, const std::string& script) : m_dir(fs::absolute(dir)) {
        fs::create_directories(m_dir);
        for (const auto& entry : fs::directory_iterator(ZRHAB_GAME_DIR)) {
            const fs::path name = entry.path().filename();
            if (name == "data_files") continue;
            if (entry.is_regular_file() || name == "MainMenu" || name == "SaveGames")
                fs::copy(entry.path(), m_dir / name, fs::copy_options::recursive);
            else
                fs::create_directory_symlink(entry.path(), m_dir / name);
        }
        const fs::path previous = fs::current_path();
        fs::current_path(m_dir);
        gamerun::LinkGamePacks();
        Keys all = keys;
        all.push_back({"INPUT_SCRIPT", "\"input.txt\""});
        testsupport::WriteFile("ZRHab - config.ini", gamerun::ConfigWith(all));
        testsupport::WriteFile("input.txt", script);
        fs::current_path(previous);
    }
    void Start() {
        const fs::path previous = fs::current_path();
        fs::current_path(m_dir);
        m_pid = gamerun::StartGame("stderr.txt");
        fs::current_path(previous);
    }
    // Until the game's log holds the text; false when the game ended first.
    bool WaitForLog(const std::string& text) {
        const fs::path previous = fs::current_path();
        fs::current_path(m_dir);
        const bool found = gamerun::WaitForLogText(m_pid, text);
        fs::current_path(previous);
        return found;
    }
    // Ends the game at once, as a crash would: no goodbye reaches the others.
    void Kill() {
        if (m_pid > 0) kill(m_pid, SIGKILL);
    }
    int Wait() {
        const int status = gamerun::WaitGame(m_pid);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
    }
    std::string Log() const { return testsupport::ReadFile(m_dir / "AppLog.txt"); }
    std::string NetLog() const { return testsupport::ReadFile(m_dir / "MultiplayerLog.txt"); }
    std::string Tail() const {
        const std::string log = Log();
        return "--- " + m_dir.filename().string() + "\n" + (log.size() > 5000 ? log.substr(log.size() - 5000) : log) +
               "\n--- multiplayer log\n" + NetLog();
    }

private:
    fs::path m_dir;
    pid_t m_pid = -1;
};

// The text after the first occurrence of the prefix, to the end of its line; empty without it.
inline std::string After(const std::string& log, const std::string& prefix) {
    const std::size_t at = log.find(prefix);
    if (at == std::string::npos) return {};
    const std::size_t from = at + prefix.size();
    return log.substr(from, log.find('\n', from) - from);
}

// Every "<role> : state hash XXXXXXXX" of a multiplayer log, in order.
inline std::vector<std::string> StateHashes(const std::string& log, const std::string& role) {
    std::vector<std::string> hashes;
    const std::string key = role + " : state hash ";
    for (std::size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1))
        hashes.push_back(log.substr(at + key.size(), 8));
    return hashes;
}

// How many of the joiner's hashes, in order, are found among the host's in order: all of them when
// after every snapshot the joiner's battle hashed as the host's did when it sent it.
inline std::size_t HashesMatchedInOrder(const std::vector<std::string>& sent, const std::vector<std::string>& read) {
    std::size_t matched = 0;
    for (std::size_t i = 0; i < sent.size() && matched < read.size(); ++i)
        if (sent[i] == read[matched]) ++matched;
    return matched;
}

// After every snapshot the joiner read (more than three), its battle hashed as the host's did when
// it sent it: the joiner's hashes are the host's in order, none lost on the loopback.
inline testing::AssertionResult JoinerHashesInStep(const PlayerGame& host, const PlayerGame& joiner) {
    const std::vector<std::string> sent = StateHashes(host.NetLog(), "CNetServer");
    const std::vector<std::string> read = StateHashes(joiner.NetLog(), "CNetClient");
    if (read.size() <= 3) return testing::AssertionFailure() << "the joiner read " << read.size() << " snapshots\n" << joiner.Tail();
    const std::size_t matched = HashesMatchedInOrder(sent, read);
    if (matched == read.size()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the joiner's hash " << read[matched] << " after " << matched << " snapshots\n"
                                       << joiner.Tail();
}

inline Keys NetKeys(int mode, bool host, int nation, int port, const char* name) {
    return {{"EXECUTION_TIME", "90000"}, {"INTERFACE_MODE", std::to_string(mode)}, {"ID_MAPA", "1"},
            {"BANDO", std::to_string(nation)}, {"NETCONNECT", "1"}, {"NETHOST", host ? "1" : "0"},
            {"NET_NUM_PLAYERS", mode == 0 ? "3" : "2"}, {"IP_HOST", "\"127.0.0.1\""},
            {"PORT_HOST", std::to_string(port)}, {"PLAYER_NAME", std::string("\"") + name + "\""}};
}

// The battle map both players get: map 15 (not shipped, so its pack is the test's), its forces cut
// down to one tank a side and its start points moved near each other: the battle is one short duel.
inline constexpr int kSmallMap = 15;
inline constexpr int kTanksPerSide = 1;

// Moves the map's four start points onto two places: a network battle gives the first army point
// 3 (with 0) and the second point 2 (with 1). `first` and `second` are the points' position
// attributes.
inline bool PlaceStartPoints(const fs::path& mapFolder, const char* first, const char* second, std::string* why) {
    std::string points = testsupport::ReadFile(mapFolder / "SpecialPoints.xml");
    for (int type = 0; type < 4; ++type) {
        const std::regex point("<StartPoint type=\"" + std::to_string(type) + "\"[^/]*/>");
        if (!std::regex_search(points, point)) return *why = "no start point " + std::to_string(type), false;
        points = std::regex_replace(points, point, "<StartPoint type=\"" + std::to_string(type) + "\" " +
                                                       (type == 0 || type == 3 ? first : second) + "/>");
    }
    testsupport::WriteFile(mapFolder / "SpecialPoints.xml", points);
    return true;
}

inline bool TrimToTanks(const fs::path& mapFolder, std::string* why) {
    const std::string objects = testsupport::ReadFile(mapFolder / "Objects.fld");
    std::vector<std::string> lines;
    std::size_t at = objects.find('\n');
    if (at == std::string::npos) return *why = "no Objects.fld", false;
    int kept[2] = {0, 0};
    for (std::size_t from = at + 1; from < objects.size();) {
        std::size_t to = objects.find('\n', from);
        if (to == std::string::npos) to = objects.size();
        std::string line = objects.substr(from, to - from);
        from = to + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        int kind = -1, group = -1, model = -1;
        if (std::sscanf(line.c_str(), "%d %d %d", &kind, &group, &model) != 3) return *why = "unreadable: " + line, false;
        if (kind == 0) {
            // The tanks of the map's two nations, 0 and 3 (row 5 of their hundreds).
            const int side = model == 5 ? 0 : model == 305 ? 1 : -1;
            if (side < 0 || kept[side] >= kTanksPerSide) continue;
            ++kept[side];
        }
        lines.push_back(line);
    }
    if (kept[0] != kTanksPerSide || kept[1] != kTanksPerSide) return *why = "too few tanks", false;
    std::string text = std::to_string(lines.size()) + "\r\n";
    for (const std::string& line : lines) text += line + "\r\n";
    testsupport::WriteFile(mapFolder / "Objects.fld", text);
    std::string nations = testsupport::ReadFile(mapFolder / "RTSInitialNations.xml");
        nations = std::regex_replace(nations, std::regex("numUnits=\"[0-9]+\""), "numUnits=\"" + std::to_string(kTanksPerSide) + "\"");
    nations = std::regex_replace(nations, std::regex("vehicle_units=\"[0-9]+\""),
                                 "vehicle_units=\"" + std::to_string(2 * kTanksPerSide) + "\"");
    nations = std::regex_replace(nations, std::regex("infantry_units=\"[0-9]+\""), "infantry_units=\"0\"");
    nations = std::regex_replace(nations, std::regex("air_units=\"[0-9]+\""), "air_units=\"0\"");
    testsupport::WriteFile(mapFolder / "RTSInitialNations.xml", nations);
    // The start points sixty cells apart, within a gun's reach and beyond its least range.
    return PlaceStartPoints(mapFolder, "posX=\"256.50\" posY=\"19.20\" posZ=\"155.50\"",
                            "posX=\"256.50\" posY=\"19.20\" posZ=\"215.50\"", why);
}

// Makes the duel map's pack in the current folder: "map_015.dat".
inline bool MakeDuelMapPack(std::string* why) {
    if (testsupport::RunProgram({ZRHAB_MAPGEN, "--out", "smallmap", "--map", std::to_string(kSmallMap), "--texels", "16"},
                                "mapgen.txt", "mapgen.txt") != 0)
        return *why = testsupport::ReadFile("mapgen.txt"), false;
    const std::string folder = "RTS/Maps/map_0" + std::to_string(kSmallMap);
    if (!TrimToTanks(fs::path("smallmap") / folder, why)) return false;
    if (testsupport::RunProgram({ZRHAB_PACK_BINARY, "create", "map_015.dat", "smallmap", folder}, "pack.txt", "pack.txt") != 0)
        return *why = testsupport::ReadFile("pack.txt"), false;
    return true;
}

// The first map of the set-up list with no armies of its own (the armies are the ones the players
// bought) and its start points `apart` cells from each other on the map's middle line: the armies
// meet at once. Made in the current folder as "map_000.dat".
inline bool MakeMeetingMapPack(int apart, std::string* why) {
    if (testsupport::RunProgram({ZRHAB_MAPGEN, "--out", "meetmap", "--map", "0", "--texels", "16"}, "mapgen.txt",
                                "mapgen.txt") != 0)
        return *why = testsupport::ReadFile("mapgen.txt"), false;
    const std::string folder = "RTS/Maps/map_000";
    const fs::path map = fs::path("meetmap") / folder;
    const std::string objects = testsupport::ReadFile(map / "Objects.fld");
    std::vector<std::string> kept;
    std::istringstream lines(objects.substr(objects.find('\n') + 1));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        int kind = -1;
        if (line.empty() || std::sscanf(line.c_str(), "%d", &kind) != 1) continue;
        if (kind != 0) kept.push_back(line);
    }
    std::string text = std::to_string(kept.size()) + "\r\n";
    for (const std::string& line : kept) text += line + "\r\n";
    testsupport::WriteFile(map / "Objects.fld", text);
    const auto at = [](double z) {
        char position[80];
        std::snprintf(position, sizeof position, "posX=\"256.50\" posY=\"19.20\" posZ=\"%.2f\"", z);
        return std::string(position);
    };
    if (!PlaceStartPoints(map, at(255.5 - apart / 2.0).c_str(), at(255.5 + apart / 2.0).c_str(), why)) return false;
    if (testsupport::RunProgram({ZRHAB_PACK_BINARY, "create", "map_000.dat", "meetmap", folder}, "pack.txt", "pack.txt") != 0)
        return *why = testsupport::ReadFile("pack.txt"), false;
    return true;
}

// How far apart (cells) the meeting map puts the start points of battles fought to their end.
inline constexpr int kFightingApart = 60;

// Both players saw the battle end with one winner, the same on both ends (the degree is each
// player's own view), after losses on the field.
inline ::testing::AssertionResult FoughtToTheSameWinner(const std::string& hostLog, const std::string& joinerLog) {
    const std::string hostEnd = After(hostLog, "The battle ends: ");
    const std::string joinerEnd = After(joinerLog, "The battle ends: ");
    if (hostEnd.empty() || joinerEnd.empty()) return ::testing::AssertionFailure() << "no end: \"" << hostEnd << "\" / \"" << joinerEnd << "\"";
    const std::size_t at = hostEnd.find("winning side ");
    if (at == std::string::npos) return ::testing::AssertionFailure() << hostEnd;
    const std::string winner = hostEnd.substr(at);
    if (winner == "winning side -1") return ::testing::AssertionFailure() << "no winner: " << hostEnd;
    if (joinerEnd.find(winner) == std::string::npos)
        return ::testing::AssertionFailure() << "two winners: " << hostEnd << " / " << joinerEnd;
    std::smatch tally;
    static const std::regex balance("Balance de la batalla: ([0-9]+) unidades, ([0-9]+) bajas");
    if (!std::regex_search(hostLog, tally, balance)) return ::testing::AssertionFailure() << "no tally";
    if (std::stoi(tally[2].str()) < 1) return ::testing::AssertionFailure() << "nobody fell: " << tally[0].str();
    return ::testing::AssertionSuccess() << hostEnd;
}

// The menus' network games listen on the multiplayer constants' server port (a campaign one
// below it): the tables pack with that constant set to a port of this run, made in the current
// folder as "tables.dat". Every player gets the same pack, so the data check still agrees.
inline bool MakeTablesPackWithServerPort(int port, std::string* why) {
    const std::string pack = std::string(ZRHAB_GAME_DIR) + "/data_files/tables.dat";
    if (testsupport::RunProgram({ZRHAB_PACK_BINARY, "extract", pack, "tables/"}, "extract.txt", "extract.txt") != 0)
        return *why = testsupport::ReadFile("extract.txt"), false;
    const fs::path constants = "tables/TABLES/MULTIPLAYERCONSTANTS.XML";
    const std::string text = testsupport::ReadFile(constants);
    const std::regex key("\"SERVER_PORT\" Value=\"[0-9]+\"");
    if (!std::regex_search(text, key)) return *why = "no SERVER_PORT in " + constants.string(), false;
    testsupport::WriteFile(constants, std::regex_replace(text, key, "\"SERVER_PORT\" Value=\"" + std::to_string(port) + "\""));
    if (testsupport::RunProgram({ZRHAB_PACK_BINARY, "create", "tables.dat", "tables", "TABLES"}, "pack.txt", "pack.txt") != 0)
        return *why = testsupport::ReadFile("pack.txt"), false;
    return true;
}

// The player's game folder takes the pack of that name made in the current folder.
inline void UsePack(const char* player, const char* pack) {
    const fs::path link = fs::path(player) / "data_files" / pack;
    fs::remove(link);
    fs::copy_file(pack, link);
}

inline void UseTablesPack(const char* player) { UsePack(player, "tables.dat"); }

}  // namespace netgame
