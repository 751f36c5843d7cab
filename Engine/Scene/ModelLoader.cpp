#include "Engine/Scene/ModelLoader.h"

#include <cstdint>
#include <cstring>

#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/ModelFile.h"
#include "Engine/Scene/ModelStream.h"
#include "Shell/Services/Log.h"

namespace {

// Longest path a loose model file may have (the terminator takes the last of 260 characters).
constexpr std::size_t kMaxPathLength = 259;

void Fill(IModelReader::ResultList& results, CModelFileReader::ObjectList objects) {
    for (auto& object : objects) results.push_back(object.release());
}

}  // namespace

CSceneModelReader::~CSceneModelReader() { m_pack.CloseIfOpen(); }

IModelReader::ResultList* CSceneModelReader::LoadModel(const char* path, const char* textureFolder) {
    return m_pack.IsOpen() ? LoadModelFromPack(path, textureFolder) : LoadModelFile(path, textureFolder);
}

IModelReader::ResultList* CSceneModelReader::LoadModelFile(const char* path, const char* textureFolder) {
    m_results.clear();
    if (!path || std::strlen(path) > kMaxPathLength) {
        ZR_LOG(LOG_LEVEL_NORMAL, "IResourceManager::LoadModel", "No se encontro %s", path ? path : "");
        return &m_results;
    }
    Fill(m_results, CModelFileReader::ReadLoose(path, textureFolder));
    return &m_results;
}

IModelReader::ResultList* CSceneModelReader::LoadModelFromPack(const char* name, const char* textureFolder) {
    m_results.clear();
    if (!name || !m_pack.IsOpen() || !m_pack.Open(name)) return &m_results;
    Fill(m_results, CModelFileReader::Read(m_pack, textureFolder));
    return &m_results;
}

IModelReader::ResultList* CSceneModelReader::LoadModelInto(const char* name, CDynamicObject* object,
                                                           const char* textureFolder) {
    if (!name || !object || !m_pack.IsOpen() || !m_pack.Open(name)) return nullptr;
    CDataFileModelStream stream(m_pack);
    std::int32_t count = 0;
    if (!CModelFileReader::ReadHeader(stream, count)) return nullptr;
    if (count != 0) {
        // The record's class code is not examined: the caller chose the object's class.
        std::uint8_t record[modelfile::kObjectRecordSize];
        if (!stream.Read(record, sizeof record)) return nullptr;
        if (object->Load(stream, textureFolder)) m_results.insert(m_results.begin(), object);
    }
    return &m_results;
}

bool CSceneModelReader::OpenModelPack(int slot) {
    if (!m_pack.IsOpen()) m_pack.SelectPack(slot);
    return m_pack.IsOpen();
}

void CSceneModelReader::CloseModelPack() { m_pack.CloseIfOpen(); }
