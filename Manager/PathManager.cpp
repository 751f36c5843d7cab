/*
 * Finds routes over the globe's graph of neighbouring territories and hands them out as pooled
 * waypoint lists. A search clears the shared route, checks its arguments, then runs either a flat
 * breadth-first walk or a heap search over a node table that remembers the way taken. Both put
 * their questions about neighbours, owners and armies to an IPathWorld, which is the running
 * campaign unless another was set. The result stays in m_search.route, with m_lastFound telling a
 * failure from an empty route, until the next search replaces it. NewPath must therefore copy it
 * out first, and two searches on one manager must not overlap.
 */
#include "Manager/PathManager.h"

#include <algorithm>
#include <new>

#include "Manager/MANArmy.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Services/Log.h"

namespace AI {

namespace {

constexpr const char* kReleaseName = "AI::PathStorage<int>::Release";
constexpr const char* kInitName = "AI::PathStorage<int>::Init";
// Compared with what GetRelationState returns when an air army's goal offers no landing.
constexpr int kRelationWar = 3;
constexpr int kRelationPeace = 1;
constexpr int kRelationTruce = 2;

}  // namespace

// --- the pool

template <class T>
PathStorage<T>::~PathStorage() {
    // Does nothing if Release already ran, since the path list is then empty.
    Release();
}

// Adds to the pool and replaces nothing. m_paths holds the pointers that Release deletes, while
// the free list threads through the same objects by their link. If an allocation returns null the
// pool just stays smaller, and Take makes further paths on demand.
template <class T>
void PathStorage<T>::Init(int count, int capacity) {
    ZR_LOG(LOG_LEVEL_NORMAL, kInitName, "Initializing PathStorage with %d paths of %d waypoints", count, capacity);
    m_paths.reserve(m_paths.size() + static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        auto* path = new (std::nothrow) Path<T>();
        if (!path) break;
        path->waypoints.reserve(static_cast<std::size_t>(std::max(capacity, 0)));
        // Pushed at the head, so the path made last is the first one Take hands out.
        path->link = m_freeHead;
        m_freeHead = path;
        m_paths.push_back(path);
    }
    ZR_LOG(LOG_LEVEL_NORMAL, kInitName, "PathStorage correctly initialized");
}

// Walks the whole free list, so the cost grows with the number of free paths.
template <class T>
int PathStorage<T>::GetFreeCount() const {
    int count = 0;
    for (const Path<T>* path = m_freeHead; path; path = path->link) ++count;
    return count;
}

// Deletes handed-out paths along with the free ones, so a pointer obtained from Take is dead
// afterwards. With 10 paths in the pool and 7 on the free list, the warning reports 3.
template <class T>
void PathStorage<T>::Release() {
    if (m_paths.empty()) return;
    ZR_LOG(LOG_LEVEL_NORMAL, kReleaseName, "Finalizing PathStorage");
    const int free = GetFreeCount();
    const int all = GetPathCount();
    if (free != all)
        ZR_LOG(LOG_LEVEL_NORMAL, kReleaseName, "PathStorage warning: %d path(s) has/have not been released", all - free);
    for (Path<T>* path : m_paths) delete path;
    m_paths.clear();
    m_freeHead = nullptr;
    ZR_LOG(LOG_LEVEL_NORMAL, kReleaseName, "PathStorage correctly finalized");
}

// Pops the free list, or makes a new path when that is empty, so the pool grows past its initial
// size. Returns null only if that allocation fails.
template <class T>
Path<T>* PathStorage<T>::Take(int capacity) {
    Path<T>* path = m_freeHead;
    if (path) {
        m_freeHead = path->link;
    } else {
        path = new (std::nothrow) Path<T>();
        if (!path) return nullptr;
        path->waypoints.reserve(static_cast<std::size_t>(std::max(capacity, 0)));
        // Listed here too, so that Release deletes a path made on demand.
        m_paths.push_back(path);
    }
    // The earlier route and its storage go.
    std::vector<T>().swap(path->waypoints);
    path->MarkHandedOut();
    return path;
}

// Puts a path back at the head of the free list; its waypoints stay until Take hands it out again.
// The path must come from this pool, which is not checked here.
template <class T>
void PathStorage<T>::GiveBack(Path<T>* path) {
    // Linking a path that is already free would put it in the list twice and later give it to two
    // holders.
    if (!path || !path->IsHandedOut()) return;
    path->link = m_freeHead;
    m_freeHead = path;
}

// The member templates are defined in this source file, so other files can link only against the
// element types instantiated here. A pool of another type needs its own line.
template class PathStorage<int>;

// --- search storage

SearchStorage::SearchStorage() : nodes(static_cast<std::size_t>(kInitialNodes)) {
    // These two are only reserved, while nodes is given real elements, because AddNode writes into
    // it by index.
    open.reserve(static_cast<std::size_t>(kInitialNodes));
    territIndex.reserve(static_cast<std::size_t>(kInitialNodes));
}

SearchStorage::~SearchStorage() {
    std::vector<std::int32_t>().swap(route);
    std::vector<std::int32_t>().swap(territIndex);
    std::vector<std::int32_t>().swap(open);
    std::vector<SearchNode>().swap(nodes);
}

// Takes the next unused slot and returns its index. nodesInUse is the real length of the table, so
// a new search reuses the storage by setting it back to 0. The estimate is 0 and total equals
// cost, which makes the heap order depend on cost alone.
std::int32_t SearchStorage::AddNode(int territ, int parent, int cost, int steps, C_MANTerritory* territory,
                                    CMANFaction* faction) {
    // The added 1 lets even an empty table grow: 0, 1, 3, 7. Growing may move the nodes, so no
    // reference to a node may be held across this call.
    if (nodesInUse >= static_cast<std::int32_t>(nodes.size())) nodes.resize(nodes.size() * 2 + 1);
    const std::int32_t index = nodesInUse++;
    SearchNode& node = nodes[static_cast<std::size_t>(index)];
    node.cost = cost;
    node.estimate = 0;
    node.total = cost;
    node.steps = steps;
    // A negative parent marks the start, which becomes its own parent. The walks back along a
    // route stop at that sign.
    node.parent = parent < 0 ? index : parent;
    node.territId = territ;
    node.territory = territory;
    node.faction = faction;
    return index;
}

// --- the campaign's own world view

namespace {

// The faction's own record about the owner: the right-of-passage flag (treaty kind 13).
bool RightOfPassageOf(const CMANFaction& faction, int nation) { return faction.GetAgreementFlag(nation, 1); }

// Answers from the live campaign objects on every call and stores nothing itself. Where Territ
// yields null the answers are neutral: no neighbours, owner -1, not sea, no landing.
class CCampaignPathWorld final : public IPathWorld {
public:
    int GetTerritoryLimit() const override { return CMANGlobeTerritories::kSlotCount; }
    int GetNumNeighbours(int territ) const override {
        const C_MANTerritory* t = Territ(territ);
        return t ? t->GetNumNeighbours() : 0;
    }
    int GetNeighbour(int territ, int index) const override {
        const C_MANTerritory* t = Territ(territ);
        return t ? t->GetNeighbour(index) : -1;
    }
    // Lends the territory's own neighbour array without copying it. A territory without data still
    // returns true, with a null list and count 0; false would tell the lean walk to ask for the
    // neighbours one by one.
    bool GetNeighbourList(int territ, const std::int32_t*& list, int& count) const override {
        const C_MANTerritory* t = Territ(territ);
        const TF_MANTerritory* data = t ? t->GetData() : nullptr;
        list = data ? data->neighbours.get() : nullptr;
        count = list ? data->numNeighbours : 0;
        return true;
    }
    bool IsSea(int territ) const override {
        const C_MANTerritory* t = Territ(territ);
        return t && t->IsSeaTerritory();
    }
    int GetOwner(int territ) const override {
        const C_MANTerritory* t = Territ(territ);
        return t ? t->GetOwner() : -1;
    }
    bool IsSelfOrAlly(int nation, int owner) const override {
        return nation == owner || CMANFactionManager::GetInstancePtr()->HasFactionStatus0(nation, owner);
    }
    bool HasRightOfPassage(int nation, int owner) const override {
        // The nation's own relation record about the owner.
        const CMANFaction* faction = CMANFactionManager::GetInstancePtr()->GetFaction(nation);
        // A negative owner means there is nobody to hold a record about, so it is refused before
        // the lookup.
        return faction && owner >= 0 && RightOfPassageOf(*faction, owner);
    }
    int GetRelationState(int nation, int owner) const override {
        const CMANFaction* faction = CMANFactionManager::GetInstancePtr()->GetFaction(nation);
        return faction ? faction->GetRelationState(owner) : CMANFaction::kNoRelation;
    }
    // Any one of the four ties with the owner is enough. The last two are read from the nation's
    // own faction, so they fail if it has none.
    bool HeroMayEnter(int nation, int owner) const override {
        const CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        if (factions->HasFactionStatus0(nation, owner) || factions->CheckTreatyWith(nation, owner)) return true;
        const CMANFaction* faction = factions->GetFaction(nation);
        return faction && (faction->HasTreatyOfKind16With(owner) || faction->HasTreatyOfKind15With(owner));
    }
    // The territory holds weak references, so an army that no longer exists locks to null and is
    // passed over. Spies do not count, and a missing territory or faction reads as no enemy.
    bool HasEnemyNonSpyArmy(int territ, int nation) const override {
        const C_MANTerritory* t = Territ(territ);
        if (!t) return false;
        const CMANFaction* faction = CMANFactionManager::GetInstancePtr()->GetFaction(nation);
        if (!faction) return false;
        for (const auto& entry : t->GetUnits()) {
            const auto army = entry.lock();
            if (army && !army->IsSpy() && faction->IsFactionStatus3With(army->GetNation())) return true;
        }
        return false;
    }
    bool CanLandAirUnits(int territ, int nation) const override {
        const C_MANTerritory* t = Territ(territ);
        return t && t->CanLandAirUnits(nation);
    }
    bool HasTroopshipOfNation(int territ, int nation) const override {
        const C_MANTerritory* t = Territ(territ);
        return t && t->HasTroopship(nation);
    }
    C_MANTerritory* GetTerritory(int territ) const override { return Territ(territ); }
    CMANFaction* GetFaction(int nation) const override {
        return CMANFactionManager::GetInstancePtr()->GetFaction(nation);
    }

private:
    // Tests that the globe exists before touching its singleton, so questions asked too early get
    // null here.
    static C_MANTerritory* Territ(int id) {
        if (!CMANGlobeTerritories::IsCreated()) return nullptr;
        return CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id);
    }
};

}  // namespace

