/*
 * Turns a model byte stream into a list of top-level objects. The overloads for CFastFile and
 * CDataFile wrap their file in a stream and join the same Read, which checks the header and then,
 * object by object, reads a record, creates an object from its class code and lets that object's
 * Load consume the payload behind it. ReadHeader stores the version in a global before any payload
 * is read, so there is one current version for all streams and the next valid header replaces it.
 */
#include "Engine/Scene/ModelFile.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Comun/DataFile.h"
#include "Comun/FastFile.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/ModelStream.h"
#include "Engine/Scene/ObjGlobe.h"
#include "Engine/Scene/ObjectFactory.h"
#include "Engine/Scene/Skeleton.h"
#include "Services/Log.h"

namespace modelfile {

namespace {

int g_currentVersion = 0;

// Takes 60 bytes, so the parts at offset 376 end at 436, where the pose begins. Copying through an
// array allows bytes to have any alignment.
void ReadParts(const std::uint8_t* p, T_AffineParts& parts) {
    float f[15];
    std::memcpy(f, p, sizeof f);
    parts.t = {f[0], f[1], f[2]};
    parts.q = {f[3], f[4], f[5], f[6]};
    parts.u = {f[7], f[8], f[9], f[10]};
    parts.k = {f[11], f[12], f[13]};
    parts.f = f[14];
}

}  // namespace

int GetCurrentVersion() { return g_currentVersion; }
void SetCurrentVersion(int version) { g_currentVersion = version; }

// bytes must hold a whole record, as no length is passed. The name is checked before anything is
// stored, so a failed parse leaves record untouched.
bool ParseNodeRecord(const std::uint8_t* bytes, const char* source, T_NodeRecord& record) {
    const char* name = reinterpret_cast<const char*>(bytes);
    // The terminator must lie within the 256 bytes, which limits a name to 255 characters.
    const void* end = std::memchr(name, 0, kNodeNameSize);
    if (!end) {
        ZR_LOG(LOG_LEVEL_ERROR, "CDynamicObject::LoadFromFile", "Nombre de objeto sin terminar en %s", source);
        return false;
    }
    record.name.assign(name, static_cast<const char*>(end));
    record.childBones = bytes[kNodeChildBonesOffset];
    std::memcpy(&record.classCode, bytes + kNodeClassOffset, 4);
    std::memcpy(record.bind, bytes + kNodeBindOffset, sizeof record.bind);
    ReadParts(bytes + kNodeAffineOffset, record.parts);
    ReadParts(bytes + kNodePoseOffset, record.pose);
    return true;
}

bool ReadNodeRecord(CModelStream& stream, T_NodeRecord& record) {
    std::uint8_t raw[kNodeRecordSize];
    if (!stream.Read(raw, sizeof raw)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CDynamicObject::LoadFromFile", "Registro de nodo truncado en %s", stream.GetName());
        return false;
    }
    return ParseNodeRecord(raw, stream.GetName(), record);
}

std::unique_ptr<CDynamicObject> CreateChild(std::int32_t classCode) {
    // With nothrow a failed allocation gives null, which Read treats like an unknown class code.
    if (classCode == CLASS_GLOBE) return std::unique_ptr<CDynamicObject>(new (std::nothrow) C_ObjGlobe());
    return CreateSceneObjectByKind(static_cast<std::uint32_t>(classCode));
}

std::int32_t ClassCodeOf(const CDynamicObject& object) {
    // The globe shares the collision objects' runtime type but has no collision part.
    if (dynamic_cast<const C_ObjGlobe*>(&object)) return CLASS_GLOBE;
    switch (object.GetObjectType()) {
        case OBJ_MESH: return CLASS_MESH;
        case OBJ_COLLISION: return CLASS_COLLISION;
        case OBJ_MORPH: return CLASS_MORPH;
        case OBJ_SKELETON: return CLASS_SKELETON;
        default: return CLASS_DYNAMIC;
    }
}

// Top-level records add skeletons to the children's classes; a child is never a skeleton.
std::unique_ptr<CDynamicObject> CreateTopLevel(std::int32_t classCode) {
    if (classCode == CLASS_SKELETON) return std::unique_ptr<CDynamicObject>(new (std::nothrow) CSkeleton());
    return CreateChild(classCode);
}

}  // namespace modelfile

