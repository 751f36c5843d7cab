/*
 * Sends the server's picture of the campaign to the clients and makes each client's campaign
 * follow it. On the server, SendMovePhase captures a TNetMovePhase, writes it to a BitStream and
 * sends it to the peers. On the client, NetApplyMovePhase reads the message whole, logs where it
 * differs from a picture captured locally, then pushes the correctable values through
 * INetTurnCampaign. The stream carries no field tags, so each writer and its reader must keep the
 * same fields in the same order. Both ends finish by logging a hash of their picture for the same
 * turn.
 */
#include "Net/NetTurnSync.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <map>
#include <sstream>

#include "Net/NetMessages.h"
#include "Net/NetServer.h"
#include "Net/NetStartup.h"
#include "Platform/Net/BitStream.h"

namespace {

// Answers while no campaign is registered, so NetTurnCampaign can return a reference and its
// callers need no null test.
INetTurnCampaign g_noCampaign;
// Not owned: nothing here deletes it, so whoever registers a campaign keeps it alive until another
// one or null replaces it.
INetTurnCampaign* g_campaign = nullptr;

// Entries 0 to 9 run parallel to TNetFactionTurnState::economy; entry 10 labels the separate
// potential field. Reordering either list puts the wrong name on a logged difference.
const char* const kEconomyLabels[11] = {
    "Ingresos totales",           "Gastos totales",
    "Gastos mant. armies",        "Gastos mant. edificios",
    "Gastos de investigacion",    "Gastos de construccion unidades",
    "Gastos de construccion edificios", "Gastos de comerciar",
    "Gastos de loans",            "Gastos de perdida de territorios",
    "Potencial de la faccion"};

// Counts travel as ints; a count outside 0..limit ends the reading.
bool ReadCount(BitStream& in, int limit, std::size_t& count, const char* what, std::string* problem) {
    std::int32_t n = 0;
    if (!in.ReadInt(n)) {
        if (problem) *problem = std::string("the message ends before the count of ") + what;
        return false;
    }
    // The limit itself is allowed: with 47 faction slots, 47 passes and 48 is refused. Negative
    // values have to be stopped before the cast below, since -1 would turn into a huge size_t and
    // reach resize.
    if (n < 0 || n > limit) {
        if (problem) *problem = std::string("count of ") + what + " " + std::to_string(n) + " outside 0.." + std::to_string(limit);
        return false;
    }
    // Written on success only; after a false return the caller's count still holds its earlier
    // value.
    count = static_cast<std::size_t>(n);
    return true;
}

bool ArmyIdInRange(std::int32_t id) { return id >= 0 && id < kNetMaxArmies; }

// Field order is the wire format and must match ReadFaction line by line.
void WriteFaction(BitStream& out, const TNetFactionTurnState& f) {
    out.WriteInt(f.slot);
    out.WriteFloat(f.credits);
    out.WriteInt(f.petroleum);
    // Items 4..13 are the ten economy values, then the armies and spies, then the potential.
    for (int i = 0; i < 10; ++i) out.WriteFloat(f.economy[static_cast<std::size_t>(i)]);
    out.WriteInt(f.armies);
    out.WriteInt(f.spies);
    out.WriteFloat(f.potential);
    out.WriteFloat(f.distrust);
    out.WriteInt(f.buildings);
    out.WriteBool(f.autoResearch);
    out.WriteFloat(f.researchRate);
    out.WriteInt(f.technologies);
    // No count goes before these flags: both ends rely on the fixed kNetRawMaterials size, so
    // changing that constant changes the message.
    for (const bool raw : f.rawMaterials) out.WriteBool(raw);
}

// The result of each read is ignored here. NetReadMovePhase tests ReadFailed once after the whole
// list, so a faction may be half filled until that test has passed.
void ReadFaction(BitStream& in, TNetFactionTurnState& f) {
    in.ReadInt(f.slot);
    in.ReadFloat(f.credits);
    in.ReadInt(f.petroleum);
    for (int i = 0; i < 10; ++i) in.ReadFloat(f.economy[static_cast<std::size_t>(i)]);
    in.ReadInt(f.armies);
    in.ReadInt(f.spies);
    in.ReadFloat(f.potential);
    in.ReadFloat(f.distrust);
    in.ReadInt(f.buildings);
    in.ReadBool(f.autoResearch);
    in.ReadFloat(f.researchRate);
    in.ReadInt(f.technologies);
    for (bool& raw : f.rawMaterials) in.ReadBool(raw);
}

void WriteArmy(BitStream& out, const TNetArmyTurnState& a) {
    out.WriteInt(a.id);
    out.WriteInt(a.units);
    out.WriteFloat(a.potential);
    out.WriteInt(a.territory);
    out.WriteFloat(a.life);
    // These seven ints are paired by position with the pointer list in ReadArmy; a field added to
    // one list needs the same place in the other.
    for (const std::int32_t v : {a.pathSize, a.lastPathTerritory, a.nextPathTerritory, a.oldOrderTerritory, a.oldTerritory,
                                 a.order, a.orderTerritory})
        out.WriteInt(v);
}

void ReadArmy(BitStream& in, TNetArmyTurnState& a) {
    in.ReadInt(a.id);
    in.ReadInt(a.units);
    in.ReadFloat(a.potential);
    in.ReadInt(a.territory);
    in.ReadFloat(a.life);
    // Pointers let one loop fill seven separate members in the order in which WriteArmy sent them.
    for (std::int32_t* v : {&a.pathSize, &a.lastPathTerritory, &a.nextPathTerritory, &a.oldOrderTerritory, &a.oldTerritory,
                            &a.order, &a.orderTerritory})
        in.ReadInt(*v);
}

void WriteTerritory(BitStream& out, const TNetTerritoryTurnState& t) {
    out.WriteInt(t.id);
    out.WriteFloat(t.taxRate);
    out.WriteInt(t.owner);
    out.WriteInt(t.affinity);
    out.WriteInt(t.buildings);
    out.WriteBool(t.autoBuildings);
    out.WriteBool(t.autoUnits);
    out.WriteBool(t.autoTaxes);
    out.WriteInt(t.population);
}

// Ids are taken as they come, without a range test. A territory the client does not have is simply
// not found later by Find and is passed over.
void ReadTerritory(BitStream& in, TNetTerritoryTurnState& t) {
    in.ReadInt(t.id);
    in.ReadFloat(t.taxRate);
    in.ReadInt(t.owner);
    in.ReadInt(t.affinity);
    in.ReadInt(t.buildings);
    in.ReadBool(t.autoBuildings);
    in.ReadBool(t.autoUnits);
    in.ReadBool(t.autoTaxes);
    in.ReadInt(t.population);
}

// Whole numbers go through long long so that they print in full: 1234567 stays "1234567", while
// the float path uses the stream's default six significant digits and gives "1.23457e+06". Two
// floats that differ only beyond those digits therefore look alike in the log line.
std::string Number(double value, bool integral) {
    std::ostringstream text;
    if (integral) text << static_cast<long long>(value);
    else text << static_cast<float>(value);
    return text.str();
}

// The comparison of sections 1 to 3: one line per item that differs, compared as floats.
class CCheck {
public:
    // Keeps the pointer, not a copy, so the object name must outlive the checker; the callers here
    // pass string literals.
    CCheck(const char* object, int id) : m_object(object), m_id(id) {}
    void Item(const char* label, double server, double own, bool integral) {
        // Both sides are narrowed to float before the test. Ints are exact in a float up to
        // 16777216, so above that neighbouring values can count as equal and produce no line.
        if (static_cast<float>(server) == static_cast<float>(own)) return;
        NetRoleLog(std::string("CNetClient :") + ": COMPROVACION_DATOS : " + m_object + ": " + std::to_string(m_id) + " ->" + label +
                   " Server: " + Number(server, integral) + " Cliente: " + Number(own, integral));
    }
    void Int(const char* label, std::int32_t server, std::int32_t own) { Item(label, server, own, true); }
    void Float(const char* label, float server, float own) { Item(label, server, own, false); }
    // Flags are compared and printed as 0 or 1.
    void Bool(const char* label, bool server, bool own) { Item(label, server ? 1 : 0, own ? 1 : 0, true); }

private:
    const char* m_object;
    int m_id;
};

// In the Check functions s is the server's record and o the client's own. NetApplyMovePhase pairs
// them by id, so the id item agrees by construction when called from there.
void CheckFaction(const TNetFactionTurnState& s, const TNetFactionTurnState& o) {
    CCheck c("Id Faccion", o.slot);
    c.Int("Id de faccion", s.slot, o.slot);
    c.Float("Credits", s.credits, o.credits);
    c.Int("OilLevel", s.petroleum, o.petroleum);
    for (int i = 0; i < 10; ++i) c.Float(kEconomyLabels[i], s.economy[static_cast<std::size_t>(i)], o.economy[static_cast<std::size_t>(i)]);
    c.Int("Numero de Armies", s.armies, o.armies);
    c.Int("Numero de espias", s.spies, o.spies);
    c.Float(kEconomyLabels[10], s.potential, o.potential);
    c.Float("Desconfianza de la faccion", s.distrust, o.distrust);
    c.Int("Numero de edificios", s.buildings, o.buildings);
    c.Bool("Auto investigacion", s.autoResearch, o.autoResearch);
    c.Float("Ratio de investigacion", s.researchRate, o.researchRate);
    c.Int("Numero de tecnologias", s.technologies, o.technologies);
    // The label is a temporary string; it lives until the end of the full expression, which covers
    // the whole call to Bool that uses its c_str.
    for (int j = 0; j < kNetRawMaterials; ++j)
        c.Bool(("Raw Material " + std::to_string(j)).c_str(), s.rawMaterials[static_cast<std::size_t>(j)],
               o.rawMaterials[static_cast<std::size_t>(j)]);
}

// The unit count is compared before the early return, so an army that is empty on the server but
// not on the client still gets its line.
void CheckArmy(const TNetArmyTurnState& s, const TNetArmyTurnState& o) {
    CCheck c("Id Army", o.id);
    c.Int("Numero de unidades", s.units, o.units);
    // An army the server sees empty carries nothing else worth comparing.
    if (s.units == 0) return;
    c.Float("Potencial del army", s.potential, o.potential);
    c.Int("Id del Territorio", s.territory, o.territory);
    c.Float("Vida global del army", s.life, o.life);
    c.Int("GetPathSize()", s.pathSize, o.pathSize);
    c.Int("GetIdLastTerritPath()", s.lastPathTerritory, o.lastPathTerritory);
    c.Int("GetNextTerritoriInPath()", s.nextPathTerritory, o.nextPathTerritory);
    c.Int("GetOldOrderTerritid()", s.oldOrderTerritory, o.oldOrderTerritory);
    c.Int("GetOldTerritid()", s.oldTerritory, o.oldTerritory);
    c.Int("GetOrder()", s.order, o.order);
    c.Int("GetOrderTerrit()", s.orderTerritory, o.orderTerritory);
}

void CheckTerritory(const TNetTerritoryTurnState& s, const TNetTerritoryTurnState& o) {
    CCheck c("Id Territory", o.id);
    c.Int("Id del territorio", s.id, o.id);
    c.Float("Porcentaje de impuestos", s.taxRate, o.taxRate);
    c.Int("Nacion due\xc3\xb1o", s.owner, o.owner);
    c.Int("Afinidad con due\xc3\xb1os", s.affinity, o.affinity);
    c.Int("Numero de edificios", s.buildings, o.buildings);
    c.Bool("Auto en construccion de edificios", s.autoBuildings, o.autoBuildings);
    c.Bool("Auto en construccion de unidades", s.autoUnits, o.autoUnits);
    c.Bool("Auto en impuestos", s.autoTaxes, o.autoTaxes);
    c.Int("Poblacion", s.population, o.population);
}

template <typename T>
std::map<int, const T*> ById(const std::vector<T>& list, std::int32_t T::*id) {
    // The map holds pointers into the list, so the list must stay alive and unchanged while the
    // map is used. With a repeated id, emplace keeps the first item.
    std::map<int, const T*> out;
    for (const T& item : list) out.emplace(item.*id, &item);
    return out;
}

template <typename T>
const T* Find(const std::map<int, const T*>& map, int id) {
    // A missing id gives null, which callers take as "not in the client's picture".
    const auto it = map.find(id);
    return it == map.end() ? nullptr : it->second;
}

// Shared start of the three unit correction lines; the name of the value and the army id are
// appended to it.
const char* const kUnitFix = "CNetClient :: ID_MAN_MOVE_PHASE : Se esta corrigiendo la ";

}  // namespace

