/*
 * Builds one window with a sample of the interface's widgets and keeps it running on messages and
 * frames. Opening creates the widgets, places them relative to the window's corner and hangs event
 * functors on them. A message is translated into an input event and given to the dispatcher, and
 * the functors then read that event back from the dispatcher, as they receive only the component.
 * Each update advances the window and prints lines on standard output once it is open and when the
 * list's thumb moves; the functors print others. Open must run before Update or Render, which use
 * the window without a null test.
 */
#include "tools/UiGallery/Gallery.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Comun/Functors.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/DynamicObject.h"
#include "Interface3D/ArrowControl3D.h"
#include "Interface3D/Button2D.h"
#include "Interface3D/CheckBox3D.h"
#include "Interface3D/ContextMenu.h"
#include "Interface3D/EditBox3D.h"
#include "Interface3D/ExIconList.h"
#include "Interface3D/FillQuad.h"
#include "Interface3D/Flap3D.h"
#include "Interface3D/FlapGroup3D.h"
#include "Interface3D/GroupBox3D.h"
#include "Interface3D/ImageList.h"
#include "Interface3D/ImageWithNumb.h"
#include "Interface3D/InputTranslation.h"
#include "Interface3D/InterfaceDispatcher.h"
#include "Interface3D/PulsableIcon.h"
#include "Interface3D/ScrollBar3D.h"
#include "Interface3D/Text3D.h"
#include "Interface3D/Tree.h"
#include "Interface3D/UICamera.h"
#include "Interface3D/UIClock.h"
#include "Interface3D/Variable.h"
#include "Interface3D/Window3D.h"
#include "Platform/Win32/VirtualKeys.h"

