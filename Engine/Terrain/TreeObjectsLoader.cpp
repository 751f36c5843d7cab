/*
 * Turns the text of an objects file into placed trees and brings them back after the forest was
 * rebuilt. ReadObjectLines parses all object lines, ParseTreeLines keeps the trees, and Place
 * copies one master per model for each line. Every placed tree has a record of its final position
 * and rotation at the same index, which Restore uses to put it back without the file or the
 * terrain. A list of the living loaders lets RestoreAll reach them all.
 */
#include "Engine/Terrain/TreeObjectsLoader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Engine/Scene/ObjectFactory.h"
#include "Engine/Terrain/STDynamicObject.h"
#include "Engine/Terrain/TreeInstance.h"
#include "Services/Log.h"

namespace {

constexpr std::size_t kMaxLine = 511;

// A line up to LF, or up to CR and the one character after it; at most kMaxLine characters.
std::string NextLine(const char* text, std::size_t size, std::size_t& pos) {
    std::string line;
    while (pos < size) {
        const char c = text[pos++];
        if (c == '\n') break;
        if (c == '\r') {
            if (pos < size) ++pos;
            break;
        }
        if (line.size() < kMaxLine) line.push_back(c);
    }
    return line;
}

// The list holds plain pointers and owns nothing. Being a local static, it exists before the first
// loader finishes construction, so it also outlives loaders that are static themselves.
std::vector<CTreeObjectsLoader*>& Loaders() {
    static std::vector<CTreeObjectsLoader*> loaders;
    return loaders;
}

}  // namespace

// All slots exist from the start, empty, because Master indexes them without a bounds check.
CTreeObjectsLoader::CTreeObjectsLoader() : m_masters(kTreeTypes) { Loaders().push_back(this); }

CTreeObjectsLoader::~CTreeObjectsLoader() {
    Release();
    auto& loaders = Loaders();
    loaders.erase(std::remove(loaders.begin(), loaders.end(), this), loaders.end());
}

int CTreeObjectsLoader::RestoreAll() {
    int restored = 0;
    for (CTreeObjectsLoader* loader : Loaders()) restored += loader->Restore();
    return restored;
}

// Works only with masters that Place already made; a tree whose master is gone or whose copy fails
// is left as it is and can be tried again on the next call.
int CTreeObjectsLoader::Restore() {
    int restored = 0;
    for (std::size_t i = 0; i < m_trees.size(); ++i) {
        auto* tree = static_cast<CSTDynamicObject*>(m_trees[i].get());
        // A handle index of 0 or more means the tree still has its place in the forest; copying
        // again is only for those that lost it.
        if (tree->GetHandle().index >= 0) continue;
        const Placement& p = m_placements[i];
        CSTDynamicObject* master = GetMaster(p.model);
        if (!master || !tree->CopyFrom(*master, nullptr)) continue;
        // The recorded rotation replaces whatever the fresh copy came with. The recorded position
        // already includes cell snapping and terrain height, so neither is worked out again.
        if (CTreeInstance* instance = tree->GetTreeInstance()) instance->SetRotation(p.rotation);
        tree->SetPosition(vector3<float>{p.x, p.y, p.z});
        ++restored;
    }
    return restored;
}