// Built on the first call and kept until the program ends. Having no state, the one object can
// serve every manager.
const IPathWorld& CampaignPathWorld() {
    static const CCampaignPathWorld world;
    return world;
}

// --- the manager

MANPathManager::MANPathManager() = default;

MANPathManager::~MANPathManager() { m_pool.Release(); }

// A world set in m_world replaces the campaign's, so the searches run on anything that implements
// IPathWorld.
const IPathWorld& MANPathManager::GetWorld() const { return m_world ? *m_world : CampaignPathWorld(); }

void MANPathManager::Init() {
    // The campaign AI constants; the defaults stand in while that table has no rows for them.
    Init(kDefaultPathNumber, kDefaultPathCapacity);
}

// Asking for 50 paths while the pool holds 30 adds 20; while it holds 60 it adds none. The new
// capacity still applies to paths made later. Negative arguments count as 0.
void MANPathManager::Init(int pathNumber, int pathCapacity) {
    m_pathCapacity = std::max(pathCapacity, 0);
    // Topped up to the number asked for: a pool that survived an earlier campaign is not grown.
    m_pool.Init(std::max(pathNumber - m_pool.GetPathCount(), 0), m_pathCapacity);
}

// Paths handed out by NewPath die here as well, so their holders must have dropped them.
void MANPathManager::Release() {
    m_pool.Release();
    ReleaseSearch();
}

