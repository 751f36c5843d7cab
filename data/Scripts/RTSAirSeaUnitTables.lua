-- How aircraft and ships think, and how a unit's further weapons fight beside its main one.
-- Loaded after RTSUnitTables.lua, whose rules (UnitRules) these tables share.
--
-- An aircraft waits parked until an order sends it: it takes off first, then flies to the point,
-- attacks the unit, bombs the point (bombers) or drops its paratroopers (the transport). The flight
-- ends with the run's own events (bombing finished, paratroopers dropped, landed) or when the
-- aircraft is over the point it was sent to. A ship shells a point with every gun that reaches it.
--
-- Further weapons: a unit with parallel goal slots (a propelled vehicle, a bomber, a ship) gives
-- each weapon beyond the one its goal uses a target of its own: the best enemy in that weapon's
-- reach and in the clear. The target events of such a weapon carry its index and end its slot's
-- goal only.

AirSeaRules = {}
local A = AirSeaRules

-- Goals and orders carry this number when they name no weapon or heading.
local NO_NUMBER = -2147483648.0
-- A number no parallel goal carries: exporting it exports nothing.
local NO_SLOT_NUMBER = -0.5
-- An aircraft sent to a point is there within this flat distance of it.
local AIR_ARRIVAL_DISTANCE = 150.0

local FIGHTER = 27
local BOMBER_TACTICAL = 28
local BOMBER_LEVEL = 29
local AIR_TRANSPORT = 31

function A.Ready()
	if not UnitRules.built then
		UnitRules.Build()
		UnitRules.built = true
	end
end

local TopIs = UnitRules.TopIs
local HasPosition = UnitRules.HasPosition
local FlatDistance = UnitRules.FlatDistance
local TargetGone = UnitRules.TargetGone
local PopInAction = UnitRules.PopInAction

-- Where the unit can fight from: an aircraft in the air, anything else on the map.
local function InPlay()
	if unit:IsDestroyed() then return false end
	if unit:IsAirUnit() then return unit:IsInMap() end
	return unit:IsOnMap()
end

-- The weapon index an event carries, when it names a further weapon (1 or more); else nil.
local function FurtherWeaponOf(number)
	if number == nil or number < 1 or number ~= math.floor(number) then return nil end
	if number >= unit:GetWeaponCount() then return nil end
	return number
end

-- ---- Further weapons

-- Exports the goal on top again after a look at the slots (the handlers that follow pop it).
local function ExportTop(hasTop, object, number)
	if hasTop then
		aiModel:ExportGoal(object, number)
	else
		aiModel:ExportGoal(NO_SLOT_NUMBER)
	end
end

-- Every further weapon without a goal or a target takes the best enemy in its reach and in the
-- clear.
function A.EngageFurther()
	if not aiModel:SupportsParallelGoals() or not unit:IsAttackActivated() or not unit:HasAmmo() then return end
	if not InPlay() then return end
	local n = unit:GetWeaponCount()
	if n < 2 then return end
	local hasTop = goal ~= nil
	local topObject, topNumber, topWeapon = nil, NO_NUMBER, -1
	if hasTop then
		topObject, topNumber = goal.object, goal.number
		if IsAttackGoal(goal.type) then topWeapon = topNumber end
	end
	aiModel:CalculateEnemyData()
	local mec = unit:GetMEC()
	for w = 1, n - 1 do
		-- A weapon the goal on top aims (its own, or the one that hurts its target) is left to it.
		if w ~= topWeapon then
			aiModel:ExportGoal(w)
			if goal == nil and not mec:HasTargetAssigned(w) then
				local list = aiModel:GetEnemyData(w)
				local pick
				for i = 1, #list do
					local e = list[i]
					if e.inShotRange and e.clearLineOfShot then
						pick = e
						break
					end
				end
				local enemy = pick ~= nil and mec:GetEnemyInRange(pick.MECIndex) or nil
				if enemy ~= nil then
					aiModel:PushGoal(Goal.ATTACK_UNIT, 0, false, false, true)
					if pushedGoal ~= nil then
						pushedGoal.object = enemy
						pushedGoal.number = w
					end
				end
			end
		end
	end
	ExportTop(hasTop, topObject, topNumber)
end

-- A target event of a further weapon that has a goal in a slot: the slot's goal ends (an attack on
-- a point only when the point is out of reach) and the weapons look for targets again. True when
-- the event was the slot's.
local function EndsSlot(eventType, goalType)
	if eventType == Event.ENEMY_DEATH or eventType == Event.ENEMY_CANT_BE_TARGET or
		eventType == Event.ENEMY_OUT_OF_RANGE then
		return true
	end
	return eventType == Event.CANT_SHOOT and goalType == Goal.ATTACK_UNIT
