#include "Manager/TurnSteps.h"

#include <utility>

namespace {

CMANTurnSteps::Listener& TheListener() {
    static CMANTurnSteps::Listener listener;
    return listener;
}

}  // namespace

bool CMANTurnSteps::s_listening = false;

void CMANTurnSteps::SetListener(Listener listener) {
    TheListener() = std::move(listener);
    s_listening = static_cast<bool>(TheListener());
}

void CMANTurnSteps::Notify(const char* step, int territory) {
    // A copy: a listener may replace itself while it runs.
    const Listener listener = TheListener();
    if (listener) listener(step, territory);
}
