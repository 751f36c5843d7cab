// Writes the content's tables through the game's XML writer, so they read back exactly as the
// game writes its own, and the text-table entries.
#pragma once

#include <string>
#include <vector>

#include "tools/WorldGen/Content.h"

namespace worldgen {

// The table files, relative to the game folder root, as the game names them.
std::string FixedDataPath();
std::string DatedTerritoriesPath(int date);
std::string InitialArmiesPath(int date);
std::string BuildingPath(int kind);
extern const char* const kFactionsPath;
extern const char* const kUnitsPath;
extern const char* const kBattleUnitsPath;
extern const char* const kConstantsPath;
extern const char* const kColoursPath;
extern const char* const kRawMaterialsPath;
extern const char* const kTextsPath;

// The game's writer resolves game paths from the working directory: tables are written from
// inside the output folder, the earlier working directory restored afterwards.
class CWorkingDirectory {
public:
    explicit CWorkingDirectory(const std::string& folder);
    ~CWorkingDirectory();
    CWorkingDirectory(const CWorkingDirectory&) = delete;
    CWorkingDirectory& operator=(const CWorkingDirectory&) = delete;
    bool Ok() const { return m_ok; }

private:
    std::string m_previous;
    bool m_ok = false;
};

// Writes every table below root (folders made as needed). handTexts, when not empty, is the
// hand-written text table the generated entries are added to (its own entries win). False with
// a message on stderr when a file cannot be written.
bool WriteContentTables(const T_WorldContent& content, const std::string& root, const std::string& handTexts);

// The hand-written constants of a "MANConstants.xml" text, in file order.
bool ReadConstantsText(const std::string& text, std::vector<T_ConstantContent>* out);

// The "unit_fixed_data" rows of a hand-written battle unit table, in file order; a row without an
// id in 0..999 is left out with a message on stderr. False when the text is no XML.
bool ReadBattleUnitsText(const std::string& text, std::vector<T_HandUnitRow>* out);

// The generated text-table lines added to handTexts (ids handTexts defines are left out).
std::string CombinedTexts(const T_WorldContent& content, const std::string& handTexts);

}  // namespace worldgen
