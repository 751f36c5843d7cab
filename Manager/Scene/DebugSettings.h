// The campaign's development aid: a status overlay at the left of the screen and the debug
// commands (fog of war, reloading the active window, trees, removing armies, handing over
// territories, grants, start units, a faction flag, network polls). The overlay and every
// command act only with the test switch (PRUEBAS) on.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Services/Singleton.h"

class C_Globe;

// The application's key-state table of one frame, by virtual-key code: held, went down this
// frame, went up this frame. The caller fills it from the shell's keys.
struct TMANDebugKeys {
    static constexpr int kKeys = 256;
    std::array<bool, kKeys> held{};
    std::array<bool, kKeys> pressed{};
    std::array<bool, kKeys> released{};
    bool Held(int key) const { return key >= 0 && key < kKeys && held[key]; }
    bool Pressed(int key) const { return key >= 0 && key < kKeys && pressed[key]; }
    bool Released(int key) const { return key >= 0 && key < kKeys && released[key]; }
};

// The network node's polls, as the debug keys see them. The shell sets the real one in a network
// game; the default has no node.
class IMANDebugPolls {
public:
    virtual ~IMANDebugPolls() = default;
    virtual bool HasNode() const { return false; }
    virtual bool HasOpenPoll() const { return false; }
    virtual int GetPollState() const { return 0; }
    virtual bool CreateNewPoll(int /*type*/) { return false; }
    virtual bool Vote(bool /*yes*/) { return false; }
};

class CMANSettings : public ISingletonStatic<CMANSettings> {
public:
    // Virtual-key codes of the debug commands.
    static constexpr int kModifierKey = 0x11;  // Control
    static constexpr int kFogKey = 0x75;       // F6
    static constexpr int kReloadKey = 'L';
    static constexpr int kTreesKey = 0x76;     // F7
    static constexpr int kRemoveArmyKey = 'K';
    static constexpr int kConquerKey = 'C';
    static constexpr int kMoneyKey = 'M';
    static constexpr int kGoodsKey = 'G';
    static constexpr int kResearchKey = 'E';
    static constexpr int kBuildKey = 'B';
    static constexpr int kFactionFlagKey = 'F';
    static constexpr int kPollKey = 0x77;      // F8
    static constexpr int kVoteYesKey = 0x79;   // F10
    static constexpr int kVoteNoKey = 0x7A;    // F11

    static constexpr float kLineX = 0.01f;
    static constexpr float kLineHeight = 0.03f;
    static constexpr float kFirstLineY = 0.7f;
    static constexpr float kLineStep = 0.03f;
    static constexpr std::uint32_t kLineColour = 0xFFFFFFFFu;
    static constexpr int kNationNameText = 13000;
    static constexpr float kMoneyGrant = 1000.0f;
    static constexpr int kGoodsGrant = 500;
    static constexpr int kResearchLimit = 7;
    static constexpr float kConquestAffinity = 100.0f;

    struct TLine {
        float x = 0.0f;
        float y = 0.0f;
        float height = 0.0f;
        std::uint32_t argb = 0;
        std::string text;
    };

    // The overlay's lines of this frame (what DrawOverlay draws); none outside the test mode.
    std::vector<TLine> BuildOverlayLines() const;
    // Draws the lines through the globe input's glyph text.
    void DrawOverlay() const;
    // The commands of one campaign frame; globe may be null (the trees key then does nothing).
    // Nothing runs with the test switch off.
    void HandleDebugKeys(const TMANDebugKeys& keys, C_Globe* globe);
    // Which command the goods key, the research key and the faction-flag key run: the petroleum
    // stock, the research queue's length and the automatic research switch.

    // The polls' node; null restores the default.
    static void SetPolls(IMANDebugPolls* polls);
    static IMANDebugPolls& Polls();
};
