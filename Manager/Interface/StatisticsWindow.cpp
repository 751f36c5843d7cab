/*
 * Turns the score records into curves for the statistics viewer and puts the viewer's texture on
 * the window's images. Show sets up the chart element once, passes on the start date and the
 * texture, and ends in RefreshCurves, which replaces all the series. For each nation whose toggle
 * is on, AddNationCurve reads the selected tab, converts its records by the kTabs rules and adds
 * one series. Nothing is drawn at that point: changing the series marks the viewer as changed, and
 * the element's Update draws it on a later frame.
 */
#include "Manager/Interface/StatisticsWindow.h"

#include <cstdio>
#include <cstring>

#include "Interface3D/Flap3D.h"
#include "Interface3D/FlapGroup3D.h"
#include "Interface3D/Imagen3D.h"
#include "Interface3D/PulsableIcon.h"
#include "Interface3D/Window3D.h"
#include "Manager/Globe/MANGlobeTexturesManager.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/Interface/StatisticsViewer.h"
#include "Manager/ScoreManager.h"
#include "Manager/Turn.h"

namespace uInterface {

CStatisticsElement::CStatisticsElement(Composed* parent) : Composed(parent) {}

void CStatisticsElement::Update() {
    // The viewer draws only when its series or date changed, or its target lost its contents.
    if (ZRStatisticsViewer* viewer = ZRStatisticsViewer::GetInstance()) viewer->RenderIfChanged();
}

}  // namespace uInterface

namespace {

using uInterface::Window3D;

// The tab's record kind(s): a normalised sum of kinds, or the running total of every kind.
struct TabRule {
    const char* name;
    int kinds[3];  // -1 ends the list
    bool runningTotal;
};

// Unused places need an explicit -1, since one left out would be 0, which is itself a record kind.
// The running-total row lists no kinds because TabValues adds up all of them.
constexpr TabRule kTabs[] = {
    {"TabST1", {CMANScoreManager::kSpecificPotentialNaval, CMANScoreManager::kSpecificPotentialAir,
                CMANScoreManager::kSpecificPotentialTerrain},
     false},
    {"TabST2", {CMANScoreManager::kSpecificPotentialTerrain, -1, -1}, false},
    {"TabST3", {CMANScoreManager::kSpecificPotentialNaval, -1, -1}, false},
    {"TabST4", {CMANScoreManager::kSpecificPotentialAir, -1, -1}, false},
    {"TabST5", {CMANScoreManager::kMoney, -1, -1}, false},
    {"TabST6", {CMANScoreManager::kPetroleum, -1, -1}, false},
    {"TabST7", {CMANScoreManager::kTotalTerritories, -1, -1}, false},
    {"TabST8", {-1, -1, -1}, true},
    {"TabST9", {CMANScoreManager::kTotalTechnologies, -1, -1}, false},
    {"TabST10", {CMANScoreManager::kBuildings, -1, -1}, false},
};

const char* SelectedTab(Window3D* window) {
    auto* group = dynamic_cast<uInterface::FlapGroup3D*>(window->FindComponent(CMANStatisticsWindow::kTabGroup));
    uInterface::Flap3D* tab = group ? group->GetSelectedFlap() : nullptr;
    return tab ? tab->GetName() : "";
}

// dynamic_cast passes null through, so a missing component and one of another type both come back
// as null, which callers have to test.
uInterface::PulsableIconBipolar* Toggle(Window3D* window, int nation) {
    char name[16];
    std::snprintf(name, sizeof name, "STFaction%d", nation);
    return dynamic_cast<uInterface::PulsableIconBipolar*>(window->FindComponent(name));
}

}  // namespace

