// Fuzzes the model file reader on whole files from memory: the header, object and node records,
// mesh headers, every mesh layout, collision meshes, child trees, morph objects, skeletons' bone
// trees and their skin blocks, and the globe's tile object. What is checked is that reads stay
// inside the input, that a result holds only whole objects, and that nothing stays alive once the
// results are dropped.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Comun/AffineParts.h"
#include "Engine/Scene/ObjGlobe.h"
#include "Engine/Scene/ObjGlobeMesh.h"
#include "EngineScene/ModelTestSupport.h"
#include "EngineScene/MorphTestSupport.h"
#include "EngineScene/SkeletonTestSupport.h"
#include "FuzzSupport.h"

namespace {

// Files of every version the reader takes, from the project's own writer.
void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    using namespace modeltest;
    for (int version : {300, 409, 410, 411}) {
        CModelWriter tree(version);
        tree.AddObject(*Tree(version));
        seeds.Add("tree-" + std::to_string(version), tree.GetBytes());

        CModelWriter mixed(version);
        mixed.AddObject(*CollisionObject("rock", version, 1));
        mixed.AddObject(*skeltest::MakeSkeleton(skeltest::Star(3)));
        mixed.AddObject(*MeshObject("flag", version, 2, 2));
        mixed.AddRawRecord(3, "unknown");
        mixed.AddObject(*Make<CDynamicObject>("empty", Parts(1, 2, 3, 0.5f)));
        seeds.Add("mixed-" + std::to_string(version), mixed.GetBytes());

        // A skinned figure whose triangles need several palettes, followed by another object.
        CModelWriter skinned(version);
        auto figure = skeltest::MakeSkeleton(skeltest::Star(30));
        figure->SetSkin(skeltest::RandomSkin(24, 30, 3, static_cast<std::uint32_t>(version)));
        skinned.AddObject(*figure);
        skinned.AddObject(*MeshObject("flag", version, 1, 3));
        seeds.Add("skinned-" + std::to_string(version), skinned.GetBytes());
    }
    // Morph objects: two cycles with a loop frame at top level, and one as a node's child.
    using namespace morphtest;
    std::vector<std::string> names = CycleNames(0, 3);
    for (const std::string& name : CycleNames(1, 3, 1)) names.push_back(name);
    seeds.Add("morph", FileOf(*Morph("chute", names)));
    auto holder = Make<CDynamicObject>("trooper", Parts(1, 2, 3, 0.5f));
    holder->AddChild(Morph("chute", CycleNames(0, 2)));
    CModelWriter nested(morphtest::kVersion);
    nested.AddObject(*holder);
    nested.AddObject(*Morph("flag", {"a (MORPH)", "b (MORPH:0,1,1)"}));
    seeds.Add("morph-nested", nested.GetBytes());
    // The campaign globe: 231 tile meshes in one object, coarse.
    if (std::unique_ptr<C_ObjGlobe> globe = globemesh::BuildGlobe(1, globemesh::kModelRadius)) {
        CModelWriter writer;
        writer.AddObject(*globe);
        seeds.Add("globe", writer.GetBytes());
    }
}

// A morph read whole: every frame has a mesh of frame 0's vertex count, every cycle lies inside
// the frames.
void CheckMorph(const CMorphObject& morph) {
    const std::size_t frames = morph.GetFrames().size();
    if (frames == 0 || morph.GetFrameMeshCount() != frames) std::abort();
    for (std::size_t i = 0; i < frames; ++i)
        if (morph.GetFrameMesh(i)->GetVertexCount() != morph.GetFrameMesh(0)->GetVertexCount()) std::abort();
    for (const MorphCycle& cycle : morph.GetCycles())
        if (cycle.first > cycle.last || cycle.last >= frames || cycle.loop < cycle.first || cycle.loop > cycle.last)
            std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::MuteLog();
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int nodesBefore = CAffineParts::GetLiveCount();
    {
        CMemoryModelStream stream(data, size, "fuzz.e3d");
        CModelFileReader::ObjectList objects = CModelFileReader::Read(stream, "Textures\\");
        if (stream.Tell() > static_cast<std::int64_t>(size)) std::abort();
        for (const auto& object : objects) {
            if (!object) std::abort();
            // A whole object: every mesh's indices and primitives fit its vertices.
            std::vector<const CDynamicObject*> pending{object.get()};
            while (!pending.empty()) {
                const CDynamicObject* node = pending.back();
                pending.pop_back();
                if (const auto* morph = dynamic_cast<const CMorphObject*>(node)) CheckMorph(*morph);
                if (const auto* meshes = dynamic_cast<const CDynamicMeshObject*>(node)) {
                    for (std::size_t i = 0; i < meshes->GetMeshCount(); ++i) {
                        const C_Mesh* mesh = meshes->GetMesh(i);
                        if (mesh->GetVertexData().size() !=
                            std::size_t{mesh->GetVertexCount()} * mesh->GetVertexFlags().GetStride())
                            std::abort();
                        for (std::uint16_t index : mesh->GetIndices())
                            if (index >= mesh->GetVertexCount()) std::abort();
                    }
                }
                if (node->GetObjectType() == OBJ_SKELETON) {
                    // Every bone in its slot; every sub-mesh within its palette and its vertices.
                    const auto* skeleton = static_cast<const CSkeleton*>(node);
                    if (skeleton->GetBoneCount() > CBone::kMaxBones) std::abort();
                    for (int b = 0; b < skeleton->GetBoneCount(); ++b)
                        if (!skeleton->GetBoneByIndex(b) || skeleton->GetBoneByIndex(b)->GetIndex() != b) std::abort();
                    for (int l = 0; l < skeleton->GetSkinLevelCount(); ++l)
                        for (const auto& mesh : skeleton->GetSkinLevel(l)->meshes) {
                            if (mesh->GetPalette().size() > static_cast<std::size_t>(CSkinMesh::kPaletteLimit)) std::abort();
                            for (std::int32_t bone : mesh->GetPalette())
                                if (bone < 0 || bone >= skeleton->GetBoneCount()) std::abort();
                            for (std::uint16_t index : mesh->GetIndices())
                                if (index >= mesh->GetVertexCount()) std::abort();
                        }
                }
                for (std::uint32_t c = 0; c < node->GetChildCount(); ++c) {
                    if (!node->GetChild(c) || node->GetChild(c)->GetParent() != node) std::abort();
                    pending.push_back(node->GetChild(c));
                }
            }
        }
    }
    if (C_Mesh::GetLiveCount() != 0 || C_CollisionMesh::ReportRemaining(false) != 0) std::abort();
    if (CAffineParts::GetLiveCount() != nodesBefore) std::abort();
    return 0;
}
