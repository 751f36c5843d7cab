// The end-of-turn sequence names its steps as it runs them, so that a listener (a debugging trace,
// a test) sees the real order of one turn. With no listener a step costs one test of a flag.
#pragma once

#include <functional>

class CMANTurnSteps {
public:
    // step: the operation's name; territory: the territory a per-territory step runs on, -1 for
    // a step over the whole campaign.
    using Listener = std::function<void(const char* step, int territory)>;

    // Replaces the listener; an empty one stops the recording.
    static void SetListener(Listener listener);

    static void Record(const char* step, int territory = -1) {
        if (s_listening) Notify(step, territory);
    }

private:
    static void Notify(const char* step, int territory);
    static bool s_listening;
};