// Frees the heap and the territory index but keeps the node table's storage, the last route and
// m_lastFound.
void MANPathManager::ReleaseSearch() {
    m_search.nodesInUse = 0;
    std::vector<std::int32_t>().swap(m_search.open);
    std::vector<std::int32_t>().swap(m_search.territIndex);
}

// Copies the last route into a pool path, which goes back to the pool and must not be deleted by
// the caller. The waypoints leave out the start and end with the goal; an empty path means that
// start and goal were the same. Null means a failed search or a failed allocation.
Path<int>* MANPathManager::NewPath() {
    // After a failed search the route is empty, which would read as "already there".
    if (!m_lastFound) return nullptr;
    Path<int>* path = m_pool.Take(m_pathCapacity);
    if (!path) return nullptr;
    path->waypoints.assign(m_search.route.begin(), m_search.route.end());
    return path;
}

PathFlags MANPathManager::FlagsOfArmy(const CMANArmy& army) {
    PathFlags flags;
    flags.bomber = army.IsBombArmy();
    // Keeps the two flags apart. MayFollow tests air before bomber, so a bomb army carrying both
    // would be judged by the landing rules.
    flags.air = army.IsAirArmy() && !army.IsBombArmy();
    flags.naval = army.IsNavalArmy();
    flags.spy = army.IsSpy();
    flags.hero = army.IsVorodan();
    return flags;
}

