// zrhab-modelgen --units on a unit table of the campaign's size (every id of the seven nations'
// blocks, the generic, spy, general and hero ids: 766 rows of every class), as the game folder's
// build runs it: the time of the whole run and the bytes it writes ("bytes").
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A row's class and type by its place in its block, every kind of shape in each block.
std::pair<int, int> Kind(int k) {
    if (k < 30) return {0, k % 15};
    if (k < 60) {
        static const int vehicles[] = {16, 17, 18, 19, 20, 21, 22, 23, 23, 23, 24, 25, 26};
        return {1, vehicles[k % 13]};
    }
    if (k < 75) return {2, 27 + k % 5};
    if (k < 90) return {4, 32 + k % 6};
    return {3, 40 + k % 3};
}

void WriteTable(const fs::path& path) {
    std::ofstream out(path);
    out << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Units>\n";
    auto row = [&](int id, int nation, std::pair<int, int> kind, int length) {
        out << "\t<unit_fixed_data idunit=\"" << id << "\" idnacion=\"" << nation << "\" idclase=\"" << kind.first
            << "\" idtipo=\"" << kind.second << "\" dimz=\"" << length << "\"/>\n";
    };
    static const int lengths[] = {230, 300, 420};
    for (int n = 0; n < 7; ++n)
        for (int k = 0; k < 100; ++k) row(n * 100 + k, n, Kind(k), lengths[k % 3]);
    for (int id = 700; id < 750; ++id) row(id, 7, Kind(id - 700), 300);
    for (int id = 800; id < 806; ++id) row(id, id - 800, {0, 38}, 0);
    for (int id = 850; id < 853; ++id) row(id, 7, {0, 11}, 0);
    for (int id = 980; id < 987; ++id) row(id, id - 980, {0, 39}, 0);
    out << "</Units>\n";
}

void BM_UnitModelsOfAFullTable(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / "zrhab-unitmodels-bench";
    fs::remove_all(folder);
    fs::create_directories(folder);
    WriteTable(folder / "Units.xml");
    const std::string out = (folder / "out").string();
    const std::string recipes = std::string(ZRHAB_SOURCE_DIR) + "/data/Recipes/Models";
    const std::string table = (folder / "Units.xml").string();
    std::vector<std::string> args = {ZRHAB_MODELGEN, "--units", out, recipes, table};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::uintmax_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        state.ResumeTiming();
        pid_t pid = 0;
        int status = 0;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0 || waitpid(pid, &status, 0) != pid ||
            !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            posix_spawn_file_actions_destroy(&actions);
            state.SkipWithError("zrhab-modelgen --units failed");
            break;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    for (const auto& entry : fs::recursive_directory_iterator(out))
        if (entry.is_regular_file()) bytes += entry.file_size();
    state.counters["bytes"] = static_cast<double>(bytes);
    fs::remove_all(folder);
}
BENCHMARK(BM_UnitModelsOfAFullTable)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
