/*
 * Build walks each detail level of an object once and files raw pointers to its drawable nodes
 * into one record per level, with glow dummies turned into sprite holders. The pass methods then
 * call SelectRecord to choose a record and hand one of its lists to DrawList, which merges
 * neighbouring mesh pieces or passes them to DrawPiece. The entry owns neither the object nor its
 * nodes, so they must outlive it, and a change to the tree shows only after another Build. The
 * detail switch, the merge switch and the sprite maker are shared by all entries.
 */
#include "Engine/Scene/RenderEntry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/MorphObject.h"
#include "Engine/Scene/ObjectColour.h"
#include "Engine/Scene/Skeleton.h"
#include "Services/Log.h"

namespace {

SceneGlowSpriteMaker g_glowSpriteMaker = nullptr;
bool g_forceLowestDetail = false;

// Object trees deeper than this are malformed; the sort stops there rather than run out of stack.
constexpr int kMaxSortDepth = 256;

// Case-sensitive substring match anywhere in the name: "hull_bloom_2" counts as "bloom", "Bloom"
// does not.
bool NameHas(const CDynamicObject* object, const char* text) {
    return object->GetName().find(text) != std::string::npos;
}

// Null for other kinds of node and also for one whose type number says mesh but whose class does
// not match, so callers need to test only the pointer.
CDynamicMeshObject* AsMeshPiece(CDynamicObject* object) {
    const int type = object->GetObjectType();
    if (type != OBJ_MESH && type != OBJ_COLLISION) return nullptr;
    return dynamic_cast<CDynamicMeshObject*>(object);
}

// Gathers parents before children. Unlike Sort it keeps mesh nodes without meshes and goes on
// below them, and it stops silently at the depth limit.
void CollectMeshPieces(CDynamicObject* object, std::vector<CDynamicMeshObject*>& out, int depth) {
    if (!object || depth > kMaxSortDepth) return;
    if (CDynamicMeshObject* mesh = AsMeshPiece(object)) out.push_back(mesh);
    for (std::uint32_t i = 0; i < object->GetChildCount(); ++i) CollectMeshPieces(object->GetChild(i), out, depth + 1);
}

}  // namespace

// Read only while Build runs: installing a maker later leaves existing holders without a sprite
// until their entry is built again.
void SetSceneGlowSpriteMaker(SceneGlowSpriteMaker maker) { g_glowSpriteMaker = maker; }
SceneGlowSpriteMaker GetSceneGlowSpriteMaker() { return g_glowSpriteMaker; }

// One switch for all entries, read at each SelectRecord, so it stays in force until it is set
// back.
void SceneRenderEntry::SetForceLowestDetail(bool on) { g_forceLowestDetail = on; }
bool SceneRenderEntry::GetForceLowestDetail() { return g_forceLowestDetail; }

SceneRenderEntry::SceneRenderEntry(CDynamicObject* object, int extra, Flavour flavour)
    : m_object(object), m_extra(extra), m_flavour(flavour) {}

SceneRenderEntry::~SceneRenderEntry() { ReleaseGlowSprites(); }

bool SceneRenderEntry::Build() {
    if (!m_object) {
        ZR_LOG(LOG_LEVEL_ERROR, "SceneRenderEntry::Build", "Render entry without an object");
        return false;
    }
    ReleaseGlowSprites();
    m_records.clear();
    // One record per level, even for a null level, whose record stays empty: record i therefore
    // matches level i, which SelectRecord relies on.
    const int levels = m_object->GetLODCount();
    m_records.resize(static_cast<std::size_t>(levels));
    for (int i = 0; i < levels; ++i) Sort(m_object->GetLOD(i), m_records[static_cast<std::size_t>(i)], 0);

    vector3<float> boxMax;
    vector3<float> boxMin;
    m_object->GetBoundingBox(boxMax, boxMin);
    m_boxDiagonal = (boxMax - boxMin).Length();
    // A box from y = 0 to y = 0.05 counts as flat. The flag is changed on the object itself, and a
    // rebuild does not turn it back on.
    if (boxMax.y - boxMin.y < 0.1f) m_object->SetCastShadow(false);
    return true;
}

