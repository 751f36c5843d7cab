// Frame building: which pieces each window type lays, where, how many variant digits it draws,
// the backgrounds on the frame's nodes and a missing piece.
#include <gtest/gtest.h>

#include "Comun/Randomizer.h"
#include "Engine/Scene/DynamicObject.h"
#include "Interface3D/Button3D.h"
#include "Interface3D/WindowBackground.h"
#include "WindowTestSupport.h"

namespace {

using uInterface::Window3D;
using uInterface::WindowPiece;

// Builds windows of different types and sizes and checks the frame they lay: names, offsets in
// half-unit steps, world places and the digits drawn for tile variants. Each tile name ends in a
// digit from a generator held by the shared skin, so the number and order of draws decide how
// later pieces look. The fixture can withhold pieces by name and records what is asked for and
// logged, which shows how a frame copes with gaps.
class WindowFrameTest : public wintest::WindowFixture {
protected:
    // The count belongs to the one skin all windows share and keeps growing within a test, so a
    // test that builds several windows has to compare differences.
    std::uint64_t Draws() { return uInterface::CWindowSkin::GetInstance().Variants().GetDrawCount(); }
};

// Accepts the base followed by exactly one digit from 0 to 4: Arriba_Tile001 passes for
// Arriba_Tile00, Arriba_Tile005 does not. The length is checked first, which also guarantees a
// last character to read.
bool WindowFrameTestIsTileOf(const WindowPiece& piece, const std::string& base) {
    return piece.name.size() == base.size() + 1 && piece.name.compare(0, base.size(), base) == 0 &&
           piece.name.back() >= '0' && piece.name.back() <= '4';
}

// For a width of 10 the corners leave room for 10 - 2 = 8 top tiles, from 1.5 to 1.5 + 7 * 0.5 =
// 5, and the right corner follows at 5.5. The bottom run has 10 - 1 = 9 tiles, and each side has
// one per row.
TEST_F(WindowFrameTest, ATenTileTiledWindowHasEightTopTilesTheTopRightCornerAtFiveAndAHalfAndNineBottomTiles) {
    auto window = MakeWindow(10, 4);
    ASSERT_EQ(window->GetTopEdge().size(), 8u);
    EXPECT_FLOAT_EQ(window->GetTopEdge().front().offsetX, 1.5f);
    EXPECT_FLOAT_EQ(window->GetTopEdge().back().offsetX, 5.0f);
    EXPECT_EQ(window->GetTopRight().name, "ArribaDch");
    EXPECT_FLOAT_EQ(window->GetTopRight().offsetX, 5.5f);
    EXPECT_EQ(window->GetBottomEdge().size(), 9u);
    EXPECT_EQ(window->GetLeftEdge().size(), 4u);
    EXPECT_EQ(window->GetRightEdge().size(), 4u);
    EXPECT_FLOAT_EQ(window->GetRightEdge().front().offsetX, 5.5f);
    EXPECT_FLOAT_EQ(window->GetBottomLeft().offsetY, 3.5f);
    EXPECT_FLOAT_EQ(window->GetBottomRight().offsetX, 5.5f);
    for (const WindowPiece& p : window->GetTopEdge()) EXPECT_TRUE(WindowFrameTestIsTileOf(p, "Arriba_Tile00")) << p.name;
    for (const WindowPiece& p : window->GetBottomEdge()) EXPECT_TRUE(WindowFrameTestIsTileOf(p, "Abajo_Tile00")) << p.name;
    for (const WindowPiece& p : window->GetLeftEdge()) EXPECT_TRUE(WindowFrameTestIsTileOf(p, "Izquierda_Tile00")) << p.name;
    for (const WindowPiece& p : window->GetRightEdge()) EXPECT_TRUE(WindowFrameTestIsTileOf(p, "Derecha_Tile00")) << p.name;
    ASSERT_NE(window->GetCloseButton(), nullptr);
    EXPECT_STREQ(window->GetCloseButton()->GetName(), "boton_Cerrar");
    EXPECT_EQ(window->GetCloseButton()->GetType(), uInterface::BASIC_BUTTON_CLOSE);
}

TEST_F(WindowFrameTest, EveryRunDrawsOneNameMoreThanItPlaces) {
    // Top: two runs of 4 (5 draws each) and the title tile's name between them; sides: 2 per row;
    // bottom: 9 tiles, 10 draws.
    auto window = MakeWindow(10, 4);
    // That is 29 draws for 8 + 9 + 8 = 25 tiles. The surplus draws have to stay: leaving one out
    // would shift the digits of what is built afterwards.
    EXPECT_EQ(Draws(), 5u + 1u + 5u + 8u + 10u);
}

// A width of 1 is raised to 2, the least that holds both corners. That leaves 2 - 2 = 0 top tiles
// and 2 - 1 = 1 bottom tile, with the right corner at 1.5.
TEST_F(WindowFrameTest, ANarrowWindowIsWidenedToTwoTilesAndHasNoTopTiles) {
    auto window = MakeWindow(1, 2);
    EXPECT_FLOAT_EQ(window->GetWidth(), 2.0f);
    EXPECT_TRUE(window->GetTopEdge().empty());
    EXPECT_FLOAT_EQ(window->GetTopRight().offsetX, 1.5f);
    EXPECT_EQ(window->GetBottomEdge().size(), 1u);
}

TEST_F(WindowFrameTest, TheNumberedTypeBuildsNothingButDrawsFourDigitsAndOtherTypesDrawNone) {
    struct Case {
        std::int32_t type;
        std::uint64_t draws;
    };
    // Type 1000 moves the variant sequence on by four although it lays nothing, so building such a
    // window changes the tiles of the next one. Types 999 and 1004 leave the sequence alone.
    for (const Case& c : {Case{1000, 4}, Case{999, 0}, Case{1004, 0}}) {
        const std::uint64_t before = Draws();
        // Forgets what earlier windows asked for, so the check below speaks for this type alone.
        requested.clear();
        auto window = MakeWindow(10, 4, -3.0f, 2.0f, c.type);
        EXPECT_EQ(Draws() - before, c.draws) << c.type;
        EXPECT_TRUE(requested.empty()) << c.type;
        EXPECT_EQ(window->GetTopLeft().object, nullptr);
        EXPECT_EQ(window->GetCloseButton(), nullptr);
        EXPECT_EQ(window->GetBackgroundQuad(), nullptr);
    }
}

// Frame variants come from a generator of their own. If a window drew from the game's randomizer,
// opening one would change the numbers the game gets next.
TEST_F(WindowFrameTest, BuildingWindowsLeavesTheGameRandomizerAlone) {
    CRandomizer& game = GetGameRandomizer();
    const std::uint32_t a = game.GetA(), b = game.GetB(), c = game.GetC();
    auto first = MakeWindow(10, 4);
    auto second = MakeWindow(12, 6, -3.0f, 2.0f, uInterface::WINDOW_TYPE_TILED_SINGLE);
    auto third = MakeWindow(8, 3, -3.0f, 2.0f, uInterface::WINDOW_TYPE_NUMBERED);
    EXPECT_EQ(game.GetA(), a);
    EXPECT_EQ(game.GetB(), b);
    EXPECT_EQ(game.GetC(), c);
}

TEST_F(WindowFrameTest, TheVariantSequenceIsFixedAndSpreadOverTheFiveDigits) {
    uInterface::CFrameVariantGenerator one, two;
    int counts[5] = {};
    for (int i = 0; i < 500; ++i) {
        const int v = one.Draw();
        // Two fresh generators must agree draw by draw, so the sequence does not depend on time or
        // on other generators.
        ASSERT_EQ(v, two.Draw());
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 4);
        ++counts[v];
    }
    // An even spread would be 100 each. The sequence is fixed, so the margin down to 60 cannot
    // make the test fail now and then.
    for (int n : counts) EXPECT_GT(n, 60);
    auto a = MakeWindow(10, 4);
    // Sends the shared generator back to its start. Without this the second window would go on
    // where the first one stopped and get other digits.
    uInterface::CWindowSkin::GetInstance().Variants().Reset();
    auto b = MakeWindow(10, 4);
    for (std::size_t i = 0; i < a->GetTopEdge().size(); ++i) EXPECT_EQ(a->GetTopEdge()[i].name, b->GetTopEdge()[i].name);
}