namespace uigallery {

namespace {

using namespace uInterface;

constexpr std::uint32_t kInk = 0x00E8F0F0;   // 0x00BBGGRR
constexpr std::uint32_t kGold = 0x0040C8F0;
// The window state that IsSettled takes as fully open.
constexpr int kOpenState = 4;

// The functor is created with new and not deleted in this code; each result goes straight to
// SetEventFunctor.
TVoidFunctor* Call(std::function<void(Component*)> f) { return new TLambdaVoidFunctor(std::move(f)); }

class WidgetGallery final : public Gallery {
public:
    void Open() override {
        // The window's top-left corner on the camera plane; 36 x 26 tiles.
        m_window = std::make_unique<Window3D>(nullptr, "Gallery", 36, 26, vector2<float>{-10.0f, 7.5f}, 1001, -1,
                                              "WBackgroundTxt.dds");
        Window3D& w = *m_window;
        // Placements below are offsets from this corner, x to the right and y downwards, while the
        // plane's own y points up; hence the minus in at. With a corner of (-10, 7.5), an offset
        // of (1.6, 1.6) lands on (-8.4, 5.9).
        const vector2<float> origin = w.GetPosition2D();
        const auto at = [&](Component* c, float x, float y) {
            c->SetPosition2D(origin.x + x, origin.y - y);
            return c;
        };
        // Containers whose pieces stay where they were built move as a whole.
        const auto move = [&](Component* c, float x, float y) {
            // With no current camera the target cannot be worked out, and the container stays
            // where it was built.
            C_Camera* camera = CurrentCamera();
            if (!camera) return;
            const vector3<float> to =
                CameraToWorld(*camera, {origin.x + x, origin.y - y, camera->GetNearPlane() + c->GetDepth()});
            // Translate takes a shift, not a place, so the present position is taken off the
            // target.
            c->Translate(to - c->GetPosition3D());
        };

        at(new Text3D(&w, "heading", "Every widget of the interface", 1, kGold, 2, true), 1.6f, 1.6f);
        auto* box = new TextBox3D(&w, "para",
                                  "Windows slide in and out in depth, are dragged by their title and draw their "
                                  "widgets on planes in front of the camera.",
                                  6.0f, 2.0f, 10, kInk, false);
        at(box, 1.6f, 2.4f);

        // The caption is created without a parent and handed to the button, which is itself a
        // child of the window. The other captions passed to constructors below follow the same
        // pattern.
        m_button = new Button2D(&w, "accept", new Text3D(nullptr, "b2dcaption", "Accept", 1, kInk, 0, false));
        at(m_button, 3.0f, 5.2f);

        m_check = new CheckBox3D(&w, "check");
        at(m_check, 1.6f, 6.3f);
        at(new Text3D(&w, "checkLabel", "A check box", 1, kInk, 2, false), 2.4f, 6.3f);
        m_check->SetEventFunctor(UI_EVENT_LEFT_DOWN, Call([](Component* c) {
            c->SetSelected(!c->IsSelected());
            std::printf("gallery: check %s\n", c->IsSelected() ? "on" : "off");
            // Standard output is buffered in blocks when it goes to a pipe or a file; without the
            // flush a program waiting for this line would get it late.
            std::fflush(stdout);
        }));

        auto* edit = new EditBox3D(&w, "edit", new Text3D(nullptr, "editLabel", "Name", 1, kInk, 2, false), 5, false, true);
        at(edit, 1.6f, 7.4f);
        edit->SetText("Ostrevan");
        edit->SetEventFunctor(UI_EVENT_LEFT_DOWN, Call([](Component* c) {
            // The cast holds because this functor is set on the edit box alone. A click switches
            // the focus on and the next one off.
            auto* e = static_cast<EditBox3D*>(c);
            e->SetFocus(!e->IsFocused());
        }));

        auto* spin = new ArrowControl3D(&w, "spin", new Text3D(nullptr, "spinLabel", "50%", 1, kInk, 0, false), 3, 0.5f);
        at(spin, 1.6f, 8.6f);

        auto* icon = new PulsableIcon(&w, "icon", "TreeButton", 0.8f, 0.8f);
        at(icon, 6.0f, 8.4f);
        auto* toggle = new PulsableIconBipolar(&w, "toggle", "Dawn", 0.8f, 0.8f);
        at(toggle, 7.0f, 8.4f);
        auto* number = new ImageWithNumb(&w, "Building000", 1.0f, 0, 1944, false);
        at(number, 8.0f, 8.2f);
        number->Build();
        auto* counter = new Variable<int>(&w, "counter", 1939, nullptr, 2, false);
        at(counter, 6.0f, 9.6f);

        at(new VertLine(&w, "l", 8.0f), 1.6f, 10.2f);
        at(new HorLine(&w, "l", 3.0f), 9.8f, 1.6f);
        at(new FillQuad(&w, "Color_Marron", 1.2f, 1.2f), 8.2f, 5.6f);

        // The list of the scroll bar: rows of text, scrolled with the wheel or the thumb.
        m_scroll = new ScrollBar3D(&w, "list", 6.0f, origin.x + 10.6f, origin.y - 1.6f, 4.0f, 5.0f, false, "Color_Marron_borde");
        // The rows are children of the scroll bar, not of the window. They are set 0.5 apart, so
        // the twelfth stands 5.5 below the first.
        for (int i = 0; i < 12; ++i) {
            char row[32];
            std::snprintf(row, sizeof row, "Division %d", i + 1);
            auto* text = new Text3D(m_scroll, "row", row, 1, kInk, 2, false);
            text->SetPosition2D(origin.x + 10.8f, origin.y - 1.8f - 0.5f * float(i));
        }
        // Press, move and release share one helper; the member pointer picks the scroll bar's
        // step. The lambdas hold this, so the gallery must stay in place while the window can
        // still deliver events.
        m_scroll->SetEventFunctor(UI_EVENT_LEFT_DOWN, Call([this](Component*) { Drag(&ScrollBar3D::OnMousePress); }));
        m_scroll->SetEventFunctor(UI_EVENT_MOUSE_MOVE, Call([this](Component*) { Drag(&ScrollBar3D::OnMouseDrag); }));
        m_scroll->SetEventFunctor(UI_EVENT_LEFT_UP, Call([this](Component*) { Drag(&ScrollBar3D::OnMouseRelease); }));

        auto* tabs = new FlapGroup3D(&w, "tabs", 0.0f, 0.0f, 6.0f, 3.0f, false);
        at(tabs, 10.6f, 7.6f);
        for (const char* caption : {"Land", "Sea", "Air"}) {
            Flap3D* tab = tabs->AddTab(caption, new Text3D(nullptr, "FlapCaption", caption, 1, kInk, 0, false));
            // A tab that was not created is left without a handler. The handler casts its
            // component to Flap3D, which holds as it is set on tabs only.
            if (tab)
                tab->SetEventFunctor(UI_EVENT_LEFT_DOWN, Call([tabs](Component* c) {
                    tabs->SetCurrentTab(static_cast<Flap3D*>(c));
                }));
        }

        auto* group = new GroupBox3D(&w, "group", new Text3D(nullptr, "groupCaption", "Time of day", 1, kInk, 2, false), 8, 3);
        move(group, 1.6f, 11.0f);
        auto* times = new ExIconList(&w, "times");
        times->LoadResources();
        at(times, 2.0f, 11.6f);
        auto* images = new ImageList(&w, "raws", {}, 1.0f);
        at(images, 6.2f, 11.4f);

        // Rows take their captions from the text table.
        auto* tree = new Tree(&w, "tree", 1);
        // Each entry gives a branch's name, the text number of its caption and the text numbers of
        // its rows.
        const struct {
            const char* name;
            std::int32_t text;
            std::vector<std::int32_t> rows;
        } branches[] = {{"units", 15, {1000, 1001, 1002}}, {"buildings", 16, {6000, 6001}}};
        // Builds two levels under the root, a node per entry and its rows below it. This comes
        // before SetExpandedAll and move, so both work on the complete tree.
        for (const auto& branch : branches) {
            auto* node = new Tree(tree, branch.name, branch.text);
            tree->AddNode(node);
            for (std::int32_t text : branch.rows) node->AddNode(new Tree(node, "row", text));
        }
        tree->SetExpandedAll(true);
        move(tree, 14.6f, 1.8f);
        tree->SetEventFunctor(UI_EVENT_LEFT_DOWN, Call([this, tree](Component*) {
            tree->ToggleOnClick(m_dispatcher.GetLastEvent());
        }));

        auto* menu = new CContextMenu({"Move", "Attack", "Hold"});
        // The menu has no parent window, so it is owned here.
        m_menu.reset(menu);

        // Dragging the window by its top edge.
        w.SetEventFunctor(UI_EVENT_LEFT_DOWN, Call([this](Component*) {
            const InterfaceInputEvent& e = m_dispatcher.GetLastEvent();
            // A press elsewhere in the window starts no drag.
            if (m_window->IsOverTopEdge(e.mouseX, e.mouseY)) m_window->OnMouseDown(e);
        }));
        w.SetEventFunctor(UI_EVENT_MOUSE_MOVE, Call([this](Component*) {
            if (!m_window->IsDragging()) return;
            m_window->OnMouseMove(m_dispatcher.GetLastEvent());
            // Remembers that the mouse moved during a drag, so a mere click on the title is not
            // reported as a move on release.
            m_moved = true;
        }));
        w.SetEventFunctor(UI_EVENT_LEFT_UP, Call([this](Component*) {
            // Called on every release that reaches the window, whether or not a drag was under
            // way.
            m_window->OnMouseUp(m_dispatcher.GetLastEvent());
            if (m_moved) {
                std::printf("gallery: moved\n");
                std::fflush(stdout);
                m_moved = false;
            }
        }));
        // Comes last, so the window starts to open with its widgets and handlers in place.
        w.Open();
    }

