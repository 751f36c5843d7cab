// Least bodies of unit operations whose owners fill them in; each owner deletes its own lines.
#include "Rts/BaseUnit.h"
#include "Rts/UnitAIModel.h"

