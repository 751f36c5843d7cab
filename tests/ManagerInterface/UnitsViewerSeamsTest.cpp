// The units viewer as the campaign's windows reach it: the campaign interface installs it for the
// detail windows and the army window's unit list when it starts and takes it away when it goes; a
// detail window gets its rotating element beside its image and the viewer's picture on the image;
// the army list's picture goes on the image it names, and its release after the viewer went makes
// nothing again.
#include <gtest/gtest.h>

#include "HandlerTestSupport.h"
#include "Interface3D/Imagen3D.h"
#include "Interface3D/Window3D.h"
#include "Manager/Interface/DetailWindows.h"
#include "Manager/Interface/UnitsViewer.h"
#include "Manager/Interface/UnitsViewerSeams.h"

namespace {

using handlertest::HandlerFixture;
using uInterface::IArmyDetailsUnitViewer;

class UnitsViewerSeamsTest : public HandlerFixture {
protected:
    void TearDown() override {
        RemoveUnitsViewerSeams();
        ZRUnitsViewer::DestroyInstance();
        HandlerFixture::TearDown();
    }
};

TEST_F(UnitsViewerSeamsTest, TheCampaignInterfaceInstallsTheViewerAndTakesItAway) {
    EXPECT_EQ(IArmyDetailsUnitViewer::Get(), nullptr);
    EXPECT_EQ(dynamic_cast<CMANUnitsViewerSeams*>(&MANDetailsViewer::Get()), nullptr);
    Manager().Init();
    EXPECT_NE(dynamic_cast<CMANUnitsViewerSeams*>(&MANDetailsViewer::Get()), nullptr);
    EXPECT_NE(dynamic_cast<CMANUnitsViewerSeams*>(IArmyDetailsUnitViewer::Get()), nullptr);
    MANInterfaceManager::ReleaseInstance();
    EXPECT_EQ(IArmyDetailsUnitViewer::Get(), nullptr);
    EXPECT_EQ(dynamic_cast<CMANUnitsViewerSeams*>(&MANDetailsViewer::Get()), nullptr);
}

TEST_F(UnitsViewerSeamsTest, ABuildingWindowTurnsTheBuildingOnItsImage) {
    InstallUnitsViewerSeams();
    uInterface::Window3D* window = AddWindow("BuildingDetails");
    auto* image = new uInterface::Imagen3D(window, "RotatingBuilding", 1.0f, 1.0f);
    CMANBuildingDetailsWindow::SetPendingBuilding(4);
    CMANBuildingDetailsWindow::Show(nullptr);
    ZRUnitsViewer* viewer = ZRUnitsViewer::GetInstance();
    EXPECT_EQ(viewer->GetElement(), EViewerElement::Building);
    EXPECT_EQ(viewer->GetElementNumber(), 254);
    auto* element = dynamic_cast<uInterface::CRotatingElement*>(window->FindComponent("RotElem"));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetReference(), image);
    ASSERT_TRUE(viewer->GetTexture());
    EXPECT_EQ(image->GetTexture(), viewer->GetTexture().Get());
    // Another fill keeps the one element.
    CMANBuildingDetailsWindow::SetPendingBuilding(5);
    CMANBuildingDetailsWindow::Show(nullptr);
    EXPECT_EQ(viewer->GetElementNumber(), 255);
    int elements = 0;
    for (uInterface::Component* child : window->GetChildren()) elements += dynamic_cast<uInterface::CRotatingElement*>(child) != nullptr;
    EXPECT_EQ(elements, 1);
}

TEST_F(UnitsViewerSeamsTest, TheArmyListsUnitGoesOnItsImageAndItsReleaseMakesNothingAgain) {
    InstallUnitsViewerSeams();
    uInterface::Window3D* window = AddWindow("ArmyDetails");
    auto* image = new uInterface::Imagen3D(window, "RotatingUnit", 1.0f, 1.0f);
    IArmyDetailsUnitViewer* army = IArmyDetailsUnitViewer::Get();
    ASSERT_NE(army, nullptr);
    army->ShowUnit(105, 2, false, 23, image);
    ZRUnitsViewer* viewer = ZRUnitsViewer::GetInstance();
    EXPECT_EQ(viewer->GetElement(), EViewerElement::Unit);
    EXPECT_EQ(viewer->GetElementNumber(), 105);
    EXPECT_EQ(viewer->GetNation(), 2);
    EXPECT_EQ(viewer->GetUnitType(), 23);
    ASSERT_TRUE(viewer->GetTexture());
    EXPECT_EQ(image->GetTexture(), viewer->GetTexture().Get());
    army->Release();
    EXPECT_EQ(viewer->GetElement(), EViewerElement::None);
    ZRUnitsViewer::DestroyInstance();
    army->Release();
    army->Draw(100, 100, 0);
    EXPECT_FALSE(ZRUnitsViewer::IsCreated());
}

}  // namespace
