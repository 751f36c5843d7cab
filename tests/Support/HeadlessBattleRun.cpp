/*
 * Helpers that run a battle without a real display and boil its outcome down to values that runs
 * can be compared by. A run enters a folder of links to the built game, opens a window and creates
 * a recording device on it. The battle's state can then be hashed at any moment, and its hand-over
 * record written out as text. Folder and device each have a matching call that undoes the set-up,
 * and both pairs work on process-wide singletons, so one run must be closed before the next
 * begins.
 */
#include "Support/HeadlessBattleRun.h"

#include <sstream>
#include <system_error>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Comun/MANRTSBattleData.h"
#include "Engine/Render/Video.h"
#include "Platform/D3D9/Recording.h"
#include "Rts/BaseUnit.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSControl.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"

namespace headlessrun {

// Without an object manager only the two clock values are hashed, so the call also works outside a
// battle.
std::uint64_t BattleStateHash() {
    T_RunHash hash;
    hash.Add(GetContextTime(TIME_CONTEXT_BATTLE));
    hash.Add(GetBattleTimeLeft());
    if (!RTSObjectManager::IsCreated()) return hash.value;
    for (const C_RTSBaseUnit* unit : RTSObjectManager::GetInstancePtr()->GetUnits()) {
        // An empty slot still adds -1, so a gap in the unit list counts as state too.
        if (!unit) {
            hash.Add(-1);
            continue;
        }
        hash.Add(unit->GetId());
        hash.Add(unit->GetModelNumber());
        hash.Add(unit->GetArmyId());
        hash.Add(unit->GetPositionVector());
        hash.Add(unit->GetHeading());
        hash.Add(unit->GetLife());
        hash.Add(unit->GetMorale());
        hash.Add(unit->GetState());
    }
    return hash.value;
}

// Nations and units keep the record's own order, so the same units listed differently give
// different text.
std::string HandOverRecordText(const CMANRTSBattleData& record) {
    std::ostringstream out;
    out << record.GetMapNumber() << " " << record.GetBattleTime() << " " << record.GetVictoryDegree() << " "
        << record.GetFightingSideWinner() << " " << record.GetHeroicSide() << "\n";
    for (const CMANRTSBattleData::CNationData& nation : record.GetNationEntries()) {
        out << "nation " << nation.nation << " side " << nation.fightingSide << "\n";
        for (const CMANRTSBattleData::CUnitData& unit : nation.units)
            out << unit.model << " " << unit.experience << " " << unit.life << " " << unit.morale << "\n";
    }
    return out.str();
}

namespace {

// The game folder's files linked, its folders made: what a battle writes (a map's baked minimap
// picture, say) stays in the run's own folder, and every run starts from the built game.
void MirrorGameFolder(const std::filesystem::path& from, const std::filesystem::path& to) {
    for (const auto& entry : std::filesystem::directory_iterator(from)) {
        // The error code is never read: it keeps an already existing target from throwing, and
        // that target stays as it is.
        std::error_code exists;
        const std::filesystem::path target = to / entry.path().filename();
        // is_directory follows links, hence the second test: a linked folder is linked whole, not
        // walked.
        if (entry.is_directory() && !entry.is_symlink()) {
            std::filesystem::create_directory(target, exists);
            MirrorGameFolder(entry.path(), target);
        } else {
            // A relative source path would be resolved from the link's own folder, so the game
            // folder should be given as an absolute path.
            std::filesystem::create_symlink(entry.path(), target, exists);
        }
    }
}

}  // namespace

void EnterGameFolder(const std::filesystem::path& gameDir, const std::filesystem::path& dir) {
    MirrorGameFolder(gameDir, dir);
    // The data file manager and the path cache may hold results from the previous folder, so both
    // are dropped before the run looks files up.
    CDataFileManager::GetInstancePtr()->Release();
    CDataFileManager::DeleteInstance();
    ClearLoosePathCache();
    C_Log* log = C_Log::GetInstancePtr();
    log->Close();
    log->SetFileName((dir / "AppLog.txt").string());
    log->Open(LOG_LEVEL_NORMAL);
}

void LeaveGameFolder() {
    C_Log::GetInstancePtr()->Close();
    CDataFileManager::GetInstancePtr()->Release();
    CDataFileManager::DeleteInstance();
    ClearLoosePathCache();
}

HWND OpenGameWindow(const char* className, WNDPROC procedure, int width, int height) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = procedure;
    wc.lpszClassName = className;
    // The result is ignored: registering a name again fails, and the window then uses the class,
    // and procedure, registered first.
    RegisterClassExA(&wc);
    HWND window =
        CreateWindowExA(0, className, className, WS_OVERLAPPEDWINDOW, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
    if (window) ShowWindow(window, SW_SHOW);
    return window;
}

bool CreateRecordingDevice(HWND window, int width, int height) {
    Platform::ResetRecordingDefaults();
    // The backend is chosen before the adapters are enumerated, so that the table describes the
    // recording device when CreateDevice runs.
    Platform::SetDefaultDeviceBackend(Platform::DeviceBackend::Recording);
    EnumerateAdapters(GetAdapterTable());
    VideoModeRequest request;
    request.window = window;
    request.width = width;
    request.height = height;
    request.bitsPerPixel = 32;
    request.windowed = true;
    request.depth24 = true;
    return C_Video::GetInstancePtr()->CreateDevice(request);
}

void ReleaseRecordingDevice(HWND window) {
    // The device goes before the window it was created on; enumerating again after the reset
    // replaces the recording adapters in the table.
    C_Video::Release();
    if (window) DestroyWindow(window);
    Platform::ResetRecordingDefaults();
    EnumerateAdapters(GetAdapterTable());
}

}  // namespace headlessrun
