/*
 * Checks how the state manager hands over between states, using states that write each call into a
 * journal. ChangeState only records a request; the next Tick exits the old state, enters the new
 * one and updates it in the same tick. Comparing the whole journal fixes the order of the calls as
 * well as their number.
 */
#include "Shell/GameStateManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Holds the journal by reference, so the tests declare the journal before the states that write to
// it.
class RecordingState : public IGameState {
public:
    RecordingState(std::string name, std::vector<std::string>& journal) : m_name(std::move(name)), m_journal(journal) {}
    void OnEnter() override { m_journal.push_back(m_name + ".enter"); }
    void Update() override { m_journal.push_back(m_name + ".update"); }
    void OnExit() override { m_journal.push_back(m_name + ".exit"); }

private:
    std::string m_name;
    std::vector<std::string>& m_journal;
};

TEST(GameStateManagerTest, PendingStateTakesOverAtTheNextTickAndUpdatesAtOnce) {
    std::vector<std::string> journal;
    RecordingState a("a", journal), b("b", journal);
    CGameStateManager manager;
    manager.ChangeState(&a);
    EXPECT_EQ(manager.GetCurrentState(), nullptr);
    manager.Tick();
    manager.Tick();
    manager.ChangeState(&b);
    // This marker falls between the request and the tick, proving that ChangeState itself neither
    // exits a nor enters b.
    journal.push_back("requested");
    manager.Tick();
    EXPECT_EQ(journal, (std::vector<std::string>{"a.enter", "a.update", "a.update", "requested", "a.exit", "b.enter",
                                                  "b.update"}));
    EXPECT_EQ(manager.GetCurrentState(), &b);
    EXPECT_EQ(manager.GetPendingState(), nullptr);
}

TEST(GameStateManagerTest, LaterRequestBeforeTheTickReplacesTheEarlierOne) {
    std::vector<std::string> journal;
    RecordingState a("a", journal), b("b", journal);
    CGameStateManager manager;
    manager.ChangeState(&a);
    manager.ChangeState(&b);
    manager.Tick();
    // The replaced state leaves no trace at all: a is neither entered nor exited.
    EXPECT_EQ(journal, (std::vector<std::string>{"b.enter", "b.update"}));
}

TEST(GameStateManagerTest, ReleaseExitsTheCurrentStateOnce) {
    std::vector<std::string> journal;
    RecordingState a("a", journal);
    CGameStateManager manager;
    manager.Tick();  // nothing current: nothing runs
    manager.ChangeState(&a);
    manager.Tick();
    manager.Release();
    manager.Release();
    EXPECT_EQ(journal, (std::vector<std::string>{"a.enter", "a.update", "a.exit"}));
    EXPECT_EQ(manager.GetCurrentState(), nullptr);
}

// The observer is a lambda without captures, so it reaches the running test's journal through this
// pointer.
std::vector<std::string>* g_observed = nullptr;

TEST(GameStateManagerTest, TheTickObserverSeesEveryTickAfterTheStatesFrame) {
    std::vector<std::string> journal;
    g_observed = &journal;
    RecordingState a("a", journal);
    CGameStateManager manager;
    CGameStateManager::SetTickObserverForTesting([] { g_observed->push_back("observed"); });
    manager.Tick();  // no state yet: observed all the same
    manager.ChangeState(&a);
    manager.Tick();
    // The observer is set on the class, not on one manager, so it would outlast this test. The
    // tick after its removal adds "a.update" with no "observed" behind it.
    CGameStateManager::SetTickObserverForTesting(nullptr);
    manager.Tick();
    EXPECT_EQ(journal, (std::vector<std::string>{"observed", "a.enter", "a.update", "observed", "a.update"}));
    g_observed = nullptr;
}

}  // namespace
