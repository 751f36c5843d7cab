// The names window variables are bound by: each known element name has a kind and, for most, the
// address of the campaign value it shows (the viewed faction's figures, the manager's buffers).
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"

namespace windowvariables {

// A name not in the map gives a null pointer, without adding an entry as operator[] would.
template <class Map>
typename Map::mapped_type Find(const Map& map, const std::string& name) {
    const auto it = map.find(name);
    return it == map.end() ? nullptr : it->second;
}

}  // namespace windowvariables

// Rebuilds the four maps from nothing. The faction addresses belong to the faction viewed at the
// time of the call, so a bound name goes on pointing there until this runs again. Kind and address
// are registered apart, and a name can have the first without the second.
void MANInterfaceManager::RegisterWindowVariables() {
    // RegisterVariable never removes an entry, so without the clearing a run that finds no faction
    // would leave the addresses of an earlier one in place.
    m_variableKinds.clear();
    m_intVariables.clear();
    m_floatVariables.clear();
    m_textVariables.clear();

    CMANFaction* faction = nullptr;
    if (CMANFactionManager::IsCreated()) {
        CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        faction = factions->GetFaction(factions->GetViewFactionIndex());
    }
    // Without a viewed faction the names still have their kinds; their elements show their own 0.
    auto floatOf = [this, faction](const char* name, auto address) {
        RegisterVariable(name, kVariableFloat);
        // The address comes from calling the given function on the faction, and the type of the
        // pointer it returns picks the overload and so the map. The name floatOf sets only the
        // kind: paired with an int field it would compile, yet GetFloatVariable would find
        // nothing.
        if (faction) RegisterVariable(name, address(*faction));
    };
    auto intOf = [this, faction](const char* name, auto address) {
        RegisterVariable(name, kVariableInt);
        if (faction) RegisterVariable(name, address(*faction));
    };
// Makes a function from a field name; decltype takes the pointer type from the field, so one macro
// serves both int and float fields.
#define ZR_DATA(field) [](CMANFaction& f) -> decltype(&f.GetFactionData().field) { return &f.GetFactionData().field; }
// The return type is fixed to float*, so naming a field of another type here does not compile.
#define ZR_SUMMARY(field) [](CMANFaction& f) -> float* { return &f.GetBeforeTurnData().field; }

    // The economy window.
    RegisterVariable("ubw_territory", kVariableText);
    // Bound to the manager's own text, not to a faction, so this name has an address even when no
    // faction is viewed.
    RegisterVariable("ubw_territory", m_blankCaption);
    floatOf("ubw_credits", ZR_DATA(credits));
    floatOf("v_taxes", ZR_DATA(taxIncomes));
    floatOf("v_raw", ZR_DATA(rawMaterialsIncomes));
    floatOf("v_trading", ZR_DATA(tradingIncomes));
    floatOf("v_loan", ZR_DATA(loansIncomes));
    floatOf("v_conquest", ZR_DATA(conquestIncomes));
    floatOf("v_bconstruction", ZR_DATA(buildingConstructionCost));
    floatOf("v_earmies", ZR_DATA(unitsConstructionCost));
    floatOf("v_ebmaintenance", ZR_DATA(buildingMaintenanceCost));
    floatOf("v_eamaintenance", ZR_DATA(unitsTotalCost));
    floatOf("v_eresearch", ZR_DATA(researchCost));
    floatOf("v_etrading", ZR_DATA(tradingCost));
    floatOf("v_eloans", ZR_DATA(loansCost));
    floatOf("v_eterritory", ZR_DATA(territoryLosesCost));
    floatOf("v_epropaganda", ZR_DATA(propagandaCost));
    floatOf("v_emaneuvers", ZR_DATA(maneuversCost));
    floatOf("v_texpenses", ZR_DATA(totalExpenses));
    floatOf("v_tincomes", ZR_DATA(totalIncomes));
    floatOf("v_balance", ZR_DATA(financialBalance));
    floatOf("v_caja", ZR_DATA(initialCash));
    floatOf("v_forecast", ZR_DATA(cashFlowForecast));
    // The same field as ubw_credits, and BC_credits below is a third name for it; each name gets
    // its own entry with the same address.
    floatOf("eco_credits", ZR_DATA(credits));
    intOf("oil_p", ZR_DATA(oilProduction));
    intOf("oil_c", ZR_DATA(oilConsum));
    intOf("oil_b", ZR_DATA(oilBalance));
    intOf("oil_f", ZR_DATA(oilTurnForecast));
    intOf("oil_stock", [](CMANFaction& f) { return f.GetPetroleumAddress(); });

    // The trade summary: one value nothing writes.
    for (const char* name : {"money_ex", "loans_ex", "oil_ex", "money_im", "loans_im", "oil_im", "money_bal",
                             "loans_bal", "oil_bal"}) {
        RegisterVariable(name, kVariableFloat);
        // All nine names share one address, so a value stored there would show under each of them.
        RegisterVariable(name, &m_tradeSummaryZero);
    }

    // The battle windows: placeholders while their fills write the texts.
    for (const char* name : {"br_inf_at", "br_ve_at", "br_air_at", "br_ship_at", "br_inf_def", "br_ve_def",
                             "br_air_def", "br_ship_def", "bs_inf_at", "bs_ve_at", "bs_air_at", "bs_ship_at",
                             "bs_inf_def", "bs_ve_def", "bs_air_def", "bs_ship_def"}) {
        RegisterVariable(name, kVariableInt);
        RegisterVariable(name, &m_battleIntPlaceholder);
    }
    for (const char* unitClass : {"inf", "tank", "antitank", "antiair", "arti", "recon", "trans", "air", "ship", "total"}) {
        for (const char* suffix : {"_at_ini", "_def_ini", "_at_res", "_def_res"}) {
            // Ten classes with four suffixes make 40 names; "bs_", "tank" and "_at_ini" give
            // "bs_tank_at_ini".
            const std::string name = std::string("bs_") + unitClass + suffix;
            RegisterVariable(name, kVariableInt);
            RegisterVariable(name, &m_battleIntPlaceholder);
        }
    }
    for (const char* name : {"bs_at_res_per", "bs_def_res_per"}) {
        RegisterVariable(name, kVariableFloat);
        RegisterVariable(name, &m_battleFloatPlaceholder);
    }
    // Kind only: no address is registered here, so a reader must be ready for GetTextVariable to
    // return null for a known name.
    for (const char* name : {"br_territory_name", "br_zr_at", "br_zr_def", "br_data", "bs_resultado"})
        RegisterVariable(name, kVariableText);

    // The science window: the research centres, the queued time and the queued investment are
    // the faction's own counters.
    intOf("build_centers", [](CMANFaction& f) { return f.GetResearchCentreCountAddress(); });
    floatOf("investment_turn", ZR_DATA(researchCost));
    intOf("total_time", [](CMANFaction& f) { return f.GetQueuedResearchTurnsAddress(); });
    intOf("investment_queu", [](CMANFaction& f) { return f.GetQueuedResearchCostAddress(); });
    floatOf("BC_credits", ZR_DATA(credits));
    RegisterVariable("tec_seleccionada", kVariableText);

    // The territory window writes these itself.
    for (const char* name : {"TF_Area", "TF_Population", "TF_oil", "TD_affinity"}) RegisterVariable(name, kVariableInt);
    RegisterVariable("TF_Orografia", kVariableText);
    for (const char* name : {"TF_wealthpop", "TF_incomes"}) RegisterVariable(name, kVariableFloat);

    // The internal-affairs ministry.
    intOf("MIA_number", ZR_DATA(territoryCount));
    intOf("MIA_population", ZR_DATA(population));
    intOf("MIA_area", ZR_DATA(territoryFixedSum));
    floatOf("MIA_affinity", ZR_DATA(averageAffinity));

    // The war ministry.
    floatOf("MW_potential", ZR_DATA(armyPotential));
    intOf("MW_nunits", ZR_DATA(unitCount));
    floatOf("MW_armycost", ZR_DATA(unitValueSum));
    intOf("MW_generals", ZR_DATA(generalCount));
    intOf("MW_heroes", ZR_DATA(specialUnitCount));
    intOf("MW_infantries", ZR_DATA(infantryCount));
    intOf("MW_vehicles", ZR_DATA(vehicleCount));
    intOf("MW_aircrafts", ZR_DATA(aerialCount));
    intOf("MW_ships", ZR_DATA(navalCount));
    intOf("MW_nbuildings", ZR_DATA(buildingCount));
    floatOf("MW_buildingcost", ZR_DATA(buildingUpkeep));

    RegisterVariable("alert_text", kVariableText);
    RegisterVariable("alert_text", m_alertCaption);

    // The summary of the last completed turn.
    floatOf("et_taxes", ZR_SUMMARY(taxIncomes));
    floatOf("et_raw", ZR_SUMMARY(rawMaterialsIncomes));
    floatOf("et_trading", ZR_SUMMARY(tradingIncomes));
    floatOf("et_loan", ZR_SUMMARY(loansIncomes));
    floatOf("et_conquest", ZR_SUMMARY(conquestIncomes));
    floatOf("et_bconstruction", ZR_SUMMARY(buildingConstructionCost));
    floatOf("et_earmies", ZR_SUMMARY(unitsConstructionCost));
    floatOf("et_ebmaintenance", ZR_SUMMARY(buildingMaintenanceCost));
    floatOf("et_eamaintenance", ZR_SUMMARY(unitsTotalCost));
    floatOf("et_eresearch", ZR_SUMMARY(researchCost));
    floatOf("et_etrading", ZR_SUMMARY(tradingCost));
    floatOf("et_eloans", ZR_SUMMARY(loansCost));
    floatOf("et_eterritory", ZR_SUMMARY(territoryLosesCost));
    floatOf("et_tincomes", ZR_SUMMARY(totalIncomes));
    floatOf("et_texpenses", ZR_SUMMARY(totalExpenses));
    floatOf("et_balance", ZR_SUMMARY(financialBalance));
    floatOf("et_caja", ZR_SUMMARY(settledCash));
    floatOf("et_eco_credits", ZR_SUMMARY(expectedCredits));
#undef ZR_DATA
#undef ZR_SUMMARY
}

