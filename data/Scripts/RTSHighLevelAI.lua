-- The plans of the computer's battle armies (RTSHighLevelAIModel.xml) and generals
-- (RTSGeneralsHighLevelAIModel.xml): one table per record. While an army plans, "army" is its
-- RTSArmy; a general's plans see him as "unit". The planner sets "motivation", "instance", "state",
-- "plan", "goalManager" and "taskManager" around each call, and publishes an instance's parameters
-- as globals named like them.

-- Made afresh whenever the battle's scripts load: nothing of an earlier battle stays.
RTSAI = {}

-- Units one assault group asks for, and those that hold a town or a choke point.
RTSAI.ASSAULT_SIZE = 60
RTSAI.HOLD_SIZE = 10
-- The army falls back once its strength is below this share of the enemy's.
RTSAI.RETREAT_RATIO = 0.3
-- A march is over once the formation's centre is this close to its point (map cells), or after
-- this many plan checks.
RTSAI.ARRIVED = 40
RTSAI.MARCH_CHECKS = 40
-- Towns and choke points held at once.
RTSAI.MAX_TOWNS = 1
RTSAI.MAX_CHOKE_POINTS = 1
-- The formation type the groups form up in (0: the first of the formation table).
RTSAI.FORMATION_TYPE = 0

-- What each army's plans did, by army id: the whole-run tests read it.
RTSAI.stats = {}
-- Each army's home (the centre of its units when it first planned), by army id.
RTSAI.home = {}

function RTSAI.Stats(id)
	local s = RTSAI.stats[id]
	if s == nil then
		s = { motivations = 0, goals = 0, expansions = 0, requests = 0, served = 0, formations = 0,
			marches = 0, waypoints = 0, attacks = 0, holds = 0, retreats = 0, generals = 0, regroups = 0 }
		RTSAI.stats[id] = s
	end
	return s
end

local function ArmyStats()
	if army == nil then return RTSAI.Stats(-1) end
	return RTSAI.Stats(army:GetId())
end

local function Distance2D(a, b)
	local dx, dz = a.x - b.x, a.z - b.z
	return math.sqrt(dx * dx + dz * dz)
end

local function Copy(v) return Vector3(v.x, v.y, v.z) end

-- The key of an instance in the tables below. Instance ids grow over the whole program; kept out
-- of a table's array part, they make it take the same memory in every battle, and so the script
-- heap and its collections run the same in two runs of one battle.
local function Key(id) return id + 1073741824 end

-- The heading from one point to another in the XZ plane, in [0, 2 pi).
local function Heading(from, to)
	local a = math.atan2(to.x - from.x, to.z - from.z)
	if a < 0 then a = a + 2 * math.pi end
	return a
end

-- The army's own units' centre (its free and held ground units alike), or nil.
local function ArmyCentre()
	local x, z, n = 0, 0, 0
	for i = 0, army:GetJoinedUnitCount() - 1 do
		local u = army:GetUnit(i)
		if u ~= nil and not u:IsDestroyed() then
			local p = u:GetPos()
			x, z, n = x + p.x, z + p.z, n + 1
		end
	end
	if n == 0 then return nil end
	return Vector3(x / n, 0, z / n)
end

-- The enemy group to go for: the strongest one, ties to the nearest; nil without enemies.
local function EnemyTarget(from)
	local groups = RTSWorldState:GetEnemyArmiesGroups(army)
	local best, bestPotential, bestDistance = nil, -1, 0
	for i = 1, #groups do
		local g = groups[i]
		local d = from and Distance2D(g.m_center, from) or 0
		if g.m_potencial > bestPotential or (g.m_potencial == bestPotential and d < bestDistance) then
			best, bestPotential, bestDistance = g, g.m_potencial, d
		end
	end
	if best == nil then return nil end
	return Copy(best.m_center), best.m_potencial
end

local function NewGoal(name, parameters)
	local record = goalManager:GetGoal(name)
	if record == nil then return false end
	local goal = HLGoalInstance(taskManager, record, motivation, 1)
	for _, p in ipairs(parameters or {}) do goal:AdoptParameter(p) end
	local added = goalManager:AdoptGoalInstance(goal)
	if added then ArmyStats().goals = ArmyStats().goals + 1 end
	return added
end

local function NewTask(name, owner, parameters, dependency)
	local task = taskManager:CreateTaskInstance(name, owner, 1)
	if task == nil then return nil end
	for _, p in ipairs(parameters or {}) do task:AdoptParameter(p) end
	if dependency ~= nil then task:SetDependency(dependency) end
	plan:AdoptInstance(task)
	return task
end