end

function A.FurtherWeaponEvent()
	local t = event.type
	if t ~= Event.ENEMY_DEATH and t ~= Event.ENEMY_CANT_BE_TARGET and t ~= Event.ENEMY_OUT_OF_RANGE and
		t ~= Event.CANT_SHOOT and t ~= Event.CAN_SHOOT then
		return false
	end
	if not aiModel:SupportsParallelGoals() or FurtherWeaponOf(event.number) == nil then return false end
	local hasTop = goal ~= nil
	local topObject, topNumber = nil, NO_NUMBER
	if hasTop then topObject, topNumber = goal.object, goal.number end
	aiModel:ExportGoal(event.object, event.number)
	if goal == nil or not goal.parallel then
		ExportTop(hasTop, topObject, topNumber)
		return false
	end
	if EndsSlot(t, goal.type) then aiModel:PopGoal() end
	ExportTop(hasTop, topObject, topNumber)
	if t ~= Event.CAN_SHOOT then A.EngageFurther() end
	return true
end

-- The action of a goal in a slot: its weapon takes the unit or the point.
function A.ParallelAction()
	if goal.type == Goal.ATTACK_UNIT then
		if TargetGone(goal.object) then
			aiModel:PopGoal()
			return
		end
		unit:AttackUnit(goal)
	elseif goal.type == Goal.ATTACK_POS then
		unit:AttackPos(goal)
	end
end

-- Events after which the further weapons look for targets.
local function LooksAround(type)
	return type == Event.ENEMIES_IN_RANGE_CHANGE or type == Event.ENEMIES_IN_RANGE_TIME_OUT or
		type == Event.CLOSER_ENEMY or type == Event.ENEMY_IN_RANGE or type == Event.ASKED_FOR_HELP
end

-- A kind's table whose further weapons fight beside the main one.
function A.WithFurtherWeapons(t)
	if t == nil then return nil end
	local eventHandler, goalCreator, actionSelection = t.EventHandler, t.GoalCreator, t.ActionSelection
	t.EventHandler = function(self)
		A.Ready()
		if event ~= nil and A.FurtherWeaponEvent() then return end
		eventHandler(self)
		if event ~= nil and LooksAround(event.type) then A.EngageFurther() end
	end
	t.GoalCreator = function(self)
		goalCreator(self)
		A.EngageFurther()
	end
	t.ActionSelection = function(self)
		if goal ~= nil and goal.parallel then
			A.ParallelAction()
			return
		end
		actionSelection(self)
	end
	return t
end

-- ---- Aircraft

local function IsFlightGoal(g)
	return g ~= nil and g.fromOrder and
		(g.type == Goal.GOTO_POS or g.type == Goal.ATTACK_POS or g.type == Goal.ATTACK_UNIT)
end

-- The aircraft whose ordered flight is under way, by unit id: only such a flight can be over.
A.flying = {}

-- Flights under way belong to their battle (ids start again in the next one).
function A.NewBattle()
	A.flying = {}
end

-- A parked aircraft takes off before its goal: true when it pushed the take-off.
local function TakeOffFirst()
	if unit:IsInMap() then return false end
	aiModel:PushGoal(Goal.TAKE_OFF, 0, false, true, false)
	return true
end

-- The best enemy of the main weapon, taken on by an aircraft in the air with nothing to do.
function A.AirEngage()
	if goal ~= nil or not unit:IsInMap() or not unit:IsAttackActivated() then return end
	local enemy = UnitRules.BestEnemy()
	if enemy == nil then return end
	aiModel:PushGoal(Goal.ATTACK_UNIT, 0, false, true, false)
	if pushedGoal ~= nil then
		pushedGoal.object = enemy
		pushedGoal.number = 0
	end
end

-- The flight is over once the aircraft is back on the ground, or over the point it was sent to
-- (a fighter sent at a point takes on what it meets there).
function A.CheckFlight()
	if not IsFlightGoal(goal) or not A.flying[unit:GetId()] then return end
	if not unit:IsInMap() then
		aiModel:PopGoal()
		return
	end
	if goal.type == Goal.ATTACK_UNIT then return end
	local sentTo = goal.type == Goal.GOTO_POS or unit:GetUnitType() == FIGHTER
	if sentTo and FlatDistance(unit:GetPos(), goal.pos3D) < AIR_ARRIVAL_DISTANCE then aiModel:PopGoal() end
end

