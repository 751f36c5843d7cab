// The campaign constants: tuning values read from "MANConstants.xml" in "Tables\", one value per
// key. Each read overwrites the keys the file names and leaves the others as they were.
#pragma once

#include <map>
#include <string>

#include "Comun/XMLParser.h"

class MANConstantsLoader : public CXMLParser {
public:
    static constexpr const char* kFileName = "Tables\\MANConstants.xml";

    // Parses the table into the campaign constants; false when the file cannot be parsed.
    bool LoadConstants();
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;
    void OnEndElement(const char* name, std::int32_t userValue) override;

    // The value of a key; fallback when no table has named it.
    static double GetConstant(const std::string& key, double fallback = 0.0);
    static bool HasConstant(const std::string& key);
    static void ClearConstants();
};
