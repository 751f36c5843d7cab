// The soldier's carried objects: the shared masters, read once per battle, and each soldier's
// clones placed every frame at the world place and turn of their bones.
#include "Rts/InfantryCarriedObjects.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "Comun/DataFileManager.h"
#include "Comun/FixedDataManager.h"
#include "Comun/FixedDataNames.h"
#include "Comun/Quaternion.h"
#include "Config/Config.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/ModelExists.h"
#include "Engine/Scene/ModelShaders.h"
#include "Engine/Scene/Skeleton.h"
#include "Rts/InfantryUnit.h"
#include "Rts/ModelMasters.h"
#include "Engine/Scene/ModelPackScope.h"
#include "Rts/ObjectManager.h"
#include "Rts/UnitGroundMark.h"
#include "Services/Log.h"
#include "Services/Profiler.h"
#include "Rts/SingledOutIds.h"

namespace carriedobjects {

namespace {

constexpr int kGeneralFirst = unit_ids::kFirstCrewedGunModel, kGeneralLast = unit_ids::kLastCrewedGunModel;
constexpr int kGeneralCategory = 9;
constexpr int kGeneralWithoutObject = unit_ids::kBareGeneralModel;
constexpr int kModelWithoutHeadGear = 503;
constexpr int kHeadGearOfTools = 20;  // the general's object, the engineer's first tool
constexpr int kSecondTool = 21;
constexpr int kCrewObject = 22;
constexpr int kSecondCrewObject = 23;

}  // namespace

// Category and item are padded to two and three digits, and the letter marks a detail level: 3, 20
// and no letter give objextinf03020.e3d, and with b objextinf03020b.e3d.
std::string ModelFile(int category, int item, char letter) {
    char name[96];
    if (letter)
        std::snprintf(name, sizeof name, "RTS\\Models\\ObjExtInf\\objextinf%02d%03d%c.e3d", category, item, letter);
    else
        std::snprintf(name, sizeof name, "RTS\\Models\\ObjExtInf\\objextinf%02d%03d.e3d", category, item);
    return name;
}

const char* TextureFolder(int item, bool lowDetail) {
    // Items 0 to 9 take their pictures from the units' folder, items from 10 up from the carried
    // objects' own.
    if (item > 9) return lowDetail ? "RTS\\Textures\\ObjExtInf_Low\\" : "RTS\\Textures\\ObjExtInf\\";
    return lowDetail ? "RTS\\Textures\\Units_Low\\" : "RTS\\Textures\\Units\\";
}

// Flattens category and item into one index and doubles as the validity test: -1 means that no
// such item can exist, and ChooseSlots and ItemsForUnit drop those entries.
int TableIndex(int category, int item) {
    if (category < 0 || category >= kCategories || item < 0 || item >= kItems) return -1;
    return category * kItems + item;
}

// Decides what one soldier carries. Slot 0 is the weapon, 1 the head gear, 2 and 3 the engineer's
// tools, 4 the general's object and 5 the crew's. A slot without an item stays empty, and a model
// without a category gets nothing at all.
std::array<T_CarriedItem, kSlots> ChooseSlots(int model, int unitType, int nation, int weaponModel,
                                              int specialHeadItem) {
    std::array<T_CarriedItem, kSlots> slots{};
    const int category = GetUnitCategory(model);
    const int index = GetIndexInCategory(model);
    if (category < 0) return slots;
    if (weaponModel != 0) slots[0] = {category, weaponModel};
    if (model != kModelWithoutHeadGear) {
        // Models 10 to 12 of a category share the head gear set in the tuning, taken from their
        // nation's category, instead of one numbered after themselves.
        if (index >= 10 && index <= 12)
            slots[1] = {GetUnitCategory(100 * nation), specialHeadItem};
        else
            slots[1] = {category, index};
    }
    if (unitType == UNIT_TYPE_ENGINEER) {
        slots[2] = {category, kHeadGearOfTools};
        slots[3] = {category, kSecondTool};
    }
    if (unitType == UNIT_TYPE_GENERAL && model != kGeneralWithoutObject) slots[4] = {category, kHeadGearOfTools};
    if (unitType == UNIT_TYPE_DRIVER || unitType == UNIT_TYPE_GUNNER) slots[5] = {category, kCrewObject};
    // An item number can come from the data or the tuning, so whatever falls outside the table is
    // emptied here and not passed on to the loader.
    for (T_CarriedItem& slot : slots)
        if (TableIndex(slot.category, slot.item) < 0) slot = {};
    return slots;
}

// Lists the masters to load ahead for a unit. An item it leaves out is still loaded later by
// SetupExternalObjects, at the cost of reading files at that moment.
std::vector<T_CarriedItem> ItemsForUnit(int model, const TF_RTSUnit& record) {
    const int c = record.idnacion;
    std::vector<T_CarriedItem> items{{c, kCrewObject}, {c, kSecondCrewObject}};
    if (model < kGeneralFirst || model > kGeneralLast) {
        // The first ten models of a nation have head gear of their own and the later ones share
        // item 0: for nation 2, model 205 gives item 5 and model 214 gives item 0.
        items.push_back({c, model < 100 * c + 10 ? model - 100 * c : 0});
    } else {
        // Here the roles are swapped: the category is fixed and the nation picks the item.
        items.push_back({kGeneralCategory, c});
        if (model != kGeneralWithoutObject) items.push_back({kGeneralCategory, kHeadGearOfTools});
    }
    const TF_RTSWeapon* weapon = nullptr;
    // The weapon list is checked for being empty or starting with a negative id before the lookup,
    // and a weapon without a carried item adds nothing. The engineer's tools are listed only when
    // no weapon data was found.
    if (record.narmas > 0 && !record.idarma.empty() && record.idarma[0] >= 0)
        weapon = CFixedDataManager::GetInstancePtr()->GetWeaponData(record.idarma[0]);
    if (weapon) {
        const int item = fixeddata::CarriedWeaponItem(record.idarma[0]);
        if (item >= 0) items.push_back({c, item});
    } else if (record.idtipo == UNIT_TYPE_ENGINEER) {
        items.push_back({c, kHeadGearOfTools});
        items.push_back({c, kSecondTool});
    }
    std::vector<T_CarriedItem> valid;
    for (const T_CarriedItem& item : items)
        if (TableIndex(item.category, item.item) >= 0) valid.push_back(item);
    return valid;
}

bool StartsHidden(int slot) { return slot == 2 || slot == 3 || slot == 5 || slot == 6; }

}  // namespace carriedobjects