// The skin returns nodes the caller owns. A piece comes at the position of the component it is
// loaded for, here (1, 2), and the builder moves it from there by its offset.
TEST_F(WindowFrameTest, TheSkinHandsOutInterfaceQuadsAndPiecesAtTheOwnersPlace) {
    std::unique_ptr<CDynamicObject> quad = uInterface::CWindowSkin::GetInstance().CloneQuad();
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(std::string(quad->GetName()), "plano");
    uitest::QuadComponent owner(nullptr, "owner", 1.0f, 1.0f);
    owner.SetPosition2D(1.0f, 2.0f);
    std::unique_ptr<CDynamicObject> piece = uInterface::CWindowSkin::GetInstance().LoadPiece(owner, "Arriba_Tile001");
    ASSERT_NE(piece, nullptr);
    EXPECT_NEAR(piece->GetPosition().x, 1.0f, 1e-4f);
    EXPECT_NEAR(piece->GetPosition().y, 2.0f, 1e-4f);
    // The world box is measured next and has to reflect the piece's place and scale first.
    piece->UpdateBounds();
    EXPECT_NEAR(uInterface::BoxExtentX(piece->GetWorldBBox()), 0.5f, 1e-4f);  // half size
}

TEST_F(WindowFrameTest, EachBuilderLaysItsOwnPieces) {
    struct Case {
        void (Window3D::*build)();
        const char* topLeft;
        const char* topRight;
        const char* bottomLeft;
        // Null means the tile names are not compared, as for the titled frame, whose top run also
        // holds the parts of the plate.
        const char* topTile;
        const char* bottomTile;
        // At width 6 these builders lay 6 top pieces, or 7 with the title plate, and not the 6 - 2
        // = 4 that the tiled window type would have.
        std::size_t top;
        std::size_t bottom;
        bool close;
    };
    const Case cases[] = {
        {&Window3D::BuildFrameTiledSingle, "ArribaIzq", "ArribaDch", "AbajoIzq", "Arriba_Tile00", "Abajo_Tile00", 6, 6, true},
        {&Window3D::BuildFrameNumberedTB, "ArribaIzq_T", "ArribaDch_T", "AbajoIzq_B", "Arriba00", "Abajo00", 6, 6, true},
        {&Window3D::BuildFrameNumberedB, "ArribaIzq", "ArribaDch", "AbajoIzq_B", "Arriba00", "Abajo00", 6, 6, false},
        {&Window3D::BuildFrameNumberedT, "ArribaIzq_T", "ArribaDch_T", "AbajoIzq", "Arriba00", "Abajo00", 6, 6, false},
        {&Window3D::BuildFrameTiledTitled, "ArribaIzq", "ArribaDch", "AbajoIzq", nullptr, "Abajo_Tile00", 7, 6, true},
    };
    for (const Case& c : cases) {
        // Type 0 lays no frame, so whatever is found afterwards comes from the builder called
        // next.
        auto window = MakeWindow(6, 2, -3.0f, 2.0f, 0);  // no frame of its own
        ((*window).*c.build)();
        EXPECT_EQ(window->GetTopLeft().name, c.topLeft);
        EXPECT_EQ(window->GetTopRight().name, c.topRight);
        EXPECT_EQ(window->GetBottomLeft().name, c.bottomLeft);
        EXPECT_EQ(window->GetTopEdge().size(), c.top) << c.topLeft;
        EXPECT_EQ(window->GetBottomEdge().size(), c.bottom) << c.topLeft;
        EXPECT_EQ(window->GetCloseButton() != nullptr, c.close) << c.topLeft;
        if (c.topTile) {
            // Searching backwards from position 0 can match just at the start, so a result of 0
            // means the name begins with the base.
            EXPECT_EQ(window->GetTopEdge().front().name.rfind(c.topTile, 0), 0u);
        }
        EXPECT_EQ(window->GetBottomEdge().front().name.rfind(c.bottomTile, 0), 0u);
    }
}

