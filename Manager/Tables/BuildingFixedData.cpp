/*
 * Reads what each campaign building costs and requires from one XML table per building id, keeps
 * the records in a fixed array of slots, and describes how a record is saved. LoadAll walks the
 * ids and parses each file; OnStartElement asks the store for a fresh record and fills it from the
 * attributes. The loader holds only a pointer to the store, which must be set before loading and
 * outlive its use. The saved layout depends on member order and array sizes, since the arrays are
 * written without a length.
 */
#include "Manager/Tables/BuildingFixedData.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "Services/Log.h"

namespace {

constexpr const char* kSource = "Manager\\Tables\\BuildingFixedData";

// A member saved through a pair of functions: the fixed-size arrays, element by element without
// a count, and the construction branch as an enumeration.
class CBuildingRecordPart final : public IMemberDescriptor<TF_MANBuilding> {
public:
    using Write = void (*)(const TF_MANBuilding&, CSerializer&);
    using Read = void (*)(TF_MANBuilding&, CSerializer&);
    // Plain function pointers are held, so the lambdas passed in must not capture anything.
    CBuildingRecordPart(Write write, Read read) : m_write(write), m_read(read) {}
    void Serialize(const TF_MANBuilding& object, CSerializer& archive) const override { m_write(object, archive); }
    void Unserialize(TF_MANBuilding& object, CSerializer& archive) const override { m_read(object, archive); }
    using IMemberDescriptor<TF_MANBuilding>::Serialize;
    using IMemberDescriptor<TF_MANBuilding>::Unserialize;

private:
    Write m_write;
    Read m_read;
};

// No count is written, so reader and writer must agree on N: adding one technology would shift
// everything after the flags in existing archives. The element descriptor is built once per
// element type and size, then reused.
template <class E, std::size_t N>
void WriteElements(const std::array<E, N>& values, CSerializer& archive) {
    static const std::unique_ptr<IDataDescriptor<E>> element = CreateDataDescriptor<E>();
    for (std::size_t i = 0; i < N && !archive.Failed(); ++i) element->Serialize(values[i], archive);
}

template <class E, std::size_t N>
void ReadElements(std::array<E, N>& values, CSerializer& archive) {
    static const std::unique_ptr<IDataDescriptor<E>> element = CreateDataDescriptor<E>();
    // Stops once the archive has failed, leaving the remaining elements at their former values.
    for (std::size_t i = 0; i < N && !archive.Failed(); ++i) {
        // Starts from zero or false, so the slot never receives an uninitialized value.
        E value{};
        element->Unserialize(value, archive);
        values[i] = value;
    }
}

}  // namespace

// The order of these calls is the order in the archive; moving, adding or removing one changes the
// format. The arrays and the branch go through custom parts, the other members through AddMember.
ZR_CLASS_DESCRIPTION(TF_MANBuilding) {
    SetClassName("TF_MANBuilding");
    SetTypeName("struct TF_MANBuilding");
    using B = TF_MANBuilding;
    AddMember(&B::reserved0);
    AddMember(&B::modelid);
    AddMember(&B::turns);
    AddMember(&B::cost);
    AddMember(&B::mcost);
    AddMember(&B::reserved1);
    AddMemberDescriptor(std::make_unique<CBuildingRecordPart>(
        [](const B& b, CSerializer& a) { WriteElements(b.rawMaterials, a); }, [](B& b, CSerializer& a) { ReadElements(b.rawMaterials, a); }));
    AddMemberDescriptor(std::make_unique<CBuildingRecordPart>(
        [](const B& b, CSerializer& a) { WriteElements(b.requirements.technologies, a); },
        [](B& b, CSerializer& a) { ReadElements(b.requirements.technologies, a); }));
    AddMemberDescriptor(std::make_unique<CBuildingRecordPart>(
        [](const B& b, CSerializer& a) { WriteElements(b.requirements.buildings, a); },
        [](B& b, CSerializer& a) { ReadElements(b.requirements.buildings, a); }));
    AddMember(&B::txtidname);
    AddMember(&B::txtiduse);
    // The signed branch passes through an unsigned 32-bit value: -1 is written as 4294967295 and
    // turns back into -1 on reading.
    AddMemberDescriptor(std::make_unique<CBuildingRecordPart>(
        [](const B& b, CSerializer& a) {
            static const std::unique_ptr<IDataDescriptor<std::uint32_t>> code = CreateDataDescriptor<std::uint32_t>();
            code->Serialize(static_cast<std::uint32_t>(b.constructionBranch), a);
        },
        [](B& b, CSerializer& a) {
            static const std::unique_ptr<IDataDescriptor<std::uint32_t>> code = CreateDataDescriptor<std::uint32_t>();
            std::uint32_t value = 0;
            code->Unserialize(value, a);
            b.constructionBranch = static_cast<std::int32_t>(value);
        }));
}