// Files a node before its children, so each list keeps tree order, and that order decides which
// pieces are neighbours for merging in DrawList. The type number picks the branch and a
// dynamic_cast confirms the class, which is what lets the drawing code use static_cast on the
// stored pointers.
void SceneRenderEntry::Sort(CDynamicObject* object, SceneDetailRecord& record, int depth) {
    if (!object) return;
    if (depth > kMaxSortDepth) {
        ZR_LOG(LOG_LEVEL_ERROR, "SceneRenderEntry::Sort", "Object tree deeper than %d levels: \"%s\"", kMaxSortDepth,
               m_object->GetName().c_str());
        return;
    }
    const int type = object->GetObjectType();
    if (type == OBJ_MESH || type == OBJ_COLLISION) {
        CDynamicMeshObject* mesh = AsMeshPiece(object);
        // A mesh node without meshes is a placeholder: nothing under it is drawn.
        if (!mesh || mesh->GetMeshCount() == 0) return;
        // Tested first, so a "VLight" piece goes into this list alone, even if it is translucent
        // or its name also has "bloom". The alpha and pickable changes stay on the object after
        // the entry is gone.
        if (NameHas(object, "VLight")) {
            object->SetAlpha(0.75f);
            object->SetPickable(false);
            record.pieces[PIECES_VOLUME_LIGHT].push_back(object);
        } else {
            // The first mesh decides for the whole piece: with an opaque mesh 0 and a translucent
            // mesh 1 it is filed as plain, as it is when mesh 0 is null.
            const C_Mesh* first = mesh->GetMesh(0);
            if (first && first->IsTranslucent())
                record.pieces[NameHas(object, "Helice") ? PIECES_PROPELLER : PIECES_ALPHA_TESTED].push_back(object);
            else
                record.pieces[PIECES_PLAIN].push_back(object);
            if (NameHas(object, "bloom")) record.pieces[PIECES_BLOOM].push_back(object);
        }
    } else if (type == OBJ_SKELETON) {
        if (dynamic_cast<CSkeleton*>(object)) record.pieces[PIECES_PLAIN].push_back(object);
    } else if (type == OBJ_MORPH) {
        if (dynamic_cast<CMorphObject*>(object)) record.pieces[PIECES_MORPH].push_back(object);
    } else if (type == OBJ_DYNAMIC && NameHas(object, "Glow")) {
        AddGlowSprite(object, record);
    }
    // The level's own children: at registration a level-0 object may already show a variant, whose
    // pieces belong to the variant's record.
    for (std::uint32_t i = 0; i < object->GetChildCount(); ++i) Sort(object->GetChild(i), record, depth + 1);
}

// Takes the texture number from the node's name. In "Glow_03_left" the digits start 5 characters
// in, giving 3 and "Glow_03.tga"; in "Glow_COL_12" they start 9 in, giving 12. Names with eight or
// fewer characters from "Glow_" on, or without the underscore, take the error texture.
void SceneRenderEntry::AddGlowSprite(CDynamicObject* dummy, SceneDetailRecord& record) {
    auto holder = std::make_unique<SceneGlowHolder>();
    holder->source = dummy;
    SceneGlowSpriteDesc& desc = holder->desc;
    const std::string& name = dummy->GetName();
    const std::size_t at = name.find("Glow_");
    const bool coloured = name.find("Glow_COL") != std::string::npos;
    if (at != std::string::npos && name.size() - at > 8) {
        const std::size_t digits = at + (coloured ? 9 : 5);
        const int number = digits < name.size() ? std::atoi(name.c_str() + digits) : 0;
        char texture[128];
        std::snprintf(texture, sizeof texture, "%sGlow_%02i.tga", "RTS\\Textures\\Misc\\Glows\\", number);
        desc.texture = texture;
        desc.size = 0.125f;
        desc.colour = 0xFFFFFFFF;
        desc.fadeTime = 40;
    } else {
        desc.texture = "KorvexSys\\error.tga";
        desc.size = 0.25f;
        desc.colour = 0x0FEFEFEF;
        desc.fadeTime = m_flavour == Flavour::Campaign ? 0 : 40;
    }
    desc.owner = coloured ? nullptr : m_object;
    // Only a starting value: DrawGlowSprites replaces it with the source's current position before
    // each draw.
    desc.position = dummy->GetAffineParts().t;
    if (g_glowSpriteMaker) holder->sprite = g_glowSpriteMaker(desc);
    dummy->UpdateBounds();
    record.glows.push_back(std::move(holder));
}