    // False before Open as well, since there is no window yet.
    bool IsSettled() const override { return m_window && m_window->GetState() == kOpenState; }

    void Update() override {
        m_window->Update();
        // The flag makes the report a single one, on the first update that finds the window open.
        if (!m_reported && IsSettled()) {
            m_reported = true;
            Report();
        }
        if (const FillQuad* thumb = m_scroll->GetThumb()) {
            // Where the thumb stands on its bar: a moved window moves both.
            const float y = thumb->GetPosition2D().y - m_scroll->GetPosition2D().y;
            // The first position seen is only stored; otherwise the thumb's starting place would
            // be reported as a scroll.
            if (m_haveThumb && y != m_thumbY) {
                std::printf("gallery: scrolled\n");
                std::fflush(stdout);
            }
            m_thumbY = y;
            m_haveThumb = true;
        }
    }

    void Render() override {
        // In state 0 the window is not drawn at all.
        if (m_window->GetState() != 0) m_window->RenderWindow();
    }

    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Escape only sets the flag that the main loop asks for; the key still goes on to the
        // window below.
        if (message == WM_KEYDOWN && static_cast<int>(wParam) == VK_ESCAPE) m_quit = true;
        int w = 0, h = 0;
        ScreenSize(w, h);
        InterfaceInputEvent e;
        // Messages that do not translate into an interface event are reported as unused, so the
        // window procedure passes them on to the system.
        if (!m_translation.Translate(message, wParam, lParam, InterfaceTime(), w, h, &e)) return false;
        return m_dispatcher.Process(m_window.get(), e);
    }

