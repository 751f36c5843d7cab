// The common base of the battle HUD's panels (minimap, unit info panel, time control, start
// button, side strengths): the screen interface builds each on its model and drives it each frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CDynamicObject;

class ZRBaseInterfaceComponent {
public:
    // Builds the panel on the interface model's object that carries its pieces.
    virtual bool Init(CDynamicObject* parent) = 0;
    virtual void Release() = 0;
    virtual void Update() = 0;
    // Panels read the shared pointer state themselves.
    virtual void ProcessInput() {}
    virtual void Render() = 0;

protected:
    // Owners destroy panels through their concrete types.
    ~ZRBaseInterfaceComponent() = default;
};

// What a panel with buttons of its own tells the screen interface each frame: whether the pointer
// is over its model, over one of its pieces and which, and that piece's tool-tip lines.
struct SPanelPointerReport {
    bool pointerOverModel = false;
    bool pointerOverPiece = false;
    int hoveredPiece = -1;
    // Lines of the hovered piece; null when it has none.
    const std::vector<std::string>* hoveredToolTip = nullptr;
};
