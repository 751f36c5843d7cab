/*
 * Keeps pending news in a list and turns the oldest item into a filled window. AddNews queues an
 * item; Update, when the turn and the windows allow, has ShowNextNews take one off and pass it to
 * ShowNews. DescribeNews turns the kind and its keys into film, title and body, which ShowNews
 * puts into the window before it disables the music and suspends the globe. The class's
 * OnWindowClosed has to follow each shown item, because it ends the on-show state and undoes both.
 */
#include "Manager/Interface/NewsQueue.h"

#include <cstdio>

#include "Audio/MusicManager.h"
#include "Comun/Texto.h"
#include "Interface3D/ScrollBar3D.h"
#include "Interface3D/Text3D.h"
#include "Interface3D/VideoItem.h"
#include "Interface3D/Window3D.h"
#include "Manager/CampaignServices.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/Turn.h"
#include "Services/Log.h"

namespace {

CMANNewsQueue* g_news = nullptr;

// How the body is made: a plain text id, a sentence formatted with both nations' names, or the
// first name, a text and the second name joined in that order.
enum class Body { kText, kPair, kSurrender };

// The title and body are base ids. With byNation set, kind 0 and first key 2 give title 13572 + 6
// = 13578 and body 13579.
struct TNewsRow {
    const char* video;  // "%d" takes the first key
    int title;
    int body;
    bool byNation;  // the text ids step by 3 per nation
    Body composed = Body::kText;
    int pairText = -1;  // the sentence naming both nations
};

// The index is the news kind, so rows must keep their places: IsDiplomatic relies on 5 to 8 being
// the treaty rows, and kNuclearLaunch on row 25.
constexpr TNewsRow kRows[CMANNewsQueue::kKindCount] = {
    {"Defeat%d.bik", 13572, 13573, true},
    {"Victory%d.bik", 13593, 13594, true},
    {"EndOfWar.bik", 13614, 13615, false},
    {"CapitalConquest%d.bik", 13617, 13618, true},
    {"FactionConquest%d.bik", 13638, 13639, true},
    {"DPeace.bik", 13659, 13660, false, Body::kPair, 13661},
    {"DAlliance.bik", 13662, 13663, false, Body::kPair, 13664},
    {"DSurrender.bik", 13665, 13666, false, Body::kSurrender, 13667},
    {"DWar.bik", 13668, 13669, false, Body::kPair, 13670},
    {"NewGeneral%d.bik", 13671, 13672, false},
    {"NewHero%d.bik", 13674, 13675, false},
    {"DeathVorodans%d.bik", 13695, 13696, true},
    {"DeathGeneral%d.bik", 13716, 13717, false},
    {"DeathHero.bik", 13722, 13723, false},
    {"DeathSpy.bik", 13728, 13729, false},
    {"RAArmouredVehicles%d.bik", 13741, 13742, false},
    {"RACombatTechniques%d.bik", 13762, 13763, false},
    {"RSniperTechniques%d.bik", 13783, 13784, false},
    {"RLAntitankWeapons%d.bik", 13804, 13805, false},
    {"RParachutes%d.bik", 13825, 13826, false},
    {"RRockets.bik", 13846, 13847, false},
    {"RJetEngine%d.bik", 13849, 13850, false},
    {"RV1.bik", 13870, 13871, false},
    {"RV2.bik", 13873, 13874, false},
    {"RNuclearBomb.bik", 13876, 13877, false},
    {"LaunchNuclearBomb.bik", 13879, 13880, false},
    {"Rebellion.bik", 13882, 13883, false},
    {"Petroleum.bik", 13885, 13886, false},
    {"Money.bik", 13888, 13889, false},
};

constexpr int kNationNames = 13000;
constexpr int kNuclearLaunch = 25;

std::string TextOf(int id) {
    const char* text = CTexto::GetInstancePtr()->GetText(id);
    return text ? text : "";
}

bool IsDiplomatic(int kind) { return kind >= 5 && kind <= 8; }

}  // namespace

CMANNewsQueue* CMANNewsQueue::GetInstance() {
    if (!g_news) g_news = new CMANNewsQueue();
    return g_news;
}

bool CMANNewsQueue::IsCreated() { return g_news != nullptr; }

// A later GetInstance makes a new, empty queue; pending items are lost.
void CMANNewsQueue::ReleaseInstance() {
    delete g_news;
    g_news = nullptr;
}

bool CMANNewsQueue::DescribeNews(int kind, int firstKey, int secondKey, TNewsContent* content) {
    if (kind < 0 || kind >= kKindCount || !content) return false;
    const TNewsRow& row = kRows[kind];
    char video[64];
    // Rows without "%d" ignore the extra argument. Kind 3 with key 4 gives "CapitalConquest4.bik".
    std::snprintf(video, sizeof video, row.video, firstKey);
    content->video = video;
    const int step = row.byNation ? 3 * firstKey : 0;
    content->titleTextId = row.title + step;
    content->bodyTextId = row.body + step;
    // Cleared because the caller may reuse a content object that still holds a composed text.
    content->body.clear();
    if (row.composed == Body::kText) return true;
    const std::string first = TextOf(kNationNames + firstKey);
    const std::string second = TextOf(kNationNames + secondKey);
    if (row.composed == Body::kPair)
        content->body = CTexto::GetInstancePtr()->FormatText(row.pairText, {first.c_str(), second.c_str()}) + ". " +
                        TextOf(row.body);
    else
        content->body = first + " " + TextOf(row.pairText) + " " + second + ".  " + TextOf(row.body);
    // Tells ShowNews to take the composed body and not look up an id.
    content->bodyTextId = -1;
    return true;
}

