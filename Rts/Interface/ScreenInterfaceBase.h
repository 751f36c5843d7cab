// The battle HUD's frame: one panel model glued to the camera and drawn in the bottom strip, three
// panels that fold about hinge dummies, a wheel beside each, pressable pieces, and two hit maps
// (piece id and panel index under every pixel of a 1024 x 768 screen) instead of ray casts.
// The battle screen interface derives from it and adds its own buttons, tabs and dial.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Comun/Functors.h"
#include "Comun/Vector.h"
#include "Rts/Interface/ButtonPanel.h"
#include "Rts/Interface/HudPanelModel.h"

class CDynamicObject;
class CZRBaseScreenInterface;
class ZRBaseInterfaceComponent;
struct SPanelPointerReport;

// The campaign's toolkit has a panel button of the same name: the battle's family lives apart.
namespace RTSHud {

// One folding panel. States: 0 unfolding, 1 rising to its rest limit, 2 folding, 3 open (its
// buttons pressable), 4 folded at the limit.
struct SInterface_Panel {
    enum : int { UNFOLDING = 0, RISING = 1, FOLDING = 2, OPEN = 3, FOLDED = 4 };
    CDynamicObject* dummy = nullptr;
    int index = 0;
    int state = OPEN;
    // 0 folds by itself when the pointer leaves, 1 held open, 2 folded away.
    int wheelPosition = 0;
    // About the dummy's local x; 0 open (upright).
    float angle = 0.0f;
    // -45 degrees at wheel positions 0 and 1, -120 at 2.
    float Limit() const;
};

struct SInterface_Panel_Button {
    enum : int { KIND_BUTTON = 0, KIND_TAB = 1, KIND_WHEEL = 2, KIND_SWITCH = 3 };
    // Units of travel per millisecond.
    static constexpr float kSpeed = 0.0002f;

    virtual ~SInterface_Panel_Button() = default;
    virtual bool IsPressed() const;
    virtual void Press(std::uint8_t latch);
    virtual void Release();
    virtual void Update(std::uint32_t elapsedMs);

    // Puts the texture on the first stage of every pass of the piece's first material.
    void SetTexture(const TRefPtr<CTexture>& texture);
    void SetToolTipLines(const std::vector<std::string>& lines);
    // Null until lines are set.
    const std::vector<std::string>* GetToolTipLines() const { return toolTip.get(); }
    // Binds the piece: current and target positions at its local position.
    void BindPiece(CDynamicObject* object);

    CDynamicObject* piece = nullptr;
    SInterface_Panel* panel = nullptr;
    ButtonTextureSet textures;
    vector3<float> current{};
    vector3<float> target{};
    float pressedCoordinate = 0.0f;
    float releasedCoordinate = 0.0f;
    int kind = KIND_BUTTON;
    bool enabled = true;
    std::uint8_t latch = 0;
    bool moving = false;
    std::unique_ptr<std::vector<std::string>> toolTip;

protected:
    // Moves one coordinate of the current position towards the target and places the piece.
    void Step(float vector3<float>::*axis, std::uint32_t elapsedMs);
};

struct SInterface_Panel_Wheel : SInterface_Panel_Button {
    // A third of a turn in 250 ms.
    static constexpr float kTurnSpeed = 0.008377581f;
    SInterface_Panel_Wheel() { kind = KIND_WHEEL; }
    void Press(std::uint8_t) override {}
    void Update(std::uint32_t elapsedMs) override;
    // Another third of a turn, with its click.
    void Turn();
    float angle = 0.0f;
    float targetAngle = 0.0f;
};

struct SInterface_Panel_Tab : SInterface_Panel_Button {
    SInterface_Panel_Tab() { kind = KIND_TAB; }
    bool IsPressed() const override;
    // No enabled test: tabs always answer.
    void Press(std::uint8_t latch) override;
    void Release() override;
    void Update(std::uint32_t elapsedMs) override;
    // Shown instead of the piece while the tab is lit; moves with it.
    CDynamicObject* highlight = nullptr;
};

struct SInterface_Panel_Switch : SInterface_Panel_Button {
    static constexpr float kRest = -1.5707964f;
    explicit SInterface_Panel_Switch(CZRBaseScreenInterface* screen) : owner(screen) { kind = KIND_SWITCH; }
    void Press(std::uint8_t) override {}
    // Travels like a button, then points at the first of buttons 23, 24, 25 that is enabled and down.
    void Update(std::uint32_t elapsedMs) override;
    float dialAngle = kRest;
    CZRBaseScreenInterface* owner = nullptr;
};

}  // namespace RTSHud

