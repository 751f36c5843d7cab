// The campaign AI as the shell runs it: the game's faction models, and the runtime that gives
// them the script global "faction", the AI debugger's lines and the AI world state's measures.
#pragma once

// Installs the campaign AI and its runtime (idempotent); they live for the whole run.
void InstallCampaignAIServices();
