/*
 * Checks the video settings pages end to end: what is shown on opening, how rows react to the
 * mouse, and what reaches memory and the configuration file. A typical test writes a
 * configuration, reads it into the shared Config(), opens a page so that its widgets fill from it,
 * changes widgets directly or by simulated mouse frames, and applies. The results are then
 * compared in three places: the widgets, Config() and the text of the file. The order matters,
 * because values must be in Config() before a page opens, and under the custom preset a later
 * Populate keeps the widgets as they are.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"
#include "Menus/Framework/MenuButton.h"
#include "Menus/Framework/MenuCheckbox.h"
#include "Menus/Framework/MenuComboBox.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuElementBox.h"
#include "Menus/Framework/MenuScroll.h"
#include "Menus/Framework/MenuTitle.h"
#include "Menus/Settings/SettingsTestSupport.h"
#include "Menus/Settings/SettingsVideoPages.h"

namespace {

using namespace GameMenu;

// These groups list the keys a page may change in the file. They mostly serve as upper bounds
// through Within, so a page may write fewer; the camera test compares for equality.
const std::set<std::string> kCameraKeys = {"FAR_PLANE", "FAR_PLANE_OBJECTS"};
const std::set<std::string> kCampaignKeys = {"RENDER_COASTS", "RENDER_RAW_MATERIALS", "RENDER_MANAGER_TREES",
                                             "RENDER_MGR_SHADOWS"};
const std::set<std::string> kEffectsKeys = {"RENDER_ENVIRONMENT", "RENDER_SHOOTTRACES", "RENDER_VEHICLE_TRACES",
                                            "RENDER_DUST", "VISUAL_EFFECTS_QUALITY"};
// Thirteen keys for eleven rows: the reflection and refraction keys have no row of their own and
// follow from the water list.
const std::set<std::string> kEnvironmentKeys = {
    "RENDER_DETAIL_TEXTURES", "RENDER_HIERBA",      "RENDER_WATER_QUALITY", "RENDER_WATER_REFLECTIONS",
    "RENDER_WATER_REFRACTIONS", "RENDER_EXTERIORES", "RENDER_OBJETOS_EXTERIORES", "RENDER_CLOUDS",
    "RENDER_ATMOSPHERICS",    "RENDER_WIND",        "RENDER_SHADOWMAPS",    "RENDER_TREES",
    "GROUND_HOLES_QUALITY"};
// LOAD_DEST_BUILDINGS belongs to the group although the page has no row for it; the level of
// detail test checks that its value survives an apply.
const std::set<std::string> kModelsKeys = {"LOAD_INFANTRY_EXTRAS", "LOAD_PHYSIC_ELEMENTS", "LOAD_DEST_BUILDINGS",
                                           "RENDER_DEAD_SOLDIERS", "LOAD_DEST_VEHICLES",   "LEVEL_OF_DETAIL",
                                           "MODEL_QUALITY"};
// Five keys for four rows, since the filtering list stands for both TEXTURE_FILTERING and
// ANISOTROPICO.
const std::set<std::string> kTexturesKeys = {"ENABLE_NORMAL_MAPPING", "TEXTURE_QUALITY", "TEXTURE_FILTERING",
                                             "SPECULAR_MAPPING", "ANISOTROPICO"};

// True when no key falls outside the group. An empty set passes too, so a test that needs proof of
// a write must also check that something changed.
bool Within(const std::set<std::string>& keys, const std::set<std::string>& group) {
    for (const std::string& key : keys)
        if (!group.count(key)) return false;
    return true;
}

// Shared ground for the tests: the six detail pages added to one screen set, four preset files
// beside the configuration, and helpers that edit the configuration and play the mouse. Each test
// starts with pages that have not been opened yet.
class SettingsVideoPagesTest : public settingstest::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        camera = pages.Add(new CMenuSettingsVideoCamera(&pages));
        campaign = pages.Add(new CMenuSettingsVideoCampaign(&pages));
        effects = pages.Add(new CMenuSettingsVideoEffects(&pages));
        environment = pages.Add(new CMenuSettingsVideoEnviron(&pages));
        models = pages.Add(new CMenuSettingsVideoModels(&pages));
        textures = pages.Add(new CMenuSettingsVideoTxtr(&pages));
        // The presets beside the file: the defaults, each with its own far plane.
        const std::pair<const char*, int> presets[] = {
            {"VideoHigh.ini", 4100}, {"VideoMedium.ini", 3200}, {"VideoLow.ini", 2120}, {"VideoUltraHigh.ini", 5000}};
        // The far plane is what tells the presets apart in a test. On the camera slider 4100,
        // 3200, 2120 and 5000 stand at positions 19, 14, 8 and 24.
        for (const auto& [file, farPlane] : presets)
            testsupport::WriteFile(dir.Path() / file, WithValues(Defaults(), {{"FAR_PLANE", farPlane}}));
        // Fixes the maximum at 16 so the filtering list does not depend on the machine's graphics
        // device. A test that wants another maximum must set it before it opens the textures page.
        if (C_Video* video = C_Video::PeekInstance()) video->SetMaxAnisotropyForTesting(16);
    }
    void TearDown() override {
        // The anisotropy override and the texture level drop are not members of the fixture, so
        // they would carry over into the next test if they were not put back here.
        if (C_Video* video = C_Video::PeekInstance()) video->SetMaxAnisotropyForTesting(-1);
        SetTextureLevelDrop(0);
        SettingsTest::TearDown();
    }

    // The text with each key's value replaced on its own line.
    static std::string WithValues(std::string text, const std::map<std::string, int>& values) {
        // A key is matched with its equals sign and at the start of a line. Thus FAR_PLANE does
        // not hit FAR_PLANE_OBJECTS, and a key that merely ends in the same letters is passed
        // over.
        for (const auto& [key, value] : values) {
            const std::string head = key + "=";
            std::size_t at = 0;
            // The first line has no newline before it, so it is tested apart from the search
            // below.
            if (text.compare(0, head.size(), head) != 0) {
                const std::size_t line = text.find("\n" + head);
                at = line == std::string::npos ? text.size() : line + 1;
            }
            // A position at the end of the text stands for a key that was not found. The failure
            // is recorded and the remaining keys are still replaced.
            if (at >= text.size()) {
                ADD_FAILURE() << "no line for " << key;
                continue;
            }
            // The line ending stays in place, be it one character or two. On a last line without
            // an ending the search gives npos, and replace then stops at the end of the text.
            const std::size_t end = text.find_first_of("\r\n", at);
            text.replace(at, end - at, head + std::to_string(value));
        }
        return text;
    }
    // The configuration file of the defaults with these values, read into the configuration.
    void UseConfig(const std::map<std::string, int>& values) {
        // Keys not named in the map keep their defaults. The assertion below ends this helper
        // alone, so a failed read marks the test as failed but the test body goes on.
        WriteConfig(WithValues(Defaults(), values));
        ASSERT_TRUE(Config().Ini());
    }
    // Makes the page the current screen and hands it back with its own type. A refused change is
    // recorded as a failure without stopping the test.
    template <class Page>
    Page* Open(Page* page) {
        EXPECT_TRUE(pages.ChangeScreen(page->GetName()));
        return page;
    }

    // Where a row's label starts (the row's corner).
    static std::pair<float, float> RowCorner(IScreen* page, Element* widget) {
        // A row is an element box that ties a caption to a field, so the box is found by its field
        // and the corner is read from the caption's left piece. A caption that is not a title ends
        // the search and reports the same failure as a missing row.
        for (Element* element : page->GetElements()) {
            auto* box = dynamic_cast<CMenuElementBox*>(element);
            if (!box || box->GetField() != widget) continue;
            auto* label = dynamic_cast<CMenuTitle*>(box->GetCaption());
            if (!label) break;
            return {label->GetLeftPiece().GetX(), label->GetLeftPiece().GetY()};
        }
        ADD_FAILURE() << "no row holds the widget";
        return {-1.0f, -1.0f};
    }
    // Position in the page's element list, where later elements are drawn over earlier ones; -1
    // when the page does not hold the element.
    static int IndexOf(IScreen* page, Element* element) {
        const auto& elements = page->GetElements();
        for (std::size_t i = 0; i < elements.size(); ++i)
            if (elements[i] == element) return int(i);
        return -1;
    }

    // Pixels of a slider's track: its left end, its right end and its middle row.
    static int TrackLeft(const CMenuScroll* s) { return s->GetTrack().GetPixelX() + 1; }
    // Both ends lie one pixel inside the track. A track of 100 pixels starting at 10 covers 10 to
    // 109, and the helpers give 11 and 108.
    static int TrackRight(const CMenuScroll* s) {
        return s->GetTrack().GetPixelX() + s->GetTrack().GetPixelWidth() - 2;
    }
    static int TrackRow(const CMenuScroll* s) {
        return s->GetTrack().GetPixelY() + s->GetTrack().GetPixelHeight() / 2;
    }
    // Presses on the thumb, drags it to toX and lets go: three frames.
    void Drag(const CMenuScroll* s, int toX) {
        // The row is read once, before the press, so the whole drag stays on one horizontal line.
        const int y = TrackRow(s);
        PressAt(s->GetThumb().GetPixelX() + s->GetThumb().GetPixelWidth() / 2, y);
        Frame();
        MouseAt(toX, y);
        Frame();

        // The held state is cleared before the closing click, so the third frame sees the button
        // let go at the target. Afterwards the pointer is parked in the corner, away from the
        // slider.
        GameMenu::GetMenuMouse().leftHeld = false;
        ClickAt(toX, y);
        Frame();
        MouseAt(0, 0);
    }
    // Clicks the middle of a sprite and runs the one frame in which the page handles it, then
    // parks the pointer so later frames do not find it over the widget.
    void ClickOn(const C_Sprite2D& sprite) {
        ClickAt(sprite.GetPixelX() + sprite.GetPixelWidth() / 2, sprite.GetPixelY() + sprite.GetPixelHeight() / 2);
        Frame();
        MouseAt(0, 0);
    }

    // Set in SetUp from what pages.Add returns; TearDown does not delete them.
    CMenuSettingsVideoCamera* camera = nullptr;
    CMenuSettingsVideoCampaign* campaign = nullptr;
    CMenuSettingsVideoEffects* effects = nullptr;
    CMenuSettingsVideoEnviron* environment = nullptr;
    CMenuSettingsVideoModels* models = nullptr;
    CMenuSettingsVideoTxtr* textures = nullptr;
};

TEST_F(SettingsVideoPagesTest, EveryPageLaysItsRowsOutInItsColumns) {
    // Rows are spaced in fractions of the screen height: about 0.0542 on most pages and 0.0875 on
    // the camera page. The fourth row of a column therefore starts near 0.41 + 3 * 0.0542 =
    // 0.5725.
    const float step = 0.041666668f * 1.3f;
    const float cameraStep = 0.041666668f * 2.1f;
    struct Case {
        CMenuSettingsVideoDetail* page;
        // Rows and tabs are fetched through functions because the table is filled before any page
        // is opened; the getters run after Open, when the widgets are there.
        std::function<std::vector<Element*>()> rows;
        std::vector<std::pair<float, float>> corners;
        std::function<CMenuButton*()> ownTab;
    };
    const float x1 = 0.19f, x2 = 0.53f, x3 = 0.77f, y0 = 0.41f;
    const std::vector<Case> cases = {
        {camera, [&] { return std::vector<Element*>{camera->GetFarPlaneScroll(), camera->GetFarPlaneObjectsScroll()}; },
         {{x1, y0}, {x1, y0 + cameraStep}}, [&] { return camera->GetTab(0); }},
        {campaign,
         [&] {
             return std::vector<Element*>{campaign->GetCoastsBox(), campaign->GetRawMaterialsBox(),
                                          campaign->GetMapTreesBox(), campaign->GetMapShadowsBox()};
         },
         {{x1, y0}, {x1, y0 + step}, {x1, y0 + 2 * step}, {x1, y0 + 3 * step}}, [&] { return campaign->GetTab(1); }},
        {effects,
         [&] {
             return std::vector<Element*>{effects->GetEffectsQualityCombo(), effects->GetShotTracesBox(),
                                          effects->GetVehicleTracesBox(), effects->GetDustBox(),
                                          effects->GetEnvironmentBox()};
         },
         {{x1, y0}, {x2, y0}, {x2, y0 + step}, {x3, y0}, {x3, y0 + step}}, [&] { return effects->GetTab(2); }},
        {environment,
         [&] {
             CMenuSettingsVideoEnviron* e = environment;
             return std::vector<Element*>{e->GetTreesCombo(),     e->GetGrassCombo(),        e->GetGroundHolesCombo(),
                                          e->GetWaterCombo(),     e->GetShadowMapsBox(),     e->GetDetailTexturesBox(),
                                          e->GetExteriorsBox(),   e->GetExteriorObjectsBox(), e->GetCloudsBox(),
                                          e->GetAtmosphericsBox(), e->GetWindBox()};
         },
         {{x1, y0}, {x1, y0 + step}, {x1, y0 + 2 * step}, {x1, y0 + 3 * step}, {x2, y0}, {x2, y0 + step},
          {x2, y0 + 2 * step}, {x2, y0 + 3 * step}, {x3, y0}, {x3, y0 + step}, {x3, y0 + 2 * step}},
         [&] { return environment->GetTab(3); }},
        {models,
         [&] {
             CMenuSettingsVideoModels* m = models;
             return std::vector<Element*>{m->GetModelQualityCombo(), m->GetInfantryExtrasBox(),
                                          m->GetDestroyedVehiclesBox(), m->GetDeadSoldiersBox(),
                                          m->GetPhysicElementsBox(), m->GetLevelOfDetailScroll()};
         },
         {{x1, y0}, {x2, y0}, {x2, y0 + step}, {x2, y0 + 2 * step}, {x2, y0 + 3 * step}, {x3, y0}},
         [&] { return models->GetTab(4); }},
        {textures,
         [&] {
             CMenuSettingsVideoTxtr* t = textures;
             return std::vector<Element*>{t->GetTextureQualityCombo(), t->GetFilteringCombo(), t->GetNormalMappingBox(),
                                          t->GetSpecularMappingBox()};
         },
         {{x1, y0}, {x1, y0 + step}, {x2, y0}, {x2, y0 + step}}, [&] { return textures->GetTab(6); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page->GetName());
        Open(c.page);
        const std::vector<Element*> rows = c.rows();
        // Must stop the test on a mismatch, since the loop below indexes the corners by the row
        // number.
        ASSERT_EQ(rows.size(), c.corners.size());
        // The frame's sixteen and three a row.
        EXPECT_EQ(c.page->GetElements().size(), 16u + 3u * rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            ASSERT_NE(rows[i], nullptr);
            const auto [x, y] = RowCorner(c.page, rows[i]);
            // The tolerance is one and a half pixels of a 1024 by 768 screen, which allows for
            // corners that were rounded to whole pixels.
            EXPECT_NEAR(x, c.corners[i].first, 1.5f / 1024) << "row " << i + 1;
            EXPECT_NEAR(y, c.corners[i].second, 1.5f / 768) << "row " << i + 1;
        }
        // The page's own tab shows as chosen, the preset list is drawn last.
        EXPECT_FALSE(c.ownTab()->IsEnabled());
        EXPECT_EQ(c.page->GetElements().back(), c.page->GetPresetCombo());
        EXPECT_FALSE(c.page->GetApplyButton()->IsEnabled());
    }
}

TEST_F(SettingsVideoPagesTest, EveryFarPlanePositionRoundTripsInSinglePrecision) {
    for (int p = 0; p <= CMenuSettingsVideoCamera::kSliderMaximum; ++p) {
        const float distance = CMenuSettingsVideoCamera::DistanceOfPosition(p);
        // Comparing floats exactly is right here: each distance is a whole number no larger than a
        // few thousand, which single precision holds without rounding.
        EXPECT_EQ(distance, 680.0f + 180.0f * float(p));
        EXPECT_EQ(CMenuSettingsVideoCamera::PositionOfDistance(distance), p) << distance;
    }
    // Off the scale the slider clamps; the conversion stays defined.
    const struct {
        float distance;
        int position;
    } cases[] = {{4000.0f, 18}, {500.0f, 0}, {100.0f, 0}, {-1e9f, 0}, {679.0f, 0},
                 {5000.0f, 24}, {1e30f, 25}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases) EXPECT_EQ(CMenuSettingsVideoCamera::PositionOfDistance(c.distance), c.position) << c.distance;
}

TEST_F(SettingsVideoPagesTest, CameraShowsTheScaleAndWritesItBack) {
    // Neither distance lies on a slider step: 4000 falls between 3920 and 4100, and 2500 between
    // 2480 and 2660.
    UseConfig({{"CALIDAD_GRAFICA_GENERAL", 0}, {"FAR_PLANE", 4000}, {"FAR_PLANE_OBJECTS", 2500}});
    Open(camera);
    EXPECT_EQ(camera->GetFarPlaneScroll()->GetPosition(), 18);
    EXPECT_EQ(camera->GetFarPlaneObjectsScroll()->GetPosition(), 10);
    const std::string before = ReadConfig();
    // Applying without touching a slider still writes the distance of the position shown, so 4000
    // becomes 3920 and 2500 becomes 2480. Both keys therefore count as changed.
    camera->ApplyChanges();
    EXPECT_EQ(FileKey("FAR_PLANE"), 3920);
    EXPECT_EQ(FileKey("FAR_PLANE_OBJECTS"), 2480);
    EXPECT_EQ(Config().FAR_PLANE, 3920.0f);
    EXPECT_EQ(ChangedKeys(before, ReadConfig()), kCameraKeys);

    // Objects beyond the far plane show at the far plane's position; 5000 is the last position.
    UseConfig({{"CALIDAD_GRAFICA_GENERAL", 1}, {"FAR_PLANE", 2000}, {"FAR_PLANE_OBJECTS", 5000}});
    // The distances are set again in memory so that Populate works from these numbers, whatever
    // reading a file that names a preset has put there. The preset must not be custom here, or
    // Populate would leave the sliders alone.
    Config().FAR_PLANE = 2000.0f;
    Config().FAR_PLANE_OBJECTS = 5000.0f;
    camera->Populate();
    EXPECT_EQ(camera->GetFarPlaneScroll()->GetPosition(), 7);
    // By itself 5000 would stand at 24; the far plane's 2000 gives (2000 - 680) / 180, a little
    // over 7, and holds the objects slider there.
    EXPECT_EQ(camera->GetFarPlaneObjectsScroll()->GetPosition(), 7);
    Config().FAR_PLANE = 5000.0f;
    camera->Populate();
    EXPECT_EQ(camera->GetFarPlaneScroll()->GetPosition(), 24);
}

TEST_F(SettingsVideoPagesTest, TheObjectsSliderFollowsTheFarSliderDown) {
    UseConfig({{"CALIDAD_GRAFICA_GENERAL", 0}, {"FAR_PLANE", 4000}, {"FAR_PLANE_OBJECTS", 2500}});
    Open(camera);
    CMenuScroll* far = camera->GetFarPlaneScroll();
    CMenuScroll* objects = camera->GetFarPlaneObjectsScroll();
    ASSERT_EQ(far->GetPosition(), 18);
    ASSERT_EQ(objects->GetPosition(), 10);

    // Down below the objects slider: it comes along at once.
    Drag(far, TrackLeft(far));
    // A bound and not an exact zero, because the drag ends one pixel inside the track and the
    // rounding may give the next position.
    EXPECT_LE(far->GetPosition(), 1);
    EXPECT_EQ(objects->GetPosition(), far->GetPosition());
    // The objects slider stops at the far slider.
    Drag(far, (TrackLeft(far) + TrackRight(far)) / 2);
    const int middle = far->GetPosition();
    // Makes sure the far slider stopped well above the objects slider, which was pulled down to 1
    // or less. Otherwise the stop checked next could be met without any move.
    EXPECT_GT(middle, 5);
    Drag(objects, TrackRight(objects));
    EXPECT_EQ(objects->GetPosition(), middle);
    // Raising the far slider leaves the objects slider where it is, free to go higher.
    Drag(far, TrackRight(far));
    EXPECT_EQ(far->GetPosition(), CMenuSettingsVideoCamera::kSliderMaximum);
    EXPECT_EQ(objects->GetPosition(), middle);
    Drag(objects, TrackRight(objects));
    EXPECT_EQ(objects->GetPosition(), CMenuSettingsVideoCamera::kSliderMaximum);

    // The moves made the settings custom and Apply available.
    Frame();
    EXPECT_EQ(Config().CALIDAD_GRAFICA_GENERAL, 0);
    EXPECT_TRUE(camera->GetApplyButton()->IsEnabled());
}

TEST_F(SettingsVideoPagesTest, AnyDetailChangeTurnsEveryBuiltPageToCustom) {
    UseConfig({{"CALIDAD_GRAFICA_GENERAL", 1}});
    // Opening both pages builds their widgets. The camera page is then off screen but must still
    // follow the change made on the environment page.
    Open(camera);
    Open(environment);
    ASSERT_EQ(Config().CALIDAD_GRAFICA_GENERAL, 1);
    EXPECT_EQ(environment->GetPresetCombo()->GetSelectedIndex(), 1);
    EXPECT_EQ(camera->GetPresetCombo()->GetSelectedIndex(), 1);
    const std::string before = ReadConfig();
    // A frame without input shows that opening alone does not enable Apply, so the click below is
    // what does.
    Frame();
    EXPECT_FALSE(environment->GetApplyButton()->IsEnabled());

    CMenuCheckbox* wind = environment->GetWindBox();
    const bool wasChecked = wind->IsChecked();
    ClickOn(wind->GetSprite());
    EXPECT_NE(wind->IsChecked(), wasChecked);
    // The stored preset and the list use different numbers: custom is 0 in the configuration but
    // kCustomItem in the list.
    EXPECT_EQ(Config().CALIDAD_GRAFICA_GENERAL, 0);
    EXPECT_EQ(environment->GetPresetCombo()->GetSelectedIndex(), CMenuSettingsVideo::kCustomItem);
    EXPECT_EQ(camera->GetPresetCombo()->GetSelectedIndex(), CMenuSettingsVideo::kCustomItem);
    EXPECT_TRUE(environment->GetApplyButton()->IsEnabled());
    EXPECT_TRUE(camera->GetApplyButton()->IsEnabled());
    // The player's change stays; nothing is written before Apply.
    EXPECT_NE(wind->IsChecked(), wasChecked);
    EXPECT_EQ(ReadConfig(), before);
}

TEST_F(SettingsVideoPagesTest, EnvironmentDerivesTheWaterAndTreeFlags) {
    UseConfig({{"CALIDAD_GRAFICA_GENERAL", 0}});
    Open(environment);
    const struct {
        int water, trees;
        bool reflections, refractions, firstTree, secondTree;
    } cases[] = {
        {0, 1, true, true, true, true},   {1, 2, true, true, true, false}, {2, 3, true, false, false, false},
        {3, 0, false, false, false, false}, {2, 2, true, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "water " << c.water << " trees " << c.trees);
        // Taken anew for each case, so the comparison covers this apply and not the ones before
        // it.
        const std::string before = ReadConfig();
        environment->GetWaterCombo()->SetSelectedIndex(c.water);
        environment->GetTreesCombo()->SetSelectedIndex(c.trees);
        environment->ApplyChanges();
        EXPECT_EQ(Config().RENDER_WATER_QUALITY, c.water + 1);
        EXPECT_EQ(Config().waterReflections, c.reflections);
        EXPECT_EQ(Config().waterRefractions, c.refractions);
        EXPECT_EQ(Config().treesSwitchA, c.firstTree);
        EXPECT_EQ(Config().treesSwitchB, c.secondTree);
        EXPECT_EQ(FileKey("RENDER_WATER_QUALITY"), c.water + 1);
        EXPECT_EQ(FileKey("RENDER_WATER_REFLECTIONS"), c.reflections ? 1 : 0);
        EXPECT_EQ(FileKey("RENDER_WATER_REFRACTIONS"), c.refractions ? 1 : 0);
        EXPECT_EQ(FileKey("RENDER_TREES"), c.trees);
        EXPECT_TRUE(Within(ChangedKeys(before, ReadConfig()), kEnvironmentKeys));
        // Read back, the file gives the same flags.
        ASSERT_TRUE(Config().Ini());
        EXPECT_EQ(Config().waterReflections, c.reflections);
        EXPECT_EQ(Config().waterRefractions, c.refractions);
        // RENDER_TREES is the one tree key in this page's group, so both switches have to be
        // derived from it again on reading.
        EXPECT_EQ(Config().treesSwitchA, c.firstTree);
        EXPECT_EQ(Config().treesSwitchB, c.secondTree);
    }
}

TEST_F(SettingsVideoPagesTest, EnvironmentListsShowTheirValues) {
    UseConfig({{"CALIDAD_GRAFICA_GENERAL", 0},
               {"RENDER_TREES", 3},
               {"RENDER_HIERBA", 0},
               {"GROUND_HOLES_QUALITY", 1},
               {"RENDER_WATER_QUALITY", 4}});
    Open(environment);
    EXPECT_EQ(environment->GetTreesCombo()->GetSelectedIndex(), 3);
    EXPECT_EQ(environment->GetGrassCombo()->GetSelectedIndex(), 0);
    // Trees and grass are stored by item number, while ground holes and water count from one: a
    // stored 1 shows item 0, and a stored 4 shows item 3.
    EXPECT_EQ(environment->GetGroundHolesCombo()->GetSelectedIndex(), 0);
    EXPECT_EQ(environment->GetWaterCombo()->GetSelectedIndex(), 3);
    // The three lists go last (drawn over the rows below, offered the mouse first); the water list
    // keeps its place.
    const auto& elements = environment->GetElements();
    const std::size_t n = elements.size();
    // The last place, n - 1, belongs to the preset list. Before it the lists stand in reverse of
    // their order on screen, so that a list higher up lies over the one below it when open.
    EXPECT_EQ(elements[n - 4], environment->GetGroundHolesCombo());
    EXPECT_EQ(elements[n - 3], environment->GetGrassCombo());
    EXPECT_EQ(elements[n - 2], environment->GetTreesCombo());
    EXPECT_LT(IndexOf(environment, environment->GetWaterCombo()), int(n) - 4);
}

TEST_F(SettingsVideoPagesTest, AnOpenTreesListTakesTheClickBeforeTheRowsUnderIt) {
    UseConfig({{"CALIDAD_GRAFICA_GENERAL", 0}, {"RENDER_TREES", 2}});
    Open(environment);
    CMenuComboBox* trees = environment->GetTreesCombo();
    // Sprite 0 is the closed box that opens the list; the items follow it, so sprite 4 is item 3.
    ClickOn(trees->GetSprite(0));
    ASSERT_TRUE(trees->IsOpen());
    // The last row lies over the grass row: the list gets it.
    const bool grassOpen = environment->GetGrassCombo()->IsOpen();
    ClickOn(trees->GetSprite(4));
    EXPECT_FALSE(trees->IsOpen());
    EXPECT_EQ(trees->GetSelectedIndex(), 3);
    EXPECT_EQ(environment->GetGrassCombo()->IsOpen(), grassOpen);
    Frame();
    EXPECT_EQ(Config().CALIDAD_GRAFICA_GENERAL, 0);
    EXPECT_TRUE(environment->GetApplyButton()->IsEnabled());
}

TEST_F(SettingsVideoPagesTest, EffectsQualityPicksItsItemAndIgnoresOthers) {
    UseConfig({{"CALIDAD_GRAFICA_GENERAL", 0}, {"VISUAL_EFFECTS_QUALITY", 2}});
    Open(effects);
    CMenuComboBox* quality = effects->GetEffectsQualityCombo();
    EXPECT_EQ(quality->GetSelectedIndex(), 2);
    // Order matters: 4 and -1 name no item and must leave the 3 chosen just before them. The last
    // case leaves item 1 selected for the apply below.
    const struct {
        int value, item;
    } cases[] = {{0, 0}, {3, 3}, {4, 3}, {-1, 3}, {1, 1}};
    for (const auto& c : cases) {
        // A preset in memory makes Populate read the widgets again.
        Config().CALIDAD_GRAFICA_GENERAL = 1;
        Config().VISUAL_EFFECTS_QUALITY = c.value;
        effects->Populate();
        EXPECT_EQ(quality->GetSelectedIndex(), c.item) << c.value;
    }
    const std::string before = ReadConfig();
    effects->GetDustBox()->Toggle();
    effects->ApplyChanges();
    EXPECT_EQ(FileKey("VISUAL_EFFECTS_QUALITY"), 1);
    // The file still held quality 2, so writing the selected 1 counts as a change beside the dust
    // box. The preset set to 1 in memory is not written by ApplyChanges.
    EXPECT_EQ(ChangedKeys(before, ReadConfig()), (std::set<std::string>{"RENDER_DUST", "VISUAL_EFFECTS_QUALITY"}));
}

TEST_F(SettingsVideoPagesTest, ModelsLevelOfDetailStepsByFourAndTheBuildingsKeyStays) {
    UseConfig({{"CALIDAD_GRAFICA_GENERAL", 0}, {"LEVEL_OF_DETAIL", 50}, {"LOAD_DEST_BUILDINGS", 0}, {"MODEL_QUALITY", 3}});
    Open(models);
    // A position is worth four: 50 / 4 shows as 12, and applying writes back 12 * 4 = 48. Model
    // quality counts from one, so 3 shows item 2 and comes back as 3 unchanged.
    EXPECT_EQ(models->GetLevelOfDetailScroll()->GetPosition(), 12);
    EXPECT_EQ(models->GetModelQualityCombo()->GetSelectedIndex(), 2);
    const std::string before = ReadConfig();
    models->ApplyChanges();
    EXPECT_EQ(FileKey("LEVEL_OF_DETAIL"), 48);
    EXPECT_EQ(FileKey("LOAD_DEST_BUILDINGS"), 0);
    EXPECT_EQ(FileKey("MODEL_QUALITY"), 3);
    EXPECT_FALSE(Config().LOAD_DEST_BUILDINGS);
    EXPECT_EQ(ChangedKeys(before, ReadConfig()), (std::set<std::string>{"LEVEL_OF_DETAIL"}));

    Config().CALIDAD_GRAFICA_GENERAL = 1;
    Config().LEVEL_OF_DETAIL = 100;
    models->Populate();
    EXPECT_EQ(models->GetLevelOfDetailScroll()->GetPosition(), CMenuSettingsVideoModels::kDetailMaximum);
}

TEST_F(SettingsVideoPagesTest, FilteringListFollowsTheDevicesAnisotropy) {
    // The items are made from these texts, so they are set before the page opens. The trailing
    // space in the last one parts the word from the level, as in "Anisotropic 2x".
    Texts({{11719, "None"}, {11720, "Bilinear"}, {11721, "Trilinear"}, {11722, "Anisotropic "}});
    UseConfig({{"CALIDAD_GRAFICA_GENERAL", 0}, {"TEXTURE_FILTERING", 4}, {"ANISOTROPICO", 8}});
    // SetUp could apply its maximum of 16 only if there is a video instance, and the list below
    // depends on that maximum.
    ASSERT_NE(C_Video::PeekInstance(), nullptr);
    Open(textures);
    // Maximum 16: the even levels from 2 below it (the list stops below the maximum).
    EXPECT_EQ(textures->GetAnisotropyLevels(), (std::vector<int>{2, 4, 6, 8, 10, 12, 14}));
    CMenuComboBox* filtering = textures->GetFilteringCombo();
    // Three plain filters and seven levels make ten items. Level 8 is the fourth level, which puts
    // it at item 3 + 3 = 6.
    ASSERT_EQ(filtering->GetItemCount(), 10);
    EXPECT_EQ(filtering->GetItems()[0], "None");
    EXPECT_EQ(filtering->GetItems()[2], "Trilinear");
    EXPECT_EQ(filtering->GetItems()[3], "Anisotropic 2x");
    EXPECT_EQ(filtering->GetItems()[9], "Anisotropic 14x");
    EXPECT_EQ(filtering->GetSelectedIndex(), 6);

    const std::string before = ReadConfig();
    // Item 5 is the third level, 6. Every anisotropic item shares filtering value 4, so
    // ANISOTROPICO alone changes.
    filtering->SetSelectedIndex(5);
    textures->ApplyChanges();
    EXPECT_EQ(FileKey("TEXTURE_FILTERING"), 4);
    EXPECT_EQ(FileKey("ANISOTROPICO"), 6);
    EXPECT_EQ(ChangedKeys(before, ReadConfig()), (std::set<std::string>{"ANISOTROPICO"}));
    // A plain filter is stored as its item plus one and leaves the last anisotropy level in the
    // file.
    filtering->SetSelectedIndex(1);
    textures->ApplyChanges();
    EXPECT_EQ(FileKey("TEXTURE_FILTERING"), 2);
    EXPECT_EQ(FileKey("ANISOTROPICO"), 6);

    // A level the list does not hold leaves the selection; below 4 the item is the filtering - 1.
    Config().CALIDAD_GRAFICA_GENERAL = 1;
    Config().TEXTURE_FILTERING = 4;
    Config().ANISOTROPICO = 16;
    textures->Populate();
    EXPECT_EQ(filtering->GetSelectedIndex(), 1);
    Config().TEXTURE_FILTERING = 3;
    textures->Populate();
    EXPECT_EQ(filtering->GetSelectedIndex(), 2);
}

TEST_F(SettingsVideoPagesTest, WithoutAnisotropyTheFilteringListHasThreeItems) {
    // Has to come before Open, replacing the 16 from SetUp, as the list is built from the maximum
    // in force.
    C_Video::PeekInstance()->SetMaxAnisotropyForTesting(0);
    UseConfig({{"CALIDAD_GRAFICA_GENERAL", 0}, {"TEXTURE_FILTERING", 4}, {"ANISOTROPICO", 8}});
    Open(textures);
    EXPECT_TRUE(textures->GetAnisotropyLevels().empty());
    EXPECT_EQ(textures->GetFilteringCombo()->GetItemCount(), 3);
    // The stored level 8 has no item to match, so the selection stays on the first one.
    EXPECT_EQ(textures->GetFilteringCombo()->GetSelectedIndex(), 0);
}

TEST_F(SettingsVideoPagesTest, TextureQualitySetsTheTextureReduction) {
    UseConfig({{"CALIDAD_GRAFICA_GENERAL", 0}});
    Open(textures);
    const struct {
        int item, quality, drop;
    } cases[] = {{0, 1, 0}, {1, 2, 0}, {2, 3, 1}, {3, 4, 2}};
    for (const auto& c : cases) {
        // No case expects -7, so a drop left over from the case before cannot pass for a fresh
        // one. This matters for the first two qualities, which share drop 0; qualities 3 and 4
        // drop one and two levels.
        SetTextureLevelDrop(-7);
        textures->GetTextureQualityCombo()->SetSelectedIndex(c.item);
        textures->ApplyChanges();
        EXPECT_EQ(Config().TEXTURE_QUALITY, c.quality);
        EXPECT_EQ(FileKey("TEXTURE_QUALITY"), c.quality);
        EXPECT_EQ(GetTextureLevelDrop(), c.drop) << c.quality;
    }
}

TEST_F(SettingsVideoPagesTest, EachPageWritesOnlyItsGroup) {
    UseConfig({{"CALIDAD_GRAFICA_GENERAL", 0}});
    const struct {
        CMenuSettingsVideoDetail* page;
        const std::set<std::string>* keys;
        std::function<void()> change;
    } cases[] = {
        {camera, &kCameraKeys, [&] { camera->GetFarPlaneScroll()->SetPosition(3); }},
        {campaign, &kCampaignKeys, [&] { campaign->GetCoastsBox()->Toggle(); }},
        {effects, &kEffectsKeys, [&] { effects->GetShotTracesBox()->Toggle(); }},
        {environment, &kEnvironmentKeys, [&] { environment->GetCloudsBox()->Toggle(); }},
        {models, &kModelsKeys, [&] { models->GetLevelOfDetailScroll()->SetPosition(1); }},
        {textures, &kTexturesKeys, [&] { textures->GetNormalMappingBox()->Toggle(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page->GetName());
        Open(c.page);
        // Read after the page opens and before its change, so writes by the pages before it do not
        // count.
        const std::string before = ReadConfig();
        c.change();
        c.page->ApplyChanges();
        const std::set<std::string> changed = ChangedKeys(before, ReadConfig());
        EXPECT_FALSE(changed.empty());
        EXPECT_TRUE(Within(changed, *c.keys));
    }
}

TEST_F(SettingsVideoPagesTest, UnderCustomPopulateKeepsThePlayersWidgets) {
    UseConfig({{"CALIDAD_GRAFICA_GENERAL", 0}, {"RENDER_COASTS", 1}});
    Open(campaign);
    ASSERT_FALSE(campaign->IsForceReload());
    EXPECT_TRUE(campaign->GetCoastsBox()->IsChecked());
    // Widget and configuration are set to disagree, and the preset list is moved off custom.
    // Populate must keep the unchecked box but still bring the preset list back to custom.
    campaign->GetCoastsBox()->SetChecked(false);
    Config().RENDER_COASTS = true;
    campaign->GetPresetCombo()->SetSelectedIndex(0);
    campaign->Populate();
    EXPECT_FALSE(campaign->GetCoastsBox()->IsChecked());
    EXPECT_EQ(campaign->GetPresetCombo()->GetSelectedIndex(), CMenuSettingsVideo::kCustomItem);
}

TEST_F(SettingsVideoPagesTest, AFailedWriteIsShownAndApplyStaysEnabled) {
    UseConfig({{"CALIDAD_GRAFICA_GENERAL", 0}});
    Open(models);
    models->GetInfantryExtrasBox()->Toggle();
    // The box is toggled from code and not by a click, so it is also marked active before the
    // frame in which the page enables Apply.
    models->GetInfantryExtrasBox()->SetActive(true);
    Frame();
    ASSERT_TRUE(models->GetApplyButton()->IsEnabled());
    // With the file gone the write fails, as applying does not create a new one. The change then
    // still counts as unsaved, which is why Apply has to stay enabled.
    std::filesystem::remove(ConfigFile());
    models->Apply();
    ASSERT_NE(models->GetFailureWindow(), nullptr);
    EXPECT_TRUE(models->GetFailureWindow()->IsOpen());
    EXPECT_TRUE(models->GetApplyButton()->IsEnabled());
    EXPECT_NE(LogText().find("could not be written"), std::string::npos);
}

TEST_F(SettingsVideoPagesTest, TheOpenQuestionTakesTheMouseBeforeTheSliders) {
    UseConfig({{"CALIDAD_GRAFICA_GENERAL", 0}, {"FAR_PLANE", 4000}, {"FAR_PLANE_OBJECTS", 2500}});
    Open(camera);
    CMenuScroll* far = camera->GetFarPlaneScroll();
    // Makes an unsaved change, without which going back would have no reason to ask.
    Drag(far, TrackRight(far));
    Frame();
    ASSERT_TRUE(camera->GetApplyButton()->IsEnabled());
    camera->OnBack();
    ASSERT_TRUE(camera->GetConfirmWindow()->IsOpen());
    const int before = far->GetPosition();
    // The thumb is at the right end, so a drag that got through would move it the whole way. The
    // window takes the press, and the slider never starts dragging.
    Drag(far, TrackLeft(far));
    EXPECT_EQ(far->GetPosition(), before);
    EXPECT_FALSE(far->IsDragging());
}

TEST_F(SettingsVideoPagesTest, TheOpenPresetListTakesTheMouseBeforeTheSliders) {
    UseConfig({{"CALIDAD_GRAFICA_GENERAL", 0}, {"FAR_PLANE", 4000}, {"FAR_PLANE_OBJECTS", 2500}});
    Open(camera);
    ClickOn(camera->GetPresetCombo()->GetSprite(0));
    ASSERT_TRUE(camera->GetPresetCombo()->IsOpen());
    CMenuScroll* far = camera->GetFarPlaneScroll();
    // The press lands outside the open list, which closes without choosing an item. The slider
    // stays at 18, the position of 4000, and the settings remain custom.
    Drag(far, TrackLeft(far));
    EXPECT_EQ(far->GetPosition(), 18);
    EXPECT_FALSE(camera->GetPresetCombo()->IsOpen());
    EXPECT_EQ(Config().CALIDAD_GRAFICA_GENERAL, 0);
}

TEST_F(SettingsVideoPagesTest, APresetChoiceReloadsEveryBuiltPage) {
    UseConfig({{"CALIDAD_GRAFICA_GENERAL", 2}});
    Open(camera);
    Open(models);
    // 3200 is the far plane SetUp gave VideoMedium.ini; it shows at (3200 - 680) / 180 = 14.
    EXPECT_EQ(camera->GetFarPlaneScroll()->GetPosition(), CMenuSettingsVideoCamera::PositionOfDistance(3200.0f));
    const std::string before = ReadConfig();
    // Item 0 of the list is stored as preset 4. Its far plane of 5000 moves the camera slider to
    // 24 although the choice is made on the models page, and the file stays as it was until Apply.
    models->SelectPreset(0);  // ultra high
    EXPECT_EQ(Config().CALIDAD_GRAFICA_GENERAL, 4);
    EXPECT_EQ(camera->GetFarPlaneScroll()->GetPosition(), 24);
    EXPECT_EQ(camera->GetPresetCombo()->GetSelectedIndex(), 0);
    EXPECT_TRUE(camera->GetApplyButton()->IsEnabled());
    EXPECT_EQ(ReadConfig(), before);
}

}  // namespace