    bool WantsQuit() const override { return m_quit; }

private:
    // Turns the last event's mouse position into a ray and runs the given step with it. If no ray
    // can be formed the step is skipped, and its own result is not used.
    void Drag(bool (ScrollBar3D::*step)(const InterfaceInputEvent&, const T_Ray&)) {
        const InterfaceInputEvent& e = m_dispatcher.GetLastEvent();
        T_Ray ray;
        if (PickRay(e.mouseX, e.mouseY, &ray)) (m_scroll->*step)(e, ray);
    }

    // Where the test's mouse should go, in window pixels.
    void Report() {
        C_Camera* camera = CurrentCamera();
        if (!camera) return;
        const auto pixel = [camera](const char* what, const vector3<float>& p) {
            int x = 0, y = 0;
            WorldToPixels(*camera, p, &x, &y);
            std::printf("gallery: %s %d %d\n", what, x, y);
        };
        std::printf("gallery: open\n");

        const vector3<float> start = m_window->GetTitleStart(), end = m_window->GetTitleEnd();
        // The middle of the title, halfway between its two ends.
        pixel("title", start + (end - start) * 0.5f);
        // Halfway between corners 0 and 6, taken as opposite corners of the box, which gives its
        // centre.
        pixel("check", m_check->GetBoundingBox().corner[0] * 0.5f + m_check->GetBoundingBox().corner[6] * 0.5f);
        const T_BBox8& list = m_scroll->GetBoundingBox();
        pixel("list", list.corner[0] * 0.5f + list.corner[6] * 0.5f);
        std::fflush(stdout);
    }

    // Only the window and the menu are owned through pointers here; the three widget pointers
    // below are plain references into the window's contents.
    std::unique_ptr<Window3D> m_window;
    std::unique_ptr<CContextMenu> m_menu;
    Button2D* m_button = nullptr;
    CheckBox3D* m_check = nullptr;
    ScrollBar3D* m_scroll = nullptr;
    CInterfaceDispatcher m_dispatcher;
    CInputTranslation m_translation;
    bool m_reported = false;
    bool m_moved = false;
    bool m_quit = false;
    bool m_haveThumb = false;
    float m_thumbY = 0.0f;
};

}  // namespace

std::unique_ptr<Gallery> MakeGallery() { return std::make_unique<WidgetGallery>(); }

}  // namespace uigallery
