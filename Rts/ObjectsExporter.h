// Saves the loaded battle as map data: an objects file (one line per battle object, CR LF ends) and
// a nation file in the form of a map's "RTSInitialNations.xml". The object manager hands over its
// lists as plain records, in the order buildings, scenario elements, trees, units, special control
// objects and supply points.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Comun/XMLParser.h"

class CMANRTSBattleData;

// One battle object as the exporter sees it.
struct T_ExportObject {
    enum EUnitClass : int { OTHER = 0, INFANTRY = 1, VEHICLE = 2, AIR = 3 };

    int kind = 1;         // 0 unit, 1 scenario object
    int objectType = 0;   // a scenario object's kind; units write 11
    int model = 0;
    float x = 0, y = 0, z = 0;
    float heading = 0;
    bool fixedHeight = false;
    bool snapToCell = false;
    // Units only.
    int army = 0;
    int unitClass = OTHER;
    int carriedParatroopers = 0;  // an aircraft's passengers still aboard
    bool carried = false;         // a paratrooper inside its aircraft: never exported
    bool excluded = false;        // the object the caller leaves out
};

class CRTSObjectsExporter : public CXMLParser {
public:
    CRTSObjectsExporter() = default;

    // The map's cell counts along x and z (positions up to them, included, are inside).
    void SetMapSize(int cellsX, int cellsZ) {
        m_cellsX = cellsX;
        m_cellsZ = cellsZ;
    }
    // The objects the next save writes or counts.
    void SetObjects(std::vector<T_ExportObject> objects) { m_objects = std::move(objects); }
    // The record whose nation entries give the sides and relations; null: the process's.
    void SetBattleData(const CMANRTSBattleData* battleData) { m_battleData = battleData; }

    // Writes the objects file to a game path (through a temporary file). Objects outside the
    // map are left out (logged) unless exportAll. False when the file could not be written.
    bool SaveObjects(const std::string& path, bool exportAll);
    // The objects file's text: the count line and one line per exported object, CR LF ends.
    std::string ObjectsText(bool exportAll, int* notExported = nullptr) const;
    // Writes the nation file to a game path (CXMLParser::WriteFile, version "1.0").
    bool SaveFactions(const char* path);
    // The nation file's body, as SaveFactions writes it.
    void WriteContent() override;

    // One object line: nine fields, floats with 9 significant digits in the C locale.
    static std::string ObjectLine(const T_ExportObject& object);
    bool IsExportable(const T_ExportObject& object, bool exportAll) const;

private:
    std::vector<T_ExportObject> m_objects;
    const CMANRTSBattleData* m_battleData = nullptr;
    int m_cellsX = 0, m_cellsZ = 0;
};
