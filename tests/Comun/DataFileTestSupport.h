// Fixtures for the data-file tests: a Dat pack writer of its own (independent of the reader), zip
// archives made with libzip, a captured process log and a fresh data-file manager per test.
#pragma once

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Config/Config.h"
#include "Services/Log.h"
#include "TestSupport.h"

namespace datatest {

inline void Put32(std::string* out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

struct DatRecord {
    std::string name;   // stored as given
    std::string bytes;  // the entry's contents
};

// A Dat pack: header, the table, then every entry's bytes in order.
inline std::string MakeDat(const std::vector<DatRecord>& records, std::uint32_t version = 256) {
    std::size_t tableSize = 0;
    for (const DatRecord& r : records) tableSize += 12 + r.name.size() + 1;
    std::string pack = "KWYN";
    Put32(&pack, version);
    Put32(&pack, 0xDEADBEEF);  // reserved
    Put32(&pack, static_cast<std::uint32_t>(records.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(16 + tableSize);
    for (const DatRecord& r : records) {
        Put32(&pack, offset);
        Put32(&pack, static_cast<std::uint32_t>(r.bytes.size()));
        Put32(&pack, 0);
        pack += r.name;
        pack.push_back('\0');
        offset += static_cast<std::uint32_t>(r.bytes.size());
    }
    for (const DatRecord& r : records) pack += r.bytes;
    return pack;
}

struct ZipItem {
    std::string path;   // stored path; a trailing "/" makes a folder
    std::string bytes;
};

// A zip archive; with a password every file entry is encrypted with the traditional PKWARE method.
inline void MakeZip(const std::filesystem::path& file, const std::vector<ZipItem>& items, const char* password,
                    bool compress = true) {
    int code = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(archive, nullptr) << code;
    for (const ZipItem& item : items) {
        if (!item.path.empty() && item.path.back() == '/') {
            ASSERT_GE(zip_dir_add(archive, item.path.c_str(), 0), 0);
            continue;
        }
        zip_source_t* source = zip_source_buffer(archive, item.bytes.data(), item.bytes.size(), 0);
        ASSERT_NE(source, nullptr);
        const zip_int64_t index = zip_file_add(archive, item.path.c_str(), source, ZIP_FL_OVERWRITE);
        ASSERT_GE(index, 0);
        ASSERT_EQ(zip_set_file_compression(archive, index, compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0), 0);
        if (password) {
            ASSERT_EQ(zip_file_set_encryption(archive, index, ZIP_EM_TRAD_PKWARE, password), 0) << zip_strerror(archive);
        }
    }
    ASSERT_EQ(zip_close(archive), 0);
}

inline const char* ArchivePassword() { return C_Config::GetInstancePtr()->DATA_ARCHIVE_PASSWORD; }

// A test in a fresh working directory with "data_files/", the process log captured into the
// directory, and a data-file manager that knows no pack yet.
class DataFileFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetManager();
        std::filesystem::create_directories(m_dir.Path() / "data_files");
        C_Log* log = C_Log::GetInstancePtr();
        log->Close();
        log->SetFileName((m_dir.Path() / "capture.txt").string());
        log->Open(LOG_LEVEL_NORMAL);
    }
    void TearDown() override {
        C_Log::GetInstancePtr()->Close();
        ResetManager();
    }
    static void ResetManager() {
        CDataFileManager::GetInstancePtr()->Release();
        CDataFileManager::DeleteInstance();
        ClearLoosePathCache();
    }

    std::string LogText() const { return testsupport::ReadFile(m_dir.Path() / "capture.txt"); }
    std::filesystem::path Path(const std::string& relative) const { return m_dir.Path() / relative; }
    void Write(const std::string& relative, const std::string& bytes) const {
        const std::filesystem::path file = m_dir.Path() / relative;
        std::filesystem::create_directories(file.parent_path());
        testsupport::WriteFile(file, bytes);
    }
    void WriteDat(const std::string& packFile, const std::vector<DatRecord>& records) const {
        Write("data_files/" + packFile, MakeDat(records));
    }

    testsupport::ScopedTempDir m_dir;
};

// Loose files only, with the texture quality at its finest and the test switch off, as the globe's
// pictures load in a player's game; both settings go back afterwards.
class LooseGlobeDataFixture : public DataFileFixture {
protected:
    void SetUp() override {
        DataFileFixture::SetUp();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        C_Config* config = C_Config::GetInstancePtr();
        m_quality = config->TEXTURE_QUALITY;
        m_tests = config->PRUEBAS;
        config->TEXTURE_QUALITY = 0;
        config->PRUEBAS = false;
    }
    void TearDown() override {
        C_Config* config = C_Config::GetInstancePtr();
        config->TEXTURE_QUALITY = m_quality;
        config->PRUEBAS = m_tests;
        DataFileFixture::TearDown();
    }

private:
    int m_quality = 0;
    bool m_tests = false;
};

// How often text occurs in the log.
inline int CountOf(const std::string& log, const std::string& text) {
    int count = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) ++count;
    return count;
}

}  // namespace datatest
