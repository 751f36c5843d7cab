// What the rendering benchmarks share: elapsed time, and a C_Video on the OpenGL back end (Mesa,
// no display) behind a window whose back buffer is exactly the frame size.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

#include "Engine/Render/Video.h"
#include "Platform/D3D9/GL/OpenGL.h"
#include "Platform/Win32/Win32.h"

namespace benchsupport {

inline double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

inline LRESULT QuietProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Makes the window (of the given class name) and a device of width x height on the back end in use;
// what was made is in *window and *video either way, for the caller to close.
inline bool WindowedVideo(const char* className, int width, int height, HWND* window, C_Video** video) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &QuietProc;
    wc.lpszClassName = className;
    RegisterClassExA(&wc);
    // The windowed back buffer is the client rectangle plus one pixel each way.
    *window = CreateWindowExA(0, className, "bench", WS_POPUP, 0, 0, width - 1, height - 1, nullptr, nullptr, nullptr,
                              nullptr);
    if (!*window) return false;
    *video = C_Video::GetInstancePtr();
    VideoModeRequest request;
    request.window = *window;
    request.width = UINT(width);
    request.height = UINT(height);
    request.windowed = true;
    return (*video)->CreateDevice(request);
}

// The same on the OpenGL back end; false where there is no OpenGL device.
inline bool OpenGLVideo(const char* className, int width, int height, HWND* window, C_Video** video) {
    Platform::RegisterOpenGLBackend();
    Platform::SetDefaultDeviceBackend(Platform::DeviceBackend::OpenGL);
    EnumerateAdapters(GetAdapterTable());
    if (GetAdapterTable().count == 0) return false;
    return WindowedVideo(className, width, height, window, video);
}

// The same on the recording back end.
inline bool RecordingVideo(const char* className, int width, int height, HWND* window, C_Video** video) {
    Platform::SetDefaultDeviceBackend(Platform::DeviceBackend::Recording);
    EnumerateAdapters(GetAdapterTable());
    return WindowedVideo(className, width, height, window, video);
}

// Waits until the device has done everything it was given, so a frame's time includes its drawing.
inline void WaitForDevice(IDirect3DQuery9* fence) {
    fence->Issue(D3DISSUE_END);
    while (fence->GetData(nullptr, 0, D3DGETDATA_FLUSH) == S_FALSE) {
    }
}

// Frames of a drawing between BeginScene and Present: *ns the mean time of a frame, and the
// counters "us" (the same in microseconds) and "draw_calls" (the device's draws of the last frame).
template <class Draw>
void DrawFrames(benchmark::State& state, Draw draw, double* ns) {
    C_Video& video = C_Video::GetInstance();
    int calls = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        video.BeginScene();
        draw();
        calls = video.GetDrawCallsThisScene();
        video.EndScene();
        video.Present();
    }
    *ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
          double(state.iterations());
    state.counters["draw_calls"] = calls;
    state.counters["us"] = *ns / 1000.0;
}

}  // namespace benchsupport
