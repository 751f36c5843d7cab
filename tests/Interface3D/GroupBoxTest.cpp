// The group box: where its pieces lie for a few sizes, and that it is picked as a whole.
#include <gtest/gtest.h>

#include <string>

#include "Interface3D/GroupBox3D.h"
#include "Interface3D/Imagen3D.h"
#include "Interface3D/InterfaceTestSupport.h"

namespace {

using uInterface::Composed;
using uInterface::GroupBox3D;
using uInterface::Imagen3D;

class GroupBoxTest : public uitest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        PutWindowTexture("Work In Progress.dds", 16, 16);
        for (const char* name : {"Color_Arriba", "Color_Abajo", "Color_Lateral_Izq", "Color_Lateral_Dch", "Color_Codo_Arriba_Dch",
                                 "Color_Codo_Abajo_Dch", "Color_Codo_Arriba_Izq", "Color_Codo_Abajo_Izq"})
            PutWindowTexture(std::string(name) + ".dds", 32, 32);
    }
    // Pieces of 0.3 are two pixels wide at the default depth: the picking tests bring the window
    // near (its plane 5 units beyond the near plane).
    static constexpr float kGroupBoxDepth = 5.0f;
    InterfaceInputEvent GroupBoxAt(float x, float y) {
        int px = 0, py = 0;
        PixelOf({x, y, uitest::kNear + kGroupBoxDepth}, &px, &py);
        return EventAt(px, py);
    }
    static void ExpectGroupBoxPieceAt(const Imagen3D* piece, const char* texture, float x, float y) {
        ASSERT_NE(piece, nullptr);
        EXPECT_STREQ(piece->GetName(), texture);
        EXPECT_NEAR(piece->GetPosition2D().x, x, 1e-5f) << texture;
        EXPECT_NEAR(piece->GetPosition2D().y, y, 1e-5f) << texture;
        EXPECT_NEAR(piece->GetScale().x, 0.3f, 1e-6f);
        EXPECT_NEAR(piece->GetScale().y, 0.3f, 1e-6f);
    }
};

