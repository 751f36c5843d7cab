// The chat lines a node shows and the poll its players vote on. Both count time in the peer's
// milliseconds, handed in by the node, so they are plain values a test can drive.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class BitStream;
struct NetPacket;

// Chat kinds: 0 a local notice (never sent), 1 the input box's "reopen with the last kind",
// 2 to all, 3 to the sender's allies or side, 4 + i privately to client-table entry i.
enum ENetChatKind { NET_CHAT_NOTICE = 0, NET_CHAT_REOPEN = 1, NET_CHAT_ALL = 2, NET_CHAT_TEAM = 3, NET_CHAT_PRIVATE = 4 };

struct TNetChatLine {
    std::string text;
    int kind = 0;
    std::uint32_t added = 0;
};

// One text of an overlay: position and letter size as fractions of the screen (x of the width,
// y and size of the height), colour as alpha, red, green, blue bytes.
struct TNetOverlayText {
    std::string text;
    float x = 0.0f;
    float y = 0.0f;
    float size = 0.0f;
    std::uint32_t colour = 0xFFFFFFFFu;
};

class CNetChatLines {
public:
    // Lines past the cut length become two; the oldest make room.
    void AddLine(const std::string& text, int kind, std::uint32_t now);
    // Removes the oldest line once it is older than its lifetime; at most one a call.
    void Expire(std::uint32_t now);
    // Newest first, each older line higher up.
    void Draw(std::uint32_t now, bool panelsFolded, std::vector<TNetOverlayText>& out) const;
    const std::deque<TNetChatLine>& GetLines() const { return m_lines; }
    void Clear() { m_lines.clear(); }

    // 255 while the line is young, fading to 0 over its last moments.
    static int Alpha(std::uint32_t added, std::uint32_t now);
    // Red, green and blue of a kind, as 0x00RRGGBB.
    static std::uint32_t KindColour(int kind);

private:
    std::deque<TNetChatLine> m_lines;
};

// Poll types: 1 suspend the campaign countdown, 2 resume it, 3 pause the battle, 4 resume it.
class CNetPoll {
public:
    static constexpr std::uint32_t kServerTimeoutMs = 30000;

    void Open(int type, int initiator, std::uint32_t now);
    bool IsOpen() const { return m_type != 0; }
    bool CanVote(int index) const;
    // Counted only from an index that may vote.
    bool CountVote(int index, bool yes);
    void Reset();

    int GetType() const { return m_type; }
    int GetInitiator() const { return m_initiator; }
    int GetYes() const { return m_yes; }
    int GetNo() const { return m_no; }
    std::uint32_t GetStart() const { return m_start; }
    const std::vector<int>& GetVoters() const { return m_voters; }

    // Yes votes that pass a poll among that many players: a strict majority.
    static int NeededVotes(int players) { return players / 2 + 1; }
    // The text id of a type's name, 0 for a type without one.
    static int TypeNameText(int type);

private:
    int m_type = 0;
    int m_initiator = -1;
    int m_yes = 0;
    int m_no = 0;
    std::vector<int> m_voters;
    std::uint32_t m_start = 0;
};

// Where the server sends one chat line: the client-table entries that get it and whether the
// server's own player (entry 0) sees it.
struct TNetChatRoute {
    std::vector<int> recipients;
    bool showLocally = false;
    bool dropped = false;
};

struct TNetChatSeat {
    int nation = -1;
    int side = 0;
    bool inUse = false;
};

// seats[0] is the server's own player. allied(a, b) tells whether two nations are allies in a
// campaign; a battle compares sides instead.
TNetChatRoute RouteChat(const std::vector<TNetChatSeat>& seats, int sender, int kind, bool campaign,
                        const std::function<bool(int, int)>& allied);

// The chat and poll messages: ID_CHAT (int kind, text of at most MAX_LENGHT_CHAT_LINE - 1
// characters), CREATE_NEW_POLL (int type, int initiator), VOTE_POLL (int voter, bool yes). A
// reader that runs past the packet's end returns false and the message is dropped whole.
BitStream NetChatMessage(int kind, const std::string& text);
BitStream NetPollProposalMessage(int type, int initiator);
BitStream NetPollVoteMessage(int voter, bool yes);
bool ReadNetChat(const NetPacket& packet, int& kind, std::string& text);
bool ReadNetPollProposal(const NetPacket& packet, int& type, int& initiator);
bool ReadNetPollVote(const NetPacket& packet, int& voter, bool& yes);
