// The per-faction change tracker that raises the campaign's alerts. Least body until the
// factions land: the singleton the global release deletes.
#pragma once

#include "Shell/Services/Singleton.h"

class CMANFactionStateTracker : public ISingleton<CMANFactionStateTracker> {};
