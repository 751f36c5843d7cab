// Wrapped textures: indexes, refusal of a texture that does not load, and the release-and-reload
// cycle on a recording device.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../EngineRender/TextureTestSupport.h"
#include "Engine/Scene/ResourceWrapper.h"

class ResourceWrapperTextureTest : public texturetest::TextureTest {};

TEST_F(ResourceWrapperTextureTest, TexturesByIndexThroughReleaseAndReload) {
    CResourceWrapper wrapper;
    const std::string first = Put("first.tga", texturetest::MakeTga(8, 4, 32));
    const std::string second = Put("second.tga", texturetest::MakeTga(4, 4, 32));
    EXPECT_EQ(wrapper.AddTexture(first.c_str(), 0), 0);
    EXPECT_EQ(wrapper.AddTexture(second.c_str(), 8), 1);
    EXPECT_EQ(wrapper.AddTexture("Data\\Tex\\nothere.tga", 0), -1);
    ASSERT_TRUE(wrapper.GetTexture(0));
    EXPECT_EQ(wrapper.GetTexture(0)->GetWidth(), 8);
    EXPECT_FALSE(wrapper.GetTexture(-1));
    EXPECT_FALSE(wrapper.GetTexture(2000));

    wrapper.ReleaseResources();
    EXPECT_FALSE(wrapper.GetTexture(0));
    EXPECT_FALSE(wrapper.GetTexture(1));
    std::filesystem::remove(m_log.Dir() / "Data" / "Tex" / "second.tga");
    ClearLoosePathCache();
    testing::internal::CaptureStderr();
    wrapper.ReLoad();
    const std::string debugger = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(wrapper.GetTexture(0));
    EXPECT_EQ(wrapper.GetTexture(0)->GetWidth(), 8);
    // A texture that no longer loads keeps its index with no texture, and says so on the debugger
    // output.
    EXPECT_FALSE(wrapper.GetTexture(1));
    EXPECT_NE(debugger.find(" Error al cargar CResourceWrapper::Cargando textura:Data\\Tex\\second.tga \n"),
              std::string::npos)
        << debugger;

    EXPECT_TRUE(wrapper.DeleteTexture(1));
    EXPECT_FALSE(wrapper.DeleteTexture(1));
    EXPECT_EQ(wrapper.AddTexture(first.c_str(), 0), 1);
    EXPECT_EQ(wrapper.GetTexture(1).Get(), wrapper.GetTexture(0).Get());
}
