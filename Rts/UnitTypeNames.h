// The two-way dictionary between the unit type and AI resource numbers and the symbolic names the
// battle data files use for them. Names compare exactly, case included.
#pragma once

#include <map>
#include <string>

class CRTSUnitTypeNames {
public:
    static constexpr int kNullUnitType = -1;
    static constexpr int kNoResource = 0;

    // Made on first use; released with the other battle singletons, and made again on the next use.
    static CRTSUnitTypeNames& GetInstance();
    static bool IsCreated();
    static void ReleaseInstance();

    CRTSUnitTypeNames();

    // An unknown number gives the name of -1, "UNIT_TYPE_NULL".
    const std::string& UnitTypeToText(int unitType) const;
    // -1 for an unknown name.
    int TextToUnitType(const std::string& text) const;
    // An unknown number gives the name of 0, "RTS_NO_RESOURCE".
    const std::string& AIResourceToText(int resource) const;
    // 0 for an unknown name.
    int TextToAIResource(const std::string& text) const;

    const std::map<int, std::string>& GetUnitTypeNames() const { return m_unitTypeNames; }
    const std::map<int, std::string>& GetResourceNames() const { return m_resourceNames; }

private:
    std::map<int, std::string> m_unitTypeNames;
    std::map<std::string, int> m_unitTypeNumbers;
    std::map<int, std::string> m_resourceNames;
    std::map<std::string, int> m_resourceNumbers;
};
