/*
 * Turns the exporter's plain records into two outputs. ObjectsText builds the objects text in
 * memory, one ObjectLine for each record that passes IsExportable, and SaveObjects puts it on
 * disk; WriteContent tallies the same records and emits the nation XML for SaveFactions. Units
 * pass the same map test in both unless exportAll lifts it for the objects text, while scenario
 * objects are tested for the text but counted in the XML wherever they stand. Records and map size
 * have to be set before a save, because the bounds test reads the size, which starts at 0 by 0.
 */
#include "Rts/ObjectsExporter.h"

#include <array>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <set>

#include "Comun/LoosePath.h"
#include "Comun/MANRTSBattleData.h"
#include "Rts/BattleObjectsFile.h"
#include "Services/Log.h"

namespace {

// Both the length of the per-army table and the limit on army ids. The warning in WriteContent
// spells out "0..7", so that text has to change together with this number.
constexpr int kExportedArmies = 8;

// Nine significant digits give a float back exactly, in the C locale whatever the process's is.
void AppendObjectsFloat(std::string* out, float value) {
    // The longest result is about 15 characters, as in -1.23456789e-38, so the buffer cannot
    // overflow and the error code needs no check.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 9).ptr;
    out->append(text, end);
}

// "%.3f" in the C locale.
void AppendFixed3(std::string* out, float value) {
    // The largest float has 39 digits before the point; with sign, point and three decimals that
    // makes 44 characters, so 64 hold every value.
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
    out->append(text, result.ec == std::errc() ? result.ptr : text);
}

// The longest int, -2147483648, takes 11 characters.
void AppendObjectsInt(std::string* out, int value) {
    char text[16];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out->append(text, end);
}

}  // namespace

// The fixed-height flag stands between x and y, not at the end. A building of model 12 at (10.5,
// 0, 20) with heading 0 and both flags off gives "1 0 12 10.5 0 0 20 0 0".
std::string CRTSObjectsExporter::ObjectLine(const T_ExportObject& o) {
    std::string line;
    AppendObjectsInt(&line, o.kind);
    line += ' ';
    // A unit's own objectType is ignored: a record that left it at its default 0 would otherwise
    // be written with a building's type.
    AppendObjectsInt(&line, o.kind == 1 ? o.objectType : battle_objects::kUnitObjectType);
    line += ' ';
    AppendObjectsInt(&line, o.model);
    line += ' ';
    AppendObjectsFloat(&line, o.x);
    line += o.fixedHeight ? " 1 " : " 0 ";
    AppendObjectsFloat(&line, o.y);
    line += ' ';
    AppendObjectsFloat(&line, o.z);
    line += ' ';
    AppendObjectsFloat(&line, o.heading);
    line += o.snapToCell ? " 1" : " 0";
    line += "\r\n";
    return line;
}

bool CRTSObjectsExporter::IsExportable(const T_ExportObject& o, bool exportAll) const {
    // These two flags win over exportAll, which lifts only the bounds test below.
    if (o.excluded || o.carried) return false;
    if (exportAll) return true;
    // Both ends count as inside: on a map 100 cells wide x = 100.0 passes and 100.5 does not. A
    // NaN coordinate fails the comparisons and is left out.
    return o.x >= 0.0f && o.z >= 0.0f && o.x <= static_cast<float>(m_cellsX) && o.z <= static_cast<float>(m_cellsZ);
}

std::string CRTSObjectsExporter::ObjectsText(bool exportAll, int* notExported) const {
    int count = 0;
    // The count heads the text, so it is taken in a pass of its own. It must use the same test as
    // the writing loop, or the header would disagree with the number of lines.
    for (const T_ExportObject& o : m_objects)
        if (IsExportable(o, exportAll)) ++count;
    std::string text;
    AppendObjectsInt(&text, count);
    text += "\r\n";
    int left = 0;
    for (const T_ExportObject& o : m_objects) {
        // Excluded records are skipped without a log line and do not add to notExported.
        if (o.excluded) continue;
        if (!IsExportable(o, exportAll)) {
            std::string position = "Pos: ";
            for (float v : {o.x, o.y, o.z}) {
                AppendFixed3(&position, v);
                position += ' ';
            }
            position += "[max " + std::to_string(m_cellsX) + " " + std::to_string(m_cellsZ) + " ]";
            ZR_LOG(LOG_LEVEL_NORMAL, "CRTSObjectsExporter::RTSObjectExporterFunctor::operator`()'",
                   "Object out of range: %s", position.c_str());
            ++left;
            continue;
        }
        text += ObjectLine(o);
    }
    if (notExported) *notExported = left;
    return text;
}

