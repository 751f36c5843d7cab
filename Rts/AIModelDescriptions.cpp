// The saved form of the battle AI models.
#include "Comun/MathDescriptors.h"
#include "Rts/UnitAIModel.h"

// Every model's common part, whatever kind of model it is.
ZR_CLASS_DESCRIPTION(AI::UnitAIModel) {
    SetClassName("AI::AIModel");
    SetTypeName("class AI::AIModel");
}
