// The textured quad: texture paths and the fallback picture, the scale rules and the quad facing
// the camera.
#include <gtest/gtest.h>

#include "Engine/Render/Shader.h"
#include "Engine/Render/Texture.h"
#include "Interface3D/FillQuad.h"
#include "Interface3D/Imagen3D.h"
#include "Interface3D/InterfaceTestSupport.h"
#include "Interface3D/WindowTextures.h"

namespace {

using uInterface::Imagen3D;

class ImageTest : public uitest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        PutWindowTexture("Work In Progress.dds", 16, 16);
        PutWindowTexture("wide.dds", 256, 128);
        PutWindowTexture("tall.dds", 64, 128);
        PutWindowTexture("dotted.name.tga.dds", 32, 32);
    }
};

TEST_F(ImageTest, TexturePathsFollowTheDotRule) {
    EXPECT_EQ(uInterface::WindowTexturePath("Interior"), "MAN\\Textures\\Interface\\Screen Interface\\Window\\Interior.dds");
    EXPECT_EQ(uInterface::WindowTexturePath("a.tga"), "MAN\\Textures\\Interface\\Screen Interface\\Window\\a.tga");
    EXPECT_EQ(uInterface::WindowTexturePathDds("a.tga"), "MAN\\Textures\\Interface\\Screen Interface\\Window\\a.tga.dds");
    EXPECT_EQ(uInterface::WindowTexturePathDds("b.dds"), "MAN\\Textures\\Interface\\Screen Interface\\Window\\b.dds");
}

TEST_F(ImageTest, AUnitScaleTakesTheTextureProportions) {
    struct Case {
        const char* name;
        float sx, sy;
        float wantX, wantY;
    };
    const Case cases[] = {
        {"wide", 1.0f, 1.0f, 2.0f, 1.0f},
        {"tall", 1.0f, 1.0f, 0.5f, 1.0f},
        {"wide", 1.0f, 2.0f, 1.0f, 2.0f},
        {"missing", 1.0f, 1.0f, 1.0f, 1.0f},  // the square fallback picture
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Imagen3D image(nullptr, c.name, c.sx, c.sy);
        EXPECT_FLOAT_EQ(image.GetScale().x, c.wantX);
        EXPECT_FLOAT_EQ(image.GetScale().y, c.wantY);
        image.Update();
        EXPECT_NEAR(image.GetWidth(), c.wantX, 1e-4f);
        EXPECT_NEAR(image.GetHeight(), c.wantY, 1e-4f);
        ASSERT_NE(image.GetTexture(), nullptr);
        ASSERT_NE(image.GetMaterial(), nullptr);
    }
}

TEST_F(ImageTest, AMissingTextureShowsWorkInProgress) {
    Imagen3D image(nullptr, "missing", 1.0f, 1.0f);
    ASSERT_NE(image.GetTexture(), nullptr);
    EXPECT_EQ(image.GetTexture(), uInterface::LoadInterfaceTexture(uInterface::WindowTexturePath("Work In Progress")).Get());
}

TEST_F(ImageTest, SetScaleTakesTheHeightFirst) {
    Imagen3D image(nullptr, "wide", 1.0f, 1.0f);
    image.SetScale(3.0f, 1.0f);
    image.Update();
    EXPECT_NEAR(image.GetWidth(), 1.0f, 1e-4f);
    EXPECT_NEAR(image.GetHeight(), 3.0f, 1e-4f);
    // The width is the texture's proportion times the factor, whatever the height.
    image.SetScaleKeepAspect(2.0f, 1.5f);
    EXPECT_FLOAT_EQ(image.GetScale().x, 3.0f);
    EXPECT_FLOAT_EQ(image.GetScale().y, 2.0f);
    image.ResizeWidth(-7);
    EXPECT_FLOAT_EQ(image.GetScale().x, 2.95f);
}

TEST_F(ImageTest, SetImageWithTheCurrentNameChangesNothing) {
    Imagen3D image(nullptr, "wide", 1.0f, 1.0f);
    CTexture* before = image.GetTexture();
    image.SetImage("wide");
    EXPECT_EQ(image.GetTexture(), before);
    image.SetImage("tall");
    EXPECT_STREQ(image.GetName(), "tall");
    EXPECT_NE(image.GetTexture(), before);
    EXPECT_EQ(image.GetTexture()->GetWidth(), 64);
    image.LoadImage("wide");
    EXPECT_STREQ(image.GetName(), "tall");
    EXPECT_EQ(image.GetTexture()->GetWidth(), 256);
}