// Reads the object's levels directly, so it does not depend on the records. Level 0 is also a
// target: if two of its pieces share a name, the first gives its materials to the second, which
// then passes the same ones on.
void SceneRenderEntry::ShareMaterials() {
    if (!m_object || m_flavour == Flavour::Campaign) return;
    std::vector<std::vector<CDynamicMeshObject*>> levels(static_cast<std::size_t>(m_object->GetLODCount()));
    for (std::size_t i = 0; i < levels.size(); ++i)
        CollectMeshPieces(m_object->GetLOD(static_cast<int>(i)), levels[i], 0);
    if (levels.empty()) return;
    for (CDynamicMeshObject* s : levels[0]) {
        for (auto& level : levels) {
            for (CDynamicMeshObject* p : level) {
                if (p == s || p->GetName() != s->GetName()) continue;
                // Meshes are paired by index, so with 3 against 2 only the first two pairs are
                // handled.
                const std::size_t meshes = std::min(p->GetMeshCount(), s->GetMeshCount());
                for (std::size_t m = 0; m < meshes; ++m) {
                    C_Mesh* from = s->GetMesh(m);
                    C_Mesh* to = p->GetMesh(m);
                    if (from == to) continue;
                    // Null shaders are not copied; the target keeps its own there and in the slots
                    // below.
                    if (TRefPtr<CShader> shader = from->GetShader()) to->SetShader(shader);
                    for (int slot = 0; slot < from->GetSlotCount(); ++slot) {
                        if (TRefPtr<CShader> shader = from->GetShaderSlot(slot)) to->SetShaderSlot(shader, slot);
                    }
                }
            }
        }
    }
}

int SceneRenderEntry::SelectRecord() {
    const int count = static_cast<int>(m_records.size());
    int index = 0;
    if (m_flavour == Flavour::Battle && g_forceLowestDetail) {
        index = count - 1;
    } else if (m_object) {
        const int level = m_object->GetCurrentLOD();
        index = level > 0 ? level : 0;
    }
    // A variant added after the build has no record; the last one stands in for it.
    if (index >= count) index = count - 1;
    // Must follow the upper clamp: with no records that one yields -1, and this brings it back to
    // 0. With 3 records, level 4 becomes 2 and level -1 becomes 0.
    if (index < 0) index = 0;
    m_currentRecord = index;
    return index;
}

// Glow sprites have no slot in the pieces array, so their list number gets the shared empty
// vector, like an index out of range. The reference holds only until the next Build.
const std::vector<CDynamicObject*>& SceneRenderEntry::GetPieces(int record, int list) const {
    static const std::vector<CDynamicObject*> none;
    if (record < 0 || record >= GetRecordCount() || list < 0 || list >= PIECES_GLOW_SPRITE) return none;
    return m_records[static_cast<std::size_t>(record)].pieces[static_cast<std::size_t>(list)];
}

// The casts are unchecked, so the type number must match the real class; Sort has confirmed this
// for pieces taken from a record.
void SceneRenderEntry::DrawPiece(CDynamicObject* piece, int pass) {
    switch (piece->GetObjectType()) {
    case OBJ_MESH:
    case OBJ_COLLISION:
        static_cast<CDynamicMeshObject*>(piece)->RenderMeshes(pass);
        break;
    case OBJ_MORPH:
        static_cast<CMorphObject*>(piece)->RenderMeshes(pass);
        break;
    case OBJ_SKELETON:
        static_cast<CSkeleton*>(piece)->Render(pass, false);
        break;
    default:
        break;
    }
}

namespace {

bool g_mergePieces = true;

}  // namespace

void SceneRenderEntry::SetMergePieces(bool on) { g_mergePieces = on; }
bool SceneRenderEntry::GetMergePieces() { return g_mergePieces; }

