// The loading steps the mode start-ups time and log: an observer (a benchmark, a profiler) hears
// each step's label as it ends. The game sets none.
#pragma once

using LoadStepObserver = void (*)(const char* label);
void SetLoadStepObserver(LoadStepObserver observer);
void NotifyLoadStep(const char* label);
