// What the terrain pixel tests share: a GL device on a small window in a temporary folder, the
// shipped programs loose there with the packs off, log lines in place of message boxes, and the
// test's terrain and camera released before the device.
#pragma once

#include <cstdlib>
#include <memory>

#include "../EngineRender/VideoTestSupport.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/S3DShader.h"
#include "Engine/Render/ViewProjCamera.h"
#include "Services/Log.h"
#include "TestSupport.h"

namespace terraintest {

template <class TerrainType>
class TerrainPixelFixture : public videotest::GLVideoTest {
protected:
    explicit TerrainPixelFixture(int pixels) : m_pixels(pixels) { windowWidth = windowHeight = pixels; }

    void SetUp() override {
        setenv("ZRHAB_NO_MESSAGEBOX", "1", 1);
        GLVideoTest::SetUp();
        C_Log::GetInstancePtr()->SetMessageBoxes(false);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        testsupport::CopyShippedPrograms(temp.Path());
        ClearLoosePathCache();
    }
    void TearDown() override {
        terrain.reset();
        camera.reset();
        S3D::ResetShaders();
        GLVideoTest::TearDown();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
        C_Log::GetInstancePtr()->SetMessageBoxes(true);
    }

    // The device, a default camera and a terrain not yet created; false when there is no GL.
    bool OpenDevice(bool farTerrain) {
        if (!OpenGL(true, m_pixels, m_pixels)) return false;
        camera = std::make_unique<S3D::ViewProjCamera>();
        terrain = std::make_unique<TerrainType>(video->GetDevice(), farTerrain);
        return true;
    }

    testsupport::ScopedTempDir temp;
    std::unique_ptr<S3D::ViewProjCamera> camera;
    std::unique_ptr<TerrainType> terrain;

private:
    int m_pixels;
};

}  // namespace terraintest
