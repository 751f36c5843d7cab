// A recording device of a known size for the device-layer tests.
#pragma once

#include "GLTestSupport.h"
#include "Platform/D3D9/Recording.h"

#include <gtest/gtest.h>

// Gives each test a fresh 320 by 240 recording device with an empty call log. SetUp resets the
// defaults before creating anything; TearDown releases the device before the object that made it,
// expects both counts to reach zero, and resets the defaults again. A test must therefore release
// whatever it took from the device.
class RecordingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::ResetRecordingDefaults();
        d3d = Platform::CreateRecordingDirect3D();
        ASSERT_NE(d3d, nullptr);
        params = MakeParams(320, 240);
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params,
                                    &device),
                  D3D_OK);
        rec = Platform::AsRecording(device);
        ASSERT_NE(rec, nullptr);
        rec->ClearCalls();
    }

    void TearDown() override
    {
        // A failed assertion in SetUp can leave either pointer null.
        if (device) {
            EXPECT_EQ(device->Release(), 0u);
        }
        if (d3d) {
            EXPECT_EQ(d3d->Release(), 0u);
        }
        Platform::ResetRecordingDefaults();
    }

    static D3DPRESENT_PARAMETERS MakeParams(UINT width, UINT height)
    {
        return gltest::WindowedParams(width, height, 2);
    }

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    Platform::RecordingDevice* rec = nullptr;
    D3DPRESENT_PARAMETERS params{};
};
