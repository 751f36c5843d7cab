// Counters that move whenever the files the game can find may have changed. Who remembers that a
// file is missing keeps the counts it saw and looks again once either has moved.
#pragma once

// Each ResolveLoosePathForWrite (the game about to write a file of its folder) and each
// ClearLoosePathCache.
unsigned long long LooseFilesGeneration();

// Each change of the packs' slot table or name maps (reserve, pack list, listings, release).
unsigned long long PackListingGeneration();