// Passing null detaches the campaign and brings back the empty default.
void SetNetTurnCampaign(INetTurnCampaign* campaign) { g_campaign = campaign; }
INetTurnCampaign& NetTurnCampaign() { return g_campaign ? *g_campaign : g_noCampaign; }

// Starts from an empty phase, so a campaign whose Capture fills nothing yields empty lists and
// zero generator words.
TNetMovePhase NetCaptureMovePhase(const INetTurnCampaign& campaign) {
    TNetMovePhase phase;
    campaign.Capture(phase);
    return phase;
}

// Each list is preceded by its size, which lets the reader bound and resize it before reading
// items. NetMovePhaseHash uses this function too, so a change to the format also changes every
// logged hash.
void NetWriteMovePhase(const TNetMovePhase& p, BitStream& out) {
    out.WriteInt(static_cast<std::int32_t>(p.factions.size()));
    for (const auto& f : p.factions) WriteFaction(out, f);
    out.WriteInt(static_cast<std::int32_t>(p.armies.size()));
    for (const auto& a : p.armies) WriteArmy(out, a);
    out.WriteInt(static_cast<std::int32_t>(p.territories.size()));
    for (const auto& t : p.territories) WriteTerritory(out, t);
    // The generator is a fixed array and has no count. The cast only relabels the 32 bits, and the
    // reader casts them back.
    for (const std::uint32_t word : p.generator) out.WriteInt(static_cast<std::int32_t>(word));
    out.WriteInt(static_cast<std::int32_t>(p.corrections.size()));
    for (const auto& c : p.corrections) {
        out.WriteInt(c.slot);
        for (const float v : c.copied) out.WriteFloat(v);
        out.WriteInt(c.petroleum);
        out.WriteFloat(c.credits);
    }
    out.WriteInt(static_cast<std::int32_t>(p.affinities.size()));
    for (const auto& a : p.affinities) {
        out.WriteInt(a.id);
        out.WriteInt(a.affinity);
    }
    // Nested lists: the army id, then that army's own unit count, then its units, repeated for
    // each army.
    out.WriteInt(static_cast<std::int32_t>(p.units.size()));
    for (const auto& a : p.units) {
        out.WriteInt(a.armyId);
        out.WriteInt(static_cast<std::int32_t>(a.units.size()));
        for (const auto& u : a.units) {
            out.WriteInt(u.id);
            out.WriteFloat(u.life);
            out.WriteFloat(u.experience);
            out.WriteFloat(u.morale);
        }
    }
    out.WriteInt(static_cast<std::int32_t>(p.positions.size()));
    for (const auto& a : p.positions) {
        out.WriteInt(a.armyId);
        out.WriteFloat(a.x);
        out.WriteFloat(a.y);
        out.WriteFloat(a.z);
    }
}

