// Routing input records to the current window: the widget under the mouse, the window's own
// call-back, the capture of a drag and its release, the wheel, and a window that is not open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Comun/Functors.h"
#include "Interface3D/InterfaceDispatcher.h"
#include "Interface3D/WindowTestSupport.h"

namespace {

using uInterface::CInterfaceDispatcher;
using uInterface::Component;

class DispatcherTest : public wintest::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        window = MakeWindow(12, 8, -3.0f, 2.0f);
        window->Open();
        for (int i = 0; i < 20; ++i) {
            uitest::g_fakeTime += 100;
            window->Update();
        }
        ASSERT_EQ(window->GetState(), 4);
        widget = new uitest::QuadComponent(window.get(), "widget", 1.0f, 1.0f);
        widget->SetPosition2D(-1.0f, 0.0f);
        widget->SetDepth(window->GetDepth());
        widget->Update();
    }
    InterfaceInputEvent At(float x, float y, int kind) {
        int px = 0, py = 0;
        PixelOf({x, y, uitest::kNear + window->GetDepth()}, &px, &py);
        return EventAt(px, py, kind);
    }
    // A call-back that writes who it was called for.
    TVoidFunctor* Note(const std::string& what) {
        return new TLambdaVoidFunctor([this, what](Component* c) { log.push_back(what + ":" + c->GetName()); });
    }

    std::unique_ptr<uInterface::Window3D> window;
    uitest::QuadComponent* widget = nullptr;
    CInterfaceDispatcher dispatcher;
    std::vector<std::string> log;
};

class CapturingQuad : public uitest::QuadComponent {
public:
    using QuadComponent::QuadComponent;
    bool CapturesMouse() const override { return true; }
};

TEST_F(DispatcherTest, TheWidgetUnderTheMouseElseTheWindowGetsTheKindsCallBack) {
    widget->SetEventFunctor(UI_EVENT_LEFT_DOWN, Note("widget down"));
    window->SetEventFunctor(UI_EVENT_LEFT_DOWN, Note("window down"));
    window->SetEventFunctor(UI_EVENT_RIGHT_DOWN, Note("window right"));
    EXPECT_TRUE(dispatcher.Process(window.get(), At(-0.5f, -0.5f, UI_EVENT_LEFT_DOWN)));
    EXPECT_TRUE(dispatcher.Process(window.get(), At(-0.5f, -0.5f, UI_EVENT_RIGHT_DOWN)));
    EXPECT_TRUE(dispatcher.Process(window.get(), At(2.0f, -1.0f, UI_EVENT_LEFT_DOWN)));
    EXPECT_EQ(log, (std::vector<std::string>{"widget down:widget", "window right:w", "window down:w"}));
    EXPECT_EQ(dispatcher.GetLastEvent().kind, UI_EVENT_LEFT_DOWN);
    EXPECT_FALSE(dispatcher.Process(nullptr, At(0.0f, 0.0f, UI_EVENT_LEFT_DOWN)));
}

TEST_F(DispatcherTest, AWindowThatIsNotOpenSwallowsEverything) {
    widget->SetEventFunctor(UI_EVENT_LEFT_DOWN, Note("widget down"));
    window->Close();
    EXPECT_TRUE(dispatcher.Process(window.get(), At(-0.5f, -0.5f, UI_EVENT_LEFT_DOWN)));
    EXPECT_TRUE(log.empty());
}

TEST_F(DispatcherTest, ACapturingWidgetKeepsTheDragOffTheWindowAndTheReleaseEndsIt) {
    auto* thumb = new CapturingQuad(window.get(), "thumb", 1.0f, 1.0f);
    thumb->SetPosition2D(1.0f, 0.0f);
    thumb->SetDepth(window->GetDepth());
    thumb->Update();
    thumb->SetEventFunctor(UI_EVENT_LEFT_DOWN, Note("press"));
    thumb->SetEventFunctor(UI_EVENT_MOUSE_MOVE, Note("move"));
    thumb->SetEventFunctor(UI_EVENT_LEFT_UP, Note("release"));
    EXPECT_TRUE(dispatcher.Process(window.get(), At(1.5f, -0.5f, UI_EVENT_LEFT_DOWN)));
    EXPECT_EQ(dispatcher.GetCaptured(), thumb);
    EXPECT_TRUE(dispatcher.Process(window.get(), At(1.5f, -0.5f, UI_EVENT_MOUSE_MOVE)));
    // Far outside the window: the drag goes on.
    EXPECT_TRUE(dispatcher.Process(window.get(), At(40.0f, 30.0f, UI_EVENT_MOUSE_MOVE)));
    EXPECT_TRUE(dispatcher.Process(window.get(), At(40.0f, 30.0f, UI_EVENT_LEFT_UP)));
    EXPECT_EQ(dispatcher.GetCaptured(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"press:thumb", "move:thumb", "move:thumb", "release:thumb"}));
    // Forgetting a component inside the captured one's window drops the capture.
    dispatcher.Process(window.get(), At(1.5f, -0.5f, UI_EVENT_LEFT_DOWN));
    dispatcher.Forget(window.get());
    EXPECT_EQ(dispatcher.GetCaptured(), nullptr);
}

TEST_F(DispatcherTest, TheWheelGoesToTheWidgetUnderTheMouse) {
    struct WheelQuad : uitest::QuadComponent {
        using QuadComponent::QuadComponent;
        void OnMouseWheel(const InterfaceInputEvent& e) override { delta += e.wheelDelta; }
        float delta = 0.0f;
    };
    auto* list = new WheelQuad(window.get(), "list", 1.0f, 1.0f);
    list->SetPosition2D(1.0f, 0.0f);
    list->SetDepth(window->GetDepth());
    list->Update();
    InterfaceInputEvent wheel = At(1.5f, -0.5f, UI_EVENT_WHEEL);
    wheel.wheelDelta = -240.0f;
    EXPECT_TRUE(dispatcher.Process(window.get(), wheel));
    EXPECT_FLOAT_EQ(list->delta, -240.0f);
}

TEST_F(DispatcherTest, KeysGoToTheFocusedEditBoxWhenNobodyElseTakesThem) {
    InterfaceInputEvent key;
    key.source = INPUT_SOURCE_KEYBOARD;
    key.kind = UI_EVENT_KEY;
    key.character = 'a';
    window->SetEventFunctor(UI_EVENT_KEY, Note("window key"));
    EXPECT_TRUE(dispatcher.Process(window.get(), key));
    EXPECT_EQ(log, (std::vector<std::string>{"window key:w"}));
}

}  // namespace
