// The battle's player orders: their table ("Tables\RTS Interface\RTSInterfaceActions.xml"), their
// buttons on the screen interface laid out for the selection every frame, hot keys, the nine
// user groups and the one pending order.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Comun/XMLParser.h"
#include "Rts/Interface/ButtonPanel.h"
#include "Rts/Interface/InterfaceAction.h"

class IRTSButtonPanel;

// What LayoutButtons learns of the selection each frame.
struct SelectionSummary {
    bool inFormation = false;
    bool hasAssigned = false;
    bool hasGeneral = false;
    bool hasNonGeneral = false;
    // The one general when exactly one was counted.
    const T_OrderUnit* onlyGeneral = nullptr;
    int generalCount = 0;
    void Clear() { *this = SelectionSummary{}; }
    void AddUnit(const T_OrderUnit& unit, std::vector<int>& types);
};

class CRTSInterfaceActionManager : public CXMLParser {
public:
    static constexpr const char* kTablePath = "Tables\\RTS Interface\\RTSInterfaceActions.xml";
    static constexpr int kUserGroupCount = 9;
    static constexpr int kUserGroupFirstButton = 236;
    static constexpr int kToolTipTextBase = 12000;

    CRTSInterfaceActionManager();
    ~CRTSInterfaceActionManager() override;

    // After the screen interface exists; a null panel leaves the orders without buttons (their
    // hot keys still work). Releases what a previous battle left first.
    bool Load(IRTSButtonPanel* panel);
    void Release();
    // The battle control step: every shown order's and user group's look.
    void Update();
    // The keyboard step: orders whose hot keys were struck.
    void ProcessHotKeys();
    // The mouse step: lays out the buttons, drives or cancels the pending order.
    void Refresh();
    // An order used this frame's mouse input.
    bool IsInputConsumed() const { return m_inputConsumed; }
    void RebuildButtons();

    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;
    // The virtual-key code of a key name; -1 for an empty or unknown name (logged).
    static int ReadKey(const std::string& text);

    // ---- What the orders use
    CRTSInterfaceAction* GetPendingAction() const { return m_pending; }
    void SetPendingAction(CRTSInterfaceAction* action) { m_pending = action; }
    void FinishAction(CRTSInterfaceAction* action);
    void PushActionButton(CRTSInterfaceAction* action);
    void ReleaseActionButton(CRTSInterfaceAction* action);
    void EnableActionButton(CRTSInterfaceAction* action);
    void DisableActionButton(CRTSInterfaceAction* action);
    void SetTabHighlight(int button, bool on);
    CRTSInterfaceAction* FindAction(int id) const;
    bool IsShown(const CRTSInterfaceAction* action) const;
    int GetVariableActionsStartPos() const { return m_variableActionsStartPos; }
    int GetStartFormationPreviewDelay() const { return m_startFormationPreviewDelay; }
    int GetStartFormationPreviewPixelThreshold() const { return m_startFormationPreviewPixelThreshold; }
    // The selection as the current step walked it.
    const std::vector<T_OrderUnit>& GetWalk() const { return m_walk; }
    void WalkSelection();

    // ---- Read back
    const std::map<int, CRTSInterfaceAction*>& GetShownButtons() const { return m_shown; }
    const std::map<std::string, int>& GetActionTypes() const { return m_actionTypesMap; }
    const std::vector<CRTSInterfaceAction*>& GetUserGroups() const { return m_userGroups; }
    bool IsLoaded() const { return m_loaded; }

private:
    void CreateAction();
    void CreateUserGroups();
    void SetNoActionButtonTextures();
    void ReadKeys(const CXMLAttributes& attributes, CRTSInterfaceAction* action);
    static std::vector<int> ReadApplyTo(const CXMLAttributes& attributes);
    void ClearVariableButtons();
    void LayoutButtons();
    void BindButtons();
    bool ShowFor(CRTSInterfaceAction* action);
    bool BreaksASelectedFormation(const CRTSInterfaceAction& action) const;
    void DeleteAll();

    IRTSButtonPanel* m_panel = nullptr;
    std::map<std::string, int> m_actionTypesMap;
    std::map<int, CRTSInterfaceAction*> m_actions;
    std::vector<CRTSInterfaceAction*> m_userGroups;
    std::map<int, CRTSInterfaceAction*> m_shown;
    CRTSInterfaceAction* m_pending = nullptr;
    ButtonTextureSet m_emptyButton;
    int m_variableActionsStartPos = 10;
    int m_startFormationPreviewDelay = 500;
    int m_startFormationPreviewPixelThreshold = 15;
    bool m_inputConsumed = false;
    bool m_loaded = false;
    // Reused from frame to frame.
    std::vector<T_OrderUnit> m_walk;
    std::vector<int> m_selectedUnitTypes;
    // The types of the formations among the selected groups.
    std::vector<int> m_selectedFormationTypes;
    SelectionSummary m_summary;
    std::vector<std::string> m_toolTipLines;
};
