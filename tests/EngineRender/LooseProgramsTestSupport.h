// A test on the OpenGL back end that draws with the shipped GPU programs: loose files only, the
// programs copied into the capture folder (the working directory), message boxes off, and the
// shader and pass caches forgotten at both ends.
#pragma once

#include <cstdlib>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/ShaderPass.h"
#include "LogCapture.h"
#include "TestSupport.h"
#include "VideoTestSupport.h"

namespace pixeltest {

class LooseProgramsTest : public videotest::GLVideoTest {
protected:
    void SetUp() override {
        setenv("ZRHAB_NO_MESSAGEBOX", "1", 1);
        GLVideoTest::SetUp();
        C_Log::GetInstancePtr()->SetMessageBoxes(false);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        testsupport::CopyShippedPrograms(m_log.Dir());
        ClearLoosePathCache();
        CTexture::SetDevice(nullptr);
        T_PassSet::ForgetLastApplied();
    }
    void TearDown() override {
        CPixelShader::Reset();
        CVertexShader::Reset();
        T_PassSet::ForgetLastApplied();
        GLVideoTest::TearDown();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
        C_Log::GetInstancePtr()->SetMessageBoxes(true);
    }

    testsupport::LogCapture m_log;
};

}  // namespace pixeltest
