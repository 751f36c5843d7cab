// Campaign routes: one pool of reusable paths and the fewest-steps territory search that fills
// them. The calling order is fixed: CalculatePath, then at once (no other search between) NewPath
// when it returned true; the holder gives the path back when its route is used up or abandoned.
// Main thread only: the search storage holds one search at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "Services/Singleton.h"

class C_MANTerritory;
class CMANFaction;
class CMANArmy;

namespace AI {

// One route: the territories to cross, the first step first and the destination last; the
// army's own territory is not included.
template <class T>
struct Path {
    // The link of a handed-out path holds this tag instead of the next free path.
    static constexpr std::uintptr_t kHandedOutTag = 0xFFEEFFEEu;

    std::vector<T> waypoints;
    Path* link = nullptr;

    bool IsHandedOut() const { return reinterpret_cast<std::uintptr_t>(link) == kHandedOutTag; }
    void MarkHandedOut() { link = reinterpret_cast<Path*>(kHandedOutTag); }
};

// The pool owns every path it ever created; holders only borrow them. It only grows.
template <class T>
class PathStorage {
public:
    PathStorage() = default;
    ~PathStorage();
    PathStorage(const PathStorage&) = delete;
    PathStorage& operator=(const PathStorage&) = delete;

    // Adds count free paths with room for capacity waypoints each (logged).
    void Init(int count, int capacity);
    // Deletes every path, free or handed out; reports the ones not given back. Silent when the
    // pool holds no path.
    void Release();
    // The first free path or, when none is free, a new one with room for capacity waypoints;
    // emptied and tagged as handed out. Null only when no memory is left.
    Path<T>* Take(int capacity);
    // The path becomes the free head; its waypoints stay until it is taken again. Null and paths
    // that are not handed out are ignored, so a path cannot be given back twice.
    void GiveBack(Path<T>* path);

    int GetPathCount() const { return static_cast<int>(m_paths.size()); }
    int GetFreeCount() const;
    Path<T>* GetFreeHead() const { return m_freeHead; }

private:
    std::vector<Path<T>*> m_paths;
    Path<T>* m_freeHead = nullptr;
};

extern template class PathStorage<int>;

// One entry of the search's node table. A blank node has all numbers 0 except the territory id.
struct SearchNode {
    std::int32_t cost = 0;      // steps so far; every step costs 1
    std::int32_t estimate = 0;  // towards the goal: always 0
    std::int32_t total = 0;     // cost + estimate
    std::int32_t steps = 0;     // steps from the start
    std::int32_t parent = 0;    // node index; the start node is its own parent
    std::int32_t territId = -1;
    C_MANTerritory* territory = nullptr;
    CMANFaction* faction = nullptr;
};

// The working memory of the territory search.
struct SearchStorage {
    static constexpr std::int32_t kInitialNodes = 1000;
    static constexpr std::int32_t kNoNode = 0x7FFFFFF;

    SearchStorage();
    ~SearchStorage();

    // A node for the territory in the next free entry, growing the table when it is full; a
    // negative parent makes the node its own. Its index.
    std::int32_t AddNode(int territ, int parent, int cost, int steps, C_MANTerritory* territory, CMANFaction* faction);

    std::vector<SearchNode> nodes;
    std::int32_t noNode = kNoNode;
    std::int32_t nodesInUse = 0;
    // Heap of node indices, the smallest total on top.
    std::vector<std::int32_t> open;
    // Node index per territory id, noNode when the territory has no node.
    std::vector<std::int32_t> territIndex;
    // The route of the last successful search, first step first.
    std::vector<std::int32_t> route;
    // Set when a node's territory left the open list (closed).
    std::vector<std::uint8_t> closed;
};

// What the search reads of the world. The campaign's own view reads the territory table and the
// factions; tests and the benchmark give small graphs of their own.
class IPathWorld {
public:
    virtual ~IPathWorld() = default;
    // Territory ids are 1..GetTerritoryLimit()-1; others are not territories.
    virtual int GetTerritoryLimit() const = 0;
    virtual int GetNumNeighbours(int territ) const = 0;
    virtual int GetNeighbour(int territ, int index) const = 0;
    // The territory's whole neighbour list in one call, when the world keeps it in one array: the
    // search then makes one call per territory instead of one per neighbour. False when it does not.
    virtual bool GetNeighbourList(int /*territ*/, const std::int32_t*& /*list*/, int& /*count*/) const {
        return false;
    }
    virtual bool IsSea(int territ) const = 0;
    virtual int GetOwner(int territ) const = 0;
    // The nation owns the territory's owner's land or is allied with its owner.
    virtual bool IsSelfOrAlly(int nation, int owner) const = 0;
    // The nation's relation record about the owner holds the right-of-passage flag.
    virtual bool HasRightOfPassage(int nation, int owner) const = 0;
    // Relation state of nation towards owner: 0 alliance, 1 peace, 2 truce, 3 war, -1 none.
    virtual int GetRelationState(int nation, int owner) const = 0;
    // A hero may cross: self or ally, a treaty, or an item of kind 15 or 16 in force.
    virtual bool HeroMayEnter(int nation, int owner) const = 0;
    // The territory holds an army, other than a spy army, of a nation at war with the nation.
    virtual bool HasEnemyNonSpyArmy(int territ, int nation) const = 0;
    virtual bool CanLandAirUnits(int territ, int nation) const = 0;
    virtual bool HasTroopshipOfNation(int territ, int nation) const = 0;
    virtual C_MANTerritory* GetTerritory(int) const { return nullptr; }
    virtual CMANFaction* GetFaction(int) const { return nullptr; }
};

// The five army flags of a search, in the order the search takes them.
struct PathFlags {
    bool bomber = false;
    bool air = false;
    bool naval = false;
    bool spy = false;
    bool hero = false;
};

class MANPathManager : public ISingletonStatic<MANPathManager> {
public:
    static constexpr int kDefaultPathNumber = 100;
    static constexpr int kDefaultPathCapacity = 16;

