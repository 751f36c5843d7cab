// The element names the battle windows' fills write, window by window (part of the table in
// WindowElementNames.h, which the window generator checks the files against).
#pragma once

#include <string_view>

namespace windowelements {

inline constexpr std::string_view kAttackResolutionGround2NationsElements[] = {
    "br_territory_name", "br_data", "VorodanAt000.dds", "VorodanDef003.dds", "br_zr_at", "br_zr_def", "br_inf_at",
    "bs_inf_def", "br_ve_at", "bs_ve_def", "br_air_at", "bs_air_def", "br_ship_at", "bs_ship_def", "Vida_Rojo.dds",
    "Vida_Rojo", "Vida_Verde", "b_yes", "b_no", "b_retreat"};
inline constexpr std::string_view kAttackResolutionAir2NationsElements[] = {
    "br_territory_name", "br_data", "VorodanAt000.dds", "VorodanDef003.dds", "br_zr_at", "br_zr_def",
    "br_fighter_at", "bs_fighter_def", "br_tactical_at", "bs_tactical_def", "br_level_at", "bs_level_def",
    "br_transport_at", "bs_transport_def", "br_antiair_at", "bs_antiair_def", "br_bomb_at", "bs_bomb_def",
    "Vida_Rojo.dds", "b_yes", "b_no", "b_retreat"};
inline constexpr std::string_view kAttackResolutionNaval2NationsElements[] = {
    "br_territory_name", "br_data", "VorodanAt000.dds", "VorodanDef003.dds", "br_zr_at", "br_zr_def",
    "br_battleship_at", "bs_battleship_def", "br_cruiser_at", "bs_cruiser_def", "br_carrier_at", "bs_carrier_def",
    "br_destroyer_at", "bs_destroyer_def", "br_submarine_at", "bs_submarine_def", "br_troopship_at",
    "bs_troopship_def", "Vida_Rojo.dds", "b_yes", "b_no", "b_retreat"};
inline constexpr std::string_view kAttackResolutionGroundNNationsElements[] = {
    "br_territory_name", "br_data", "VorodanAt000.dds", "VorodanAt001.dds", "VorodanAt002.dds", "VorodanDef003.dds",
    "VorodanDef004.dds", "VorodanDef005.dds", "br_zr_at0", "br_zr_at1", "br_zr_at2", "br_zr_def0", "br_zr_def1",
    "br_zr_def2", "br_inf_at", "bs_inf_def", "br_ve_at", "bs_ve_def", "br_air_at", "bs_air_def", "br_ship_at",
    "bs_ship_def", "Vida_Rojo.dds", "Vida_Rojo", "Vida_Verde", "b_yes", "b_no", "b_retreat"};
inline constexpr std::string_view kAttackResolutionAirNNationsElements[] = {
    "br_territory_name", "br_data", "VorodanAt000.dds", "VorodanAt001.dds", "VorodanAt002.dds", "VorodanDef003.dds",
    "VorodanDef004.dds", "VorodanDef005.dds", "br_zr_at0", "br_zr_at1", "br_zr_at2", "br_zr_def0", "br_zr_def1",
    "br_zr_def2", "br_fighter_at", "bs_fighter_def", "br_tactical_at", "bs_tactical_def", "br_level_at",
    "bs_level_def", "br_transport_at", "bs_transport_def", "br_antiair_at", "bs_antiair_def", "br_bomb_at",
    "bs_bomb_def", "Vida_Rojo.dds", "b_yes", "b_no", "b_retreat"};
inline constexpr std::string_view kAttackResolutionNavalNNationsElements[] = {
    "br_territory_name", "br_data", "VorodanAt000.dds", "VorodanAt001.dds", "VorodanAt002.dds", "VorodanDef003.dds",
    "VorodanDef004.dds", "VorodanDef005.dds", "br_zr_at0", "br_zr_at1", "br_zr_at2", "br_zr_def0", "br_zr_def1",
    "br_zr_def2", "br_battleship_at", "bs_battleship_def", "br_cruiser_at", "bs_cruiser_def", "br_carrier_at",
    "bs_carrier_def", "br_destroyer_at", "bs_destroyer_def", "br_submarine_at", "bs_submarine_def",
    "br_troopship_at", "bs_troopship_def", "Vida_Rojo.dds", "b_yes", "b_no", "b_retreat"};
inline constexpr std::string_view kBattleStatisticsGround2NationsElements[] = {
    "br_territory_name", "br_data", "VorodanAt000.dds", "VorodanDef003.dds", "br_zr_at", "br_zr_def",
    "bs_at_res_per", "bs_def_res_per", "br_inf_at", "bs_inf_def", "br_ve_at", "bs_ve_def", "br_air_at",
    "bs_air_def", "br_ship_at", "bs_ship_def", "bs_inf_at_ini", "bs_inf_at_res", "bs_inf_def_ini", "bs_inf_def_res",
    "bs_tank_at_ini", "bs_tank_at_res", "bs_tank_def_ini", "bs_tank_def_res", "bs_antitank_at_ini",
    "bs_antitank_at_res", "bs_antitank_def_ini", "bs_antitank_def_res", "bs_antiair_at_ini", "bs_antiair_at_res",
    "bs_antiair_def_ini", "bs_antiair_def_res", "bs_arti_at_ini", "bs_arti_at_res", "bs_arti_def_ini",
    "bs_arti_def_res", "bs_recon_at_ini", "bs_recon_at_res", "bs_recon_def_ini", "bs_recon_def_res",
    "bs_trans_at_ini", "bs_trans_at_res", "bs_trans_def_ini", "bs_trans_def_res", "bs_air_at_ini", "bs_air_at_res",
    "bs_air_def_ini", "bs_air_def_res", "bs_ship_at_ini", "bs_ship_at_res", "bs_ship_def_ini", "bs_ship_def_res",
    "bs_total_at_ini", "bs_total_at_res", "bs_total_def_ini", "bs_total_def_res", "bs_resultado", "BS_ok"};
inline constexpr std::string_view kBattleStatisticsAir2NationsElements[] = {
    "br_territory_name", "br_data", "VorodanAt000.dds", "VorodanDef003.dds", "br_zr_at", "br_zr_def",
    "bs_at_res_per", "bs_def_res_per", "br_fighter_at", "bs_fighter_def", "br_tactical_at", "bs_tactical_def",
    "br_level_at", "bs_level_def", "br_transport_at", "bs_transport_def", "br_antiair_at", "bs_antiair_def",
    "br_bomb_at", "bs_bomb_def", "bs_fighter_at_ini", "bs_fighter_at_res", "bs_fighter_def_ini",
    "bs_fighter_def_res", "bs_tactical_at_ini", "bs_tactical_at_res", "bs_tactical_def_ini", "bs_tactical_def_res",
    "bs_level_at_ini", "bs_level_at_res", "bs_level_def_ini", "bs_level_def_res", "bs_transport_at_ini",
    "bs_transport_at_res", "bs_transport_def_ini", "bs_transport_def_res", "bs_antiair_at_ini", "bs_antiair_at_res",
    "bs_antiair_def_ini", "bs_antiair_def_res", "bs_bomb_at_ini", "bs_bomb_at_res", "bs_bomb_def_ini",
    "bs_bomb_def_res", "bs_infantry_def_ini", "bs_infantry_def_res", "bs_vehicles_def_ini", "bs_vehicles_def_res",
    "bs_building_def_ini", "bs_building_def_res", "bs_total_at_ini", "bs_total_at_res", "bs_total_def_ini",
    "bs_total_def_res", "bs_resultado", "BS_ok"};
inline constexpr std::string_view kBattleStatisticsNaval2NationsElements[] = {
    "br_territory_name", "br_data", "VorodanAt000.dds", "VorodanDef003.dds", "br_zr_at", "br_zr_def",
    "bs_at_res_per", "bs_def_res_per", "br_battleship_at", "bs_battleship_def", "br_cruiser_at", "bs_cruiser_def",
    "br_carrier_at", "bs_carrier_def", "br_destroyer_at", "bs_destroyer_def", "br_submarine_at", "bs_submarine_def",
    "br_troopship_at", "bs_troopship_def", "bs_battleship_at_ini", "bs_battleship_at_res", "bs_battleship_def_ini",
    "bs_battleship_def_res", "bs_cruiser_at_ini", "bs_cruiser_at_res", "bs_cruiser_def_ini", "bs_cruiser_def_res",
    "bs_carrier_at_ini", "bs_carrier_at_res", "bs_carrier_def_ini", "bs_carrier_def_res", "bs_destroyer_at_ini",
    "bs_destroyer_at_res", "bs_destroyer_def_ini", "bs_destroyer_def_res", "bs_submarine_at_ini",
    "bs_submarine_at_res", "bs_submarine_def_ini", "bs_submarine_def_res", "bs_troopship_at_ini",
    "bs_troopship_at_res", "bs_troopship_def_ini", "bs_troopship_def_res", "bs_total_at_ini", "bs_total_at_res",
    "bs_total_def_ini", "bs_total_def_res", "bs_resultado", "BS_ok"};
inline constexpr std::string_view kBattleStatisticsGroundNNationsElements[] = {
    "br_territory_name", "br_data", "VorodanAt000.dds", "VorodanAt001.dds", "VorodanAt002.dds", "VorodanDef003.dds",
    "VorodanDef004.dds", "VorodanDef005.dds", "br_zr_at0", "br_zr_at1", "br_zr_at2", "br_zr_def0", "br_zr_def1",
    "br_zr_def2", "bs_at_res_per", "bs_def_res_per", "br_inf_at", "bs_inf_def", "br_ve_at", "bs_ve_def",
    "br_air_at", "bs_air_def", "br_ship_at", "bs_ship_def", "bs_inf_at_ini", "bs_inf_at_res", "bs_inf_def_ini",
    "bs_inf_def_res", "bs_tank_at_ini", "bs_tank_at_res", "bs_tank_def_ini", "bs_tank_def_res",
    "bs_antitank_at_ini", "bs_antitank_at_res", "bs_antitank_def_ini", "bs_antitank_def_res", "bs_antiair_at_ini",
    "bs_antiair_at_res", "bs_antiair_def_ini", "bs_antiair_def_res", "bs_arti_at_ini", "bs_arti_at_res",
    "bs_arti_def_ini", "bs_arti_def_res", "bs_recon_at_ini", "bs_recon_at_res", "bs_recon_def_ini",
    "bs_recon_def_res", "bs_trans_at_ini", "bs_trans_at_res", "bs_trans_def_ini", "bs_trans_def_res",
    "bs_air_at_ini", "bs_air_at_res", "bs_air_def_ini", "bs_air_def_res", "bs_ship_at_ini", "bs_ship_at_res",
    "bs_ship_def_ini", "bs_ship_def_res", "bs_total_at_ini", "bs_total_at_res", "bs_total_def_ini",
    "bs_total_def_res", "bs_resultado", "BS_ok"};
inline constexpr std::string_view kBattleStatisticsAirNNationsElements[] = {
    "br_territory_name", "br_data", "VorodanAt000.dds", "VorodanAt001.dds", "VorodanAt002.dds", "VorodanDef003.dds",
    "VorodanDef004.dds", "VorodanDef005.dds", "br_zr_at0", "br_zr_at1", "br_zr_at2", "br_zr_def0", "br_zr_def1",
    "br_zr_def2", "bs_at_res_per", "bs_def_res_per", "br_fighter_at", "bs_fighter_def", "br_tactical_at",
    "bs_tactical_def", "br_level_at", "bs_level_def", "br_transport_at", "bs_transport_def", "br_antiair_at",
    "bs_antiair_def", "br_bomb_at", "bs_bomb_def", "bs_fighter_at_ini", "bs_fighter_at_res", "bs_fighter_def_ini",
    "bs_fighter_def_res", "bs_tactical_at_ini", "bs_tactical_at_res", "bs_tactical_def_ini", "bs_tactical_def_res",
    "bs_level_at_ini", "bs_level_at_res", "bs_level_def_ini", "bs_level_def_res", "bs_transport_at_ini",
    "bs_transport_at_res", "bs_transport_def_ini", "bs_transport_def_res", "bs_antiair_at_ini", "bs_antiair_at_res",
    "bs_antiair_def_ini", "bs_antiair_def_res", "bs_bomb_at_ini", "bs_bomb_at_res", "bs_bomb_def_ini",
    "bs_bomb_def_res", "bs_infantry_def_ini", "bs_infantry_def_res", "bs_vehicles_def_ini", "bs_vehicles_def_res",
    "bs_building_def_ini", "bs_building_def_res", "bs_total_at_ini", "bs_total_at_res", "bs_total_def_ini",
    "bs_total_def_res", "bs_resultado", "BS_ok"};
inline constexpr std::string_view kBattleStatisticsNavalNNationsElements[] = {
    "br_territory_name", "br_data", "VorodanAt000.dds", "VorodanAt001.dds", "VorodanAt002.dds", "VorodanDef003.dds",
    "VorodanDef004.dds", "VorodanDef005.dds", "br_zr_at0", "br_zr_at1", "br_zr_at2", "br_zr_def0", "br_zr_def1",
    "br_zr_def2", "bs_at_res_per", "bs_def_res_per", "br_battleship_at", "bs_battleship_def", "br_cruiser_at",
    "bs_cruiser_def", "br_carrier_at", "bs_carrier_def", "br_destroyer_at", "bs_destroyer_def", "br_submarine_at",
    "bs_submarine_def", "br_troopship_at", "bs_troopship_def", "bs_battleship_at_ini", "bs_battleship_at_res",
    "bs_battleship_def_ini", "bs_battleship_def_res", "bs_cruiser_at_ini", "bs_cruiser_at_res",
    "bs_cruiser_def_ini", "bs_cruiser_def_res", "bs_carrier_at_ini", "bs_carrier_at_res", "bs_carrier_def_ini",
    "bs_carrier_def_res", "bs_destroyer_at_ini", "bs_destroyer_at_res", "bs_destroyer_def_ini",
    "bs_destroyer_def_res", "bs_submarine_at_ini", "bs_submarine_at_res", "bs_submarine_def_ini",
    "bs_submarine_def_res", "bs_troopship_at_ini", "bs_troopship_at_res", "bs_troopship_def_ini",
    "bs_troopship_def_res", "bs_total_at_ini", "bs_total_at_res", "bs_total_def_ini", "bs_total_def_res",
    "bs_resultado", "BS_ok"};

}  // namespace windowelements