using namespace carriedobjects;

namespace {

// A hidden soldier's carried objects wait far below the map.
constexpr float kParkedHeight = -50000.0f;

// The shared masters: read during the battle load or by the first soldier needing one, released
// at the end of the battle. tried: a file that was not there is not looked for again.
struct T_CarriedMasters {
    // The table owns the masters; GetExternalMaster hands out plain pointers that are valid until
    // ReleaseExternalMasters.
    std::array<std::unique_ptr<CDynamicObject>, kCategories * kItems> models;
    std::array<bool, kCategories * kItems> tried{};
};

// Never destroyed at exit: what a battle left is released by the object manager's reset, while
// the device still stands.
T_CarriedMasters& Masters() {
    static T_CarriedMasters* masters = new T_CarriedMasters();
    return *masters;
}

int TextureFlags() {
    const C_Config* config = C_Config::GetInstancePtr();
    // A set bit switches an effect off: 0 keeps both mappings, 1 drops normal mapping, 2 drops
    // specular mapping and 3 drops both.
    return (config->ENABLE_NORMAL_MAPPING ? 0 : 1) | (config->SPECULAR_MAPPING ? 0 : 2);
}

std::unique_ptr<CDynamicObject> ReadItem(const std::string& file, const char* textures) {
    if (!ModelFileExists(file.c_str())) return nullptr;
    std::unique_ptr<CDynamicObject> model = modelmasters::ReadModelFile(file, textures);
    if (model) SetupModelShaders(model.get(), 1, TextureFlags(), nullptr);
    return model;
}

// The bone's world place and turn (its scale taken out) on the object.
void PlaceAtBone(CDynamicObject& object, const CBone& bone) {
    const T_Matrix44& m = bone.GetWorldMatrix();
    const vector3<float> x{m.m11, m.m12, m.m13}, y{m.m21, m.m22, m.m23}, z{m.m31, m.m32, m.m33};
    const float sx = std::sqrt(x.x * x.x + x.y * x.y + x.z * x.z);
    const float sy = std::sqrt(y.x * y.x + y.y * y.y + y.z * y.z);
    const float sz = std::sqrt(z.x * z.x + z.y * z.y + z.z * z.z);
    // The position is set before the axes are tested, so an object on a collapsed bone still
    // follows it and only keeps its earlier turn and scale.
    object.SetPosition(vector3<float>{m.m41, m.m42, m.m43});
    // Written as a negated comparison so that a length that is not a number fails too; the
    // divisions below need lengths above zero.
    if (!(sx > 1e-6f) || !(sy > 1e-6f) || !(sz > 1e-6f) || !std::isfinite(sx + sy + sz)) return;
    // The matrix rows are the turned axes; the scene's quaternions turn the other way round.
    const _TQUATERNION q = QuaternionFromColumns(x * (1.0f / sx), y * (1.0f / sy), z * (1.0f / sz));
    object.SetRotation(_TQUATERNION{-q.x, -q.y, -q.z, q.w});
    // The axis lengths taken out of the rotation are given back as scale: a row of 0, 2, 0 becomes
    // the unit axis 0, 1, 0 with a scale of 2.
    object.SetScale(vector3<float>{sx, sy, sz});
}

}  // namespace

