// The campaign lists the window files place: the construction queues and card lists, the research
// strip and cards, and the territory, army and character lists. One include for the factories.
#pragma once

#include "Manager/Interface/CardLists.h"
#include "Manager/Interface/ConstructionQueue.h"
#include "Manager/Interface/FactionLists.h"
#include "Manager/Interface/TechnologyCard.h"
#include "Manager/Interface/TechnologyList.h"
