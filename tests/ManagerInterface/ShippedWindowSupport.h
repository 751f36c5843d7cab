// The campaign windows as the game ships them: a recipe of data/Recipes/Windows turned into its
// window files in the test's folder, and, for the tests that show one over the recording device
// and the fixed camera, the window opened to its end and the screen boxes of its elements.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Comun/LoosePath.h"
#include "HandlerTestSupport.h"
#include "TestSupport.h"
#include "tools/WindowGen/WindowRecipe.h"

namespace shippedwindow {

// "Tables/Windows/<name>.xml" for every window the recipe file makes, or for the one named.
inline void WriteRecipeWindows(const char* recipeFile, const char* only = nullptr) {
    const std::string recipe =
        testsupport::ReadFile(std::filesystem::path(ZRHAB_SOURCE_DIR) / "data/Recipes/Windows" / recipeFile);
    windowgen::Recipe parsed;
    std::string error;
    ASSERT_TRUE(windowgen::ParseRecipe(recipe, recipeFile, &parsed, &error)) << error;
    std::vector<windowgen::WindowFile> files;
    ASSERT_TRUE(windowgen::EmitWindows(parsed, &files, &error)) << error;
    std::filesystem::create_directories("Tables/Windows");
    for (const windowgen::WindowFile& file : files)
        if (!only || file.name == only) testsupport::WriteFile("Tables/Windows/" + file.name + ".xml", file.xml);
    ClearLoosePathCache();
}

// A screen rectangle in pixels.
struct Rect {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -(1 << 30), y1 = -(1 << 30);
    bool Contains(const Rect& r) const { return r.x0 >= x0 && r.x1 <= x1 && r.y0 >= y0 && r.y1 <= y1; }
    int CentreX() const { return (x0 + x1) / 2; }
    int CentreY() const { return (y0 + y1) / 2; }
};

class ShippedWindowFixture : public handlertest::HandlerFixture {
protected:
    // Loads the window the recipe file makes under that name; null when it makes none.
    uInterface::Window3D* LoadShippedWindow(const char* recipeFile, const char* name) {
        WriteRecipeWindows(recipeFile, name);
        Manager().LoadWindow(name);
        return Manager().FindWindow(name);
    }
    // Shows the window and lets its opening run to its end; false when it cannot be shown.
    bool ShowUntilOpen(uInterface::Window3D& window) {
        if (!Manager().VisualizeWindow(window.GetName(), false)) return false;
        for (int i = 0; i < 40 && window.GetState() != uInterface::WINDOW_STATE_OPEN; ++i) {
            uitest::g_fakeTime += 100;
            window.Update();
        }
        return true;
    }
    // The component's bounding box on the screen.
    Rect ScreenBox(uInterface::Component& component) {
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
};

}  // namespace shippedwindow
