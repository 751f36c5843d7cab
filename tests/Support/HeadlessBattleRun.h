// What the headless whole runs of a battle share: the built game folder linked into a scratch
// folder, the recording device behind a window as the program's, the battle's state hash and the
// hand-over record as text. No test framework inside, so a benchmark links it too.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "Platform/Win32/Win32.h"

class CMANRTSBattleData;

namespace headlessrun {

// FNV-1a over the bytes of what a frame leaves behind.
struct T_RunHash {
    std::uint64_t value = 1469598103934665603ull;
    template <class T>
    void Add(const T& v) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &v, sizeof(T));
        for (unsigned char b : bytes) value = (value ^ b) * 1099511628211ull;
    }
};

// The battle's clock and countdown and every unit's id, model, army, position, heading, life,
// morale and state. The global randomizers are left out: the grass and the weather particles draw
// from the game randomizer as they are drawn.
std::uint64_t BattleStateHash();

// The record's map, time, result and every nation's units, one line each.
std::string HandOverRecordText(const CMANRTSBattleData& record);

// Every file of the built game folder linked into dir, its folders made there (what a run writes
// stays in dir); the game's data files, loose paths and log (dir/"AppLog.txt", normal level) start
// afresh there.
void EnterGameFolder(const std::filesystem::path& gameDir, const std::filesystem::path& dir);
// The data files, loose paths and log let go again.
void LeaveGameFolder();

// A shown window of the class (registered here with the procedure) as the program's main window.
HWND OpenGameWindow(const char* className, WNDPROC procedure, int width = 1024, int height = 768);
// The recording device on the window, as the program creates its device.
bool CreateRecordingDevice(HWND window, int width = 1024, int height = 768);
// The device, the window and the recording defaults released.
void ReleaseRecordingDevice(HWND window);

}  // namespace headlessrun