-- The orders an aircraft carries out and their goals (the battle's constants: made at the first call).
local function AirOrders()
	if A.airOrders == nil then
		A.airOrders = {
			[Order.GOTO_POS] = Goal.GOTO_POS,
			[Order.ATTACK_POS] = Goal.ATTACK_POS,
			[Order.ATTACK_UNIT] = Goal.ATTACK_UNIT,
			[Order.TAKE_OFF] = Goal.TAKE_OFF,
			[Order.DROP_PARATROOPERS] = Goal.DROP_PARATROOPERS,
		}
	end
	return A.airOrders
end

function A.AirOrderHandler(self)
	local t = order.type
	if t == Order.STOP then
		aiModel:ClearGoals()
		return AIModel.ORDER_HANDLER_IGNORE
	end
	local goalType = AirOrders()[t]
	if goalType == nil then return AIModel.ORDER_HANDLER_IGNORE end
	local transport = unit:GetUnitType() == AIR_TRANSPORT
	if t == Order.TAKE_OFF and unit:IsInMap() then return AIModel.ORDER_HANDLER_IGNORE end
	if t == Order.DROP_PARATROOPERS and not transport then return AIModel.ORDER_HANDLER_IGNORE end
	-- A transport drops its troopers at a point it attacks, or goes to with the flag set.
	if transport and (t == Order.ATTACK_POS or (t == Order.GOTO_POS and order.boolean)) then
		goalType = Goal.DROP_PARATROOPERS
	end
	if t == Order.ATTACK_UNIT and (order.object == nil or transport) then return AIModel.ORDER_HANDLER_IGNORE end
	A.flying[unit:GetId()] = nil
	aiModel:PushGoal(goalType, 0, true, false, false)
	local g = pushedGoal
	if g == nil then return AIModel.ORDER_HANDLER_IGNORE end
	g.pos3D = order.pos3D
	g.object = order.object
	g.number = order.number
	g.boolean = order.boolean
	-- An attack names its weapon, so that ending it frees the weapon.
	if IsAttackGoal(goalType) and g.number == NO_NUMBER then g.number = 0 end
	return AIModel.ORDER_HANDLER_OK
end

function A.AirActionSelection(self)
	if goal == nil then return end
	if goal.parallel then
		A.ParallelAction()
		return
	end
	local t = goal.type
	if t == Goal.TAKE_OFF then
		if unit:IsInMap() then
			PopInAction()
		else
			unit:TakeOff()
		end
		return
	end
	if t == Goal.DROP_PARATROOPERS then
		-- Nowhere to drop: the aircraft reports the run over, which ends the goal.
		if HasPosition(goal.pos3D) and TakeOffFirst() then return end
		unit:DropParatroopers()
		return
	end
	if IsFlightGoal(goal) then
		if TakeOffFirst() then return end
		A.flying[unit:GetId()] = true
		if t == Goal.ATTACK_UNIT then
			if TargetGone(goal.object) then PopInAction() return end
			unit:AttackUnit(goal)
		elseif t == Goal.ATTACK_POS and (unit:GetUnitType() == BOMBER_LEVEL or unit:GetUnitType() == BOMBER_TACTICAL) then
			unit:AttackPos(goal)
		else
			unit:FlyTo(goal.pos3D)
		end
		return
	end
	if t == Goal.ATTACK_UNIT then
		if TargetGone(goal.object) then aiModel:PopGoal() return end
		unit:AttackUnit(goal)
	end
end

function A.AirEventHandler(self)
	if event == nil then return end
	local t = event.type
	if t == Event.DEATH then
		A.flying[unit:GetId()] = nil
		aiModel:ClearGoals()
		return
	end
	if A.FurtherWeaponEvent() then return end
	if t == Event.TAKEN_OFF then
		-- The goal beneath starts its flight at this step's action.
		if TopIs(Goal.TAKE_OFF) then aiModel:PopGoal() end
		return
	end
	if t == Event.PARATROOPERS_DROPPED then
		if TopIs(Goal.DROP_PARATROOPERS) then aiModel:PopGoal() end
	elseif t == Event.BOMBING_FINISHED or t == Event.LANDED then
		if TopIs(Goal.DROP_PARATROOPERS) or IsFlightGoal(goal) then aiModel:PopGoal() end
	elseif t == Event.ENEMY_DEATH or t == Event.ENEMY_CANT_BE_TARGET then
		-- An attack of its own ends with its target; an ordered one when the target is gone.
		if goal ~= nil and IsAttackGoal(goal.type) and goal.type ~= Goal.ATTACK_POS and
			(not goal.fromOrder or TargetGone(goal.object)) then
			aiModel:PopGoal()
		end
	end
	A.CheckFlight()
	-- A fighter sent to attack at a point takes on the enemy aircraft it meets on its way.
	if LooksAround(t) and unit:GetUnitType() == FIGHTER and IsFlightGoal(goal) and goal.type == Goal.ATTACK_POS and
		A.flying[unit:GetId()] and UnitRules.BestEnemy() ~= nil then
		aiModel:PopGoal()
	end
	if goal == nil then A.AirEngage() end
	if LooksAround(t) then A.EngageFurther() end
end

function A.AirGoalCreator(self)
	A.AirEngage()
	A.EngageFurther()
end

-- ---- Ships

-- The guns that reach the point, in index order.
local function GunsReaching(point)
	local guns = {}
	local at = unit:GetPos()
	local dx, dy, dz = point.x - at.x, point.y - at.y, point.z - at.z
	local distance = math.sqrt(dx * dx + dy * dy + dz * dz)
	for w = 0, unit:GetWeaponCount() - 1 do
		if unit:GetWeaponMaxRange(w) >= distance then guns[#guns + 1] = w end
	end
	return guns
end

function A.NavalOrderHandler(self)
	local t = order.type
	if t == Order.STOP then
		aiModel:ClearGoals()
		return AIModel.ORDER_HANDLER_IGNORE
	end
	if t == Order.ATTACK_POS then
		-- The first gun that reaches the point carries the order; the others shell it beside it.
		local guns = GunsReaching(order.pos3D)
		if #guns == 0 then return AIModel.ORDER_HANDLER_IGNORE end
		local point = Vector3(order.pos3D.x, order.pos3D.y, order.pos3D.z)
		aiModel:PushGoal(Goal.ATTACK_POS, 0, true, false, false)
		if pushedGoal == nil then return AIModel.ORDER_HANDLER_IGNORE end
		pushedGoal.pos3D = point
		pushedGoal.number = guns[1]
		for i = 2, #guns do
			aiModel:PushGoal(Goal.ATTACK_POS, 0, true, false, true)
			if pushedGoal ~= nil then
				pushedGoal.pos3D = point
				pushedGoal.number = guns[i]
			end
		end
		return AIModel.ORDER_HANDLER_OK
	end
	if t == Order.ATTACK_UNIT then
		if order.object == nil then return AIModel.ORDER_HANDLER_IGNORE end
		local w = aiModel:GetWeaponIndexForEnemy(order.object, true)
		if w < 0 then return AIModel.ORDER_HANDLER_IGNORE end
		aiModel:PushGoal(Goal.ATTACK_UNIT, 0, true, false, false)
		if pushedGoal == nil then return AIModel.ORDER_HANDLER_IGNORE end
		pushedGoal.object = order.object
		pushedGoal.number = w
		return AIModel.ORDER_HANDLER_OK
	end
	return AIModel.ORDER_HANDLER_IGNORE
end

function A.NavalActionSelection(self)
	if goal == nil then return end
	if goal.parallel then
		A.ParallelAction()
		return
	end
	if goal.type == Goal.ATTACK_POS then
		unit:AttackPos(goal)
	elseif goal.type == Goal.ATTACK_UNIT then
		if TargetGone(goal.object) then PopInAction() return end
		unit:AttackUnit(goal)
	end
end

function A.NavalEventHandler(self)
	if event == nil then return end
	local t = event.type
	if t == Event.DEATH then
		aiModel:ClearGoals()
		return
	end
	if A.FurtherWeaponEvent() then return end
	if t == Event.ENEMY_DEATH or t == Event.ENEMY_CANT_BE_TARGET then
		if TopIs(Goal.ATTACK_UNIT) and (not goal.fromOrder or TargetGone(goal.object)) then aiModel:PopGoal() end
	end
end

function A.NavalGoalCreator(self)
	A.EngageFurther()
end

-- ---- The tables

local function NewTable(handlers)
	local t = {}
	t.EventHandler = function(self) A.Ready() handlers.EventHandler(self) end
	t.OrderHandler = function(self) A.Ready() return handlers.OrderHandler(self) end
	t.GoalCreator = function(self) A.Ready() handlers.GoalCreator(self) end
	t.ActionSelection = function(self) A.Ready() handlers.ActionSelection(self) end
	return t
end

AirUnitTable = NewTable({
	EventHandler = A.AirEventHandler,
	OrderHandler = A.AirOrderHandler,
	GoalCreator = A.AirGoalCreator,
	ActionSelection = A.AirActionSelection,
})

NavalUnitTable = NewTable({
	EventHandler = A.NavalEventHandler,
	OrderHandler = A.NavalOrderHandler,
	GoalCreator = A.NavalGoalCreator,
	ActionSelection = A.NavalActionSelection,
})

A.WithFurtherWeapons(VehicleUnitTable)
A.WithFurtherWeapons(ReconVehicleTable)
A.WithFurtherWeapons(SupplyVehicleTable)
A.WithFurtherWeapons(TransportVehicleTable)
