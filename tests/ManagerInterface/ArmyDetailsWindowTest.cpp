// The shipped army window read from its recipe and shown for an army of the player over the
// recording device and the fixed camera: the unit's name, its turning picture and the value panel
// lie inside the window beside the unit row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Comun/FixedDataManager.h"
#include "Manager/Interface/ArmyDetailsList.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANUnitDataManager.h"
#include "ShippedWindowSupport.h"

namespace armydetailswindowtest {

using uInterface::Component;
using uInterface::Window3D;

constexpr int kPlayer = 3;
constexpr int kTank = 302;
constexpr int kSlack = 4;  // pixels

using shippedwindow::Rect;

class ArmyDetailsWindowTest : public shippedwindow::ShippedWindowFixture {
protected:
    void SetUp() override {
        ShippedWindowFixture::SetUp();
        MakeFactions({kPlayer}, kPlayer);
        QueryWorld::UnitRecord(kTank, 1, 23);
        CFixedDataManager::GetInstancePtr()->GetUnitData(kTank)->idnacion = kPlayer;
        CMANUnitDataManager::GetInstancePtr()->CreateMANUnitFixedDataRecord(kTank);
        Manager().RegisterWindowVariables();
        window = LoadShippedWindow("Armies.txt", "ArmyDetails");
        ASSERT_NE(window, nullptr);
        int models[] = {kTank, kTank};
        army = CMANArmyManager::GetInstancePtr()->CreateArmy(kPlayer, -1, 2, models, nullptr, EMANArmyKind::Land);
        ASSERT_NE(army, nullptr);
        Manager().SetElementArmy("ArmyDetails", "AIRU_units", army->GetIdArmy());
        ASSERT_TRUE(ShowUntilOpen(*window));
    }

    Window3D* window = nullptr;
    std::shared_ptr<CMANArmy> army;
};

// Where the recipe puts them: inside the window's content, below the unit row (the name, the
// picture) or right of the picture (the value panel), none over the row itself.
TEST_F(ArmyDetailsWindowTest, TheNamePictureAndValuesLieInTheWindowWhereTheRecipePutsThem) {
    int wx = 0, wy = 0, ww = 0, wh = 0;
    window->GetScreenRect(&wx, &wy, &ww, &wh);
    ASSERT_GT(ww, 0);
    ASSERT_GT(wh, 0);
    Component* row = window->FindComponent("AIRU_units");
    ASSERT_NE(row, nullptr);
    ASSERT_FALSE(static_cast<uInterface::CArmyUnitList_AIRU*>(row)->GetUnitItems().empty());
    const Rect units = ScreenBox(*static_cast<uInterface::CArmyUnitList_AIRU*>(row)->GetUnitItems().front());
    Component* picture = window->FindComponent("RotatingUnit");
    ASSERT_NE(picture, nullptr);
    const Rect image = ScreenBox(*picture);
    struct Case {
        const char* name;
        bool belowRow;       // starts under the unit row
        bool rightOfPicture;  // starts right of the picture
    };
    const Case cases[] = {{"UnitName", true, false}, {"RotatingUnit", true, false}, {"quadfeatures", true, true},
                          {"AIRU_UnitFeaturesList", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Component* element = window->FindComponent(c.name);
        ASSERT_NE(element, nullptr);
        int px = 0, py = 0;
        PixelOf(element->GetPosition3D(), &px, &py);
        // The content rectangle starts a few pixels inside the frame's margin the recipe counts from.
        EXPECT_GE(px, wx - kSlack);
        EXPECT_GE(py, wy - kSlack);
        EXPECT_LT(px, wx + ww);
        EXPECT_LT(py, wy + wh);
        if (c.belowRow) {
            EXPECT_GE(py, units.y1);
        }
        if (c.rightOfPicture) {
            EXPECT_GE(px, image.x1);
        }
    }
    const Rect panel = ScreenBox(*window->FindComponent("quadfeatures"));
    EXPECT_LE(panel.x1, wx + ww);
    EXPECT_LE(panel.y1, wy + wh);
    EXPECT_LE(image.x1, wx + ww);
    EXPECT_LE(image.y1, wy + wh);
}

}  // namespace armydetailswindowtest