T_ObjectsFile ReadObjectLines(const char* text, std::size_t size) {
    static constexpr const char* kSource = "RTSObjectManager::LoadRTSObjectsFromFile";
    T_ObjectsFile file;
    if (!text || size == 0) return file;
    // The count: an optional sign and digits from the first byte; the rest of its line is skipped
    // whether the line ends in CR LF or in LF alone.
    std::size_t pos = 0;
    bool negative = false;
    // Either sign is stepped over, but only '-' marks the count negative: "+5" reads 5 and "-3"
    // ends up as 0.
    if (text[pos] == '-' || text[pos] == '+') negative = text[pos++] == '-';
    long long count = 0;
    bool capped = false;
    while (pos < size && text[pos] >= '0' && text[pos] <= '9') {
        count = count * 10 + (text[pos++] - '0');
        // Clamping inside the loop keeps the number from overflowing however many digits follow,
        // while the loop still consumes them.
        if (count > kMaxObjectFileLines) {
            count = kMaxObjectFileLines;
            capped = true;
        }
    }
    if (negative) count = 0;
    if (capped) ZR_LOG(LOG_LEVEL_WARNING, kSource, "Object count beyond %d; the rest is not read", kMaxObjectFileLines);
    file.count = static_cast<int>(count);
    NextLine(text, size, pos);

    for (int n = 0; n < file.count; ++n) {
        if (pos >= size) {
            // The file ends early: the missing lines are parse errors, reported once.
            ZR_LOG(LOG_LEVEL_NORMAL, kSource, "Error parsing object line '%s' (%d of %d object lines missing)", "",
                   file.count - n, file.count);
            // With a count of 5 and only 3 lines present, the loop stops at n = 3 and adds 2
            // errors.
            file.errors += file.count - n;
            file.endedEarly = true;
            break;
        }
        const std::string line = NextLine(text, size, pos);
        T_ObjectLine o;
        // The nine-field order differs from the record's: the fixed-height flag sits between x and
        // y. All nine fields must convert, else the line is tried in the old form.
        if (std::sscanf(line.c_str(), "%d %d %d %f %d %f %f %f %d", &o.kind, &o.type, &o.model, &o.x, &o.fixedHeight,
                        &o.y, &o.z, &o.heading, &o.snapToCell) != 9) {
            if (n == 0) {
                ZR_LOG(LOG_LEVEL_NORMAL, kSource, "WARNING: Parsing Objects in old format");
                file.oldFormat = true;
            }
            // The failed attempt may have filled some fields, so the record is cleared before the
            // second. The old form has no y and no height flag; y stays 0 and Place asks the
            // height function.
            o = T_ObjectLine{};
            if (std::sscanf(line.c_str(), "%d %d %d %f %f %f %d", &o.kind, &o.type, &o.model, &o.x, &o.z, &o.heading,
                            &o.snapToCell) != 7) {
                ZR_LOG(LOG_LEVEL_NORMAL, kSource, "Error parsing object line '%s'", line.c_str());
                ++file.errors;
                continue;
            }
            o.fixedHeight = 0;
        }
        // sscanf accepts "nan" and "inf" for %f, so a line can convert fully and still hold
        // unusable coordinates.
        if (!std::isfinite(o.x) || !std::isfinite(o.y) || !std::isfinite(o.z) || !std::isfinite(o.heading)) {
            ZR_LOG(LOG_LEVEL_NORMAL, kSource, "Error parsing object line '%s'", line.c_str());
            ++file.errors;
            continue;
        }
        file.lines.push_back(o);
    }
    return file;
}

std::vector<T_ObjectLine> CTreeObjectsLoader::ParseTreeLines(const char* text, std::size_t size, int* errors) {
    T_ObjectsFile file = ReadObjectLines(text, size);
    // Counts failed lines of the whole file, not just trees, since the kind of an unparsable line
    // is unknown.
    if (errors) *errors = file.errors;
    std::vector<T_ObjectLine> trees;
    for (const T_ObjectLine& o : file.lines)
        if (o.kind == 1 && o.type == 2) trees.push_back(o);
    return trees;
}

std::string CTreeObjectsLoader::ModelPath(const char* environment, int model) {
    char name[32];
    // Model 7 gives "\tree0007.spt". The width is a minimum; even the longest int needs 21
    // characters with the terminator, so the buffer holds any model number.
    std::snprintf(name, sizeof name, "\\tree%04d.spt", model);
    return std::string("RTS\\Models\\Trees\\") + (environment ? environment : "") + name;
}

std::string CTreeObjectsLoader::TextureFolder(const char* environment) {
    return std::string("RTS\\Textures\\Trees\\") + (environment ? environment : "") + "\\";
}