TEST_F(ImageTest, TheQuadFacesTheCameraAndIsPickedWhereItIsDrawn) {
    Imagen3D image(nullptr, "wide", 2.0f, 1.0f);
    image.SetPosition2D(-1.0f, 0.5f);
    image.Update();
    int px = 0, py = 0;
    PixelOf({0.0f, 0.0f, uitest::kNear + 100.0f}, &px, &py);
    EXPECT_TRUE(image.HitTest(RayAt(px, py)));
    PixelOf({1.2f, 0.0f, uitest::kNear + 100.0f}, &px, &py);
    EXPECT_FALSE(image.HitTest(RayAt(px, py)));
    const vector3<float> right = image.GetBottomRightPoint();
    EXPECT_NEAR(right.x, 1.0f, 1e-4f);
    EXPECT_NEAR(right.y, -0.5f, 1e-4f);
    EXPECT_NEAR(image.GetCentre2D().x, 0.0f, 1e-5f);
    EXPECT_NEAR(image.GetCentre2D().y, 0.0f, 1e-5f);
}

TEST_F(ImageTest, DrawingDrawsTheQuadOnlyWhenVisible) {
    Imagen3D image(nullptr, "wide", 2.0f, 1.0f);
    image.Update();
    image.SetVisible(false);
    Forget();
    image.Render();
    EXPECT_TRUE(Lines().empty());
}

}  // namespace

namespace {

using uInterface::FillQuad;
using uInterface::HorLine;
using uInterface::VertLine;

TEST_F(ImageTest, FillQuadTexturesByName) {
    PutWindowTexture("Interior.dds", 8, 8);
    PutWindowTexture("Color_Marron.dds", 4, 4);
    PutWindowTexture("odd.tga", 2, 2);  // a dotted name is the file name itself
    struct Case {
        const char* name;
        int width;  // of the texture shown
    };
    const Case cases[] = {{"FondoVentana", 8}, {"FondoVentana2", 4}, {"odd.tga", 2}, {"nothing", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillQuad quad(nullptr, c.name, 10.0f, 2.0f);
        EXPECT_EQ(quad.GetType(), uInterface::UI_TYPE_FILLQUAD);
        ASSERT_NE(quad.GetTexture(), nullptr);
        EXPECT_EQ(quad.GetTexture()->GetWidth(), c.width);
        quad.Update();
        EXPECT_NEAR(quad.GetWidth(), 10.0f, 1e-4f);
    }
}

TEST_F(ImageTest, ScrollBarPiecesPickNarrower) {
    FillQuad plain(nullptr, "plain", 2.0f, 1.0f);
    FillQuad piece(nullptr, "BarraDespH", 2.0f, 1.0f);
    plain.Update();
    piece.Update();
    const T_BBox8 a = plain.GetBoundingBox(), b = piece.GetBoundingBox();
    EXPECT_NEAR(uInterface::BoxExtentX(a) - uInterface::BoxExtentX(b), 0.3f, 1e-4f);
    EXPECT_NEAR(piece.GetWidth(), plain.GetWidth() - 0.3f, 1e-4f);
}

TEST_F(ImageTest, LinesAreThinBarsInFrontOfTheirSurface) {
    VertLine v(nullptr, "x", 5.0f);
    HorLine h(nullptr, "x", 5.0f);
    EXPECT_FLOAT_EQ(v.GetWidth(), 5.0f);
    EXPECT_FLOAT_EQ(v.GetHeight(), 0.04f);
    EXPECT_FLOAT_EQ(h.GetWidth(), 0.04f);
    EXPECT_FLOAT_EQ(h.GetHeight(), 5.0f);
    v.ResizeWidth(-3);
    EXPECT_FLOAT_EQ(v.GetWidth(), 4.95f);
    h.ResizeHeight(9);
    EXPECT_FLOAT_EQ(h.GetHeight(), 5.05f);
    v.SetPosition2D(0.0f, 0.0f);
    EXPECT_NEAR(v.GetPosition3D().z, uitest::kNear + 100.0f - 0.1f, 1e-4f);
}

}  // namespace
