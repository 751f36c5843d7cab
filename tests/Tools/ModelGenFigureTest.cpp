// zrhab-modelgen's animated output: the skinned soldier and flag, their skeleton animations and the
// parachute morph, read back through the engine's readers, placed into their packs, the same on
// every run, and found by the game at start-up.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/AnimControl.h"
#include "Engine/Scene/AnimationLibrary.h"
#include "Engine/Scene/ModelFile.h"
#include "Engine/Scene/ModelStream.h"
#include "Engine/Scene/MorphObject.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Scene/Skeleton.h"
#include "GameFileSupport.h"
#include "Shell/GameRunSupport.h"
#include "ToolRunner.h"

namespace fs = std::filesystem;
using tooltest::GameFile;

namespace {

const fs::path kFigureRecipes = fs::path(ZRHAB_SOURCE_DIR) / "data" / "Recipes" / "Models";

tooltest::T_ToolResult RunFigureModelGen(const std::vector<std::string>& args) {
    return tooltest::RunToolProgram(ZRHAB_MODELGEN, args);
}

// The one top-level object of a model file.
std::unique_ptr<CDynamicObject> ReadOne(const std::string& bytes) {
    CMemoryModelStream stream(bytes.data(), bytes.size(), "model.e3d");
    CModelFileReader::ObjectList objects = CModelFileReader::Read(stream, "Textures\\");
    if (objects.size() != 1) return nullptr;
    return std::move(objects[0]);
}

std::unique_ptr<CAnimation> ReadClip(const std::string& bytes) {
    auto animation = std::make_unique<CAnimation>();
    if (!animation->LoadFromMemory(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), "clip"))
        return nullptr;
    return animation;
}

struct Clip {
    const char* path;
    const char* pack;
    std::int32_t frames;
};
// The order matters: the walk test takes entries 0, 1 and 2 as idle, walk and fall, and the play
// test uses the index as the clip's number in the animation set. New clips belong at the end.
const Clip kSoldierClips[] = {
    {"RTS/Ani/ani00000.E3D", "ani.dat", 48},  // idle
    {"RTS/Ani/ani00050.E3D", "ani.dat", 24},  // walk
    {"RTS/Ani/ani00095.E3D", "ani.dat", 36},  // shot from the front: falls on his back
    {"RTS/Ani/ani00051.E3D", "ani.dat", 18},  // run
    {"RTS/Ani/ani00055.E3D", "ani.dat", 40},  // crawl
    {"RTS/Ani/ani00027.E3D", "ani.dat", 20},  // stand to kneel
    {"RTS/Ani/ani00068.E3D", "ani.dat", 40},  // rifle shot and bolt
    {"RTS/Ani/ani00071.E3D", "ani.dat", 30},  // grenade throw
    {"RTS/Ani/ani00113.E3D", "ani.dat", 80},  // out of a window
    {"RTS/Ani/ani00150.E3D", "ani.dat", 30},  // fence jump
    {"RTS/Ani/ani00010.E3D", "ani.dat", 90},  // a fidget
    {"RTS/Ani/ani05068.E3D", "ani.dat", 50},  // machine-gun burst
};
const Clip kFlagClips[] = {
    {"MAN/Ani/aniflag00.E3D", "flagani.dat", 40},
    {"MAN/Ani/aniflag01.E3D", "flagani.dat", 32},
    {"MAN/Ani/aniflag02.E3D", "flagani.dat", 32},
    {"MAN/Ani/aniflag03.E3D", "flagani.dat", 24},
};

class ModelGenFigure : public ::testing::Test {
protected:
    // Runs the whole generator before each test. The member dir has already been constructed by
    // then, so the relative "out" lands in that test's temporary folder.
    void SetUp() override { ASSERT_EQ(RunFigureModelGen({"out", kFigureRecipes.string()}).exitCode, 0); }
    std::string Out(const char* path) { return testsupport::ReadFile(fs::path("out") / path); }
    testsupport::ScopedTempDir dir;
};

