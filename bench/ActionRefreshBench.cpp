// The order buttons' per-frame layout: Refresh of the 43 orders of the game's table for a
// 200-unit selection, against a reference that keeps the same layout cached by a hash of the
// selection and only rebuilds it when the hash changes. The ratio counter of the first is its time
// over the reference's time in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>

#include "Rts/Interface/ActionManager.h"
#include "Rts/Interface/PointerState.h"

namespace {

// Stands in for the game with fixed answers: no keys held, no target, no groups, no formations,
// and orders that are refused. What Refresh costs therefore comes from the selection and the order
// table, not from game state that varies between runs.
class BenchOrderWorld final : public IRTSOrderWorld {
public:
    std::vector<T_OrderUnit> units;
    bool IsKeyHeld(int) const override { return false; }
    bool IsKeyPressed(int) const override { return false; }
    // Copies all the units on each call, reusing the capacity of the caller's vector. Both
    // benchmarks walk the selection, so the reference carries this cost too.
    void WalkSelection(std::vector<T_OrderUnit>& out) const override { out = units; }
    int GetSelectionUnitCount() const override { return static_cast<int>(units.size()); }
    // Gives each text id one short line of its own, so tooltips have content without a text table
    // being loaded.
    void GetTextLines(int id, std::vector<std::string>& lines) const override { lines.push_back(std::to_string(id)); }
    int GetMapWidth() const override { return 512; }
    int GetMapHeight() const override { return 512; }
    bool PickTerrain(int, int) const override { return true; }
    bool IsCellPassable(int, int) const override { return true; }
    int GetCameraMode() const override { return 0; }
    int RegisterKey(int) override { return 0; }
    void WalkStances(std::vector<T_OrderStance>&) const override {}
    void GetSelectedFormationTypes(std::vector<int>&) const override {}
    bool HasSelectedBuilding() const override { return false; }
    T_OrderTarget GetTarget() const override { return {}; }
    int GetCellFlags(int, int) const override { return 0; }
    bool HasPlayerArmy() const override { return false; }
    int CountAvailableAircraft(int) const override { return 0; }
    int CountAvailableShips(int) const override { return 0; }
    bool GiveOrderToSelection(const AI::Order&) override { return false; }
    bool GiveOrderToUnitType(const AI::Order&, int, bool) override { return false; }
    bool GiveOrderToUnit(const RTSObjectHandle&, const AI::Order&) override { return false; }
    void AssignSelectionToGeneral(const RTSObjectHandle&) override {}
    void RemoveAssignedUnits() override {}
    void SetSelectedBuildingCamouflaged(bool) override {}
    void SetSelectionStance(int) override {}
    void SetSelectionAutonomy(bool) override {}
    bool GroupExists(int) const override { return false; }
    bool IsGroupSelected(int) const override { return false; }
    bool CreateGroupFromSelection(int) override { return false; }
    void SelectGroup(int, bool) override {}
    void DeleteGroup(int) override {}
    bool GetGroupCentre(int, vector3<float>*) const override { return false; }
    void BreakFormation(int) override {}
    void SetPreviewOrigin(const vector3<float>&) override {}
    void SetPreviewDirectionTarget(const vector3<float>&) override {}
    bool HasFormationPreview() const override { return false; }
    void RefreshFormationPreview() override {}
    void CreateFormationPreview(int, const vector3<float>&) override {}
    void CommitFormationPreview() override {}
    void ClearSelectionFormations() override {}
    void CreateFormation(int, const vector3<float>&) override {}
    void ClearFormationTargets() override {}
    void ClearPreview() override {}
    vector3<float> GetCameraLookAt() const override { return {}; }
    void LookAt(const vector3<float>&) override {}
    int GetClockContext() const override { return 0; }
    bool IsNetworkGame() const override { return false; }
    bool IsLowDetailInterface() const override { return false; }
    void SetCursor(int) override {}
    void PlayVoice(int, int) override {}
    TRefPtr<CTexture> LoadTexture(const std::string&) override { return {}; }
};

// Accepts each call and does nothing, so no drawing or widget cost enters the timing. HasButton
// answers true for any button, which keeps orders from being left out for want of one.
class NullPanel final : public IRTSButtonPanel {
public:
    void BindButtonAction(int, TBoolReturnFunctor*) override {}
    void SetButtonTextures(int, const ButtonTextureSet&) override {}
    void EnableButton(int) override {}
    void DisableButton(int) override {}
    void ClearButtonLatch(int) override {}
    bool PressButton(int, bool) override { return true; }
    void SetTabHighlight(int, bool) override {}
    void SetButtonToolTipLines(int, const std::vector<std::string>&) override {}
    bool HasButton(int) const override { return true; }
};

// 200 units: riflemen, engineers, medics, tanks and transports.
std::vector<T_OrderUnit> Selection() {
    // The pattern of eight repeats 25 times over 200 units: 75 of type 0, 25 each of types 5, 6
    // and 25, and 50 of type 23. Types below 15 count as infantry, which makes 125 infantry and 75
    // others.
    static const int kTypes[] = {0, 0, 0, 5, 6, 23, 23, 25};
    std::vector<T_OrderUnit> units;
    for (int i = 0; i < 200; ++i) {
        T_OrderUnit u;
        u.handle.kind = 0, u.handle.id = i;
        u.unitType = kTypes[i % 8];
        u.infantry = u.unitType < 15;
        u.unitClass = u.infantry ? 0 : 1;
        u.weapons = 1;
        units.push_back(u);
    }
    return units;
}

// Builds a fresh manager for each run of a benchmark function. The world and the panel are
// declared before the manager because members are destroyed in reverse order, so both outlive it.
struct Fixture {
    BenchOrderWorld world;
    NullPanel panel;
    CRTSInterfaceActionManager manager;
    Fixture() {
        // The world is registered through a global setter, so it is in place before the manager
        // loads or parses anything.
        SetOrderWorld(&world);
        world.units = Selection();
        manager.Load(&panel);
        // Read from the source tree when the benchmark runs, so that directory has to exist on the
        // machine that runs it.
        std::ifstream in(std::string(ZRHAB_SOURCE_DIR) + "/data/Tables/RTS Interface/RTSInterfaceActions.xml");
        std::stringstream text;
        text << in.rdbuf();
        // A named copy is needed: text.str() returns a temporary, and the pointer passed to
        // ParseBuffer must stay valid during the call.
        const std::string xml = text.str();
        manager.ParseBuffer(xml.data(), xml.size(), "RTSInterfaceActions.xml", 0);
    }
    ~Fixture() {
        // The manager is released while the world is still registered; only then is the global
        // pointer cleared, before the world itself goes away.
        manager.Release();
        SetOrderWorld(nullptr);
    }
};

// Packs one unit into a 64-bit word and mixes it in with an xor and a multiplication, in the
// manner of FNV-1a but a word at a time. Type, state and posture get eight bits each, the flags
// one bit each from bit 24 up; type 23 puts 24 in the low byte. Unit order matters to the result,
// while ids do not enter it. A new field that affects the layout has to be added here, or the
// cached layout would not notice it change.
std::uint64_t SelectionHash(const std::vector<T_OrderUnit>& units) {
    std::uint64_t h = 1469598103934665603ull;
    for (const T_OrderUnit& u : units) {
        const std::uint64_t v = std::uint64_t(u.unitType + 1) | std::uint64_t(u.state) << 8 | std::uint64_t(u.posture) << 16 |
                                std::uint64_t(u.inBuilding) << 24 | std::uint64_t(u.inFormation) << 25 |
                                std::uint64_t(u.assigned) << 26 | std::uint64_t(u.general) << 27;
        h = (h ^ v) * 1099511628211ull;
    }
    return h;
}

// Carries the reference time over to the second benchmark; it stays 0 if the reference has not
// run, for example when a filter leaves it out.
double g_referenceNs = 0.0;

void BM_CachedLayoutReference(benchmark::State& state) {
    Fixture f;
    std::vector<T_OrderUnit> walk;
    // Starting from 0 makes the first pass rebuild the layout, barring a hash of exactly 0. That
    // one Refresh is inside the timed loop and is spread over all iterations.
    std::uint64_t last = 0;
    std::size_t shown = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        f.world.WalkSelection(walk);
        const std::uint64_t h = SelectionHash(walk);
        // The selection never changes during the run, so after the first pass only the walk and
        // the hash are measured.
        if (h != last) {
            f.manager.Refresh();
            shown = f.manager.GetShownButtons().size();
            last = h;
        }
        benchmark::DoNotOptimize(shown);
    }
    // Timed by hand because the ratio needs the figure inside the program. The library may call
    // the function several times with growing iteration counts, and each call overwrites the
    // value, so the last one stands.
    g_referenceNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                    double(state.iterations());
    state.counters["buttons"] = double(shown);
    state.counters["us"] = g_referenceNs / 1000.0;
}
BENCHMARK(BM_CachedLayoutReference);

void BM_RefreshOrders200Units(benchmark::State& state) {
    Fixture f;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Refreshes on every pass with no check for change, unlike the reference.
        f.manager.Refresh();
        benchmark::DoNotOptimize(f.manager.GetShownButtons().size());
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                      double(state.iterations());
    state.counters["buttons"] = double(f.manager.GetShownButtons().size());
    state.counters["us"] = ns / 1000.0;
    // Left out when there is no reference time, which also avoids a division by zero. As an
    // example, 50000 ns against 2000 ns gives a ratio of 25.
    if (g_referenceNs > 0.0) state.counters["ratio"] = ns / g_referenceNs;
}
BENCHMARK(BM_RefreshOrders200Units);

}  // namespace

BENCHMARK_MAIN();
