/*
 * Holds the chat lines shown on screen, counts the votes of a poll, works out who receives a chat
 * line and codes the chat and poll messages. A received line is read by ReadNetChat, and RouteChat
 * turns its sender and kind into table entries to send to plus a flag for the server's own screen.
 * Lines put in with AddLine stay in order of arrival, which Expire and Draw rely on. Time is
 * passed in by the caller, and limits, colours and positions come from the multiplayer constants
 * at the moment of use.
 */
#include "Net/NetChat.h"

#include <algorithm>

#include "Net/MultiplayerConstants.h"
#include "Net/NetMessages.h"
#include "Platform/Net/StringCompressor.h"

namespace {

const TMultiplayerConstants& Values() { return CMultiplayerConstantsLoader::Constants(); }

std::uint32_t Rgb(int r, int g, int b) {
    return (static_cast<std::uint32_t>(r & 0xFF) << 16) | (static_cast<std::uint32_t>(g & 0xFF) << 8) |
           static_cast<std::uint32_t>(b & 0xFF);
}

}  // namespace

// Splits a long text once: with a cut of 60, 100 characters become lines of 60 and 40, and the
// second part keeps the whole rest. Both halves share kind and time, so they fade together.
void CNetChatLines::AddLine(const std::string& text, int kind, std::uint32_t now) {
    const TMultiplayerConstants& c = Values();
    // The floor of 2 lets the trimming loops end: a split text needs two places, and with a
    // smaller limit the loop would go on popping an empty deque.
    const std::size_t maxLines = static_cast<std::size_t>(std::max(c.MAX_NUM_LINES_RENDER, 2));
    const std::size_t cut = static_cast<std::size_t>(std::max(c.LENGHT_CUT_LINE, 1));
    if (text.size() > cut) {
        while (m_lines.size() + 2 > maxLines) m_lines.pop_front();
        m_lines.push_back({text.substr(0, cut), kind, now});
        m_lines.push_back({text.substr(cut), kind, now});
        return;
    }
    while (m_lines.size() + 1 > maxLines) m_lines.pop_front();
    m_lines.push_back({text, kind, now});
}

// Looking at the front is enough because lines are added in time order. The unsigned difference
// stays right when the millisecond clock wraps past zero.
void CNetChatLines::Expire(std::uint32_t now) {
    if (m_lines.empty()) return;
    const std::uint32_t stay = static_cast<std::uint32_t>(std::max(Values().MAX_TIME_STAY_LINE, 0));
    if (now - m_lines.front().added > stay) m_lines.pop_front();
}

// With a stay of 10000 and a fade of 2000, a line added at 5000 has 1000 ms left at 14000 and gets
// 255 * 1000 / 2000 = 127.
int CNetChatLines::Alpha(std::uint32_t added, std::uint32_t now) {
    const TMultiplayerConstants& c = Values();
    const long long remaining = static_cast<long long>(added) + c.MAX_TIME_STAY_LINE - static_cast<long long>(now);
    const long long fade = std::max(c.TIME_FADE_OUT_LINE, 1);
    if (remaining > fade) return 255;
    if (remaining < 0) return 0;
    return static_cast<int>(std::clamp<long long>(255 * remaining / fade, 0, 255));
}

std::uint32_t CNetChatLines::KindColour(int kind) {
    const TMultiplayerConstants& c = Values();
    if (kind == NET_CHAT_NOTICE) return Rgb(247, 203, 51);
    if (kind == NET_CHAT_ALL) return Rgb(c.SAY_ALL_COLOR_R, c.SAY_ALL_COLOR_G, c.SAY_ALL_COLOR_B);
    if (kind == NET_CHAT_TEAM) return Rgb(c.SAY_TEAM_COLOR_R, c.SAY_TEAM_COLOR_G, c.SAY_TEAM_COLOR_B);
    // Kinds 4 to 10, which are table entries 0 to 6; a kind that matches no case here is drawn
    // white.
    if (kind >= NET_CHAT_PRIVATE && kind <= NET_CHAT_PRIVATE + 6)
        return Rgb(c.SAY_WHISP_COLOR_R, c.SAY_WHISP_COLOR_G, c.SAY_WHISP_COLOR_B);
    return Rgb(255, 255, 255);
}

void CNetChatLines::Draw(std::uint32_t now, bool panelsFolded, std::vector<TNetOverlayText>& out) const {
    const TMultiplayerConstants& c = Values();
    float y = panelsFolded ? c.POS_Y_RENDER_TEXT_PANEL_DOWN : c.POS_Y_RENDER_TEXT;
    for (auto it = m_lines.rbegin(); it != m_lines.rend(); ++it) {
        const std::uint32_t alpha = static_cast<std::uint32_t>(Alpha(it->added, now));
        // KindColour leaves the top byte zero, so the alpha can simply be or-ed in.
        out.push_back({it->text, c.POS_X_RENDER_TEXT, y, c.SIZE_LETTER_TEXT, (alpha << 24) | KindColour(it->kind)});
        y -= c.DISTANCE_BETWEEN_TEXT_LINES;
    }
}

// The initiator counts as the first yes and as a voter, so a later vote from it is refused.
// Opening replaces a poll that is still running.
void CNetPoll::Open(int type, int initiator, std::uint32_t now) {
    m_type = type;
    m_initiator = initiator;
    m_yes = 1;
    m_no = 0;
    m_voters.assign(1, initiator);
    m_start = now;
}