// The rotation of a bone track on a frame.
_TQUATERNION RotationAt(const CAnimation& clip, std::int32_t bone, int frame) {
    // EXPECT is used because GoogleTest's fatal assertions need a function that returns void; a
    // failed read is recorded and the calling test goes on.
    _TQUATERNION q;
    EXPECT_TRUE(clip.GetBoneRotation(static_cast<std::uint32_t>(bone), static_cast<float>(frame), &q, false));
    return q;
}

}  // namespace

TEST_F(ModelGenFigure, SoldierIsASkinnedSkeletonWithTheBonesTheGameLooksUp) {
    const std::string bytes = Out("RTS/Models/Units/unit0000.e3d");
    // Compares the game's packed copy with the file just generated, so a pack left over from an
    // older build fails here.
    EXPECT_EQ(GameFile("RTS/Models/Units/unit0000.e3d", "units.dat"), bytes);
    std::unique_ptr<CDynamicObject> object = ReadOne(bytes);
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->GetObjectType(), OBJ_SKELETON);
    const auto& soldier = static_cast<const CSkeleton&>(*object);
    EXPECT_GT(soldier.GetBoneCount(), 20);
    for (const char* side : {"L", "R"}) {
        for (const char* part : {"Clavicle", "UpperArm", "Forearm", "Hand", "Thigh", "Calf", "Foot"}) {
            const std::string name = std::string("Bip01 ") + side + " " + part;
            EXPECT_GE(soldier.GetBoneIndex(name.c_str()), 0) << name;
        }
    }
    for (const char* name : {"Bip01", "Bip01 Pelvis", "Bip01 Spine", "Bip01 Spine1", "Bip01 Neck", "Bip01 Head",
                             "Bip01 Prop1"})
        EXPECT_GE(soldier.GetBoneIndex(name), 0) << name;
    // The root has to be bone 0; the fall test below reads track 0 as the root's.
    EXPECT_EQ(soldier.GetBoneIndex("Bip01"), 0);
    ASSERT_NE(soldier.GetBone("Bip01 Prop1"), nullptr);
    EXPECT_EQ(soldier.GetBone("Bip01 Prop1")->GetParent()->GetName(), "Bip01 R Hand");
    // Grenades, mortar shells and rockets leave from the right hand's fingertip.
    ASSERT_NE(soldier.GetBone("Bip01 R Finger1"), nullptr);
    EXPECT_EQ(soldier.GetBone("Bip01 R Finger1")->GetParent()->GetName(), "Bip01 R Hand");

    // The skin names more bones than one draw holds, so it is split into sub-meshes.
    ASSERT_EQ(soldier.GetSkinLevelCount(), 1);
    const SkinLevel& level = *soldier.GetSkinLevel(0);
    EXPECT_GE(level.meshes.size(), 2u);
    for (const auto& mesh : level.meshes) {
        EXPECT_LE(mesh->GetPalette().size(), std::size_t{CSkinMesh::kPaletteLimit});
        EXPECT_GT(mesh->GetIndices().size(), 0u);
    }
    // At most four weights a vertex, adding up to one; the joints are blended.
    const auto& skin = soldier.GetSkinSource();
    ASSERT_NE(skin, nullptr);
    std::size_t blended = 0;
    std::vector<bool> skinned(static_cast<std::size_t>(soldier.GetBoneCount()), false);
    for (const auto& set : skin->pool.weightSets) {
        ASSERT_GE(set.size(), 1u);
        ASSERT_LE(set.size(), 4u);
        float total = 0.0f;
        for (const T_SkinWeight& w : set) {
            EXPECT_GT(w.weight, 0.0f);
            total += w.weight;
            skinned[static_cast<std::size_t>(w.bone)] = true;
        }
        EXPECT_NEAR(total, 1.0f, 1e-5f);
        if (set.size() > 1) ++blended;
    }
    // More than a twentieth of the sets must mix bones: with 2000 sets, at least 101. A figure
    // whose vertices each follow a single bone would count 0 and bend with hard creases.
    EXPECT_GT(blended, skin->pool.weightSets.size() / 20);
    std::size_t bonesSkinned = 0;
    for (bool b : skinned) bonesSkinned += b ? 1 : 0;
    EXPECT_GT(bonesSkinned, 20u);
    // The rifle moves with its bone alone.
    const std::int32_t prop = soldier.GetBoneIndex("Bip01 Prop1");
    // set[0] can be read without a test, because the loop above has already ended the test at an
    // empty set. A set that starts with the rifle's bone must hold nothing else, so no other bone
    // can pull the rifle out of shape.
    for (const auto& set : skin->pool.weightSets)
        if (set[0].bone == prop) {
            EXPECT_EQ(set.size(), 1u);
        }
    // Its texture is where the game reads unit textures.
    ASSERT_FALSE(skin->records.empty());
    EXPECT_EQ(skin->records[0].material.entries.at(0).name, "Soldier.tga");
    // The file must be non-empty before the comparison on the next line means anything, since two
    // empty strings would be equal.
    EXPECT_FALSE(Out("RTS/Textures/Units/Soldier.tga").empty());
    EXPECT_EQ(GameFile("RTS/Textures/Units/Soldier.tga", "tex_aux_units.dat"), Out("RTS/Textures/Units/Soldier.tga"));
}

