#include "Rts/Ai/PathManager.h"
#include "Rts/Ai/WorldState.h"
