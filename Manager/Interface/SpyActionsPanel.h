// The column of five spy orders shown at a selected spy army on the globe: information,
// technology theft, insurrection, sabotage and counter-espionage in the territory where the spy
// stands. Unavailable orders are grey; hovering theft or sabotage unfolds its candidate targets to
// the right. A click gives the order (and tells a network game) and closes the panel. Owned by the
// campaign interface manager, stepped by its frame step and drawn after the globe.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Comun/RefPtr.h"
#include "Engine/Render/Sprite2D.h"
#include "Engine/Render/Texture.h"

class CMANArmy;
class CMANSpyArmy;

class CMANSpyActionsPanel {
public:
    static constexpr int kActions = 5;
    static constexpr int kTechnologies = 41;
    static constexpr int kSabotageKinds = 16;
    static constexpr float kIconHeight = 0.04f;
    static constexpr std::uint32_t kUnavailableTint = 0xFF323232u;
    static constexpr std::uint32_t kHoverTint = 0xFFFFFF00u;
    static constexpr std::uint32_t kTint = 0xFFFFFFFFu;
    static constexpr int kClickSound = 220;
    enum Action : int { kInformation = 0, kStealTechnology = 1, kInsurrection = 2, kSabotage = 3, kCounterEspionage = 4 };
    enum SubList : int { kNoSubList = -1, kTechnologyList = 1, kBuildingList = 3 };
    // The order ids of the actions, in action order.
    static constexpr std::array<int, kActions> kOrders = {7, 8, 11, 13, 14};

    CMANSpyActionsPanel();
    ~CMANSpyActionsPanel();
    CMANSpyActionsPanel(const CMANSpyActionsPanel&) = delete;
    CMANSpyActionsPanel& operator=(const CMANSpyActionsPanel&) = delete;

    // Opens the panel at a spy army standing in its territory; anything else closes it.
    void Open(const std::weak_ptr<CMANArmy>& army);
    void Close();
    void Render();
    // The frame's mouse step; true when it used the frame's press.
    bool OnMouse();
    bool GetToolTip(std::string& text);
    void Execute(int action, int entry);
    void ReleaseResources();

    bool IsOpen() const { return m_open; }
    bool IsAvailable(int action) const;
    int GetHoveredAction() const { return m_hoveredAction; }
    int GetHoveredEntry() const { return m_hoveredEntry; }
    int GetSubList() const { return m_subList; }
    const std::vector<int>& GetSubListTargets() const { return m_targets; }
    const C_Sprite2D& GetActionQuad(int action) const { return m_actions[static_cast<std::size_t>(action)]; }
    const std::vector<std::unique_ptr<C_Sprite2D>>& GetSubListQuads() const { return m_entries; }

private:
    std::shared_ptr<CMANSpyArmy> Spy() const;
    void ComputeAvailability(const CMANSpyArmy& spy);
    void PlaceAtArmy(const CMANSpyArmy& spy);
    void PlaceSubList();
    void BuildSubList(int kind);
    void ClearSubList();
    int ActionUnderMouse() const;
    std::string ChanceText(int textId, float chance) const;

    bool m_open = false;
    std::weak_ptr<CMANArmy> m_army;
    std::array<bool, kActions> m_available{};
    int m_hoveredAction = -1;
    int m_subList = kNoSubList;
    int m_hoveredEntry = -1;
    TRefPtr<CTexture> m_strip;
    std::array<TRefPtr<CTexture>, kTechnologies> m_technologyIcons;
    std::array<TRefPtr<CTexture>, kSabotageKinds> m_buildingIcons;
    std::array<C_Sprite2D, kActions> m_actions;
    std::vector<std::unique_ptr<C_Sprite2D>> m_entries;
    std::vector<int> m_targets;
};
