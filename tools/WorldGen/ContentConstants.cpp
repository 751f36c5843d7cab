// Every key of "MANConstants.xml", in the campaign's own key order, with the value the generated
// table gives it: the value chosen below where there is one (keys that only make sense non-zero:
// division sizes, treaties, score weights), else the key's start value, else its default.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Manager/Tables/ConstantsLoader.h"
#include "tools/WorldGen/Content.h"

namespace worldgen {

namespace {

// Both strings are taken by value and moved into the record, so literals and concatenated names
// can be passed alike. Nothing checks for a name already in the list: a second entry of the same
// name is appended, and MakeConstants later lets the last one win.
void Add(std::vector<T_ConstantContent>& list, std::string name, std::string value) {
    list.push_back({std::move(name), std::move(value)});
}

// Builds a fresh list on each call; MakeConstants and ChosenConstantsThatAreNoKey each ask for
// their own. The order here doesn't reach the table, because MakeConstants looks values up by name
// and follows the key list's order. Names are matched character by character, so respelling one
// detaches its value from the key: the key then silently falls back to its start or default value.
std::vector<T_ConstantContent> ChosenValues() {
    std::vector<T_ConstantContent> c;
    // Values are kept as text and reach the table exactly as typed, without passing through
    // Format. "10.0" therefore keeps its decimal, where Format would give "10" for a key that
    // isn't an integer.
    Add(c, "INITIAL_CREDITS", "5000");
    Add(c, "INITIAL_OIL", "1000");
    Add(c, "TAXES_MULTIPLIER", "0.02");
    Add(c, "OIL_PRODUCTION_MULTIPLIER", "10.0");
    Add(c, "TAXES_FOR_AFFINITY", "0.5");
    Add(c, "MULTIPLIFIER_FOR_TAXES", "10.0");
    Add(c, "TERRITORYVALUE_ISOLATED_FACTOR", "0.5");
    Add(c, "TERRITORYVALUE_INSURRECTED_FACTOR", "0.25");
    Add(c, "TERRITORYVALUE_NUM_WEEKS_FOR_INPUT_MONEY", "4");
    // Besides affinity, these pairs set the spying, treaty and resource values. The sign belongs
    // to the value and can't be told from the word "decrease" in a name: the DEC_ and DECR_ rows
    // hold positive amounts (30 for DEC_AFFINITY_LOOSECAPITAL), while the MOD_ rows hold negative
    // ones (-4 for MOD_AFFINITY_BATTLE_LOOSER).
    const char* affinity[][2] = {
        {"INCR_AFFINITY_VORODAN_IN_TERRIT", "15"}, {"INCR_AFFINITY_VORODAN_IN_NEIGHBOUR_TERRIT", "7"},
        {"INCR_AFFINITY_GENERAL_IN_TERRIT", "2"}, {"INCR_AFFINITY_HERO_IN_TERRIT", "1"},
        {"MIN_POTENTIAL_OWN_TROOPS_FOR_AFFINITY", "2000"}, {"INCR_POTENTIAL_OWN_TROOPS_FOR_AFFINITY", "5"},
        {"DECR_POTENTIAL_EXT_TROOPS_FOR_AFFINITY", "5"}, {"MAX_DIF_POTENTIAL_WITH_ENEMYTROOPS", "6000"},
        {"DECR_AFFINITY_ENEMYTROOPS_IN_BORDER", "0.01"}, {"INC_AFFINITY_PROPAGANDA_OWNTERRIT", "7"},
        {"DEC_AFFINITY_PROPAGANDA_ENEMYTERRIT", "5"}, {"INC_AFFINITY_PROPAGANDA_ENEMYTERRIT", "4"},
        {"DEC_AFFINITY_INSURRECTION_OWNTERRIT", "10"}, {"DEC_AFFINITY_HAVING_BATTLE_DEFENSOR", "10"},
        {"DEC_AFFINITY_HAVING_BATTLE_ATTACKER", "10"}, {"INC_AFFINITY_BUILD_BUILDING", "20"},
        {"INCR_AFFINITY_NOTHING_WRONG", "10"}, {"MOD_AFFINITY_BATTLE_WINNER", "-2"},
        {"MOD_AFFINITY_BATTLE_LOOSER", "-4"}, {"MOD_AFFINITY_AIR_BATTLE_ATTACKER", "-2"},
        {"MOD_AFFINITY_AIR_BATTLE_DEFENDER", "-1"}, {"DEC_AFFINITY_LOOSECAPITAL", "30"},
        {"DEC_AFFINITY_GIVETERRITORY", "10"},
        {"DIFFICULTY_SPY_GETINFO", "5"}, {"DIFFICULTY_SPY_STEALTECH", "1"}, {"DIFFICULTY_SPY_MURDER", "6"},
        {"DIFFICULTY_SPY_ASSASSIN", "1"}, {"DIFFICULTY_SPY_INSURRECTION", "3"}, {"DIFFICULTY_SPY_SABOTAGE", "3"},
        {"DIFFICULTY_SPY_COUNTERSPIONAGE", "6"}, {"MULTIP_SUCCESS_SPY", "16.666666"},
        {"MULTIP_FAIL_SPY_COUNTERSPIONAGE", "10"}, {"DIV_FAIL_SPY_PROB", "2"},
        {"INCR_EXP_SPY_SUCCESS_GETINFO", "20"}, {"INCR_EXP_SPY_SUCCESS_STEALTECH", "30"},
        {"INCR_EXP_SPY_SUCCESS_MURDER", "30"}, {"INCR_EXP_SPY_SUCCESS_ASSASSIN", "90"},
        {"INCR_EXP_SPY_SUCCESS_INSURRECTION", "45"}, {"INCR_EXP_SPY_SUCCESS_SABOTAGE", "30"},
        {"INCR_EXP_SPY_SUCCESS_COUNTERSPIONAGE", "10"}, {"SPY_AFFINITY_INSURRECTION_VALUE", "-50"},
        {"MULTIP_FAIL_SPY_TROOPS", "1"},
        {"TREATY_NUM_TURNS", "10"}, {"DISTRUST_INCREMENT", "10"}, {"DISTRUST_DECREMENT", "2"},
        {"BASEVALUE_PEACE_DECLARATION", "100"}, {"BASEVALUE_TRUCE", "50"}, {"BASEVALUE_RIGHT_PASS", "30"},
        {"BASEVALUE_NON_AGRESSION", "60"}, {"BASEVALUE_NON_USE_ATOMIC_BOMB", "80"},
        {"BASEVALUE_GLOBAL_ALLIANCE", "150"},
        {"RESOURCEVALUE", "100"}, {"TECNOLOGYVALUE", "300"}, {"OILRESOURCEVALUE", "2"}, {"GOLD_VALUE", "200"},
        {"SILVER_VALUE", "100"}, {"DIAMONDS_VALUE", "250"}};
    for (const auto& row : affinity) Add(c, row[0], row[1]);
    // Only the front part of each key is listed, raw materials and technologies together; the loop
    // below appends the common ending.
    const char* stems[] = {"IRON", "VANADIUM", "SILVER", "URANIUM", "COPPER", "GOLD", "MAGNESIUM", "TUNGSTEN",
                           "ALUMINIUM", "PETROLEUM", "MANGANESE", "MOLYBDENUM", "DIAMONDS", "CHROME", "RUBBER",
                           "CAMOUFLAGE_CLOTHING", "LIGHT_ALLOYS", "ADVANCED_CHEMISTRY", "SONAR", "SECRET_SERVICE",
                           "ADVANCED_ARMOURED_VEHICLES", "ADVANCED_COMBAT_TECHNIQUES", "DIESEL_ENGINE", "RADAR",
                           "SNIPER_TECHNIQUES", "STEEL_MANGANESE_ALLOY", "SYNTHETIC_RUBBER", "PENICILLIN",
                           "LIGHT_ANTITANK_WEAPONS", "PLASTIC", "MORPHINE", "PORTABLE_RADIO", "PARACHUTES",
                           "MAGNETIC_MINES", "PERFORATING_PROJECTILES", "BLOOD_PLASMA", "FAT_TORPEDOES",
                           "ENCRYPTATION", "ZIMMERIT", "ROCKETS", "PRESSURIZED_CABIN", "SULPHANILAMIDE",
                           "DEEP_CHARGE_EXPLOSIVES", "DOUBLE_AGENTS", "EJECTABLE_SEAT", "MICRO_CAMERAS",
                           "STEEL_VANADIUM_ALLOY", "JET_ENGINES", "SOUND_GUIDED_TORPEDOES", "JET_PROPELLED_TORPEDOES",
                           "COMPUTERS", "INFRARED_CAMERAS", "TELEMETER", "FLYING_BOMB_V1", "FLYING_BOMB_V2",
                           "NUCLEAR_FISSION", "NUCLEAR_BOMB", "COASTAL_GUNS_NETWORK"};
    // "IRON" becomes IRON_BONUS_AFFECTOR with "1.05". The stem is wrapped in std::string first
    // because two C strings can't be joined with +.
    for (const char* stem : stems) Add(c, std::string(stem) + "_BONUS_AFFECTOR", "1.05");
    // These keys all get the same weight of 1. To weigh one differently, take it out of this list
    // and add it on its own, or add it again further down, where the later entry replaces this
    // one.
    const char* scores[] = {"RECORD_VALUE_POTENTIAL", "RECORD_VALUE_SPECIFIC_POTENTIAL_TERRAIN",
                            "RECORD_VALUE_SPECIFIC_POTENTIAL_AIR", "RECORD_VALUE_SPECIFIC_POTENTIAL_NAVAL",
                            "RECORD_VALUE_TOTAL_TERRITORIES", "RECORD_VALUE_TERRITORIES_GAINED",
                            "RECORD_VALUE_TOTAL_TECHNOLOGIES", "RECORD_VALUE_TECHNOLOGIES_GAINED", "RECORD_VALUE_MONEY",
                            "RECORD_VALUE_BUILDINGS", "RECORD_VALUE_DISTRUST", "RECORD_VALUE_PETROLEUM"};
    for (const char* key : scores) Add(c, key, "1");
    // Minor and major results mirror each other, 20 against -20 and 50 against -50; the heroic
    // victory has no counterpart among the defeats.
    Add(c, "BATTLE_EVENT_VALUE_HEROIC_VICTORY", "100");
    Add(c, "BATTLE_EVENT_VALUE_MAJOR_VICTORY", "50");
    Add(c, "BATTLE_EVENT_VALUE_MINOR_VICTORY", "20");
    Add(c, "BATTLE_EVENT_VALUE_MINOR_DEFEAT", "-20");
    Add(c, "BATTLE_EVENT_VALUE_MAJOR_DEFEAT", "-50");
    Add(c, "RESERVECREDITS_PER_TERRITORY", "50");
    Add(c, "MIN_AVERAGEINFLUENCE_FOR_FOCUSRESEARCH", "0.5");
    // The unit and weapon values keep their start values (the shipped weighting).

    const char* divisions[] = {"INFANTRY_REGULAR", "INFANTRY_ELITE", "INFANTRY_COMMANDO", "INFANTRY_SNIPER",
                               "INFANTRY_PARATROOPER", "INFANTRY_ENGINEER", "INFANTRY_MEDICAL", "INFANTRY_SPECIAL",
                               "INFANTRY_GENERAL", "INFANTRY_MACHINEGUN", "INFANTRY_ANTITANK_WEAPON", "INFANTRY_MORTAR",
                               "ANTIAEREO_FIJO", "ANTIAEREO_MOVIL", "ANTITANQUE_FIJO", "ANTITANQUE_MOVIL",
                               "ARTILLERIA_FIJA", "ARTILLERIA_MOVIL", "RECONOCIMIENTO", "TANQUE", "TRANSPORTE",
                               "ABASTECIMIENTO", "CAZA", "BOMBARDERO", "RECONOCIMIENTO_AEREO", "TRANSPORTE_AEREO",
                               "ACORAZADO", "BOMB_V1", "BOMB_V2", "BOMB_ATOMIC"};
    // Men a campaign unit of the type stands for, and the battle units it becomes.
    const char* men[] = {"12", "10", "8", "4", "10", "8", "6", "8", "1", "6", "4", "4", "4", "3", "4",
                         "3",  "4",  "3", "3", "3",  "4", "3", "6", "4", "2", "3", "1", "4", "2", "1"};
    // Runs parallel to divisions and men, with the position as the only link. Adding, removing or
    // moving a division means doing the same in all three arrays.
    const char* battleUnits[] = {"3", "3", "2", "1", "3", "2", "1", "2", "1", "2", "2", "2", "2", "2", "2",
                                 "2", "2", "2", "2", "3", "2", "1", "3", "2", "1", "1", "1", "2", "1", "1"};
    // The bound of 30 is the length of all three arrays and is written out by hand, here and in
    // the next loop. Too large a bound would read past their ends, too small a one would leave the
    // last divisions without a chosen value.
    for (int i = 0; i < 30; ++i) Add(c, std::string("MAX_DIVISION_") + divisions[i], men[i]);
    // For example, index 22 is CAZA: the loop above gives MAX_DIVISION_CAZA "6" and this one gives
    // RTS_UNITS_DIVISION_CAZA "3".
    for (int i = 0; i < 30; ++i) Add(c, std::string("RTS_UNITS_DIVISION_") + divisions[i], battleUnits[i]);
    // Here the MORAL_ and MORALE_ decrements carry their own minus sign, unlike the DEC_ rows
    // above. The 3000000 also shows why chosen values stay text: Format's "%g" would turn it into
    // "3e+06" for a key that isn't an integer.
    const char* battle[][2] = {{"AUTOMATIC_BATTLE_EXPERIENCE_MULTIPLIER", "1.0"},
                               {"AUTOMATIC_BATTLE_TYPE_AIRCRAFT_BOMBER_TACTICAL_ADD_MAX_RAND", "3000000"},
                               {"AUTOMATIC_BATTLE_TYPE_AIRCRAFT_BOMBER_TACTICAL_MULTIPLIER", "10.0"},
                               {"AUTOMATIC_BATTLE_CLASS_AIR_COOLDOWN_MULTIPLIER", "5.0"},
                               {"AUTOMATIC_BATTLE_MIN_FLEE_LIMIT", "0.7"},
                               {"AUTOMATIC_BATTLE_MAX_FLEE_LIMIT", "0.2"},
                               {"AUTOMATIC_BATTLE_MAJOR_VICTORY_PERCENT", "0.4"},
                               {"AUTOMATIC_BATTLE_TIME_BEFORE_RETREAT", "100000"},
                               {"AUTOMATIC_BATTLE_EXTRA_TIME_MULTIPLIER", "5.0"},
                               {"AUTOMATIC_BATTLE_CLASS_INFANTRY_COOLDOWN_MULTIPLIER", "3.0"},
                               {"AUTOMATIC_BATTLE_HEROIC_VICTORY_PERCENT", "0.7"},
                               {"MORAL_DECREMENT_BATTLE_WINNER", "-7.0"},
                               {"MORAL_DECREMENT_BATTLE_LOSER", "-15.0"},
                               {"REVOLT_DAMAGE_BASE_FACTOR", "0.1"},
                               {"REVOLUTION_DAMAGE_BASE_FACTOR", "0.2"},
                               {"LIFE_INCREMENT_MEDICS", "-5.0"},
                               {"LIFE_INCREMENT_ENGIS", "2.0"},
                               {"MORALE_DECREMENT_MOVE_ARMY", "-5.0"},
                               {"MORALE_INCREMENT_PER_TURN", "2.0"},
                               {"RAW_MATERIALS_SCALE_FACTOR", "1.0"}};
    for (const auto& row : battle) Add(c, row[0], row[1]);
    return c;
}

// Used only for values that come from the key list. The 32 characters are ample for both forms, an
// int or a number of six significant digits.
std::string Format(const T_MANConstantInfo& key, double value) {
    char text[32];
    if (key.type == E_MANConstantType::kInteger) {
        // The cast drops the fraction rather than rounding, so 2.9 gives "2". The value must fit
        // an int, since converting a larger one is undefined.
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    } else {
        // The value is narrowed to float and printed with at most six significant digits, few
        // enough to hide the float's own error: 0.1 is held as about 0.100000001 and still prints
        // "0.1". Trailing zeros are dropped, so 5.0 prints "5".
        std::snprintf(text, sizeof text, "%g", static_cast<double>(static_cast<float>(value)));
    }
    return text;
}

// Walks the key list, not the chosen values, so the result has one record per listed key in the
// list's order. A chosen name that matches no key simply never gets looked up.
std::vector<T_ConstantContent> MakeConstants() {
    std::map<std::string, std::string> chosen;
    // The temporary list lives until the loop ends and is then discarded, so its values can be
    // moved out; the name is copied as the map's key. Assigning through [] makes a later duplicate
    // overwrite an earlier one.
    for (T_ConstantContent& c : ChosenValues()) chosen[c.name] = std::move(c.value);
    std::vector<T_ConstantContent> constants;
    for (const T_MANConstantInfo& key : MANConstantsLoader::GetConstantList()) {
        const auto it = chosen.find(key.name);
        // A start value of zero counts as not given: with start 0 and default 3 the key is written
        // as "3". A key that must be written as zero despite a non-zero default therefore needs a
        // chosen "0".
        std::string value = it != chosen.end() ? it->second
                            : key.startValue != 0.0  ? Format(key, key.startValue)
                                                     : Format(key, key.defaultValue);
        constants.push_back({key.name, std::move(value)});
    }
    return constants;
}

}  // namespace

const std::vector<T_ConstantContent>& DefaultConstants() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid and later calls cost nothing. Hand-written overrides play no part in it.
    static const std::vector<T_ConstantContent> constants = MakeConstants();
    return constants;
}

// Reports what MakeConstants passes over in silence. Names come back in the order they were
// chosen, and one chosen twice is listed twice.
std::vector<std::string> ChosenConstantsThatAreNoKey() {
    std::vector<std::string> unknown;
    for (const T_ConstantContent& c : ChosenValues()) {
        if (!MANConstantsLoader::IsConstantKey(c.name)) unknown.push_back(c.name);
    }
    return unknown;
}

}  // namespace worldgen
