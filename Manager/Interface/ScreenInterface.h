// The campaign screen's head-up display: one interface model that travels with the camera, with the
// minimap globe on its left axis, the info panel's thirteen push buttons on its centre axis and the
// date, credits and oil drums on its right axis; beside it the 2D turn-pass button in the lower
// left corner and, while the turn runs, the bar of the nations whose turn is under way.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct T_Ray;
class CDynamicObject;
class CMANDatePanel;
class CMANInfoPanel;
class CMANMinimap;
class CMANTurnChangeInterface;
class CMANTurnPassButton;

class CMANScreenInterface {
public:
    CMANScreenInterface();
    virtual ~CMANScreenInterface();
    CMANScreenInterface(const CMANScreenInterface&) = delete;
    CMANScreenInterface& operator=(const CMANScreenInterface&) = delete;

    // The model "MAN\Models\Interface\Screen Interface\InterfazMNG.E3D" and its texture folder.
    virtual bool Init(const std::string& modelFile, const std::string& textureFolder);
    virtual bool IsMouseOverInfoPanel();
    virtual bool IsMouseOverMinimap();
    virtual bool IsMouseOverDatePanel();
    virtual bool IsMouseOverInterface();
    virtual void Release();
    virtual void Update();
    virtual void ProcessInput();
    virtual void Render();
    // Empties lines; true when the mouse is over the interface (lines may stay empty).
    virtual bool GetToolTipText(std::vector<std::string>& lines);
    virtual CMANTurnChangeInterface* GetTurnChangeInterface();
    // 0 no map mode, else the map mode + 1: the picture of info-panel button 10.
    virtual void SetInfoFilterIcon(int state);
    virtual bool InitButtons();
    virtual bool Init3DObjects(const std::string& modelFile, const std::string& textureFolder);

    bool IsInitialised() const { return m_initialised; }
    CDynamicObject* GetMasterObject() const { return m_master.get(); }
    CMANInfoPanel& GetInfoPanel() { return *m_infoPanel; }
    CMANDatePanel& GetDatePanel() { return *m_datePanel; }
    CMANMinimap& GetMinimap() { return *m_minimap; }
    CMANTurnPassButton& GetTurnPassButton() { return *m_turnPass; }
    int GetScreenWidth() const { return m_screenWidth; }
    int GetScreenHeight() const { return m_screenHeight; }
    // The camera ray through the mouse (the current scene camera); false without a camera.
    bool GetMouseRay(T_Ray& ray) const;

    // --- screen
    // The shift of the left axis and buttons 10..12 (-x) and of the right axis (x, with 0.45 in
    // z) that fit the panels to a screen of that aspect; both 0 on screens up to 1.4.
    struct PanelFit {
        float leftShift = 0.0f;
        float rightShift = 0.0f;
        bool wide = false;
    };
    static PanelFit FitForAspect(float aspect);
    static constexpr float kRayLength = 100000.0f;
    static constexpr float kRightAxisDepth = 0.45f;
    // --- end screen

private:
    // The three axes of the model, found once at Init (they belong to the master object).
    CDynamicObject* m_leftAxis = nullptr;
    CDynamicObject* m_centreAxis = nullptr;
    CDynamicObject* m_rightAxis = nullptr;
    bool HitsObject(CDynamicObject* object) const;
    void FitPanels();

    int m_screenHeight = 0;
    int m_screenWidth = 0;
    bool m_initialised = false;
    std::unique_ptr<CDynamicObject> m_master;
    std::unique_ptr<CMANMinimap> m_minimap;
    std::unique_ptr<CMANInfoPanel> m_infoPanel;
    std::unique_ptr<CMANTurnPassButton> m_turnPass;
    std::unique_ptr<CMANDatePanel> m_datePanel;
    std::unique_ptr<CMANTurnChangeInterface> m_turnChange;
};