class CZRBaseScreenInterface {
public:
    static constexpr int kMapWidth = 1024;
    static constexpr int kMapHeight = 768;
    static constexpr std::uint8_t kNothing = 255;
    static constexpr std::uint8_t kMinimapArea = 254;
    static constexpr int kFirstWheel = 41;
    static constexpr float kFoldedLimit = -0.7853982f;
    static constexpr float kFoldedAwayLimit = -2.0943952f;
    // A full turn per second.
    static constexpr float kPanelSpeed = 0.0062831854f;
    // The lens the hit maps are painted for: the model is drawn through it whatever the camera's zoom.
    static constexpr float kLensFovX = hudpanel::kLensFovX;
    static constexpr float kLensNear = 0.5f;
    static constexpr int kSoundWheel = 161;
    static constexpr int kSoundUnfold = 162;
    static constexpr int kSoundFold = 163;

    CZRBaseScreenInterface();
    virtual ~CZRBaseScreenInterface();
    CZRBaseScreenInterface(const CZRBaseScreenInterface&) = delete;
    CZRBaseScreenInterface& operator=(const CZRBaseScreenInterface&) = delete;

    virtual bool Init(const char* modelPath, const char* textureFolder, const char* collisionMapPath,
                      const char* activationMapPath, ZRBaseInterfaceComponent* minimap, ZRBaseInterfaceComponent* infoPanel,
                      ZRBaseInterfaceComponent* timeControl, ZRBaseInterfaceComponent* startButton,
                      ZRBaseInterfaceComponent* potential);
    virtual void Release();
    // Per battle control step: the frame's elapsed real time.
    virtual void Update();
    virtual void ProcessInput();
    // The id whose action a click on that id runs.
    virtual std::uint8_t TranslateButtonId(std::uint8_t id) { return id; }
    virtual void Render(std::uint32_t flags);
    virtual bool InitButtons() { return true; }
    // Null for 254, 255 and ids without a button.
    virtual RTSHud::SInterface_Panel_Button* GetButton(int id);

    // Update with a given elapsed time (tests drive the clock themselves).
    void UpdateFrame(std::uint32_t elapsedMs);
    bool PressButton(int id, std::uint8_t latch);
    void ExecuteButtonAction(int id);
    const std::vector<std::string>* GetToolTipLines();
    void BindButtonAction(int id, TBoolReturnFunctor* action);
    // Unbinds an order from its button (the orders' release); null keeps the id.
    void ClearButtonAction(int id);
    void SetButtonTextures(int id, const ButtonTextureSet& textures);
    void EnableButton(int id);
    void DisableButton(int id);
    void ClearButtonLatch(int id);
    // Advances the panel's wheel; false for an index outside 0..2.
    bool TurnPanel(int panel);

    bool IsInitialised() const { return m_initialised; }
    CDynamicObject* GetRoot() const { return m_root.get(); }
    const RTSHud::SInterface_Panel& GetPanel(int i) const { return m_panels[i]; }
    std::uint8_t GetHoveredId() const { return m_hoveredId; }
    float GetPointerX() const { return m_nx; }
    float GetPointerY() const { return m_ny; }
    int GetScreenWidth() const { return m_screenWidth; }
    int GetScreenHeight() const { return m_screenHeight; }
    // The panel byte under the pointer: 0..2, else 255.
    std::uint8_t GetActivationUnderPointer() const;
    // The pointer as it stands now lies on the open panel's own face, off its buttons and wheels:
    // only there does a click belong to what the panel shows (the info panel's cells).
    bool IsPointerOverPanelFace(int panel) const;
    const std::vector<std::uint8_t>& GetCollisionMap() const { return m_collision; }
    const std::vector<std::uint8_t>& GetActivationMap() const { return m_activation; }