bool MANPathManager::CalculateArmyPath(const CMANArmy& army, int goal, int range) {
    return CalculatePath(army.GetTerritId(), goal, army.GetNation(), FlagsOfArmy(army), range);
}

// With no flags and range 1, the territories in between must be the nation's own, allied or open
// by right of passage, while the goal may belong to anyone. This is a full search, so it replaces
// the route that NewPath would copy.
bool MANPathManager::CanReach(int start, int goal, int nation) { return CalculatePath(start, goal, nation, PathFlags{}, 1); }

bool MANPathManager::CalculatePath(int start, int goal, int nation, bool bomber, bool air, bool naval, bool spy,
                                   bool hero, int range) {
    return CalculatePath(start, goal, nation, PathFlags{bomber, air, naval, spy, hero}, range);
}

// For a way 5, 8, 9 with the node of 9, range 2 gives 9, 8 and range 3 gives 9, 8, 5.
void MANPathManager::CollectRouteBack(int node, int range, std::vector<std::int32_t>& out) const {
    // From the territory being left back to the start, nearest first, the start included: an air
    // army setting out from a landing place counts its range from there, and a crossing from land
    // has that land behind it. Empty while the start itself is left.
    out.clear();
    const auto& nodes = m_search.nodes;
    if (nodes[static_cast<std::size_t>(node)].parent == node) return;
    while (static_cast<int>(out.size()) < range) {
        const SearchNode& at = nodes[static_cast<std::size_t>(node)];
        out.push_back(at.territId);
        // The start is its own parent, so without this stop it would be added again and again
        // until range was reached.
        if (at.parent == node) break;
        node = at.parent;
    }
}