bool CModelFileReader::ReadHeader(CModelStream& stream, std::int32_t& count) {
    using namespace modelfile;
    std::uint8_t header[kHeaderSize];
    // Seven bytes are compared, the closing zero included, so a longer word that starts with the
    // same letters fails.
    if (!stream.Read(header, sizeof header) || std::memcmp(header, kMagic, sizeof kMagic) != 0) {
        ZR_LOG(LOG_LEVEL_ERROR, "IResourceManager::LoadModel", "Cabecera de modelo no valida en %s", stream.GetName());
        return false;
    }
    std::uint16_t version = 0;
    // The version starts at the odd offset 7, right after the magic, hence a byte copy and not a
    // cast.
    std::memcpy(&version, header + kVersionOffset, 2);
    if (version > kMaxVersion) {
        ZR_LOG(LOG_LEVEL_ERROR, "IResourceManager::LoadModel", "Version de modelo %u no soportada en %s",
               unsigned(version), stream.GetName());
        return false;
    }
    SetCurrentVersion(version);
    // Written only on success and taken as stored; zero or a negative count makes the loop in Read
    // run no times.
    std::memcpy(&count, header + kCountOffset, 4);
    return true;
}

CModelFileReader::ObjectList CModelFileReader::Read(CModelStream& stream, const char* textureFolder) {
    using namespace modelfile;
    ObjectList objects;
    std::int32_t count = 0;
    if (!ReadHeader(stream, count)) return objects;

    // The end of the stream or a short record ends the loop and keeps the objects read so far,
    // while a payload that fails to load discards them all.
    for (std::int32_t i = 0; i < count && !stream.AtEnd(); ++i) {
        std::uint8_t record[kObjectRecordSize];
        if (!stream.Read(record, sizeof record)) break;
        std::int32_t classCode = 0, next = 0;
        std::memcpy(&classCode, record + kObjectClassOffset, 4);
        // Used only for unknown classes; after a known one, reading goes on from where its Load
        // left the stream.
        std::memcpy(&next, record + kObjectNextOffset, 4);
        std::unique_ptr<CDynamicObject> object = CreateTopLevel(classCode);
        if (!object) {
            // Unknown codes are stepped over. The offset must move forward inside the file, so
            // that a lying record can neither loop nor leave it.
            if (next < stream.Tell() || next > stream.GetSize() || !stream.SeekTo(next)) {
                ZR_LOG(LOG_LEVEL_ERROR, "IResourceManager::LoadModel", "Desplazamiento %d no valido en %s", next,
                       stream.GetName());
                return {};
            }
            continue;
        }
        if (!object->Load(stream, textureFolder)) {
            ZR_LOG(LOG_LEVEL_ERROR, "IResourceManager::LoadModel", "Objeto %d no valido en %s: se descarta el modelo",
                   i, stream.GetName());
            return {};
        }
        objects.push_back(std::move(object));
    }
    // Objects A, B, C in the file come back as C, B, A. CSceneModelReader::LoadSkybox depends on
    // this when it takes the front element.
    std::reverse(objects.begin(), objects.end());
    return objects;
}

CModelFileReader::ObjectList CModelFileReader::Read(CFastFile& file, const char* textureFolder) {
    CFastFileModelStream stream(file);
    return Read(stream, textureFolder);
}

CModelFileReader::ObjectList CModelFileReader::Read(CDataFile& file, const char* textureFolder) {
    CDataFileModelStream stream(file);
    return Read(stream, textureFolder);
}

CModelFileReader::ObjectList CModelFileReader::ReadLoose(const char* path, const char* textureFolder) {
    CFastFile file;
    if (!path || !file.Open(nullptr, path, 0)) {
        ZR_LOG(LOG_LEVEL_NORMAL, "IResourceManager::LoadModel", "No se encontro %s", path ? path : "");
        return {};
    }
    ObjectList objects = Read(file, textureFolder);
    file.Close();
    return objects;
}
