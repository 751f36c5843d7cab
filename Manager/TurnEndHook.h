#pragma once
// What runs when the end-of-turn sequence is over and the player's next turn begins, with that
// turn's number. Set by the shell (the campaign state hash); empty does nothing. Kept across the
// turn object's ReleaseInstance.
#include <functional>

void SetCampaignTurnEndHook(std::function<void(int turn)> hook);
