// Fuzzes the campaign's window files as the interface manager reads them: the input is one
// "Tables\Windows\<name>.xml", written into a private game folder of loose files and loaded by the
// manager over the recording device, as a modder's window would be. The element handler builds
// the widget tree or refuses elements with a log line; whatever the file, nothing crashes or
// leaks, and the manager is made anew for every input so no window of one input reaches the next.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Comun/LoosePath.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/StateBlock.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/SceneManager.h"
#include "FuzzSupport.h"
#include "Interface3D/UIObjectManager.h"
#include "Interface3D/WindowSkin.h"
#include "Manager/CampaignServices.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/Interface/InterfaceServices.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Platform/D3D9/Recording.h"
#include "Platform/Win32/Win32.h"
#include "tools/WindowGen/WindowRecipe.h"

namespace {

constexpr const char* kName = "fuzzwindow";

struct Silence : ICampaignSound, IMANInterfaceServices {
    void Play2DSound(int, float) override {}
    void SetCursor(int) override {}
};

LRESULT QuietProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProcA(hwnd, msg, wParam, lParam); }

// The interface's world, once for the run: the recording device behind a window, a scene with a
// camera, the interface quad, no frame models (the skin draws windows without their frames), and
// the player on nation 3.
bool MakeWorld() {
    Platform::ResetRecordingDefaults();
    Platform::SetDefaultDeviceBackend(Platform::DeviceBackend::Recording);
    EnumerateAdapters(GetAdapterTable());
    S3D::StateBlock::ResetLastApplied();
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &QuietProc;
    wc.lpszClassName = "WindowFilesFuzz";
    RegisterClassExA(&wc);
    HWND window = CreateWindowExA(0, wc.lpszClassName, wc.lpszClassName, WS_OVERLAPPEDWINDOW, 0, 0, 1024, 768, nullptr,
                                  nullptr, nullptr, nullptr);
    if (!window) return false;
    VideoModeRequest request;
    request.window = window;
    request.width = 1024;
    request.height = 768;
    request.bitsPerPixel = 32;
    request.windowed = true;
    request.depth24 = true;
    if (!C_Video::GetInstancePtr()->CreateDevice(request)) return false;
    if (!PushSceneManager(new korvex::ISceneManager())) return false;
    const vector3<float> eye{0.0f, 0.0f, 0.0f}, target{0.0f, 0.0f, 1.0f}, up{0.0f, 1.0f, 0.0f};
    auto* camera = new C_Camera(&eye, &target, &up, 1.0f, 1.0f, 10000.0f);
    GetSceneManager()->PushCamera(camera);
    camera->Update();
    auto quad = std::make_unique<CDynamicMeshObject>();
    quad->SetName("plano");
    quad->SetMeshBox({1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
    uInterface::CUIObjectManager::SetMasterQuad(std::move(quad));
    uInterface::CWindowSkin::GetInstance().SetModelSource([](const char*) { return std::unique_ptr<CDynamicObject>(); });
    static Silence silence;
    CampaignServices::SetSound(&silence);
    MANInterfaceServices::Set(&silence);
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    factions->CreateFaction(3)->SetLocalPlayer(true);
    factions->SetPlayerFactionIndex(3);
    return true;
}

// The shipped windows, as the window generator makes them from their recipes.
void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    for (const auto& path : seeds.Files(seeds.Data(), "Recipes/Windows", {".txt"})) {
        windowgen::Recipe recipe;
        std::vector<windowgen::WindowFile> files;
        std::string error;
        if (!windowgen::ParseRecipe(fuzzsupport::SeedWriter::Read(path), path.string(), &recipe, &error) ||
            !windowgen::EmitWindows(recipe, &files, &error)) {
            std::fprintf(stderr, "seeds: %s\n", error.c_str());
            std::exit(1);
        }
        for (const windowgen::WindowFile& file : files) seeds.Add(file.name + ".xml", file.xml);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::MuteLog();
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    if (!MakeWorld()) {
        std::fprintf(stderr, "WindowFilesFuzz: no recording device\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::ReadInLooseFolder("zrhab-window-fuzz", "Tables/Windows", [&](const std::filesystem::path& work) {
        {
            std::ofstream out(work / "Tables/Windows" / (std::string(kName) + ".xml"), std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        }
        ClearLoosePathCache();
        MANInterfaceManager* ui = MANInterfaceManager::GetInstancePtr();
        ui->RegisterWindowVariables();
        ui->LoadWindow(kName);
        MANInterfaceManager::ReleaseInstance();
    });
    return 0;
}
