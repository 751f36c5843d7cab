// Routes interface input records to the current window: the widget under the mouse gets the call-
// back of the record's kind, else the window's own; the widget whose call-back ran keeps the
// following records while it captures the mouse (a drag), and a release ends the capture.
#pragma once

#include <functional>
#include <vector>

#include "Interface3D/InputEvent.h"

class TVoidFunctor;

namespace uInterface {

class Component;
class Window3D;

class CInterfaceDispatcher {
public:
    // Windows a primary press may activate when it lands on one of them outside the current one.
    void SetWindows(const std::vector<Window3D*>& windows) { m_windows = windows; }
    void SetActivateWindow(std::function<void(Window3D*)> activate) { m_activate = std::move(activate); }

    // False without a window; true when the record was used or swallowed (a window that is not
    // open swallows everything).
    bool Process(Window3D* window, const InterfaceInputEvent& event);

    // The record being routed (call-backs read the mouse position from it).
    const InterfaceInputEvent& GetLastEvent() const { return m_last; }
    Component* GetCaptured() const { return m_captured; }
    // A component going away: the capture lets go of it (or of anything inside it).
    void Forget(Component* component);
    void ReleaseCapture();

private:
    // The call-back of the kind: the component's, else nothing.
    static TVoidFunctor* FunctorOf(Component* component, int kind);
    void Capture(Component* component, TVoidFunctor* functor, int kind);

    InterfaceInputEvent m_last{};
    Component* m_captured = nullptr;
    TVoidFunctor* m_capturedFunctor = nullptr;
    std::vector<Window3D*> m_windows;
    std::function<void(Window3D*)> m_activate;
};

}  // namespace uInterface
