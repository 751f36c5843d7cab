// The campaign interface manager takes the shared window-frame skin with it.
#include <gtest/gtest.h>

#include "Interface3D/WindowSkin.h"
#include "Manager/Interface/InterfaceManager.h"

namespace {

TEST(InterfaceManagerSkinTest, ReleasingTheManagerDeletesTheWindowSkin) {
    MANInterfaceManager::GetInstancePtr();
    uInterface::CWindowSkin::GetInstance().DrawVariant();
    ASSERT_NE(uInterface::CWindowSkin::PeekInstance(), nullptr);
    MANInterfaceManager::ReleaseInstance();
    EXPECT_EQ(uInterface::CWindowSkin::PeekInstance(), nullptr);
    // The next campaign's windows start the variant sequence afresh.
    EXPECT_EQ(uInterface::CWindowSkin::GetInstance().Variants().GetDrawCount(), 0u);
    uInterface::CWindowSkin::Release();
}

}  // namespace