    // The model's depth strip: top trunc(h x 0.72), height trunc(h x 0.28).
    static void DepthStrip(int height, int* top, int* stripHeight);
    // The root's lift along the camera's up vector: 0.385 x (1 - aspect x 0.75); negative lifts.
    static float RootDrop(int width, int height);
    // ny from the pointer's y: (y / h) raised to 1.3333334 / aspect, clamped to 0..1.
    static float NormalisedY(int y, int width, int height);
    // The model's projection (row-major, 16 floats): kLensFovX across, the screen's aspect, no far plane.
    static void LensProjection(int width, int height, float out[16]);

protected:
    RTSHud::SInterface_Panel_Button* FindButton(int id) const;
    // Registers a button (owned) under the id, replacing none: false when the id is taken.
    bool AddButton(int id, std::unique_ptr<RTSHud::SInterface_Panel_Button> button);
    CDynamicObject* FindPiece(const char* name) const;
    const std::string& GetTextureFolder() const { return m_textureFolder; }
    RTSHud::SInterface_Panel* PanelAt(int index) { return index >= 0 && index < 3 ? &m_panels[index] : nullptr; }
    // Draws the model tree (visible objects only) in the interface pass.
    void DrawModel();
    // Between the two the device projects through the model's own lens; the end gives the camera's back.
    void BeginLens();
    void EndLens();
    void SetInitialised(bool on) { m_initialised = on; }
    // Right after the time-control panel's Init (a network game takes its speed control away).
    virtual void OnTimeControlReady() {}
    // Each frame before the panels' Update: what a subclass's panels read of the folding panels.
    virtual void BeforePanelsUpdate() {}

private:
    bool Init3DObjects(const char* modelPath, const char* textureFolder);
    void LoadHitMaps(const char* collisionMapPath, const char* activationMapPath);
    bool InitPanels();
    bool CreateWheel(int id);
    void CreateTurnActions();
    void UpdatePanelStates();
    void AnimatePanels();
    void UpdateButtons();
    bool IsPointerOverButton();
    bool IsPointerOverInterface();
    void PlaySound(int sound) const;
    // A wheel's click: the turn and its log line (Init's own turns tell nothing).
    bool PlayerTurnsWheel(int panel);
    bool TurnPanel0() { return PlayerTurnsWheel(0); }
    bool TurnPanel1() { return PlayerTurnsWheel(1); }
    bool TurnPanel2() { return PlayerTurnsWheel(2); }
    // The three panels that report the pointer themselves.
    const SPanelPointerReport* Report(int which) const;

    std::unique_ptr<CDynamicObject> m_root;
    RTSHud::SInterface_Panel m_panels[3];
    RTSHud::SInterface_Panel_Wheel* m_wheels[3] = {nullptr, nullptr, nullptr};
    std::map<int, std::unique_ptr<RTSHud::SInterface_Panel_Button>> m_buttons;
    std::map<int, TBoolReturnFunctor*> m_actions;
    std::vector<std::uint8_t> m_collision;
    std::uint8_t m_hoveredId = kNothing;
    std::vector<std::uint8_t> m_activation;
    int m_screenWidth = kMapWidth;
    int m_screenHeight = kMapHeight;
    float m_nx = 0.0f;
    float m_ny = 0.0f;
    int m_column = 0;
    int m_row = 0;
    ZRBaseInterfaceComponent* m_components[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    std::uint32_t m_frameMs = 0;
    std::unique_ptr<TSpecificBoolReturnFunctor<CZRBaseScreenInterface>> m_turnActions[3];
    std::string m_textureFolder;
    // The device keeps a pointer to it while the lens is on.
    float m_lens[16] = {};
    bool m_initialised = false;
};
