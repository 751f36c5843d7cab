// The abstract widget of the menu screens: everything a screen draws and offers the mouse to.
#pragma once

namespace GameMenu {

class Element {
public:
    virtual ~Element() = default;
    virtual void Draw() = 0;
    // The mouse is at (x, y) in pixels and no click happened this frame; true when it is over the
    // widget and the widget takes it.
    virtual bool OnMouseMove(float x, float y) = 0;
    // The left button was released at (x, y) this frame; true when the widget took the click.
    virtual bool OnClick(float x, float y) = 0;
    // The user changed the widget's value since the screen last cleared the flag.
    virtual bool IsActive() const { return m_active; }
    // Into the locked state (the widget stops reacting until Enable).
    virtual void ResetState() {}
    virtual void Enable() {}
    // Moves the widget down by dy (fraction of the screen height; negative moves up).
    virtual void ScrollBy(float dy) = 0;
    // Places the top-left corner at (x, y) in screen fractions.
    virtual void SetPosition(float /*x*/, float /*y*/) {}

    void SetActive(bool active) { m_active = active; }
    // The other name of the flag: the user changed the value.
    bool HasChanged() const { return m_active; }
    void ClearActive() { m_active = false; }

protected:
    bool m_active = false;
};

}  // namespace GameMenu