// Gives -1 for an unknown name. A known kind does not promise an address, so the pointer from the
// matching lookup has to be tested as well.
int MANInterfaceManager::GetVariableKind(const std::string& name) const {
    const auto it = m_variableKinds.find(name);
    return it == m_variableKinds.end() ? -1 : it->second;
}

// Returns the registered address, not a copy of the value, so the caller sees later changes and a
// write goes straight into the bound variable. Null means the name is unknown, of another kind or
// without an address.
int* MANInterfaceManager::GetIntVariable(const std::string& name) const {
    return windowvariables::Find(m_intVariables, name);
}

float* MANInterfaceManager::GetFloatVariable(const std::string& name) const {
    return windowvariables::Find(m_floatVariables, name);
}

// After RegisterWindowVariables only ubw_territory and alert_text have a buffer here; the other
// text names give null.
char* MANInterfaceManager::GetTextVariable(const std::string& name) const {
    return windowvariables::Find(m_textVariables, name);
}

// The second argument's type picks the overload: an int sets the kind, a pointer the address.
// Registering a name again overwrites its kind.
void MANInterfaceManager::RegisterVariable(const std::string& name, int kind) { m_variableKinds[name] = kind; }

// A null address is ignored, which leaves an address registered earlier for the name in force.
void MANInterfaceManager::RegisterVariable(const std::string& name, int* address) {
    if (address) m_intVariables[name] = address;
}

void MANInterfaceManager::RegisterVariable(const std::string& name, float* address) {
    if (address) m_floatVariables[name] = address;
}

void MANInterfaceManager::RegisterVariable(const std::string& name, char* address) {
    if (address) m_textVariables[name] = address;
}
