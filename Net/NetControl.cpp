/*
 * Runs a network game through one active node. Init opens the log, loads the constants and has the
 * registered factory build the server or client node, which it then starts or connects. m_node
 * points at the active node, and the later calls pass through it. Poll proposals, votes and chats
 * are recorded first and sent only when the node's state allows. End writes the statistics, drops
 * the node and closes the log, so the next Init starts with a new one.
 */
#include "Net/NetControl.h"

#include "Comun/Texto.h"
#include "Config/Config.h"
#include "Net/MultiplayerConstants.h"
#include "Services/Log.h"

namespace {

// A function-local static is built on first use, so a role can register even during static
// initialisation. Until one does, the factory is empty and Create fails.
CNetControl::NodeFactory& Factory() {
    static CNetControl::NodeFactory factory;
    return factory;
}

// The recorded requests stay small however long a game runs.
template <class T>
void Record(std::vector<T>& list, T value) {
    constexpr std::size_t kKept = 64;
    // The 65th request drops the first, so the list holds the latest 64.
    if (list.size() >= kKept) list.erase(list.begin());
    list.push_back(std::move(value));
}

}  // namespace

// The process is ending: the owned nodes go and the log closes; a node attached from outside
// may already be gone, so it is not asked for its statistics.
CNetControl::~CNetControl() {
    if (m_server || m_client) m_node->LogStatistics();
    DeleteNodes();
    if (m_log.is_open()) m_log.close();
}

void CNetControl::SetNodeFactory(NodeFactory factory) { Factory() = std::move(factory); }

void CNetControl::OpenLog() {
    if (m_log.is_open()) return;
    // A failed earlier open leaves error bits on the stream; they are cleared before the next try.
    m_log.clear();
    m_log.open(kLogFile, std::ios::out | std::ios::trunc);
    if (!m_log.is_open() && !m_logFailReported) {
        m_logFailReported = true;
        ZR_LOG(LOG_LEVEL_WARNING, "CNetControl::Init", "Cannot open \"%s\": the multiplayer log is lost", kLogFile);
    }
}

void CNetControl::Log(const std::string& text) {
    if (!m_node || !m_log.is_open()) return;
    m_log << text << '\n';
    // Flushed line by line, so what was logged before a crash is not lost in the stream's buffer.
    m_log.flush();
}

bool CNetControl::Init(bool hosting, int kind, RTSInfoToLoadManager::T_BattleInfo_Type* setup) {
    OpenLog();
    {
        CMultiplayerConstantsLoader constants;
        constants.Load();
    }
    const C_Config* config = C_Config::GetInstancePtr();
    if (hosting) {
        if (!CreateServer()) return false;
        m_server->Init(kind);
        return m_server->Start(config->NET_NUM_PLAYERS, setup);
    }
    if (!CreateClient()) return false;
    m_client->Init(kind);
    // Only the exact word searches; anything else is an address.
    if (std::string(config->IP_HOST) == kAutoConnect) return m_client->AutoConnect();
    return m_client->Connect(config->IP_HOST);
}

// m_node is cleared last, so a node can still write to the log while its Release runs. A node
// attached from outside is detached here but not released.
void CNetControl::DeleteNodes() {
    if (m_server) m_server->Release();
    if (m_client) m_client->Release();
    m_server.reset();
    m_client.reset();
    m_node = nullptr;
}

bool CNetControl::Create(bool hosting) {
    // The old node goes first: if the factory then fails, no node is left, and IsConnected reports
    // true.
    DeleteNodes();
    std::unique_ptr<INetRoleNode> node = Factory() ? Factory()(hosting) : nullptr;
    if (!node) {
        ZR_LOG(LOG_LEVEL_ERROR, hosting ? "CNetControl::CreateServer" : "CNetControl::CreateClient",
               "No network %s can be made", hosting ? "server" : "client");
        return false;
    }
    node->UsePort(m_gamePort);
    m_node = node.get();
    (hosting ? m_server : m_client) = std::move(node);
    Log(hosting ? "Server Initialized." : "Client Initialized.");
    return true;
}

bool CNetControl::CreateServer() { return Create(true); }
bool CNetControl::CreateClient() { return Create(false); }

// Polls the owned nodes only; one attached with SetNetNode gets Update and Draw from this class,
// but no Control.
void CNetControl::Control() {
    ++m_polls;
    if (m_server) m_server->Control();
    if (m_client) m_client->Control();
}

void CNetControl::UpdateNode() {
    if (m_node) m_node->Update();
}

void CNetControl::Draw() {
    ++m_overlayDraws;
    if (m_node) m_node->Draw();
}

void CNetControl::End() {
    ++m_releases;
    if (m_node) m_node->LogStatistics();
    DeleteNodes();
    C_Config::GetInstancePtr()->NETCONNECT = false;
    if (m_log.is_open()) m_log.close();
}

void CNetControl::SetMapLoaded() {
    if (m_node) m_node->SetMapLoaded();
}

bool CNetControl::CreateNewPoll(int type) {
    Record(m_pollTypes, type);
    if (!m_node || m_node->HasOpenPoll()) return false;
    if (type < 1 || type > 4) return false;
    const int own = m_node->IsServer() ? 0 : m_node->GetOwnIndex();
    // The host is player 0 and opens the poll itself before announcing it; a client only sends its
    // proposal.
    if (m_node->IsServer()) {
        m_node->Poll().Open(type, 0, m_node->Now());
        m_node->AddNotice(CTexto::GetInstancePtr()->FormatText(20757, {m_node->GetPlayerName(0)}));
    }
    m_node->SendPollProposal(type, own);
    Log("Sending: CREATE_NEW_POLL  pollType " + std::to_string(type) + " idPlayer " + std::to_string(own));
    return true;
}

bool CNetControl::Vote(bool yes) {
    Record(m_votes, yes);
    if (!m_node || !m_node->HasOpenPoll()) return false;
    const int own = m_node->IsServer() ? 0 : m_node->GetOwnIndex();
    if (!m_node->Poll().CanVote(own)) return false;
    // The host counts its own vote here; a client's is only sent.
    if (m_node->IsServer()) m_node->Poll().CountVote(0, yes);
    m_node->SendPollVote(own, yes);
    Log("Sending: VOTE_POLL  idPlayer " + std::to_string(own) + " yes " + (yes ? "1" : "0"));
    return true;
}

bool CNetControl::SendChat(const char* text, int kind) {
    Record(m_chats, std::pair<std::string, int>(text ? text : "", kind));
    if (!m_node || !text || !*text) return false;
    m_node->SendChat(text, kind);
    return true;
}