-- The four steps of a group sent somewhere: ask for it, form it up, march it, then attack or hold.
local function ExpandGroupPlan(recipe, size, destination, last)
	local request = NewTask("RTSRequestAIGroupTask", instance,
		{ StringParameter("GroupName", recipe), NumericalParameter("GroupSize", size) })
	local form = NewTask("RTSCreateFormationTask", instance, {}, request)
	if form ~= nil then RTSAI.goalOfTask[Key(form:GetId())] = instance:GetId() end
	local march = NewTask("RTSMoveAlongConnectionsTask", instance, { Vector3Parameter("Destination", destination) }, form)
	NewTask(last, instance, { Vector3Parameter("Destination", destination) }, march)
	ArmyStats().expansions = ArmyStats().expansions + 1
	return request ~= nil and form ~= nil and march ~= nil
end

-- The formations the plans made, by the goal instance they serve: a parameter of the scripts' own
-- that answers nil once the formation is gone, and the army's id.
RTSAI.formations = {}
RTSAI.goalOfTask = {}
-- Goal instances whose group could not be formed (nothing free): planned again at the next check.
RTSAI.failed = {}

local function FormationAlive(goalId)
	local f = RTSAI.formations[Key(goalId)]
	return f ~= nil and f.watch:GetPointer() ~= nil
end

-- ---- Motivations

RTSFightMotivation = {}

function RTSFightMotivation:Update()
	if army == nil then return end
	local s = ArmyStats()
	s.motivations = s.motivations + 1
	if RTSAI.home[army:GetId()] == nil then RTSAI.home[army:GetId()] = ArmyCentre() end
	local own = RTSWorldState:GetAlliedTerrainPotential(army)
	local enemy = RTSWorldState:GetEnemyTerrainPotential(army)
	if enemy > 0 and own < enemy * RTSAI.RETREAT_RATIO then
		NewGoal("RTSRetreatGoal")
	elseif enemy > 0 then
		NewGoal("RTSDestroyEnemyGroupsGoal")
	end
end

RTSGroundMotivation = {}

-- Towns first (a zone with a town whose enemy presence is weak), then the choke points between
-- the army and the enemy.
function RTSGroundMotivation:Update()
	if army == nil then return end
	local s = ArmyStats()
	s.motivations = s.motivations + 1
	local towns = 0
	for zone = 2, 59 do
		if towns >= RTSAI.MAX_TOWNS then break end
		local pos = Vector3(0, 0, 0)
		if RTSWorldState:GetCityPos(zone, pos) then
			local enemy = RTSWorldState:GetEnemyTerrainPotential(army, zone, Vector3(0, 0, 0))
			local own = RTSWorldState:GetAlliedTerrainPotential(army, zone, Vector3(0, 0, 0))
			if enemy <= own then
				NewGoal("RTSTakeTownGoal", { NumericalParameter("TargetZone", zone) })
				towns = towns + 1
			end
		end
	end
	local home = RTSAI.home[army:GetId()]
	local target = EnemyTarget(home)
	if home == nil or target == nil then return end
	local sequence = TerrainTacticalDataManager:GetConnectionSequence(home, target)
	local chokes = 0
	for i = 1, #sequence do
		if chokes >= RTSAI.MAX_CHOKE_POINTS then break end
		local c = sequence[i]
		NewGoal("RTSHoldChokePointGoal", { ZoneConnectionParameter("TargetConnection", c) })
		chokes = chokes + 1
	end
end

-- ---- Goals

local function GroupGoalState(destination)
	state.destination = destination
	state.formationAlive = FormationAlive(instance:GetId())
end

-- Plan again once the group is gone or the plan ran out.
local function GroupGoalHasToReplan()
	if RTSAI.failed[Key(instance:GetId())] then
		RTSAI.failed[Key(instance:GetId())] = nil
		return true
	end
	if RTSAI.formations[Key(instance:GetId())] == nil then return false end
	if not FormationAlive(instance:GetId()) then
		RTSAI.formations[Key(instance:GetId())] = nil
		return true
	end
	return false
end

RTSDestroyEnemyGroupsGoal = {}

function RTSDestroyEnemyGroupsGoal:CalculateState()
	GroupGoalState(army and EnemyTarget(RTSAI.home[army:GetId()]) or nil)
end

function RTSDestroyEnemyGroupsGoal:Expand()
	if state.destination == nil then return false end
	return ExpandGroupPlan("ASSAULT", RTSAI.ASSAULT_SIZE, state.destination, "RTSAttackTask")
end

function RTSDestroyEnemyGroupsGoal:HasToReplan() return GroupGoalHasToReplan() end
function RTSDestroyEnemyGroupsGoal:Evaluate() end

RTSTakeTownGoal = {}

function RTSTakeTownGoal:CalculateState()
	local pos = Vector3(0, 0, 0)
	if TargetZone ~= nil and RTSWorldState:GetCityPos(TargetZone:GetValue(), pos) then
		GroupGoalState(pos)
	else
		GroupGoalState(nil)
	end