TEST_F(GroupBoxTest, PiecesLieOnTheGridOfTheCorner) {
    struct Case {
        int columns, rows;
    };
    const Case cases[] = {{0, 0}, {1, 0}, {0, 2}, {3, 2}, {5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
        Composed window(nullptr);
        window.SetPosition2D(-1.0f, 2.0f);
        GroupBox3D box(&window, "box", nullptr, c.columns, c.rows);
        EXPECT_EQ(box.GetType(), uInterface::UI_TYPE_GROUPBOX3D);
        EXPECT_FLOAT_EQ(box.GetWidth(), static_cast<float>(c.columns));
        EXPECT_FLOAT_EQ(box.GetHeight(), static_cast<float>(c.rows));
        EXPECT_EQ(box.GetChildCount(), 4 + 2 * c.columns + 2 * c.rows);
        const float x = -1.0f, y = 2.0f, g = 0.3f;
        const float right = x + static_cast<float>(c.columns + 1) * g;
        const float bottom = y - static_cast<float>(c.rows + 1) * g;
        ExpectGroupBoxPieceAt(box.GetTopLeft(), "Color_Codo_Arriba_Izq", x, y);
        ExpectGroupBoxPieceAt(box.GetTopRight(), "Color_Codo_Arriba_Dch", right, y);
        ExpectGroupBoxPieceAt(box.GetBottomLeft(), "Color_Codo_Abajo_Izq", x, bottom);
        ExpectGroupBoxPieceAt(box.GetBottomRight(), "Color_Codo_Abajo_Dch", right, bottom);
        ASSERT_EQ(box.GetColumns(), c.columns);
        ASSERT_EQ(box.GetRows(), c.rows);
        for (int i = 0; i < c.columns; ++i) {
            const float px = x + static_cast<float>(i + 1) * g;
            ExpectGroupBoxPieceAt(box.GetTopPieces()[static_cast<std::size_t>(i)], "Color_Arriba", px, y);
            ExpectGroupBoxPieceAt(box.GetBottomPieces()[static_cast<std::size_t>(i)], "Color_Abajo", px, bottom);
        }
        for (int j = 0; j < c.rows; ++j) {
            const float py = y - static_cast<float>(j + 1) * g;
            ExpectGroupBoxPieceAt(box.GetLeftPieces()[static_cast<std::size_t>(j)], "Color_Lateral_Izq", x, py);
            ExpectGroupBoxPieceAt(box.GetRightPieces()[static_cast<std::size_t>(j)], "Color_Lateral_Dch", right, py);
        }
    }
}

TEST_F(GroupBoxTest, TheCornerSizeFollowsTheTextureProportions) {
    // A corner twice as wide as high puts the right column two heights further.
    PutWindowTexture("Color_Codo_Arriba_Izq.dds", 64, 32);
    GroupBox3D box(nullptr, "box", nullptr, 1, 1);
    EXPECT_NEAR(box.GetTopRight()->GetPosition2D().x, 2.0f * 0.6f, 1e-5f);
    EXPECT_NEAR(box.GetBottomLeft()->GetPosition2D().y, -2.0f * 0.3f, 1e-5f);
}

TEST_F(GroupBoxTest, AClickOnAnyPieceReturnsTheBox) {
    Composed window(nullptr);
    window.SetPosition2D(-1.0f, 1.0f);
    auto* box = new GroupBox3D(&window, "box", nullptr, 4, 3);
    window.SetDepth(kGroupBoxDepth + 0.5f);
    window.Update();
    struct Case {
        const char* what;
        float x, y;
        bool hit;
    };
    const Case cases[] = {
        {"top-left corner", -0.95f, 0.95f, true},
        {"a top piece", -0.35f, 0.95f, true},
        {"a left piece", -0.95f, 0.5f, true},
        {"bottom-right corner", 0.55f, -0.15f, true},
        {"inside the frame, between the pieces", -0.2f, 0.4f, false},
        {"outside", 2.0f, 2.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const InterfaceInputEvent e = GroupBoxAt(c.x, c.y);
        EXPECT_EQ(box->GetComponentAt(e), c.hit ? box : nullptr);
        EXPECT_EQ(window.GetComponentAt(e), c.hit ? box : nullptr);
    }
    box->SetAcceptsMouse(false);
    EXPECT_EQ(box->GetComponentAt(GroupBoxAt(-0.95f, 0.95f)), nullptr);
}

TEST_F(GroupBoxTest, ThePlaneIsTheFirstLeftPiecesOrTheCornersWithoutRows) {
    GroupBox3D box(nullptr, "box", nullptr, 2, 2);
    EXPECT_EQ(&box.GetPlane(), &box.GetLeftPieces().front()->GetPlane());
    GroupBox3D flat(nullptr, "flat", nullptr, 2, 0);
    EXPECT_EQ(&flat.GetPlane(), &flat.GetTopLeft()->GetPlane());
}

TEST_F(GroupBoxTest, BadCountsAndLongNamesAreBounded) {
    GroupBox3D negative(nullptr, "neg", nullptr, -3, -1);
    EXPECT_EQ(negative.GetChildCount(), 4);
    EXPECT_EQ(negative.GetColumns(), 0);
    EXPECT_GE(log.Count("neg"), 2u);
    GroupBox3D huge(nullptr, "huge", nullptr, 1 << 30, 1);
    EXPECT_EQ(huge.GetColumns(), GroupBox3D::kMaxGroupBoxCells);
    const std::string longName(5000, 'n');
    GroupBox3D named(nullptr, longName.c_str(), nullptr, 0, 0);
    EXPECT_EQ(std::string(named.GetName()).size(), uInterface::kMaxComponentName);
}

}  // namespace
