// Window messages become interface input records, which are queued and routed at once to the
// active window: the widget under the cursor gets the event slot of the record's kind, and the
// widget that took an event keeps the following ones while it captures the mouse.
#include <cmath>
#include <cstring>

#include "Comun/Functors.h"
#include "Comun/Geometry.h"
#include "Config/Config.h"
#include "Interface3D/DraggableItemList.h"
#include "Interface3D/UICamera.h"
#include "Interface3D/Window3D.h"
#include "Manager/AdvisorManager.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/Interface/SpyActionsPanel.h"
#include "Manager/Interface/TurnPassButton.h"
#include "Manager/Interface/InterfaceServices.h"
#include "Manager/Interface/ToolTipManager.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Platform/Win32/VirtualKeys.h"

namespace {

constexpr std::uint32_t kDoubleClickMs = 300;
constexpr float kDoubleClickDistance = 0.01f;  // screen fractions
constexpr float kPanelDepth = 25.0f;

IMANInterfaceServices& Services() { return MANInterfaceServices::Get(); }

// Client coordinates are signed: a captured mouse outside the window gives negative ones.
int SignedLow(LPARAM l) { return static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(l))); }
int SignedHigh(LPARAM l) { return static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(l))); }

bool IsHeld(int vk) { return GetAsyncKeyState(vk) < 0; }

// The character a key gives with the current shift state (a US layout; 0 when none).
std::uint16_t KeyCharacter(int vk, bool shift) {
    if (vk >= 'A' && vk <= 'Z') return static_cast<std::uint16_t>(shift ? vk : vk - 'A' + 'a');
    if (vk >= '0' && vk <= '9') {
        static const char kShifted[] = ")!@#$%^&*(";
        return static_cast<std::uint16_t>(shift ? kShifted[vk - '0'] : vk);
    }
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<std::uint16_t>('0' + vk - VK_NUMPAD0);
    switch (vk) {
        case VK_BACK: return 8;
        case VK_TAB: return 9;
        case VK_RETURN: return 13;
        case VK_ESCAPE: return 27;
        case VK_SPACE: return ' ';
        case VK_MULTIPLY: return '*';
        case VK_ADD: return '+';
        case VK_SUBTRACT: return '-';
        case VK_DECIMAL: return '.';
        case VK_DIVIDE: return '/';
        case VK_OEM_1: return shift ? ':' : ';';
        case VK_OEM_PLUS: return shift ? '+' : '=';
        case VK_OEM_COMMA: return shift ? '<' : ',';
        case VK_OEM_MINUS: return shift ? '_' : '-';
        case VK_OEM_PERIOD: return shift ? '>' : '.';
        case VK_OEM_2: return shift ? '?' : '/';
        case VK_OEM_3: return shift ? '~' : '`';
        case VK_OEM_4: return shift ? '{' : '[';
        case VK_OEM_5: return shift ? '|' : '\\';
        case VK_OEM_6: return shift ? '}' : ']';
        case VK_OEM_7: return shift ? '"' : '\'';
        default: return 0;
    }
}

// Keys that give the interface nothing: Enter, the modifiers and Space.
bool IsSilentKey(int vk) {
    switch (vk) {
        case VK_RETURN:
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_LSHIFT:
        case VK_RSHIFT:
        case VK_LCONTROL:
        case VK_RCONTROL:
        case VK_SPACE: return true;
        default: return false;
    }
}

// The release reaches every widget of the window, containers' children included.
void PassReleaseToChildren(uInterface::Composed* container, const InterfaceInputEvent& event) {
    for (uInterface::Component* child : container->GetChildren()) {
        child->OnMouseUp(event);
        if (auto* inner = dynamic_cast<uInterface::Composed*>(child); inner && !dynamic_cast<uInterface::Window3D*>(child))
            PassReleaseToChildren(inner, event);
    }
}

// Whether the window is still one of the registry's (a handler may have rebuilt it).
bool IsRegistered(const MANInterfaceManager& manager, const uInterface::Window3D* window) {
    for (const auto& w : manager.GetRegistry())
        if (w.get() == window) return true;
    return false;
}