end

function RTSTakeTownGoal:Expand()
	if state.destination == nil then return false end
	return ExpandGroupPlan("DEFENCE", RTSAI.HOLD_SIZE, state.destination, "RTSHoldPositionTask")
end

function RTSTakeTownGoal:HasToReplan() return GroupGoalHasToReplan() end
function RTSTakeTownGoal:Evaluate() end

RTSHoldChokePointGoal = {}

function RTSHoldChokePointGoal:CalculateState()
	local c = TargetConnection and TargetConnection:GetPointer() or nil
	GroupGoalState(c and c:GetPos3D() or nil)
end

function RTSHoldChokePointGoal:Expand()
	if state.destination == nil then return false end
	return ExpandGroupPlan("DEFENCE", RTSAI.HOLD_SIZE, state.destination, "RTSHoldPositionTask")
end

function RTSHoldChokePointGoal:HasToReplan() return GroupGoalHasToReplan() end
function RTSHoldChokePointGoal:Evaluate() end

RTSRetreatGoal = {}

function RTSRetreatGoal:CalculateState()
	state.home = army and RTSAI.home[army:GetId()] or nil
end

function RTSRetreatGoal:Expand()
	if state.home == nil then return false end
	NewTask("RTSRetreatTask", instance, { Vector3Parameter("Destination", state.home) })
	return true
end

function RTSRetreatGoal:HasToReplan() return false end
function RTSRetreatGoal:Evaluate() end

-- ---- Tasks

RTSAI.requests = {}

RTSRequestAIGroupTask = {}

function RTSRequestAIGroupTask:Execute()
	local group = RTSAIGroupsManager:GetAIGroup(GroupName:GetValue(), GroupSize:GetValue())
	local id = RTSWorldState:AddAIGroupRequest(group)
	RTSAI.requests[Key(instance:GetId())] = id
	ArmyStats().requests = ArmyStats().requests + 1
end

-- Served: the group it received goes to the next task.
function RTSRequestAIGroupTask:IsCompleted()
	local id = RTSAI.requests[Key(instance:GetId())]
	if id == nil or id == 0 then return true end
	if not RTSWorldState:HasAIGroupRequestBeenProcessed(id) then return false end
	local result = RTSWorldState:GetAIGroupRequestResult(id)
	instance:AdoptOutputParameter(RTSAIGroupParameter("RequestedGroup", result))
	RTSAI.requests[Key(instance:GetId())] = nil
	ArmyStats().served = ArmyStats().served + 1
	return true
end

function RTSRequestAIGroupTask:Evaluate() end

RTSCreateFormationTask = {}

-- Free units of the army's pool of the types the group was given, each held by the formation's
-- unit group parameter until the plan lets go of it.
function RTSCreateFormationTask:Execute()
	local goalId = RTSAI.goalOfTask[Key(instance:GetId())]
	if goalId ~= nil then RTSAI.failed[Key(goalId)] = true end
	local group = RequestedGroup and RequestedGroup:GetPointer() or nil
	if group == nil or army == nil then return end
	local wanted = {}
	local resources = RTSWorldState:GetFreeUnitAIResources(RTS_TERRAIN_UNIT_AI_RESOURCE)
	local units = RTSUnitGroup(-1, army)
	local held = RTSUnitGroupParameter("TaskUnits", units)
	local taken, x, z = 0, 0, 0
	for i = 1, #resources do
		local r = resources[i]
		local u = r:GetResourceData()
		if u ~= nil and not u:IsDestroyed() then
			local t = u:GetUnitType()
			wanted[t] = wanted[t] or math.floor(group:GetNumUnitsOfType(t) + 0.5)
			if wanted[t] > 0 then
				wanted[t] = wanted[t] - 1
				held:AddUnit(u, r)
				local p = u:GetPos()
				x, z, taken = x + p.x, z + p.z, taken + 1
			end
		end
	end
	-- The task holds the units from here on, formed or not: what it holds goes with the plan.
	instance:AdoptOutputParameter(held)
	if taken < 2 then return end
	local centre = Vector3(x / taken, 0, z / taken)
	local target = EnemyTarget(centre) or Vector3(centre.x, 0, centre.z + 1)
	local facing = Vector3(target.x - centre.x, 0, target.z - centre.z)
	local formation = army:CreateFormation(RTSAI.FORMATION_TYPE, centre, facing, held:GetPointer(), -1)
	if formation == nil then return end
	instance:AdoptOutputParameter(FormationParameter("TaskFormation", formation))
	if goalId ~= nil then
		RTSAI.failed[Key(goalId)] = nil
		RTSAI.formations[Key(goalId)] = { watch = FormationParameter("Watch", formation), army = army:GetId() }
	end
	ArmyStats().formations = ArmyStats().formations + 1
