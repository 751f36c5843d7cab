// The campaign debug keys' polls over the network control: a node exists while a network game
// runs; the poll state the keys test is the node's campaign turn countdown (-2 while a poll has
// suspended it); proposals and votes go to the network control.
#pragma once

#include "Manager/Scene/DebugSettings.h"

class CNetControl;

class CNetDebugPolls final : public IMANDebugPolls {
public:
    // The network control to use; null: the process's one, taken at each call.
    explicit CNetDebugPolls(CNetControl* control = nullptr) : m_control(control) {}

    bool HasNode() const override;
    bool HasOpenPoll() const override;
    int GetPollState() const override;
    bool CreateNewPoll(int type) override;
    bool Vote(bool yes) override;

private:
    CNetControl& Control() const;

    CNetControl* m_control;
};
