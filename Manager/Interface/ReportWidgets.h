// The rows of the turn report's pages and the report's event icons. A row is a container that
// builds its pictures and texts in one step (Build, run by the report after construction) and
// lays them out from its own screen position; a click on any of its children hits the row. The
// event icon stands for one report entry in the column near the screen's top right corner: it
// falls from where it is put to its place in the column and carries the entry's text as tool-tip.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Interface3D/PulsableIcon.h"

namespace uInterface {

class Text3D;
class TextBox3D;

class CReportElement : public Composed {
public:
    explicit CReportElement(Composed* parent) : Composed(parent) {}
    // Creates the row's children; the report runs it once, before the row joins its list.
    virtual void Build() = 0;
    float GetHeight() const override = 0;
    void SetPosition2D(float x, float y) override = 0;
    // Any child that takes the ray hits the row.
    bool HitTest(const T_Ray& ray) override;
};

// A row about a territory: its text and a button that opens the territory's details.
class CPopulationInfo : public CReportElement {
public:
    CPopulationInfo(Composed* parent, int territoryId, const std::string& text);
    virtual int GetTerritoryId() const { return m_territoryId; }
    void Build() override;
    float GetHeight() const override;
    void SetPosition2D(float x, float y) override;
    const std::string& GetText() const { return m_text; }
    TextBox3D* GetTextBox() const { return m_textBox; }
    PulsableIcon* GetInfoButton() const { return m_infoButton; }

    // The info button's handlers: the pressed look, and the territory's details.
    void PressButton(Component* button);
    void OpenTerritoryDetails(Component* button);

protected:
    int m_territoryId = -1;
    std::string m_text;
    TextBox3D* m_textBox = nullptr;
    PulsableIcon* m_infoButton = nullptr;
};

// A territory the player gained.
class CConquestTerritoryInfo : public CPopulationInfo {
public:
    using CPopulationInfo::CPopulationInfo;
    void Build() override;
    void SetPosition2D(float x, float y) override;
};

// An espionage result: the spy's icon in front of a territory row.
class CEspionageInfo : public CPopulationInfo {
public:
    CEspionageInfo(Composed* parent, int territoryId, const std::string& text, int spyArmyId, int secondValue);
    void Build() override;
    float GetHeight() const override;
    void SetPosition2D(float x, float y) override;
    virtual void OpenSpyTerritoryDetails(Component* pressed);
    void OpenSpyArmyDetails(Component* pressed);
    int GetSpyArmyId() const { return m_spyArmyId; }
    PulsableIcon* GetSpyIcon() const { return m_spyIcon; }
    // The spy icon's one tool-tip line: 11021 (the spy army can be opened), 11022 (no spy army),
    // 11024 (the army is gone or serves another nation).
    int GetSpyToolTipTextId() const { return m_spyToolTip; }

private:
    int m_spyArmyId = -1;
    int m_secondValue = 0;
    int m_spyToolTip = -1;
    PulsableIcon* m_spyIcon = nullptr;
    Text3D* m_territoryName = nullptr;
};

// A unit built in a territory: picture, name, turns, cost, upkeep and the territory.
class CUnitConstructedInfo : public CReportElement {
public:
    CUnitConstructedInfo(Composed* parent, int unitIndex, int territoryId);
    virtual int GetTerritoryId() const { return m_territoryId; }
    int GetUnitIndex() const { return m_unitIndex; }
    void Build() override;
    float GetHeight() const override;
    void SetPosition2D(float x, float y) override;
    // Turns, cost and upkeep as the row shows them.
    struct Figures {
        int turns = 0;
        int cost = 0;
        int upkeep = 0;
    };
    const Figures& GetFigures() const { return m_figures; }
    PulsableIcon* GetPicture() const { return m_picture; }
    PulsableIcon* GetInfoButton() const { return m_infoButton; }

    void PressIcon(Component* icon);
    void OpenUnitDetails(Component* icon);
    void OpenTerritoryDetails(Component* button);

protected:
    // The parts both rows share: the labels with their figures, the territory line, the button.
    void BuildCommon(float widthExtra);
    virtual Figures ReadFigures() const;

    int m_unitIndex = -1;
    int m_territoryId = -1;
    Figures m_figures;
    Text3D* m_name = nullptr;
    PulsableIcon* m_picture = nullptr;
    std::vector<Text3D*> m_labels;
    std::vector<Text3D*> m_values;
    Text3D* m_territoryName = nullptr;
    PulsableIcon* m_infoButton = nullptr;
    float m_widestLabel = 0.0f;
};

// A building finished in a territory (the unit index is the building kind).
class CBuildingConstructedInfo : public CUnitConstructedInfo {
public:
    using CUnitConstructedInfo::CUnitConstructedInfo;
    void Build() override;
    void OpenBuildingDetails(Component* icon);

protected:
    Figures ReadFigures() const override;
};

// What an event icon copies of its report entry.
struct TReportEntry {
    int kind = 0;
    std::string text;
    std::string title;
    int param1 = 0;
    int param2 = 0;
};

class CEventIcon : public PulsableIcon {
public:
    static constexpr float kFallPerMs = 0.016f;
    static constexpr float kDepth = 25.0f;

    CEventIcon(const TReportEntry& entry, float targetY, float width, float height);
    // The look and tool-tip text id of an entry kind (unknown kinds are alerts).
    static const char* TextureOf(int kind);
    static int ToolTipTextOf(int kind);

    void SetPosition2D(float x, float y) override;
    // Falls one place (its own height) further down the column.
    virtual void StartFall();
    virtual void SetSeen();
    // The fall, then the icon's own step.
    void Update() override;
    bool HitTest(const T_Ray& ray) override;
    // The tool-tip line the tool-tip manager shows over the icon.
    std::string GetToolTipText() const;

    const TReportEntry& GetEntry() const { return m_entry; }
    int GetKind() const { return m_entry.kind; }
    bool IsSeen() const { return m_seen; }
    float GetTargetY() const { return m_targetY; }
    float GetStartY() const { return m_startY; }

private:
    TReportEntry m_entry;
    bool m_seen = false;
    std::uint32_t m_fallStart = 0;
    float m_targetY = 0.0f;
    float m_startY = 0.0f;
};

}  // namespace uInterface
