-- How the battle units think. Every unit kind has its behaviour table (InfantryUnitTable,
-- VehicleUnitTable, ...) whose four handlers the unit's AI model calls during its step, with the
-- globals unit, aiModel, event, order, goal and pushedGoal set. The kinds share the rules below and
-- change only what is theirs: carers look after friends, engineers lay and sweep mines, carriers tow
-- guns, transports let their passengers off.

UnitRules = {}
local R = UnitRules

-- Small helpers the aircraft's and ships' tables use too; they name no battle constant, so they
-- are there before the rules are built.

function R.FlatDistance(a, b)
	local dx, dz = a.x - b.x, a.z - b.z
	return math.sqrt(dx * dx + dz * dz)
end

-- A point a goal or an event carries; (-1, -1, -1) is none.
function R.HasPosition(p)
	return p ~= nil and p.x ~= -1 and p.y ~= -1 and p.z ~= -1
end

function R.TopIs(type)
	return goal ~= nil and goal.type == type
end

function R.TargetUnit(object)
	if object == nil then return nil end
	return RTSCasts.GetBaseUnit(object)
end

function R.TargetGone(object)
	local target = R.TargetUnit(object)
	return target == nil or target:IsDestroyed()
end

-- Pops the goal on top outside an event: the order it carried out is done with it.
function R.PopInAction()
	local fromOrder = goal ~= nil and goal.fromOrder
	aiModel:PopGoal()
	if fromOrder and goal == nil then aiModel:RemoveOrder() end
end

-- The script state outlives a battle and unit ids start again in the next one: what units
-- remember goes with the battle. The game calls this as every battle starts.
function R.NewBattle()
	R.memory = {}
end