bool CNetPoll::CanVote(int index) const {
    return IsOpen() && std::find(m_voters.begin(), m_voters.end(), index) == m_voters.end();
}

bool CNetPoll::CountVote(int index, bool yes) {
    if (!CanVote(index)) return false;
    ++(yes ? m_yes : m_no);
    m_voters.push_back(index);
    return true;
}

// The vote counts and the start time keep their values until the next Open, while the type, the
// initiator and the voters are gone at once.
void CNetPoll::Reset() {
    m_type = 0;
    m_initiator = -1;
    m_voters.clear();
}

int CNetPoll::TypeNameText(int type) {
    switch (type) {
    case 1: return 20753;
    case 2: return 20754;
    case 3: return 20770;
    case 4: return 20771;
    default: return 0;
    }
}

TNetChatRoute RouteChat(const std::vector<TNetChatSeat>& seats, int sender, int kind, bool campaign,
                        const std::function<bool(int, int)>& allied) {
    TNetChatRoute route;
    const int count = static_cast<int>(seats.size());
    if (sender < 0 || sender >= count || kind < NET_CHAT_ALL) {
        route.dropped = true;
        return route;
    }
    const TNetChatSeat& from = seats[static_cast<std::size_t>(sender)];
    // Starts at 1 because entry 0 is the server's own player, who is reached through showLocally
    // and not by a packet.
    auto each = [&](auto&& wanted) {
        for (int i = 1; i < count; ++i)
            if (seats[static_cast<std::size_t>(i)].inUse && wanted(seats[static_cast<std::size_t>(i)])) route.recipients.push_back(i);
    };
    if (kind >= NET_CHAT_PRIVATE) {
        const int addressee = kind - NET_CHAT_PRIVATE;
        // A private line to a seat the table does not hold has nobody to reach.
        if (addressee >= count || !seats[static_cast<std::size_t>(addressee)].inUse) {
            route.dropped = true;
            return route;
        }
    }
    if (from.nation == -1) {
        // Onlookers talk among themselves only, whatever the kind.
        each([](const TNetChatSeat& s) { return s.nation == -1; });
        route.showLocally = seats[0].nation == -1;
        return route;
    }
    if (kind == NET_CHAT_ALL) {
        each([](const TNetChatSeat&) { return true; });
        route.showLocally = true;
        return route;
    }
    if (kind == NET_CHAT_TEAM) {
        // In a campaign an onlooker is nobody's ally, and without an allied function there are no
        // friends at all.
        auto friendOf = [&](const TNetChatSeat& s) {
            return campaign ? (s.nation != -1 && allied && allied(from.nation, s.nation)) : s.side == from.side;
        };
        each(friendOf);
        route.showLocally = friendOf(seats[0]);
        return route;
    }
    // Kind 7 is entry 3: from sender 2 it goes to 3 and back to 2, from sender 0 it goes to 3 and
    // shows locally, and from sender 3 it goes to 3 once.
    const int addressee = kind - NET_CHAT_PRIVATE;
    if (addressee == 0)
        route.showLocally = true;
    else
        route.recipients.push_back(addressee);
    // The sender sees its own line once: echoed to a client, shown on the server.
    if (sender == 0)
        route.showLocally = true;
    else if (sender != addressee)
        route.recipients.push_back(sender);
    return route;
}

namespace {

std::uint32_t ChatLimit() { return static_cast<std::uint32_t>(std::max(Values().MAX_LENGHT_CHAT_LINE, 2)); }

}  // namespace

BitStream NetChatMessage(int kind, const std::string& text) {
    BitStream out = NetMessageBegin(ID_CHAT);
    out.WriteInt(kind);
    StringCompressor::EncodeString(text, ChatLimit(), out);
    return out;
}

BitStream NetPollProposalMessage(int type, int initiator) {
    BitStream out = NetMessageBegin(CREATE_NEW_POLL);
    out.WriteInt(type);
    out.WriteInt(initiator);
    return out;
}

BitStream NetPollVoteMessage(int voter, bool yes) {
    BitStream out = NetMessageBegin(VOTE_POLL);
    out.WriteInt(voter);
    out.WriteBool(yes);
    return out;
}

// The results are written after the whole message has been read, so a false return leaves the
// caller's variables as they were.
bool ReadNetChat(const NetPacket& packet, int& kind, std::string& text) {
    BitStream in = NetPacketReader(packet);
    std::int32_t k = 0;
    std::string t;
    in.ReadInt(k);
    if (in.ReadFailed() || !StringCompressor::DecodeString(t, ChatLimit(), in) || in.ReadFailed()) return false;
    kind = k;
    text = std::move(t);
    return true;
}

bool ReadNetPollProposal(const NetPacket& packet, int& type, int& initiator) {
    BitStream in = NetPacketReader(packet);
    std::int32_t a = 0, b = 0;
    in.ReadInt(a);
    in.ReadInt(b);
    if (in.ReadFailed()) return false;
    type = a;
    initiator = b;
    return true;
}

// The voter is whatever number the packet carries; no range is checked here.
bool ReadNetPollVote(const NetPacket& packet, int& voter, bool& yes) {
    BitStream in = NetPacketReader(packet);
    std::int32_t a = 0;
    bool b = false;
    in.ReadInt(a);
    in.ReadBool(b);
    if (in.ReadFailed()) return false;
    voter = a;
    yes = b;
    return true;
}
