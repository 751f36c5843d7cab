// A loose data tree in a fresh working directory, the process log captured there, the campaign
// rules set per test, and a territory table stand-in that keeps records and owners.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Manager/Tables/TerritoryData.h"
#include "Config/Config.h"
#include "Services/Log.h"
#include "TestSupport.h"

namespace territorytest {

// Owners start at a value no table sets, so a test sees every owner change.
constexpr int kUntouchedOwner = 99;

// Keeps the records in real slots but the owners in a plain array, so a test can check which
// records were made apart from which owners were set.
class RecordStore : public ITerritoryDataStore {
public:
    RecordStore() { owners.fill(kUntouchedOwner); }
    TF_MANTerritory* CreateTerritoryData(std::int32_t id) override {
        // Counted before the slots answer, so a refused or repeated id counts as well;
        // RecordCount() counts only the slots that are filled.
        ++creates;
        return slots.Create(id);
    }
    TF_MANTerritory* GetTerritoryData(std::int32_t id) override { return slots.Get(id); }
    void SetTerritoryOwner(std::int32_t id, std::int32_t nation) override {
        // The assertion returns from this function when it fails, so a bad id fails the test and
        // leaves the array untouched.
        ASSERT_TRUE(TF_MANTerritory::IsValidId(id));
        owners[static_cast<std::size_t>(id)] = nation;
    }
    // Unlike the setter this checks nothing: the id must lie in 0 .. kSlotCount - 1.
    int Owner(int id) const { return owners[static_cast<std::size_t>(id)]; }
    int RecordCount() const {
        int count = 0;
        for (int id = 0; id < TF_MANTerritory::kSlotCount; ++id) count += slots.Slots()[id] != nullptr;
        return count;
    }

    CTerritoryDataSlots slots;
    std::array<int, TF_MANTerritory::kSlotCount> owners{};
    int creates = 0;
};

class LooseTablesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come first: the reset deletes the manager instance, and a flag set before it would
        // be lost.
        ResetDataFiles();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        C_Log* log = C_Log::GetInstancePtr();
        // The log is shared by the whole process, so it is closed before its name changes and then
        // opened on this test's own file.
        log->Close();
        log->SetFileName((m_dir.Path() / "capture.txt").string());
        log->Open(LOG_LEVEL_NORMAL);
        C_Config* config = C_Config::GetInstancePtr();
        // Read before SetRules() overwrites the values. The braces fill Saved by position, so this
        // order must match its fields.
        m_saved = {config->USE_OF_RAW, config->USE_OF_OIL, config->HISTORIC_RIGOR, config->BANDO};
        SetRules(true, true);
        SetStartChoice(0, 0);
    }
    void TearDown() override {
        C_Config* config = C_Config::GetInstancePtr();
        config->USE_OF_RAW = m_saved.raw;
        config->USE_OF_OIL = m_saved.oil;
        config->HISTORIC_RIGOR = m_saved.rigor;
        config->BANDO = m_saved.bando;
        // m_dir is destroyed after TearDown(), so the log has let go of its file by then.
        C_Log::GetInstancePtr()->Close();
        ResetDataFiles();
    }
    static void ResetDataFiles() {
        CDataFileManager::GetInstancePtr()->Release();
        CDataFileManager::DeleteInstance();
        // The path cache lives outside the manager, so deleting the manager alone would leave
        // paths from an earlier test.
        ClearLoosePathCache();
    }
    static void SetRules(bool raw, bool oil) {
        C_Config::GetInstancePtr()->USE_OF_RAW = raw;
        C_Config::GetInstancePtr()->USE_OF_OIL = oil;
    }
    static void SetStartChoice(int rigor, int bando) {
        C_Config::GetInstancePtr()->HISTORIC_RIGOR = rigor;
        C_Config::GetInstancePtr()->BANDO = bando;
    }

    // Writes a table under "Tables/Territories/" of the loose tree: the elements inside a root.
    void WriteTable(const std::string& fileName, const std::string& elements) const {
        const std::filesystem::path file = m_dir.Path() / "Tables" / "Territories" / fileName;
        // Does nothing when the folders exist, so one test can write several tables.
        std::filesystem::create_directories(file.parent_path());
        testsupport::WriteFile(file, "<?xml version=\"1.0\"?>\n<TERRITORIES>\n" + elements + "</TERRITORIES>\n");
        // Without this, a lookup made before the file was written could still answer from the
        // cache.
        ClearLoosePathCache();
    }
    std::string LogText() const { return testsupport::ReadFile(m_dir.Path() / "capture.txt"); }
    int LogCount(const std::string& text) const {
        const std::string log = LogText();
        int count = 0;
        // The search resumes one character after each hit, so overlapping hits count: "aa" is
        // found twice in "aaa".
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
        return count;
    }

    testsupport::ScopedTempDir m_dir;

private:
    struct Saved {
        bool raw;
        bool oil;
        std::int32_t rigor;
        std::int32_t bando;
    } m_saved{};
};

}  // namespace territorytest