// Only looks the master up; null means a bad index or one that is not loaded. LoadExternalMaster
// has to come first.
CDynamicObject* C_RTSInfantryUnit::GetExternalMaster(int category, int item) {
    const int index = TableIndex(category, item);
    return index < 0 ? nullptr : Masters().models[static_cast<std::size_t>(index)].get();
}

bool C_RTSInfantryUnit::LoadExternalMaster(int category, int item) {
    const int index = TableIndex(category, item);
    if (index < 0) return false;
    T_CarriedMasters& masters = Masters();
    const auto i = static_cast<std::size_t>(index);
    if (masters.models[i]) return true;
    if (masters.tried[i]) return false;
    // Marked before the reading, so every way of failing below counts as tried and later soldiers
    // do not search the disk again.
    masters.tried[i] = true;
    const bool low = CRTSGroundMark::UsesLowDetailTextures();
    // The pictures below item 10 are the nation's uniforms; the others fall through its chain.
    CModelPackScope packs(CDataFileManager::GetNationTexturePackIndex(category),
                          CDataFileManager::GetUnitAuxPackIndex(category < 8 ? category : 7));
    std::unique_ptr<CDynamicObject> model = ReadItem(ModelFile(category, item, 0), TextureFolder(item, low));
    if (!model) return false;
    model->SetPosition(vector3<float>{0.0f, 0.0f, 0.0f});
    // The count before the extra levels shows whether any was added; without one the detail
    // distances are left alone. Levels b and c are each optional.
    const int before = model->GetLODCount();
    // Every level takes the item's own pictures: the game folder keeps one set per item.
    for (const char letter : {'b', 'c'}) {
        if (std::unique_ptr<CDynamicObject> level = ReadItem(ModelFile(category, item, letter), TextureFolder(item, low)))
            model->AddLOD(std::move(level));
    }
    if (model->GetLODCount() > before && RTSObjectManager::IsCreated())
        for (int d = 0; d < 3; ++d)
            model->SetLODDistance(d, RTSObjectManager::GetInstancePtr()->GetLODDistance(kDetailDistanceIndex + d));
    masters.models[i] = std::move(model);
    return true;
}

void C_RTSInfantryUnit::LoadAllExternalMasters() {
    for (int category = 0; category < kCategories; ++category)
        for (int item = 0; item < kItems; ++item) LoadExternalMaster(category, item);
}

void C_RTSInfantryUnit::LoadExternalMastersForUnit(int model, const TF_RTSUnit& record) {
    for (const T_CarriedItem& item : ItemsForUnit(model, record)) LoadExternalMaster(item.category, item.item);
}

void C_RTSInfantryUnit::ReleaseExternalMasters() {
    T_CarriedMasters& masters = Masters();
    for (auto& model : masters.models) model.reset();
    // Forgetting the failed tries lets the next battle look for those files again.
    masters.tried.fill(false);
}

