// The bench of the campaign factory tests: the toolkit's recording device, fixed camera and
// in-memory window frames, the interface manager, a window to build into, attribute sets made
// from lists, and the question of which handler an event slot holds.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "Interface3D/WindowTestSupport.h"
#include "Manager/Interface/InterfaceManager.h"

namespace campaignwidgets {

using Handler = void (CMANInterfaceFunctions::*)(uInterface::Component*);

inline CXMLAttributes Attrs(std::initializer_list<std::pair<const char*, const char*>> values) {
    CXMLAttributes attributes;
    for (const auto& [name, value] : values) attributes.Set(name, value);
    return attributes;
}

// Whether the slot holds a functor of the manager's handler object bound to that handler. The
// functor keeps its member pointer private, so a functor made the same way is compared byte for
// byte (the type has no padding: table pointer, object pointer, member pointer).
inline bool HoldsHandler(const uInterface::Component* component, int kind, MANInterfaceManager& manager,
                         Handler handler) {
    static_assert(sizeof(TInterfaceFunctor) == 2 * sizeof(void*) + sizeof(Handler));
    const auto* functor = dynamic_cast<const TInterfaceFunctor*>(component->GetEventFunctor(kind));
    if (!functor || functor->GetObject() != &manager.GetFunctions()) return false;
    const TInterfaceFunctor expected(&manager.GetFunctions(), handler);
    return std::memcmp(static_cast<const void*>(functor), static_cast<const void*>(&expected), sizeof expected) == 0;
}

class CampaignWidgetFixture : public wintest::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        manager = MANInterfaceManager::GetInstancePtr();
        window = MakeWindow();
    }
    void TearDown() override {
        window.reset();
        MANInterfaceManager::ReleaseInstance();
        WindowFixture::TearDown();
    }

    uInterface::Component* Make(bool composed, int type, const CXMLAttributes& attributes,
                                uInterface::Composed* parent = nullptr) {
        return manager->CreateCampaignElement(composed, type, attributes, parent ? parent : window.get());
    }

    MANInterfaceManager* manager = nullptr;
    std::unique_ptr<uInterface::Window3D> window;
};

}  // namespace campaignwidgets
