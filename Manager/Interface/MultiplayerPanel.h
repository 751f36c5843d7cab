// The players panel of a network campaign: down the top left of the screen, each other player's
// nation portrait, name and state icon; in the corner a play/pause button that asks the players
// to suspend or resume the turn countdown. A click on a portrait opens diplomacy with that player
// (left) or a chat line to them (right). Outside a network game it does nothing.
//
// It reads the running network node through IMultiplayerPanelNode, which the shell fills from its
// network control; tests give it a fake node.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Comun/RefPtr.h"
#include "Engine/Render/Sprite2D.h"
#include "Engine/Render/Texture.h"

// One entry of the node's client table.
struct MultiplayerClient {
    int state = 0;     // the network layer's entry state
    int nation = -1;   // -1 until chosen
    int number = 0;    // the figure the tool-tip shows (the player's ping)
    std::string name;
};

class IMultiplayerPanelNode {
public:
    virtual ~IMultiplayerPanelNode() = default;
    virtual bool IsNetworkGame() const { return false; }
    // One step of the network control, so the table read next is current.
    virtual void Control() {}
    // The entries in use, in table order.
    virtual std::vector<MultiplayerClient> GetClients() const { return {}; }
    // The turn countdown: -2 while a poll holds it.
    virtual int GetPauseField() const { return -1; }
    virtual void CreateNewPoll(int /*kind*/) {}
    // The chat line addressed by the target value.
    virtual void OpenChat(int /*target*/) {}
};

namespace MultiplayerPanelNode {
// Never null: a node of no network game when none is installed.
IMultiplayerPanelNode& Get();
// The shell's node, or null for the default; the caller keeps it alive.
void Set(IMultiplayerPanelNode* node);
}  // namespace MultiplayerPanelNode

class CMANMultiplayerPanel {
public:
    static constexpr int kNations = 7;
    static constexpr int kStateTextures = 5;
    static constexpr int kButtonTextures = 4;
    // A name is at most what the table's entry holds (20 bytes with its terminating zero).
    static constexpr std::size_t kMaxNameLength = 19;
    static constexpr float kPortraitSize = 0.06f;
    static constexpr float kPortraitX = 0.01f;
    static constexpr float kFirstRowY = 0.08f;
    static constexpr float kRowStep = 0.11f;
    static constexpr float kStateSize = 0.03f;
    static constexpr float kStateX = 0.04f;
    static constexpr float kButtonWidth = 0.025f;
    static constexpr float kButtonHeight = 0.03f;
    static constexpr float kButtonX = 0.005f;
    static constexpr float kButtonY = 0.005f;
    static constexpr int kPausedField = -2;
    static constexpr int kPollSuspend = 1;
    static constexpr int kPollResume = 2;
    static constexpr int kChatTargetBase = 4;
    static constexpr int kPauseTipText = 20760;
    static constexpr int kResumeTipText = 20761;
    static constexpr const char* kFolder = "MAN\\Textures\\Interface\\Screen Interface\\";

    CMANMultiplayerPanel() = default;
    ~CMANMultiplayerPanel();
    CMANMultiplayerPanel(const CMANMultiplayerPanel&) = delete;
    CMANMultiplayerPanel& operator=(const CMANMultiplayerPanel&) = delete;

    // Builds the rows from the client table; stays uninitialised while the table is empty.
    void Init();
    // Once per campaign frame: initialises, rebuilds when the table changed, answers clicks.
    void ProcessInput();
    void Render();
    // Appends the lines for the portrait or button under the mouse; true when it appended any.
    bool GetToolTip(std::vector<std::string>& lines);
    void Release();

    bool IsInitialised() const { return m_initialised; }
    // The pointer over one of its portraits or its pause button (in a network game only).
    bool IsMouseOver() const;
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    // The table slot a row shows; -1 outside.
    int GetRowSlot(int row) const;
    const C_Sprite2D* GetPortrait(int row) const;
    // What Render draws this frame, in order (sprites only; the names are text).
    std::vector<const C_Sprite2D*> GetDrawnSprites() const;
    // The row's name as drawn: bounded to kMaxNameLength.
    std::string GetRowName(int row) const;
    // The state picture of a table state: -1 the plain portrait (5, 6), else 0..4 for
    // "Multiplayer_00", "_01", "_02", "_03", "_05".
    static int StatePicture(int state);

private:
    struct Row {
        int slot = -1;
        int nation = -1;
        TRefPtr<CTexture> portraitTexture;
        TRefPtr<CTexture> dimmedTexture;
        std::unique_ptr<C_Sprite2D> portrait;
        std::unique_ptr<C_Sprite2D> dimmed;
        std::unique_ptr<C_Sprite2D> states[kStateTextures];
    };

    bool Build(const std::vector<MultiplayerClient>& clients);
    // The entry a row shows, from the table read this frame; null when gone.
    const MultiplayerClient* ClientOf(const Row& row) const;
    bool MouseInside(const C_Sprite2D& sprite) const;
    void UpdateButtonLook();

    bool m_initialised = false;
    std::vector<Row> m_rows;
    // The table the rows were built from (slot nations) and the one read last.
    std::vector<int> m_builtNations;
    std::vector<MultiplayerClient> m_clients;
    TRefPtr<CTexture> m_stateTextures[kStateTextures];
    TRefPtr<CTexture> m_buttonTextures[kButtonTextures];  // Play, Pause, PlayHovered, PauseHovered
    std::unique_ptr<C_Sprite2D> m_play;
    std::unique_ptr<C_Sprite2D> m_pause;
};