TEST_F(ModelGenFigure, ClipsHaveATrackPerBoneAndAKeyPerFrameAndAreInTheirPacks) {
    struct Figure {
        const char* model;
        const Clip* clips;
        std::size_t count;
    };
    for (const Figure& figure : {Figure{"RTS/Models/Units/unit0000.e3d", kSoldierClips, std::size(kSoldierClips)},
                                 Figure{"MAN/Models/Flags/Flag.e3d", kFlagClips, std::size(kFlagClips)}}) {
        std::unique_ptr<CDynamicObject> object = ReadOne(Out(figure.model));
        ASSERT_NE(object, nullptr) << figure.model;
        ASSERT_EQ(object->GetObjectType(), OBJ_SKELETON) << figure.model;
        const int bones = static_cast<const CSkeleton&>(*object).GetBoneCount();
        for (std::size_t i = 0; i < figure.count; ++i) {
            const Clip& c = figure.clips[i];
            SCOPED_TRACE(c.path);
            const std::string bytes = Out(c.path);
            EXPECT_EQ(GameFile(c.path, c.pack), bytes);
            std::unique_ptr<CAnimation> clip = ReadClip(bytes);
            ASSERT_NE(clip, nullptr);
            EXPECT_EQ(clip->GetFrameCount(), c.frames);
            // Fatal because the loop below looks up and dereferences a track for each bone of the
            // model. Tracks are found by bone number, so their count must match the skeleton's.
            ASSERT_EQ(clip->GetBoneTrackCount(), bones);
            EXPECT_EQ(clip->GetExtraTrackCount(), 0);
            for (int b = 0; b < bones; ++b) {
                const AnimationTrack& track = *clip->GetBoneTrack(static_cast<std::uint32_t>(b));
                EXPECT_EQ(track.GetKeyCount(), c.frames);
                EXPECT_EQ(track.flags, ANIMCHANNEL_ROTATION | ANIMCHANNEL_POSITION);
            }
        }
    }
}

