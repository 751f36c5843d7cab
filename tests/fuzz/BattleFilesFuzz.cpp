// Fuzzes battle files the game reads from the game folder or its writable cache, through the
// readers the battle uses. The first byte picks the reader, the rest is the file:
//   0 the battle interface's order table ("RTSInterfaceActions.xml"), loaded with no button panel
//   1 a map's trajectory records ("Map.pty") on a small grid
//   2 a map's trajectory cell flags ("cells.bin") on the same grid
// A file either reads or is refused; a refused trajectory file leaves no record behind; nothing
// may crash or leak.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "Rts/Ai/PCTrajectories.h"
#include "Rts/Interface/ActionManager.h"
#include "Rts/Mapa.h"

namespace {

enum Reader : std::uint8_t { kActions, kTrajectories, kCellFlags, kReaderCount };

constexpr int kGridSide = 48;
constexpr int kBlocks = 2;
constexpr int kMapNumber = 7;

C_Mapa& Grid() {
    static C_Mapa* map = [] {
        auto* made = new C_Mapa();
        made->CreateCellGrid(kGridSide, kGridSide);
        return made;
    }();
    return *map;
}

void Prepare(AI::PCTrajectories& trajectories) {
    trajectories.SetMap(&Grid());
    trajectories.SetMapNumber(kMapNumber);
    trajectories.SetBlocks(kBlocks, kBlocks);
}

void Check(bool ok) {
    if (!ok) std::abort();
}

void Read(Reader reader, std::string_view bytes) {
    switch (reader) {
        case kActions:
            fuzzsupport::ReadInLooseFolder("zrhab-battlefiles-fuzz", "Tables/RTS Interface",
                                           [&](const std::filesystem::path& work) {
                                               fuzzsupport::WriteInput(
                                                   work / "Tables/RTS Interface/RTSInterfaceActions.xml", bytes);
                                               CRTSInterfaceActionManager manager;
                                               (void)manager.Load(nullptr);
                                               for (const auto& [name, id] : manager.GetActionTypes())
                                                   (void)manager.FindAction(id);
                                               manager.Release();
                                           });
            break;
        case kTrajectories: {
            AI::PCTrajectories trajectories;
            Prepare(trajectories);
            const std::vector<std::uint8_t> file(bytes.begin(), bytes.end());
            if (trajectories.ParseTrajectories(file)) {
                Check(trajectories.GetCount() == 4 * kBlocks * kBlocks);
                // What was read writes back as the same records.
                AI::PCTrajectories again;
                Prepare(again);
                Check(again.ParseTrajectories(trajectories.TrajectoryBytes()));
                Check(again.GetCount() == trajectories.GetCount());
            } else {
                Check(trajectories.GetCount() == 0 && trajectories.GetRecords().empty());
            }
            break;
        }
        case kCellFlags: {
            AI::PCTrajectories trajectories;
            Prepare(trajectories);
            const std::vector<std::uint8_t> file(bytes.begin(), bytes.end());
            if (trajectories.ParseCellFlags(file)) Check(trajectories.CellFlagBytes().size() == file.size());
            break;
        }
        default:
            break;
    }
}

void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    const std::string table = fuzzsupport::SeedWriter::Read(seeds.Data() / "Tables/RTS Interface/RTSInterfaceActions.xml");
    if (!table.empty()) seeds.Add("actions", std::string(1, static_cast<char>(kActions)), table);
    // Records of a few points each, as the trajectory writer makes them.
    AI::PCTrajectories trajectories;
    Prepare(trajectories);
    std::vector<AI::PCTrajectory>& records = trajectories.Records();
    records.resize(4 * kBlocks * kBlocks);
    for (std::size_t i = 0; i < records.size(); ++i) {
        AI::PCTrajectory& record = records[i];
        if (i % 3 == 2) continue;  // an empty record
        for (int k = 0; k < 3; ++k) record.points.push_back({static_cast<int>(i) + k, 2 * k});
        record.count = static_cast<std::int32_t>(record.points.size());
        record.length = 10.0f * static_cast<float>(record.count);
    }
    trajectories.SetCount(static_cast<std::int32_t>(records.size()));
    const std::vector<std::uint8_t> pty = trajectories.TrajectoryBytes();
    seeds.Add("map-pty", std::string(1, static_cast<char>(kTrajectories)), std::string(pty.begin(), pty.end()));
    const std::vector<std::uint8_t> cells = trajectories.CellFlagBytes();
    seeds.Add("cells-bin", std::string(1, static_cast<char>(kCellFlags)), std::string(cells.begin(), cells.end()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::MuteLog();
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const auto reader = static_cast<Reader>(data[0] % kReaderCount);
    Read(reader, std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    return 0;
}