    MANPathManager();
    ~MANPathManager() override;

    // Fills the pool with INITIAL_PATH_NUMBER paths of INITIAL_PATH_CAPACITY waypoints (the
    // campaign AI constants; the defaults above when a constant is missing).
    void Init();
    void Init(int pathNumber, int pathCapacity);
    // Pool release and the search storage's.
    void Release();
    // Nodes in use back to 0, open list and territory index freed; the pool stays.
    void ReleaseSearch();

    // Fewest-steps search from start to goal for the nation; the flags and the range decide
    // which territories may follow one another. True when a route was found; the route stays
    // until the next search. Start equal to goal gives true with an empty route. Ids outside the
    // world or nations outside 0..46 give false with a log line.
    bool CalculatePath(int start, int goal, int nation, bool bomber, bool air, bool naval, bool spy, bool hero,
                       int range);
    bool CalculatePath(int start, int goal, int nation, const PathFlags& flags, int range);
    // The same search always through the node table, which any flags and range can use; the
    // searches above take a leaner walk when whether a territory may follow does not depend on the
    // way there (every case but air and bomber armies with a range above 1). Both find a route in
    // the same cases and of the same length; where several are equally short they may pick
    // different ones.
    bool CalculatePathGeneral(int start, int goal, int nation, const PathFlags& flags, int range);
    // Whether the route (first step first, start not included) leads from start to goal one
    // neighbour at a time with every step allowed by the node table's rules for these flags and
    // range. Uses the search storage, so the last route stays but the node table does not.
    bool IsRouteAllowed(int start, int goal, int nation, const PathFlags& flags, int range,
                        const std::vector<std::int32_t>& route);
    // The flags of the army's kind, the army's nation and territory.
    bool CalculateArmyPath(const CMANArmy& army, int goal, int range);
    static PathFlags FlagsOfArmy(const CMANArmy& army);

    // The plain reachability search of the campaign AI: no army-kind flag and no range, whatever
    // the last search used.
    bool CanReach(int start, int goal, int nation);

    // A pool path filled with the route of the last search; null when the last search found no
    // route (or no memory is left).
    Path<int>* NewPath();
    // Gives the path back to the pool; the holder clears its pointer.
    void ReleasePath(Path<int>* path) { m_pool.GiveBack(path); }

    const std::vector<std::int32_t>& GetLastRoute() const { return m_search.route; }
    const PathStorage<int>& GetPool() const { return m_pool; }
    const SearchStorage& GetSearchStorage() const { return m_search; }

    // The world the searches read; null restores the campaign's own view. Not owned.
    void SetWorld(const IPathWorld* world) { m_world = world; }
    const IPathWorld& GetWorld() const;
    // The capacity of paths the pool adds when it runs dry.
    int GetPathCapacity() const { return m_pathCapacity; }

private:
    bool MayFollow(const IPathWorld& world, int leftNode, int next, int goal, int nation, const PathFlags& flags,
                   int range) const;
    void CollectRouteBack(int node, int range, std::vector<std::int32_t>& out) const;
    bool SearchWithNodes(const IPathWorld& world, int limit, int start, int goal, int nation, const PathFlags& flags,
                         int range);
    bool CalculatePathLean(const IPathWorld& world, int limit, int start, int goal, int nation, const PathFlags& flags,
                           int range);

    PathStorage<int> m_pool;
    SearchStorage m_search;
    const IPathWorld* m_world = nullptr;
    int m_pathCapacity = kDefaultPathCapacity;
    // The last search found a route: only then may NewPath hand one out.
    bool m_lastFound = false;
    mutable std::vector<std::int32_t> m_back;

    // The lean walk's working memory, kept across searches: an entry is valid only when its stamp
    // holds the current search's number, so nothing is cleared between searches.
    struct LeanSearch {
        std::uint32_t search = 0;
        std::vector<std::uint32_t> reached;  // stamp: the territory has a parent
        std::vector<std::int32_t> parent;    // the territory it was reached from; the start's is itself
        std::vector<std::uint32_t> tested;   // stamp: mayEnter holds the answer for the territory
        std::vector<std::uint8_t> mayEnter;
        std::uint32_t ownerTested[64] = {};  // stamp per owner + 1
        std::uint8_t ownerMayStand[64] = {};
        std::vector<std::uint32_t> open;  // the queue, one entry per territory: steps << 16 | territory
        std::vector<std::int32_t> neighbours;
    };
    LeanSearch m_lean;
};

// The campaign's own view: the territory table and the faction manager.
const IPathWorld& CampaignPathWorld();

}  // namespace AI
