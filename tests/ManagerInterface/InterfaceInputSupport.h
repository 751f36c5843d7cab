// The campaign interface manager on the toolkit's bench: the recording device, a fixed camera,
// frame pieces made in memory, and a fake of the shell's services with a clock the test sets.
// Windows are built in code and registered with the manager; messages enter as the window
// procedure hands them over.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Comun/Functors.h"
#include "Interface3D/WindowTestSupport.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/Interface/InterfaceServices.h"

namespace mitest {

class FakeServices : public IMANInterfaceServices {
public:
    bool IsLeftHeld() const override { return leftHeld; }
    bool AreMouseButtonsSwapped() const override { return swapped; }
    std::uint32_t GetCampaignClockMs() const override { return clock; }
    bool IsInterfaceEnabled() const override { return interfaceEnabled; }
    bool IsNetworkGame() const override { return network; }
    void SwitchToBattle() override { ++battles; }

    bool leftHeld = false;
    bool swapped = false;
    std::uint32_t clock = 100000;
    bool interfaceEnabled = true;
    bool network = false;
    int battles = 0;
};

class CapturingQuad : public uitest::QuadComponent {
public:
    using QuadComponent::QuadComponent;
    bool CapturesMouse() const override { return m_captures; }
    bool m_captures = true;
};

class ManagerFixture : public wintest::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        MANInterfaceServices::Set(&services);
    }
    void TearDown() override {
        MANInterfaceManager::ReleaseInstance();
        MANInterfaceServices::Set(nullptr);
        WindowFixture::TearDown();
    }

    // A registered window of that name at the camera-plane point, open and active.
    uInterface::Window3D* AddWindow(const char* name, float x = -3.0f, float y = 2.0f, bool activate = true) {
        auto made = std::make_unique<uInterface::Window3D>(nullptr, name, 12, 8, vector2<float>{x, y},
                                                           uInterface::WINDOW_TYPE_TILED, -1, "WBackgroundTxt.dds");
        uInterface::Window3D* window = manager.AdoptWindow(std::move(made));
        window->Open();
        if (activate) manager.SetActiveWindow(window);
        Settle(window);
        return window;
    }
    // Steps the window's animation to its end.
    static void Settle(uInterface::Window3D* window) {
        for (int i = 0; i < 40 && window->GetState() != uInterface::WINDOW_STATE_OPEN; ++i) {
            uitest::g_fakeTime += 100;
            window->Update();
        }
    }
    template <class T = uitest::QuadComponent>
    T* AddWidget(uInterface::Window3D* window, const char* name, float x, float y) {
        auto* widget = new T(window, name, 1.0f, 1.0f);
        widget->SetPosition2D(x, y);
        widget->SetDepth(window->GetDepth());
        widget->Update();
        return widget;
    }
    // The pixel of a point of the window's plane.
    void PixelAt(const uInterface::Window3D* window, float x, float y, int* px, int* py) const {
        PixelOf({x, y, uitest::kNear + window->GetDepth()}, px, py);
    }
    LPARAM At(const uInterface::Window3D* window, float x, float y) const {
        int px = 0, py = 0;
        PixelAt(window, x, y, &px, &py);
        return MAKELPARAM(static_cast<WORD>(px), static_cast<WORD>(py));
    }
    bool Send(UINT msg, LPARAM position, WPARAM wParam = 0) {
        return manager.HandleWindowMessage(nullptr, msg, wParam, position);
    }
    // A functor that writes the component's name and the kind of the record being routed.
    TVoidFunctor* Note(const std::string& what) {
        return new TLambdaVoidFunctor([this, what](uInterface::Component* c) {
            notes.push_back(what + ":" + c->GetName() + ":" + std::to_string(manager.GetLastInputEvent().kind));
        });
    }

    FakeServices services;
    MANInterfaceManager& manager = *MANInterfaceManager::GetInstancePtr();
    std::vector<std::string> notes;
};

}  // namespace mitest