CSTDynamicObject* CTreeObjectsLoader::GetTree(std::size_t i) const {
    return i < m_trees.size() ? static_cast<CSTDynamicObject*>(m_trees[i].get()) : nullptr;
}

// Only looks up: null for a number out of range or a model not loaded yet. Master is the one that
// loads.
CSTDynamicObject* CTreeObjectsLoader::GetMaster(int model) const {
    return model >= 0 && model < kTreeTypes ? m_masters[static_cast<std::size_t>(model)].get() : nullptr;
}

// Loads a model on first use and returns the same master afterwards. The number must be within
// 0..149, which Place checks. Slots are keyed by model alone, so the environment matters only
// while the slot is empty. A failed load leaves it empty, and the next line of that model tries
// again.
CSTDynamicObject* CTreeObjectsLoader::Master(int model, const char* environment) {
    auto& slot = m_masters[static_cast<std::size_t>(model)];
    if (!slot) {
        auto master = std::make_unique<CSTDynamicObject>();
        if (!master->SetTreeModel(ModelPath(environment, model).c_str(), TextureFolder(environment).c_str(), 1.0f))
            return nullptr;
        master->SetName(("tree" + std::to_string(model)).c_str());
        slot = std::move(master);
    }
    return slot.get();
}

// Adds to the trees already standing; call Release first to start afresh. Lines that cannot be
// placed are passed over and do not count in the result.
int CTreeObjectsLoader::Place(const std::vector<T_ObjectLine>& lines, const char* environment,
                              const HeightFunction& height) {
    int placed = 0;
    CObjectFactory* factory = GetGameObjectFactory();
    for (const T_ObjectLine& line : lines) {
        if (line.model < 0 || line.model >= kTreeTypes) {
            ZR_LOG(LOG_LEVEL_NORMAL, "CTreeObjectsLoader::Place", "Arbol con modelo %d fuera de 0..149", line.model);
            continue;
        }
        if (!std::isfinite(line.x) || !std::isfinite(line.y) || !std::isfinite(line.z)) continue;
        CSTDynamicObject* master = Master(line.model, environment);
        if (!master) continue;
        std::unique_ptr<CDynamicObject> object = factory ? factory->CreateObject(CSTDynamicObject::kObjectType) : nullptr;
        if (!object) {
            ZR_LOG(LOG_LEVEL_ERROR, "CTreeObjectsLoader::Place", "La fabrica no crea objetos de arbol (clase %d)",
                   CSTDynamicObject::kObjectType);
            // Without a working factory the remaining lines would fail as well, so the loop ends
            // here; trees placed so far stay.
            return placed;
        }
        // A copy that gets no forest instance (its model is not in the trees pack) is dropped.
        if (!object->CopyFrom(*master, nullptr)) continue;
        float x = line.x, z = line.z;
        // Drops the fraction and adds half a cell: 12.7 becomes 12.5. This comes before the height
        // query, so the ground is sampled where the tree will really stand.
        if (line.snapToCell) {
            x = static_cast<float>(static_cast<int>(x)) + 0.5f;
            z = static_cast<float>(static_cast<int>(z)) + 0.5f;
        }
        // The line's own y is used when its flag is set or when no height function was given.
        const float y = line.fixedHeight || !height ? line.y : height(x, z);
        object->SetPosition(vector3<float>{x, y, z});
        const CTreeInstance* instance = static_cast<CSTDynamicObject*>(object.get())->GetTreeInstance();
        // Record and tree are pushed together: Restore pairs them by index, so no path may add one
        // without the other.
        m_placements.push_back({x, y, z, instance ? instance->GetRotation() : 0.0f, line.model});
        m_trees.push_back(std::move(object));
        ++placed;
    }
    return placed;
}

void CTreeObjectsLoader::Release() {
    // Newest first: each removal then only shrinks the forest's lists.
    while (!m_trees.empty()) m_trees.pop_back();
    m_placements.clear();
    // Masters go after their copies. The slots themselves remain, so Place can be called again,
    // with another environment too.
    for (auto& m : m_masters) m.reset();
}
