// The shipped army window read from its recipe and shown for an army of the player over the
// recording device and the fixed camera: the unit's name, its turning picture and the value panel
// lie inside the window beside the unit row.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Comun/FixedDataManager.h"
#include "Comun/LoosePath.h"
#include "HandlerTestSupport.h"
#include "Manager/Interface/ArmyDetailsList.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANUnitDataManager.h"
#include "TestSupport.h"
#include "tools/WindowGen/WindowRecipe.h"

namespace armydetailswindowtest {

using uInterface::Component;
using uInterface::Window3D;

constexpr int kPlayer = 3;
constexpr int kTank = 302;
constexpr int kSlack = 4;  // pixels

struct Rect {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -(1 << 30), y1 = -(1 << 30);
};

class ArmyDetailsWindowTest : public handlertest::HandlerFixture {
protected:
    void SetUp() override {
        HandlerFixture::SetUp();
        MakeFactions({kPlayer}, kPlayer);
        QueryWorld::UnitRecord(kTank, 1, 23);
        CFixedDataManager::GetInstancePtr()->GetUnitData(kTank)->idnacion = kPlayer;
        CMANUnitDataManager::GetInstancePtr()->CreateMANUnitFixedDataRecord(kTank);
        Manager().RegisterWindowVariables();
        WriteShippedWindow();
        Manager().LoadWindow("ArmyDetails");
        window = Manager().FindWindow("ArmyDetails");
        ASSERT_NE(window, nullptr);
        int models[] = {kTank, kTank};
        army = CMANArmyManager::GetInstancePtr()->CreateArmy(kPlayer, -1, 2, models, nullptr, EMANArmyKind::Land);
        ASSERT_NE(army, nullptr);
        Manager().SetElementArmy("ArmyDetails", "AIRU_units", army->GetIdArmy());
        ASSERT_TRUE(Manager().VisualizeWindow("ArmyDetails", false));
        for (int i = 0; i < 40 && window->GetState() != uInterface::WINDOW_STATE_OPEN; ++i) {
            uitest::g_fakeTime += 100;
            window->Update();
        }
    }

    static void WriteShippedWindow() {
        const std::string recipe = testsupport::ReadFile(std::filesystem::path(ZRHAB_SOURCE_DIR) / "data/Recipes/Windows/Armies.txt");
        windowgen::Recipe parsed;
        std::string error;
        ASSERT_TRUE(windowgen::ParseRecipe(recipe, "Armies.txt", &parsed, &error)) << error;
        std::vector<windowgen::WindowFile> files;
        ASSERT_TRUE(windowgen::EmitWindows(parsed, &files, &error)) << error;
        std::filesystem::create_directories("Tables/Windows");
        for (const windowgen::WindowFile& file : files)
            if (file.name == "ArmyDetails") testsupport::WriteFile("Tables/Windows/ArmyDetails.xml", file.xml);
        ClearLoosePathCache();
    }

    Rect ScreenBox(Component& component) {
        component.UpdateBoundingBox();
        Rect r;
        for (const vector3<float>& corner : component.GetBoundingBox().corner) {
            int px = 0, py = 0;
            PixelOf(corner, &px, &py);
            r.x0 = std::min(r.x0, px);
            r.y0 = std::min(r.y0, py);
            r.x1 = std::max(r.x1, px);
            r.y1 = std::max(r.y1, py);
        }
        return r;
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
