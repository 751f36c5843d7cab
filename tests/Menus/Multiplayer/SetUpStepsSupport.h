// Helpers of the networked battle set-up tests: the game's own text table, so that the tests see
// the captions the player sees.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Comun/Texto.h"
#include "TestSupport.h"

namespace setupstepstest {

// data/Textos.txt of the checkout into the text table; false when it cannot be read.
inline bool LoadGameTexts(CTexto& texts) {
    const std::string table = testsupport::ReadFile(std::filesystem::path(ZRHAB_SOURCE_DIR) / "data" / "Textos.txt");
    if (table.empty()) return false;
    texts.LoadBuffer(table.data(), table.size(), "Textos.txt");
    return true;
}

}  // namespace setupstepstest
