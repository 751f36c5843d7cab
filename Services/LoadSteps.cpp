/*
 * Forwards load step labels to one settable observer; a null label arrives empty.
 */
#include "Services/LoadSteps.h"

namespace {

LoadStepObserver g_observer = nullptr;

}  // namespace

void SetLoadStepObserver(LoadStepObserver observer) { g_observer = observer; }

void NotifyLoadStep(const char* label) {
    if (g_observer) g_observer(label ? label : "");
}
