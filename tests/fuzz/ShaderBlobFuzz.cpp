// Fuzzes the program-file loaders on arbitrary bytes: the input becomes a file of the shaders
// folder of a private working folder (loose files only) and goes through the vertex and pixel
// program loader, the named registry's precompiled and compiled paths, and the blob size check on
// the bytes themselves. The first byte picks the form: raw bytes, or a blob header with the right
// magic (kind and claimed text length from the input) followed by the rest, which reaches the text
// checks far more often. No device is made, so nothing is created; what is checked is that no
// read leaves the file's bytes and that a size is only answered for a blob that lies inside them.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/ShaderProgramManager.h"
#include "Platform/D3D9/D3DX.h"
#include "FuzzSupport.h"

namespace {

// The files live in a private folder that is the working directory only while an input runs, so
// that the fuzzer's own files (corpus, crash inputs) stay where it was started.
struct T_Folders {
    std::filesystem::path work;
    std::filesystem::path start;
};

const T_Folders* Folders() {
    static const T_Folders* folders = []() -> const T_Folders* {
        std::string pattern = (std::filesystem::temp_directory_path() / "zrhab-shaderfuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return nullptr;
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(pattern) / "KorvexSys" / "Shaders", ec);
        if (ec) return nullptr;
        static T_Folders made{pattern, std::filesystem::current_path(ec)};
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(made.work, ignored);
        });
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        return &made;
    }();
    return folders;
}

void WriteBytes(const char* path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// The shipped programs: blobs and program text, as they are (with and without the pixel compile),
// and each blob once more as header fields plus text, the form the first byte's low bit asks for.
void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    for (const auto& path : seeds.Files(seeds.Data(), "KorvexSys/Shaders", {".vso", ".pso", ".vsh", ".psh"})) {
        const std::string bytes = fuzzsupport::SeedWriter::Read(path);
        const std::string name = path.filename().string();
        seeds.Add("raw-" + name, std::string_view("\x00", 1), bytes);
        seeds.Add("compile-" + name, "\x02", bytes);
        D3DXSHADER_BLOB_HEADER header{};
        if (bytes.size() < sizeof header) continue;
        std::memcpy(&header, bytes.data(), sizeof header);
        if (header.Magic != D3DXSHADER_BLOB_MAGIC) continue;
        std::string fields(1, '\x03');
        fields.push_back(static_cast<char>(header.Kind));
        for (int i = 0; i < 4; ++i) fields.push_back(static_cast<char>(header.TextLength >> (8 * i) & 0xFF));
        seeds.Add("fields-" + name, fields, std::string_view(bytes).substr(sizeof header));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::MuteLog();
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const T_Folders* folders = Folders();
    if (!folders) return 0;
    std::error_code ec;
    std::filesystem::current_path(folders->work, ec);
    if (ec) return 0;

    std::vector<std::uint8_t> bytes;
    if ((data[0] & 1) && size >= 6) {
        const D3DXSHADER_BLOB_HEADER header{D3DXSHADER_BLOB_MAGIC, DWORD(data[1] & 1),
                                            DWORD(data[2] | data[3] << 8 | data[4] << 16 | (data[5] & 0x1F) << 24)};
        bytes.resize(sizeof header);
        std::memcpy(bytes.data(), &header, sizeof header);
        bytes.insert(bytes.end(), data + 6, data + size);
    } else {
        bytes.assign(data + 1, data + size);
    }
    WriteBytes("KorvexSys/Shaders/fuzz.vso", bytes);
    WriteBytes("KorvexSys/Shaders/fuzz.pso", bytes);
    ClearLoosePathCache();

    // The size check on exactly the file's bytes, in a buffer of that size.
    std::vector<std::uint8_t> exact(bytes);
    const UINT blob = D3DXGetShaderSize(reinterpret_cast<const DWORD*>(exact.data()), exact.size());
    if (blob != 0 && (blob < sizeof(D3DXSHADER_BLOB_HEADER) + 2 || blob > (exact.size() + 3) / 4 * 4)) std::abort();

    const std::vector<DWORD> vs = LoadProgramCode("KorvexSys\\Shaders\\fuzz.vso", "vs_2_0");
    const std::vector<DWORD> ps = LoadProgramCode("KorvexSys\\Shaders\\fuzz.pso", "ps_2_0");
    if (!vs.empty() && vs.size() * 4 < sizeof(D3DXSHADER_BLOB_HEADER)) std::abort();
    if (!ps.empty() && ps.size() * 4 < sizeof(D3DXSHADER_BLOB_HEADER)) std::abort();

    CShaderProgramManager* registry = CShaderProgramManager::GetInstancePtr();
    // Without a device every load ends in -1; the reading before it is what is under test.
    if (registry->LoadVertexProgram("fuzz.vso") != -1) std::abort();
    if ((data[0] & 2) && registry->CompilePixelProgram("fuzz.pso", "main") != -1) std::abort();
    CShaderProgramManager::DestroyInstance();

    std::filesystem::current_path(folders->start, ec);
    return 0;
}
