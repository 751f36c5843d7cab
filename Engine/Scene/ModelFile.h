// The model file container (".e3d"): a 1024-byte header, then one object record and one object's
// data per top-level object. The layouts here are shared by the reader and by ModelWriter.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Comun/AffineParts.h"

class CDataFile;
class CFastFile;
class CModelStream;
class CDynamicObject;

namespace modelfile {

inline constexpr char kMagic[7] = {'H', 'V', 'T', 'M', 'A', 'X', 0};
inline constexpr int kHeaderSize = 1024;
inline constexpr int kVersionOffset = 7;
inline constexpr int kCountOffset = 16;
inline constexpr int kMaxVersion = 411;

inline constexpr int kObjectRecordSize = 276;
inline constexpr int kObjectClassOffset = 256;
inline constexpr int kObjectNextOffset = 272;

// An odd size: records follow one another without gaps.
inline constexpr int kNodeRecordSize = 573;
inline constexpr int kNodeNameSize = 256;
inline constexpr int kNodeChildBonesOffset = 256;
inline constexpr int kNodeClassOffset = 264;
inline constexpr int kNodeBindOffset = 324;
inline constexpr int kNodeAffineOffset = 376;
inline constexpr int kNodePoseOffset = 436;

inline constexpr int kMeshHeaderSize = 36;
inline constexpr int kMeshHeaderCountOffset = 4;
inline constexpr int kMeshHeaderBoxOffset = 8;
inline constexpr int kMeshHeaderChildrenOffset = 32;

// Objects nest through their child lists; deeper trees are refused so that a hostile file cannot
// exhaust the stack.
inline constexpr int kMaxDepth = 64;

// Class codes of the file (not the runtime class codes of the objects).
enum : std::int32_t {
    CLASS_DYNAMIC = 2,
    CLASS_MESH = 5,
    CLASS_COLLISION = 7,
    CLASS_MORPH = 8,
    // The globe surface object (C_ObjGlobe): one mesh per tile, no collision part.
    CLASS_GLOBE = 6,
    CLASS_SKELETON = 1280,
    CLASS_SKIN = 1536,
};

// What a reader takes from a node record.
struct T_NodeRecord {
    std::string name;
    std::uint8_t childBones = 0;
    std::int32_t classCode = 0;
    float bind[12] = {};
    T_AffineParts parts;
    T_AffineParts pose;
};

// Parses 573 raw bytes; false (logged) when the name has no terminator inside its 256 bytes.
bool ParseNodeRecord(const std::uint8_t* bytes, const char* source, T_NodeRecord& record);
// Reads one node record; false (logged) when it is short or bad.
bool ReadNodeRecord(CModelStream& stream, T_NodeRecord& record);

// A new object for a child's class code: 2, 5, 6, 7 and 8; null for any other.
std::unique_ptr<CDynamicObject> CreateChild(std::int32_t classCode);
// A new object for a top-level record's class code: skeletons (1280), then as CreateChild.
std::unique_ptr<CDynamicObject> CreateTopLevel(std::int32_t classCode);
// The file's class code of an object (2, 5, 6, 7, 8 or 1280).
std::int32_t ClassCodeOf(const CDynamicObject& object);

// The version of the last header that passed; the payload readers consult it. 0 before any.
int GetCurrentVersion();
void SetCurrentVersion(int version);

}  // namespace modelfile

// The reader of whole model files. The result holds the top-level objects in reverse file order
// (its first element is the last object of the file). Empty for a missing file, a wrong header,
// or any payload that cannot be read through: a model is loaded whole or not at all.
class CModelFileReader {
public:
    using ObjectList = std::vector<std::unique_ptr<CDynamicObject>>;

    static ObjectList Read(CModelStream& stream, const char* textureFolder);
    // The 1024-byte header: magic and version checked (the version becomes the current one), the
    // object count returned. False, logged, for a short or wrong header.
    static bool ReadHeader(CModelStream& stream, std::int32_t& count);
    static ObjectList Read(CFastFile& file, const char* textureFolder);
    static ObjectList Read(CDataFile& file, const char* textureFolder);
    // A loose file by its game path; "No se encontro %s" when it cannot be opened.
    static ObjectList ReadLoose(const char* path, const char* textureFolder);
};