// Uses the record left by the last SelectRecord, so callers select first. The list number must be
// below PIECES_GLOW_SPRITE.
void SceneRenderEntry::DrawList(int list, int pass) {
    if (m_records.empty()) return;
    const SceneDetailRecord& record = m_records[static_cast<std::size_t>(m_currentRecord)];
    const std::vector<CDynamicObject*>& pieces = record.pieces[static_cast<std::size_t>(list)];
    if (!g_mergePieces || pieces.size() < 2) {
        for (CDynamicObject* piece : pieces) DrawPiece(piece, pass);
        return;
    }
    // Lives on between calls and entries on the same thread, so each call has to leave it flushed.
    thread_local CMeshRunMerger run;
    for (CDynamicObject* piece : pieces) {
        const int type = piece->GetObjectType();
        auto* meshes = type == OBJ_MESH || type == OBJ_COLLISION ? static_cast<CDynamicMeshObject*>(piece) : nullptr;
        if (!meshes || !meshes->CanMergeMeshes(pass)) {
            // What has been gathered is drawn before this piece, which keeps the list's order on
            // screen.
            run.Flush(pass);
            DrawPiece(piece, pass);
            continue;
        }
        if (meshes->GetOpacity() <= 0.0f) continue;
        for (std::size_t i = 0; i < meshes->GetMeshCount(); ++i) {
            C_Mesh* mesh = meshes->GetMesh(i);
            if (mesh && mesh->SlotMaterial(pass)) run.Add(*meshes, *mesh, pass, meshes->GetWorldMatrix());
        }
    }
    // Draws the last run, which would otherwise be carried into the next list drawn on this
    // thread.
    run.Flush(pass);
}

void SceneRenderEntry::DrawOpaquePlain(int pass) {
    SelectRecord();
    if (m_object && m_object->GetOpacity() == 1.0f) DrawList(PIECES_PLAIN, pass);
}

// Complements DrawOpaquePlain: at opacity 0.5 that method draws nothing and the plain pieces come
// here, after the alpha-tested ones. The two conditions must stay exclusive or plain pieces would
// be drawn twice.
void SceneRenderEntry::DrawAlphaTested(int pass) {
    SelectRecord();
    DrawList(PIECES_ALPHA_TESTED, pass);
    if (m_object && m_object->GetOpacity() < 1.0f) DrawList(PIECES_PLAIN, pass);
}

void SceneRenderEntry::DrawPropeller(int pass) {
    SelectRecord();
    DrawList(PIECES_PROPELLER, pass);
}

void SceneRenderEntry::DrawGlow(int pass) {
    SelectRecord();
    if (m_object && m_object->GetGlow()) DrawList(PIECES_VOLUME_LIGHT, pass);
}

void SceneRenderEntry::DrawOpaqueMorph(int pass) {
    SelectRecord();
    if (m_object && m_object->GetOpacity() == 1.0f) DrawList(PIECES_MORPH, pass);
}

void SceneRenderEntry::DrawTranslucentMorph(int pass) {
    SelectRecord();
    if (m_object && m_object->GetOpacity() < 1.0f) DrawList(PIECES_MORPH, pass);
}

void SceneRenderEntry::DrawBloom(int pass) {
    SelectRecord();
    DrawList(PIECES_BLOOM, pass);
}

// Position is set before visibility so that the test sees this frame's place. Only the selected
// record's sprites receive the elapsed time; those of other levels stand still.
void SceneRenderEntry::DrawGlowSprites(std::uint32_t elapsedMs) {
    SelectRecord();
    if (!m_object || !m_object->GetGlow() || m_records.empty()) return;
    for (auto& holder : m_records[static_cast<std::size_t>(m_currentRecord)].glows) {
        if (!holder->sprite) continue;
        holder->desc.position = holder->source->GetPosition();
        holder->sprite->SetPosition(holder->desc.position);
        holder->sprite->UpdateVisibility(elapsedMs);
        holder->sprite->Draw();
    }
}

// Drops the holders of all levels but keeps the piece lists, so the other passes still draw; only
// Build makes sprites again.
void SceneRenderEntry::ReleaseGlowSprites() {
    for (SceneDetailRecord& record : m_records) {
        record.glows.clear();
        record.glows.shrink_to_fit();
    }
}

bool SceneRenderEntry::HasMorphPieces(int record) const {
    if (record < 0 || record >= GetRecordCount()) return false;
    return !m_records[static_cast<std::size_t>(record)].pieces[PIECES_MORPH].empty();
}
