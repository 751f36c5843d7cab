// The battle snapshot's root: the countdown, the four object lists and the wreck manager. The
// objects of the lists follow from the archive's queue, each through its own description.
#include <cstdint>
#include <string>
#include <vector>

#include "Comun/MathDescriptors.h"
#include "Rts/Building.h"
#include "Rts/ObjectManager.h"
#include "Rts/SupplyPoints.h"
#include "Rts/TimeSynch.h"

namespace {

// An object list of the manager: the count, then one pointer code per entry. The receiver holds
// the same objects in the same places, so a count other than its own refuses the whole snapshot
// before anything was read into an object, and an entry read as another object than the one the
// receiver holds there fails it too: a snapshot never adds, drops or reorders battle objects.
template <class T>
class CSnapshotListDescriptor final : public IDataDescriptor<std::vector<T*>> {
public:
    explicit CSnapshotListDescriptor(const char* what) : m_what(what) {}

    void Serialize(const std::vector<T*>& list, CSerializer& archive) const override {
        m_count.Serialize(static_cast<unsigned int>(list.size()), archive);
        for (T* const& entry : list) {
            if (archive.Failed()) return;
            archive.WritePointer(entry);
        }
    }
    void Unserialize(std::vector<T*>& list, CSerializer& archive) const override {
        unsigned int count = 0;
        m_count.Unserialize(count, archive);
        if (archive.Failed()) return;
        if (count != list.size()) {
            const std::string reason = std::string("the snapshot lists ") + std::to_string(count) + " " + m_what +
                                       ", this battle holds " + std::to_string(list.size());
            archive.Fail(reason.c_str());
            return;
        }
        for (T*& entry : list) {
            if (archive.Failed()) return;
            T* read = entry;
            archive.ReadPointer(read);
            if (!archive.Failed() && read != entry) {
                archive.Fail("a snapshot list entry names another object than the one this battle holds there");
                return;
            }
        }
    }
    using IDescriptor<std::vector<T*>>::Serialize;
    using IDescriptor<std::vector<T*>>::Unserialize;

private:
    const char* m_what;
    CIntegralDataDescriptor<unsigned int> m_count;
};

}  // namespace

ZR_CLASS_DESCRIPTION(RTSObjectManager) {
    SetClassName("RTSObjectManager");
    AddMemberDescriptor(new TimeSynch());
    AddMemberAt<std::vector<C_RTSBaseUnit*>>(
        +[](RTSObjectManager& manager) -> std::vector<C_RTSBaseUnit*>& { return manager.m_units; },
        std::make_unique<CSnapshotListDescriptor<C_RTSBaseUnit>>("units"));
    AddMemberAt<std::vector<C_RTSBuilding*>>(
        +[](RTSObjectManager& manager) -> std::vector<C_RTSBuilding*>& { return manager.m_buildings; },
        std::make_unique<CSnapshotListDescriptor<C_RTSBuilding>>("buildings"));
    AddMemberAt<std::vector<C_RTSSpecialControlObject*>>(
        +[](RTSObjectManager& manager) -> std::vector<C_RTSSpecialControlObject*>& { return manager.m_specialObjects; },
        std::make_unique<CSnapshotListDescriptor<C_RTSSpecialControlObject>>("special control objects"));
    AddMemberAt<std::vector<RTSArmy*>>(+[](RTSObjectManager& manager) -> std::vector<RTSArmy*>& { return manager.m_armies; },
                                       std::make_unique<CSnapshotListDescriptor<RTSArmy>>("armies"));
    AddMemberAt<CRTSSpecialScenElemManager>(
        +[](RTSObjectManager& manager) -> CRTSSpecialScenElemManager& { return manager.m_wreckManager; });
}