// Two kinds stored as 100 and 60 with weights 10 and 0 give 100 / 10 + 60 / 1 = 70 for that turn.
// In the running total, turns summing to 5, -8 and 4 give 5, 0 and 1: only the plotted value stops
// at zero, while the total carries on from -3.
std::vector<float> CMANStatisticsWindow::TabValues(const char* tab, int turns, const RecordReader& stored) {
    std::vector<float> values;
    if (!tab) return values;
    const TabRule* rule = nullptr;
    // Whole names: "TabST1" is not the start of "TabST10".
    for (const TabRule& r : kTabs)
        if (std::strcmp(r.name, tab) == 0) rule = &r;
    if (!rule) return values;
    // A negative turn count would become a huge size_t, so it reserves nothing; the loop below
    // then does not run either.
    values.reserve(static_cast<std::size_t>(turns > 0 ? turns : 0));
    // A float skips whole numbers beyond 16,777,216; the double keeps a long campaign's sum exact
    // until it is stored.
    double total = 0.0;
    for (int turn = 0; turn < turns; ++turn) {
        if (rule->runningTotal) {
            for (int kind = 0; kind < CMANScoreManager::kItems; ++kind) total += stored(kind, turn);
            values.push_back(total < 0.0 ? 0.0f : static_cast<float>(total));
            continue;
        }
        float value = 0.0f;
        for (int kind : rule->kinds) {
            if (kind < 0) continue;
            const float weight = CMANScoreManager::GetItemWeight(kind);
            value += static_cast<float>(stored(kind, turn)) / (weight == 0.0f ? 1.0f : weight);
        }
        values.push_back(value);
    }
    return values;
}

std::vector<float> CMANStatisticsWindow::TabValues(const char* tab, int nation, const CMANScoreManager& scores) {
    if (nation < 0 || nation >= kNations) return {};
    return TabValues(tab, scores.GetTurnCount(),
                     [&](int kind, int turn) { return scores.GetWeightedItem(kind, nation, turn); });
}

// Adds without removing, so a second call for the same nation gives it a second curve;
// RefreshCurves clears the series first. The viewer and the globe textures manager have to exist
// by now, as only the score manager is tested here.
void CMANStatisticsWindow::AddNationCurve(int nation, Window3D* window) {
    if (nation < 0 || nation >= kNations || !window || !CMANScoreManager::IsCreated()) return;
    StatisticsSeries series;
    series.values = TabValues(SelectedTab(window), nation, *CMANScoreManager::GetInstancePtr());
    series.colour = CMANGlobeTexturesManager::GetInstancePtr()->GetColorsLoader().GetColor(nation);
    series.width = kLineWidth;
    ZRStatisticsViewer::GetInstance()->AddSeries(series);
}

void CMANStatisticsWindow::RefreshCurves(Window3D* window) {
    ZRStatisticsViewer* viewer = ZRStatisticsViewer::GetInstance();
    if (!viewer) return;
    // Cleared before the window is tested, so a null window leaves an empty chart instead of the
    // previous curves.
    viewer->ClearSeries();
    if (!window) return;
    for (int nation = 0; nation < kNations; ++nation) {
        uInterface::PulsableIconBipolar* toggle = Toggle(window, nation);
        if (toggle && toggle->IsOn()) AddNationCurve(nation, window);
    }
}

void CMANStatisticsWindow::Show() {
    if (!MANInterfaceManager::IsCreated()) return;
    Window3D* window = MANInterfaceManager::GetInstancePtr()->FindWindow(kWindow);
    ZRStatisticsViewer* viewer = ZRStatisticsViewer::GetInstance();
    if (!window || !viewer) return;
    // The named element doubles as the mark of a first showing. Later calls find it and skip this
    // block, so the toggles are not flipped again and keep what the player chose.
    if (!window->FindComponent(kElement)) {
        auto* element = new uInterface::CStatisticsElement(window);
        element->SetName(kElement);
        element->SetReference(window->FindComponent("STAD1"));
        // The toggles are made off: every nation is drawn the first time.
        for (int nation = 0; nation < kNations; ++nation)
            if (uInterface::PulsableIconBipolar* toggle = Toggle(window, nation)) toggle->Toggle();
    }
    // Without a turn manager the viewer keeps the date it already has.
    if (CMANTurn::IsCreated()) {
        const CMANTurn* turn = CMANTurn::GetInstance();
        viewer->SetStartDate(turn->GetStartDay(), turn->GetStartMonth(), turn->GetStartYear());
    }
    // Handed over at every showing, because the viewer may have made its target only after the
    // last one.
    for (int i = 1; i <= kImages; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "STAD%d", i);
        if (auto* image = dynamic_cast<uInterface::Imagen3D*>(window->FindComponent(name))) image->ShowTexture(viewer->GetTexture());
    }
    RefreshCurves(window);
}
