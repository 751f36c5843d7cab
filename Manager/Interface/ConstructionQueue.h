// The strips of construction queues: one numbered icon per queued unit or building, front first,
// the number being the element's remaining turns. A strip is bound to a territory's queue (it does
// not own it) and is rebuilt whole whenever its window refreshes; picking remembers the icon under
// the pointer so the strip's handlers know which element was clicked.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "Interface3D/Composed.h"
#include "Interface3D/ImageWithNumb.h"
#include "Manager/TerritoryRecords.h"

class C_MANTerritory;

namespace uInterface {

// The requirements of a unit model or a building kind that the player's faction or a territory
// still lacks, as tool-tip lines (colour tag, indent, name).
struct MissingRequirements {
    std::vector<std::string> rawMaterials;
    std::vector<std::string> buildings;
    std::vector<std::string> technologies;
    bool Empty() const { return rawMaterials.empty() && buildings.empty() && technologies.empty(); }
};
// Unit requirements come from the campaign unit data, building requirements from the building
// table; the raw materials of a unit count only while the campaign uses raw materials. The
// territory (may be null) answers for the buildings.
MissingRequirements CollectMissingRequirements(bool unit, int kind, const C_MANTerritory* territory);
// The header, then each non-empty group under its heading, then the credits line when asked.
void AppendRequirementLines(std::vector<std::string>& lines, const MissingRequirements& missing, bool waitsForCredits);
inline constexpr const char* kRequirementColour = "##3d9eff";

// What the strips share: binding, the numbered icons, picking and the turn tool-tip.
class CConstructionStrip : public Composed {
public:
    CConstructionStrip(Composed* parent, const char* name, float scale, float gap, int perRow);
    ~CConstructionStrip() override;

    // Clears, binds (null unbinds) and rebuilds.
    virtual void SetConstructionQueue(const std::deque<ConstructElem>* queue);
    virtual void SetIconScale(float scale);
    virtual void Rebuild();
    // Deletes every icon; the selection goes with them.
    virtual void Clear();

    const std::deque<ConstructElem>* GetConstructionQueue() const { return m_queue; }
    const std::deque<ImageWithNumb*>& GetIcons() const { return m_icons; }
    ImageWithNumb* GetSelectedItem() const { return m_selected; }
    int GetSelectedIndex() const;
    float GetIconScale() const { return m_scale; }
    // Whether the strip shows a unit queue: told by its name only.
    bool IsUnitStrip() const;
    // The turns until the element at the position is finished: the remaining turns from the front
    // up to it; 0 outside the queue.
    int TurnsUntil(int position) const;
    // The front has not been paid for and costs more than the player's credits.
    bool IsFrontWaitingForCredits() const;
    bool CanElementProgress(const ConstructElem& element) const;

    // ---- Component and container operations
    void UpdateBoundingBox() override;
    float GetHeight() const override { return m_height; }
    float GetWidth() const override;
    vector2<float> GetPosition2D() const override;
    void SetPosition2D(float x, float y) override;
    void SetDepth(float depth) override;
    void Translate(const vector3<float>& delta) override;
    bool HitTest(const T_Ray& ray) override;
    int GetChildCount() const override { return 0; }
    Component* GetComponentAt(const InterfaceInputEvent& event) override;
    Component* GetComponentAtRay(const T_Ray& ray) override;
    void ForgetComponent(Component* component) override;

protected:
    // The name line and, where the strip gives them, the turn or requirement lines.
    std::vector<std::string> TurnToolTip(bool withRequirements) const;
    virtual void AddPlaceholders() {}

    const std::deque<ConstructElem>* m_queue = nullptr;
    std::deque<ImageWithNumb*> m_icons;
    ImageWithNumb* m_selected = nullptr;
    int m_hovered = -1;
    float m_scale = 1.0f;
    float m_gap = 0.1f;
    int m_perRow = 0;  // 0: one row
    vector2<float> m_anchor{0.0f, 0.0f};
};

// The queue strip of the territory windows ("UC_milistaun", "TD_milistaun", "BC_milistaed",
// "TD_milistaed") and of the war ministry's global queues.
class ConstructionList : public CConstructionStrip {
public:
    ConstructionList(Composed* parent, const char* name, float scale);

    std::vector<std::string> GetToolTipLines() const override { return TurnToolTip(true); }
    // The position of the picked icon in the row, -1 when none (the picking's name for it).
    int GetCurrentPosition() const { return GetSelectedIndex(); }
    // Deletes the picked element from its territory's queue: the local game first (the queue is
    // processed again, which refunds a paid front that left and charges the new one), then the
    // deletion message in a network game; the row is rebuilt. False when nothing was deleted.
    bool RemoveSelected();

protected:
    // An unbound strip shows fifteen stand-in icons.
    void AddPlaceholders() override;
};

// The territory-list rows' queues: icons of the row's size, eight to a row.
class ConstructionUnitList_LOT : public CConstructionStrip {
public:
    ConstructionUnitList_LOT(Composed* parent, const char* name, float size);
    std::vector<std::string> GetToolTipLines() const override { return TurnToolTip(false); }
    ImageWithNumb* GetEntryAt(const InterfaceInputEvent& event) {
        return GetComponentAt(event) ? m_selected : nullptr;
    }
};

class ConstructionList_LOT : public CConstructionStrip {
public:
    ConstructionList_LOT(Composed* parent, const char* name, float size);
    std::vector<std::string> GetToolTipLines() const override { return TurnToolTip(false); }
};

}  // namespace uInterface
