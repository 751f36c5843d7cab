// The image strip and the time-of-day selector: layout in rows, the default pictures, what is
// drawn, and what a pick selects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Interface3D/ExIconList.h"
#include "Interface3D/ImageList.h"
#include "Interface3D/Imagen3D.h"
#include "Interface3D/InterfaceTestSupport.h"
#include "Interface3D/PulsableIcon.h"

namespace {

using uInterface::Composed;
using uInterface::ExIconList;
using uInterface::ImageList;
using uInterface::Imagen3D;

class ImageListTest : public uitest::UITest {
protected:
    static constexpr float kListDepth = 5.0f;  // near enough for pieces of 0.4 to be picked

    void SetUp() override {
        UITest::SetUp();
        PutWindowTexture("Work In Progress.dds", 16, 16);
        PutWindowTexture("wide.dds", 64, 32);
    }
    static std::vector<std::string> ImageListNames(int n) {
        std::vector<std::string> names;
        for (int i = 0; i < n; ++i) names.push_back("img" + std::to_string(i));
        return names;
    }
    static std::unique_ptr<ImageList> MakeImageList(Composed* parent, int n, float scale = 1.0f) {
        auto list = std::make_unique<ImageList>(parent, "list", std::vector<const char*>{}, scale);
        list->ReplaceImageStrings(ImageListNames(n));
        return list;
    }
    // Every quad drawn places its transform once (the device records no other call for it).
    std::size_t ImageListQuadsDrawn() const {
        std::size_t n = 0;
        for (const std::string& line : Lines()) n += line.rfind("SetTransform", 0) == 0 ? 1 : 0;
        return n;
    }
    InterfaceInputEvent ImageListAt(float x, float y, float depth) {
        int px = 0, py = 0;
        PixelOf({x, y, uitest::kNear + depth}, &px, &py);
        return EventAt(px, py);
    }
};

TEST_F(ImageListTest, ImagesFillTheFirstRowUpToTheBreakAndTheRestGoBelow) {
    struct Case {
        int count;
        float scale;
        int firstRow;
    };
    const Case cases[] = {{12, 1.0f, 8}, {8, 1.0f, 8}, {3, 2.0f, 3}, {17, 0.5f, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " images");
        Composed window(nullptr);
        window.SetPosition2D(-3.0f, 2.0f);
        auto list = MakeImageList(&window, c.count, c.scale);
        list->SetPosition2D(-3.0f, 2.0f);
        ASSERT_EQ(list->GetImageCount(), c.count);
        const float step = 1.5f * 0.4f * c.scale;
        for (int i = 0; i < c.count; ++i) {
            const Imagen3D* image = list->GetImage(i);
            const bool first = i < c.firstRow;
            EXPECT_NEAR(image->GetPosition2D().x, -3.0f + static_cast<float>(first ? i : i - c.firstRow) * step, 1e-4f) << i;
            EXPECT_NEAR(image->GetPosition2D().y, first ? 2.0f : 2.0f - step, 1e-4f) << i;
            EXPECT_NEAR(image->GetScale().y, 0.4f * c.scale, 1e-5f);
            EXPECT_FALSE(image->IsFocusable());
        }
        EXPECT_EQ(list->GetChildCount(), 0);
        EXPECT_FLOAT_EQ(list->GetWidth(), 1.2f * static_cast<float>(c.count));
        EXPECT_EQ(list->GetType(), uInterface::UI_TYPE_IMAGELIST);
    }
}

TEST_F(ImageListTest, TheStepFollowsTheFirstImagesProportions) {
    ImageList list(nullptr, "list", {"wide", "a", "b"}, 1.0f);
    // The first picture is twice as wide as high: 0.8 wide, a step of 1.2.
    EXPECT_NEAR(list.GetImage(1)->GetPosition2D().x, 1.2f, 1e-4f);
    EXPECT_NEAR(list.GetImage(2)->GetPosition2D().x, 2.4f, 1e-4f);
    // Laying out again takes the step from the first picture twice as wide.
    list.SetImageScale(0.5f);
    EXPECT_NEAR(list.GetImage(1)->GetPosition2D().x, 1.2f, 1e-4f);
    EXPECT_NEAR(list.GetImage(0)->GetScale().x, 0.4f, 1e-4f);
    EXPECT_FLOAT_EQ(list.GetImageScale(), 0.5f);
}

TEST_F(ImageListTest, AnEmptyListShowsTheFourRawMaterials) {
    Composed window(nullptr);
    window.SetPosition2D(1.0f, -1.0f);
    ImageList list(&window, "list", {}, 1.0f);
    ASSERT_EQ(list.GetImageCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(std::string(list.GetImage(i)->GetName()), "RawMaterial0" + std::to_string(i + 1));
        EXPECT_NEAR(list.GetImage(i)->GetPosition2D().x, 1.0f + static_cast<float>(i) * 0.6f, 1e-4f);
        EXPECT_NEAR(list.GetImage(i)->GetPosition2D().y, -1.0f, 1e-4f);
    }
    list.ReplaceImageNames({"a", "b"});
    EXPECT_EQ(list.GetImageCount(), 2);
    list.ReplaceImageStrings({});
    EXPECT_EQ(list.GetImageCount(), 4);
    list.ClearImages();
    EXPECT_EQ(list.GetImageCount(), 0);
    EXPECT_TRUE(list.GetChildren().empty());
}

TEST_F(ImageListTest, MoreThanSixteenImagesDrawOnlyFourteen) {
    Composed window(nullptr);
    auto one = MakeImageList(&window, 1);
    one->Update();
    Forget();
    one->Render();
    const std::size_t perImage = ImageListQuadsDrawn();
    ASSERT_GT(perImage, 0u);
    struct Case {
        int count;
        std::size_t drawn;
    };
    for (const Case c : {Case{16, 16}, Case{17, 14}, Case{30, 14}, Case{5, 5}}) {
        SCOPED_TRACE(c.count);
        auto list = MakeImageList(&window, c.count);
        // Away from every quad drawn before: the device drops a transform equal to the last one.
        list->SetPosition2D(5.0f + 0.1f * static_cast<float>(c.count), 3.0f);
        list->Update();
        Forget();
        list->Render();
        EXPECT_EQ(ImageListQuadsDrawn(), perImage * c.drawn);
        list->SetVisible(false);
        Forget();
        list->Render();
        EXPECT_TRUE(Lines().empty());
    }
}

TEST_F(ImageListTest, APickSelectsTheImageAndAlwaysAnswersTheList) {
    Composed window(nullptr);
    auto list = MakeImageList(&window, 12);
    list->SetPosition2D(-2.0f, 1.0f);
    window.SetDepth(kListDepth + 0.5f);
    window.Update();
    struct Case {
        const char* what;
        float x, y;
        int selected;  // after the pick
    };
    const Case cases[] = {
        {"image 0", -1.8f, 0.8f, 0},
        {"image 3", -2.0f + 3 * 0.6f + 0.2f, 0.8f, 3},
        {"nothing keeps the last", 3.0f, 3.0f, 3},
        {"image 9, second row", -2.0f + 0.6f + 0.2f, 0.2f, 9},
        {"between images", -2.0f + 0.5f, 0.8f, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const InterfaceInputEvent e = ImageListAt(c.x, c.y, kListDepth);
        EXPECT_EQ(list->GetComponentAt(e), list.get());
        EXPECT_EQ(list->GetSelectedIndex(), c.selected);
    }
    EXPECT_TRUE(list->HitTest(RayAt(ImageListAt(-1.8f, 0.8f, kListDepth).mouseX, ImageListAt(-1.8f, 0.8f, kListDepth).mouseY)));
    list->SetAcceptsMouse(false);
    EXPECT_FALSE(list->HitTest(RayAt(ImageListAt(-1.8f, 0.8f, kListDepth).mouseX, ImageListAt(-1.8f, 0.8f, kListDepth).mouseY)));
    EXPECT_EQ(&list->GetPlane(), &list->GetImage(0)->GetPlane());
}

TEST_F(ImageListTest, NullNamesAreSkippedAndNamesBounded) {
    const std::string longName(1000, 'q');
    ImageList list(nullptr, longName.c_str(), {"a", nullptr, "b"}, 1.0f);
    EXPECT_EQ(list.GetImageCount(), 2);
    EXPECT_EQ(log.Count("nombre nulo"), 1u);
    EXPECT_EQ(std::string(list.GetName()).size(), uInterface::kMaxComponentName);
}

TEST_F(ImageListTest, TheTimeOfDaySelectorStartsAtDay) {
    Composed window(nullptr);
    window.SetPosition2D(-2.0f, 1.0f);
    ExIconList icons(&window, "time");
    EXPECT_EQ(icons.GetType(), uInterface::UI_TYPE_EXICONLIST);
    EXPECT_EQ(icons.GetSelectedTimeOfDay(), 1);
    EXPECT_EQ(icons.GetSelectedIndex(), 1);
    ASSERT_EQ(icons.GetIcons().size(), 4u);
    const char* names[] = {"Dawn", "Day", "Dusk", "Night"};
    int i = 0;
    for (const uInterface::PulsableIcon* icon : icons.GetIcons()) {
        EXPECT_STREQ(icon->GetName(), names[i]);
        EXPECT_EQ(icon->IsSelected(), i == 1) << names[i];  // only the selected one highlighted
        EXPECT_NEAR(icon->GetPosition2D().x, -2.0f + 1.5f * static_cast<float>(i), 1e-4f);
        EXPECT_NEAR(icon->GetPosition2D().y, 1.0f, 1e-4f);
        ++i;
    }
    EXPECT_EQ(icons.GetChildCount(), 0);
    EXPECT_FLOAT_EQ(icons.GetWidth(), 1.0f);
    // Loading again replaces the icons.
    icons.LoadResources();
    EXPECT_EQ(icons.GetIcons().size(), 4u);
    EXPECT_EQ(icons.GetChildren().size(), 4u);
}

TEST_F(ImageListTest, APickOnAnIconSelectsIt) {
    Composed window(nullptr);
    window.SetPosition2D(-3.0f, 1.0f);
    ExIconList icons(&window, "time");
    window.SetDepth(kListDepth + 0.5f);
    window.Update();
    struct Case {
        const char* what;
        float x;
        bool hit;
        int index, time;
    };
    const Case cases[] = {
        {"night", -3.0f + 4.5f + 0.5f, true, 3, 3},
        {"dawn", -3.0f + 0.5f, true, 0, 0},
        {"a gap", -3.0f + 1.2f, false, -1, -1},
        {"dusk", -3.0f + 3.5f, true, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const InterfaceInputEvent e = ImageListAt(c.x, 0.5f, kListDepth);
        if (c.hit) {
            EXPECT_EQ(window.GetComponentAt(e), &icons);
        }
        EXPECT_EQ(icons.GetComponentAt(e), c.hit ? &icons : nullptr);
        EXPECT_EQ(icons.GetSelectedIndex(), c.index);
        EXPECT_EQ(icons.GetSelectedTimeOfDay(), c.time);
    }
    // A pick does not change the looks until the selection is refreshed.
    icons.RefreshSelection();
    EXPECT_TRUE(icons.GetSelectedIcon()->IsSelected());
}

TEST_F(ImageListTest, MovingTheSelectorKeepsTheIconsInARow) {
    Composed window(nullptr);
    ExIconList icons(&window, "time");
    icons.SetPosition2D(1.0f, 2.0f);
    icons.Translate({0.5f, -0.5f, 0.0f});
    int i = 0;
    for (const uInterface::PulsableIcon* icon : icons.GetIcons()) {
        EXPECT_NEAR(icon->GetPosition2D().x, 1.5f + 1.5f * static_cast<float>(i), 1e-4f);
        EXPECT_NEAR(icon->GetPosition2D().y, 1.5f, 1e-4f);
        ++i;
    }
    EXPECT_NEAR(icons.GetPosition2D().x, 1.5f, 1e-4f);
}

}  // namespace