void CMANNewsQueue::AddNews(std::int32_t kind, std::int32_t firstKey, std::int32_t secondKey) {
    if (kind == kNoNews) return;
    // The pair is ordered: a new item for (1, 4) removes those for (1, 4), whatever their kind,
    // but leaves (4, 1).
    if (IsDiplomatic(kind))
        m_items.remove_if([&](const TNewsItem& item) { return item.firstKey == firstKey && item.secondKey == secondKey; });
    else if (kind == kNuclearLaunch)
        m_items.remove_if([](const TNewsItem& item) { return item.kind == kNuclearLaunch; });
    // Kinds outside these two cases are appended without a check, so equal items can wait side by
    // side.
    m_items.push_back({kind, firstKey, secondKey});
}

void CMANNewsQueue::ShowNews(std::int32_t kind, std::int32_t firstKey, std::int32_t secondKey) {
    MANInterfaceManager* manager = MANInterfaceManager::GetInstancePtr();
    uInterface::Window3D* window = manager->GetWindow(kWindow);
    if (!window) {
        ZR_LOG(LOG_LEVEL_NORMAL, "CMANNewsQueue::ShowNews", "no window \"%s\" for the news of kind %d", kWindow, kind);
        return;
    }
    // The film's surface is made ready before PlayOnce is called on it further down.
    auto* video = dynamic_cast<uInterface::VideoItem*>(window->FindComponent("Video"));
    if (video) {
        video->LoadModel(kVideoModel);
        video->CreateRenderTarget();
    }
    m_kindOnShow = kind;
    TNewsContent content;
    if (!DescribeNews(kind, firstKey, secondKey, &content)) return;
    if (auto* box = dynamic_cast<uInterface::Text3D*>(window->FindComponent("textbox"))) {
        const std::string body = content.bodyTextId >= 0 ? TextOf(content.bodyTextId) : content.body;
        box->SetTextId(-1);
        box->SetText(body.c_str());
        box->RebuildText();
        // Climbs to the nearest enclosing scroll bar and gives it the text's height. This has to
        // follow RebuildText, so that the height is that of the new text.
        for (uInterface::Component* c = box->GetParent(); c; c = c->GetParent()) {
            if (auto* bar = dynamic_cast<uInterface::ScrollBar3D*>(c)) {
                bar->SetContentSize(box->GetLineHeight());
                break;
            }
        }
    }
    ZR_LOG(LOG_LEVEL_NORMAL, "CMANNewsQueue::ShowNews", "News of kind %d (%d, %d) shown with \"%s\"", kind, firstKey,
           secondKey, content.video.c_str());
    if (video) {
        video->PlayOnce(content.video.c_str());
        // The text stays up for the player to read; only the picture is missing.
        if (!video->IsPlaying())
            ZR_LOG(LOG_LEVEL_NORMAL, "CMANNewsQueue::ShowNews", "News film \"%s\" cannot be played: skipped",
                   content.video.c_str());
    }
    manager->VisualizeWindow(kWindow, false);
    // The title goes on once the window stands open, where its frame is placed.
    window->SetTitleText(content.titleTextId);
    m_onShow = true;
    // Called even when the film could not be played, so closing the window always has a matching
    // start to undo.
    OnVideoStarted();
}

bool CMANNewsQueue::ShowNextNews() {
    if (m_items.empty()) return false;
    // Copied, since a reference to the front would dangle after the pop.
    const TNewsItem item = m_items.front();
    // Taken off first: a failing show still uses up its item.
    m_items.pop_front();
    ShowNews(item.kind, item.firstKey, item.secondKey);
    return true;
}

void CMANNewsQueue::Update() {
    // An active window holds the queue back, so items are not opened over one another.
    if (!MANInterfaceManager::IsCreated() || MANInterfaceManager::GetInstancePtr()->HasActiveWindow()) return;
    const bool playerTurn = CMANTurn::IsCreated() && CMANTurn::GetInstance()->IsPlayerTurn();
    // The second condition lets the closing news through once the game is over, when it may not be
    // the player's turn.
    if (playerTurn || MANInterfaceManager::IsGameOver()) ShowNextNews();
}

// Must be paired with OnVideoClosed, or the music stays disabled and the globe suspended.
void CMANNewsQueue::OnVideoStarted() {
    if (CMusicManager* music = CMusicManager::GetInstancePtr()) music->Disable();
    CampaignServices::Session().SetGlobeSuspended(true);
}

void CMANNewsQueue::OnVideoClosed() {
    if (CMusicManager* music = CMusicManager::GetInstancePtr()) music->Enable();
    CampaignServices::Session().SetGlobeSuspended(false);
}