// Checks as it goes and stops at the first problem. On false, p holds whatever was read up to
// then, so callers must drop it.
bool NetReadMovePhase(BitStream& in, TNetMovePhase& p, std::string* problem) {
    // Clears anything left from an earlier use, so the fixed arrays do not carry old values.
    p = TNetMovePhase{};
    std::size_t n = 0;
    // The message has to begin with "army id": NetApplyMovePhase looks for that prefix to decide
    // whether to write its extra log line.
    auto armyId = [&](std::int32_t id) {
        if (ArmyIdInRange(id)) return true;
        if (problem) *problem = "army id " + std::to_string(id) + " outside 0.." + std::to_string(kNetMaxArmies - 1);
        return false;
    };
    // Turns the stream's failure flag into a named reason. It is asked after a group of reads,
    // which saves testing each one.
    auto ended = [&](const char* where) {
        if (!in.ReadFailed()) return false;
        if (problem) *problem = std::string("the message ends inside ") + where;
        return true;
    };
    // The bound is checked before resize, so a damaged count cannot ask for an enormous
    // allocation.
    if (!ReadCount(in, kNetMaxFactionSlots, n, "factions", problem)) return false;
    p.factions.resize(n);
    for (auto& f : p.factions) ReadFaction(in, f);
    if (ended("the factions")) return false;
    if (!ReadCount(in, kNetMaxArmies, n, "armies", problem)) return false;
    p.armies.resize(n);
    for (auto& a : p.armies) {
        ReadArmy(in, a);
        // The end of the stream is tested before the id, so an id that was never really read is
        // not reported as out of range.
        if (ended("the armies") || !armyId(a.id)) return false;
    }
    if (!ReadCount(in, kNetLastTerritory, n, "territories", problem)) return false;
    p.territories.resize(n);
    for (auto& t : p.territories) ReadTerritory(in, t);
    if (ended("the territories")) return false;
    for (std::uint32_t& word : p.generator) {
        std::int32_t v = 0;
        in.ReadInt(v);
        word = static_cast<std::uint32_t>(v);
    }
    if (ended("the generator")) return false;
    if (!ReadCount(in, kNetMaxFactionSlots, n, "faction corrections", problem)) return false;
    p.corrections.resize(n);
    for (auto& c : p.corrections) {
        in.ReadInt(c.slot);
        for (float& v : c.copied) in.ReadFloat(v);
        in.ReadInt(c.petroleum);
        in.ReadFloat(c.credits);
    }
    if (ended("the faction corrections")) return false;
    if (!ReadCount(in, kNetLastTerritory, n, "affinities", problem)) return false;
    p.affinities.resize(n);
    for (auto& a : p.affinities) {
        in.ReadInt(a.id);
        in.ReadInt(a.affinity);
    }
    if (ended("the affinities")) return false;
    if (!ReadCount(in, kNetMaxArmies, n, "armies with units", problem)) return false;
    p.units.resize(n);
    for (auto& a : p.units) {
        in.ReadInt(a.armyId);
        // Tested before the unit count is read, so the reported reason names the army id and not a
        // count that follows it.
        if (ended("the units") || !armyId(a.armyId)) return false;
        std::size_t units = 0;
        // An army with zero units is accepted and leaves an empty list; the upper bound of 200
        // applies to each army separately.
        if (!ReadCount(in, kNetMaxArmyUnits, units, "units", problem)) return false;
        a.units.resize(units);
        for (auto& u : a.units) {
            in.ReadInt(u.id);
            in.ReadFloat(u.life);
            in.ReadFloat(u.experience);
            in.ReadFloat(u.morale);
        }
        if (ended("the units")) return false;
    }
    if (!ReadCount(in, kNetMaxArmies, n, "army positions", problem)) return false;
    p.positions.resize(n);
    for (auto& a : p.positions) {
        in.ReadInt(a.armyId);
        in.ReadFloat(a.x);
        in.ReadFloat(a.y);
        in.ReadFloat(a.z);
        if (ended("the army positions") || !armyId(a.armyId)) return false;
    }
    return true;
}