// Decides whether the army at leftNode may step to next; that the two are neighbours is for the
// caller to ensure. The first flag that matches sets the rule. CalculatePathLean repeats the rules
// for range 1 and below in its mayEnter and bomberLimit, so a change here must be made there too.
bool MANPathManager::MayFollow(const IPathWorld& world, int leftNode, int next, int goal, int nation,
                               const PathFlags& flags, int range) const {
    auto mayStand = [&](int territ) {
        const int who = world.GetOwner(territ);
        return world.IsSelfOrAlly(nation, who) || world.HasRightOfPassage(nation, who);
    };
    if (range <= 1) {
        if (flags.naval) return world.IsSea(next) && (next == goal || !world.HasEnemyNonSpyArmy(next, nation));
        if (flags.spy) return !world.IsSea(next);
        if (flags.hero) return !world.IsSea(next) && world.HeroMayEnter(nation, world.GetOwner(next));
        // The start has 0 steps, so a bomber may leave the start and the territory after it, and
        // gets at most two steps away.
        if (flags.bomber && m_search.nodes[static_cast<std::size_t>(leftNode)].steps >= 2) return false;
        return next == goal || mayStand(next);
    }
    if (!flags.air && !flags.bomber) return true;
    const bool sea = world.IsSea(next);
    const int owner = world.GetOwner(next);
    // m_back is a shared scratch list, overwritten by each call that gets this far.
    CollectRouteBack(leftNode, range, m_back);
    if (flags.air) {
        auto landing = [&](int territ) {
            return (world.IsSea(territ) || mayStand(territ)) && world.CanLandAirUnits(territ, nation);
        };
        // The goal needs no landing point if it is land at war with the nation, or at peace or
        // truce with it but without right of passage. A sea goal without a landing is refused.
        if (next == goal) {
            if (landing(next)) return true;
            if (sea) return false;
            const int relation = world.GetRelationState(nation, owner);
            if (relation == kRelationWar) return true;
            return (relation == kRelationPeace || relation == kRelationTruce) && !world.HasRightOfPassage(nation, owner);
        }
        // Finds the nearest landing point behind the army. With range 3 and the way A, B, C where
        // only A allows landing, leaving C finds A at i = 2, and 2 + 1 == 3 forces a landing on
        // the next territory. Had B allowed it, the army could fly on.
        for (std::size_t i = 0; i < m_back.size(); ++i) {
            if (!landing(m_back[i])) continue;
            // The last landing point is as far back as the range reaches: land now.
            if (static_cast<int>(i) + 1 == range) return landing(next);
            break;
        }
        return true;
    }
    // Bomber.
    auto support = [&](int territ) { return !world.IsSea(territ) || world.HasTroopshipOfNation(territ, nation); };
    // At least one of the last range territories must be land or hold a troopship of the nation,
    // which limits how far a bomber crosses open sea. The emptiness test is needed because none_of
    // is true for an empty list, and that would forbid leaving the start.
    if (!m_back.empty() && std::none_of(m_back.begin(), m_back.end(), support)) return false;
    if (next != goal) return true;
    // Foreign land is a valid goal at this point. Own or allied land, and sea, can be the goal
    // only directly from the start, where m_back is empty, and sea also needs a troopship there.
    if (!sea && !world.IsSelfOrAlly(nation, owner)) return true;
    return m_back.empty() && (!sea || world.HasTroopshipOfNation(next, nation));
}

namespace {

// The lean walk's queue entries: the steps above kTerritBits, the territory below.
constexpr int kTerritBits = 16;
// Steps 3 and territory 20 pack into 3 * 65536 + 20 = 196628; the mask gives back 20 and the shift
// gives back 3.
constexpr std::uint32_t kTerritMask = (1u << kTerritBits) - 1;

// True means the search must not run. Ids go from 1 to limit - 1, and the searches index their
// arrays with them unchecked, so this has to come first.
bool RefuseSearch(int start, int goal, int nation, int limit) {
    if (start < 1 || start >= limit || goal < 1 || goal >= limit || nation < 0 || nation >= CMANFaction::kNationCount) {
        ZR_LOG(LOG_LEVEL_ERROR, "AI::MANPathManager::CalculatePath", "Busqueda de ruta incorrecta: %d -> %d, nacion %d",
               start, goal, nation);
        return true;
    }
    return false;
}

}  // namespace

// The route and m_lastFound are reset before the arguments are checked, so a refused search cannot
// leave an earlier route for NewPath. A start equal to the goal counts as found, with an empty
// route.
bool MANPathManager::CalculatePath(int start, int goal, int nation, const PathFlags& flags, int range) {
    const IPathWorld& world = GetWorld();
    const int limit = world.GetTerritoryLimit();
    m_search.route.clear();
    m_lastFound = false;
    if (RefuseSearch(start, goal, nation, limit)) return false;
    if (start == goal) return m_lastFound = true;
    // Air and bomber ranges above 1 look back along the way taken, which only the node table keeps.
    if ((range > 1 && (flags.air || flags.bomber)) || limit > static_cast<int>(kTerritMask))
        m_lastFound = SearchWithNodes(world, limit, start, goal, nation, flags, range);
    else
        m_lastFound = CalculatePathLean(world, limit, start, goal, nation, flags, range);
    return m_lastFound;
}