-- The classes and constants the rules name are the battle's: the rules are built at the first
-- handler call, once the battle's bindings are there.
function R.Build()

	local OK = AIModel.ORDER_HANDLER_OK
	local IGNORE = AIModel.ORDER_HANDLER_IGNORE

	-- An engineer lays or sweeps only closer than a metre to the point; a carrier unloads where it
	-- stands within two.
	local MINE_WALK_DISTANCE = 0.9
	local UNLOAD_WALK_DISTANCE = 2.0
	-- A soldier sent closer to his partner gives up after this many tries.
	local MAX_INTERACTION_APPROACHES = 3
	-- Within this of his cover point a soldier holds it rather than step out to get a line of fire.
	local COVER_HOLD_DISTANCE = 4.0
	-- Metres beyond its weapon's least range a unit backs off to from an enemy too near to fight.
	local BACK_OFF_MARGIN = 8.0
	-- The state of a formation level whose rows have broken up.
	local LEVEL_BROKEN = 0
	if FormationLevel ~= nil then
		local ok, v = pcall(function() return FormationLevel.BROKEN end)
		if ok and v ~= nil then LEVEL_BROKEN = v end
	end

	-- What each unit remembers between steps, by unit id: the walk already made for a goal, the rest
	-- of a mine field, the tries to reach a partner, whether it sought cover since its last order,
	-- whether a soldier threw his grenade in his current fight.
	R.memory = {}

	local function Memory()
		local id = unit:GetId()
		local m = R.memory[id]
		if m == nil then
			m = {}
			R.memory[id] = m
		end
		return m
	end

	local function Top()
		return goal
	end

	local TopIs = R.TopIs

	-- A goal for the order at the head: it replaces whatever the unit did.
	local function PushOrderGoal(type)
		aiModel:PushGoal(type, 0, true, false, false)
		local g = pushedGoal
		if g ~= nil then
			g.pos3D = order.pos3D
			g.object = order.object
			g.number = order.number
			g.boolean = order.boolean
		end
		return g
	end

	-- A goal of the unit's own over the current one, which takes up again when it ends.
	local function PushOwnGoal(type)
		aiModel:PushGoal(type, 0, false, true, false)
		return pushedGoal
	end

	-- The same on an object, with the number it carries (the weapon of an attack, the goal an
	-- approach serves) when given.
	local function PushOwnGoalOn(type, object, number)
		local g = PushOwnGoal(type)
		if g ~= nil then
			g.object = object
			if number ~= nil then g.number = number end
		end
		return g
	end

	local FlatDistance = R.FlatDistance
	local HasPosition = R.HasPosition
	local TargetUnit = R.TargetUnit
	local TargetGone = R.TargetGone
	local PopInAction = R.PopInAction

	-- A walk of the unit's own to the point (to the very point with exact); false when it cannot walk.
	local function Walk(point, exact)
		if not unit:IsMoveActivated() then return false end
		-- The point may be the goal's own, which the push replaces: a copy first.
		local at = Vector3(point.x, point.y, point.z)
		local g = PushOwnGoal(exact and Goal.APPROACH_POS or Goal.GOTO_POS)
		if g == nil then return false end
		g.pos3D = at
		return true
	end

	-- ---- Enemies

	-- Nearer than its least range a weapon cannot be used: a grenade would fall on the thrower, a
	-- mortar shell cannot come down.
	local function FarEnough(w, enemy)
		local least = unit:GetWeaponMinRange(w)
		return least <= 0 or FlatDistance(unit:GetPos(), enemy:GetPos()) >= least
	end

	-- The most dangerous enemy weapon w (the main one when nil) can hurt: the highest priority in
	-- the clear and in reach, else (unless clearOnly) in reach, else any the weapon hurts; none
	-- nearer than the weapon's least range. nil when there is none.
	function R.BestEnemy(w, clearOnly)
		w = w or 0
		if unit:GetWeaponCount() <= w or not unit:HasAmmo() then return nil end
		aiModel:CalculateEnemyData()
		local list = aiModel:GetEnemyData(w)
		local mec = unit:GetMEC()
		local inReach, any
		for i = 1, #list do
			local e = list[i]
			local enemy = mec:GetEnemyInRange(e.MECIndex)
			if enemy ~= nil and FarEnough(w, enemy) then
				if e.inShotRange and e.clearLineOfShot then return enemy end
				if inReach == nil and e.inShotRange then inReach = enemy end
				if any == nil then any = enemy end
			end
		end
		if clearOnly then return nil end
		return inReach or any
	end

	-- The enemy weapon w can be fired at from here: in its reach, in the line of fire and not too
	-- near; nil when none.
	function R.EnemyToFireAt(w) return R.BestEnemy(w, true) end

	-- A formation's rows stand until it breaks up to fight; then its men fight on their own, also
	-- on the march the formation's last order gave them.
	local function KeepsRows()
		local level = unit:GetFormationLevel()
		return level ~= nil and level:GetState() ~= LEVEL_BROKEN
	end

	-- A soldier can fire only standing, so on a march the computer ordered he halts to fight an
	-- enemy he can fire at; the march takes up again when the fight is over. The player's orders
	-- are carried out as given, and a formation keeps its rows until it breaks up to fight. True
	-- when he halted.
	function R.HaltToFight(self)
		if goal == nil or not goal.fromOrder or goal.type ~= Goal.GOTO_POS then return false end
		if not unit:IsInfantryUnit() or aiModel:IsOrderFromPlayer() or not unit:IsAttackActivated() or
			not unit:IsOnMap() or unit:IsInBuilding() or KeepsRows() then
			return false
		end
		local enemy = R.EnemyToFireAt(0)
		if enemy == nil or (enemy:IsAirUnit() and not unit:CanAttackAirUnit()) then return false end
		local m = Memory()
		if m.haltedFor == nil then unit:StopMovement() end
		m.haltedFor = goal.type
		return PushOwnGoalOn(Goal.ATTACK_UNIT, enemy, 0) ~= nil
	end

	-- The fight that halted a march is over: the march goes on from where he stands.
	function R.ResumeMarch(self)
		local m = Memory()
		if m.haltedFor == nil or goal == nil or not goal.fromOrder or goal.type ~= m.haltedFor then return end
		m.haltedFor = nil
		aiModel:UnsatisfyTopGoal()
	end

	-- A soldier's explosive weapon beside his main one is his grenade; its index, else nil.
	local function GrenadeWeapon()
		if not unit:IsInfantryUnit() or unit:GetWeaponCount() < 2 then return nil end
		local w = aiModel:GetWeaponIndexForEnemy(nil, false)
		if w < 1 then return nil end
		return w
	end

	-- The most dangerous enemy within throwing reach and not too near, for a soldier whose grenade
	-- is ready (not thrown since his last fight ended or his last order): enemy and weapon, or nil.
	function R.GrenadeTarget()
		local w = GrenadeWeapon()
		if w == nil or not unit:HasAmmo() or Memory().threw then return nil end
		aiModel:CalculateEnemyData()
		local list = aiModel:GetEnemyData(w)
		local mec = unit:GetMEC()
		for i = 1, #list do
			local e = list[i]
			local enemy = mec:GetEnemyInRange(e.MECIndex)
			if e.inShotRange and enemy ~= nil and FarEnough(w, enemy) then return enemy, w end
		end
		return nil
	end

	-- A soldier idle or fighting on his own with his main weapon takes his grenade to an enemy in
	-- throwing reach; true when he did. The main weapon lets its target go, or the grenade would
	-- wait for it.
	function R.TakeGrenade(self)
		if not aiModel:IsAutonomous() or not unit:IsAttackActivated() or not unit:IsOnMap() then return false end
		if goal ~= nil and (goal.type ~= Goal.ATTACK_UNIT or goal.fromOrder or goal.number ~= 0) then return false end
		local enemy, w = R.GrenadeTarget()
		if enemy == nil then return false end
		if goal ~= nil then aiModel:PopGoal() end
		return PushOwnGoalOn(Goal.ATTACK_UNIT, enemy, w) ~= nil
	end

	-- His grenade left his hand: he fights on with his main weapon.
	function R.Thrown(self)
		local w = GrenadeWeapon()
		if w == nil or not TopIs(Goal.ATTACK_UNIT) or goal.fromOrder or goal.number ~= w then return false end
		Memory().threw = true
		aiModel:PopGoal()
		return true
	end

	-- The soldier is behind the cover he ran for.
	function R.AtCover()
		local m = Memory()
		return m.coverAt ~= nil and FlatDistance(unit:GetPos(), m.coverAt) < COVER_HOLD_DISTANCE
	end

	-- An idle unit takes on the best enemy; true when it did. Only a unit that may make goals of its
	-- own does (the player's soldiers wait for his orders).
	function R.Engage(self)
		if goal ~= nil or not aiModel:IsAutonomous() or not unit:IsAttackActivated() or not unit:IsOnMap() then
			return false
		end
		if R.TakeGrenade(self) then return true end
		local enemy = R.BestEnemy()
		if enemy == nil then return R.BackOff(self) end
		return PushOwnGoalOn(Goal.ATTACK_UNIT, enemy, 0) ~= nil
	end

	-- An enemy the main weapon hurts but nearer than its least range (a tank's gun, a mortar) cannot
	-- be fought from here: the unit walks back to beyond that range, straight away from the
	-- nearest such enemy. True when it set off.
	function R.BackOff(self)
		if not unit:IsMoveActivated() or unit:IsMoving() or unit:GetWeaponCount() < 1 or not unit:HasAmmo() then
			return false
		end
		local least = unit:GetWeaponMinRange(0)
		if least <= 0 then return false end
		aiModel:CalculateEnemyData()
		local list = aiModel:GetEnemyData(0)
		local mec = unit:GetMEC()
		local at = unit:GetPos()
		local nearest, nearestDistance
		for i = 1, #list do
			local enemy = TargetUnit(mec:GetEnemyInRange(list[i].MECIndex))
			if enemy ~= nil and not enemy:IsAirUnit() then
				local d = FlatDistance(at, enemy:GetPos())
				if d < least and (nearest == nil or d < nearestDistance) then
					nearest, nearestDistance = enemy, d
				end
			end
		end
		if nearest == nil then return false end
		local from = nearest:GetPos()
		local dx, dz = at.x - from.x, at.z - from.z
		local length = math.sqrt(dx * dx + dz * dz)
		if length < 0.01 then
			dx, dz, length = 1, 0, 1
		end
		local reach = least + BACK_OFF_MARGIN
		return Walk(Vector3(from.x + dx / length * reach, at.y, from.z + dz / length * reach), false)
	end

	-- A soldier under fire runs for the nearest cover from the shooter and fights from there.
	function R.SeekCover(self, threat)
		if threat == nil or not aiModel:IsAutonomous() or not unit:IsInfantryUnit() or unit:IsInBuilding() or
			not unit:IsMoveActivated() then
			return false
		end
		local m = Memory()
		if m.inCover then return false end
		-- Only from a fight of its own: an order goes first.
		local chasing = goal ~= nil and (goal.type == Goal.APPROACH_ENEMY or goal.type == Goal.CHASE_ENEMY)
		if goal ~= nil and (goal.fromOrder or (goal.type ~= Goal.ATTACK_UNIT and not chasing)) then return false end
		if not unit:ExistsCoverPoint(threat) then return false end
		if chasing then
			aiModel:PopGoal()
			if goal ~= nil and goal.fromOrder then return false end
		end
		if goal == nil then
			local enemy = TargetUnit(threat)
			if enemy ~= nil and unit:HasAmmo() and unit:GetWeaponCount() > 0 then
				PushOwnGoalOn(Goal.ATTACK_UNIT, threat, 0)
			end
		end
		local g = PushOwnGoal(Goal.TAKE_COVER)
		if g == nil then return false end
		local cover = aiModel:GetCoverPoint()
		g.pos3D = cover
		g.object = threat
		m.inCover = true
		m.coverAt = { x = cover.x, z = cover.z }
		return true
	end

	-- ---- Orders

	R.orderGoals = {
		[Order.GOTO_POS] = Goal.GOTO_POS,
		[Order.GOTO_FORMATION_POS] = Goal.GOTO_POS,
		-- A group falling back sends each member to his place around the group's retreat point.
		[Order.TACTICAL_GROUP_RETREAT] = Goal.TACTICAL_GROUP_RETREAT,
		[Order.ATTACK_POS] = Goal.ATTACK_POS,
		[Order.CAMOUFLAGE] = Goal.CAMOUFLAGE,
		[Order.CHANGE_POS_STATUS] = Goal.CHANGE_POS_STATUS,
		[Order.TELEPORT] = Goal.TELEPORT,
		[Order.ENTER_BUILDING] = Goal.ENTER_BUILDING,
		[Order.EXIT_BUILDING] = Goal.EXIT_BUILDING,
		[Order.GET_ON_TRANSPORT] = Goal.GET_ON_TRANSPORT,
		[Order.GET_OFF_TRANSPORT] = Goal.GET_OFF_TRANSPORT,
	}

	-- Orders only some kinds carry out, and the unit class that can.
	R.kindOrders = {
		[Order.HEAL_UNIT] = { goal = Goal.HEAL_UNIT, kind = "RTSMedicalUnit" },
		[Order.REPAIR_UNIT] = { goal = Goal.REPAIR_UNIT, kind = "RTSEngineerUnit" },
		[Order.SUPPLY_UNIT] = { goal = Goal.SUPPLY_UNIT, kind = "RTSSupplyVehicleUnit" },
		[Order.LAY_MINE] = { goal = Goal.LAY_MINE, kind = "RTSEngineerUnit" },
		[Order.SWEEP_MINE] = { goal = Goal.SWEEP_MINE, kind = "RTSEngineerUnit" },
		[Order.LOAD_CANNON] = { goal = Goal.LOAD_CANNON, kind = "RTSCarrierVehicleUnit" },
		[Order.UNLOAD_CANNON] = { goal = Goal.UNLOAD_CANNON, kind = "RTSCarrierVehicleUnit" },
		[Order.GET_OFF_UNITS] = { goal = Goal.GET_OFF_UNITS, kind = "RTSTransportVehicleUnit" },
	}

	-- The kind tables say which of these orders they carry out.
	R.infantryOnly = {
		[Order.CAMOUFLAGE] = true, [Order.CHANGE_POS_STATUS] = true, [Order.ENTER_BUILDING] = true,
		[Order.EXIT_BUILDING] = true, [Order.GET_ON_TRANSPORT] = true, [Order.GET_OFF_TRANSPORT] = true,
	}

	function R.OrderHandler(self)
		local t = order.type
		local m = Memory()
		m.inCover = nil
		m.coverAt = nil
		m.mineRoute = nil
		m.walked = nil
		m.approaches = 0
		m.threw = nil
		m.haltedFor = nil
		if t == Order.STOP then
			-- Breaking off the goals stops a walk a goal made; a walk no goal holds stops as well.
			aiModel:ClearGoals()
			unit:StopMovement()
			return IGNORE
		end
		if t == Order.ATTACK_UNIT then
			if order.object == nil then return IGNORE end
			local g = PushOrderGoal(Goal.ATTACK_UNIT)
			return g ~= nil and OK or IGNORE
		end
		if R.infantryOnly[t] and not unit:IsInfantryUnit() then return IGNORE end
		local goalType = R.orderGoals[t]
		if goalType ~= nil then
			return PushOrderGoal(goalType) ~= nil and OK or IGNORE
		end
		local kind = R.kindOrders[t]
		if kind ~= nil then
			if self.kindOrders == nil or not self.kindOrders[t] then return IGNORE end
			return PushOrderGoal(kind.goal) ~= nil and OK or IGNORE
		end
		if t == Order.LAY_MINE_FIELD or t == Order.SWEEP_MINE_FIELD then
			if self.kindOrders == nil or not self.kindOrders[t] then return IGNORE end
			local lay = t == Order.LAY_MINE_FIELD
			local route = lay and unit:FindPositionsForMineField(order.pos3D) or unit:FindMines(order.pos3D)
			if #route == 0 then return IGNORE end
			-- The route comes with the first mine last.
			m.mineRoute = route
			m.mineGoal = lay and Goal.LAY_MINE or Goal.SWEEP_MINE
			return R.NextMine(self, true) and OK or IGNORE
		end
		if t == Order.ASSIGN_TO_GENERAL then
			if order.object == nil or RTSCasts.GetGeneralUnit(order.object) == nil then return IGNORE end
			-- The action reads the general from the goal on top.
			local g = PushOrderGoal(Goal.NO_GOAL)
			if g ~= nil then unit:AssignToGeneral() end
			return IGNORE
		end
		return IGNORE
	end

	-- The next mine of the field; false when none is left.
	function R.NextMine(self, first)
		local m = Memory()
		local route = m.mineRoute
		if route == nil or #route == 0 then
			m.mineRoute = nil
			return false
		end
		local point = route[#route]
		route[#route] = nil
		m.walked = nil
		aiModel:PushGoal(m.mineGoal, 0, true, false, false)
		local g = pushedGoal
		if g == nil then return false end
		g.pos3D = point
		return true
	end

	-- ---- Actions

	-- The walk to the truck the soldier boards; he gets on once it is over.
	function R.ApproachTruck()
		local m = Memory()
		m.boarding = nil
		m.approachStarted = nil
		m.restarts = 0
		unit:ApproachInteraction()
	end

	function R.Board()
		Memory().boarding = true
		unit:GetOnTransport()
	end

	-- The action of a goal that needs the unit at its point first: a walk there, once.
	local function WalkFirst(near)
		local m = Memory()
		if HasPosition(goal.pos3D) and not m.walked and FlatDistance(unit:GetPos(), goal.pos3D) >= near then
			m.walked = true
			if Walk(goal.pos3D, true) then return true end
			PopInAction()
			return true
		end
		return false
	end

	R.actions = {
		[Goal.GOTO_POS] = function() unit:GoToPos() end,
		[Goal.RETREAT] = function() unit:GoToPos() end,
		[Goal.TACTICAL_GROUP_RETREAT] = function() unit:GoToPos() end,
		[Goal.ATTACK_UNIT] = function()
			if TargetGone(goal.object) then PopInAction() return end
			unit:AttackUnit(goal)
		end,
		[Goal.ATTACK_POS] = function() unit:AttackPos(goal) end,
		[Goal.APPROACH_ENEMY] = function() unit:ApproachEnemy() end,
		[Goal.CHASE_ENEMY] = function() unit:ChaseEnemy() end,
		[Goal.APPROACH_POS] = function() unit:ApproachPos() end,
		[Goal.APPROACH_INTERACTION] = function() unit:ApproachInteraction() end,
		[Goal.TAKE_COVER] = function() unit:TakeCover() end,
		[Goal.TELEPORT] = function() unit:Teleport() end,
		[Goal.CAMOUFLAGE] = function() unit:SetCamouflage(goal.boolean) end,
		[Goal.CHANGE_POS_STATUS] = function() unit:ChangePosStatus() end,
		[Goal.ENTER_BUILDING] = function() unit:EnterBuilding() end,
		[Goal.EXIT_BUILDING] = function() unit:ExitBuilding() end,
		-- To the truck first; aboard once there.
		[Goal.GET_ON_TRANSPORT] = function() R.ApproachTruck() end,
		[Goal.GET_OFF_TRANSPORT] = function() unit:GetOffTransport() end,
	}

	function R.ActionSelection(self)
		if goal == nil then return end
		-- A walk whose action ran: when the unit stands again it is over.
		Memory().walking = IsMovementGoal(goal.type) and goal.type or nil
		local action = self.actions[goal.type] or R.actions[goal.type]
		if action ~= nil then action(self) end
	end

	-- ---- Events

	local function IsApproach(g)
		return g ~= nil and (g.type == Goal.APPROACH_ENEMY or g.type == Goal.CHASE_ENEMY)
	end

	-- The goal on top ended; the one beneath takes up again (and a mine field goes on).
	function R.EndTop(self)
		if goal == nil then return end
		local ended = goal.type
		local m = Memory()
		aiModel:PopGoal()
		-- In cover he goes down on one knee.
		if ended == Goal.TAKE_COVER and unit:IsInfantryUnit() then
			aiModel:PushGoal(Goal.CHANGE_POS_STATUS, 0, false, true, false)
			if pushedGoal ~= nil then pushedGoal.number = RTSInfantryUnit.INFANTRY_PS_KNEE_ON_GROUND end
		end
		if goal == nil and m.mineRoute ~= nil and ended == m.mineGoal then R.NextMine(self, false) end
	end

	-- A kind goal and the walk or approach of the unit's own above it both end.
	function R.EndKindGoal(self, type)
		if goal ~= nil and goal.type ~= type and not goal.fromOrder and
			(goal.type == Goal.GOTO_POS or goal.type == Goal.APPROACH_POS or goal.type == Goal.APPROACH_INTERACTION) then
			aiModel:PopGoal()
		end
		if TopIs(type) then R.EndTop(self) end
	end

	-- Who fired: the event's source, never the unit itself.
	local function Threat()
		local threat = event.source or event.object
		if threat ~= nil and unit:IsSameObject(threat) then return nil end
		return threat
	end

	R.events = {}
	local E = R.events

	E[Event.DEATH] = function(self)
		R.memory[unit:GetId()] = nil
		aiModel:ClearGoals()
	end

	-- Boarding, leaving a truck and going through doors end with their own events.
	local walks = {
		[Goal.GOTO_POS] = true, [Goal.GOTO_FORMATION_POS] = true, [Goal.APPROACH_ENEMY] = true,
		[Goal.CHASE_ENEMY] = true, [Goal.APPROACH_POS] = true, [Goal.APPROACH_INTERACTION] = true,
		[Goal.TAKE_COVER] = true, [Goal.RETREAT] = true, [Goal.TACTICAL_GROUP_RETREAT] = true,
		[Goal.AVOID_BULLET] = true,
		[Goal.MOVE_AWAY_ENEMIES] = true, [Goal.RANDOM_MOVEMENT] = true,
	}

	-- A walk that sets off again and again without the unit moving is blocked: it ends where the
	-- unit stands. A soldier so held short of his truck gets on from there when it is in reach (out
	-- of reach he is sent again, a few times).
	local MAX_STANDING_RESTARTS = 3
	E[Event.STARTING_MOVEMENT] = function(self)
		local m = Memory()
		local toTruck = TopIs(Goal.GET_ON_TRANSPORT)
		if toTruck then
			if m.boarding then return end
			m.approachStarted = true
		end
		if goal == nil or not (walks[goal.type] or toTruck) or unit:IsMoving() then
			m.restarts = 0
			return
		end
		m.restarts = (m.restarts or 0) + 1
		if m.restarts < MAX_STANDING_RESTARTS then return end
		m.restarts = 0
		if toTruck then R.Board() else R.EndTop(self) end
	end

	-- The unit stands in the middle of its walk: the walk is over where it stands.
	E[Event.STOP] = function(self)
		if goal ~= nil and walks[goal.type] then R.EndTop(self) end
	end

	E[Event.AT_DEST] = function(self)
		if goal == nil then return end
		if goal.type == Goal.GET_ON_TRANSPORT then
			if not Memory().boarding then R.Board() end
			return
		end
		if IsMovementGoal(goal.type) then R.EndTop(self) end
	end

	E[Event.NO_PATH] = function(self)
		if goal == nil then return end
		if goal.type == Goal.GET_ON_TRANSPORT then R.EndTop(self) return end
		if not IsMovementGoal(goal.type) then return end
		local wasApproach = IsApproach(goal)
		R.EndTop(self)
		-- No way to an enemy of its own choice: the unit lets it be and looks for another.
		if wasApproach and goal ~= nil and goal.type == Goal.ATTACK_UNIT and not goal.fromOrder then
			aiModel:PopGoal()
			R.Engage(self)
		end
	end
	E[Event.CANT_ENTER_BUILDING] = function(self)
		if TopIs(Goal.ENTER_BUILDING) then R.EndTop(self) end
	end
	E[Event.INSIDE_BUILDING] = E[Event.CANT_ENTER_BUILDING]
	E[Event.OUTSIDE_BUILDING] = function(self)
		if TopIs(Goal.EXIT_BUILDING) then R.EndTop(self) end
	end
	E[Event.CANT_EXIT_BUILDING] = E[Event.OUTSIDE_BUILDING]

	local function EnemyGone(self)
		-- Done with the enemy he took on after a throw: his grenade is ready for the next.
		Memory().threw = nil
		if IsApproach(goal) then aiModel:PopGoal() end
		if goal ~= nil and IsAttackGoal(goal.type) and (not goal.fromOrder or TargetGone(goal.object)) then
			if goal.type ~= Goal.ATTACK_POS or not goal.fromOrder then aiModel:PopGoal() end
		end
		if goal == nil then R.Engage(self) end
	end
	E[Event.ENEMY_DEATH] = EnemyGone
	E[Event.ENEMY_CANT_BE_TARGET] = EnemyGone

	E[Event.ENEMY_OUT_OF_RANGE] = function(self)
		if goal == nil or IsApproach(goal) then return end
		if goal.type == Goal.ATTACK_UNIT and TargetUnit(goal.object) ~= nil then
			if not unit:IsMoveActivated() then
				if not goal.fromOrder then aiModel:PopGoal() R.Engage(self) end
				return
			end
			local target = TargetUnit(goal.object)
			-- Nothing on the ground goes after an aircraft.
			if target:IsAirUnit() and not unit:IsAirUnit() then
				if not goal.fromOrder then aiModel:PopGoal() end
				return
			end
			PushOwnGoalOn(Goal.APPROACH_ENEMY, goal.object, goal.number)
			return
		end
		if goal.type == Goal.ATTACK_POS and goal.fromOrder then
			R.ApproachPos(self)
			return
		end
		if IsAttackGoal(goal.type) and not goal.fromOrder then aiModel:PopGoal() end
	end

	-- A point ordered to be fired at beyond the weapon's reach, or out of the line of fire: the unit
	-- walks on it, to within nine tenths of the reach (closer by the given share of the way when
	-- something stands between), then fires.
	local APPROACH_POS_LEAST_STEP = 10.0
	function R.ApproachPos(self, share)
		if not unit:IsMoveActivated() or unit:IsMoving() or not HasPosition(goal.pos3D) then return false end
		local w = goal.number
		if w == nil or w ~= w or w < 0 or w >= unit:GetWeaponCount() then w = 0 end
		w = math.floor(w)
		local reach = unit:GetWeaponMaxRange(w) * 0.9
		local at, p = unit:GetPos(), goal.pos3D
		local d = FlatDistance(at, p)
		if reach <= 0 then return false end
		local keep = math.min(reach, share and d * (1 - share) or d)
		if d - keep < APPROACH_POS_LEAST_STEP then return false end
		local k = keep / d
		return Walk(Vector3(p.x + (at.x - p.x) * k, at.y, p.z + (at.z - p.z) * k), false)
	end

	E[Event.ENEMY_IN_RANGE] = function(self)
		if TopIs(Goal.APPROACH_ENEMY) then
			R.EndTop(self)
		elseif goal == nil then
			R.Engage(self)
		end
	end

	E[Event.CANT_SHOOT] = function(self)
		-- Behind cover he waits for the enemy to show.
		if R.AtCover() then return end
		if TopIs(Goal.ATTACK_POS) and goal.fromOrder then
			R.ApproachPos(self, 0.3)
			return
		end
		-- A target nearer than the main weapon's least range: chasing it only comes nearer.
		local target = TopIs(Goal.ATTACK_UNIT) and TargetUnit(goal.object) or nil
		if target ~= nil and not goal.fromOrder and goal.number == 0 and
			unit:GetWeaponMinRange(0) > FlatDistance(unit:GetPos(), target:GetPos()) then
			aiModel:PopGoal()
			R.BackOff(self)
			return
		end
		if TopIs(Goal.ATTACK_UNIT) and TargetUnit(goal.object) ~= nil and unit:IsMoveActivated() then
			PushOwnGoalOn(Goal.CHASE_ENEMY, goal.object, goal.number)
		end
	end

	E[Event.CAN_SHOOT] = function(self)
		if TopIs(Goal.CHASE_ENEMY) then R.EndTop(self) end
	end

	E[Event.RETREAT] = function(self)
		aiModel:ClearGoals()
		local g = PushOwnGoal(Goal.RETREAT)
		if g ~= nil then g.pos3D = event.pos3D end
	end

	-- An anti-aircraft gun fighting something on the ground on its own turns to an aircraft that
	-- comes within reach: the aircraft ranks first in its list. True when it turned.
	function R.TurnToAircraft(self)
		if goal == nil or goal.type ~= Goal.ATTACK_UNIT or goal.fromOrder or goal.number ~= 0 then return false end
		if unit:IsAirUnit() or not unit:CanAttackAirUnit() or not unit:IsAttackActivated() then return false end
		local current = TargetUnit(goal.object)
		if current ~= nil and current:IsAirUnit() then return false end
		local best = R.BestEnemy(0)
		if best == nil or not best:IsAirUnit() then return false end
		aiModel:PopGoal()
		return PushOwnGoalOn(Goal.ATTACK_UNIT, best, 0) ~= nil
	end

	-- Something changed around the unit: idle, it fights the best enemy; one of its own walks that
	-- the unit no longer makes ends.
	local function LookAround(self)
		if goal ~= nil and not goal.fromOrder and Memory().walking == goal.type and not unit:IsMoving() then
			R.EndTop(self)
		end
		if R.TurnToAircraft(self) then return end
		if R.HaltToFight(self) then return end
		if goal == nil then R.Engage(self) else R.TakeGrenade(self) end
	end
	E[Event.ENEMIES_IN_RANGE_CHANGE] = LookAround
	E[Event.ENEMIES_IN_RANGE_TIME_OUT] = LookAround
	E[Event.CLOSER_ENEMY] = LookAround
	E[Event.ASKED_FOR_HELP] = LookAround

	-- Shots falling near, or the unit hit: cover first, then fire back.
	local function UnderFire(self, threat)
		if R.SeekCover(self, threat or Threat()) then return end
		if R.HaltToFight(self) then return end
		if goal == nil then R.Engage(self) else R.TakeGrenade(self) end
	end
	E[Event.BULLET_EXPLOSION] = function(self) UnderFire(self) end
	E[Event.BULLET_LAUNCHED] = function(self)
		if event.source ~= nil and unit:IsSameObject(event.source) and R.Thrown(self) then
			if goal == nil then R.Engage(self) end
			return
		end
		UnderFire(self)
	end
	-- Hit: the shooter, else the enemy it fights, else the most dangerous one around.
	E[Event.LIFE_LEVEL_CHANGE] = function(self)
		local threat = Threat()
		if threat == nil and goal ~= nil and goal.type == Goal.ATTACK_UNIT then threat = goal.object end
		if threat == nil then threat = R.BestEnemy() end
		if threat ~= nil then UnderFire(self, threat) end
	end

	-- The kinds' goals end with their actions' events.
	local function Ends(type)
		return function(self) R.EndKindGoal(self, type) end
	end
	E[Event.CANNON_LOADED] = Ends(Goal.LOAD_CANNON)
	E[Event.CANNON_UNLOADED] = function(self)
		if not TopIs(Goal.UNLOAD_CANNON) and not (goal ~= nil and goal.type == Goal.GOTO_POS and not goal.fromOrder) then return end
		R.EndKindGoal(self, Goal.UNLOAD_CANNON)
		-- The carrier drives on a little to leave the gun room to deploy.
		if goal == nil and HasPosition(event.pos3D) then Walk(event.pos3D) end
	end
	E[Event.UNITS_GOT_OFF] = Ends(Goal.GET_OFF_UNITS)
	E[Event.ON_TRANSPORT] = Ends(Goal.GET_ON_TRANSPORT)
	E[Event.OFF_TRANSPORT] = function(self)
		if not TopIs(Goal.GET_OFF_TRANSPORT) then return end
		R.EndTop(self)
		-- Down from the truck he steps away from it, out of the way of the next one.
		if goal == nil and HasPosition(event.pos3D) then Walk(event.pos3D) end
	end
	E[Event.CANT_GET_OFF_TRANSPORT] = Ends(Goal.GET_OFF_TRANSPORT)
	E[Event.MINE_LAID] = Ends(Goal.LAY_MINE)
	E[Event.MINE_SWEPT] = Ends(Goal.SWEEP_MINE)

	R.interactionGoals = {
		[Goal.HEAL_UNIT] = true, [Goal.REPAIR_UNIT] = true, [Goal.SUPPLY_UNIT] = true, [Goal.LOAD_CANNON] = true,
	}

	E[Event.FINISHED_INTERACTION] = function(self)
		if goal == nil then return end
		local t = goal.type
		if goal.type == Goal.APPROACH_INTERACTION and not goal.fromOrder then aiModel:PopGoal() end
		if goal == nil then return end
		t = goal.type
		if R.interactionGoals[t] or t == Goal.UNLOAD_CANNON or t == Goal.GET_ON_TRANSPORT or t == Goal.GET_OFF_TRANSPORT then
			R.EndTop(self)
		end
	end

	-- The partner is out of reach: one more walk to it, or the goal ends after too many.
	local function ApproachAgain(self)
		local m = Memory()
		m.approaches = (m.approaches or 0) + 1
		if m.approaches <= MAX_INTERACTION_APPROACHES then return true end
		R.EndTop(self)
		return false
	end

	E[Event.INTERACTION_OUT_OF_RANGE] = function(self)
		if goal == nil then return end
		if goal.type == Goal.GET_ON_TRANSPORT then
			if ApproachAgain(self) then R.ApproachTruck() end
			return
		end
		if not R.interactionGoals[goal.type] then return end
		if ApproachAgain(self) then PushOwnGoalOn(Goal.APPROACH_INTERACTION, goal.object, goal.type) end
	end

	-- Close enough to the partner: the interaction takes up again.
	E[Event.INTERACTION_IN_RANGE] = function(self)
		if TopIs(Goal.APPROACH_INTERACTION) and not goal.fromOrder then R.EndTop(self) end
	end

	-- A soldier on his way to a truck boards once he stands, whether or not his walk said it ended.
	function R.CheckBoarding(self)
		if not TopIs(Goal.GET_ON_TRANSPORT) or event.type == Event.STARTING_MOVEMENT then return end
		local m = Memory()
		if m.boarding or not m.approachStarted or unit:IsMoving() then return end
		R.Board()
	end

	function R.EventHandler(self)
		if event == nil then return end
		R.CheckBoarding(self)
		local handler = self.events[event.type] or E[event.type]
		if handler ~= nil then handler(self) end
		-- Whatever ended the fight that halted a march: another enemy in reach, else on.
		if Memory().haltedFor ~= nil and goal ~= nil and goal.type == Memory().haltedFor and goal.fromOrder and
			not R.HaltToFight(self) then
			R.ResumeMarch(self)
		end
	end

	function R.GoalCreator(self)
		if self.Care ~= nil and self.Care(self) then return end
		R.Engage(self)
	end

	-- ---- The carers

	-- An idle medic, engineer or supply truck takes on the nearest friend in need.
	function R.Carer(goalType)
		return function(self)
			local patient = unit:GetUnitForInteraction()
			if patient == nil then return false end
			Memory().approaches = 0
			return PushOwnGoalOn(goalType, patient) ~= nil
		end
	end

	R.actions[Goal.HEAL_UNIT] = function() unit:HealUnit() end
	R.actions[Goal.REPAIR_UNIT] = function() unit:RepairUnit() end
	R.actions[Goal.SUPPLY_UNIT] = function() unit:SupplyUnit() end
	-- Only carriers tow guns.
	R.actions[Goal.LOAD_CANNON] = function()
		if unit.LoadCannon == nil then PopInAction() return end
		unit:LoadCannon()
	end
	R.actions[Goal.LAY_MINE] = function()
		if WalkFirst(MINE_WALK_DISTANCE) then return end
		unit:LayMine()
	end
	R.actions[Goal.SWEEP_MINE] = function()
		if WalkFirst(MINE_WALK_DISTANCE) then return end
		unit:SweepMine()
	end
	R.actions[Goal.UNLOAD_CANNON] = function()
		if unit.UnloadCannon == nil then PopInAction() return end
		if WalkFirst(UNLOAD_WALK_DISTANCE) then return end
		unit:UnloadCannon()
	end
	R.actions[Goal.GET_OFF_UNITS] = function()
		unit:GetOffUnits()
		-- Nobody aboard: nothing will report, the order is done.
		if unit:GetTakenPassengerSeats() == 0 then PopInAction() end
	end
end

-- ---- The tables

-- A behaviour table with the common handlers; makeSpec gives the kind's own rules (its orders,
-- actions, events and care for friends), made with the rules at the first call.
function R.NewTable(makeSpec)
	local t = {}
	local function Ready()
		if not R.built then
			R.Build()
			R.built = true
		end
		if t.events == nil then
			local spec = makeSpec and makeSpec() or {}
			t.actions = spec.actions or {}
			t.events = spec.events or {}
			t.kindOrders = spec.kindOrders
			t.Care = spec.Care
		end
	end
	t.EventHandler = function(self) Ready() R.EventHandler(self) end
	t.OrderHandler = function(self) Ready() return R.OrderHandler(self) end
	t.GoalCreator = function(self) Ready() R.GoalCreator(self) end
	t.ActionSelection = function(self) Ready() R.ActionSelection(self) end
	return t
end

InfantryUnitTable = R.NewTable()
CommandoUnitTable = R.NewTable()
EliteUnitTable = R.NewTable()
MachinegunnerUnitTable = R.NewTable()
MortarUnitTable = R.NewTable()
ParatrooperUnitTable = R.NewTable()
SniperUnitTable = R.NewTable()
SpecialUnitTable = R.NewTable()
GeneralUnitTable = R.NewTable()
EngineerUnitTable = R.NewTable(function() return {
	kindOrders = {
		[Order.REPAIR_UNIT] = true, [Order.LAY_MINE] = true, [Order.SWEEP_MINE] = true,
		[Order.LAY_MINE_FIELD] = true, [Order.SWEEP_MINE_FIELD] = true,
	},
	Care = R.Carer(Goal.REPAIR_UNIT),
} end)
MedicalUnitTable = R.NewTable(function() return {
	kindOrders = { [Order.HEAL_UNIT] = true },
	Care = R.Carer(Goal.HEAL_UNIT),
} end)

VehicleUnitTable = R.NewTable(function() return {
	kindOrders = { [Order.LOAD_CANNON] = true, [Order.UNLOAD_CANNON] = true },
} end)
ReconVehicleTable = R.NewTable()
StaticVehicleTable = R.NewTable()
SupplyVehicleTable = R.NewTable(function() return {
	kindOrders = { [Order.SUPPLY_UNIT] = true, [Order.LOAD_CANNON] = true, [Order.UNLOAD_CANNON] = true },
	Care = R.Carer(Goal.SUPPLY_UNIT),
} end)
TransportVehicleTable = R.NewTable(function() return {
	kindOrders = { [Order.GET_OFF_UNITS] = true, [Order.LOAD_CANNON] = true, [Order.UNLOAD_CANNON] = true },
} end)
-- Aircraft and ships, and the vehicles' further weapons: RTSAirSeaUnitTables.lua.