void ClearPressedChildren(uInterface::Composed* container) {
    for (uInterface::Component* child : container->GetChildren()) child->ClearPressed();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Messages to records

bool MANInterfaceManager::HandleWindowMessage(HWND /*hwnd*/, UINT msg, WPARAM wParam, LPARAM lParam) {
    InterfaceInputEvent event;
    const bool swapped = Services().AreMouseButtonsSwapped();
    const UINT primaryDown = swapped ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
    const UINT primaryUp = swapped ? WM_RBUTTONUP : WM_LBUTTONUP;
    const UINT primaryDouble = swapped ? WM_RBUTTONDBLCLK : WM_LBUTTONDBLCLK;
    const UINT secondaryDown = swapped ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
    const UINT secondaryUp = swapped ? WM_LBUTTONUP : WM_RBUTTONUP;

    if (msg == WM_KEYDOWN || msg == WM_KEYUP) {
        const int vk = static_cast<int>(wParam & 0xFFFF);
        if (IsSilentKey(vk)) return false;
        const bool down = msg == WM_KEYDOWN;
        const bool shift = IsHeld(VK_SHIFT);
        event.source = INPUT_SOURCE_KEYBOARD;
        event.keyDown = down ? 1 : 0;
        event.shift = shift ? 1 : 0;
        event.control = IsHeld(VK_CONTROL) ? 1 : 0;
        // A scripted key holds no keyboard state: its own press still counts as held.
        event.backspace = (IsHeld(VK_BACK) || (down && vk == VK_BACK)) ? 1 : 0;
        event.virtualKey = static_cast<std::uint32_t>(vk);
        event.character = KeyCharacter(vk, shift);
        // Keyboard records are looked up where the mouse was last.
        event.mouseX = m_input.lastMouseX;
        event.mouseY = m_input.lastMouseY;
        if (!down && event.character == 'r' && C_Config::GetInstancePtr()->PRUEBAS && CMANGlobeTerritories::IsCreated()) {
            // The developer's territory display modes, one step per release.
            CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
            table->SetDisplayMode((table->GetDisplayMode() + 1) % CMANGlobeTerritories::kDisplayModes);
        }
        if (vk == VK_ESCAPE) {
            if (m_active) m_active->Deactivate();
            event.kind = UI_EVENT_ESCAPE;
        } else {
            event.kind = UI_EVENT_KEY;
        }
    } else if (msg == WM_MOUSEMOVE || msg == WM_MOUSEWHEEL || (msg >= WM_LBUTTONDOWN && msg <= WM_MBUTTONUP)) {
        if (msg == WM_MOUSEMOVE) {
            event.kind = UI_EVENT_MOUSE_MOVE;
            event.mouseX = SignedLow(lParam);
            event.mouseY = SignedHigh(lParam);
        } else if (msg == primaryDown) {
            event.mouseX = SignedLow(lParam);
            event.mouseY = SignedHigh(lParam);
            MakeClickEvent(&event);
        } else if (msg == secondaryDown) {
            MakeInputRecord(&event, UI_EVENT_RIGHT_DOWN, lParam);
        } else if (msg == primaryUp) {
            MakeInputRecord(&event, UI_EVENT_LEFT_UP, lParam);
        } else if (msg == secondaryUp) {
            MakeInputRecord(&event, UI_EVENT_RIGHT_UP, lParam);
        } else if (msg == primaryDouble) {
            MakeInputRecord(&event, UI_EVENT_DOUBLE_CLICK, lParam);
        } else if (msg == WM_MBUTTONDOWN || msg == WM_MBUTTONUP) {
            event.kind = msg == WM_MBUTTONDOWN ? UI_EVENT_MIDDLE_DOWN : UI_EVENT_MIDDLE_UP;
            event.mouseX = SignedLow(lParam);
            event.mouseY = SignedHigh(lParam);
        } else if (msg == WM_MOUSEWHEEL) {
            event.kind = UI_EVENT_WHEEL;
            // The wheel's position word is in screen coordinates: the last mouse record's client
            // position is where the cursor is over the game's window.
            event.mouseX = m_input.lastMouseX;
            event.mouseY = m_input.lastMouseY;
            // Signed, in units of 120 per notch.
            event.wheelDelta = static_cast<float>(GET_WHEEL_DELTA_WPARAM(wParam));
        } else {
            // The secondary button's double click and the middle one's give nothing.
            return false;
        }
        event.source = INPUT_SOURCE_MOUSE;
        m_input.lastMouseX = event.mouseX;
        m_input.lastMouseY = event.mouseY;
    } else {
        return false;
    }
    QueueInputEvent(event);
    ProcessInputQueue();
    return true;
}

void MANInterfaceManager::MakeInputRecord(InterfaceInputEvent* event, int kind, LPARAM position) {
    if (!event) return;
    event->source = INPUT_SOURCE_MOUSE;
    event->kind = kind;
    event->mouseX = SignedLow(position);
    event->mouseY = SignedHigh(position);
}

void MANInterfaceManager::MakeClickEvent(InterfaceInputEvent* event) {
    if (!event) return;
    int width = 1, height = 1;
    uInterface::ScreenSize(width, height);
    const float fx = static_cast<float>(event->mouseX) / static_cast<float>(width > 0 ? width : 1);
    const float fy = static_cast<float>(event->mouseY) / static_cast<float>(height > 0 ? height : 1);
    const std::uint32_t now = Services().GetCampaignClockMs();
    const float dx = fx - m_lastPressX, dy = fy - m_lastPressY;
    event->source = INPUT_SOURCE_MOUSE;
    if (m_input.havePress && now - m_doubleClickStamp < kDoubleClickMs && std::sqrt(dx * dx + dy * dy) < kDoubleClickDistance) {
        // A double click keeps the stamp: a third quick press is one too.
        event->kind = UI_EVENT_DOUBLE_CLICK;
        return;
    }
    event->kind = UI_EVENT_LEFT_DOWN;
    m_input.havePress = true;
    m_doubleClickStamp = now;
    m_lastPressX = fx;
    m_lastPressY = fy;
}

// ---------------------------------------------------------------------------------------------
// The queue

void MANInterfaceManager::QueueInputEvent(const InterfaceInputEvent& event) { m_inputQueue.push_back(InputEntry{event, 0}); }

bool MANInterfaceManager::ProcessInputQueueStamped() {
    // Nothing reads a separate stamp here: the routing reads the campaign clock itself.
    return ProcessInputQueue();
}

bool MANInterfaceManager::ProcessInputQueue() {
    if (m_inputQueue.empty()) return true;
    const InterfaceInputEvent event = m_inputQueue.front().event;
    const T_Ray ray = GetRayThrough(event.mouseX, event.mouseY);
    const bool mouse = event.source == INPUT_SOURCE_MOUSE;
    Window3D* window = m_active;

    if (mouse && event.kind == UI_EVENT_LEFT_UP && window && !window->HitTest(ray) && !window->IsDraggingItem()) {
        // A release off the window ends what a press began: the window's drag, the pressed widget.
        m_lastEvent = event;
        if (window->IsDragging()) window->FireEvent(UI_EVENT_LEFT_UP);
        Component* captured = m_captured;
        DropCapture();
        if (captured && captured != window) captured->FireEvent(UI_EVENT_LEFT_UP);
        if (IsRegistered(*this, window)) {
            PassReleaseToChildren(window, event);
            ClearPressedChildren(window);
        }
        ActivateWindowUnderCursor(event);
        if (!m_inputQueue.empty()) m_inputQueue.pop_front();
        return true;
    }
    if (mouse && event.kind == UI_EVENT_LEFT_DOWN && (!window || !window->HitTest(ray))) {
        // A press on another visible window makes it the active one.
        Window3D* before = m_active;
        ActivateWindowUnderCursor(event);
        if (m_active != before) {
            if (!m_inputQueue.empty()) m_inputQueue.pop_front();
            return true;
        }
    }
    const bool consumed = ProcessMouseEvent(event);
    if (m_inputQueue.empty()) {
        // A handler emptied the queue (it rebuilt the window): nothing may stay captured.
        DropCapture();
        return false;
    }
    m_inputQueue.pop_front();
    return consumed;
}

void MANInterfaceManager::ActivateWindowUnderCursor(const InterfaceInputEvent& event) {
    if (event.kind != UI_EVENT_LEFT_DOWN) return;
    const T_Ray ray = GetRayThrough(event.mouseX, event.mouseY);
    for (const auto& window : m_registry) {
        if (window.get() == m_active || !window->IsVisible() || !window->HitTest(ray)) continue;
        ActivateWindow(window->GetName(), false);
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// Routing

bool MANInterfaceManager::ProcessMouseEvent(const InterfaceInputEvent& event) {
    Window3D* window = m_active;
    if (!window) return false;
    // Everything is swallowed while the window opens or closes.
    if (window->GetState() != uInterface::WINDOW_STATE_OPEN) return true;
    const T_Ray ray = GetRayThrough(event.mouseX, event.mouseY);
    m_lastEvent = event;
    const int kind = event.kind;
    const bool mouse = event.source == INPUT_SOURCE_MOUSE;

    if (mouse && !window->HitTest(ray)) {
        if (window->IsDraggingItem() && kind == UI_EVENT_LEFT_UP && m_captured) {
            // An item dropped off the window goes back to its list.
            if (auto* item = dynamic_cast<uInterface::CDraggableItem*>(m_captured)) {
                item->EndItemDrag();
                window->DropDraggedItem(item, event.mouseX, event.mouseY);
            } else if (auto* container = dynamic_cast<Composed*>(m_captured)) {
                container->EndHeldDrag();
            }
            window->SetDraggedItem(nullptr);
            DropCapture();
        }
        if (kind == UI_EVENT_LEFT_UP && window->IsDragging()) window->FireEvent(UI_EVENT_LEFT_UP);
        if (m_captured && m_captureFunctor && m_captured->CapturesMouse()) RunCaptureFunctor();
        return false;
    }

    if (m_captured && kind == UI_EVENT_LEFT_UP && m_captured->GetEventFunctor(UI_EVENT_LEFT_UP)) {
        // The end of a press or a drag, wherever it ends.
        Component* captured = m_captured;
        DropCapture();
        captured->FireEvent(UI_EVENT_LEFT_UP);
        return true;
    }
    if (kind == UI_EVENT_WHEEL) {
        if (Component* under = window->GetComponentAt(event)) {
            under->OnMouseWheel(event);
            DropCapture();
            return true;
        }
    }
    if (kind < 0 || kind >= UI_EVENT_KIND_COUNT) return false;

    Component* under = window->GetComponentAt(event);
    if (TVoidFunctor* functor = under ? under->GetEventFunctor(kind) : nullptr) {
        (*functor)(under);
        if (m_inputQueue.empty()) {
            DropCapture();
            return false;
        }
        SetCapture(under, functor);
        if (kind == UI_EVENT_LEFT_UP) DropCapture();
        return true;
    }
    if (!window->GetEventFunctor(kind)) {
        if (m_keyboardFocus && m_keyboardFocus->GetEventFunctor(kind)) {
            m_keyboardFocus->FireEvent(kind);
            return true;
        }
        if (m_captured && m_captureFunctor && m_captured->CapturesMouse()) {
            if (kind == UI_EVENT_LEFT_UP) {
                Component* captured = m_captured;
                DropCapture();
                captured->FireEvent(UI_EVENT_LEFT_UP);
            } else {
                RunCaptureFunctor();
            }
            return true;
        }
        if (kind == UI_EVENT_LEFT_DOWN) {
            for (const auto& other : m_registry) {
                if (!other->IsVisible() || !other->HitTest(ray)) continue;
                VisualizeWindow(other->GetName(), false);
                return true;
            }
        }
        return false;
    }
    if (m_captured && m_captured != window && m_captureFunctor && (kind == UI_EVENT_LEFT_UP || kind == UI_EVENT_MOUSE_MOVE)) {
        if (kind == UI_EVENT_LEFT_UP && !m_captured->CapturesMouse()) {
            Component* captured = m_captured;
            DropCapture();
            captured->FireEvent(UI_EVENT_LEFT_UP);
            return true;
        }
        if (m_captured->CapturesMouse()) {
            RunCaptureFunctor();
            return true;
        }
    }
    TVoidFunctor* functor = window->GetEventFunctor(kind);
    (*functor)(window);
    if (!IsRegistered(*this, window)) return true;
    SetCapture(window, window->GetEventFunctor(kind));
    if (kind == UI_EVENT_LEFT_UP) DropCapture();
    return true;
}

void MANInterfaceManager::RunCaptureFunctor() {
    if (!m_captured || !m_captureFunctor) return;
    if (auto* window = dynamic_cast<Window3D*>(m_captured); window && window->IsDragging()) {
        DragStep(window);
        return;
    }
    (*m_captureFunctor)(m_captured);
}

T_Ray MANInterfaceManager::GetRayThrough(int x, int y) const {
    T_Ray ray{};
    uInterface::PickRay(x, y, &ray);
    return ray;
}

void MANInterfaceManager::SetCapture(Component* component, TVoidFunctor* functor) {
    m_captured = component;
    m_captureFunctor = component ? functor : nullptr;
}

void MANInterfaceManager::DropCapture() {
    m_captured = nullptr;
    m_captureFunctor = nullptr;
}

// ---------------------------------------------------------------------------------------------
// The frame step of the panels, overlays and held widget

void MANInterfaceManager::FrameStep() {
    if (!Services().IsNetworkGame() && CAdvisorManager::IsCreated()) {
        // The advisor's box under the mouse keeps the frame's input.
        if (CAdvisor* advisor = CAdvisorManager::GetInstance().GetAdvisor(0); advisor && advisor->ProcessInputIfEnabled())
            return;
    }
    if (CMANArmyManager::IsCreated() && CMANArmyManager::GetInstancePtr()->IsDraggingArmy()) return;
    // A held press keeps acting, once per frame, on the widget that captured the mouse.
    if (Services().IsLeftHeld() && m_captured && m_captureFunctor && m_captured->CapturesMouse()) RunCaptureFunctor();
    const Window3D* first = FindActiveWindow();
    if (!(first && first->GetDepth() == kPanelDepth)) {
        if (Services().IsInterfaceEnabled()) {
            if (m_screenInterface.IsInitialised()) m_screenInterface.ProcessInput();
            ++m_input.screenInputSteps;
        }
        BarsMouseStep();
        // An order clicked on the spy panel is no globe click: the selection stays.
        if (m_spyActions && m_spyActions->OnMouse()) Services().ConsumeLeftPress();
        m_multiplayerPanel.ProcessInput();
    }
    if (m_toolTips) m_toolTips->Update();
}

void MANInterfaceManager::TurnRunningStep() {
    if (m_toolTips) m_toolTips->Update();
    if (m_screenInterface.IsInitialised()) m_screenInterface.GetTurnPassButton().Update();
}
