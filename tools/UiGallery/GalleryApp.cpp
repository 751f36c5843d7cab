/*
 * Runs the widget gallery as a program, either live in a window or to write one picture to a file.
 * The options choose the mode: with an output path, frames are drawn on a fixed clock until the
 * window has opened, and the back buffer is saved; without one, messages and frames alternate
 * until the user quits or a frame limit is reached. The window procedure is a plain function, so
 * it reaches the gallery and the quit flag through globals that Run sets and clears. Device, scene
 * and camera are set up before the gallery opens and released after it is gone.
 */
#include "tools/UiGallery/GalleryApp.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Comun/Texto.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/TextFont.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/GameObjectFactory.h"
#include "Engine/Scene/ModelLoader.h"
#include "Engine/Scene/SceneManager.h"
#include "Interface3D/UIClock.h"
#include "Interface3D/UIObjectManager.h"
#include "Platform/D3D9/GL/OpenGL.h"
#include "Platform/Image/ImageFile.h"
#include "Platform/Win32/Win32.h"
#include "Services/Log.h"
#include "tools/UiGallery/Gallery.h"

namespace uigallery {

namespace {

constexpr const char* kClassName = "zrhab-uigallery";

// The clock the window animates by: real milliseconds with a window, a fixed 16 ms a frame for the
// picture, so that the same commit draws the same picture.
int g_frameTime = 0;
bool g_realTime = false;
int GalleryTime() { return g_realTime ? static_cast<int>(timeGetTime()) : g_frameTime; }

// Not owned: Run points it at its gallery and clears it again. It is null while the system window
// is created and destroyed, when messages already arrive, so WindowProc has to test it.
Gallery* g_gallery = nullptr;
bool g_quit = false;

LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Closing only raises the flag. As DefWindowProcA is not called, the window outlives WM_CLOSE
    // and Run can release the device before destroying it.
    if (message == WM_CLOSE || message == WM_DESTROY) {
        g_quit = true;
        return 0;
    }
    if (g_gallery && g_gallery->HandleMessage(message, wParam, lParam)) return 0;
    return DefWindowProcA(window, message, wParam, lParam);
}

bool WriteBmp(const std::string& path, int* width, int* height) {
    IDirect3DDevice9* device = C_Video::GetInstance().GetDevice();
    UINT w = 0, h = 0;
    // The first call passes no buffer and only asks for the size; the second one fetches the
    // pixels.
    device->ReadBackBuffer(nullptr, 0, &w, &h);
    if (w == 0 || h == 0) return false;
    // The cast comes first so that the product is computed as size_t. At 1280 x 720 it is 3686400
    // bytes.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
    if (FAILED(device->ReadBackBuffer(pixels.data(), static_cast<UINT>(pixels.size()), &w, &h))) return false;
    std::vector<std::uint8_t> bytes;
    if (Platform::WriteBmp(pixels.data(), w, h, w * 4, 24, bytes) != Platform::ImageResult::Ok) return false;
    // Written beside the target and renamed once complete, so a reader of path does not meet a
    // half-written picture.
    const std::string temp = path + ".tmp";
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first in the test so that the file is closed even after a short write. It can
    // fail too, when the last buffered bytes cannot be stored.
    if (std::fclose(file) != 0 || !written) {
        std::remove(temp.c_str());
        return false;
    }
    std::error_code error;
    std::filesystem::rename(temp, path, error);
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return !error;
}

// What the shell does around a device reset, for what the gallery holds: textures (render targets
// among them) and fonts go, the device is reset, and they come back.
bool ResetDevice(const Options& options, HWND window) {
    CResourceManager* resources = GetResourceManager();
    // Direct3D 9 refuses a reset while resources in the default pool are still held, so the
    // releases have to come before it.
    if (korvex::ISceneManager* scene = GetCurrentSceneManager()) scene->ReleaseDeviceResources();
    if (resources) resources->ReleaseDeviceResources();
    S3D::TextFontManager::GetInstance()->OnLostDevice();
    CTexture::ReleaseDeviceResources();
    VideoModeRequest request;
    request.window = window;
    request.width = static_cast<UINT>(options.width);
    request.height = static_cast<UINT>(options.height);
    request.bitsPerPixel = 32;
    request.windowed = true;
    request.depth24 = true;
    // The result is kept while the restoring calls run, which happens whether or not the reset
    // worked. Fonts and textures come back before the scene and the resource manager.
    const bool reset = C_Video::GetInstance().Reset(request);
    S3D::TextFontManager::GetInstance()->OnResetDevice();
    CTexture::RestoreDeviceResources();
    if (korvex::ISceneManager* scene = GetCurrentSceneManager()) scene->RestoreDeviceResources();
    if (resources) resources->RestoreDeviceResources();
    if (g_gallery) g_gallery->OnDeviceReset();
    return reset;
}

void DrawFrame() {
    C_Video& video = C_Video::GetInstance();
    video.BeginScene();
    video.Clear(0xFF202830u);
    // The camera is applied before the gallery updates and draws. Before a scene manager or a
    // camera exists this step is skipped.
    if (C_Camera* camera = GetSceneManager() ? GetSceneManager()->GetCamera() : nullptr) camera->UpdateAndApply();
    g_gallery->Update();
    g_gallery->Render();
    // Nothing is presented here: the window loop does that itself, while in picture mode the frame
    // stays in the back buffer for WriteBmp to read.
    video.EndScene();
}

}  // namespace

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but stands last fails its test and ends up in the unknown
        // argument branch.
        const bool hasValue = i + 1 < argc;
        if (arg == "--game" && hasValue) {
            options.gameFolder = argv[++i];
        } else if (arg == "--out" && hasValue) {
            options.out = argv[++i];
        } else if (arg == "--reset") {
            options.reset = true;
        } else if (arg == "--frames" && hasValue) {
            // Text that is not a number gives 0, which Run takes as no limit.
            options.frames = std::atoi(argv[++i]);
        } else if (arg == "--size" && hasValue) {
            // The form is 1280x720. The range tests run only if both numbers were read; each side
            // must be from 64 to 8192.
            if (std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) != 2 || options.width < 64 ||
                options.height < 64 || options.width > 8192 || options.height > 8192)
                return false;
        } else {
            std::fprintf(stderr, "zrhab-uigallery: unknown argument %s\n", arg.c_str());
            return false;
        }
    }
    return true;
}