// An absent attribute gives false, so a table needs to list only what is required. A spelling that
// does not suit the table makes the dock flag read as false without any message.
void T_MANRequirementFlags::Read(const CXMLAttributes& attributes, campaign::BuildingSpelling spelling) {
    for (int i = 0; i < campaign::kTechnologyCount; ++i) {
        technologies[static_cast<std::size_t>(i)] = attributes.GetBool(campaign::TechnologyAttribute(i), false);
    }
    for (int i = 0; i < campaign::kBuildingKindCount; ++i) {
        buildings[static_cast<std::size_t>(i)] = attributes.GetBool(campaign::BuildingKindAttribute(i, spelling), false);
    }
}

TF_MANBuilding* CMANBuildingFixedDataSlots::CreateMANBuildingFixedDataRecord(std::int32_t buildingId) {
    if (buildingId < TF_MANBuilding::kFirstId || buildingId > TF_MANBuilding::kLastId) {
        ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "CMANBuildingManager::CreateMANBuildingFixedDataRecord",
                   "ERROR:Indice de edificio en datos fijos fuera de rango");
        return nullptr;
    }
    // Id 253 lands in slot 3. Assigning a new record destroys the earlier one, so pointers
    // obtained for that id before this call become invalid.
    auto& slot = m_slots[static_cast<std::size_t>(buildingId - TF_MANBuilding::kFirstId)];
    slot = std::make_unique<TF_MANBuilding>();
    return slot.get();
}

// The slots keep ownership; the pointer holds until the same id is created again, Clear runs or
// the slots are destroyed.
TF_MANBuilding* CMANBuildingFixedDataSlots::Get(std::int32_t buildingId) const {
    if (buildingId < TF_MANBuilding::kFirstId || buildingId > TF_MANBuilding::kLastId) return nullptr;
    return m_slots[static_cast<std::size_t>(buildingId - TF_MANBuilding::kFirstId)].get();
}

void CMANBuildingFixedDataSlots::Clear() {
    for (auto& slot : m_slots) slot.reset();
}

// Id 250 gives "Tables\Buildings\MANbuilding0250.xml", 36 characters, which fits the buffer.
std::string CFixedDataMANBuildingLoader::FileNameOf(std::int32_t buildingId) {
    char name[64];
    std::snprintf(name, sizeof name, "Tables\\Buildings\\MANbuilding%04d.xml", buildingId);
    return name;
}

// Counts files that parsed, not records made: a file whose row has a modelid out of range still
// counts. Without a store nothing is opened and the result is 0.
int CFixedDataMANBuildingLoader::LoadAll() {
    if (!m_store) return 0;
    int read = 0;
    for (std::int32_t id = TF_MANBuilding::kFirstId; id <= TF_MANBuilding::kLastId; ++id) {
        if (XmlParseFile(FileNameOf(id).c_str(), 0)) ++read;
    }
    return read;
}

void CFixedDataMANBuildingLoader::OnStartElement(const char* name, const CXMLAttributes& attributes,
                                                 std::int32_t /*userValue*/) {
    if (!m_store || !name || std::strcmp(name, "man_building_fixed_data") != 0) return;
    // The slot follows the modelid in the row, not the number in the file name.
    const std::int32_t modelid = attributes.GetInt("modelid", -1);
    // The store logs an id outside 250..279 and gives no record: the rest of the row is skipped.
    TF_MANBuilding* record = m_store->CreateMANBuildingFixedDataRecord(modelid);
    if (!record) return;
    record->modelid = modelid;
    const char* branch = attributes.Lookup("constructionBranch");
    // A keyword outside the five unit classes is stored as -1, meaning no branch.
    record->constructionBranch = campaign::UnitClassFromKeyword(branch ? branch : "");
    // Missing cost, turns and text ids become -1, which differs from the 0 of a fresh record; a
    // missing mcost becomes 50.
    record->cost = attributes.GetInt("cost", -1);
    record->turns = attributes.GetInt("turns", -1);
    record->mcost = static_cast<float>(static_cast<std::uint32_t>(attributes.GetInt64("mcost", 50)));
    record->txtidname = attributes.GetInt("txtidname", -1);
    record->txtiduse = attributes.GetInt("txtiduse", -1);
    for (int i = 0; i < campaign::kRawMaterialCount; ++i) {
        // The building tables carry no manganese.
        if (i == 10) continue;
        record->rawMaterials[static_cast<std::size_t>(i)] = attributes.GetInt(campaign::RawMaterialAttribute(i), 0);
    }
    record->requirements.Read(attributes, campaign::BuildingSpelling::kBuildingTables);
}
