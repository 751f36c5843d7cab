/*
 * Gives the network layer the game's side of a battle set-up and the means to build its role
 * nodes. The set-up object turns unit lists into the battle info file's unit records and back: the
 * same record type goes into the merged file and through the bit stream of a message. The same
 * object answers the checks on models, credits and file contents. Installation hands over one
 * shared object, then registers a factory that makes a server for a host and a connecting client
 * for a joiner.
 */
#include "Shell/NetRoleServices.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "Comun/LoosePath.h"
#include "Menus/SinglePlayer/UnitCategories.h"
#include "Net/NetClient.h"
#include "Net/NetControl.h"
#include "Net/NetServer.h"
#include "Net/NetStartup.h"
#include "Rts/BattleInfoFile.h"
#include "Rts/BattleSetupData.h"
#include "Serialization/ArchiveMessage.h"
#include "Serialization/Coder.h"
#include "Serialization/DataDescriptors.h"
#include "Serialization/Serializer.h"
#include "Services/Log.h"
#include "Shell/NetBattleServices.h"
#include "Shell/NetGameStart.h"

namespace {

using RTSInfoToLoadManager::T_BattleInfo_Type;
using RTSInfoToLoadManager::T_UnitsInfo_Type;

class CGameBattleSetup final : public INetBattleSetup {
public:
    // The units are added to the caller's own record, so a second call with the same record would
    // append to those of the first. The record is serialised in memory first, and a failure there
    // returns before the file on disk is touched.
    bool WriteMergedSetup(T_BattleInfo_Type& record, const std::vector<TNetUnitInfo>& units) override {
        std::vector<T_UnitsInfo_Type> joined;
        joined.reserve(units.size());
        for (const TNetUnitInfo& unit : units) joined.emplace_back(unit.faction, unit.model, unit.unitRange);
        record.AddUnits(joined.begin(), joined.end());
        std::ostringstream out(std::ios::binary);
        if (!RTSInfoToLoadManager::WriteBattleInfoFile(out, record)) return false;
        const std::string text = out.str();
        return NetWriteFileAtomically(RTSInfoToLoadManager::kBattleInfoFile, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    // The list goes through the object archive, as the battle info file's units do.
    bool EncodeUnits(const std::vector<TNetUnitInfo>& units, BitStream& out) const override {
        std::vector<T_UnitsInfo_Type> list;
        list.reserve(units.size());
        for (const TNetUnitInfo& unit : units) list.emplace_back(unit.faction, unit.model, unit.unitRange);
        CBitCoder coder(out);
        CSerializer archive(CSerializer::ELife::OneRun);
        return archive.WriteObject(coder, list);
    }
    bool DecodeUnits(BitStream& in, std::uint32_t maxRecords, std::vector<TNetUnitInfo>& out) const override {
        CBitCoder coder(in);
        CSerializer archive(CSerializer::ELife::OneRun);
        // The limit must be set before the read: the element count comes from the message, and a
        // list longer than maxRecords has to stop the archive rather than grow the vector.
        CSerializerLimits limits;
        limits.maxElementsPerContainer = maxRecords;
        archive.SetLimits(limits);
        std::vector<T_UnitsInfo_Type> list;
        // The message has no length of its own: a cut one is told by its end marker.
        if (!archive.ReadObject(coder, list) || !ReadArchiveMessageEnd(in)) return false;
        // The caller's list is changed only here, after the list and its end marker were both
        // read; a failed decode leaves it as it was.
        out.clear();
        for (const T_UnitsInfo_Type& unit : list) out.push_back({unit.faction, unit.model, unit.unitRange});
        return true;
    }
    // The battle's plan skips a model without a unit-table record; here only the range is known.
    bool IsModelOfNation(int, int model) const override { return model >= 0 && model < CUnitModelLookup::kModels; }
    // Priced as the purchase screen prices them: each unit with its ranks; the units that come
    // with a hero are not sold.
    bool IsPurchaseWithinCredits(const T_BattleInfo_Type& record, int nation, const std::vector<TNetUnitInfo>& units,
                                 std::string* why) const override {
        long long price = 0;
        for (const TNetUnitInfo& unit : units)
            if (!GameMenu::unitcategories::IsCompanionModel(unit.model))
                price += GameMenu::unitcategories::PaidFor(GameMenu::unitcategories::UnitCost(unit.model), unit.unitRange);
        const auto [first, last] = record.GetPlayers();
        // The first player record of the nation decides, and the limit is inclusive: with 500
        // credits a price of 500 passes and 501 is refused. An empty purchase costs 0 but still
        // needs a record for its nation, or it is refused below the loop.
        for (auto it = first; it != last; ++it) {
            if (it->faction != nation) continue;
            if (price <= it->credits) return true;
            if (why)
                *why = "units costing " + std::to_string(price) + " over the " + std::to_string(it->credits) +
                       " credits of nation " + std::to_string(nation);
            return false;
        }
        if (why) *why = "nation " + std::to_string(nation) + " has no credits in the battle's set-up";
        return false;
    }
    bool IsBattleInfoFile(const std::vector<std::uint8_t>& bytes) const override {
        std::istringstream in(std::string(bytes.begin(), bytes.end()), std::ios::binary);
        T_BattleInfo_Type record;
        // The reader reports success as 0, hence the comparison; the record it fills is dropped,
        // as only the verdict counts.
        return RTSInfoToLoadManager::ReadBattleInfoFile(in, record) == 0;
    }
};

// The network layer is handed a plain pointer to this object, so it has static storage and no
// owner to free it.
CGameBattleSetup g_battleSetup;

}  // namespace

void InstallNetRoleServices() {
    SetNetBattleSetup(&g_battleSetup);
    InstallNetBattleServices();
    // The factory passes ownership of a new node to its caller at each call. The client receives
    // its pause and cancel functions before it is returned, so they are in place before the caller
    // can start to connect.
    CNetControl::SetNodeFactory([](bool hosting) -> std::unique_ptr<INetRoleNode> {
        if (hosting) return std::make_unique<CNetServer>();
        auto client = std::make_unique<CNetClient>(NetPeerFactory::CreateClient, NetConnectPause);
        client->SetConnectCancel(IsNetConnectGivenUp);
        return client;
    });
}