// Uses the node table whatever the flags and range. Where CalculatePath would take the lean walk,
// both find routes of the same length, but ties may be settled through different territories.
bool MANPathManager::CalculatePathGeneral(int start, int goal, int nation, const PathFlags& flags, int range) {
    const IPathWorld& world = GetWorld();
    const int limit = world.GetTerritoryLimit();
    m_search.route.clear();
    m_lastFound = false;
    if (RefuseSearch(start, goal, nation, limit)) return false;
    if (start == goal) return m_lastFound = true;
    m_lastFound = SearchWithNodes(world, limit, start, goal, nation, flags, range);
    return m_lastFound;
}

// Replays a given route through MayFollow, the rule the node search uses. The route must leave out
// the start and end with the goal. The node table is overwritten, but m_search.route and
// m_lastFound are not, so the last search's result can still be fetched.
bool MANPathManager::IsRouteAllowed(int start, int goal, int nation, const PathFlags& flags, int range,
                                    const std::vector<std::int32_t>& route) {
    const IPathWorld& world = GetWorld();
    const int limit = world.GetTerritoryLimit();
    if (start < 1 || start >= limit || goal < 1 || goal >= limit || nation < 0 || nation >= CMANFaction::kNationCount)
        return false;
    if (route.empty()) return start == goal;
    if (route.back() != goal) return false;
    auto& s = m_search;
    s.nodesInUse = 0;
    CMANFaction* faction = world.GetFaction(nation);
    // The nodes of the way so far, each the parent of the next, as the search would have left them.
    auto addNode = [&](int territ, int parent, int steps) {
        return s.AddNode(territ, parent, steps, steps, world.GetTerritory(territ), faction);
    };
    int here = start;
    int node = addNode(start, -1, 0);
    for (std::size_t i = 0; i < route.size(); ++i) {
        const int next = route[i];
        if (next < 1 || next >= limit) return false;
        // MayFollow does not test adjacency, so a jump between distant territories has to be
        // caught here.
        bool neighbour = false;
        for (int n = 0, count = world.GetNumNeighbours(here); n < count && !neighbour; ++n)
            neighbour = world.GetNeighbour(here, n) == next;
        if (!neighbour || !MayFollow(world, node, next, goal, nation, flags, range)) return false;
        node = addNode(next, node, static_cast<int>(i) + 1);
        here = next;
    }
    return true;
}