end

function RTSCreateFormationTask:IsCompleted() return true end
function RTSCreateFormationTask:Evaluate() end

-- Where the formation stands. One made in this planner update has not counted its units yet (its
-- centre is still the origin, in the map's shut frame): it forms round the point it was laid out on.
local function FormationPlace(formation)
	local centre = formation:GetCenter()
	if centre.x == 0 and centre.z == 0 then return formation:GetDestCenter() end
	return centre
end

-- A march order to the point, facing onwards.
local function March(formation, from, to, enqueue)
	local o = Order(Order.GOTO_POS)
	o.pos3D = Copy(to)
	o.number = Heading(from, to)
	o.enqueue = enqueue
	formation:SetOrder(o)
end

RTSAI.marches = {}

RTSMoveAlongConnectionsTask = {}

-- Through the connections between the zones on the way, then to the point.
function RTSMoveAlongConnectionsTask:Execute()
	local formation = TaskFormation and TaskFormation:GetPointer() or nil
	if formation == nil then return end
	local from = FormationPlace(formation)
	local to = Destination:GetValue()
	local sequence = TerrainTacticalDataManager:GetConnectionSequence(from, to)
	local last = from
	for i = 1, #sequence do
		local p = sequence[i]:GetPos3D()
		March(formation, last, p, i > 1)
		last = p
	end
	March(formation, last, to, #sequence > 0)
	RTSAI.marches[Key(instance:GetId())] = 0
	local s = ArmyStats()
	s.marches = s.marches + 1
	s.waypoints = s.waypoints + #sequence
	instance:AdoptOutputParameter(FormationParameter("TaskFormation", formation))
end

function RTSMoveAlongConnectionsTask:IsCompleted()
	local formation = TaskFormation and TaskFormation:GetPointer() or nil
	if formation == nil then return true end
	local checks = (RTSAI.marches[Key(instance:GetId())] or 0) + 1
	RTSAI.marches[Key(instance:GetId())] = checks
	return checks >= RTSAI.MARCH_CHECKS or Distance2D(FormationPlace(formation), Destination:GetValue()) < RTSAI.ARRIVED
		or formation:HasEnemyInRange()
end

function RTSMoveAlongConnectionsTask:Evaluate() end

RTSAttackTask = {}

local function Attack(formation)
	local target = EnemyTarget(FormationPlace(formation))
	if target == nil then return false end
	local o = Order(Order.ATTACK_POS)
	o.pos3D = target
	o.number = NO_ORIENTATION
	formation:SetOrder(o)
	ArmyStats().attacks = ArmyStats().attacks + 1
	return true
end

function RTSAttackTask:Execute()
	local formation = TaskFormation and TaskFormation:GetPointer() or nil
	if formation ~= nil then Attack(formation) end
end

-- The attack goes on against the strongest enemy group while the formation lives.
function RTSAttackTask:IsCompleted()
	local formation = TaskFormation and TaskFormation:GetPointer() or nil
	if formation == nil then return true end
	return not Attack(formation)
end

function RTSAttackTask:Evaluate() end

RTSHoldPositionTask = {}

function RTSHoldPositionTask:Execute()
	local formation = TaskFormation and TaskFormation:GetPointer() or nil
	if formation == nil then return end
	local o = Order(Order.DEFEND_POS)
	o.pos3D = Destination:GetValue()
	o.number = NO_ORIENTATION
	formation:SetOrder(o)
	ArmyStats().holds = ArmyStats().holds + 1
end

function RTSHoldPositionTask:IsCompleted()
	local formation = TaskFormation and TaskFormation:GetPointer() or nil
	return formation == nil
end

function RTSHoldPositionTask:Evaluate() end

RTSRetreatTask = {}

-- Every formation of the army's plans falls back home.
function RTSRetreatTask:Execute()
	local home = Destination:GetValue()
	-- In the order the goals were made, the same in every run.
	local keys = {}
	for key in pairs(RTSAI.formations) do table.insert(keys, key) end
	table.sort(keys)
	for _, key in ipairs(keys) do
		local f = RTSAI.formations[key]
		local formation = f.army == army:GetId() and f.watch:GetPointer() or nil
		if formation ~= nil then March(formation, FormationPlace(formation), home, false) end
	end
	ArmyStats().retreats = ArmyStats().retreats + 1
end

function RTSRetreatTask:IsCompleted() return true end
function RTSRetreatTask:Evaluate() end

-- ---- Aircraft

-- The army's free aircraft of one type fly a sortie together: they take off from the army's point
-- off the map, fighters sweep over the enemy's strongest group (over the army's own units while
-- enemy aircraft are in the air, to meet them), bombers bomb it, the reconnaissance aircraft flies
-- over it and the transport drops its paratroopers short of it. Bombers and the transport turn for
-- home by themselves after their run; fighters and the reconnaissance aircraft are called home
-- after a while over the point. The sortie is over once every aircraft of it is back off the map
-- (or lost); the next one of the type waits until an aircraft is refuelled.

RTSAI.FIGHTER = 27
RTSAI.BOMBER_TACTICAL = 28
RTSAI.BOMBER_LEVEL = 29
RTSAI.RECONNAISSANCE_AIRCRAFT = 30
RTSAI.AIR_TRANSPORT = 31
RTSAI.AIR_TYPES = { 27, 28, 29, 30, 31 }
-- Plan checks (one every UPDATE_PLANS_INTERVAL) fighters and the reconnaissance aircraft stay in
-- the air before they are called home, and a sortie lasts at most.
RTSAI.AIR_PATROL_CHECKS = 30
RTSAI.AIR_SORTIE_CHECKS = 150
-- The share of the way from the army's home to the enemy group where paratroopers jump.
RTSAI.DROP_SHARE = 0.6

-- What each sortie remembers, by its task instance.
RTSAI.sorties = {}

local function AirStats()
	local s = ArmyStats()
	s.airGoals = s.airGoals or 0
	s.sorties = s.sorties or 0
	s.aircraftSent = s.aircraftSent or 0
	s.sortiesOver = s.sortiesOver or 0
	s.calledHome = s.calledHome or 0
	return s
end

RTSAirMotivation = {}

function RTSAirMotivation:Update()
	if army == nil then return end
	local s = AirStats()
	s.motivations = s.motivations + 1
	if RTSAI.home[army:GetId()] == nil then RTSAI.home[army:GetId()] = ArmyCentre() end
	if EnemyTarget(RTSAI.home[army:GetId()]) == nil then return end
	for _, t in ipairs(RTSAI.AIR_TYPES) do
		if army:HaveAvailableAirUnits(t) then
			if NewGoal("RTSAirSortieGoal", { NumericalParameter("AirType", t) }) then s.airGoals = s.airGoals + 1 end
		end
	end
end

RTSAirSortieGoal = {}

function RTSAirSortieGoal:CalculateState()
	state.airType = AirType and AirType:GetValue() or nil
end

function RTSAirSortieGoal:Expand()
	if state.airType == nil then return false end
	return NewTask("RTSAirSortieTask", instance, { NumericalParameter("AirType", state.airType) }) ~= nil
end

function RTSAirSortieGoal:HasToReplan() return false end
function RTSAirSortieGoal:Evaluate() end

-- The order of a sortie of the type against the enemy group at the target, nil for none.
local function SortieOrder(t, home, target)
	local o
	if t == RTSAI.FIGHTER then
		o = Order(Order.ATTACK_POS)
		local over = target
		if home ~= nil and RTSWorldState:GetEnemyAirUnitsPotentialInMap(army) > 0 then over = home end
		o.pos3D = Copy(over)
	elseif t == RTSAI.BOMBER_TACTICAL or t == RTSAI.BOMBER_LEVEL then
		o = Order(Order.ATTACK_POS)
		o.pos3D = Copy(target)
	elseif t == RTSAI.RECONNAISSANCE_AIRCRAFT then
		o = Order(Order.GOTO_POS)
		o.pos3D = Copy(target)
	elseif t == RTSAI.AIR_TRANSPORT then
		if home == nil then return nil end
		o = Order(Order.ATTACK_POS)
		local k = RTSAI.DROP_SHARE
		o.pos3D = Vector3(home.x + (target.x - home.x) * k, 0, home.z + (target.z - home.z) * k)
	else
		return nil
	end
	o.number = NO_ORIENTATION
	return o
end

-- The aircraft of the sortie, the lost ones left out.
local function SortieAircraft(sortie)
	local list = {}
	for _, a in ipairs(sortie.aircraft) do
		if not a:IsDestroyed() then list[#list + 1] = a end
	end
	return list
end

RTSAirSortieTask = {}

function RTSAirSortieTask:Execute()
	if army == nil or AirType == nil then return end
	local t = AirType:GetValue()
	local home = RTSAI.home[army:GetId()]
	local target = EnemyTarget(home)
	if target == nil then return end
	local order = SortieOrder(t, home, target)
	if order == nil then return end
	local resources = RTSWorldState:GetFreeUnitAIResources(RTS_AIR_UNIT_AI_RESOURCE)
	local held = RTSUnitGroupParameter("SortieUnits", RTSUnitGroup(-1, army))
	local aircraft = {}
	for i = 1, #resources do
		local r = resources[i]
		local u = r:GetResourceData()
		if u ~= nil and not u:IsDestroyed() and u:GetUnitType() == t and not u:IsBusy() then
			held:AddUnit(u, r)
			aircraft[#aircraft + 1] = u
		end
	end
	local taken = #aircraft
	-- The task holds its aircraft until the sortie is over.
	instance:AdoptOutputParameter(held)
	if taken == 0 then return end
	held:GetPointer():SendOrderToUnits(order)
	RTSAI.sorties[Key(instance:GetId())] = { type = t, aircraft = aircraft, checks = 0, flown = {}, home = false }
	local s = AirStats()
	s.sorties = s.sorties + 1
	s.aircraftSent = s.aircraftSent + taken
end

function RTSAirSortieTask:IsCompleted()
	local key = Key(instance:GetId())
	local sortie = RTSAI.sorties[key]
	if sortie == nil then return true end
	sortie.checks = sortie.checks + 1
	local aircraft = SortieAircraft(sortie)
	local away = 0
	for _, a in ipairs(aircraft) do
		if a:IsInMap() then sortie.flown[a:GetId()] = true end
		if a:IsInMap() or not sortie.flown[a:GetId()] then away = away + 1 end
	end
	local t = sortie.type
	if not sortie.home and sortie.checks >= RTSAI.AIR_PATROL_CHECKS and
		(t == RTSAI.FIGHTER or t == RTSAI.RECONNAISSANCE_AIRCRAFT) then
		sortie.home = true
		for _, a in ipairs(aircraft) do
			if a:IsInMap() then
				a:Land()
				AirStats().calledHome = AirStats().calledHome + 1
			end
		end
	end
	if away > 0 and sortie.checks < RTSAI.AIR_SORTIE_CHECKS then return false end
	RTSAI.sorties[key] = nil
	AirStats().sortiesOver = AirStats().sortiesOver + 1
	return true
end

function RTSAirSortieTask:Evaluate() end

-- ---- Generals

-- A computer's general takes command of the free soldiers of his army nearest him and leads them
-- from behind towards the nearest enemy group, through the zone connections on the way; when they
-- have scattered he gathers them round him before he goes on. His plans see him as "unit" and step
-- over his own pool: there the world state's free resources are his soldiers.

-- Soldiers a general commands at most, and how near him (map cells) a free one must stand.
RTSAI.GENERAL_UNITS = 12
RTSAI.GENERAL_TAKE_RADIUS = 150
-- A soldier farther than this from his general is scattered; he gathers them when more than this
-- share are, unless an enemy group is within GENERAL_CONTACT of him, and not again before this many
-- of his motivation's turns have passed since the last gathering ended.
RTSAI.GENERAL_GATHER_RADIUS = 40
RTSAI.GENERAL_SCATTERED_SHARE = 1 / 3
RTSAI.GENERAL_CONTACT = 150
RTSAI.GENERAL_GATHER_PAUSE = 5
-- His soldiers halt this far short of the enemy group, in their rifles' reach, and fight from
-- there behind the army's assault.
RTSAI.GENERAL_STANDOFF = 100
-- An advance is over once his group's centre is this close to its point or after this many plan
-- checks; a gathering once no more than this share is still beyond the radius (a few may be held
-- in a fight on the way) or after its own number of checks.
RTSAI.GENERAL_ARRIVED = 15
RTSAI.GENERAL_ADVANCE_CHECKS = 30
RTSAI.GENERAL_GATHERED_SHARE = 1 / 4
RTSAI.GENERAL_GATHER_CHECKS = 30
-- He advances again once the nearest enemy group is this far from the one he went for.
RTSAI.GENERAL_RETARGET = 50
-- The spacing of the places round him where his soldiers gather.
RTSAI.GENERAL_GATHER_SPACING = 3

-- What each general's plans remember, by his unit id.
RTSAI.generals = {}

local function GeneralArmyId()
	local own = unit:GetArmy()
	if own ~= nil then return own:GetId() end
	return unit:GetNationId()
end

local function GeneralStats()
	if unit == nil then return RTSAI.Stats(-1) end
	local s = RTSAI.Stats(GeneralArmyId())
	s.commanded = s.commanded or 0
	s.advances = s.advances or 0
	s.generalWaypoints = s.generalWaypoints or 0
	s.gathered = s.gathered or 0
	return s
end

local function GeneralMemory()
	local id = unit:GetId()
	local g = RTSAI.generals[id]
	if g == nil then
		g = { turns = 0 }
		RTSAI.generals[id] = g
	end
	return g
end

local function GeneralAlive() return unit ~= nil and not unit:IsDestroyed() end

-- His soldiers, in the order they came under him (his pool's resources; he is among them himself).
local function GeneralSoldiers()
	local soldiers = {}
	local resources = RTSWorldState:GetFreeUnitAIResources(RTS_TERRAIN_UNIT_AI_RESOURCE)
	for i = 1, #resources do
		local u = resources[i]:GetResourceData()
		if u ~= nil and not u:IsDestroyed() and u:GetId() ~= unit:GetId() then soldiers[#soldiers + 1] = u end
	end
	return soldiers
end

local function NearestEnemyGroup(from)
	local g = RTSWorldState:GetClosestEnemyArmyGroup(GeneralArmyId(), from)
	if g == nil then return nil end
	return Copy(g.m_center)
end

-- The free soldiers of his army nearest him come under him, up to his share.
local function TakeCommand()
	local room = RTSAI.GENERAL_UNITS - unit:GetUnitCount()
	if room <= 0 then return end
	local here = unit:GetPos()
	local resources = RTSWorldState:GetArmyFreeUnitAIResources(GeneralArmyId(), here, RTS_TERRAIN_UNIT_AI_RESOURCE)
	-- The units first: a resource goes as its unit comes under him.
	local wanted = {}
	for i = 1, #resources do
		if #wanted >= room then break end
		local u = resources[i]:GetResourceData()
		if u ~= nil and not u:IsDestroyed() and u:GetUnitType() ~= 11 then
			if Distance2D(u:GetPos(), here) > RTSAI.GENERAL_TAKE_RADIUS then break end
			wanted[#wanted + 1] = u
		end
	end
	local s = GeneralStats()
	for i = 1, #wanted do
		if unit:AssignUnit(wanted[i]) then s.commanded = s.commanded + 1 end
	end
end

local function Scattered(soldiers)
	local here = unit:GetPos()
	local far = 0
	for i = 1, #soldiers do
		if Distance2D(soldiers[i]:GetPos(), here) > RTSAI.GENERAL_GATHER_RADIUS then far = far + 1 end
	end
	return far, far > #soldiers * RTSAI.GENERAL_SCATTERED_SHARE
end

RTSGeneralMotivation = {}

-- He leads his soldiers, or gathers them first: when they come under him, and when they have
-- scattered out of the fight.
function RTSGeneralMotivation:Update()
	if not GeneralAlive() then return end
	local s = GeneralStats()
	s.generals = s.generals + 1
	TakeCommand()
	local soldiers = GeneralSoldiers()
	if #soldiers == 0 then return end
	local g = GeneralMemory()
	g.turns = g.turns + 1
	local name = "RTSGeneralLeadGoal"
	local enemy = NearestEnemyGroup(unit:GetPos())
	if enemy == nil or Distance2D(enemy, unit:GetPos()) > RTSAI.GENERAL_CONTACT then
		-- The soldiers who first come under him fall in round him before he leads them.
		local mustering = g.regroup == nil
		local gathering = g.regroup ~= nil and not g.regroup.done
		local rested = g.turns - (g.gatheredAt or -RTSAI.GENERAL_GATHER_PAUSE) >= RTSAI.GENERAL_GATHER_PAUSE
		local _, scattered = Scattered(soldiers)
		if mustering or gathering or (scattered and rested) then name = "RTSGeneralRegroupGoal" end
	end
	local record = goalManager:GetGoal(name)
	if record ~= nil then goalManager:AdoptGoalInstance(HLGoalInstance(taskManager, record, motivation, 1)) end
end

RTSGeneralLeadGoal = {}

function RTSGeneralLeadGoal:CalculateState()
	state.target = GeneralAlive() and NearestEnemyGroup(unit:GetCenter()) or nil
end

function RTSGeneralLeadGoal:Expand()
	if state.target == nil then return false end
	return NewTask("RTSGeneralAdvanceTask", instance, { Vector3Parameter("Destination", state.target) }) ~= nil
end

-- Again once the enemy he went for has moved on, or the advance is over short of its point.
function RTSGeneralLeadGoal:HasToReplan()
	if not GeneralAlive() or state.target == nil then return false end
	local a = GeneralMemory().advance
	if a == nil then return true end
	if Distance2D(a.target, state.target) > RTSAI.GENERAL_RETARGET then return true end
	return a.done and Distance2D(unit:GetCenter(), a.stop) >= RTSAI.GENERAL_ARRIVED
end

function RTSGeneralLeadGoal:Evaluate() end

RTSGeneralRegroupGoal = {}
function RTSGeneralRegroupGoal:CalculateState() end
function RTSGeneralRegroupGoal:Expand()
	return NewTask("RTSGeneralRegroupTask", instance) ~= nil
end
-- A gathering that ran out while they are still scattered is called again.
function RTSGeneralRegroupGoal:HasToReplan()
	local r = GeneralAlive() and GeneralMemory().regroup or nil
	return r ~= nil and r.done
end
function RTSGeneralRegroupGoal:Evaluate() end

-- The point short of the target by the distance on the way from the start; the start itself when
-- it is nearer.
local function ShortOf(from, to, distance)
	local d = Distance2D(from, to)
	if d <= distance then return Vector3(from.x, 0, from.z) end
	local k = (d - distance) / d
	return Vector3(from.x + (to.x - from.x) * k, 0, from.z + (to.z - from.z) * k)
end

-- His command group goes to the point keeping its layout, facing onwards.
local function LeadTo(from, to, enqueue)
	local o = Order(Order.GOTO_POS)
	o.pos3D = Copy(to)
	o.number = Heading(from, to)
	o.enqueue = enqueue
	unit:SendOrderWithOffset(o)
end

-- His soldiers march through the connections to their point short of the enemy group; he keeps
-- his place behind them.
RTSGeneralAdvanceTask = {}

function RTSGeneralAdvanceTask:Execute()
	if not GeneralAlive() or unit:GetUnitCount() == 0 then return end
	local from = unit:GetCenter()
	local target = Destination:GetValue()
	local stop = ShortOf(from, target, RTSAI.GENERAL_STANDOFF)
	GeneralMemory().advance = { target = Copy(target), stop = stop, checks = 0, done = false }
	if Distance2D(from, stop) >= RTSAI.GENERAL_ARRIVED then
		local sequence = TerrainTacticalDataManager:GetConnectionSequence(from, stop)
		local last = from
		for i = 1, #sequence do
			local p = sequence[i]:GetPos3D()
			LeadTo(last, p, i > 1)
			last = p
		end
		LeadTo(last, stop, #sequence > 0)
		local s = GeneralStats()
		s.advances = s.advances + 1
		s.generalWaypoints = s.generalWaypoints + #sequence
	end
	unit:FollowAssignedUnits()
end

function RTSGeneralAdvanceTask:IsCompleted()
	if not GeneralAlive() or unit:GetUnitCount() == 0 then return true end
	local a = GeneralMemory().advance
	if a == nil then return true end
	-- A fight of his own ends his following: he takes his place behind them again.
	unit:FollowAssignedUnits()
	a.checks = a.checks + 1
	if a.checks >= RTSAI.GENERAL_ADVANCE_CHECKS or Distance2D(unit:GetCenter(), a.stop) < RTSAI.GENERAL_ARRIVED then
		a.done = true
	end
	return a.done
end

function RTSGeneralAdvanceTask:Evaluate() end

-- The k-th place round the point: rings of six, twelve, ... places, the spacing apart.
local function GatherPlace(centre, k)
	local ring, first = 1, 0
	while k >= first + 6 * ring do
		first = first + 6 * ring
		ring = ring + 1
	end
	local a = 2 * math.pi * (k - first) / (6 * ring)
	local r = ring * RTSAI.GENERAL_GATHER_SPACING
	return Vector3(centre.x + r * math.sin(a), 0, centre.z + r * math.cos(a))
end

-- Every soldier of his farther than the radius walks to a place round him, facing the enemy; he
-- stands where he is.
RTSGeneralRegroupTask = {}

function RTSGeneralRegroupTask:Execute()
	if not GeneralAlive() then return end
	unit:StopFollowingAssignedUnits()
	local here = unit:GetPos()
	local enemy = NearestEnemyGroup(here)
	local soldiers = GeneralSoldiers()
	local called = 0
	for i = 1, #soldiers do
		if Distance2D(soldiers[i]:GetPos(), here) > RTSAI.GENERAL_GATHER_RADIUS then
			local o = Order(Order.GOTO_POS)
			o.pos3D = GatherPlace(here, called)
			o.number = enemy and Heading(o.pos3D, enemy) or NO_ORIENTATION
			soldiers[i]:SetOrder(o)
			called = called + 1
		end
	end
	local g = GeneralMemory()
	g.regroup = { at = Vector3(here.x, 0, here.z), checks = 0, done = false }
	local s = GeneralStats()
	s.regroups = s.regroups + 1
	s.gathered = s.gathered + called
end

function RTSGeneralRegroupTask:IsCompleted()
	if not GeneralAlive() then return true end
	local r = GeneralMemory().regroup
	if r == nil then return true end
	r.checks = r.checks + 1
	local soldiers = GeneralSoldiers()
	local far = 0
	for i = 1, #soldiers do
		if Distance2D(soldiers[i]:GetPos(), r.at) > RTSAI.GENERAL_GATHER_RADIUS then far = far + 1 end
	end
	r.done = far <= #soldiers * RTSAI.GENERAL_GATHERED_SHARE or r.checks >= RTSAI.GENERAL_GATHER_CHECKS
	if r.done then GeneralMemory().gatheredAt = GeneralMemory().turns end
	return r.done
end

function RTSGeneralRegroupTask:Evaluate() end