TEST_F(WindowFrameTest, TheTitledFramePutsItsPlateEndsOnTheTopAndTheTitleAnchorBetweenThem) {
    auto window = MakeWindow(6, 2, -3.0f, 2.0f, 0);
    // The anchor needs the two plate ends. Without them it falls back to the title start instead
    // of reading pieces that are not there.
    EXPECT_EQ(window->GetTitleAnchor(), window->GetTitleStart());  // no pieces: the title start
    window->BuildFrameTiledTitled();
    // The builder was called by hand after the window was made, so the world places of the new
    // pieces, which the anchor is worked out from, have to be refreshed.
    window->UpdatePosition3D();
    const auto& top = window->GetTopEdge();
    ASSERT_EQ(top.size(), 7u);
    EXPECT_EQ(top[2].name, "Titulo_MarcoIzq");
    EXPECT_TRUE(WindowFrameTestIsTileOf(top[3], "Titulo_Tile00"));
    EXPECT_EQ(top[4].name, "Titulo_MarcoDch");
    const vector3<float> anchor = window->GetTitleAnchor();
    // The anchor is halfway between the left and right ends of the plate and 0.2 above them.
    EXPECT_NEAR(anchor.x, (top[2].world.x + top[4].world.x) / 2.0f, 1e-4f);
    EXPECT_NEAR(anchor.y, top[2].world.y + 0.2f, 1e-4f);
}

