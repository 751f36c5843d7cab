// Fixtures for the campaign table tests: a fresh working directory that serves as the loose data
// tree, with the data-file manager and the loose-path cache reset around each test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "TestSupport.h"

namespace tablestest {

class LooseTreeTest : public ::testing::Test {
protected:
    // The tables come from the loose tree only: the tests make no packs.
    void SetUp() override {
        Reset();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
    }
    void TearDown() override { Reset(); }
    static void Reset() {
        CDataFileManager::GetInstancePtr()->Release();
        CDataFileManager::DeleteInstance();
        ClearLoosePathCache();
    }

    // Writes a file of the data tree ("Tables/Territories/Colors.xml").
    void Write(const std::string& relative, const std::string& bytes) const {
        const std::filesystem::path file = m_dir.Path() / relative;
        std::filesystem::create_directories(file.parent_path());
        testsupport::WriteFile(file, bytes);
        ClearLoosePathCache();
    }
    std::string Read(const std::string& relative) const { return testsupport::ReadFile(m_dir.Path() / relative); }
    std::filesystem::path Path(const std::string& relative) const { return m_dir.Path() / relative; }

    testsupport::ScopedTempDir m_dir;
};

}  // namespace tablestest
