// "LODVariables.xml": the 24 factors that scale the distances at which the battle's objects
// switch detail levels, three per object group (intact, destroyed and half-destroyed buildings,
// scenario elements, infantry's carried objects, vehicles, destroyed vehicles, infantry). They are
// multiplied as they are read by LEVEL_OF_DETAIL / 100 (at least 0.1), so a lower setting brings
// every switch closer; the object manager keeps them in this order.
#pragma once

#include <cstdint>

#include "Comun/XMLParser.h"

class RTSObjectManager;

class CRTSLODFactorsLoader : public CXMLParser {
public:
    static constexpr const char* kFile = "Tables\\LODVariables.xml";
    static constexpr int kFactors = 24;
    // A factor the file's element does not carry.
    static constexpr float kMissing = -1.0f;
    // The attribute names in the manager's order.
    static const char* const kNames[kFactors];
    // The factors a battle uses when the file cannot be read.
    static const float kDefaults[kFactors];
    static int IndexOf(const char* name);
    // LEVEL_OF_DETAIL / 100, raised to 0.1 when smaller.
    static float ScaleFor(int levelOfDetail);

    explicit CRTSLODFactorsLoader(RTSObjectManager& owner) : m_owner(owner) {}
    // Every battle starts from the defaults (scaled), then reads the file over them: a missing
    // file leaves no factor of an earlier battle behind. False when the file cannot be read.
    bool Load(const char* file = kFile);
    // "lod_factors": its 24 attributes, each scaled; any other element is ignored.
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;

private:
    RTSObjectManager& m_owner;
};
