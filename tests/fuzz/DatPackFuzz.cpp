// Fuzzes the pack readers: the input becomes "data_files/tables.dat" of a private working folder;
// slot 15 is selected (zip first, then Dat, as the game does) and a few names plus every listed
// entry are opened and read. The same bytes then go to the tools' reader as a zip archive and to a
// zip slot with a folder prefix.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Comun/DataFile.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Comun/PackReader.h"
#include "FuzzSupport.h"
#include "Shell/Config/Config.h"

namespace {

// The packs live in a private folder that is the working directory only while an input runs.
const fuzzsupport::Folders* Folders() { return fuzzsupport::PrivateFolders("zrhab-datfuzz", "data_files"); }

void WritePack(const char* path, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return;
    if (size) std::fwrite(data, 1, size, file);
    std::fclose(file);
}

// Touches every byte through the different read paths.
void Consume(CDataFile& file) {
    const std::int32_t size = file.GetSize();
    const std::uint8_t* bytes = file.GetData();
    volatile std::uint32_t sum = 0;
    for (std::int32_t i = 0; bytes && i < size; ++i) sum = sum + bytes[i];
    char line[64];
    for (int i = 0; i < 8 && !file.IsEof(); ++i) file.ReadLine(line, sizeof line);
    file.Seek(0, 0);
    file.ReadInt();
    std::vector<std::uint8_t> copy(static_cast<std::size_t>(size) + 4);
    file.Seek(0, 0);
    file.Read(copy.data(), size + 4);
    file.Seek(-1, 2);
    file.GetChar();
}

void OpenNames(CDataFile& file, const std::vector<T_PackEntry>& entries) {
    static const char* const kNames[] = {"Tables\\CameraConstants.xml", "a", "A.TXT", "", "..\\x", "TABLES\\UNITS.XML"};
    for (const char* name : kNames) {
        if (file.Open(name)) Consume(file);
        file.FileExists(name);
    }
    for (const T_PackEntry& entry : entries) {
        if (file.Open(entry.name.c_str())) Consume(file);
    }
}

const char* Password() { return C_Config::GetInstancePtr()->DATA_ARCHIVE_PASSWORD; }

// One manager for the whole run: making one zero-fills the 17 MB map buffer, which cost more than
// the input itself. Only the name maps of the two slots an input fills are emptied, so that the
// next selection lists its pack again.
void ResetSlots() {
    CDataFileManager* manager = CDataFileManager::GetInstancePtr();
    manager->SetEntries(15, {});
    manager->SetEntries(2, {});
}

// The game folder's small packs (Dat packs written by zrhab-pack); scripts/fuzz.sh adds zip
// archives written by it.
void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    for (const auto& path : seeds.Files(seeds.Game(), "data_files", {".dat"}))
        seeds.Add(path.filename().string(), fuzzsupport::SeedWriter::Read(path));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::MuteLog();  // every rejected pack is logged
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzzsupport::Folders* folders = Folders();
    if (!folders) return 0;
    std::error_code ec;
    std::filesystem::current_path(folders->work, ec);
    if (ec) return 0;
    WritePack("data_files/tables.dat", data, size);
    WritePack("data_files/scenelem.dat", data, size);
    ClearLoosePathCache();

    // The listing the reader itself makes, as a source of names that exist.
    std::vector<T_PackEntry> entries;
    std::string error;
    ListPack("data_files/tables.dat", Password(), nullptr, &entries, &error);

    ResetSlots();
    {
        CDataFile file;
        if (file.SelectPack(15)) OpenNames(file, entries);
        file.CloseIfOpen();
        // A second selection reuses the name map.
        if (file.SelectPack(15)) OpenNames(file, entries);
    }

    // The same bytes as a zip archive with a folder prefix.
    std::vector<T_PackEntry> zipEntries;
    if (zip* archive = OpenZipArchive("data_files/scenelem.dat", Password(), &error)) {
        ListZipArchive(archive, "RTS\\Models\\", &zipEntries, &error, size);
        std::vector<std::uint8_t> bytes;
        for (const T_PackEntry& entry : zipEntries) {
            if (!entry.readable) continue;
            bytes.resize(static_cast<std::size_t>(entry.size));
            ReadZipEntry(archive, entry.offset, static_cast<std::uint32_t>(entry.size), bytes.data(), &error);
        }
        CloseZipArchive(archive);
    }
    {
        CDataFile file;
        if (file.SelectPack(2)) OpenNames(file, zipEntries);
    }
    std::vector<std::uint8_t> bytes;
    for (const T_PackEntry& entry : entries) ReadPackEntry("data_files/tables.dat", nullptr, entry, &bytes, &error);
    std::filesystem::current_path(folders->start, ec);
    return 0;
}