// Breadth-first walk on arrays indexed by territory. It appends to m_search.route, which the
// caller must have emptied, and leaves it untouched when the goal is not reached.
bool MANPathManager::CalculatePathLean(const IPathWorld& world, int limit, int start, int goal, int nation,
                                       const PathFlags& flags, int range) {
    LeanSearch& s = m_lean;
    const std::size_t size = static_cast<std::size_t>(limit);
    // The arrays only grow. New entries are 0, which matches no search, since search numbers in
    // use start at 1.
    if (s.reached.size() < size) {
        s.reached.resize(size, 0);
        s.parent.resize(size, 0);
        s.tested.resize(size, 0);
        s.mayEnter.resize(size, 0);
    }
    if (++s.search == 0) {
        // The stamps wrapped: clear them once so no old entry passes for new.
        std::fill(s.reached.begin(), s.reached.end(), 0u);
        std::fill(s.tested.begin(), s.tested.end(), 0u);
        std::fill(std::begin(s.ownerTested), std::end(s.ownerTested), 0u);
        s.search = 1;
    }
    // An entry is valid only if it carries this number, which saves clearing the arrays before
    // each search.
    const std::uint32_t stamp = s.search;

    // Whether a territory may follow depends here on the territory alone (and the bomber's steps,
    // tested per territory left), so each territory is asked once per search.
    const bool anything = range > 1;  // neither air nor bomber: the range lets every territory follow
    // The same precedence as in MayFollow: the naval, spy and hero rules come before the bomber's.
    const bool bomberLimit = range <= 1 && flags.bomber && !flags.naval && !flags.spy && !flags.hero;
    auto mayStand = [&](int owner) {
        // Shifted by one so that owner -1 gets slot 0. The 64 slots cover owners -1 to 62; any
        // other owner is asked about each time.
        const int slot = owner + 1;
        if (slot < 0 || slot >= 64) return world.IsSelfOrAlly(nation, owner) || world.HasRightOfPassage(nation, owner);
        if (s.ownerTested[slot] != stamp) {
            s.ownerTested[slot] = stamp;
            s.ownerMayStand[slot] = world.IsSelfOrAlly(nation, owner) || world.HasRightOfPassage(nation, owner);
        }
        return s.ownerMayStand[slot] != 0;
    };
    auto mayEnter = [&](int next) {
        const std::size_t at = static_cast<std::size_t>(next);
        if (s.tested[at] == stamp) return s.mayEnter[at] != 0;
        bool may;
        if (anything) {
            may = true;
        } else if (flags.naval) {
            may = world.IsSea(next) && (next == goal || !world.HasEnemyNonSpyArmy(next, nation));
        } else if (flags.spy) {
            may = !world.IsSea(next);
        } else if (flags.hero) {
            may = !world.IsSea(next) && world.HeroMayEnter(nation, world.GetOwner(next));
        } else {
            may = next == goal || mayStand(world.GetOwner(next));
        }
        // A refusal is remembered as well, so a closed territory bordering many others is still
        // tested once.
        s.tested[at] = stamp;
        s.mayEnter[at] = may ? 1 : 0;
        return may;
    };
    // If the goal 7 has parent 4, and 4 has the start 2 as parent, this collects 7, 4 and turns it
    // into 4, 7.
    auto finish = [&] {
        for (int territ = goal; territ != start; territ = s.parent[static_cast<std::size_t>(territ)])
            m_search.route.push_back(territ);
        std::reverse(m_search.route.begin(), m_search.route.end());
        return true;
    };

    // Every step costs the same, so a first-in first-out queue takes the territories in order of
    // steps and a territory's parent never changes once it is reached: its route is known then.
    // Ties go to the territory reached first, neighbours in the order of their lists. Each
    // territory enters the queue at most once, so the queue is one array the size of the world.
    if (s.open.size() < size) s.open.resize(size);
    std::uint32_t* queue = s.open.data();
    std::size_t head = 0;
    std::size_t tail = 0;
    // Marked before the walk, so that a neighbour cannot put the start into the queue again.
    s.reached[static_cast<std::size_t>(start)] = stamp;
    s.parent[static_cast<std::size_t>(start)] = start;
    queue[tail++] = static_cast<std::uint32_t>(start);
    while (head != tail) {
        const std::uint32_t top = queue[head++];
        const int steps = static_cast<int>(top >> kTerritBits);
        const int here = static_cast<int>(top & kTerritMask);
        // Territories two steps out can be reached but are not left, matching the bomber's limit
        // in MayFollow.
        if (bomberLimit && steps >= 2) continue;
        const std::int32_t* list = nullptr;
        int count = 0;
        // A world that cannot lend its list is asked neighbour by neighbour, and the answers are
        // gathered in a reused buffer.
        if (!world.GetNeighbourList(here, list, count)) {
            count = world.GetNumNeighbours(here);
            s.neighbours.resize(static_cast<std::size_t>(std::max(count, 0)));
            for (int i = 0; i < count; ++i) s.neighbours[static_cast<std::size_t>(i)] = world.GetNeighbour(here, i);
            list = s.neighbours.data();
        }
        const std::uint32_t nextKey = static_cast<std::uint32_t>(steps + 1) << kTerritBits;
        for (int i = 0; i < count; ++i) {
            const int next = list[i];
            // The range test must stand before the array access, because a neighbour list may hold
            // ids that are no territory.
            if (next < 1 || next >= limit || s.reached[static_cast<std::size_t>(next)] == stamp) continue;
            if (!mayEnter(next)) continue;
            // Marking on entry to the queue, not on leaving it, is what keeps tail within the size
            // of the world.
            s.reached[static_cast<std::size_t>(next)] = stamp;
            s.parent[static_cast<std::size_t>(next)] = here;
            if (next == goal) return finish();
            queue[tail++] = nextKey | static_cast<std::uint32_t>(next);
        }
    }
    return false;
}