TEST_F(ModelGenFigure, WalkAlternatesTheLegsAgainstTheArmsAndTheFallEndsOnTheGround) {
    std::unique_ptr<CDynamicObject> object = ReadOne(Out("RTS/Models/Units/unit0000.e3d"));
    ASSERT_NE(object, nullptr);
    const auto& soldier = static_cast<const CSkeleton&>(*object);
    auto bone = [&](const char* name) { return soldier.GetBoneIndex(name); };

    std::unique_ptr<CAnimation> walk = ReadClip(Out(kSoldierClips[1].path));
    ASSERT_NE(walk, nullptr);
    // A quarter and three quarters into the cycle each leg is at the far end of its swing, the
    // arm of its side swung the other way.
    for (int frame : {6, 18}) {
        SCOPED_TRACE(frame);
        // The x component is the sine of half the angle times the axis's x, so for a swing about x
        // its sign gives the direction. The walk has 24 frames, which puts the quarters at 6 and
        // 18; 0.2 stands for a turn of about 0.4 radians, or 23 degrees.
        const float leftLeg = RotationAt(*walk, bone("Bip01 L Thigh"), frame).x;
        const float rightLeg = RotationAt(*walk, bone("Bip01 R Thigh"), frame).x;
        const float leftArm = RotationAt(*walk, bone("Bip01 L UpperArm"), frame).x;
        const float rightArm = RotationAt(*walk, bone("Bip01 R UpperArm"), frame).x;
        EXPECT_GT(std::fabs(leftLeg), 0.2f);
        EXPECT_LT(leftLeg * rightLeg, 0.0f) << "the legs alternate";
        EXPECT_LT(leftLeg * leftArm, 0.0f) << "the arm swings against its leg";
        EXPECT_LT(rightLeg * rightArm, 0.0f);
    }
    // The swing turns round between the two.
    EXPECT_LT(RotationAt(*walk, bone("Bip01 L Thigh"), 6).x * RotationAt(*walk, bone("Bip01 L Thigh"), 18).x, 0.0f);

    std::unique_ptr<CAnimation> fall = ReadClip(Out(kSoldierClips[2].path));
    ASSERT_NE(fall, nullptr);
    vector3<float> start, end;
    // Track 0 is the root bone, whose y serves as the height of the body. The last frame is the
    // count less one: 35 for this clip of 36.
    ASSERT_TRUE(fall->GetBonePosition(0, 0.0f, &start, false));
    ASSERT_TRUE(fall->GetBonePosition(0, static_cast<float>(fall->GetFrameCount() - 1), &end, false));
    EXPECT_GT(start.y, 0.9f);
    EXPECT_LT(end.y, 0.25f);
    // The body lies flat at the end: the root turned by most of a right angle.
    const _TQUATERNION lying = RotationAt(*fall, 0, fall->GetFrameCount() - 1);
    // The angle of a rotation is twice the arc cosine of w. The absolute value is needed because q
    // and -q are the same rotation. 1.3 radians is about 74 degrees, so |w| must be below about
    // 0.80.
    EXPECT_GT(2.0f * std::acos(std::fabs(lying.w)), 1.3f);

    // The idle breathes: the chest moves, and the last frame leads back to the first.
    std::unique_ptr<CAnimation> idle = ReadClip(Out(kSoldierClips[0].path));
    ASSERT_NE(idle, nullptr);
    const std::int32_t chest = bone("Bip01 Spine1");
    // Frames 12 and 36 lie half a cycle apart in the 48 frames, on opposite sides of a swing that
    // repeats once per cycle. Frame 47 need not equal frame 0, as it lies one step before the
    // wrap; it must come within 0.005, half the movement asked for here.
    EXPECT_GT(std::fabs(RotationAt(*idle, chest, 12).x - RotationAt(*idle, chest, 36).x), 0.01f);
    EXPECT_NEAR(RotationAt(*idle, chest, 47).x, RotationAt(*idle, chest, 0).x, 0.005f);
}

