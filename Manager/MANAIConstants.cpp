/*
 * Fills two path pool sizes from an XML table and passes them to the campaign's path manager. The
 * two globals are the link between the steps, so LoadCampaignAIConstants has to run before
 * InitCampaignPathPool.
 */
#include "Manager/MANAIConstants.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Manager/AIWorldState.h"
#include "Manager/PathManager.h"
#include "Services/Log.h"

namespace MANAIConst {
std::int32_t INITIAL_PATH_NUMBER = 0;
std::int32_t INITIAL_PATH_CAPACITY = 0;
}  // namespace MANAIConst

bool MANAIConstantsLoader::LoadConstants() {
    const std::string path = std::string(kFolder) + kFileName;
    // The parse calls OnStartElement, which writes the globals. A constant missing from the table
    // keeps its earlier value.
    const bool read = XmlParseFile(path.c_str(), 0);
    if (!read) ZR_LOG(LOG_LEVEL_WARNING, "MANAIConstantsLoader::LoadConstants", "No se pudo leer %s", path.c_str());
    return read;
}

void MANAIConstantsLoader::OnStartElement(const char* name, const CXMLAttributes& a, std::int32_t) {
    if (std::strcmp(name, "Constant") != 0) return;
    const std::string key = a.GetString("Name", "");
    std::int32_t* target = key == "INITIAL_PATH_NUMBER"     ? &MANAIConst::INITIAL_PATH_NUMBER
                           : key == "INITIAL_PATH_CAPACITY" ? &MANAIConst::INITIAL_PATH_CAPACITY
                                                            : nullptr;
    if (!target) return;
    // An absent Value counts as 0. The result is held to 0..100000, so 250000 becomes 100000 and
    // -5 becomes 0, each with a warning.
    const std::int32_t value = a.GetInt("Value", 0);
    *target = std::clamp(value, 0, kMaxPathPool);
    if (*target != value)
        ZR_LOG(LOG_LEVEL_WARNING, "MANAIConstantsLoader::OnStartElement", "%s %d outside 0..%d: %d", key.c_str(), value,
               kMaxPathPool, *target);
}

bool LoadCampaignAIConstants() {
    MANAIConstantsLoader loader;
    return loader.LoadConstants();
}

void InitCampaignPathPool() {
    AI::MANPathManager::GetInstancePtr()->Init(MANAIConst::INITIAL_PATH_NUMBER, MANAIConst::INITIAL_PATH_CAPACITY);
}

void ReleaseCampaignPathSearch() { AI::MANPathManager::GetInstancePtr()->ReleaseSearch(); }

void InitCampaignAI() { AI::CMANWorldState::Get().Init(); }
