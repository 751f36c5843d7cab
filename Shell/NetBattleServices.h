// The network battle as the game provides it: the battle's objects and entry points for the
// network roles, and the senders the battle units call, which go out through the running node.
// Installed once by the common start-up; each answers single play while no network battle runs.
#pragma once

namespace AI {
struct Order;
}
struct TNetOrder;

void InstallNetBattleServices();

// The order record as it travels, and back (the target resolved in this battle's lists).
TNetOrder NetOrderFromAI(const AI::Order& order);
AI::Order NetOrderToAI(const TNetOrder& order);