TEST_F(ModelGenFigure, ParachuteIsAMorphOfTwoCyclesBelowItsHook) {
    const char* path = "RTS/Models/MorphObjects/parachute.E3D";
    const std::string bytes = Out(path);
    EXPECT_EQ(GameFile(path, nullptr), bytes);
    std::unique_ptr<CDynamicObject> object = ReadOne(bytes);
    ASSERT_NE(object, nullptr);
    CDynamicObject* hook = object->FindChild("(MORPHDUMMY)ParachuteHook");
    ASSERT_NE(hook, nullptr);
    ASSERT_EQ(hook->GetChildCount(), 1u);
    ASSERT_EQ(hook->GetChild(0)->GetObjectType(), OBJ_MORPH);
    const auto& canopy = static_cast<const CMorphObject&>(*hook->GetChild(0));
    ASSERT_EQ(canopy.GetCycles().size(), 2u);
    // Cycle 0 opens and then sways from the sway's first frame on; cycle 1 collapses and holds
    // (the reader counts a later cycle's frames from its second child, so it ends a frame early).
    EXPECT_EQ(canopy.GetCycles()[0].first, 0);
    EXPECT_EQ(canopy.GetCycles()[0].last, 25);
    // The sway repeats frames 10 to 25, which is 16 frames, after the 10 opening frames 0 to 9.
    EXPECT_EQ(canopy.GetCycles()[0].loop, 10);
    EXPECT_EQ(canopy.GetCycles()[1].first, 26);
    EXPECT_EQ(canopy.GetCycles()[1].last, 36);
    // With loop equal to last, the cycle repeats a single frame and so holds the collapsed shape.
    // The cycles end at 36, while the model has 38 frame meshes, 0 to 37: the last one belongs to
    // the frame the reader leaves out.
    EXPECT_EQ(canopy.GetCycles()[1].loop, 36);
    // One topology: every frame the same vertex count and the same triangles.
    ASSERT_EQ(canopy.GetFrameMeshCount(), 38u);
    // Frame 0 is the yardstick; the other frames are compared with it from index 1 on. Blending
    // two frames pairs up vertices by number, so equal counts and equal index lists are needed for
    // a shape in between to make sense.
    const C_Mesh& first = *canopy.GetFrameMesh(0);
    EXPECT_EQ(first.GetVertexFlags().GetStride(), CMorphObject::kVertexSize);
    for (std::size_t i = 1; i < canopy.GetFrameMeshCount(); ++i) {
        EXPECT_EQ(canopy.GetFrameMesh(i)->GetVertexCount(), first.GetVertexCount()) << i;
        EXPECT_EQ(canopy.GetFrameMesh(i)->GetIndices(), first.GetIndices()) << i;
    }
    // Its texture is read with the misc textures' pack.
    const char* texture = "RTS/Textures/Misc/Morphs/Parachute.tga";
    EXPECT_FALSE(Out(texture).empty());
    EXPECT_EQ(GameFile(texture, "tex_misc.dat"), Out(texture));
}

TEST_F(ModelGenFigure, TwoRunsGiveTheSameBytes) {
    ASSERT_EQ(RunFigureModelGen({"again", kFigureRecipes.string()}).exitCode, 0);
    std::vector<const char*> paths = {"RTS/Models/Units/unit0000.e3d", "RTS/Textures/Units/Soldier.tga",
                                      "MAN/Models/Flags/Flag.e3d", "RTS/Models/MorphObjects/parachute.E3D"};
    for (const Clip& c : kSoldierClips) paths.push_back(c.path);
    for (const Clip& c : kFlagClips) paths.push_back(c.path);
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        const std::string bytes = Out(path);
        // Without this check a file that came out empty in both runs would pass, as the two
        // contents are equal.
        EXPECT_FALSE(bytes.empty());
        EXPECT_EQ(testsupport::ReadFile(fs::path("again") / path), bytes);
    }
}