TEST_F(WindowFrameTest, PiecesLieAtTheirOffsetsOnTheWindowPlane) {
    auto window = MakeWindow(10, 4, -3.0f, 2.0f);
    // Camera space is world space; depth 100 beyond the near plane at 1.
    EXPECT_NEAR(window->GetPosition3D().x, -3.0f, 1e-4f);
    EXPECT_NEAR(window->GetPosition3D().y, 2.0f, 1e-4f);
    EXPECT_NEAR(window->GetPosition3D().z, 101.0f, 1e-3f);
    const WindowPiece& tr = window->GetTopRight();
    // Window x plus offset: -3 + 5.5 = 2.5. The stored world place and the scene object must
    // agree, since picking reads one and drawing the other.
    EXPECT_NEAR(tr.world.x, 2.5f, 1e-4f);
    EXPECT_NEAR(tr.object->GetPosition().x, 2.5f, 1e-4f);
    const WindowPiece& bl = window->GetBottomLeft();
    // offsetY counts downwards, so it is subtracted: 2 - 3.5 = -1.5.
    EXPECT_NEAR(bl.world.y, 2.0f - 3.5f, 1e-4f);
    window->SetPlanePosition(0.0f, 0.0f);
    EXPECT_NEAR(window->GetTopRight().world.x, 5.5f, 1e-4f);
    EXPECT_NEAR(window->GetBottomLeft().world.y, -3.5f, 1e-4f);
}

TEST_F(WindowFrameTest, TheBackgroundsSpanTheFrameNodesAndStayOutOfTheFocusChain) {
    auto window = MakeWindow(10, 4, -3.0f, 2.0f);
    auto* back = window->GetBackgroundQuad();
    auto* content = window->GetContentQuad();
    ASSERT_NE(back, nullptr);
    ASSERT_NE(content, nullptr);
    EXPECT_FALSE(back->IsFocusable());
    EXPECT_FALSE(content->IsFocusable());
    // Anchor (0.5, -0.5) from the corner; right end 5.5 + 0 ; bottom 3.5 + 0.
    EXPECT_NEAR(back->GetWidth(), 5.0f, 1e-3f);
    EXPECT_NEAR(back->GetHeight(), 3.0f, 1e-3f);
    EXPECT_NEAR(back->GetObject()->GetPosition().x, -2.5f, 1e-4f);
    EXPECT_NEAR(back->GetObject()->GetPosition().y, 1.5f, 1e-4f);
    EXPECT_NE(window->FindFrameNode("FondoIzq_Arriba"), nullptr);
}

TEST_F(WindowFrameTest, AMissingPieceLogsOneLineAndIsSkipped) {
    missing = {"ArribaDch"};
    auto window = MakeWindow(10, 4);
    EXPECT_EQ(log.Count("ArribaDch"), 1u);
    // A missing corner keeps its entry with a null object, so code that goes through the frame has
    // to test the object before using it.
    EXPECT_EQ(window->GetTopRight().object, nullptr);
    EXPECT_NE(window->GetTopLeft().object, nullptr);
    EXPECT_EQ(window->GetTopEdge().size(), 8u);
    // Everything still runs on the frame that is there.
    window->Open();
    uitest::g_fakeTime = 5;
    window->Update();
    window->RenderWindow();
    // The button's shape is part of the missing top right corner. The button component exists all
    // the same and must answer false to a hit test.
    EXPECT_FALSE(window->GetCloseButton()->HitTest(RayAt(512, 384)));
}

TEST_F(WindowFrameTest, MissingEdgeTilesLeaveTheirPlaceEmpty) {
    // Withholds all five variants, since the digit each tile will draw is not known here.
    for (int v = 0; v < 5; ++v) missing.insert("Abajo_Tile00" + std::to_string(v));
    auto window = MakeWindow(10, 4);
    EXPECT_TRUE(window->GetBottomEdge().empty());
    // One line for each of the 9 tiles and not 10: the extra name drawn at the end of the run is
    // not loaded. Unlike a corner, a missing tile leaves no entry in its edge.
    EXPECT_EQ(log.Count("Abajo_Tile00"), 9u);
    EXPECT_EQ(window->GetTopEdge().size(), 8u);
}

TEST_F(WindowFrameTest, ResizingRebuildsTheFrameAndItsBackgrounds) {
    auto window = MakeWindow(10, 4);
    auto* oldTitle = window->GetTitle();
    window->ResizeWidth(14);
    EXPECT_EQ(window->GetTopEdge().size(), 12u);
    EXPECT_EQ(window->GetBottomEdge().size(), 13u);
    ASSERT_NE(window->GetBackgroundQuad(), nullptr);
    // The right end moves to (14 + 1) / 2 = 7.5, less the anchor's 0.5. The quad is asked for
    // again after each resize because the backgrounds are built anew.
    EXPECT_NEAR(window->GetBackgroundQuad()->GetWidth(), 7.0f, 1e-3f);
    window->ResizeHeight(6);
    EXPECT_EQ(window->GetLeftEdge().size(), 6u);
    EXPECT_NEAR(window->GetBackgroundQuad()->GetHeight(), 4.0f, 1e-3f);
    // The title survives both resizes as the same object, so pointers to it stay good, which
    // cannot be assumed of the backgrounds.
    EXPECT_EQ(window->GetTitle(), oldTitle);
    // Two backgrounds and the title: nothing left over from the first frame.
    EXPECT_EQ(window->GetChildren().size(), 3u);
}

}  // namespace
