// The statistics window ("StatisticsWindow"): line charts of the campaign's score history, one
// curve per playable nation whose toggle is on, for the record of the selected tab. The chart is
// the statistics viewer's texture, shown on the window's images; the chart element asks the viewer
// to draw every frame the window is up.
#pragma once

#include <functional>
#include <vector>

#include "Interface3D/Composed.h"

class CMANScoreManager;

namespace uInterface {
class Window3D;

// Draws the statistics chart for the window it lives in; the reference component is the image
// whose rectangle the chart is shown in ("STAD1").
class CStatisticsElement : public Composed {
public:
    explicit CStatisticsElement(Composed* parent);
    void SetReference(Component* reference) { m_reference = reference; }
    Component* GetReference() const { return m_reference; }
    // The chart is drawn into its texture; the element itself has nothing to draw or to hit.
    void Update() override;
    void Render() override {}
    bool HitTest(const T_Ray&) override { return false; }

private:
    Component* m_reference = nullptr;
};

}  // namespace uInterface

class CMANStatisticsWindow {
public:
    static constexpr const char* kWindow = "StatisticsWindow";
    static constexpr const char* kTabGroup = "GrupoTabsPpal";
    static constexpr const char* kElement = "StatisticsElem";
    static constexpr int kNations = 7;
    static constexpr int kImages = 8;
    static constexpr float kLineWidth = 2.0f;

    // Prepares the window and the chart; run when the window is shown or its tab changes.
    static void Show();
    // The curves again: one for each nation whose toggle "STFaction%d" is on.
    static void RefreshCurves(uInterface::Window3D* window);
    // The curve of one nation (0..6) for the selected tab.
    static void AddNationCurve(int nation, uInterface::Window3D* window);
    // The stored integer of a record kind at a recorded turn (0 for the first turn).
    using RecordReader = std::function<int(int kind, int turn)>;
    // The values of a tab ("TabST1".."TabST10"), one per recorded turn; empty for another name.
    static std::vector<float> TabValues(const char* tab, int turns, const RecordReader& stored);
    // The same from the score record for a nation; empty outside 0..6.
    static std::vector<float> TabValues(const char* tab, int nation, const CMANScoreManager& scores);
};