int Run(const Options& options) {
    // Done first, because the log and the text table are opened by relative names. A relative
    // output path is then resolved against the game folder too.
    if (!options.gameFolder.empty() && chdir(options.gameFolder.c_str()) != 0) {
        std::fprintf(stderr, "zrhab-uigallery: cannot enter %s\n", options.gameFolder.c_str());
        return 1;
    }
    C_Log* log = C_Log::GetInstancePtr();
    log->SetFileName("UiGalleryLog.txt");
    log->Open(LOG_LEVEL_NORMAL);
    ClearLoosePathCache();
    // The window captions and the tab captions come from the text table, as in the game.
    CTexto::GetInstancePtr()->Init("Textos.txt");

    // The backend is registered before CreateDevice is called further down.
    Platform::RegisterOpenGLBackend();
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &WindowProc;
    wc.lpszClassName = kClassName;
    RegisterClassExA(&wc);
    HWND window = CreateWindowExA(0, kClassName, "Interface gallery", WS_OVERLAPPEDWINDOW, 0, 0, options.width,
                                  options.height, nullptr, nullptr, nullptr, nullptr);
    if (!window) {
        std::fprintf(stderr, "zrhab-uigallery: no window\n");
        return 1;
    }
    ShowWindow(window, SW_SHOW);
    if (!C_Video::GetInstance().CreateDevice(window, 0, options.width, options.height, 32, true, true, 0, 0, false)) {
        std::fprintf(stderr, "zrhab-uigallery: no device\n");
        return 1;
    }
    auto* resources = new CResourceManager();
    // The reader is set before the default resources are loaded, so it is in place for any model
    // among them.
    resources->SetModelReader(std::make_unique<CSceneModelReader>());
    resources->LoadDefaultResources();
    InitSceneSystem(resources, new korvex::ISceneManager(), new CGameObjectFactory());
    const vector3<float> eye{0.0f, 0.0f, 0.0f}, target{0.0f, 0.0f, 1.0f}, up{0.0f, 1.0f, 0.0f};
    auto* camera = new C_Camera(&eye, &target, &up, 1.2f, 1.0f, 10000.0f);
    camera->SetFovX(1.2f);
    // Must precede the gallery's Open, which places some containers through the current camera and
    // leaves them unmoved if there is none.
    GetSceneManager()->PushCamera(camera);

    g_realTime = options.out.empty();
    uInterface::SetInterfaceClock(&GalleryTime);
    int status = 0;
    {
        std::unique_ptr<Gallery> gallery = MakeGallery();
        g_gallery = gallery.get();
        gallery->Open();
        if (!options.out.empty()) {
            // Frames until the window has slid in (ten seconds of fixed frames at the most).
            for (int frame = 0; frame < 600 && !gallery->IsSettled(); ++frame) {
                // Time advances only here, 16 ms a frame, so 600 frames cover 9600 ms however fast
                // they are drawn.
                g_frameTime += 16;
                DrawFrame();
            }
            if (options.reset && !ResetDevice(options, window)) {
                std::fprintf(stderr, "zrhab-uigallery: the device reset failed\n");
                status = 1;
            }
            // Drawn afresh because a reset discards the back buffer's contents; without a reset it
            // is simply one more frame at the same clock time.
            DrawFrame();
            int w = 0, h = 0;
            if (status == 0 && !WriteBmp(options.out, &w, &h)) {
                std::fprintf(stderr, "zrhab-uigallery: cannot write %s\n", options.out.c_str());
                status = 1;
            }
            if (status == 0) std::printf("gallery: wrote %s (%dx%d)\n", options.out.c_str(), w, h);
        } else {
            int frames = 0;
            // The flag comes from the window procedure or WM_QUIT, the gallery's own wish from
            // Escape. A frame count of 0 or less means no limit.
            while (!g_quit && !gallery->WantsQuit() && (options.frames <= 0 || frames < options.frames)) {
                MSG msg{};
                // Empties the queue before each frame, so input does not pile up when drawing is
                // slow.
                while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                    if (msg.message == WM_QUIT) g_quit = true;
                    TranslateMessage(&msg);
                    DispatchMessageA(&msg);
                }
                DrawFrame();
                C_Video::GetInstance().Present();
                ++frames;
            }
        }
        std::fflush(stdout);
        // Cleared before the gallery is destroyed at the end of this block, since DestroyWindow
        // below still sends messages to WindowProc.
        g_gallery = nullptr;
    }
    // The teardown goes from the interface to the scene, the device and last the window the device
    // draws into.
    uInterface::SetInterfaceClock(nullptr);
    uInterface::CUIObjectManager::Release();
    ReleaseSceneSystem();
    C_Video::Release();
    DestroyWindow(window);
    log->Close();
    return status;
}

}  // namespace uigallery
