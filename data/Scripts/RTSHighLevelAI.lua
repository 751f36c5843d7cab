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
	local manager = RTSAIGroupsManager.GetInstance and RTSAIGroupsManager.GetInstance() or RTSAIGroupsManager
	local group = manager:GetAIGroup(GroupName:GetValue(), GroupSize:GetValue())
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

-- ---- Generals

local function GeneralStats()
	if unit == nil then return RTSAI.Stats(-1) end
	return RTSAI.Stats(unit:GetNationId())
end

RTSGeneralMotivation = {}

function RTSGeneralMotivation:Update()
	if unit == nil or unit:IsDestroyed() then return end
	local record = goalManager:GetGoal("RTSGeneralLeadGoal")
	if unit:GetUnitCount() > 0 and unit:GetUnitOutOfFormationCount() * 2 > unit:GetUnitCount() then
		record = goalManager:GetGoal("RTSGeneralRegroupGoal")
	end
	if record ~= nil then goalManager:AdoptGoalInstance(HLGoalInstance(taskManager, record, motivation, 1)) end
	GeneralStats().generals = GeneralStats().generals + 1
end

RTSGeneralLeadGoal = {}
function RTSGeneralLeadGoal:CalculateState() end
function RTSGeneralLeadGoal:Expand()
	plan:AdoptInstance(taskManager:CreateTaskInstance("RTSGeneralAdvanceTask", instance, 1))
	return true
end
function RTSGeneralLeadGoal:HasToReplan() return false end
function RTSGeneralLeadGoal:Evaluate() end

RTSGeneralRegroupGoal = {}
function RTSGeneralRegroupGoal:CalculateState() end
function RTSGeneralRegroupGoal:Expand()
	plan:AdoptInstance(taskManager:CreateTaskInstance("RTSGeneralRegroupTask", instance, 1))
	return true
end
function RTSGeneralRegroupGoal:HasToReplan() return false end
function RTSGeneralRegroupGoal:Evaluate() end

-- His group follows him where he goes; the soldiers' own fight does the rest.
RTSGeneralAdvanceTask = {}
function RTSGeneralAdvanceTask:Execute() end
function RTSGeneralAdvanceTask:IsCompleted() return unit == nil or unit:IsDestroyed() end
function RTSGeneralAdvanceTask:Evaluate() end

RTSGeneralRegroupTask = {}
function RTSGeneralRegroupTask:Execute()
	if unit ~= nil and not unit:IsDestroyed() then
		unit:FollowAssignedUnits()
		GeneralStats().regroups = GeneralStats().regroups + 1
	end
end
function RTSGeneralRegroupTask:IsCompleted() return true end
function RTSGeneralRegroupTask:Evaluate() end