void C_RTSInfantryUnit::SetupExternalObjects() {
    // The old clones go first, so the setup can be run again on the same soldier without leaking
    // them or leaving them in the scene.
    ReleaseExternalObjects();
    const int weaponModel = modelProfile ? modelProfile->weaponModel : 0;
    const auto slots = ChooseSlots(GetModelNumber(), GetUnitType(), GetNation(), weaponModel,
                                   static_cast<int>(tuning.idModelForSpecialUnits));
    const bool shadows = C_Config::GetInstancePtr()->fixedSwitch5;
    for (int slot = 0; slot < kExternalObjects; ++slot) {
        const T_CarriedItem& item = slots[static_cast<std::size_t>(slot)];
        if (item.category < 0) continue;
        // Costs almost nothing once the master is loaded or known to be missing, so each soldier
        // can simply ask.
        LoadExternalMaster(item.category, item.item);
        CDynamicObject* master = GetExternalMaster(item.category, item.item);
        if (!master) continue;
        // A clone that cannot be made leaves its slot empty.
        std::unique_ptr<CDynamicObject> clone = modelmasters::CloneModel(*master);
        if (!clone) continue;
        clone->SetCastShadow(shadows);
        if (StartsHidden(slot)) clone->SetVisible(false);
        // From here the soldier owns the clone through a plain pointer, and ReleaseExternalObjects
        // is what deletes it.
        CDynamicObject* object = clone.release();
        externalObjects[static_cast<std::size_t>(slot)] = object;
        externalScenes[static_cast<std::size_t>(slot)] = modelmasters::AddToScene(object);
    }
    // The bones must be found before the objects can be placed on them. Placing them at once keeps
    // new clones from standing at their master's position until the next update.
    LookUpBones();
    ControlExternalObjects();
}

void C_RTSInfantryUnit::LookUpBones() {
    // The bones the objects follow, seen through anchors that the projectiles read too.
    bones.clear();
    skeletonBones.fill(nullptr);
    const CSkeleton* skeleton =
        model && model->GetObjectType() == OBJ_SKELETON ? static_cast<const CSkeleton*>(model) : nullptr;
    // The list gets one entry per bone name, null when the skeleton lacks the bone, so an index
    // means the same bone for every soldier. Anchors are made once and kept, and later calls reuse
    // them.
    for (int b = 0; b < kBones; ++b) {
        if (!boneAnchors[static_cast<std::size_t>(b)]) boneAnchors[static_cast<std::size_t>(b)] = std::make_unique<CDynamicObject>();
        skeletonBones[static_cast<std::size_t>(b)] = skeleton ? skeleton->GetBone(kBoneNames[b]) : nullptr;
        bones.push_back(skeletonBones[static_cast<std::size_t>(b)] ? boneAnchors[static_cast<std::size_t>(b)].get()
                                                                  : nullptr);
    }
}

void C_RTSInfantryUnit::ControlExternalObjects() {
    CProfileScope scope("Control Infanteria - Obj externos Pos & Rot");
    if (IsHidden()) {
        for (CDynamicObject* object : externalObjects) {
            if (!object) continue;
            vector3<float> parked = object->GetPosition();
            // Only the height changes; the objects are put back on their bones by the first call
            // after he is no longer hidden.
            parked.y = kParkedHeight;
            object->SetPosition(parked);
        }
        return;
    }
    if (!model || model->GetObjectType() != OBJ_SKELETON) return;
    // The bones as the last animation step posed them, under the model's place this frame.
    static_cast<CSkeleton*>(model)->UpdateBoneMatrices();
    for (int b = 0; b < kBones; ++b)
        if (const CBone* bone = skeletonBones[static_cast<std::size_t>(b)])
            PlaceAtBone(*boneAnchors[static_cast<std::size_t>(b)], *bone);
    const CBone* head = skeletonBones[0];
    const CBone* prop = skeletonBones[1];
    for (int i = 0; i < kExternalObjects; ++i) {
        CDynamicObject* object = externalObjects[static_cast<std::size_t>(i)];
        if (!object) continue;
        if (i == 4 && GetModelNumber() == carriedobjects::kGeneralWithoutObject) continue;
        // Slot 1, the head gear, follows bone 0 and all other slots follow bone 1. When the bone
        // is missing the object stays where it was.
        const CBone* bone = i == 1 ? head : prop;
        if (bone) PlaceAtBone(*object, *bone);
    }
}

void C_RTSInfantryUnit::ReleaseExternalObjects() {
    for (int i = 0; i < kExternalObjects; ++i) {
        // A reference to the array entry, so that clearing it below empties the slot itself and a
        // second release finds nothing to delete.
        CDynamicObject*& object = externalObjects[static_cast<std::size_t>(i)];
        // Out of the scene before it goes: the scene would draw a deleted object.
        modelmasters::RemoveFromScene(object, externalScenes[static_cast<std::size_t>(i)]);
        externalScenes[static_cast<std::size_t>(i)] = nullptr;
        delete object;
        object = nullptr;
    }
    // These lists point at anchors, at the model's bones and at the objects just deleted, so none
    // may outlive the release. The anchors themselves are kept for the next LookUpBones.
    bones.clear();
    skeletonBones.fill(nullptr);
    attachedEffects.clear();
}