// Cheapest-first search with one node per territory, so rules that look back see the way currently
// kept for it. The caller must have emptied the route.
bool MANPathManager::SearchWithNodes(const IPathWorld& world, int limit, int start, int goal, int nation,
                                     const PathFlags& flags, int range) {
    auto& s = m_search;
    s.open.clear();
    s.territIndex.assign(static_cast<std::size_t>(limit), s.noNode);
    s.closed.assign(static_cast<std::size_t>(limit), 0);
    s.nodesInUse = 0;
    CMANFaction* faction = world.GetFaction(nation);
    auto newNode = [&](int territ, int parent, int cost, int steps) {
        const int index = s.AddNode(territ, parent, cost, steps, world.GetTerritory(territ), faction);
        s.territIndex[static_cast<std::size_t>(territ)] = index;
        return index;
    };
    // Smallest total on top; equal totals keep the heap's own order.
    auto later = [&](std::int32_t a, std::int32_t b) {
        // The standard heap functions put the greatest element on top, so the comparison is
        // reversed to bring up the smallest total.
        return s.nodes[static_cast<std::size_t>(a)].total > s.nodes[static_cast<std::size_t>(b)].total;
    };
    s.open.push_back(newNode(start, -1, 0, 0));
    while (!s.open.empty()) {
        std::pop_heap(s.open.begin(), s.open.end(), later);
        const int current = s.open.back();
        s.open.pop_back();
        // A copy, since newNode below may enlarge the table and move its nodes.
        const SearchNode here = s.nodes[static_cast<std::size_t>(current)];
        s.closed[static_cast<std::size_t>(here.territId)] = 1;
        if (here.territId == goal) {
            // Stops at the node that is its own parent, so the start is left out of the route.
            for (int node = current; s.nodes[static_cast<std::size_t>(node)].parent != node;
                 node = s.nodes[static_cast<std::size_t>(node)].parent)
                s.route.push_back(s.nodes[static_cast<std::size_t>(node)].territId);
            std::reverse(s.route.begin(), s.route.end());
            return true;
        }
        const int count = world.GetNumNeighbours(here.territId);
        for (int i = 0; i < count; ++i) {
            const int next = world.GetNeighbour(here.territId, i);
            // Closed territories have been expanded and are not entered again. The bounds come
            // first because the id is used as an index.
            if (next < 1 || next >= limit || s.closed[static_cast<std::size_t>(next)]) continue;
            const int cost = here.cost + 1;
            const int known = s.territIndex[static_cast<std::size_t>(next)];
            // A known node reached no cheaper needs no passability test.
            if (known != s.noNode && cost >= s.nodes[static_cast<std::size_t>(known)].cost) continue;
            if (!MayFollow(world, current, next, goal, nation, flags, range)) continue;
            if (known == s.noNode) {
                s.open.push_back(newNode(next, current, cost, here.steps + 1));
                std::push_heap(s.open.begin(), s.open.end(), later);
            } else if (cost < s.nodes[static_cast<std::size_t>(known)].cost) {
                SearchNode& node = s.nodes[static_cast<std::size_t>(known)];
                node.cost = cost;
                node.total = cost;
                node.steps = here.steps + 1;
                node.parent = current;
                // The changed total may sit anywhere in the heap, so the whole heap is put in
                // order again; push_heap would place only the last element.
                std::make_heap(s.open.begin(), s.open.end(), later);
            }
        }
    }
    return false;
}

}  // namespace AI