TEST(ModelGenFigureRecipe, BadFigureRecipesAreRefusedWithTheirLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const char* const head = "model T\\F.e3d\ntexture t.tga flat 1,2,3\nmaterial m t.tga\n";
    // Each message is a part of the expected error output, with the line number it names. An error
    // can belong to the line that opened something: the absent id 1 is reported at the clipset
    // line, 6, not at the anim line, 7. The repeated clip shows that paths are compared without
    // regard to case and reported with a forward slash; the id 5 clashes because the range 0-299
    // already holds it.
    const Case cases[] = {
        {"clip A\\a.E3D idle\n", "bad.txt:4: \"clip\" needs a \"skeleton\" line before it"},
        {"skeleton S\nclip A\\a.E3D dance\n", "bad.txt:5: unknown clip kind \"dance\""},
        {"skeleton S\nclip A\\a.txt idle\n", "bad.txt:5: the clip path \"A\\a.txt\" must be a relative path"},
        {"skeleton S\nclip A\\a.E3D idle frames=1\n", "bad.txt:5: 1 is out of range (2 to 1000)"},
        {"node a\nskeleton S\n", "bad.txt:5: \"skeleton\" must come before the nodes"},
        {"skeleton S\nnode a\nnode b\n", "bad.txt:6: a skeleton has one root bone: \"b\" needs a parent"},
        {"skeleton S\nnode a euler=0,1,0\n", "bad.txt:5: unknown node option \"euler=0,1,0\""},
        {"skeleton S\nnode a collision\n", "bad.txt:5: unknown node option \"collision\""},
        {"node a rigid\n", "bad.txt:4: unknown node option \"rigid\""},
        {"skeleton S\ndetail 2\n", "bad.txt:5: a skinned figure has no lower detail levels"},
        {"skeleton S\nnode a\nclip A\\a.E3D idle\nclip a\\A.e3d walk\n", "bad.txt:7: the clip a/A.e3d is made twice"},
        {"node a\nbox material=m size=1,1,1 uv=0,0,2,1\n", "bad.txt:5: \"0,0,2,1\" must lie within 0 to 1"},
        {"node a\nbox material=m size=1,1,1 uv=0,0,1\n", "bad.txt:5: \"0,0,1\" is not four numbers u0,v0,u1,v1"},
        {"node a\nbox material=m size=1,1,1 uv=0,0,0.5,0.5 tile=2\n",
         "bad.txt:5: \"uv=\" and \"tile=\" do not go together"},
        {"texture q.tga quarters 1,2,3 4,5,6\n", "bad.txt:4: \"quarters\" takes four colours r,g,b"},
        {"node a\nmorph c parent=a material=m radius=1\n", "bad.txt:5: \"morph\" needs at least one cycle="},
        {"node a\nmorph c material=m radius=1 cycle=spin:4\n", "bad.txt:5: \"cycle=spin:4\" is not cycle=KIND:FRAMES"},
        {"node a\nmorph c material=m radius=1 cycle=open:1\n", "bad.txt:5: 1 is out of range (2 to 64)"},
        {"node a\nmorph c material=m cycle=open:4\n", "bad.txt:5: \"morph\" needs its radius="},
        {"node a\nmorph c material=m radius=1 cycle=open:4\nnode d parent=c\n",
         "bad.txt:6: the parent \"c\" is not a node given before"},
        {"skeleton S\nnode a\nmorph c material=m radius=1 cycle=open:4\n",
         "bad.txt:6: a skinned figure has no morph objects"},
        {"texturefolder ../x\nnode a\n", "bad.txt:4: \"texturefolder\" takes one relative path"},
        // The soldier's clip set: every id of the animation table needs a motion, once.
        {"skeleton S\nnode a\nanim 0 idle\n", "bad.txt:6: \"anim\" needs a \"clipset\" line before it"},
        {"skeleton S\nnode a\nclipset A\\a.E3D\n",
         "bad.txt:6: \"clipset\" takes one relative path ending in .e3d with one \"%05d\" for the id"},
        {"skeleton S\nnode a\nclipset A\\a%05d.E3D\nanim 0 idle\n",
         "bad.txt:6: no \"anim\" line gives ANI_WAITING_STEADY (1)"},
        {"skeleton S\nnode a\nclipset A\\a%05d.E3D\nanim 0 pose pose=sideways\n",
         "bad.txt:7: unknown posture \"sideways\""},
        {"skeleton S\nnode a\nclipset A\\a%05d.E3D\nanim 0 fire frames=40 marks=50\n",
         "bad.txt:7: the frame 50 lies beyond the clip's 40 frames"},
        {"skeleton S\nnode a\nclipset A\\a%05d.E3D\nanim 0 death fall=up\n",
         "bad.txt:7: fall= is front, back, left or right, not \"up\""},
        {"skeleton S\nnode a\nclipset A\\a%05d.E3D\nanim 0 act style=dance\n", "bad.txt:7: unknown style \"dance\""},
        {"skeleton S\nnode a\nclipset A\\a%05d.E3D\nanim 0-299 idle\nanim 5 walk\n",
         "bad.txt:8: the id 5 is given twice"},
        {"skeleton S\nnode a\nclipset A\\a%05d.E3D\nanim 0-299 idle\nanim 320 idle\n",
         "bad.txt:8: the id 320 is no animation of the table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case gets a folder of its own, so that output from one case cannot upset the check
        // for "out" in the next.
        testsupport::ScopedTempDir dir;
        testsupport::WriteFile("bad.txt", std::string(head) + c.text);
        const tooltest::T_ToolResult result = RunFigureModelGen({"out", "bad.txt"});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        // A refused recipe must leave no output folder behind, even when valid lines come before
        // the bad one.
        EXPECT_FALSE(fs::exists("out"));
    }
}

// Rows of a bone's world matrix: finite, unit length and at right angles (bones carry no scale).
::testing::AssertionResult IsRigid(const T_Matrix44& m) {
    // Rows 0 to 2 are the axes and row 3 the translation, which is tested for finite values but
    // has no part in the dot products.
    const float rows[4][3] = {{m.m11, m.m12, m.m13}, {m.m21, m.m22, m.m23}, {m.m31, m.m32, m.m33}, {m.m41, m.m42, m.m43}};
    // This pass has to come first: a comparison with NaN is false, so a NaN dot product would slip
    // through the tolerance test below.
    for (const auto& row : rows)
        for (float v : row)
            if (!std::isfinite(v)) return ::testing::AssertionFailure() << "a value is not finite";
    for (int i = 0; i < 3; ++i)
        for (int j = i; j < 3; ++j) {
            // With j starting at i, the six pairs cover each row with itself, where the dot
            // product is the squared length and must be 1, and each pair of different rows, where
            // it must be 0. An axis scaled by 1.01 gives 1.0201 and fails the tolerance of 0.001.
            const float dot = rows[i][0] * rows[j][0] + rows[i][1] * rows[j][1] + rows[i][2] * rows[j][2];
            if (std::fabs(dot - (i == j ? 1.0f : 0.0f)) > 1e-3f)
                return ::testing::AssertionFailure() << "rows " << i << " and " << j << " give " << dot;
        }
    return ::testing::AssertionSuccess();
}

// Every shipped soldier clip, read from its pack and played on the shipped soldier through the
// engine's control and posing, step by step to past its end: every bone's world and skinning
// matrices stay finite and rigid, and the clip moves the figure.
TEST(ModelGenFigurePlay, EveryShippedClipPlaysToItsEndOnTheSoldier) {
    std::unique_ptr<CDynamicObject> object = ReadOne(GameFile("RTS/Models/Units/unit0000.e3d", "units.dat"));
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->GetObjectType(), OBJ_SKELETON);
    auto& soldier = static_cast<CSkeleton&>(*object);
    InitKorvexSystem(new CResourceManager(), nullptr, nullptr);
    constexpr std::uint32_t kSet = 0;
    soldier.SetAnimationSet(static_cast<std::int32_t>(kSet));
    constexpr float kFps = 30.0f;
    constexpr std::uint32_t kStepMs = 33;
    for (std::size_t c = 0; c < std::size(kSoldierClips); ++c) {
        const Clip& clip = kSoldierClips[c];
        SCOPED_TRACE(clip.path);
        std::unique_ptr<CAnimation> animation = ReadClip(GameFile(clip.path, clip.pack));
        ASSERT_NE(animation, nullptr);
        // The library takes over the clip, and the soldier then finds it by set 0 and number c,
        // which is why the clip has to be stored before PlayAnimation is called.
        ASSERT_TRUE(GetAnimationLibrary()->SetAnimation(kSet, static_cast<std::uint32_t>(c), std::move(animation)));
        ASSERT_TRUE(soldier.PlayAnimation(static_cast<std::int32_t>(c), 0, kFps));
        soldier.BuildMatrix(true);
        std::vector<T_Matrix44> first;
        for (int b = 0; b < soldier.GetBoneCount(); ++b) first.push_back(soldier.GetBoneByIndex(b)->GetWorldMatrix());
        float largestMove = 0.0f;
        // The clip's length in milliseconds over the step, rounded down, plus three. For 48
        // frames: 1600 ms / 33 gives 48, so 51 steps, or 1683 ms. Without the extra steps, 48 * 33
        // = 1584 ms would stop short of the end.
        const int steps = static_cast<int>(clip.frames * 1000.0f / kFps / kStepMs) + 3;
        for (int step = 0; step < steps; ++step) {
            // Time is advanced first and the pose is built from it afterwards; in the opposite
            // order the matrices would be one step behind.
            CAnimControl::UpdateAll(kStepMs);
            soldier.BuildMatrix(true);
            for (int b = 0; b < soldier.GetBoneCount(); ++b) {
                const CBone& bone = *soldier.GetBoneByIndex(b);
                ASSERT_TRUE(IsRigid(bone.GetWorldMatrix())) << bone.GetName() << " at step " << step;
                const T_Matrix44& s = bone.GetSkinningMatrix();
                // Of the skinning matrix the diagonal and the translation are tested, and just for
                // finite values; the rigid test applies to the world matrix.
                for (float v : {s.m11, s.m22, s.m33, s.m41, s.m42, s.m43})
                    ASSERT_TRUE(std::isfinite(v)) << bone.GetName() << " at step " << step;
                const T_Matrix44& w = bone.GetWorldMatrix();
                const T_Matrix44& w0 = first[static_cast<std::size_t>(b)];
                // Measures the largest shift along a single axis over all bones and steps. A turn
                // of a bone in place does not count, but it carries the bones below it along and
                // so still shows.
                largestMove = std::max({largestMove, std::fabs(w.m41 - w0.m41), std::fabs(w.m42 - w0.m42),
                                        std::fabs(w.m43 - w0.m43)});
            }
        }
        EXPECT_GT(largestMove, 0.01f) << "the clip leaves every bone where it started";
    }
    ReleaseKorvexSystem();
}

