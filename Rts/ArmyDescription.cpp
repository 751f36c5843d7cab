// An army travels by reference only: its description has no members.
#include "Rts/RTSArmy.h"
#include "Serialization/Serialization.h"

ZR_CLASS_DESCRIPTION(RTSArmy) { SetClassName("RTSArmy"); }