// Hashes the serialised picture, not the structs in memory, so padding and vector addresses have
// no influence. The message id byte is not part of it. An empty picture still feeds its zero
// counts and generator words into the hash.
std::uint64_t NetMovePhaseHash(const TNetMovePhase& phase) {
    BitStream stream;
    NetWriteMovePhase(phase, stream);
    // The standard 64-bit FNV offset basis; the multiplier in the loop is the matching FNV prime.
    std::uint64_t hash = 14695981039346656037ull;
    const unsigned char* data = stream.GetData();
    for (std::uint32_t i = 0; i < stream.GetNumberOfBytesUsed(); ++i) {
        // Xor before multiply is what makes this the 1a variant; swapping the two lines would give
        // different hashes.
        hash ^= data[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string NetStateHashLine(int turn, std::uint64_t hash) {
    // Large enough for the longest line: 16 characters of text, up to 11 for the turn, 2 for the
    // separator, 16 hex digits and the terminator make 46.
    char text[64];
    std::snprintf(text, sizeof text, "state hash turn %d: %016" PRIx64, turn, hash);
    return text;
}

bool NetApplyMovePhase(const NetPacket& packet, INetTurnCampaign& campaign) {
    BitStream in = NetPacketReader(packet);
    TNetMovePhase server;
    std::string problem;
    // Nothing touches the campaign until the whole message has been read, so a refused message
    // leaves it exactly as it was.
    if (!NetReadMovePhase(in, server, &problem)) {
        // The army id line is the one the handler has always written when it stops.
        if (problem.rfind("army id", 0) == 0) NetRoleLog("Id de army invalido, salimos del manejador de paquetes");
        NetRoleLog("CNetClient :: ID_MAN_MOVE_PHASE refused: " + problem + "; nothing applied\n");
        return false;
    }
    // Taken once, before any setter runs. All comparisons and differences below are made against
    // this snapshot, and the lookup maps point into it, so it must stay unchanged to the end.
    const TNetMovePhase own = NetCaptureMovePhase(campaign);
    const auto ownFactions = ById(own.factions, &TNetFactionTurnState::slot);
    const auto ownArmies = ById(own.armies, &TNetArmyTurnState::id);
    const auto ownTerritories = ById(own.territories, &TNetTerritoryTurnState::id);

    // Sections 1 to 3: logged only.
    for (const auto& f : server.factions)
        if (const auto* mine = Find(ownFactions, f.slot)) CheckFaction(f, *mine);
    for (const auto& a : server.armies)
        if (const auto* mine = Find(ownArmies, a.id)) CheckArmy(a, *mine);
    for (const auto& t : server.territories)
        if (const auto* mine = Find(ownTerritories, t.id)) CheckTerritory(t, *mine);

    // Sections 4 to 8: the server's values win.
    campaign.SetGeneratorWords(server.generator);
    // A slot the client does not have is skipped. The copied values are set without comparison,
    // while petroleum and credits are touched only when they differ.
    for (const auto& c : server.corrections) {
        const auto* mine = Find(ownFactions, c.slot);
        if (!mine) continue;
        campaign.SetFactionCopiedValues(c.slot, c.copied);
        // The interface can only add, so the difference is sent: with 120 on the client and 100 on
        // the server the amount is -20.
        if (c.petroleum != mine->petroleum) campaign.AddFactionPetroleum(c.slot, c.petroleum - mine->petroleum);
        if (c.credits != mine->credits) campaign.AddFactionCredits(c.slot, c.credits - mine->credits);
    }
    for (const auto& a : server.affinities) {
        const auto* mine = Find(ownTerritories, a.id);
        // Unknown territories and affinities that already agree cause no call.
        if (mine && mine->affinity != a.affinity) campaign.SetOwnerAffinity(a.id, a.affinity);
    }
    std::map<int, const TNetArmyUnits*> ownUnits;
    for (const auto& a : own.units) ownUnits[a.armyId] = &a;
    for (const auto& a : server.units) {
        const auto it = ownUnits.find(a.armyId);
        // Logged and skipped; the remaining armies are still corrected.
        if (it == ownUnits.end()) {
            NetRoleLog(std::string("CNetClient :") + ": ID_MAN_MOVE_PHASE : Se ha recibido el id de un ejercito que no existe en el cliente : " +
                       std::to_string(a.armyId));
            continue;
        }
        const std::string army = std::to_string(a.armyId);
        for (const auto& u : a.units) {
            // Units are matched by id, not by place in the list, so the two ends may hold them in
            // a different order. A unit found on one end only is left alone.
            const auto mine = std::find_if(it->second->units.begin(), it->second->units.end(),
                                           [&](const TNetUnitTurnState& m) { return m.id == u.id; });
            if (mine == it->second->units.end()) continue;
            // Life, experience and morale are tested separately with exact float comparison, so
            // only values that differ are set and logged.
            if (mine->life != u.life) {
                campaign.SetUnitLife(a.armyId, u.id, u.life);
                NetRoleLog(kUnitFix + std::string("vida de una unidad del army : ") + army);
            }
            if (mine->experience != u.experience) {
                campaign.SetUnitExperience(a.armyId, u.id, u.experience);
                NetRoleLog(kUnitFix + std::string("experiencia de una unidad del army : ") + army);
            }
            if (mine->morale != u.morale) {
                campaign.SetUnitMorale(a.armyId, u.id, u.morale);
                NetRoleLog(kUnitFix + std::string("moral de una unidad del army : ") + army);
            }
        }
    }
    for (const auto& p : server.positions) {
        // Existence is checked first because GetArmyKind is meant for a living army of the
        // picture.
        if (!Find(ownArmies, p.armyId)) {
            NetRoleLog("CNetClient :: ID_MAN_MOVE_PHASE : Se ha recibido el id de un ejercito que no existe en el cliente : " +
                       std::to_string(p.armyId));
        } else if (const ENetArmyKind kind = campaign.GetArmyKind(p.armyId); kind != ENetArmyKind::Other) {
            // Only a place that drifted is set again.
            const auto mine = std::find_if(own.positions.begin(), own.positions.end(),
                                           [&](const TNetArmyPosition& m) { return m.armyId == p.armyId; });
            // The defaulted operator== compares the army id and all three coordinates exactly. An
            // army with no position in the own picture falls through and is placed.
            if (mine != own.positions.end() && *mine == p) continue;
            if (kind == ENetArmyKind::Spy) campaign.SetSpyPosition(p.armyId, p.x, p.y, p.z);
            else campaign.SetNavalPosition(p.armyId, p.x, p.y, p.z);
        } else {
            NetRoleLog("CNetClient :: ID_MAN_MOVE_PHASE : Se ha recibido el id de un tipo de ejercito no adecuado : " +
                       std::to_string(p.armyId));
        }
    }
    NetRoleLog(std::string("\n") + "CNetClient :" + ": ID_MAN_MOVE_PHASE " + "\n");
    // Captures again, since the own snapshot predates the corrections. Values that are only
    // logged, such as economy or territory owner, still enter the hash, so a difference there
    // keeps it apart from the server's.
    NetRoleLog("CNetClient : " + NetStateHashLine(campaign.GetTurn(), NetMovePhaseHash(NetCaptureMovePhase(campaign))));
    return true;
}

// The server's side of the move phase.

void CNetServer::SendMovePhase() {
    // One capture serves both the message and the logged hash, so the log describes exactly the
    // picture that was sent.
    const TNetMovePhase phase = NetCaptureMovePhase(NetTurnCampaign());
    BitStream stream = NetMessageBegin(ID_MAN_MOVE_PHASE);
    NetWriteMovePhase(phase, stream);
    NetRoleLog("\n");
    NetRoleLog("CNetServer : Sending... ID_MAN_MOVE_PHASE -> num bytes: " + std::to_string(stream.GetNumberOfBytesUsed()) + "\n");
    SendToPeers(stream);
    NetRoleLog("CNetServer : " + NetStateHashLine(NetTurnCampaign().GetTurn(), NetMovePhaseHash(phase)));
}
