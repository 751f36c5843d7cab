// The centre panel of the campaign screen: thirteen push buttons "Boton_000".."Boton_012" under
// the interface model's centre axis. A press sinks a button; once it is all the way down and the
// mouse button is up it rises and its action runs. Buttons 10..12 show and step the map mode.
#pragma once

#include <map>
#include <memory>

#include "Comun/RefPtr.h"
#include "Engine/Render/Texture.h"
#include "Interface3D/BaseInterfaceComponent.h"
#include "Interface3D/PanelButton.h"
#include "Manager/Interface/InterfaceFunctions.h"

struct T_Ray;

class CMANInfoPanel : public ZRBaseInterfaceComponent {
public:
    static constexpr int kButtonCount = 13;
    static constexpr int kEndTurnButton = 6;
    static constexpr int kMapModeButton = 10;
    static constexpr int kFilterIconCount = 9;
    static constexpr float kPressDepth = 0.01f + 0.005f;
    static constexpr float kRayLength = 100000.0f;

    CMANInfoPanel();
    ~CMANInfoPanel() override;
    CMANInfoPanel(const CMANInfoPanel&) = delete;
    CMANInfoPanel& operator=(const CMANInfoPanel&) = delete;

    // The "Eje_Centro" object.
    bool Init(CDynamicObject* panel) override;
    void Release() override;
    void Update() override {}
    // Once per frame during the player's turn.
    void ProcessInput() override;
    // The buttons are drawn with the interface model.
    void Render() override {}
    // The thirteen buttons found by name under the panel object, then their handlers.
    virtual bool InitButtons();
    virtual void UpdateButtons();
    // The text of the button under the mouse; null when the ray meets none.
    virtual const char* GetToolTipText();
    virtual void BindHandlers();
    // Takes a non-null handler for the id (an earlier one goes).
    virtual void SetHandler(int id, TInterfacePanelFunctor* handler);
    virtual void PressButton(int id, bool latched);
    // Button 10's picture: 0 no map mode, else the map mode + 1.
    void SetFilterIcon(int state);
    void LoadFilterIcons();
    void ReleaseFilterIcons();

    bool IsInitialised() const { return m_initialised; }
    CDynamicObject* GetPanelObject() const { return m_panel; }
    SInterface_Panel_Button* GetButton(int id) const;
    std::size_t GetButtonCount() const { return m_buttons.size(); }
    std::size_t GetHandlerCount() const { return m_handlers.size(); }
    int GetFilterState() const { return m_filterState; }
    // The tool-tip text id of a button for the current map mode; -1 outside 0..12.
    int GetToolTipTextId(int id) const;
    // The first button, in id order, whose object the ray meets; -1 when none.
    int FindButtonUnder(const T_Ray& ray) const;

private:
    CDynamicObject* m_panel = nullptr;
    std::map<int, std::unique_ptr<SInterface_Panel_Button>> m_buttons;
    std::map<int, std::unique_ptr<TInterfacePanelFunctor>> m_handlers;
    CMANInterfaceFunctions m_target;
    bool m_initialised = false;
    TRefPtr<CTexture> m_filterIcons[kFilterIconCount];
    int m_filterState = 0;
};