// The complete text goes to a ".tmp" file beside the target, which then takes the target's name,
// so a failed write leaves an existing objects file as it was.
bool CRTSObjectsExporter::SaveObjects(const std::string& path, bool exportAll) {
    static constexpr const char* kSource = "CRTSObjectsExporter::SaveObjects";
    std::string resolved;
    if (!ResolveLoosePathForWrite(path.c_str(), &resolved)) {
        ZR_LOG(LOG_LEVEL_ERROR, kSource, "Failed to open objects target file '%s'", path.c_str());
        return false;
    }
    int left = 0;
    const std::string text = ObjectsText(exportAll, &left);
    const std::filesystem::path target(resolved);
    const std::filesystem::path temporary = resolved + ".tmp";
    bool written = false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (out.is_open()) {
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            // Closing flushes the buffer, so the stream state is read only afterwards; a full disk
            // may show up no earlier than here. The file must also be closed before it is renamed.
            out.close();
            written = !out.fail();
        }
    }
    std::error_code error;
    // The error_code overload reports a failure instead of throwing, so it reaches the clean-up
    // below.
    if (written) std::filesystem::rename(temporary, target, error);
    if (!written || error) {
        // If the temporary file was never created this removes nothing. The outcome of the removal
        // is ignored, since the save has failed either way.
        std::filesystem::remove(temporary, error);
        ZR_LOG(LOG_LEVEL_ERROR, kSource, "Failed to open objects target file '%s'", path.c_str());
        return false;
    }
    // Objects left out are reported but do not make the save fail.
    if (left > 0) ZR_LOG(LOG_LEVEL_NORMAL, kSource, "Warning exporting objects: %d objects were not exported!", left);
    return true;
}

bool CRTSObjectsExporter::SaveFactions(const char* path) { return WriteFile(path, "1.0"); }

void CRTSObjectsExporter::WriteContent() {
    static constexpr const char* kSource = "CRTSObjectsExporter::WriteContent";
    const CMANRTSBattleData* battleData = m_battleData ? m_battleData : CMANRTSBattleData::GetInstancePtr();
    std::array<int, kExportedArmies> perArmy{};
    std::set<int> armies;
    int infantry = 0, vehicles = 0, aircraft = 0, buildings = 0, elements = 0, trees = 0;
    for (const T_ExportObject& o : m_objects) {
        // First the records are tallied, then the XML is emitted, because the faction count and
        // each faction's unit total are written before the pairs and the totals.
        if (o.excluded) continue;
        if (o.kind != 0) {
            // Special control objects (8) and supply points (10) have lists of their own.
            if (o.objectType == 0) ++buildings;
            else if (o.objectType == 2) ++trees;
            else if (o.objectType != 8 && o.objectType != 10) ++elements;
            continue;
        }
        // A carried paratrooper drops out here and is counted through its aircraft's
        // carriedParatroopers instead, so it is not counted twice.
        if (!IsExportable(o, false)) continue;
        // Keeps the index into perArmy in range; the skipped unit is missing from the class totals
        // as well.
        if (o.army < 0 || o.army >= kExportedArmies) {
            ZR_LOG(LOG_LEVEL_WARNING, kSource, "Unit of army %d not counted: armies are 0..7", o.army);
            continue;
        }
        // An aircraft with 10 paratroopers aboard adds 11 to its army's numUnits, 1 to air_units
        // and 10 to infantry_units.
        const int passengers = o.unitClass == T_ExportObject::AIR ? o.carriedParatroopers : 0;
        armies.insert(o.army);
        perArmy[static_cast<std::size_t>(o.army)] += 1 + passengers;
        // A unit of class OTHER matches no branch: it counts for its army but in none of the class
        // totals.
        if (o.unitClass == T_ExportObject::INFANTRY) ++infantry;
        else if (o.unitClass == T_ExportObject::VEHICLE) ++vehicles;
        else if (o.unitClass == T_ExportObject::AIR) ++aircraft;
        infantry += passengers;
    }
    // The set yields each army once in ascending order, and only armies with at least one counted
    // unit are listed.
    const std::vector<int> list(armies.begin(), armies.end());

    OpenElement("map_logical_data");
    BeginParentElement("factions");
    WriteAttributeInt("number", static_cast<std::int32_t>(list.size()));
    EndStartTag();
    for (int army : list) {
        const CMANRTSBattleData::CNationData* entry = battleData->GetNation(army);
        if (entry == nullptr)
            ZR_LOG(LOG_LEVEL_WARNING, kSource, "Army %d has no nation entry: fighting side 0 written", army);
        BeginElement("faction");
        WriteAttributeInt("id", army);
        WriteAttributeInt("numUnits", perArmy[static_cast<std::size_t>(army)]);
        WriteAttributeInt("fightingSide", entry ? entry->fightingSide : 0);
        EndEmptyElement();
    }
    CloseElement();
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Each pair is written once, the lower id first: armies 0, 2 and 5 give 0-2, 0-5 and 2-5.
        // The relation is read from the lower army's entry alone.
        for (std::size_t j = i + 1; j < list.size(); ++j) {
            const CMANRTSBattleData::CNationData* entry = battleData->GetNation(list[i]);
            // Without an entry the two stand as enemies, the relation every fresh entry holds.
            const std::int32_t relation = entry ? entry->GetRelation(list[j]) : 3;
            BeginElement("relation");
            WriteAttributeInt("idNacion1", list[i]);
            WriteAttributeInt("idNacion2", list[j]);
            WriteAttributeInt("relation_status", relation);
            EndEmptyElement();
        }
    }
    BeginElement("objects_information");
    WriteAttributeInt("infantry_units", infantry);
    WriteAttributeInt("vehicle_units", vehicles);
    WriteAttributeInt("air_units", aircraft);
    WriteAttributeInt("buildings", buildings);
    WriteAttributeInt("scenario_elements", elements);
    WriteAttributeInt("trees", trees);
    EndEmptyElement();
    CloseElement();
}