// The game started on the packs the build made finds the four flag animations at start-up: no
// "not found" line names them.
TEST(ModelGenFigureRun, StartUpFindsTheFlagAnimations) {
    // Made first, since the settings file, stderr.txt and AppLog.txt below are all named by
    // relative paths.
    testsupport::ScopedTempDir dir;
    gamerun::CopyGameData();
    testsupport::WriteFile("ZRHab - config.ini",
                           gamerun::ConfigWith({{"EXECUTION_TIME", "500"}, {"INTERFACE_MODE", "2"}}));
    const pid_t pid = gamerun::StartGame("stderr.txt");
    ASSERT_GT(pid, 0);
    const int status = gamerun::WaitGame(pid);
    // The exit status has a meaning only after WIFEXITED has confirmed a normal end, so a game
    // killed by a signal fails here too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string log = testsupport::ReadFile("AppLog.txt");
    // The closing line shows that the game ran through to its release and wrote its log. It has to
    // be checked, because the two searches below expect no match and would succeed on an empty
    // log.
    EXPECT_NE(log.find("Common global release complete!"), std::string::npos) << log;
    EXPECT_EQ(log.find("aniflag"), std::string::npos) << log;
    EXPECT_EQ(log.find("no encontrado en su Dat ( data_files\\flagani.dat )"), std::string::npos) << log;
}
