/*
 * Fills the object manager's 24 detail distances in two passes: scaled defaults first, then the
 * values of the XML element over them. Both passes address a distance by its index alone, so the
 * name table, the default table and the manager's slots must share one order. Each pass works out
 * the scale from the configured level of detail.
 */
#include "Rts/LODFactors.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Config/Config.h"
#include "Rts/ObjectManager.h"
#include "Services/Log.h"

const char* const CRTSLODFactorsLoader::kNames[kFactors] = {
    "buildingLODFactor0",        "buildingLODFactor1",        "buildingLODFactor2",
    "buildingDestLODFactor0",    "buildingDestLODFactor1",    "buildingDestLODFactor2",
    "buildingSDestLODFactor0",   "buildingSDestLODFactor1",   "buildingSDestLODFactor2",
    "scnElementLODFactor0",      "scnElementLODFactor1",      "scnElementLODFactor2",
    "objExtInfLODFactor0",       "objExtInfLODFactor1",       "objExtInfLODFactor2",
    "vehicleUnitLODFactor0",     "vehicleUnitLODFactor1",     "vehicleUnitLODFactor2",
    "vehicleUnitDestLODFactor0", "vehicleUnitDestLODFactor1", "vehicleUnitDestLODFactor2",
    "infantryUnitLODFactor0",    "infantryUnitLODFactor1",    "infantryUnitLODFactor2",
};

// Each value pairs with the name at the same index: index 16, vehicleUnitLODFactor1, gets 2.5.
const float CRTSLODFactorsLoader::kDefaults[kFactors] = {
    1.5f, 3.0f, 6.0f,  1.5f, 3.0f, 6.0f,  1.5f, 3.0f, 6.0f,  1.0f,  2.0f, 4.0f,
    0.5f, 1.0f, 2.0f,  1.0f, 2.5f, 5.0f,  1.0f, 2.5f, 5.0f,  0.75f, 1.5f, 3.0f,
};

int CRTSLODFactorsLoader::IndexOf(const char* name) {
    for (int i = 0; i < kFactors; ++i)
        if (name && std::strcmp(kNames[i], name) == 0) return i;
    return -1;
}

// A level of 50 gives 0.5; a level of 5 would give 0.05 and is raised to 0.1, as are zero and
// negative levels. There is no upper limit.
float CRTSLODFactorsLoader::ScaleFor(int levelOfDetail) {
    return std::max(static_cast<float>(levelOfDetail) * 0.01f, 0.1f);
}

bool CRTSLODFactorsLoader::Load(const char* file) {
    const float scale = ScaleFor(C_Config::GetInstancePtr()->LEVEL_OF_DETAIL);
    // The defaults must go in before the parse, which would otherwise be overwritten by them.
    for (int i = 0; i < kFactors; ++i) m_owner.SetLODDistance(i, kDefaults[i] * scale);
    if (XmlParseFile(file, 0)) return true;
    ZR_LOG(LOG_LEVEL_WARNING, "CRTSLODFactorsLoader::Load", "%s not read: the default detail factors are used",
           file ? file : "");
    return false;
}

void CRTSLODFactorsLoader::OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t) {
    const float scale = ScaleFor(C_Config::GetInstancePtr()->LEVEL_OF_DETAIL);
    if (!name || std::strcmp(name, "lod_factors") != 0) return;
    // Every slot is written, so an absent attribute replaces the default with -1 times the scale,
    // -0.5 at level 50.
    for (int i = 0; i < kFactors; ++i) {
        float value = attributes.GetFloat(kNames[i], kMissing);
        // Text that is no number reads as the missing value, never as a distance of infinity.
        if (!std::isfinite(value)) value = kMissing;
        m_owner.SetLODDistance(i, value * scale);
    }
}
