/*
 * Takes one input record at a time in Process, picks the component that should answer it and runs
 * that component's call-back. Records that hit the window, or that do not come from the mouse, go
 * through a chain of candidates; a mouse record off the window can still continue a drag or end
 * one. The captured component and its call-back live on between calls: Capture stores them after a
 * call-back has run and a left-up clears them. Both are raw pointers, so Forget has to be called
 * before a component is destroyed.
 */
#include "Interface3D/InterfaceDispatcher.h"

#include "Comun/Functors.h"
#include "Interface3D/Composed.h"
#include "Interface3D/EditBox3D.h"
#include "Interface3D/UICamera.h"
#include "Interface3D/Window3D.h"

namespace uInterface {

namespace {

constexpr int kOpenState = 4;

// The walk starts at inner itself, so a component counts as being inside itself.
bool IsInside(const Component* inner, const Component* outer) {
    for (const Component* c = inner; c; c = c->GetParent())
        if (c == outer) return true;
    return false;
}

}  // namespace

TVoidFunctor* CInterfaceDispatcher::FunctorOf(Component* component, int kind) {
    return component ? component->GetEventFunctor(kind) : nullptr;
}

void CInterfaceDispatcher::Capture(Component* component, TVoidFunctor* functor, int kind) {
    if (kind == UI_EVENT_LEFT_UP) {
        ReleaseCapture();
        return;
    }
    m_captured = component;
    m_capturedFunctor = functor;
}

void CInterfaceDispatcher::ReleaseCapture() {
    m_captured = nullptr;
    m_capturedFunctor = nullptr;
}

void CInterfaceDispatcher::Forget(Component* component) {
    // Forgetting a window therefore also drops the capture of a button nested in it.
    if (component && m_captured && IsInside(m_captured, component)) ReleaseCapture();
}

bool CInterfaceDispatcher::Process(Window3D* window, const InterfaceInputEvent& event) {
    if (!window) return false;
    if (window->GetState() != kOpenState) return true;
    m_last = event;
    T_Ray ray{};
    const bool mouse = event.source == INPUT_SOURCE_MOUSE;
    const bool haveRay = PickRay(event.mouseX, event.mouseY, &ray);
    const bool hit = haveRay && window->HitTest(ray);
    const int kind = event.kind;

    if (hit || !mouse) {
        if (kind == UI_EVENT_LEFT_UP && m_captured) {
            Component* released = m_captured;
            // Cleared before the event fires, so the call-back already sees no captured component.
            ReleaseCapture();
            released->FireEvent(UI_EVENT_LEFT_UP);
            return true;
        }
        if (kind == UI_EVENT_WHEEL) {
            if (Component* under = window->GetComponentAt(event)) under->OnMouseWheel(event);
            // A turn of the wheel ends a running drag and counts as used even when nothing lies
            // under the mouse.
            ReleaseCapture();
            return true;
        }
        if (kind < 0 || kind >= UI_EVENT_KIND_COUNT) return false;
        Component* under = mouse ? window->GetComponentAt(event) : nullptr;
        Component* target = under;
        TVoidFunctor* functor = FunctorOf(under, kind);
        // The candidates in order: the component under the mouse, the window, the focused edit box
        // for records not from the mouse, then the captured component. A window call-back of this
        // kind thus wins over a running drag.
        if (!functor) {
            target = window;
            functor = FunctorOf(window, kind);
        }
        if (!functor && !mouse) {
            target = EditBox3D::GetFocusedEditBox();
            functor = FunctorOf(target, kind);
        }
        if (!functor && m_captured && m_captured->CapturesMouse()) {
            // A drag goes on inside the window too; a release ends it.
            target = m_captured;
            functor = kind == UI_EVENT_LEFT_UP ? FunctorOf(m_captured, UI_EVENT_LEFT_UP) : m_capturedFunctor;
        }
        if (!functor) {
            if (kind == UI_EVENT_LEFT_DOWN && m_activate && haveRay)
                for (Window3D* other : m_windows)
                    if (other && other != window && other->IsVisible() && other->HitTest(ray)) {
                        m_activate(other);
                        break;
                    }
            if (kind == UI_EVENT_LEFT_UP) ReleaseCapture();
            return false;
        }
        (*functor)(target);
        Capture(target, functor, kind);
        return true;
    }

    // The mouse is off the window: a drag keeps the capture.
    if (window->IsDraggingItem() && kind != UI_EVENT_LEFT_UP) {
        if (m_captured && m_capturedFunctor && m_captured->CapturesMouse()) (*m_capturedFunctor)(m_captured);
        return true;
    }
    if (kind == UI_EVENT_LEFT_UP) {
        if (window->IsDragging() || window->IsSelected()) {
            window->FireEvent(UI_EVENT_LEFT_UP);
            window->SetDragging(false);
            window->SetDragAnchor(0.0f, 0.0f, 0.0f);
        }
        // The window is left out here, as the block above may already have sent it the left-up.
        if (m_captured && m_captured != window) m_captured->FireEvent(UI_EVENT_LEFT_UP);
        ReleaseCapture();
        return true;
    }
    if (m_captured && m_capturedFunctor && m_captured->CapturesMouse()) {
        (*m_capturedFunctor)(m_captured);
        return true;
    }
    return false;
}

}  // namespace uInterface
