// A running network node (server or client). Least body until the protocol lands: its kind value,
// the names of the players it knows, whether a poll is open and the campaign turn countdown.
#pragma once

#include <string>
#include <vector>

class CNetNode {
public:
    explicit CNetNode(int kind) : m_kind(kind) {}
    // 1 for the node that runs the game's polls.
    int GetKind() const { return m_kind; }
    // Empty for a player the node does not know.
    const char* GetPlayerName(int player) const {
        return player >= 0 && static_cast<std::size_t>(player) < m_players.size() ? m_players[static_cast<std::size_t>(player)].c_str()
                                                                                : "";
    }
    void SetPlayerNames(std::vector<std::string> names) { m_players = std::move(names); }
    // The poll the players vote on, while one is open.
    bool HasOpenPoll() const { return m_pollOpen; }
    void SetOpenPoll(bool open) { m_pollOpen = open; }
    // The campaign turn countdown in seconds: -1 idle, -2 suspended by a poll, 0 or more running.
    int GetTurnCountdown() const { return m_countdown; }
    void SetTurnCountdown(int seconds) { m_countdown = seconds; }

private:
    int m_kind;
    std::vector<std::string> m_players;
    bool m_pollOpen = false;
    int m_countdown = -1;
};
