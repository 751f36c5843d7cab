/*
 * Holds the one process-wide pointer to the battle's key services; installing null brings the
 * defaults back.
 */
#include "Rts/BattleKeyServices.h"

namespace {

IBattleKeyServices g_defaultKeyServices;
IBattleKeyServices* g_keyServices = &g_defaultKeyServices;

}  // namespace

IBattleKeyServices& BattleKeyServices() { return *g_keyServices; }

void SetBattleKeyServices(IBattleKeyServices* services) { g_keyServices = services ? services : &g_defaultKeyServices; }
