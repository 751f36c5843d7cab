// Fuzzes the pack readers: the input becomes "data_files/tables.dat" of a private working folder;
// slot 15 is selected (zip first, then Dat, as the game does) and a few names plus every listed
// entry are opened and read. The same bytes then go to the tools' reader as a zip archive and to a
// zip slot with a folder prefix.
#include <unistd.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Comun/DataFile.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Comun/PackReader.h"
#include "FuzzSupport.h"
#include "tools/PackTool/DatWriter.h"
#include "Config/Config.h"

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

std::uint32_t Crc32Byte(std::uint32_t crc, std::uint8_t byte) {
    crc ^= byte;
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    return crc;
}

// Traditional PKWARE encryption, as the game's archives use it.
class ZipCrypto {
public:
    explicit ZipCrypto(const char* password) {
        for (const char* c = password; *c; ++c) Update(static_cast<std::uint8_t>(*c));
    }
    std::string Encrypt(std::string_view plain) {
        std::string out;
        for (char c : plain) {
            const std::uint32_t t = (m_k2 | 2) & 0xFFFF;
            out.push_back(static_cast<char>(static_cast<std::uint8_t>(c) ^ ((t * (t ^ 1)) >> 8 & 0xFF)));
            Update(static_cast<std::uint8_t>(c));
        }
        return out;
    }

private:
    void Update(std::uint8_t c) {
        m_k0 = Crc32Byte(m_k0, c);
        m_k1 = (m_k1 + (m_k0 & 0xFF)) * 134775813u + 1;
        m_k2 = Crc32Byte(m_k2, static_cast<std::uint8_t>(m_k1 >> 24));
    }
    std::uint32_t m_k0 = 0x12345678u, m_k1 = 0x23456789u, m_k2 = 0x34567890u;
};

// A zip archive of the files, encrypted with the game's password, alternately stored and deflated.
// Written here rather than by zrhab-pack: libzip draws each entry's encryption header at random,
// and seeds must be the same on every run.
std::string ZipOf(const std::vector<std::pair<std::string, std::string>>& files) {
    using fuzzsupport::PutLE16;
    using fuzzsupport::PutLE32;
    std::string archive, directory;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& name = files[i].first;
        const std::string& plain = files[i].second;
        std::uint32_t crc = 0xFFFFFFFFu;
        for (char c : plain) crc = Crc32Byte(crc, static_cast<std::uint8_t>(c));
        crc ^= 0xFFFFFFFFu;
        std::uint16_t method = 0;
        std::string packed = plain;
        if (i % 2 == 1) {
            z_stream z{};
            std::string out(compressBound(static_cast<uLong>(plain.size())) + 64, '\0');
            if (deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK) {
                z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
                z.avail_in = static_cast<uInt>(plain.size());
                z.next_out = reinterpret_cast<Bytef*>(out.data());
                z.avail_out = static_cast<uInt>(out.size());
                if (deflate(&z, Z_FINISH) == Z_STREAM_END) {
                    out.resize(z.total_out);
                    packed = out;
                    method = 8;
                }
                deflateEnd(&z);
            }
        }
        ZipCrypto crypto(Password());
        std::string head(11, '\x5A');
        head.push_back(static_cast<char>(crc >> 24));
        const std::string data = crypto.Encrypt(head) + crypto.Encrypt(packed);
        auto common = [&](std::string& out) {
            PutLE16(out, 20);      // version needed
            PutLE16(out, 1);       // encrypted
            PutLE16(out, method);
            PutLE16(out, 0);       // 00:00
            PutLE16(out, 0x2821);  // 2000-01-01
            PutLE32(out, crc);
            PutLE32(out, static_cast<std::uint32_t>(data.size()));
            PutLE32(out, static_cast<std::uint32_t>(plain.size()));
            PutLE16(out, static_cast<std::uint32_t>(name.size()));
            PutLE16(out, 0);
        };
        PutLE32(directory, 0x02014B50u);
        PutLE16(directory, 20);
        common(directory);
        directory.append(10, '\0');  // comment length, disk, attributes
        PutLE32(directory, static_cast<std::uint32_t>(archive.size()));
        directory += name;
        PutLE32(archive, 0x04034B50u);
        common(archive);
        archive += name;
        archive += data;
    }
    const std::uint32_t directoryAt = static_cast<std::uint32_t>(archive.size());
    archive += directory;
    PutLE32(archive, 0x06054B50u);
    PutLE32(archive, 0);
    PutLE16(archive, static_cast<std::uint32_t>(files.size()));
    PutLE16(archive, static_cast<std::uint32_t>(files.size()));
    PutLE32(archive, static_cast<std::uint32_t>(directory.size()));
    PutLE32(archive, directoryAt);
    PutLE16(archive, 0);
    return archive;
}

// A Dat pack of the smallest shipped tables, written by the pack tool's own writer: every shipped
// pack is larger than an input may be.
void AddSmallDatPack(fuzzsupport::SeedWriter& seeds) {
    std::vector<packtool::T_SourceFile> files;
    std::error_code ec;
    for (const auto& path : seeds.Files(seeds.Data(), "Tables", {".xml"})) {
        const std::uint64_t size = std::filesystem::file_size(path, ec);
        if (ec || size > 3000) continue;
        files.push_back({std::filesystem::relative(path, seeds.Data()).generic_string(), path, size});
        if (files.size() == 6) break;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "zrhab-seed-dat-XXXXXX").string();
    if (files.empty() || !mkdtemp(pattern.data())) return;
    const std::filesystem::path pack = std::filesystem::path(pattern) / "small.dat";
    std::string error;
    if (packtool::WriteDatPack(pack, files, &error))
        seeds.Add("small-tables.dat", fuzzsupport::SeedWriter::Read(pack));
    else
        std::fprintf(stderr, "seeds: small Dat pack: %s\n", error.c_str());
    std::filesystem::remove_all(pattern, ec);
}

// The game folder's small Dat packs (written by zrhab-pack), a Dat pack of a few tables and zip
// archives of the shipped tables and scripts.
void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    for (const auto& path : seeds.Files(seeds.Game(), "data_files", {".dat"}))
        seeds.Add(path.filename().string(), fuzzsupport::SeedWriter::Read(path));
    AddSmallDatPack(seeds);
    for (const char* folder : {"Tables", "Scripts"}) {
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& path : seeds.Files(seeds.Data(), folder, {""}))
            files.emplace_back(std::filesystem::relative(path, seeds.Data()).generic_string(),
                               fuzzsupport::SeedWriter::Read(path));
        seeds.Add(std::string(folder) + ".zip", ZipOf(files));
    }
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
